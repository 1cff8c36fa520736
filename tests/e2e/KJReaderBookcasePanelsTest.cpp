// The real kjreader logged in against the local service with the demo content: the bookcase's
// system news and a message opened from it, the user tab, the issues found on the card, and the
// cooperating-media tab of an account in that mode, seen in the dumps.
#include "tests/e2e/KJDumpProbe.h"
#include "tests/e2e/KJReaderLoggedIn.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The fill of a selected list row, blue while the list has the focus and grey while it has not.
// Count matches them exactly, so a skin with another shade gives a count of 0.
const QColor kFocused{32, 173, 229};
const QColor kUnfocused{204, 204, 204};
constexpr int kBoardTop = 34;
constexpr int kRow = 21;

// QRect's right() and bottom() are the last pixels inside, hence the <= in both loops: QRect(72,
// 44, 140, 19) covers x 72 to 211 and y 44 to 62.
int Count(const QImage& image, const QRect& r, const QColor& colour) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            n += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

// The right end of the dark text in r, or -1.
int InkEnd(const QImage& image, const QRect& r) {
    int end = -1;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            // value() is the largest of the three channels, so the selection fills (229 and 204)
            // are not taken for text and a selected row can be measured like any other.
            if (image.pixelColor(x, y).value() < 170) {
                end = std::max(end, x);
            }
        }
    }
    return end;
}

int Saturated(const QImage& image, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The saturation limit leaves out greys and white, the value limit near-black pixels.
            // kFocused has a saturation of about 219 and counts as coloured, so a focused row
            // inside r would add to the result.
            n += c.hsvSaturation() > 80 && c.value() > 60 ? 1 : 0;
        }
    }
    return n;
}

int Reddish(const QImage& image, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 180 && c.green() < 110 && c.blue() < 110 ? 1 : 0;
        }
    }
    return n;
}

// Whether the dump shows the skin sprite of slot with its top-left corner at (x, y).
bool ShowsSprite(const QImage& dump, uint16_t slot, int x, int y) {
    const QImage sprite = Sprite(slot);
    // A null sprite has no pixel to compare, so it counts as not shown and the caller's
    // expectation fails.
    if (sprite.isNull()) {
        return false;
    }
    const int cx = sprite.width() / 2;
    const int cy = sprite.height() / 2;
    // The centre pixel stands for the whole sprite: for one of 60 x 20 at (78, 229) it is the
    // dump's (108, 239). rgb() drops the alpha, so just the three colour channels have to agree.
    return dump.pixelColor(x + cx, y + cy).rgb() == sprite.pixelColor(cx, cy).rgb();
}

// A news row of the panel (70, 10) in the board, 21 pixels a row.
QRect NewsRow(int i) { return QRect(72, kBoardTop + 10 + i * kRow, 140, kRow - 2); }

class ReaderBookcasePanels : public KJReaderLoggedIn {};

TEST_F(ReaderBookcasePanels, TheNewsOpensAMessageAndBackComesToTheBookcase) {
    // Register leaves the service running and the account in the device root; LoggedIn starts the
    // reader again on both, and StoredUser below reads the id from the same root.
    Register();
    // The first dump precedes any key, so the selection in it is still unfocused. The waits pace
    // the run, not the 9000, to which RunReader adds 30 seconds for the time limit.
    LoggedIn({"wait 1500", "dump " + Dump("news"), "key down", "wait 200", "key right",
              "wait 300", "dump " + Dump("focused"), "key select", "wait 2500",
              "dump " + Dump("message"), "key softright", "wait 2000", "dump " + Dump("back"),
              "quit"},
             9000);
    const std::vector<std::string> feeds = LinesOf("feed");
    const auto asked = [&feeds](const std::string& query) {
        return std::any_of(feeds.begin(), feeds.end(), [&](const std::string& line) {
            // The closing quote belongs to the match, so a query ending in USRID=1000 is not found
            // in one ending in USRID=10001.
            return line.find("\"query\": \"" + query + "\"") != std::string::npos;
        });
    };
    EXPECT_TRUE(asked("MSGLIST?USRID=" + std::to_string(StoredUser())));
    EXPECT_TRUE(asked("MSGCONTENT?ID=welcome")) << "the chosen message's page";
    QImage news = Image("news");
    ASSERT_FALSE(news.isNull());
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(InkEnd(news, NewsRow(i)), 150) << "message " << i;
    }
    EXPECT_EQ(InkEnd(news, NewsRow(3)), -1) << "three messages";
    EXPECT_GT(Count(news, NewsRow(0), kUnfocused), 500) << "the first one selected";
    QImage focused = Image("focused");
    EXPECT_GT(Count(focused, NewsRow(0), kFocused), 500) << "the list has the focus";
    QImage message = Image("message");
    ASSERT_FALSE(message.isNull());
    EXPECT_NE(message.pixelColor(120, 3), news.pixelColor(120, 3)) << "no tab bar over the message";
    EXPECT_GT(InkEnd(message, QRect(5, 10, 230, 40)), 150) << "the message's text";
    QImage back = Image("back");
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(InkEnd(back, NewsRow(i)), 150) << "back on the news: " << i;
    }
}

