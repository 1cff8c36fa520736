// Skin images of the reader's menus and screen, from the global state's image store. Dispatcher
// thread, under the screen lock.
#pragma once

#include <cstdint>

class KJResImage;

// Null when the store or the slot holds none.
KJResImage* KJMagFace(uint32_t slot);
