/*
 * Does integer arithmetic on rectangles held as a corner plus width and height, from moving and
 * scaling to hit tests, intersection and union, and paints the selection box with the same
 * helpers. Right and Bottom give the far edges x + w and y + h, and the tests compare them with
 * <=, which makes the ranges closed. Nothing is stored between calls; KJRECTMatchScrSize alone
 * reads outside state, the screen size.
 */
#include "core/KJGeometry.h"

#include "core/KJGStatus.h"
#include "core/KJScreenImage.h"

#include <algorithm>

namespace {
bool IsEmpty(const _zTRECT& r) { return r.w == 0 || r.h == 0; }

int32_t Right(const _zTRECT& r) { return r.x + r.w; }

int32_t Bottom(const _zTRECT& r) { return r.y + r.h; }

uint8_t Mean(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a + b) / 2); }

// One axis of ZoomAdaptRect: a box reaching the frame's far edge moves back inside it, or is cut
// to the frame when it is too long.
void PullIn(int32_t framePos, int32_t frameLen, int32_t pos, int32_t len, int32_t margin,
            int32_t& outPos, int32_t& outLen) {
    // A box that ends before the far edge, margin included, returns without writing outPos and
    // outLen, so ZoomAdaptRect must fill them with the box first.
    if (pos + len + margin < framePos + frameLen) {
        return;
    }
    if (len + margin >= frameLen) {
        outLen = framePos + frameLen - 2 * margin;
        outPos = margin;
    } else {
        // The length test above keeps the new start past framePos. In a frame from 0 to 240, a box
        // at 200 of length 60 with margin 4 reaches 264 and moves to 176.
        outPos = framePos + frameLen - len - margin;
    }
}
} // namespace

_zTRECT KJRectPS(_zTPOINT p, _zTSIZE s) { return {p.x, p.y, s.w, s.h}; }

_zTRECT KJRectAdd(_zTRECT r, _zTPOINT p) { return {r.x + p.x, r.y + p.y, r.w, r.h}; }

_zTPOINT KJPointAdd(_zTPOINT a, _zTPOINT b) { return {a.x + b.x, a.y + b.y}; }

_zTRECT KJRectZoomOut(_zTRECT r, _zTPOINT d) {
    return {r.x + d.x, r.y + d.y, r.w - 2 * d.x, r.h - 2 * d.y};
}

// The caller's own r is moved, not just the result: {1, 5, 20, 10} with d {3, 3} leaves r at {3,
// 5, 20, 10} and returns {0, 2, 26, 16}.
_zTRECT KJRectZoomIn(_zTRECT& r, _zTPOINT d) {
    r.x = std::max(r.x, d.x);
    r.y = std::max(r.y, d.y);
    return {r.x - d.x, r.y - d.y, r.w + 2 * d.x, r.h + 2 * d.y};
}

_zTRECT KJRectZoom(_zTRECT r, uint32_t percent) {
    if (percent == 0 || percent == 100) {
        return r;
    }
    // The product is 32-bit unsigned, so sizes must not be negative and percent times size must
    // stay below 2^32. {10, 10, 100, 40} at 150 percent becomes {-15, 0, 150, 60}.
    const int32_t w = static_cast<int32_t>(percent * static_cast<uint32_t>(r.w) / 100u);
    const int32_t h = static_cast<int32_t>(percent * static_cast<uint32_t>(r.h) / 100u);
    return {r.x + r.w / 2 - w / 2, r.y + r.h / 2 - h / 2, w, h};
}

int KJRECTMatchScrSize(_zTRECT& r) {
    uint16_t w = 0;
    uint16_t h = 0;
    KJGStatus::GetInst()->GetScrArea(w, h);
    if (w == 0 || h == 0) {
        return 0;
    }
    // On a screen 240 wide the limit is 232: a box at 200 of width 100 moves to 132, one at 0 of
    // width 236 becomes x 4, width 232.
    if (r.x + r.w > w - 8) {
        if (r.w > w - 8) {
            r.x = 4;
            r.w = w - 8;
        } else {
            r.x = w - r.w - 8;
        }
    }
    if (r.y + r.h > h - 32) {
        if (r.h > h) {
            r.y = 16;
            r.h = h - 32;
        } else {
            r.y = h - r.h - 32;
        }
    }
    return 1;
}

int InArea(int32_t x, int32_t y, const _zTRECT& r) {
    return x >= r.x && y >= r.y && x <= Right(r) && y <= Bottom(r) ? 1 : 0;
}

