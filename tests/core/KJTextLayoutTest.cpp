/*
 * Checks how text is broken into lines, drawn and measured, on a recording surface with known
 * character widths, so that each expected break can be worked out by hand. Many tests pass a text
 * and a box to Lay, which runs DrawText and leaves the consumed units and the break count in the
 * fixture; the recorded calls then show which runs were drawn and where. TextTypeSet, which notes
 * line starts without drawing, and DrawLineText, which draws a single line, are called directly.
 * One test paints with real fonts and examines the pixels instead.
 */
#include "core/KJTextLayout.h"
#include "core/KJScreenImage.h"
#include "tests/support/KJGuiApp.h"
#include "tests/support/KJProgramDirFixture.h"
#include "tests/support/KJRecordingSurface.h"
#include "tests/support/KJSyntheticText.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
const _zTFONT kFont{12, {0, 0, 0, 0}};
using Lines = std::vector<std::u16string>;
} // namespace

// Every unit below 0x100 is 6 pixels wide and every other 12; the first character of UI text 2
// ("T2") is 14 wide, so wide characters advance by 14. Line height 12.
class KJTextLayoutTest : public KJProgramDirFixture {
protected:
    // The tables must be in place before a test lays anything out, because the advance of wide
    // characters comes from UI text 2. T gets 14 to set that advance apart from the 12 of a wide
    // character's own width: a pen that stops at 14 shows which of the two was used.
    void SetUp() override {
        KJProgramDirFixture::SetUp();
        KJWriteSyntheticTextTables(IconDir());
        s.SetCharWidth(u'T', 14);
    }

    // Lays out text in a w by h box at (100, 200) with no line gap.
    _zTSIZE Lay(std::u16string& text, int32_t w, int32_t h, int32_t count = 0, _zTSIZE pos = {0, 0},
                int32_t gap = 0) {
        // The text goes in as a writable buffer because DrawText changes it: a lone line feed or a
        // tab becomes a space in the caller's own string.
        const _zTRECT rect{100, 200, w, h};
        return DrawText(&s, rect, &kFont, text.data(), consumed, 0, count, gap, pos, &lines);
    }

    // Recorded arguments begin with x and y. Cutting at the second blank keeps just these two, so
    // the comparison does not depend on the arguments behind them.
    std::vector<std::string> Origins() const {
        std::vector<std::string> out;
        for (const KJDrawCall& call : s.CallsOf("text")) {
            out.push_back(call.args.substr(0, call.args.find(' ', call.args.find(' ') + 1)));
        }
        return out;
    }

    KJRecordingSurface s;
    // Both start at -1 so that a counter the layout left alone can be told from one it set to 0.
    int32_t consumed = -1;
    int32_t lines = -1;
};

// The counter holds breaks, not lines: two drawn lines give 1. The returned pen is relative to the
// box, 12 across after "cd" and 12 down at the top of the second line, while the drawn origins
// include the box's 100 and 200.
TEST_F(KJTextLayoutTest, CarriageReturnLineFeedIsOneBreak) {
    std::u16string text = u"ab\r\ncd";
    const _zTSIZE pen = Lay(text, 100, 100);
    EXPECT_EQ(consumed, 6);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(s.Texts(), (Lines{u"ab", u"cd"}));
    EXPECT_EQ(Origins(), (std::vector<std::string>{"100 200", "100 212"}));
    EXPECT_EQ(pen.w, 12);
    EXPECT_EQ(pen.h, 12);
}

TEST_F(KJTextLayoutTest, LineFeedAloneIsASpace) {
    std::u16string text = u"ab\ncd\tx";
    Lay(text, 100, 100);
    EXPECT_EQ(text, u"ab cd x");
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(s.Texts(), (Lines{u"ab cd x"}));
}

// The six letters take 36 pixels in a width of 32. An excess smaller than one character is
// accepted, as cutting the word would cost a hyphen just as wide.
TEST_F(KJTextLayoutTest, SmallOverflowAtLineStartIsDrawnWhole) {
    std::u16string text = u"abcdef gh";
    Lay(text, 32, 100);
    EXPECT_EQ(s.Texts(), (Lines{u"abcdef", u" gh"})) << "over by 4 < 6: whole, and a space may start a line";
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(consumed, 9);
}

