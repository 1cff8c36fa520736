// The application's one hint box on a board: placing it with its texts and taking it away.
// Dispatcher thread, with the screen lock held.
#pragma once

#include "core/KJTypes.h"

class UIBoard;

// Adds the hint to board at the rectangle's top-left corner with the rectangle's size and the two
// texts, and marks it shown.
void AddGlobalHint(UIBoard* board, const kjchar* title, const kjchar* text, _zTRECT rect);
// When the hint is shown: removes it from board, marks it not shown and repaints the board.
// Otherwise nothing happens, not even a repaint.
void ReMoveHint(UIBoard* board);
