// Free functions on points, sizes, rectangles and colours, and the rounded selection box. A
// rectangle's hit range is closed: x to x + w and y to y + h are inside. Reentrant.
#pragma once

#include "core/KJTypes.h"

#include <cstdint>

class KJScreenImage;

_zTRECT KJRectPS(_zTPOINT p, _zTSIZE s);
_zTRECT KJRectAdd(_zTRECT r, _zTPOINT p);
_zTPOINT KJPointAdd(_zTPOINT a, _zTPOINT b);
// Shrunk by d.x left and right, d.y top and bottom.
_zTRECT KJRectZoomOut(_zTRECT r, _zTPOINT d);
// Grown by d on each side; r is first moved so that the result never starts left of or above 0.
_zTRECT KJRectZoomIn(_zTRECT& r, _zTPOINT d);
// Scaled by percent about its centre; 0 and 100 leave it.
_zTRECT KJRectZoom(_zTRECT r, uint32_t percent);
// Moves r onto the screen of the global state; 0 when the screen size is not known.
int KJRECTMatchScrSize(_zTRECT& r);

int InArea(int32_t x, int32_t y, const _zTRECT& r);
int InArea(_zTPOINT p, const _zTRECT& r);
// 1 when a lies inside b.
int InArea(const _zTRECT& a, const _zTRECT& b);
// 1 when the closed ranges overlap on both axes (touching counts).
int RectCut(const _zTRECT& a, const _zTRECT& b);
// The intersection; all zero when they do not overlap.
_zTRECT CutRect(const _zTRECT& a, const _zTRECT& b);
// Grows a to the bounding box of a and b; empty rectangles do not count.
void AddRect(_zTRECT& a, const _zTRECT& b);
// c scaled from a frame of b's size to a frame of a's size.
_zTRECT GetBigRect(const _zTRECT& a, const _zTRECT& b, const _zTRECT& c);
// The box pulled inside the frame, margin m.
_zTRECT ZoomAdaptRect(const _zTRECT& frame, const _zTRECT& box, _zTSIZE m);
// Red, green and blue equal; the fourth byte is ignored.
int KJCrCompare(_zTCOLOR a, _zTCOLOR b);
// A rounded box in c1; with a border wider than 1, a band of c2 around it and an outline of the
// mean colour just outside the box. r may be moved as by KJRectZoomIn.
void DrawSelectRect(KJScreenImage* s, _zTRECT& r, _zTCOLOR c1, _zTCOLOR c2, int32_t border);