int InArea(_zTPOINT p, const _zTRECT& r) { return InArea(p.x, p.y, r); }

int InArea(const _zTRECT& a, const _zTRECT& b) {
    return a.x >= b.x && a.y >= b.y && Right(a) <= Right(b) && Bottom(a) <= Bottom(b) ? 1 : 0;
}

int RectCut(const _zTRECT& a, const _zTRECT& b) {
    const bool xs = a.x <= Right(b) && b.x <= Right(a);
    const bool ys = a.y <= Bottom(b) && b.y <= Bottom(a);
    return xs && ys ? 1 : 0;
}

_zTRECT CutRect(const _zTRECT& a, const _zTRECT& b) {
    if (RectCut(a, b) == 0) {
        return {0, 0, 0, 0};
    }
    // Touching rectangles get here too and give a zero side at a real position: {0, 0, 10, 10} and
    // {10, 0, 5, 5} give {10, 0, 0, 5}.
    const int32_t x = std::max(a.x, b.x);
    const int32_t y = std::max(a.y, b.y);
    return {x, y, std::min(Right(a), Right(b)) - x, std::min(Bottom(a), Bottom(b)) - y};
}

void AddRect(_zTRECT& a, const _zTRECT& b) {
    if (IsEmpty(a)) {
        if (IsEmpty(b)) {
            // One zero side is enough to be empty, so both are cleared; the position stays.
            a.w = 0;
            a.h = 0;
        } else {
            a = b;
        }
        return;
    }
    if (IsEmpty(b)) {
        return;
    }
    const int32_t x = std::min(a.x, b.x);
    const int32_t y = std::min(a.y, b.y);
    const int32_t right = std::max(Right(a), Right(b));
    const int32_t bottom = std::max(Bottom(a), Bottom(b));
    a = {x, y, right - x, bottom - y};
}

_zTRECT GetBigRect(const _zTRECT& a, const _zTRECT& b, const _zTRECT& c) {
    if (a.w == b.w && a.h == b.h) {
        return c;
    }
    _zTRECT out{0, 0, 0, 0};
    // The product is taken in 64 bits so that it cannot overflow before the division. An axis on
    // which b has no length stays 0.
    if (b.w != 0) {
        out.x = static_cast<int32_t>(static_cast<int64_t>(a.w) * c.x / b.w);
        out.w = static_cast<int32_t>(static_cast<int64_t>(a.w) * c.w / b.w);
    }
    if (b.h != 0) {
        out.y = static_cast<int32_t>(static_cast<int64_t>(a.h) * c.y / b.h);
        out.h = static_cast<int32_t>(static_cast<int64_t>(a.h) * c.h / b.h);
    }
    return out;
}

_zTRECT ZoomAdaptRect(const _zTRECT& frame, const _zTRECT& box, _zTSIZE m) {
    _zTRECT out = box;
    PullIn(frame.x, frame.w, box.x, box.w, m.w, out.x, out.w);
    PullIn(frame.y, frame.h, box.y, box.h, m.h, out.y, out.h);
    return out;
}

int KJCrCompare(_zTCOLOR a, _zTCOLOR b) { return a == b ? 1 : 0; }

void DrawSelectRect(KJScreenImage* s, _zTRECT& r, _zTCOLOR c1, _zTCOLOR c2, int32_t border) {
    if (s == nullptr) {
        return;
    }
    const _zTSIZE corner = r.h <= 11 ? _zTSIZE{4, 3} : _zTSIZE{8, 8};
    if (border <= 1) {
        s->FillRoundRect(&r, &corner, c1);
        return;
    }
    // This call may move r; the one for the outline, growing by 1, then has nothing left to move.
    // Painting runs from the outside in, so the box drawn last covers the middle. Border 3 around
    // {10, 10, 50, 20} gives the band {7, 7, 56, 26} and the outline {9, 9, 52, 22}.
    const _zTRECT band = KJRectZoomIn(r, {border, border});
    s->FillRoundRect(&band, &corner, c2);
    const _zTRECT edge = KJRectZoomIn(r, {1, 1});
    const _zTCOLOR mean{Mean(c1.r, c2.r), Mean(c1.g, c2.g), Mean(c1.b, c2.b), Mean(c1.a, c2.a)};
    s->RoundRect(&edge, &corner, mean);
    s->FillRoundRect(&r, &corner, c1);
}
