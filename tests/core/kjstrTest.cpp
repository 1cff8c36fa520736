/*
 * Checks the text helpers for 16-bit kjchar strings: copying, comparing, searching, number
 * conversion and hex coding. Buffers are often filled with a marker first, so that a missing
 * terminator or an unwanted write shows. Several helpers differ from their C library namesakes,
 * above all in what they return for equal, null or empty texts, and the tables hold those
 * differences.
 */
#include "core/kjstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// Gives the expected pointer the same type as the result it is compared with.
const kjchar* W(const char16_t* s) { return s; }
} // namespace

TEST(kjstr, LengthCopyAndAppend) {
    EXPECT_EQ(kjstrlen(nullptr), 0u);
    EXPECT_EQ(kjstrlen(u"abc"), 3u);
    kjchar buf[16] = {};
    EXPECT_EQ(kjstrcpy(buf, u"ab"), buf);
    EXPECT_EQ(kjstrcat(buf, u"cd"), buf);
    EXPECT_EQ(std::u16string(buf), u"abcd");
    EXPECT_EQ(kjstrcpy(nullptr, u"x"), nullptr);
    EXPECT_EQ(kjstrcat(buf, nullptr), nullptr);
}

TEST(kjstr, CatLenAppendsExactlyNUnitsEvenPastATerminator) {
    kjchar buf[16] = {};
    const char16_t src[] = {u'a', 0, u'b', u'c'};
    // Three units are copied, the embedded zero included, so 'b' lands behind it.
    kjstrcatlen(buf, src, 3);
    EXPECT_EQ(buf[0], u'a');
    EXPECT_EQ(buf[1], 0);
    EXPECT_EQ(buf[2], u'b');
    EXPECT_EQ(buf[3], 0);
    EXPECT_EQ(kjstrcatlen(nullptr, src, 1), nullptr);
}

TEST(kjstr, BoundedByteCopyAlwaysTerminates) {
    char dst[8];
    memset(dst, 'x', sizeof(dst));
    kjstrcpy(dst, "abc", 4);
    EXPECT_STREQ(dst, "abc");
    // The limit of 4 includes the terminator, so three characters remain.
    kjstrcpy(dst, "abcdefgh", 4);
    EXPECT_STREQ(dst, "abc");
    EXPECT_EQ(dst[3], 0);
    EXPECT_EQ(kjstrcpy(static_cast<char*>(nullptr), "a", 2), nullptr);
}

TEST(kjstr, BoundedTextCopyCutsAndTerminates) {
    kjchar dst[4] = {u'x', u'x', u'x', u'x'};
    kjstrcpy(dst, u"ab", 4);
    EXPECT_EQ(std::u16string(dst), u"ab");
    kjstrcpy(dst, u"abcdef", 4);
    EXPECT_EQ(std::u16string(dst), u"abc");
    // A capacity of 0 leaves no room for a terminator, so the old text stays.
    kjstrcpy(dst, u"zz", 0);
    EXPECT_EQ(std::u16string(dst), u"abc");
    EXPECT_EQ(kjstrcpy(dst, static_cast<const kjchar*>(nullptr), 4), nullptr);
}

// 1 means equal, the reverse of strcmp.
struct CompareCase {
    const char16_t* a;
    const char16_t* b;
    int equal;
    int iequal;
};

TEST(kjstr, EqualityTests) {
    // U+0141 and U+0241 share the low byte 0x41 and match when case is ignored. '[' and '{' differ
    // by 0x20 like letters do, but must not match, and two nulls are not equal.
    const CompareCase cases[] = {
        {u"", u"", 1, 1},       {u"ab", u"abc", 0, 0},           {u"Title", u"TITLE", 0, 1},
        {u"abc", u"abc", 1, 1}, {u"\u0141a", u"\u0241A", 0, 1}, {u"a[", u"A{", 0, 0},
        {u"x", nullptr, 0, 0},  {nullptr, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kjstrcmp(c.a, c.b), c.equal);
        EXPECT_EQ(kjstricmp(c.a, c.b), c.iequal);
    }
}

TEST(kjstr, SubstringSearch) {
    struct Case {
        const char16_t* text;
        const char16_t* needle;
        int at;  // -1: null
    } cases[] = {
        {u"xaab", u"ab", 2}, {u"banana", u"a", 1}, {u"abc", u"", -1}, {u"", u"a", -1},
        {u"ab", u"abc", -1}, {u"abca", u"ca", 2},  {u"aab", u"b", 2}, {u"abab", u"ba", 1},
        {u"xyz", u"q", -1},  {nullptr, u"a", -1},  {u"a", nullptr, -1},
    };
    for (const auto& c : cases) {
        const kjchar* r = kjwcsstr(c.text, c.needle);
        if (c.at < 0) {
            EXPECT_EQ(r, nullptr);
        } else {
            EXPECT_EQ(r, W(c.text) + c.at);
        }
    }
}

