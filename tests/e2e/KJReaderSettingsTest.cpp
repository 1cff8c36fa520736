// The real kjreader logged in: the settings page opened from the menu, three switches moved and
// saved, the record files of the device root read back, and the balance request in the service's
// log; the access point saved and used at the next start; the help pages and a recommendation
// that reaches the service.
#include "tests/e2e/KJReaderLoggedIn.h"
#include "tests/support/KJFileUnder.h"
#include "tests/support/KJStoredUser.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class ReaderSettings : public KJReaderLoggedIn {
protected:
    // The main menu's item chosen after a logged-in start.
    static std::vector<std::string> Item(int item) {
        // Items count from 0: Item(3) presses Down three times and then Select, which opens the
        // settings. The waits give the menu and then the page time to come up before the next key.
        std::vector<std::string> steps{"key softleft", "wait 300"};
        steps.insert(steps.end(), static_cast<size_t>(item), "key down");
        steps.insert(steps.end(), {"key select", "wait 800"});
        return steps;
    }
    // Takes the list by value, so the result of Item can be extended directly and a caller's own
    // list stays as it was.
    static std::vector<std::string> Then(std::vector<std::string> steps,
                                         const std::vector<std::string>& more) {
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    }
    // Whether r holds a pixel of that colour.
    static bool Holds(const QImage& image, const QRect& r, const QColor& colour) {
        // QRect's bottom and right are inclusive, hence <=: QRect(80, 200, 152, 24) covers x 80 to
        // 231 and y 200 to 223. The colour must match exactly.
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (image.pixelColor(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    }
};

// The demo service's account.
constexpr uint32_t kDemoUser = 10000;
constexpr char kDemoPassword[] = "demo1234";

TEST_F(ReaderSettings, SwitchesSavedFromTheMenu) {
    Register();
    const std::vector<uint8_t> before = KJFileUnder(Root(), "mainini.dat");
    // Offsets up to 0x34 are read further down, so the file needs at least 0x35 bytes.
    ASSERT_GT(before.size(), 0x34u);
    // Three Downs in the menu reach the settings. On the page each Down and Right pair moves one
    // switch: first the storage, then the access point, then automatic login. The left soft key
    // saves and the right one goes back to the main view.
    std::vector<std::string> steps{"dump " + Dump("main"), "key softleft", "wait 300",
                                   "key down",           "key down",     "key down",
                                   "key select",         "wait 800",     "dump " + Dump("settings"),
                                   "key down",           "key right",    "key down",
                                   "key right",          "key down",     "key right",
                                   "wait 300",           "dump " + Dump("changed"),
                                   "key softleft",       "wait 500",     "dump " + Dump("saved"),
                                   "key softright",      "wait 800",     "dump " + Dump("back"),
                                   "quit"};
    LoggedIn(steps, 5000);
    const std::vector<std::string> all = Commands();
    EXPECT_GE(std::count(all.begin(), all.end(), "get-balance"), 1);
    QImage page = Image("settings");
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.pixelColor(30, 150), QColor(228, 228, 228));
    // The label's rectangle starts at y 260, below the switches, so moving them cannot cause this
    // difference.
    EXPECT_TRUE(Differ(page, Image("saved"), QRect(96, 260, 100, 30))) << "the saved label";
    // Compares rows 34 to 295 and leaves out the tab bar above them.
    EXPECT_FALSE(Differ(Image("main"), Image("back"), QRect(0, 34, 240, 262)));
    const std::vector<uint8_t> ini = KJFileUnder(Root(), "mainini.dat");
    const std::vector<uint8_t> priv = KJFileUnder(Root(), "privateini.dat");
    ASSERT_GT(ini.size(), 0x34u);
    ASSERT_EQ(priv.size(), 32u);
    // Only a change is asked for here, as the value Right leads to depends on the one before; the
    // access point test checks exact values.
    EXPECT_NE(ini[0x2F], before[0x2F]);
    EXPECT_NE(ini[0x34], before[0x34]);
    EXPECT_EQ(priv[28], 0) << "automatic login off";
}

