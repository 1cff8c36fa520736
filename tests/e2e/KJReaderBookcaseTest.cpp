// The real kjreader logged in against the local service with a demo issue on the card and in its
// user's download list: the bookcase's tabs, the opened issue's cover, reading it, and continue
// reading back in the bookcase at the page left, seen in the window's dumps.
#include "core/KJLoadList.h"
#include "tests/e2e/KJDemoIssues.h"
#include "tests/e2e/KJDumpProbe.h"
#include "tests/e2e/KJReaderLoggedIn.h"

#include <QColor>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The download list's first row shows its picture somewhere along the row's left end.
double RowIcon(const QImage& dump, uint16_t slot) {
    double best = 0;
    for (int y = 38; y < 62; ++y) {
        for (int x = 71; x < 90; ++x) {
            best = std::max(best, SpriteAt(dump, slot, x, y));
        }
    }
    return best;
}

// Registered on the demo service, as every bookcase run begins; pages are paced, so that a
// download still runs when its list is dumped.
class ReaderOnDemo : public KJReaderLoggedIn {
protected:
    void SetUp() override {
        KJReaderLoggedIn::SetUp();
        StartService(false, {"get-magazine:delay=400"});
        FirstRun(kModes[0], 3000);
    }
};

// Tab 1, the hot list, down to the fourth hot title (Tidewater, charged, not bought), OK; its
// page's download through the buy box; back to tab 0.
TEST_F(ReaderOnDemo, AnIssueBoughtOnTheStorePageDownloadsInTheBookcase) {
    LoggedIn({"key right", "wait 1500", "key select", "wait 300", "key right", "wait 300",
              "key down", "wait 200", "key down", "wait 200", "key down", "wait 300",
              "key select", "wait 2500", "key down", "wait 300", "key select", "wait 800",
              "key select", "wait 300", "tap 210 308", "wait 1000", "tap 30 17", "wait 800",
              TabRow(4), "wait 300", DumpStep("queue"), "wait 8000", DumpStep("done"),
              TabRow(3), "wait 600", DumpStep("downloaded"), "tap 109 272", "wait 2500",
              DumpStep("reading"), "quit"},
             20000);
    const QImage queue = Image("queue");
    const QImage done = Image("done");
    const QImage downloaded = Image("downloaded");
    const QImage reading = Image("reading");
    for (const QImage* dump : {&queue, &done, &downloaded, &reading}) {
        ASSERT_EQ(dump->size(), QSize(240, 320));
    }
    EXPECT_GT(RowIcon(queue, 107), 0.9) << "row 0 runs";
    // The pause button at the first place of the button board (69, 218 in the board).
    EXPECT_GT(SpriteAt(queue, 121, 74, 252), 0.9) << "the pause button";
    EXPECT_LT(RowIcon(done, 107), 0.5) << "the finished issue left the list";
    EXPECT_LT(RowIcon(done, 106), 0.5);
    EXPECT_GT(Drawn(downloaded, QRect(111, 40, 60, 80)), 2000) << "its cover";
    EXPECT_TRUE(Differ(downloaded, reading, QRect(0, 40, 240, 240))) << "the reading screen";
}

class ReaderBookcase : public ReaderOnDemo {
protected:
    void SetUp() override {
        ReaderOnDemo::SetUp();
        const std::string user = std::to_string(StoredUser());
        ASSERT_NE(user, "0");
        const _MAG_LOAD_LIST r = KJHearthRecord();
        const std::string system = Root() + kCard + "/" + user + "/system";
        std::filesystem::create_directories(system);
        std::ofstream(system + "/LoadList.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(&r), sizeof r);
        const std::string mag = Root() + kCard + "/save/mag";
        std::filesystem::create_directories(mag);
        std::filesystem::copy_file(std::string(KJ_DIST_DIR) + "/demo/" + kHearthFile,
                                   mag + "/" + kHearthFile);
    }
};

TEST_F(ReaderBookcase, OpenedIssueShowsItsCoverOpensAndContinuesAtThePageLeft) {
    LoggedIn({DumpStep("start"), TabRow(2), "wait 400", DumpStep("opened"), "tap 109 272",
              "wait 1500", DumpStep("reading"), "tap 236 310", "wait 400", "tap 236 310",
              "wait 400", DumpStep("page"), "tap 3 3", "wait 300", "tap 40 36", "wait 2500",
              DumpStep("back"), TabRow(1), "wait 400", DumpStep("continue"), "tap 145 166",
              "wait 1500", DumpStep("again"), "quit"},
             12000);
    const QImage start = Image("start");
    const QImage opened = Image("opened");
    const QImage reading = Image("reading");
    const QImage page = Image("page");
    const QImage back = Image("back");
    const QImage resumed = Image("continue");
    const QImage again = Image("again");
    for (const QImage* dump : {&start, &opened, &reading, &page, &back, &resumed, &again}) {
        ASSERT_EQ(dump->size(), QSize(240, 320));
    }
    // Row 0's cover stands in the right list, 60 x 80 in the middle of its 140.
    const QRect rowCover(111, 40, 60, 80);
    // Before the tab is chosen only the system news' text rows stand there, no cover.
    EXPECT_LT(Drawn(start, rowCover), 1000) << "no list before the tab is chosen";
    EXPECT_GT(Drawn(opened, rowCover), 2000) << "the opened issue's cover";
    EXPECT_TRUE(Differ(opened, reading, QRect(0, 40, 240, 240))) << "the reading screen";
    EXPECT_TRUE(Differ(reading, page, QRect(0, 40, 240, 240))) << "two pages on";
    // The continue-reading cover, scaled into 120 x 160 at (85, 52).
    const QRect bigCover(85, 52, 120, 160);
    EXPECT_LT(Drawn(back, bigCover), 2500) << "the news' rows, no cover";
    EXPECT_GT(Drawn(resumed, bigCover), 8000);
    EXPECT_FALSE(Differ(page, again, QRect(0, 40, 240, 240))) << "back at the page left";
}

} // namespace
