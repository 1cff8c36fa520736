/*
 * Measures, copies, compares, searches and converts zero-terminated 16-bit text and byte strings.
 * Most functions work in buffers that the caller supplies and must size; TEXT alone fills the
 * calling thread's scratch buffer. Because kjstrlen counts a null as length 0, the functions built
 * on it need an explicit null check only where they touch the units themselves. FormatDigits
 * produces the digits for both kjitoa and KJI2W, while ToASCII and ToNum are the two directions of
 * the hex coding in EncodeCMWAP and DecodeCMWAP.
 */
#include "core/kjstr.h"

#include "core/KJTextBuffer.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

size_t kjstrlen(const kjchar* s) {
    if (s == nullptr) {
        return 0;
    }
    size_t n = 0;
    while (s[n] != 0) {
        ++n;
    }
    return n;
}

kjchar* kjstrcpy(kjchar* dst, const kjchar* src) {
    if (dst == nullptr || src == nullptr) {
        return nullptr;
    }
    // The extra unit carries the terminator along; memmove lets the two ranges overlap.
    memmove(dst, src, (kjstrlen(src) + 1) * sizeof(kjchar));
    return dst;
}

char* kjstrcpy(char* dst, const char* src, size_t size) {
    if (dst == nullptr || src == nullptr) {
        return nullptr;
    }
    if (size == 0) {
        return dst;
    }
    size_t len = strlen(src);
    // Strictly less, since the terminator needs a byte too: a size of 4 takes "abc" whole but cuts
    // "abcd".
    if (len < size) {
        memmove(dst, src, len + 1);
        return dst;
    }
    // Zeroing first leaves the last byte as the terminator after size - 1 bytes are copied:
    // "abcdef" with size 4 becomes "abc".
    memset(dst, 0, size);
    memcpy(dst, src, size - 1);
    return dst;
}

kjchar* kjstrcpy(kjchar* dst, const kjchar* src, size_t size) {
    if (dst == nullptr || src == nullptr) {
        return nullptr;
    }
    if (size == 0) {
        return dst;
    }
    size_t n = 0;
    for (; n < size - 1 && src[n] != 0; ++n) {
        dst[n] = src[n];
    }
    dst[n] = 0;
    return dst;
}

kjchar* kjstrcat(kjchar* dst, const kjchar* src) {
    if (dst == nullptr || src == nullptr) {
        return nullptr;
    }
    kjstrcpy(dst + kjstrlen(dst), src);
    return dst;
}

// Appends exactly n units without looking for a zero in src, so the result is terminated here only
// if those units include one.
kjchar* kjstrcatlen(kjchar* dst, const kjchar* src, size_t n) {
    if (dst == nullptr || src == nullptr) {
        return nullptr;
    }
    memmove(dst + kjstrlen(dst), src, n * sizeof(kjchar));
    return dst;
}

// Equality test, not an ordering: 1 means equal and 0 different, the reverse of strcmp's zero. A
// null argument gives 0, even when both are null.
int kjstrcmp(const kjchar* a, const kjchar* b) {
    if (a == nullptr || b == nullptr) {
        return 0;
    }
    size_t n = kjstrlen(a);
    if (n != kjstrlen(b)) {
        return 0;
    }
    return memcmp(a, b, n * sizeof(kjchar)) == 0 ? 1 : 0;
}