// Storage and access point moved and saved; the next start logs in and shows them as saved.
TEST_F(ReaderSettings, SavedSwitchesSurviveARestart) {
    Register();
    const std::vector<std::string> open{"key softleft", "wait 300", "key down", "key down",
                                        "key down",     "key select", "wait 800"};
    std::vector<std::string> steps = open;
    // The two Ups undo the two Downs, so the focus stands where a freshly opened page has it and
    // the comparison with the reopened page sees only the switches.
    steps.insert(steps.end(), {"key down", "key right", "key down", "key right", "key up",
                               "key up", "key softleft", "wait 500", "dump " + Dump("saved"),
                               "quit"});
    LoggedIn(steps, 3000);
    steps = open;
    steps.insert(steps.end(), {"dump " + Dump("reopened"), "quit"});
    LoggedIn(steps, 3000);
    QImage saved = Image("saved");
    QImage reopened = Image("reopened");
    ASSERT_FALSE(reopened.isNull());
    EXPECT_FALSE(Differ(saved, reopened, QRect(60, 50, 130, 200))) << "the switches as saved";
    EXPECT_TRUE(Differ(saved, reopened, QRect(96, 260, 100, 30))) << "no saved label yet";
    const std::vector<std::string> all = Commands();
    EXPECT_GE(std::count(all.begin(), all.end(), "login"), 3);
}

// CMNET saved, then CMWAP with automatic login off: the next start offers the login form and
// its login goes through the WAP gateway, the one before went straight to the service.
TEST_F(ReaderSettings, SavedAccessPointChoosesTheRouteOfTheNextLogin) {
    StartService(true);
    // The user is stored directly instead of registered, so the third run knows which id and
    // password to type into the form.
    ASSERT_TRUE(KJStoreUser(kDemoUser, kDemoPassword, 1));
    LoggedIn(Then(Item(3), {"key down", "key down", "key right", "key softleft", "wait 500",
                            "quit"}),
             3000);
    // The run after this one presses Right once on the same switch and expects 1, so it has to
    // start from 2. With at(), a file that is too short throws instead of being read past its end.
    ASSERT_EQ(KJFileUnder(Root(), "mainini.dat").at(0x34), 2) << "CMNET";
    // Unlike the first run, which passes over the storage row, this one moves all three switches:
    // storage, access point from 2 to 1, and automatic login.
    LoggedIn(Then(Item(3), {"dump " + Dump("settings"), "key down", "key right", "key down",
                            "key right", "key down", "key right", "wait 300",
                            "dump " + Dump("changed"), "key softleft", "wait 500",
                            "dump " + Dump("saved"), "quit"}),
             3000);
    const std::vector<uint8_t> ini = KJFileUnder(Root(), "mainini.dat");
    const std::vector<uint8_t> priv = KJFileUnder(Root(), "privateini.dat");
    ASSERT_GT(ini.size(), 0x34u);
    ASSERT_EQ(priv.size(), 32u);
    EXPECT_EQ(ini[0x34], 1) << "CMWAP";
    EXPECT_EQ(ini[0x2F], 1) << "phone storage";
    EXPECT_EQ(priv[28], 0) << "automatic login off";
    // With automatic login off the steps must log in themselves: answer the profile dialog, type
    // the id, go down to the password, type it and press Select. The 2500 ms leave time for the
    // service's answer.
    KJReaderRun run = RunReader({"wait 300", "dialog choose 1", "wait 800", "dump " + Dump("form"),
                                 "type " + std::to_string(kDemoUser), "key down", "wait 300",
                                 std::string("type ") + kDemoPassword, "wait 300", "key select",
                                 "wait 2500", "dump " + Dump("main"), "quit"},
                                5000);
    const std::vector<std::string> logins = LinesOf("login");
    // One login a run, in order: logins[0] is from before CMNET was saved, logins[1] uses the
    // saved CMNET and goes over tcp, logins[2] uses CMWAP and goes over http. An extra login would
    // shift these indexes, so the count is checked first.
    ASSERT_EQ(logins.size(), 3u) << run.out;
    EXPECT_NE(logins[1].find("\"transport\": \"tcp\""), std::string::npos) << logins[1];
    EXPECT_NE(logins[2].find("\"transport\": \"http\""), std::string::npos) << logins[2];
    EXPECT_NE(logins[2].find("\"online_host\""), std::string::npos) << "through the gateway";
    QImage settings = Image("settings");
    QImage saved = Image("saved");
    QImage form = Image("form");
    ASSERT_FALSE(form.isNull());
    // Covers y 120 to 249 and so stays clear of the saved label at y 260.
    EXPECT_TRUE(Differ(settings, Image("changed"), QRect(66, 120, 120, 130))) << "switches moved";
    EXPECT_TRUE(Differ(Image("changed"), saved, QRect(96, 260, 100, 30))) << "the saved label";
    EXPECT_EQ(form.pixelColor(71, 58), QColor(183, 193, 202)) << "the login form";
}

