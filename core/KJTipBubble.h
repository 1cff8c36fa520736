// Where a tip bubble stands across the screen for a text of n characters: short texts get a
// narrower bubble, centred. Any thread (pure).
#pragma once

#include <cstddef>
#include <cstdint>

struct KJTipSpan {
    int32_t x;
    int32_t w;
};

inline KJTipSpan KJTipBubbleSpan(size_t n) {
    if (n <= 5) {
        return {70, 80};
    }
    if (n <= 8) {
        return {50, 100};
    }
    if (n <= 11) {
        return {35, 145};
    }
    return {25, 170};
}
