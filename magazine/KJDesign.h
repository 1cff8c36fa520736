// Design-pixel rectangles of a page: clipped to the design size and scaled to the screen.
// Reentrant.
#pragma once

#include "core/KJTypes.h"

// w and h cut so that the rectangle ends 2 pixels inside the design frame.
_zTRECT KJDesignClip(_zTRECT r, const _zTRECT& design);
// r scaled from the design frame to the screen frame; as it is when the design size is zero.
_zTRECT KJDesignToScreen(const _zTRECT& r, const _zTRECT& screen, const _zTRECT& design);
// The big-font step of the user's private settings, at most 2: every text size is raised by
// twice the step.
uint8_t KJFontStep();
