// Skin images of the reader's menus and screen, from the global state's image store, and the
// menus' focus step. Dispatcher thread, under the screen lock.
#pragma once

#include <cstdint>

class KJResImage;
class UIButton;

// Null when the store or the slot holds none.
KJResImage* KJMagFace(uint32_t slot);

// The focus follows a menu's index: the item at index gets it and the one at previous loses it,
// when they differ; previous := index.
void KJMagMoveFocus(UIButton* const* items, uint16_t index, uint16_t& previous);
