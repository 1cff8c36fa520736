/*
 * Fills six fixed tables in the constructor and hands out their entries by number, each getter
 * checking the number against its own table's length.
 */
#include "core/KJGskin.h"

namespace {
constexpr _zTCOLOR kWhite{255, 255, 255, 0};
} // namespace

// An entry's position is its lookup number, so inserting one in the middle renumbers those after
// it. A list shorter than its count still compiles and leaves zeros at the end.
KJGskin::KJGskin()
    : m_rects{{0, 0, 240, 320},  {68, 105, 161, 25}, {5, 34, 240, 265},
              {0, 34, 63, 265},  {235, 44, 5, 255},  {0, 299, 240, 21},
              {0, 299, 6, 21},   {0, 1, 50, 24},     {9, 192, 38, 107}},
      m_points{{0, 0}, {0, 0}, {44, 0}, {88, 0}, {132, 0}, {176, 0}, {110, 5}, {0, 0}},
      m_sizes{{240, 320}, {4, 4},   {21, 18},  {16, 16}, {17, 18}, {25, 27},
              {16, 16},   {44, 34}, {220, 34}, {50, 21}, {0, 0},   {0, 0}},
      m_colors{kWhite,          {202, 237, 252, 0}, {33, 61, 111, 0},  {209, 231, 254, 0},
               kWhite,          {17, 17, 17, 0},    {228, 228, 228, 0}},
      m_fonts{{12, kWhite}, {12, {180, 180, 180, 0}}},
      m_ints{81, 24, 10, 42, 21, 45, 57, 45, 36, 8, 7, 232} {}

_zTRECT KJGskin::GetRect(uint32_t i) const { return i < kRects ? m_rects[i] : _zTRECT{0, 0, 0, 0}; }

_zTPOINT KJGskin::GetPoint(uint32_t i) const { return i < kPoints ? m_points[i] : _zTPOINT{0, 0}; }

// Zero is no proof of a number past the end: entries 10 and 11 are {0, 0} as well, just like
// GetSize(12).
_zTSIZE KJGskin::GetSize(uint32_t i) const { return i < kSizes ? m_sizes[i] : _zTSIZE{0, 0}; }

_zTCOLOR KJGskin::GetColor(uint32_t i) const { return i < kColors ? m_colors[i] : kWhite; }

_zTFONT KJGskin::GetFont(uint32_t i) const { return i < kFonts ? m_fonts[i] : _zTFONT{12, kWhite}; }

int32_t KJGskin::GetInt32(uint32_t i) const { return i < kInts ? m_ints[i] : 0; }
