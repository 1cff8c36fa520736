// The real kjreader logged in against the local service with the demo catalogue: a hot title of
// tab 1 opened on the store page, bought through the buy box, and then read, seen in the dumps and
// the service's log.
#include "tests/e2e/KJDumpProbe.h"
#include "tests/e2e/KJReaderFixture.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const QRect kCover{107, 9, 117, 153};
const QRect kName{98, 177, 135, 14};
const QRect kPriceAndSize{98, 191, 135, 14};
const QRect kIssueRows{1, 15, 82, 250};
const QRect kBuyBox{0, 191, 240, 100};

class ReaderStore : public KJReaderFixture {
protected:
    // Tab 1, the hot list, down to the fourth hot title (Tidewater, charged, not bought), OK.
    static std::vector<std::string> OpenTidewater() {
        return {"key right", "wait 1500", "key select", "wait 300", "key right", "wait 300",
                "key down", "wait 200", "key down", "wait 200", "key down", "wait 300",
                "key select", "wait 2500"};
    }
};

TEST_F(ReaderStore, AHotTitleIsBoughtOnItsStorePageAndThenRead) {
    Register();
    std::vector<std::string> steps = OpenTidewater();
    const std::vector<std::string> rest{
        "dump " + Dump("page"),
        // Download: the buy box, confirmed with OK.
        "key down", "wait 300", "key select", "wait 800", "dump " + Dump("box"), "key select",
        "wait 2500", "dump " + Dump("bought"),
        // Back to tab 1, then the page again and read.
        "tap 210 308", "wait 1500", "dump " + Dump("back"), "key right", "wait 300",
        "key select", "wait 2500", "dump " + Dump("again"), "key select", "wait 5000",
        "dump " + Dump("reading"), "quit"};
    steps.insert(steps.end(), rest.begin(), rest.end());
    LoggedIn(steps, 20000);

    const std::vector<std::string> commands = Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "get-list-by-class"), commands.end());
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "buy-mag"), 1) << "one purchase";

    QImage page = Image("page");
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(Colours(page, kCover), 20u) << "the cover";
    EXPECT_GT(Count(page, kName, Red), 10) << "the red name";
    EXPECT_GT(Count(page, kPriceAndSize, Red), 10) << "price and size";
    EXPECT_EQ(page.pixelColor(83, 150), QColor(56, 54, 55));
    EXPECT_EQ(page.pixelColor(84, 150), QColor(203, 203, 203));
    EXPECT_GT(Count(page, kIssueRows, [](const QColor& c) { return c.lightness() < 160; }), 50)
        << "the issue row";

    QImage box = Image("box");
    EXPECT_GT(Colours(box, kBuyBox), 5u) << "the buy box";
    QImage bought = Image("bought");
    EXPECT_GT(Count(bought, QRect(81, 100, 150, 40),
                    [](const QColor& c) { return c == QColor(32, 173, 229); }),
              1000)
        << "the added-to-the-download-list tip";

    QImage back = Image("back");
    EXPECT_EQ(back.pixelColor(63, 200), QColor(56, 54, 55)) << "tab 1's content board";
    QImage again = Image("again");
    EXPECT_GT(Count(again, kName, Red), 10) << "the store page again";
    EXPECT_EQ(again.pixelColor(83, 150), QColor(56, 54, 55));
    QImage reading = Image("reading");
    ASSERT_FALSE(reading.isNull());
    EXPECT_NE(reading.pixelColor(83, 150), QColor(56, 54, 55)) << "the store page gone";
}

} // namespace
