/*
 * Turns a byte count into display text and checks an outside name before it is used as a file
 * name.
 */
#include "screens/content/KJBookcaseText.h"

#include "core/KJPath.h"

#include <cstring>

namespace {
std::u16string Decimal(uint32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}
} // namespace

// Both figures cover the whole amount; the kilobytes are not what remains after the megabytes.
std::u16string KJBookcaseTraffic(uint32_t bytes) {
    return Decimal(bytes / 1048576) + u"M(" + Decimal(bytes / 1024) + u"K)";
}

bool KJBookcaseMessageName(const kjchar* link, char (&out)[KJ_BOOKCASE_NAME_CHARS + 1]) {
    memset(out, 0, sizeof out);
    if (link == nullptr || link[0] == 0 || KJPath::IsSafeName(link) != 1) {
        return false;
    }
    size_t n = 0;
    for (; link[n] != 0; ++n) {
        // Units above 0x7E are refused, so the narrowing to char below loses nothing, and stopping
        // at 255 keeps the terminator set by memset.
        if (n == KJ_BOOKCASE_NAME_CHARS || link[n] > 0x7E) {
            memset(out, 0, sizeof out);
            return false;
        }
        out[n] = static_cast<char>(link[n]);
    }
    return true;
}
