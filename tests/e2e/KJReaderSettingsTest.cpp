// The real kjreader logged in: the settings page opened from the menu, three switches moved and
// saved, the record files of the device root read back, and the balance request in the service's
// log.
#include "tests/e2e/KJReaderLoggedIn.h"
#include "tests/support/KJFileUnder.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class ReaderSettings : public KJReaderLoggedIn {};

TEST_F(ReaderSettings, SwitchesSavedFromTheMenu) {
    Register();
    const std::vector<uint8_t> before = KJFileUnder(Root(), "mainini.dat");
    ASSERT_GT(before.size(), 0x34u);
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
    EXPECT_TRUE(Differ(page, Image("saved"), QRect(96, 260, 100, 30))) << "the saved label";
    EXPECT_FALSE(Differ(Image("main"), Image("back"), QRect(0, 34, 240, 262)));
    const std::vector<uint8_t> ini = KJFileUnder(Root(), "mainini.dat");
    const std::vector<uint8_t> priv = KJFileUnder(Root(), "privateini.dat");
    ASSERT_GT(ini.size(), 0x34u);
    ASSERT_EQ(priv.size(), 32u);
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
} // namespace
