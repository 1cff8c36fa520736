// The real kjreader started with a stored account whose automatic login is off: the login form,
// typed ids and passwords, the service's refusals shown in their boxes, the login that opens the
// main screen, the offline login and a registration through the switch.
#include "tests/e2e/KJReaderFixture.h"
#include "tests/support/KJStoredUser.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The demo service's account.
constexpr uint32_t kDemoUser = 10000;
constexpr char kDemoPassword[] = "demo1234";

// Screen points of the form.
const QPoint kFormGrey{20, 250};
// The main screen's right side, grey on the form.
const QPoint kMainRight{150, 200};
const QRect kBox{0, 190, 240, 130};
const QColor kFrameColour{183, 193, 202};
// Inside the switch's left marker and the offline box's check picture.
const QRect kSwitchMarker{72, 28, 16, 18};
const QRect kOfflineCheck{72, 158, 20, 26};
// The right half of the switch: registration.
constexpr int kRegisterX = 140;
constexpr int kSwitchY = 37;

class ReaderLogin : public KJReaderFixture {
protected:
    void SetUp() override {
        KJReaderFixture::SetUp();
        ASSERT_TRUE(KJStoreUser(kDemoUser, kDemoPassword, 0));
    }
    // The steps of a start with the profile choice made, then these.
    static std::vector<std::string> Started(std::vector<std::string> steps) {
        std::vector<std::string> all{"wait 300", "dialog choose 0", "wait 500"};
        all.insert(all.end(), steps.begin(), steps.end());
        return all;
    }
    // The login form's id and password typed and sent with Select.
    static std::vector<std::string> LogIn(const std::string& id, const std::string& password) {
        return {"type " + id, "key down", "wait 300", "type " + password, "wait 300", "key select",
                "wait 1500"};
    }
    static bool IsGrey(const QColor& c) { return c.red() == 228 && c.green() == 228 && c.blue() == 228; }
    // The first point inside r where two dumps differ, or (-1, -1).
    static QPoint FirstDifference(const QImage& a, const QImage& b, const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    return {x, y};
                }
            }
        }
        return {-1, -1};
    }
    static bool Differ(const QImage& a, const QImage& b, const QRect& r) {
        return FirstDifference(a, b, r) != QPoint(-1, -1);
    }
};

TEST_F(ReaderLogin, WrongPasswordShowsItsBoxThenTheRightOneOpensTheMainScreen) {
    StartService(false);
    std::vector<std::string> steps{"wait 300", "dialog choose 0", "wait 500", DumpStep("form")};
    for (const std::string& s : LogIn(std::to_string(kDemoUser), "wrongpw")) {
        steps.push_back(s);
    }
    steps.insert(steps.end(), {DumpStep("refused"), "key select",
                               "wait 500", DumpStep("again"), "type " + std::string(kDemoPassword), "wait 300",
                               "key select", "wait 2500", DumpStep("main"), "quit"});
    KJReaderRun run = RunReader(steps, 9000);
    // The second login opens the main screen, whose bookcase asks for the balance.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"login", "login", "get-balance"}))
        << run.out << run.err;

    QImage form = Image("form");
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(IsGrey(form.pixelColor(kFormGrey)));
    EXPECT_EQ(form.pixelColor(71, 58), kFrameColour) << "the id field's frame";
    EXPECT_EQ(form.pixelColor(71, 102), kFrameColour) << "the password field's frame";
    bool switchDrawn = false;
    bool boxDrawn = false;
    for (int y = kSwitchMarker.top(); y <= kSwitchMarker.bottom(); ++y) {
        for (int x = kSwitchMarker.left(); x <= kSwitchMarker.right(); ++x) {
            switchDrawn = switchDrawn || !IsGrey(form.pixelColor(x, y));
        }
    }
    for (int y = kOfflineCheck.top(); y <= kOfflineCheck.bottom(); ++y) {
        for (int x = kOfflineCheck.left(); x <= kOfflineCheck.right(); ++x) {
            boxDrawn = boxDrawn || !IsGrey(form.pixelColor(x, y));
        }
    }
    EXPECT_TRUE(switchDrawn) << "the switch";
    EXPECT_TRUE(boxDrawn) << "the offline box";
    QImage refused = Image("refused");
    ASSERT_FALSE(refused.isNull());
    EXPECT_TRUE(Differ(form, refused, kBox)) << "the failure box is up";
    QImage again = Image("again");
    ASSERT_FALSE(again.isNull());
    QPoint changed = FirstDifference(form, again, {0, 190, 240, 100});
    EXPECT_EQ(changed, QPoint(-1, -1)) << "the box is gone";
    QImage main = Image("main");
    ASSERT_FALSE(main.isNull());
    EXPECT_FALSE(IsGrey(main.pixelColor(kMainRight))) << "the main screen replaced the form";
}