// The help from the menu opens on its first topic, Down shows the next; the recommend form sends
// the name and number typed and shows the answer.
TEST_F(ReaderSettings, HelpPagesAndARecommendation) {
    Register();
    // Item(2) is the help. The right soft key leaves it, and the last dump must show the tabs
    // again.
    LoggedIn(Then(Item(2), {"dump " + Dump("help"), "key down", "wait 300",
                            "dump " + Dump("help2"), "key softright", "wait 800",
                            "dump " + Dump("helpBack"), "quit"}),
             3000);
    // The form is dumped empty, filled and after sending; the 2000 ms before the last dump let the
    // answer arrive.
    KJReaderRun run = LoggedIn(
        Then(Item(1), {"dump " + Dump("recommend"), "type Li Wei", "key down", "wait 300",
                       "type 13800000001", "wait 300", "dump " + Dump("filled"), "key softleft",
                       "wait 2000", "dump " + Dump("sent"), "key softright", "wait 800", "quit"}),
        4000);
    const std::vector<std::string> sent = LinesOf("nominate-friend");
    // One press of the soft key must send one request, so a repeated one fails here too.
    ASSERT_EQ(sent.size(), 1u) << run.out;
    EXPECT_NE(sent[0].find("Li Wei"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("13800000001"), std::string::npos) << sent[0];
    QImage help = Image("help");
    QImage help2 = Image("help2");
    ASSERT_FALSE(help.isNull());
    EXPECT_EQ(help.pixelColor(62, 150), QColor(56, 54, 55)) << "the topic list's divider";
    EXPECT_TRUE(Differ(help, help2, QRect(66, 10, 168, 280))) << "another page";
    EXPECT_EQ(Image("helpBack").pixelColor(150, 200), QColor(255, 255, 255)) << "the tabs again";
    QImage filled = Image("filled");
    QImage done = Image("sent");
    ASSERT_FALSE(done.isNull());
    EXPECT_EQ(Image("recommend").pixelColor(220, 26), QColor(0, 185, 238)) << "the title bar";
    // No pure red may stand in this area before sending; otherwise the next check could pass
    // without the tip.
    EXPECT_FALSE(Holds(filled, QRect(80, 200, 152, 24), QColor(255, 0, 0)));
    EXPECT_TRUE(Holds(done, QRect(80, 200, 152, 24), QColor(255, 0, 0))) << "the answer's tip";
    // Both dumps are of the same form, so a difference in rows 74 to 93 shows the typed text gone
    // after the answer.
    EXPECT_TRUE(Differ(filled, done, QRect(55, 74, 140, 20))) << "the fields emptied";
}
} // namespace
