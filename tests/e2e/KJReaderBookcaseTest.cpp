// The real kjreader logged in against the local service with a demo issue on the card and in its
// user's download list: the bookcase's tabs, the opened issue's cover, reading it, and continue
// reading back in the bookcase at the page left, seen in the window's dumps.
#include "core/KJLoadList.h"
#include "tests/e2e/KJDumpProbe.h"
#include "tests/e2e/KJReaderLoggedIn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr uint32_t kIssue = 30201;
constexpr uint32_t kTitle = 302;

// The middle of a tab list row on the screen.
std::string TabRow(int row) { return "tap 30 " + std::to_string(50 + row * 21); }

class ReaderBookcase : public KJReaderLoggedIn {
protected:
    void SetUp() override {
        KJReaderLoggedIn::SetUp();
        StartService(false);
        FirstRun(kModes[0], 3000);
        const std::string user = std::to_string(StoredUser());
        ASSERT_NE(user, "0");
        _MAG_LOAD_LIST r{};
        r.magId = kIssue;
        r.titleId = kTitle;
        const std::u16string title = u"Hearth";
        const std::u16string issue = u"No.1";
        std::copy(title.begin(), title.end(), r.title);
        std::copy(issue.begin(), issue.end(), r.issue);
        r.pagesLoaded = 6;
        r.pagesTotal = 6;
        r.sizeKB = 1536;
        r.missionKind = 1;
        r.readMark = 1;
        r.complete = 1;
        const std::string system = Root() + kCard + "/" + user + "/system";
        std::filesystem::create_directories(system);
        std::ofstream(system + "/LoadList.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(&r), sizeof r);
        const std::string mag = Root() + kCard + "/save/mag";
        std::filesystem::create_directories(mag);
        std::filesystem::copy_file(std::string(KJ_DIST_DIR) + "/demo/HearthNo.1.tpub",
                                   mag + "/HearthNo.1.tpub");
    }
    // Pixels of r that are neither white nor near white: something is drawn there.
    static int Drawn(const QImage& img, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = img.pixel(x, y);
                n += qRed(p) < 200 || qGreen(p) < 200 || qBlue(p) < 200 ? 1 : 0;
            }
        }
        return n;
    }
};

TEST_F(ReaderBookcase, OpenedIssueShowsItsCoverOpensAndContinuesAtThePageLeft) {
    LoggedIn({DumpStep("start"), TabRow(2), "wait 400", DumpStep("opened"), "tap 109 272",
              "wait 1500", DumpStep("reading"), "tap 236 310", "wait 400", "tap 236 310",
              "wait 400", DumpStep("page"), "tap 3 3", "wait 300", DumpStep("menu"), "tap 40 36", "wait 2500",
              DumpStep("back"), TabRow(1), "wait 400", DumpStep("continue"), "tap 145 166",
              "wait 1500", DumpStep("again"), "quit"},
             12000);
    const QImage start = Image("start");
    const QImage opened = Image("opened");
    const QImage reading = Image("reading");
    const QImage page = Image("page");
    const QImage menu = Image("menu");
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
