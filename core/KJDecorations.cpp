/*
 * Draws decorations from a control's rectangle and origin, which are added to get surface
 * coordinates and then cut to a clip or fixed area. An empty cut ends the call before anything is
 * drawn. ShowStatus works differently: it takes a surface position directly and does no cutting of
 * its own.
 */
#include "core/KJDecorations.h"

#include "core/KJGeometry.h"
#include "core/KJScreenImage.h"

namespace {
constexpr _zTRECT kDownPicArea{60, 296, 120, 24};
constexpr int32_t kStatusW = 139;
constexpr int32_t kStatusH = 25;
constexpr _zTCOLOR kStatusFrame{0x6B, 0x6D, 0x6B, 0};
constexpr _zTCOLOR kStatusFill{0xEE, 0xEE, 0xEE, 0};
constexpr _zTFONT kStatusFont{12, {0x11, 0x11, 0x11, 0}};

// Negative sizes count as empty too, so the test holds for rectangles that do not meet.
bool Empty(const _zTRECT& r) {
    return r.w <= 0 || r.h <= 0;
}
} // namespace

void ShowBackPic(int flag, KJImage*, const _zTRECT*, KJImage*, const _zTRECT* clip,
                 KJScreenImage* s, _zTPOINT origin, _zTRECT rect, const _zTCOLOR* colour) {
    if (s == nullptr || clip == nullptr) {
        return;
    }
    _zTCOLOR c = colour != nullptr ? *colour : _zTCOLOR{255, 255, 255, 0};
    // The caller's alpha is replaced by 0, the value the colours in this file carry.
    c.a = 0;
    _zTRECT area = flag != 0 ? *clip : CutRect(KJRectAdd(rect, origin), *clip);
    if (!Empty(area)) {
        s->FillRect(&area, c);
    }
}

void ShowDownPic(KJImage*, KJImage*, KJImage* picture, KJScreenImage* s, _zTPOINT origin,
                 _zTRECT rect) {
    if (s == nullptr || picture == nullptr) {
        return;
    }
    // For a moved rect of (0, 300, 240, 20) the cut is (60, 300, 120, 20), and the source becomes
    // (0, 4, 120, 20): the picture's top four rows are skipped.
    _zTRECT cut = CutRect(KJRectAdd(rect, origin), kDownPicArea);
    if (Empty(cut)) {
        return;
    }
    // The part of the picture under the cut, unscaled.
    _zTRECT src{cut.x - kDownPicArea.x, cut.y - kDownPicArea.y, cut.w, cut.h};
    s->draw(picture, &cut, &src);
}

void ShowRegistBack(int flag, const KJResImage* sprite, const _zTRECT* clip, KJScreenImage* s,
                    _zTPOINT origin, _zTRECT rect) {
    if (s == nullptr || sprite == nullptr || clip == nullptr) {
        return;
    }
    _zTRECT placed = KJRectAdd(rect, origin);
    _zTRECT dst = flag != 0 ? *clip : CutRect(placed, *clip);
    if (Empty(dst)) {
        return;
    }
    // The surface point where the sprite's top left corner lies. With placed.x = 10 and a cut
    // starting at x = 30, drawing starts at sprite column 20.
    _zTPOINT at = flag != 0 ? _zTPOINT{0, 0} : _zTPOINT{placed.x, placed.y};
    _zTRECT src{dst.x - at.x, dst.y - at.y, dst.w, dst.h};
    s->draw(sprite, &dst, &src);
}

void ShowStatus(KJScreenImage* s, int32_t x, int32_t y, const kjchar* text) {
    if (s == nullptr || text == nullptr || text[0] == 0) {
        return;
    }
    // right and bottom are the last column and row inside the box: x = 10 gives right = 148. The
    // lines stop one pixel short at both ends, at 11 and 147, to leave the corners out.
    const int32_t right = x + kStatusW - 1;
    const int32_t bottom = y + kStatusH - 1;
    s->line({x + 1, y}, {right - 1, y}, kStatusFrame);
    s->line({x + 1, bottom}, {right - 1, bottom}, kStatusFrame);
    s->line({x, y + 1}, {x, bottom - 1}, kStatusFrame);
    s->line({right, y + 1}, {right, bottom - 1}, kStatusFrame);
    // One pixel in from each side, 137 by 23, so the fill leaves the frame intact.
    _zTRECT inside{x + 1, y + 1, kStatusW - 2, kStatusH - 2};
    s->FillRect(&inside, kStatusFill);
    s->TextOut(x + 3, y + 5, text, &kStatusFont);
}