// With a fifth letter behind the W the hyphen would end at 66, beyond the 64 that the edge and its
// 4 pixels allow.
TEST_F(KJTextLayoutTest, AWideFirstLetterDoesNotPushTheCutPastTheEdge) {
    s.SetCharWidth(u'W', 12);
    std::u16string text = u"ab Wabcdefghij";
    Lay(text, 60, 100);
    // 18 + 12 + 24 + the hyphen's 6 = 60: the cut and its hyphen stay inside the edge's 4 pixels.
    EXPECT_EQ(s.Texts(), (Lines{u"ab Wabcd", u"-", u"efghij"}));
    EXPECT_EQ(Origins(), (std::vector<std::string>{"100 200", "154 200", "100 212"}));
}

// The hyphen is a separate draw call and no part of the text, so consumed is 15, the length of the
// string, although 16 characters are drawn.
TEST_F(KJTextLayoutTest, LongWordAtTheEndOfALineIsHyphenated) {
    std::u16string text = u"ab abcdefghijkl";
    Lay(text, 60, 100);
    // The hyphen too stays within the 4 pixels past the edge: 18 + 36 + 6 <= 64.
    EXPECT_EQ(s.Texts(), (Lines{u"ab abcdef", u"-", u"ghijkl"}));
    EXPECT_EQ(Origins(), (std::vector<std::string>{"100 200", "154 200", "100 212"}));
    EXPECT_EQ(consumed, 15);
}

// A cut word is measured, not estimated from its first character: with a wide first character
// and narrow ones behind it the estimate kept far more than the line holds.
TEST_F(KJTextLayoutTest, ACutWordIsMeasuredWithItsOwnWidths) {
    s.SetCharWidth(u'm', 10);
    s.SetCharWidth(u'i', 2);
    struct Case {
        std::u16string text;
        int32_t width;
        Lines lines;
    };
    // In the first case 18 + 10 + 5 x 2 = 38, and the hyphen ends at 44, exactly 40 + 4. In the
    // second 10 + 9 x 2 + 6 = 34, again the limit. In the third "ab im" and its hyphen end at 36;
    // one more m would make it 46.
    const Case cases[] = {
        {u"ab miiiiiiiiiiiiiiii", 40, {u"ab miiiii", u"-", u"iiiiiiiiiii"}},
        {u"miiiiiiiiiiiiiiiiiiiiii", 30, {u"miiiiiiiii", u"-", u"iiiiiiiiiiiii"}},
        {u"ab immmm", 40, {u"ab im", u"-", u"mmm"}},
    };
    for (const Case& c : cases) {
        s.Clear();
        std::u16string text = c.text;
        Lay(text, c.width, 100);
        EXPECT_EQ(s.Texts(), c.lines) << std::string(c.text.begin(), c.text.end());
        const std::vector<KJDrawCall> calls = s.CallsOf("text");
        ASSERT_GE(calls.size(), 2u);
        // The second call is the hyphen, and stoi reads its x because it stops at the first blank.
        // The assertion before it keeps the index valid when no cut took place.
        const int32_t hyphenX = std::stoi(calls[1].args);
        EXPECT_LE(hyphenX + 6, 100 + c.width + 4) << "the hyphen ends inside the line";
    }
}

TEST_F(KJTextLayoutTest, LongWordAtLineStartKeepsWhatFits) {
    std::u16string text = u"abcdefghijklmn";
    Lay(text, 60, 100);
    // 84 pixels in 60: 4 characters over, so 14 - 4 - 1 stay.
    EXPECT_EQ(s.Texts(), (Lines{u"abcdefghi", u"-", u"jklmn"}));
}

// Three characters take 42 pixels, which a width of 40 still accepts within its 4 extra pixels; a
// fourth would reach 56. Seven characters thus split into 3, 3 and 1, and the pen ends one advance
// into the third line, at 24 down.
TEST_F(KJTextLayoutTest, WideCharactersWrapBetweenAnyTwo) {
    std::u16string text = u"\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u4E03";
    const _zTSIZE pen = Lay(text, 40, 100);
    EXPECT_EQ(s.Texts(), (Lines{u"\u4E00\u4E8C\u4E09", u"\u56DB\u4E94\u516D", u"\u4E03"}))
        << "each advances by 14, the width of T";
    EXPECT_EQ(pen.w, 14);
    EXPECT_EQ(pen.h, 24);
    EXPECT_EQ(lines, 2);
}