TEST(kjstr, WidenAndNarrow) {
    kjchar w[8] = {};
    char2Wchar("\xE9z", w);
    // The byte is widened unsigned; sign extension would give 0xFFE9.
    EXPECT_EQ(w[0], 0xE9);
    EXPECT_EQ(w[1], u'z');
    EXPECT_EQ(w[2], 0);
    EXPECT_EQ(char2Wchar(nullptr, w), nullptr);

    char b[4];
    memset(b, 'q', sizeof(b));
    EXPECT_EQ(Wchar2Byte(u"\u4E2Dab", b, 4), 3);
    // Narrowing keeps the low byte of 0x4E2D.
    EXPECT_EQ(static_cast<uint8_t>(b[0]), 0x2D);
    EXPECT_EQ(b[3], 0);
    memset(b, 'q', sizeof(b));
    // Four characters need five bytes, so the call fails and writes nothing.
    EXPECT_EQ(Wchar2Byte(u"abcd", b, 4), -1);
    EXPECT_EQ(b[0], 'q');
    EXPECT_EQ(Wchar2Byte(u"", b, 4), 0);
    // Empty text returns 0 without writing a terminator.
    EXPECT_EQ(b[0], 'q');
    EXPECT_EQ(Wchar2Byte(nullptr, b, 4), -1);
}

TEST(kjstr, NumberFormatting) {
    struct Case {
        uint32_t value;
        uint8_t base;
        const char* text;
    } cases[] = {
        {0, 10, "0"}, {255, 16, "FF"}, {10, 16, "A"}, {4294967295u, 10, "4294967295"},
        {5, 2, "101"}, {35, 36, "Z"},  {7, 0, ""},    {7, 1, ""},
    };
    for (const auto& c : cases) {
        char a[40];
        memset(a, 'q', sizeof(a));
        EXPECT_STREQ(kjitoa(c.value, a, c.base), c.text);
        kjchar w[40];
        KJI2W(c.value, w, c.base);
        EXPECT_EQ(std::u16string(w), std::u16string(c.text, c.text + strlen(c.text)));
    }
}

TEST(kjstr, TrailingDigitParse) {
    EXPECT_EQ(kjatoi("123", 10), 123u);
    // Digits are read from the end and stop at the first other character: "a12" gives 12, "12a"
    // gives 0.
    EXPECT_EQ(kjatoi("12a", 10), 0u);
    EXPECT_EQ(kjatoi("a12", 10), 12u);
    EXPECT_EQ(kjatoi("", 10), 0u);
    EXPECT_EQ(kjatoi(nullptr, 10), 0u);
    EXPECT_EQ(kjatoi("11", 2), 3u);
}

TEST(kjstr, DecimalTextParseLimits) {
    struct Case {
        const char16_t* text;
        uint32_t value;
    } cases[] = {
        {u"0042", 42},     {u"4x", 0},         {u"", 0},
        {nullptr, 0},      {u"12345678901", 0}, {u"4294967295", 4294967295u},
        {u"4294967296", 0}, {u"9999999999", 1410065407u}, {u"\u0131", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KJW2I(c.text, 16), c.value);
    }
}

TEST(kjstr, TextLiteralInTheThreadBuffer) {
    kjchar* t = TEXT("login.dat");
    EXPECT_EQ(std::u16string(t), u"login.dat");
    // Both calls return the same buffer, so the first text is overwritten; copy it if it is needed
    // longer.
    EXPECT_EQ(TEXT("\xB7"), t);
    EXPECT_EQ(t[0], 0xB7);
    std::string longer(600, 'a');
    // The buffer keeps 511 units and cuts the rest.
    EXPECT_EQ(kjstrlen(TEXT(longer.c_str())), 511u);
}

TEST(kjstr, HexDigits) {
    EXPECT_EQ(ToASCII(0), '0');
    EXPECT_EQ(ToASCII(10), 'A');
    EXPECT_EQ(ToNum('0', 'A'), 0x0A);
    EXPECT_EQ(ToNum('F', 'F'), 0xFF);
    const uint8_t bytes[] = {0x0A, 0xF1};
    char hex[5] = {};
    EncodeCMWAP(bytes, hex, 2);
    EXPECT_STREQ(hex, "0AF1");
    uint8_t out[3] = {0x55, 0x55, 0x55};
    // The odd last digit yields no byte, so out[1] keeps its marker.
    DecodeCMWAP("0A1", out, 3);
    EXPECT_EQ(out[0], 0x0A);
    EXPECT_EQ(out[1], 0x55);
    DecodeCMWAP("F", out, 1);
    EXPECT_EQ(out[0], 0x0A);
}
