// The tip bubble the content board and the bookcase draw over their lists. A plain function;
// dispatcher thread, screen lock held.
#pragma once

#include <cstdint>
#include <string>

class KJScreenImage;

// The rounded blue bubble at (x, 100), w wide, with the text in white 12: one line high up to
// 14 units, two above.
void KJTipBubble(KJScreenImage* img, int32_t x, int32_t w, const std::u16string& text);
