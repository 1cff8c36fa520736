#include "screens/content/KJBookcaseText.h"

#include "core/KJPath.h"

#include <cstring>

namespace {
std::u16string Decimal(uint32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}
} // namespace

std::u16string KJBookcaseAmount(uint32_t value) {
    return Decimal(value >> 8) + u"." + Decimal(value & 0xFF);
}

std::u16string KJBookcaseTraffic(uint32_t bytes) {
    return Decimal(bytes / 1048576) + u"M(" + Decimal(bytes / 1024) + u"K)";
}

std::u16string KJBookcaseSize(uint32_t kb) {
    if (kb < 1024) {
        return Decimal(kb) + u"K";
    }
    return Decimal(kb >> 10) + u"." + Decimal((kb & 0x3FF) / 100) + u"M";
}

bool KJBookcaseMessageName(const kjchar* link, char (&out)[KJ_BOOKCASE_NAME_CHARS + 1]) {
    memset(out, 0, sizeof out);
    if (link == nullptr || link[0] == 0 || KJPath::IsSafeName(link) != 1) {
        return false;
    }
    size_t n = 0;
    for (; link[n] != 0; ++n) {
        if (n == KJ_BOOKCASE_NAME_CHARS || link[n] > 0x7E) {
            memset(out, 0, sizeof out);
            return false;
        }
        out[n] = static_cast<char>(link[n]);
    }
    return true;
}