// Two lines of 12 fill the 24 pixels and a third would end at 36. Consumed stops at 10, two runs
// of five units, so a caller can go on with "cccc" on the next page. The break after the second
// line is counted although nothing follows it.
TEST_F(KJTextLayoutTest, HeightOverflowConsumesWhatWasDrawn) {
    std::u16string text = u"aaaa bbbb cccc dddd";
    Lay(text, 30, 24);
    EXPECT_EQ(s.Texts(), (Lines{u"aaaa ", u"bbbb "}));
    EXPECT_EQ(consumed, 10);
    EXPECT_EQ(lines, 2);
    s.Clear();
    std::u16string none = u"abc";
    Lay(none, 30, 11);
    EXPECT_TRUE(s.Texts().empty()) << "not even the first line fits";
    EXPECT_EQ(consumed, 0);
}

// A count of 4 ends after the c of "cdef" and is moved on to 7, the end of that word. A run of
// wide characters is extended in the same way, from 2 to the blank at 4.
TEST_F(KJTextLayoutTest, RangeEndingInsideAWordTakesTheWholeWord) {
    std::u16string word = u"ab cdef gh";
    Lay(word, 100, 100, 4);
    EXPECT_EQ(consumed, 7);
    EXPECT_EQ(s.Texts(), (Lines{u"ab cdef"}));
    s.Clear();
    std::u16string run = u"\u4E00\u4E8C\u4E09\u56DB x";
    Lay(run, 100, 100, 2);
    EXPECT_EQ(consumed, 4);
    EXPECT_EQ(s.Texts(), (Lines{u"\u4E00\u4E8C\u4E09\u56DB"}));
}

TEST_F(KJTextLayoutTest, ACountPastTheTerminatorEndsThere) {
    std::u16string text = u"ab cd";
    // The explicit length puts the zero and the z's into the string; without it the append would
    // stop at the zero. The count of 9 then lies inside the buffer but behind the terminator, and
    // both functions stop at 5.
    text.append(u"\0zzzz", 5);
    Lay(text, 100, 100, 9);
    EXPECT_EQ(consumed, 5);
    EXPECT_EQ(s.Texts(), (Lines{u"ab cd"}));
    std::vector<const kjchar*> starts(4, nullptr);
    typeSetInfo info{starts.data(), 4, 0};
    uint16_t used = 0;
    _zTSIZE size{0, 0};
    TextTypeSet(&s, 100, 0, &kFont, text.c_str(), 9, 0, 0, used, size, &info);
    EXPECT_EQ(used, 5);
}

// The start position comes back as the pen, for a null text as well as an empty one. The break
// counter is not even set to 0, so a caller has to initialise it.
TEST_F(KJTextLayoutTest, EmptyTextReturnsTheStartAndLeavesTheCounter) {
    std::u16string text;
    const _zTSIZE pen = Lay(text, 100, 100, 0, {7, 9});
    EXPECT_EQ(pen.w, 7);
    EXPECT_EQ(pen.h, 9);
    EXPECT_EQ(consumed, 0);
    EXPECT_EQ(lines, -1);
    const _zTSIZE none = DrawText(&s, {0, 0, 10, 10}, &kFont, nullptr, consumed, 0, 0, 0, {3, 4}, &lines);
    EXPECT_EQ(none.w, 3);
    EXPECT_EQ(lines, -1);
}

// The horizontal start counts for the first line only: the second begins at the box's left edge,
// 100. The vertical start stays in force, giving 205 + 12 + 4 = 221. "abcd" would end at 20 + 18 +
// 24 = 62, but fits a line of its own and moves down whole.
TEST_F(KJTextLayoutTest, FirstLineStartsAtTheStartPosition) {
    std::u16string text = u"xx abcd";
    Lay(text, 40, 100, 0, {20, 5}, -1);
    // 2/5 of 12 is a gap of 4.
    EXPECT_EQ(s.Texts(), (Lines{u"xx ", u"abcd"}));
    EXPECT_EQ(Origins(), (std::vector<std::string>{"120 205", "100 221"}));
}

// Where the cuts fall is left open here. What counts is that layout finishes, takes all 16
// characters and breaks at least once, since the b's alone need 90 pixels in a width of 30.
TEST_F(KJTextLayoutTest, ZeroWidthFirstCharacterDoesNotDivideByZero) {
    s.SetCharWidth(u'a', 0);
    std::u16string text = u"abbbbbbbbbbbbbbb";
    Lay(text, 30, 100);
    EXPECT_EQ(consumed, 16);
    EXPECT_GE(lines, 1);
}

