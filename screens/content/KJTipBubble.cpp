#include "screens/content/KJTipBubble.h"

#include "core/KJScreenImage.h"
#include "core/KJTextLayout.h"

void KJTipBubble(KJScreenImage* img, int32_t x, int32_t w, const std::u16string& text) {
    constexpr _zTCOLOR kFill{32, 173, 229, 0};
    constexpr _zTCOLOR kOutline{110, 110, 110, 0};
    constexpr _zTFONT kFont{12, {255, 255, 255, 0}};
    const _zTRECT bubble{x, 100, w, text.size() > 14 ? 40 : 20};
    const _zTSIZE corner{4, 4};
    img->FillRoundRect(&bubble, &corner, kFill);
    img->RoundRect(&bubble, &corner, kOutline);
    // Two pixels in from both sides, so that a full line stays inside the bubble.
    const _zTRECT area{x + 2, 103, w - 4, 40};
    std::u16string copy = text;
    int32_t consumed = 0;
    DrawText(img, area, &kFont, copy.data(), consumed, 0, 0, 5, _zTSIZE{0, 0}, nullptr);
}
