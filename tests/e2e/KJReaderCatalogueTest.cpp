// The real kjreader logged in against the local service with the demo catalogue: the content
// board of the catalogue tabs filled from the service, moved with keys, seen in the dumps.
#include "tests/e2e/KJDumpProbe.h"
#include "tests/e2e/KJReaderFixture.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// Screen rectangles of the board (it lies at (0, 34)).
const QRect kUpperCover{84, 55, 56, 76};
// The lower row of the hot window repeats the upper one 117 pixels down (55 + 117 = 172).
const QRect kLowerCover{84, 172, 56, 76};
const QRect kUpperPanel{152, 58, 74, 90};
const QRect kTypeRows{72, 44, 140, 220};
const QRect kScrollBar{228, 40, 10, 250};
const QRect kTip{25, 100, 170, 40};
const QColor kSelection{32, 173, 229};

// A channel may be off by 7 but not by 8: for kSelection's red of 32, values from 25 to 39 pass.
bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 &&
           std::abs(a.blue() - b.blue()) < 8;
}

class ReaderCatalogue : public KJReaderFixture {};

TEST_F(ReaderCatalogue, TabsShowCategoriesTheHotWindowAndTypeLists) {
    Register();
    // One run makes all six dumps, so every key starts from where the keys before it left the
    // focus; a key added or removed shifts the later pictures too.
    LoggedIn({"key right", "wait 1500", "dump " + Dump("hot"), "key select", "wait 300",
              "key right", "wait 300", "dump " + Dump("hotfocus"), "key down", "key down",
              "wait 300", "dump " + Dump("hotdown"), "key left", "key down", "wait 500",
              "dump " + Dump("category"), "key right", "wait 300", "dump " + Dump("types"),
              "key left", "key up", "key up", "key right", "key right", "wait 1500",
              "dump " + Dump("books"), "quit"},
             6000);
    std::vector<std::string> commands = Commands();
    for (const char* c : {"get-mag-class", "get-mag-list", "get-mag-pics"}) {
        EXPECT_NE(std::find(commands.begin(), commands.end(), c), commands.end()) << c;
    }

    QImage hot = Image("hot");
    ASSERT_FALSE(hot.isNull());
    // Covers in both rows, the divider lines, the price in red.
    EXPECT_GT(Colours(hot, kUpperCover), 20u);
    EXPECT_GT(Colours(hot, kLowerCover), 20u);
    // The divider is two columns side by side, dark at x 63 and light at x 64, matched exactly.
    EXPECT_EQ(hot.pixelColor(63, 200), QColor(56, 54, 55));
    EXPECT_EQ(hot.pixelColor(64, 200), QColor(203, 203, 203));
    EXPECT_GT(Count(hot, kUpperPanel, Red), 10) << "the price line";
    EXPECT_GT(Count(hot, kScrollBar, [](const QColor& c) { return c.lightness() < 200; }), 10)
        << "five records: the scroll bar";

    QImage focus = Image("hotfocus");
    // The area reaches beyond kUpperCover on every side (x 78 to 147 against 84 to 139), so the
    // selection colour can show around the cover.
    EXPECT_GT(Count(focus, QRect(78, 50, 70, 100), [](const QColor& c) { return Near(c, kSelection); }),
              20) << "the selected hot row";
    QImage down = Image("hotdown");
    // Colours gives a number, not a picture: the new cover is told from the old by how many
    // colours it has.
    EXPECT_NE(Colours(down, kUpperCover), Colours(hot, kUpperCover)) << "the window moved";
    EXPECT_GT(Count(down, QRect(78, 165, 70, 100), [](const QColor& c) { return Near(c, kSelection); }),
              20) << "the lower row selected";

    QImage category = Image("category");
    // The titles' rows overlap this panel, but their dark text is not red, so 0 means that the
    // price line went.
    EXPECT_EQ(Count(category, kUpperPanel, Red), 0) << "the hot window gone";
    EXPECT_GT(Count(category, kTypeRows, [](const QColor& c) { return c.lightness() < 160; }), 200)
        << "the category's titles";
    // At 21 pixels a row, fourteen titles need 294, more than the 220 of kTypeRows, hence the
    // scroll bar.
    EXPECT_GT(Count(category, kScrollBar, [](const QColor& c) { return c.lightness() < 200; }), 10)
        << "fourteen titles: two pages";
    QImage types = Image("types");
    EXPECT_GT(Count(types, QRect(72, 44, 140, 21), [](const QColor& c) { return Near(c, kSelection); }),
              500) << "the first title selected";

    QImage books = Image("books");
    EXPECT_GT(Colours(books, kUpperCover), 20u);
    EXPECT_NE(Colours(books, kUpperCover), Colours(hot, kUpperCover)) << "the books' hot list";
}

TEST_F(ReaderCatalogue, AFailedCategoryListShowsTheTipAndStopsWaiting) {
    // The fault belongs to the service, which outlives the registering run, so it still holds when
    // LoggedIn opens the tab.
    Register({"get-mag-class:result=7"});
    LoggedIn({"key right", "wait 2000", "dump " + Dump("failed"), "quit"}, 3000);
    QImage failed = Image("failed");
    ASSERT_FALSE(failed.isNull());
    EXPECT_GT(Count(failed, kTip, [](const QColor& c) { return Near(c, kSelection); }), 1000)
        << "the tip bubble";
    bool clock = false;
    // One light pixel on the scan line y 310 between x 100 and 150 is enough to count as the
    // clock.
    for (int x = 100; x <= 150; ++x) {
        clock = clock || failed.pixelColor(x, 310).lightness() > 200;
    }
    EXPECT_TRUE(clock) << "the clock back in the bar";
}

} // namespace