TEST_F(ReaderBookcasePanels, TheUserTabShowsTheAccount) {
    Register();
    std::vector<std::string> steps = ToTab(5);
    steps.insert(steps.end(), {"dump " + Dump("user"), "quit"});
    LoggedIn(steps, 6000);
    QImage user = Image("user");
    ASSERT_FALSE(user.isNull());
    // The account's rows start at y 56, 12 pixels below the first news row. The limits below are
    // the left edge plus a least width: 78 + 80 wants text past x 158.
    const auto row = [](int i) { return QRect(78, kBoardTop + 22 + i * kRow, 140, kRow - 3); };
    EXPECT_GT(InkEnd(user, row(0)), 78 + 80) << "the caption and the nickname";
    EXPECT_GT(InkEnd(user, row(1)), 78 + 40) << "the user id";
    EXPECT_GT(InkEnd(user, row(2)), 78 + 70) << "the balance after its caption";
    EXPECT_GT(InkEnd(user, row(6)), 78 + 70) << "the traffic";
    EXPECT_TRUE(ShowsSprite(user, 135, 78, kBoardTop + 195)) << "the password button";
    EXPECT_TRUE(ShowsSprite(user, 139, 145, kBoardTop + 195)) << "the mobile button";
    EXPECT_TRUE(ShowsSprite(user, 147, 78, kBoardTop + 221)) << "the subscription button";
    EXPECT_EQ(InkEnd(user, NewsRow(8)), -1) << "no news behind the panel";
    const std::vector<std::string> all = Commands();
    // The service's log spans the registering run as well as this one, so the count is a lower
    // bound and not an exact number.
    EXPECT_GE(std::count(all.begin(), all.end(), "get-balance"), 1) << "asked on the tab";
}

TEST_F(ReaderBookcasePanels, TheFoundFilesListTheIssueOnTheCardAndOpenIt) {
    Register();
    const std::string folder = Root() + "/mmc/mmca1/Korvalen/save/mag";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::string(KJ_DIST_DIR) + "/demo/HearthNo.1.tpub",
                               folder + "/HearthNo.1.tpub");
    std::vector<std::string> steps = ToTab(6);
    steps.insert(steps.end(), {"dump " + Dump("found"), "key right", "wait 300",
                               "dump " + Dump("hint"), "key select", "wait 200", "key select",
                               "wait 3000", "dump " + Dump("reading"), "quit"});
    LoggedIn(steps, 9000);
    QImage found = Image("found");
    ASSERT_FALSE(found.isNull());
    // This list starts at y 40, four pixels above NewsRow(0), so it needs rectangles of its own;
    // its second row starts at 61.
    const QRect first(72, kBoardTop + 6, 140, kRow - 2);
    EXPECT_GT(InkEnd(found, first), 120) << "the file's name";
    EXPECT_EQ(InkEnd(found, QRect(72, kBoardTop + 6 + kRow, 140, kRow - 2)), -1) << "one file";
    EXPECT_TRUE(ShowsSprite(found, 153, 70, kBoardTop + 217)) << "the read button";
    EXPECT_TRUE(ShowsSprite(found, 155, 150, kBoardTop + 217)) << "the remove button";
    QImage hint = Image("hint");
    EXPECT_GT(Count(hint, first, kFocused), 300) << "the list focused";
    QImage reading = Image("reading");
    ASSERT_FALSE(reading.isNull());
    EXPECT_NE(reading, hint);
    EXPECT_EQ(Count(reading, QRect(0, 0, 240, 30), kFocused), 0) << "the tab bar is gone";
    EXPECT_GT(Saturated(reading, QRect(0, 0, 240, 300)), 5000) << "the issue's cover";
}

TEST_F(ReaderBookcasePanels, AccountModeOneShowsTheCooperatingMediaWithCovers) {
    // The service's settings are changed below, so the test works on a copy of the demo folder,
    // the parent of kDemo, and the source tree stays as it is.
    std::filesystem::copy(std::string(kDemo) + "/..", work.Path() + "/demo",
                          std::filesystem::copy_options::recursive);
    const std::string content = work.Path() + "/demo/service";
    // The stream is a temporary, closed at the end of this statement, so the settings are on disk
    // before the service is made.
    std::ofstream(content + "/service.json", std::ios::trunc)
        << "{\"update_flag\": 0, \"account_mode\": 1}\n";
    // StartService serves kDemo, so the service for the changed copy is set up by hand; it must
    // run before FirstRun, which registers the device with it.
    KJLocalService::Options options;
    options.content = content;
    options.addressFolder = Prog() + "/icon";
    service = std::make_unique<KJLocalService>(options);
    FirstRun(kModes[0], 3000);
    LoggedIn({"wait 2500", "dump " + Dump("coop"), "key down", "wait 200", "key right",
              "wait 200", "key down", "wait 200", "key down", "wait 800", "dump " + Dump("moved"),
              "quit"},
             8000);
    QImage coop = Image("coop");
    ASSERT_FALSE(coop.isNull());
    // The two covers stand 115 pixels apart, at y 51 and 166. Each area has 4800 pixels, so the
    // limit of 1500 asks for nearly a third of them in colour.
    const QRect top(75, kBoardTop + 17, 60, 80);
    const QRect bottom(75, kBoardTop + 17 + 115, 60, 80);
    EXPECT_GT(Saturated(coop, top), 1500) << "the first title's cover";
    EXPECT_GT(Saturated(coop, bottom), 1500) << "the second title's cover";
    EXPECT_GT(InkEnd(coop, QRect(147, kBoardTop + 24, 70, 80)), 180) << "its information";
    EXPECT_GT(Reddish(coop, QRect(9, kBoardTop + 30, 55, 16)), 20) << "the red label";
    QImage moved = Image("moved");
    EXPECT_NE(moved.copy(top), coop.copy(top)) << "the window moved to the next titles";
    const std::vector<std::string> all = Commands();
    EXPECT_NE(std::find(all.begin(), all.end(), "get-mag-list"), all.end());
}

} // namespace
