// The real kjreader logged in against the local service (a registered device started again, which
// logs in by itself): the soft-key bar, its pop-up menu, the exit box and switch user, seen in
// the window's dumps.
#include "tests/e2e/KJReaderLoggedIn.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Screen points of the bar and the menus.
constexpr int kMenuButtonX = 30;
constexpr int kExitButtonX = 210;
constexpr int kBarY = 308;

class ReaderMenu : public KJReaderLoggedIn {};

const QRect kPopup{0, 170, 60, 126};
const QRect kRow0{0, 170, 60, 21};
const QRect kClock{100, 298, 50, 20};
const QRect kBox{0, 190, 240, 130};
const QRect kTabs{10, 0, 220, 34};

TEST_F(ReaderMenu, BarMenuAndExitBox) {
    Register();
    KJReaderRun run = LoggedIn(
        {"dump " + Dump("bar"), "key softleft", "wait 300", "dump " + Dump("menu"),
         "key softright", "wait 300", "dump " + Dump("closed"), Tap(kMenuButtonX, kBarY),
         "wait 300", "dump " + Dump("tapped"), "key softright", "wait 300",
         Tap(kExitButtonX, kBarY), "wait 500", "dump " + Dump("exit"), "key softright", "wait 300",
         "dump " + Dump("back"), Tap(kExitButtonX, kBarY), "wait 500", "key softleft",
         "wait 3000"},
        8000);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"get-all-user-id", "register", "login", "login"}));
    QImage bar = Image("bar");
    ASSERT_FALSE(bar.isNull());
    // The bar: the buttons' faces and the strip are the dark blue of the skin, the clock white.
    for (QPoint p : {QPoint(5, 300), QPoint(120, 316), QPoint(235, 300)}) {
        QColor c = bar.pixelColor(p);
        EXPECT_LT(c.red(), 120) << p.x();
        EXPECT_GT(c.blue(), c.red()) << p.x();
    }
    bool light = false;
    for (int x = kClock.left(); x <= kClock.right(); ++x) {
        light = light || bar.pixelColor(x, 310).lightness() > 200;
    }
    EXPECT_TRUE(light) << "the clock";

    QImage menu = Image("menu");
    EXPECT_TRUE(Differ(bar, menu, kPopup)) << "the pop-up menu over the left list";
    EXPECT_FALSE(Differ(bar, Image("closed"), kPopup)) << "closed again";
    EXPECT_FALSE(Differ(menu, Image("tapped"), kPopup)) << "the menu button opens the same menu";

    QImage exit = Image("exit");
    EXPECT_TRUE(Differ(bar, exit, kBox)) << "the exit box";
    QImage back = Image("back");
    EXPECT_FALSE(Differ(bar, back, QRect(0, 190, 240, 106))) << "the box gone";
    EXPECT_TRUE(Differ(bar, back, kTabs)) << "the tab bar without the focus";
    EXPECT_EQ(run.status, 0) << "LEFT in the exit box ends the reader";
}

// The registration screen takes the root board: the main screen's bar no longer answers.
TEST_F(ReaderMenu, SwitchUserLeavesTheMainScreen) {
    Register();
    std::vector<std::string> steps{"dump " + Dump("before"), "key softleft", "wait 300"};
    for (int i = 0; i < 5; ++i) {
        steps.push_back("key down");
    }
    steps.insert(steps.end(), {"key select", "wait 800", "dump " + Dump("registration"),
                               "key softleft", "wait 300", "dump " + Dump("after"), "quit"});
    LoggedIn(steps, 3000);
    QImage after = Image("after");
    ASSERT_FALSE(after.isNull());
    EXPECT_TRUE(Differ(Image("before"), after, kPopup)) << "the main screen gave way";
    EXPECT_FALSE(Differ(Image("registration"), after, kPopup)) << "no menu opens any more";
}

// A refused automatic login leaves item 0 on "go online"; choosing it logs in again with the
// stored account, and the reopened menu offers "go offline" as a normal start does.
TEST_F(ReaderMenu, GoOnlineAfterARefusedLogin) {
    Register({"login:result=6,times=1,skip=1"});
    LoggedIn({"key softleft", "wait 300", "dump " + Dump("refused"), "key softleft", "wait 2500",
              "key softleft", "wait 300", "dump " + Dump("again"), "quit"},
             4000);
    LoggedIn({"key softleft", "wait 300", "dump " + Dump("online"), "quit"}, 2000);
    // The refused login; the login and balance item 0 asked for; the last run's login.
    std::vector<std::string> expected{"get-all-user-id", "register", "login", "login!",
                                      "login",           "get-balance", "login"};
    EXPECT_EQ(Commands(true), expected);
    QImage online = Image("online");
    EXPECT_TRUE(Differ(online, Image("refused"), kRow0)) << "item 0 reads go online";
    EXPECT_FALSE(Differ(online, Image("again"), kRow0)) << "item 0 reads go offline again";
}

} // namespace
