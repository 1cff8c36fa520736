// The built-in layout values of the skin: rectangles, points, sizes, colours, fonts and integers
// that screens look up by number. Owned by the global state; read by any thread (never changed
// after construction).
#pragma once

#include "core/KJTypes.h"

#include <cstdint>

class KJGskin {
public:
    KJGskin();

    // Copies; a number past the end gives a neutral value (zero, or white for colours and fonts).
    _zTRECT GetRect(uint32_t i) const;
    _zTPOINT GetPoint(uint32_t i) const;
    _zTSIZE GetSize(uint32_t i) const;
    _zTCOLOR GetColor(uint32_t i) const;
    _zTFONT GetFont(uint32_t i) const;
    int32_t GetInt32(uint32_t i) const;

    static constexpr uint32_t kRects = 9;
    static constexpr uint32_t kPoints = 8;
    static constexpr uint32_t kSizes = 12;
    static constexpr uint32_t kColors = 7;
    static constexpr uint32_t kFonts = 2;
    static constexpr uint32_t kInts = 12;

private:
    _zTRECT m_rects[kRects];
    _zTPOINT m_points[kPoints];
    _zTSIZE m_sizes[kSizes];
    _zTCOLOR m_colors[kColors];
    _zTFONT m_fonts[kFonts];
    int32_t m_ints[kInts];
};