TEST_F(KJTextLayoutTest, EveryLineConsumesAtLeastOneCharacter) {
    // A box narrower than any character: a caller that pages by the consumed count gets through.
    std::u16string text = u"ab\u4E00 \tc";
    size_t start = 0;
    int calls = 0;
    // The limit of 50 ends the test if paging stops advancing. With a width of 0 each call takes
    // exactly one unit, blank and tab included, hence six calls for six units.
    while (start < text.size() && calls < 50) {
        ++calls;
        DrawText(&s, {0, 0, 0, 12}, &kFont, text.data(), consumed, static_cast<int32_t>(start), 0, 0,
                 {0, 0}, nullptr);
        ASSERT_GE(consumed, 1) << "at " << start;
        start += static_cast<size_t>(consumed);
    }
    EXPECT_EQ(start, text.size());
    EXPECT_EQ(calls, 6);
}

// Recording stops at the capacity, measuring does not: with room for 3 starts the height still
// covers five lines of 12 + 2. The result is 1 with a slot to spare and 0 when the array is too
// small. Each line takes a letter and two break units, so the third starts at unit 6.
TEST_F(KJTextLayoutTest, TypeSetRecordsLineStartsWhileThereIsRoom) {
    const std::u16string text = u"a\r\nb\r\nc\r\nd\r\ne";
    for (uint16_t capacity : {3, 6}) {
        std::vector<const kjchar*> starts(capacity, nullptr);
        typeSetInfo info{starts.data(), capacity, 0};
        uint16_t used = 0;
        _zTSIZE size{0, 0};
        const int room = TextTypeSet(&s, 100, 0, &kFont, text.c_str(), 0, 0, 2, used, size, &info);
        EXPECT_EQ(room, capacity == 6 ? 1 : 0);
        EXPECT_EQ(info.used, capacity == 6 ? 5 : 3);
        EXPECT_EQ(size.h, 5 * 14);
        EXPECT_EQ(size.w, 100);
        EXPECT_EQ(used, 13);
        EXPECT_EQ(starts[0], text.c_str());
        EXPECT_EQ(starts[2], text.c_str() + 6);
    }
    EXPECT_TRUE(s.Calls().empty()) << "measuring draws nothing";
}

// DrawText hyphenates this same long word at width 60, while TextTypeSet leaves its 72 pixels on
// one line. It also grants no extra pixels: the fourth wide character would end at 62 and wraps.
// Line starts found here therefore need not match the drawn lines.
TEST_F(KJTextLayoutTest, TypeSetWrapsWordsWholeAndWideCharacters) {
    const std::u16string text = u"ab abcdefghijkl \u4E00\u4E8C\u4E09\u56DB";
    std::vector<const kjchar*> starts(8, nullptr);
    typeSetInfo info{starts.data(), 8, 0};
    uint16_t used = 0;
    _zTSIZE size{0, 0};
    TextTypeSet(&s, 60, 0, &kFont, text.c_str(), 0, 0, 0, used, size, &info);
    ASSERT_EQ(info.used, 4);
    EXPECT_EQ(starts[1], text.c_str() + 3) << "the long word starts a line and runs past it";
    EXPECT_EQ(starts[2], text.c_str() + 15);
    EXPECT_EQ(starts[3], text.c_str() + 19) << "the fourth wide character at 6 + 3 x 14";
    EXPECT_EQ(size.h, 48);
    EXPECT_EQ(used, text.size());
}

// The 96 pixel word is already at a line start, so no empty line is put before it. The final
// carriage return does open a second line, whose start points at the terminator.
TEST_F(KJTextLayoutTest, TypeSetKeepsNoEmptyLineAndStopsAtTheTerminator) {
    const std::u16string text = u"abcdefghijklmnop\r";
    std::vector<const kjchar*> starts(4, nullptr);
    typeSetInfo info{starts.data(), 4, 0};
    uint16_t used = 0;
    _zTSIZE size{0, 0};
    TextTypeSet(&s, 30, 0, &kFont, text.c_str(), 0, 0, 0, used, size, &info);
    EXPECT_EQ(info.used, 2);
    EXPECT_EQ(starts[1], text.c_str() + text.size());
    EXPECT_EQ(used, text.size());
}

