// Fixed screen decorations drawn on a surface: background fills, the download picture of the
// bottom bar, the registration background and a status box. Free functions; the thread that
// draws calls them, under the screen lock.
#pragma once

#include "core/KJTypes.h"

#include <cstdint>

class KJImage;
class KJResImage;
class KJScreenImage;

// Fills a background with colour (white without one). flag 0: rect moved by origin, cut to clip
// (nothing without a clip or when the cut is empty); otherwise the clip itself. The images and
// the first rectangle are not used.
void ShowBackPic(int flag, KJImage* unused1, const _zTRECT* unused2, KJImage* unused3,
                 const _zTRECT* clip, KJScreenImage* s, _zTPOINT origin, _zTRECT rect,
                 const _zTCOLOR* colour);
// The 120 x 24 download picture whose place is fixed at (60, 296), as far as it lies in rect
// moved by origin. The first two images are not used.
void ShowDownPic(KJImage* unused1, KJImage* unused2, KJImage* picture, KJScreenImage* s,
                 _zTPOINT origin, _zTRECT rect);
// The sprite as a background: flag 0 aligned with rect moved by origin and drawn as far as it
// lies in clip; otherwise aligned with the surface and drawn into clip.
void ShowRegistBack(int flag, const KJResImage* sprite, const _zTRECT* clip, KJScreenImage* s,
                    _zTPOINT origin, _zTRECT rect);
// A 139 x 25 status box at (x, y): a grey frame without its corner pixels, a light inside and
// the text in size 12. Nothing for a null surface or an empty text.
void ShowStatus(KJScreenImage* s, int32_t x, int32_t y, const kjchar* text);
