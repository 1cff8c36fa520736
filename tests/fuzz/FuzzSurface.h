// A 240 x 320 drawing surface for fuzz targets: pictures and shapes draw into its picture, text
// is measured with fixed metrics (6 pixels a unit, the point size high) and not drawn, so that no
// font and no Qt application are needed.
#pragma once

#include "core/KJScreenImage.h"

class FuzzSurface : public KJScreenImage {
public:
    FuzzSurface() : KJScreenImage(240, 320) {}

    int TextOut(int32_t x, int32_t y, const kjchar* text, int32_t start, int32_t len,
                const _zTFONT* font) override;
    int TextOut(int32_t x, int32_t y, const kjchar* text, const _zTFONT* font) override;
    int GetTextSize(kjchar ch, const _zTFONT* font, _zTPOINT& size) override;
    int GetTextSize(const kjchar* text, int32_t start, int32_t n, const _zTFONT* font,
                    _zTPOINT& size) override;
};
