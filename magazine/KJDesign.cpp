/*
 * Fits page rectangles into the design frame, scales them to the screen and supplies a capped font
 * step.
 */
#include "magazine/KJDesign.h"

#include "core/KJGeometry.h"
#include "core/KJUserInfo.h"

#include <algorithm>

_zTRECT KJDesignClip(_zTRECT r, const _zTRECT& design) {
    // Summed in 64 bits so that the test cannot overflow: x 90 and w 20 in a width of 100 give w
    // 8.
    if (static_cast<int64_t>(r.x) + r.w > design.w - 2) {
        r.w = design.w - r.x - 2;
    }
    if (static_cast<int64_t>(r.y) + r.h > design.h - 2) {
        r.h = design.h - r.y - 2;
    }
    return r;
}

_zTRECT KJDesignToScreen(const _zTRECT& r, const _zTRECT& screen, const _zTRECT& design) {
    if (design.w == 0 || design.h == 0) {
        return r;
    }
    return GetBigRect(screen, design, r);
}

uint8_t KJFontStep() {
    constexpr uint8_t kMaxFontStep = 2;
    const _zTPRIVATEINI* ini = KJUserInfo::GetInst()->GetPrivateIni();
    return ini == nullptr ? 0 : std::min(ini->fontStep, kMaxFontStep);
}
