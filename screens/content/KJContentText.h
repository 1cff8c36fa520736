// Size and price texts of offered titles, shared by every content screen. Plain functions; any
// thread.
#pragma once

#include <cstdint>
#include <string>

// Kilobytes as "1023K" below 1024, else megabytes with one figure after the point ("1.5M").
std::u16string KJSizeText(uint32_t kb);
// The same, but a figure after the point only when it is not 0 ("1M", "1.5M").
std::u16string KJShortSizeText(uint32_t kb);
// A fee word (units in bits 8 and up, tenths in the low byte) as "3.5". Without a fee record the
// missing text; a free store (or a zero fee with zeroFraction) reads "0.0".
std::u16string KJPriceText(bool known, uint32_t fee, bool freeStore, bool zeroFraction,
                           const std::u16string& missing);
