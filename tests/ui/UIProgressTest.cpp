/*
 * Checks the progress bar's text, its range rules, its style flags and what it draws. Drawing goes
 * to a recording surface, so positions are compared as text, and tests set the total before the
 * progress because progress beyond the total is refused.
 */
#include "tests/support/KJUiFixture.h"
#include "ui/UIProgress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ProgressTest = KJUiFixture;

// Kind 2 gives a percentage with at most two decimals and no trailing zeros, so 1 of 16 is 6.25%
// and 1 of 20 is 5%. Kind 1 gives the two numbers followed by the amount string, which the
// percentage ignores. A total of zero must not be divided by.
TEST_F(ProgressTest, TextShowsAPercentageOrProgressOverTotal) {
    struct Case {
        uint16_t kind;
        int16_t progress, total;
        const char16_t* text;
    } cases[] = {
        {2, 1, 3, u"33.33%"}, {2, 1, 20, u"5%"},  {2, 1, 16, u"6.25%"}, {2, 21, 2000, u"1.05%"},
        {2, 0, 0, u"0%"},     {1, 0, 0, u"0/0"},  {1, 3, 7, u"3/7KB"},  {2, 7, 7, u"100%"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.progress) + " of " + std::to_string(k.total));
        UIProgress p(1, nullptr, k.total == 7 ? u"KB" : nullptr);
        // The kind is the lowest hex digit of the style; the other digits keep their values.
        p.SetStyle(static_cast<int16_t>((p.Style() & 0xFFF0) | k.kind));
        p.SetTotalStep(k.total);
        p.SetProgress(k.progress, 0);
        EXPECT_EQ(std::u16string(k.text), p.NoticeText());
    }
}

// A refused call returns -1 and leaves the old value: total 5 is rejected because progress is
// already 6, and the total stays 10. A total equal to the progress is accepted.
TEST_F(ProgressTest, SettersRefuseStepsOutsideTheRange) {
    UIProgress p(1, nullptr, nullptr);
    EXPECT_EQ(-1, p.SetProgress(1, 0));
    EXPECT_EQ(-1, p.SetTotalStep(-1));
    EXPECT_EQ(10, p.SetTotalStep(10));
    EXPECT_EQ(-1, p.SetProgress(-1, 0));
    EXPECT_EQ(-1, p.SetProgress(11, 0));
    EXPECT_EQ(6, p.SetProgress(6, 0));
    EXPECT_EQ(-1, p.SetTotalStep(5));
    EXPECT_EQ(6, p.Progress());
    EXPECT_EQ(10, p.TotalStep());
    EXPECT_EQ(6, p.SetTotalStep(6));
}

// The top style digit is 1 with a title and 2 without, and the next digit does the same for the
// amount string. That is why 0x2211 becomes 0x1211 when a title is set.
TEST_F(ProgressTest, TextsAreCutToTheirBuffersAndSetTheirFlags) {
    const std::u16string longText(70, u'x');
    UIProgress p(1, longText.c_str(), longText.c_str());
    EXPECT_EQ(std::u16string(49, u'x'), std::u16string(p.Title()));
    EXPECT_EQ(std::u16string(29, u'x'), std::u16string(p.AmountString()));
    EXPECT_EQ(0x1111, p.Style());
    EXPECT_EQ(p.Title(), p.SetTitle(nullptr));
    UIProgress q(2, nullptr, nullptr);
    EXPECT_EQ(0x2211, q.Style());
    q.SetTitle(u"T");
    EXPECT_EQ(0x1211, q.Style());
}

TEST_F(ProgressTest, BarFillsOneColumnPerShareAndCentresTheText) {
    UIProgress p(1, u"Ab", nullptr);
    const _zTSIZE size{120, 50};
    p.Resize(&size);
    p.MoveTo({10, 40});
    p.SetSpace(4);
    p.SetTotalStep(10);
    p.SetProgress(5, 0);
    p.Show(&surface, {0, 0});
    // Title 2 x 6 pixels wide; bar from 26, 120 - 12 - 4 = 104 wide.
    const auto fills = surface.CallsOf("fill");
    ASSERT_EQ(1u, fills.size());
    EXPECT_EQ("26,40,104,14 #121.79.66", fills[0].args);
    const auto columns = surface.CallsOf("sprite");
    // Half of the 102 pixels inside the one-pixel border, 104 - 2, gives 51 columns, at x 27 to
    // 77.
    ASSERT_EQ(51u, columns.size());
    EXPECT_EQ("27 41 null", columns[0].args);
    EXPECT_EQ("77 41 null", columns[50].args);
    const auto texts = surface.CallsOf("text");
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ("10 41 12#17.17.17", texts[0].args);
    // "5/10" is 24 pixels wide.
    EXPECT_EQ("67 41 12#17.17.17", texts[1].args);
    _zTSIZE got{};
    p.Size(&got);
    EXPECT_EQ(14, got.h);
}

TEST_F(ProgressTest, TotalZeroFillsNothingAndTextCanGoUnderTheBar) {
    UIProgress p(1, nullptr, nullptr);
    const _zTSIZE size{100, 0};
    p.Resize(&size);
    // Differs from the 0x2211 of a bar without texts in the third digit, which moves the text
    // below the 14-pixel bar, to y 14.
    p.SetStyle(0x2221);
    p.Show(&surface, {0, 0});
    EXPECT_TRUE(surface.CallsOf("sprite").empty());
    const auto texts = surface.CallsOf("text");
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(u"0/0", texts[0].text);
    EXPECT_EQ("42 14 12#17.17.17", texts[0].args);
}

TEST_F(ProgressTest, TooWideForTheSurfaceDrawsNothing) {
    UIProgress p(1, nullptr, nullptr);
    const _zTSIZE size{300, 0};
    p.Resize(&size);
    p.Show(&surface, {0, 0});
    EXPECT_TRUE(surface.Calls().empty());
}

} // namespace