namespace {
uint8_t FoldLow8(kjchar c) {
    auto b = static_cast<uint8_t>(c & 0xFF);
    return (b >= 'A' && b <= 'Z') ? static_cast<uint8_t>(b + ('a' - 'A')) : b;
}

// Starts at 1 because kjwcsstr has already matched the first unit; it also makes sure that m units
// remain in text.
bool MatchesAt(const kjchar* text, const kjchar* needle, size_t m) {
    for (size_t k = 1; k < m; ++k) {
        if (text[k] != needle[k]) {
            return false;
        }
    }
    return true;
}

char DigitChar(uint32_t d) {
    return static_cast<char>(d < 10 ? '0' + d : 'A' + (d - 10));
}

// Digits of value in base, most significant first, into out (room for 33); returns the count.
size_t FormatDigits(uint32_t value, uint8_t base, char* out) {
    if (value == 0) {
        out[0] = '0';
        return 1;
    }
    // Remainders come out lowest digit first, so they are reversed afterwards: 10 in base 2 yields
    // 0, 1, 0, 1 and ends as "1010".
    size_t n = 0;
    while (value != 0) {
        out[n++] = DigitChar(value % base);
        value /= base;
    }
    for (size_t i = 0; i < n / 2; ++i) {
        char t = out[i];
        out[i] = out[n - 1 - i];
        out[n - 1 - i] = t;
    }
    return n;
}

// Base 0 would divide by zero and base 1 would never bring the value down to 0; 36 uses up the
// digits 0 to 9 and A to Z.
bool ValidBase(uint8_t base) { return base >= 2 && base <= 36; }
} // namespace

// Returns 1 for a match, like kjstrcmp. FoldLow8 lowers only A to Z, so U+00C9 and U+00E9 stay
// different.
int kjstricmp(const kjchar* a, const kjchar* b) {
    if (a == nullptr || b == nullptr) {
        return 0;
    }
    size_t n = kjstrlen(a);
    if (n != kjstrlen(b)) {
        return 0;
    }
    for (size_t i = 0; i < n; ++i) {
        if (FoldLow8(a[i]) != FoldLow8(b[i])) {
            return 0;
        }
    }
    return 1;
}

// Returns the first match inside text, or null if there is none. An empty needle finds nothing,
// because its first unit is the terminator and no unit before the end of text equals it.
const kjchar* kjwcsstr(const kjchar* text, const kjchar* needle) {
    if (text == nullptr || needle == nullptr) {
        return nullptr;
    }
    size_t n = kjstrlen(text);
    size_t m = kjstrlen(needle);
    if (m > n || n == 0) {
        return nullptr;
    }
    for (size_t i = 0; i < n; ++i) {
        if (text[i] != needle[0]) {
            continue;
        }
        // Later starting points leave even fewer units, so the search can end here.
        if (m > n - i) {
            return nullptr;
        }
        if (MatchesAt(text + i, needle, m)) {
            return text + i;
        }
    }
    return nullptr;
}

kjchar* kjwcsstr(kjchar* text, const kjchar* needle) {
    // The cast to const picks the other overload; without it this function would call itself.
    return const_cast<kjchar*>(kjwcsstr(static_cast<const kjchar*>(text), needle));
}

kjchar* char2Wchar(const char* src, kjchar* dst) {
    if (src == nullptr || dst == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; src[i] != 0; ++i) {
        // Going through uint8_t keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes
        // U+00E9, not U+FFE9.
        dst[i] = static_cast<uint8_t>(src[i]);
    }
    return dst;
}

int32_t Wchar2Byte(const kjchar* src, char* dst, size_t size) {
    if (src == nullptr || dst == nullptr) {
        return -1;
    }
    size_t n = kjstrlen(src);
    if (n == 0) {
        return 0;
    }
    // The terminator needs a byte as well, so a size of 4 holds at most 3 units; longer text is
    // refused with -1 and not cut.
    if (n >= size) {
        return -1;
    }
    for (size_t i = 0; i < n; ++i) {
        // Only the low byte survives, so units above 0xFF lose their high half.
        dst[i] = static_cast<char>(src[i] & 0xFF);
    }
    dst[n] = 0;
    return static_cast<int32_t>(n);
}

// A base outside 2 to 36 gives an empty string. Base 2 can need 33 chars in dst, 32 digits and the
// terminator.
char* kjitoa(uint32_t value, char* dst, uint8_t base) {
    if (dst == nullptr) {
        return nullptr;
    }
    if (!ValidBase(base)) {
        dst[0] = 0;
        return dst;
    }
    size_t n = FormatDigits(value, base, dst);
    dst[n] = 0;
    return dst;
}