// The result points at the first character not drawn. From x 10, three characters end at 28: a
// fourth would need 24 of the 20 pixels allowed, or pass the clip's right edge at 28. When the
// whole text fits, the result points at its terminator; null gives null.
TEST_F(KJTextLayoutTest, SingleLineStopsAtTheWidthAndTheClip) {
    const kjchar* text = u"abcdefgh";
    const kjchar* rest = DrawLineText(&s, &kFont, text, {10, 5}, 20, {0, 0, 200, 20});
    EXPECT_EQ(rest, text + 3);
    EXPECT_EQ(s.Texts(), (Lines{u"a", u"b", u"c"}));
    s.Clear();
    rest = DrawLineText(&s, &kFont, text, {10, 5}, 100, {0, 0, 28, 20});
    EXPECT_EQ(rest, text + 3);
    EXPECT_EQ(DrawLineText(&s, &kFont, u"ab", {0, 0}, 100, {0, 0, 100, 20})[0], 0);
    EXPECT_EQ(DrawLineText(&s, &kFont, nullptr, {0, 0}, 100, {0, 0, 100, 20}), nullptr);
}

// With the real fonts a line drawn as one run is wider than its words and blanks measured one by
// one, and glyphs differ in width: every line must still end inside the width plus 4.
TEST_F(KJTextLayoutTest, RealFontLinesEndInsideTheLine) {
    // Qt needs its application object before text can be painted with real fonts.
    KJGuiApp::Ensure();
    const std::u16string paragraph =
        u"500 g strong flour, 350 g water, 10 g salt, 5 g dried yeast. Mix everything into a "
        u"rough dough and leave it covered for half an hour. Fold it over itself a few times, "
        u"wait another half hour, fold again. Do this four times, then let it rise until it has "
        u"grown by half. Shape it into a round, let it rest in a floured bowl for an hour.";
    const _zTRECT rect{10, 0, 217, 320};
    for (uint8_t size : {12, 14, 16, 18}) {
        KJScreenImage real(240, 320);
        real.GetPixmap()->fill(Qt::white);
        std::u16string text = paragraph;
        const _zTFONT font{size, {0, 0, 0, 0}};
        int32_t used = 0;
        DrawText(&real, rect, &font, text.data(), used, 0, 0, 2, {0, 0}, nullptr);
        // Consuming the whole paragraph proves that it fitted the height, so the ink check below
        // covers every line of it.
        EXPECT_EQ(used, static_cast<int32_t>(text.size())) << int(size);
        const QImage& img = *real.GetPixmap();
        // Finds the rightmost pixel that is not white. The box ends at 227, so ink has to stay
        // left of 231; the lower bound of 187 keeps a blank image or far too narrow lines from
        // passing.
        int32_t right = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                right = img.pixel(x, y) != qRgb(255, 255, 255) ? std::max(right, x) : right;
            }
        }
        EXPECT_GT(right, rect.x + rect.w - 40) << "lines fill the width, size " << int(size);
        EXPECT_LT(right, rect.x + rect.w + 4) << "ink past the line, size " << int(size);
    }
}

// IsASCII really asks whether a character belongs to a word: é and the quotation mark do, while
// blanks, the listed punctuation and wide characters do not. EnglishEnd gives the index behind the
// word, capped by its last argument, and 0 when the start is not on a word or the text is null.
TEST(KJTextClasses, WordAndWideCharacters) {
    EXPECT_EQ(IsASCII(u'a'), 1);
    EXPECT_EQ(IsASCII(u'"'), 1);
    EXPECT_EQ(IsASCII(u'~'), 1);
    EXPECT_EQ(IsASCII(u'\u00E9'), 1);
    for (kjchar c : {u' ', u'!', u',', u'.', u':', u';', u'?', kjchar(127), kjchar(9), u'\u4E00'}) {
        EXPECT_EQ(IsASCII(c), 0) << int(c);
    }
    EXPECT_EQ(EnglishEnd(u"abc def", 0, 10), 3);
    EXPECT_EQ(EnglishEnd(u"abc def", 0, 2), 2);
    EXPECT_EQ(EnglishEnd(u"abc def", 3, 10), 0);
    EXPECT_EQ(EnglishEnd(nullptr, 0, 10), 0);
}
