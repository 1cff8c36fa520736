/*
 * Formats kilobyte sizes and packed fee words as short display text, with integer arithmetic that
 * cuts off instead of rounding.
 */
#include "screens/content/KJContentText.h"

namespace {
std::u16string Decimal(uint32_t v) {
    std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}
} // namespace

std::u16string KJSizeText(uint32_t kb) {
    if (kb < 1024) {
        return Decimal(kb) + u"K";
    }
    // One figure after the point: 1000-1023 of the remainder still read 9, not 10.
    uint32_t tenth = (kb % 1024) / 100;
    if (tenth > 9) {
        tenth = 9;
    }
    return Decimal(kb / 1024) + u"." + Decimal(tenth) + u"M";
}

std::u16string KJShortSizeText(uint32_t kb) {
    const std::u16string text = KJSizeText(kb);
    // ".0M" can only stand at the end, so cutting there drops just the zero: 2048 gives "2.0M" and
    // then "2M".
    const size_t zero = text.find(u".0M");
    return zero == std::u16string::npos ? text : text.substr(0, zero) + u"M";
}

std::u16string KJPriceText(bool known, uint32_t fee, bool freeStore, bool zeroFraction,
                           const std::u16string& missing) {
    // A free store wins even when the fee is unknown.
    if (freeStore) {
        return u"0.0";
    }
    if (!known) {
        return missing;
    }
    // A fee of 0x0305 splits into 3 units and 5 tenths and reads "3.5".
    const uint32_t units = fee >> 8;
    const uint32_t tenths = fee & 0xFF;
    if (units == 0 && tenths == 0) {
        return zeroFraction ? u"0.0" : u"0";
    }
    return Decimal(units) + u"." + Decimal(tenths);
}