// A refusal the service scripts (no such user): its box, then the form with the id emptied; the
// next try logs in.
TEST_F(ReaderLogin, ARefusedUserIsToldSoAndMayTryAgain) {
    StartService(false, {"login:result=4,times=1"});
    std::vector<std::string> steps = Started({DumpStep("form")});
    for (const std::string& s : LogIn(std::to_string(kDemoUser), kDemoPassword)) {
        steps.push_back(s);
    }
    steps.insert(steps.end(), {DumpStep("refused"), "key select", "wait 500", DumpStep("again")});
    for (const std::string& s : LogIn(std::to_string(kDemoUser), kDemoPassword)) {
        steps.push_back(s);
    }
    steps.insert(steps.end(), {"wait 1000", DumpStep("main"), "quit"});
    KJReaderRun run = RunReader(steps, 9000);
    EXPECT_EQ(Commands(true), (std::vector<std::string>{"login!", "login", "get-balance"}))
        << run.out;
    QImage form = Image("form");
    QImage refused = Image("refused");
    QImage again = Image("again");
    ASSERT_FALSE(form.isNull() || refused.isNull() || again.isNull());
    EXPECT_TRUE(Differ(form, refused, kBox)) << "the failure box is up";
    EXPECT_EQ(FirstDifference(form, again, {0, 190, 240, 100}), QPoint(-1, -1)) << "box gone";
    EXPECT_FALSE(IsGrey(Image("main").pixelColor(kMainRight))) << "logged in";
}

// Offline, the stored record decides: a wrong password is refused in its box, nothing is sent.
TEST_F(ReaderLogin, OfflineWithAWrongPasswordIsRefusedWithoutARequest) {
    StartService(false);
    KJReaderRun run = RunReader(
        Started({"type " + std::to_string(kDemoUser), "key down", "wait 300", "type wrongpw",
                 "wait 300", "key down", "wait 300", "key select", "wait 300", "key softleft",
                 "wait 1000", DumpStep("refused"), "quit"}),
        4000);
    EXPECT_EQ(Commands(), std::vector<std::string>{}) << run.out;
    QImage refused = Image("refused");
    ASSERT_FALSE(refused.isNull());
    EXPECT_FALSE(IsGrey(refused.pixelColor(120, 230))) << "the failure box is up";
}

// The switch leads to the registration form; the service's new account is shown and stored.
TEST_F(ReaderLogin, RegistrationThroughTheSwitch) {
    StartService(false);
    KJReaderRun run = RunReader(
        Started({"tap " + std::to_string(kRegisterX) + " " + std::to_string(kSwitchY), "wait 500",
                 DumpStep("register"), "type secret1", "key down", "wait 300", "type secret1",
                 "wait 300", "key softleft", "wait 2500", DumpStep("registered"), "quit"}),
        5000);
    std::vector<std::string> registers = LinesOf("register");
    ASSERT_EQ(registers.size(), 1u) << run.out;
    EXPECT_NE(registers[0].find("\"user\": 0,"), std::string::npos) << registers[0];
    uint32_t user = StoredUser();
    EXPECT_GT(user, kDemoUser);
    QImage form = Image("register");
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(form.pixelColor(71, 146), kFrameColour) << "the mobile field's frame";
    QImage page = Image("registered");
    ASSERT_FALSE(page.isNull());
    EXPECT_NE(page.pixelColor(71, 58), kFrameColour) << "the form gave way to the account page";
}

// From the main screen's menu: the form offers the device's account, back clears it, and the
// account typed logs in.
TEST_F(ReaderLogin, SwitchUserFromTheMenuOffersTheDeviceAccountAndLogsIn) {
    StartService(false);
    ASSERT_TRUE(KJStoreUser(kDemoUser, kDemoPassword, 1));
    std::vector<std::string> steps{"wait 300", "dialog choose 0", "wait 2500", "key softleft",
                                   "wait 300"};
    for (int i = 0; i < 5; ++i) {
        steps.push_back("key down");
    }
    steps.insert(steps.end(), {"key select", "wait 800", DumpStep("switch"), "key softright",
                               "wait 300", DumpStep("cleared")});
    for (const std::string& s : LogIn(std::to_string(kDemoUser), kDemoPassword)) {
        steps.push_back(s);
    }
    steps.insert(steps.end(), {"wait 1000", DumpStep("main"), "quit"});
    KJReaderRun run = RunReader(steps, 8000);
    std::vector<std::string> logins = LinesOf("login");
    ASSERT_EQ(logins.size(), 2u) << run.out;
    EXPECT_NE(logins[1].find("\"user\": 10000,"), std::string::npos) << logins[1];
    QImage form = Image("switch");
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(form.pixelColor(71, 58), kFrameColour) << "the login form";
    QImage main = Image("main");
    ASSERT_FALSE(main.isNull());
    EXPECT_FALSE(IsGrey(main.pixelColor(kMainRight))) << "the main screen is back";
}

} // namespace
