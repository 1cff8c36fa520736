// The skin images the pages draw (scroll icons, the go button), from the global state's image
// store. Dispatcher thread, under the screen lock.
#pragma once

#include <cstdint>

class KJResImage;

// Null when the store or the slot holds none.
const KJResImage* KJMagSkin(uint32_t slot);
