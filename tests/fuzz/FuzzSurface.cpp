/*
 * Answers text calls by arithmetic alone: drawing only checks its arguments, measuring multiplies
 * the unit count by 6, and a null font counts as 12 high.
 */
#include "tests/fuzz/FuzzSurface.h"

namespace {
int32_t Height(const _zTFONT* font) { return font == nullptr ? 12 : font->size; }
} // namespace

int FuzzSurface::TextOut(int32_t, int32_t, const kjchar* text, int32_t start, int32_t len,
                         const _zTFONT*) {
    return text != nullptr && start >= 0 && len >= 0 ? 1 : 0;
}

int FuzzSurface::TextOut(int32_t, int32_t, const kjchar* text, const _zTFONT*) {
    return text != nullptr ? 1 : 0;
}

int FuzzSurface::GetTextSize(kjchar ch, const _zTFONT* font, _zTPOINT& size) {
    if (ch == 0) {
        return 0;
    }
    size = {6, Height(font)};
    return 1;
}

int FuzzSurface::GetTextSize(const kjchar* text, int32_t start, int32_t n, const _zTFONT* font,
                             _zTPOINT& size) {
    // The units themselves are not read, only n counts: 5 units with a null font give 30 by 12.
    if (text == nullptr || start < 0 || n < 0) {
        return 0;
    }
    size = {6 * n, Height(font)};
    return 1;
}