uint32_t kjatoi(const char* s, uint32_t base) {
    if (s == nullptr) {
        return 0;
    }
    uint32_t value = 0;
    uint32_t weight = 1;
    // Runs from the last digit backwards and stops at the first other character, so "ab12" gives 2
    // * 1 + 1 * 10 = 12. The base sets only the weight: "12" in base 16 gives 18, and letters are
    // not digits here.
    for (size_t i = strlen(s); i > 0; --i) {
        char c = s[i - 1];
        if (c < '0' || c > '9') {
            break;
        }
        value += static_cast<uint32_t>(c - '0') * weight;
        weight *= base;
    }
    return value;
}

kjchar* KJI2W(uint32_t value, kjchar* dst, uint8_t base) {
    if (dst == nullptr) {
        return nullptr;
    }
    if (!ValidBase(base)) {
        dst[0] = 0;
        return dst;
    }
    char digits[33];
    size_t n = FormatDigits(value, base, digits);
    for (size_t i = 0; i < n; ++i) {
        dst[i] = static_cast<kjchar>(digits[i]);
    }
    dst[n] = 0;
    return dst;
}

// Reads decimal whatever base is passed. Empty text, more than ten units or any unit that is not a
// digit gives 0; ten digits above 4294967295 wrap round, so 4294967296 also gives 0.
uint32_t KJW2I(const kjchar* s, uint32_t /*base*/) {
    size_t n = kjstrlen(s);
    if (n == 0 || n >= 11) {
        return 0;
    }
    uint32_t value = 0;
    for (size_t i = 0; i < n; ++i) {
        // Compared as whole units: narrowing first would read U+0131 as the digit 1.
        if (s[i] < u'0' || s[i] > u'9') {
            return 0;
        }
        value = value * 10u + static_cast<uint32_t>(s[i] - u'0');
    }
    return value;
}

kjchar* TEXT(const char* literal) {
    kjchar* buf = KJTextBuffer::Get();
    size_t len = literal == nullptr ? 0 : strlen(literal);
    if (!KJTextBuffer::IsBound()) {
        printf("============================macro %d %d %s\n", static_cast<int>(gettid()),
               static_cast<int>(len), literal == nullptr ? "" : literal);
    }
    // Overlong literals are cut so that the terminator still fits in the buffer.
    if (len > KJTextBuffer::kUnits - 1) {
        len = KJTextBuffer::kUnits - 1;
    }
    for (size_t i = 0; i < len; ++i) {
        buf[i] = static_cast<uint8_t>(literal[i]);
    }
    buf[len] = 0;
    return buf;
}

char ToASCII(uint8_t nibble) {
    // 0x30 is '0', and 0x37 + 10 is 'A', so 10 to 15 become uppercase letters.
    return static_cast<char>(nibble > 9 ? nibble + 0x37 : nibble + 0x30);
}

namespace {
uint8_t HexValue(char c) {
    auto u = static_cast<uint8_t>(c);
    // Inverse of ToASCII for 0 to 9 and uppercase A to F.
    return static_cast<uint8_t>(u <= 0x40 ? u - 0x30 : u - 0x37);
}
} // namespace

uint8_t ToNum(char high, char low) {
    // For example '3' and 'F' give 48 + 15 = 0x3F.
    return static_cast<uint8_t>((HexValue(high) << 4) + HexValue(low));
}

// Writes two digits per byte, high half first, so dst needs 2 * n chars; no terminator is added.
void EncodeCMWAP(const uint8_t* src, char* dst, size_t n) {
    if (src == nullptr || dst == nullptr) {
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        dst[2 * i] = ToASCII(static_cast<uint8_t>(src[i] >> 4));
        dst[2 * i + 1] = ToASCII(static_cast<uint8_t>(src[i] & 0x0F));
    }
}

void DecodeCMWAP(const char* src, uint8_t* dst, size_t digits) {
    if (src == nullptr || dst == nullptr) {
        return;
    }
    // Counts digits, not bytes; an odd last digit is ignored, so 5 digits fill 2 bytes.
    for (size_t i = 0; i + 1 < digits; i += 2) {
        dst[i / 2] = ToNum(src[i], src[i + 1]);
    }
}
