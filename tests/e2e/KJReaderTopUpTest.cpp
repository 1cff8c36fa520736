// The real kjreader logged in against the local service's money role: the card top-up opened
// from the account sub-menu, typed, paid, refused and closed, and confirmed while offline; seen
// in the window's dumps and the service's log.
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

// The message box's text panel.
const QRect kBoxPanel{3, 216, 230, 60};
const QRect kTabs{10, 0, 220, 34};

class ReaderTopUp : public KJReaderLoggedIn {
protected:
    // From the main view: the menu, the account entry, its sub-menu, then the card top-up.
    static std::vector<std::string> OpenCardPage() {
        std::vector<std::string> steps{"key softleft", "wait 300"};
        for (int i = 0; i < 4; ++i) {
            steps.push_back("key down");
        }
        steps.insert(steps.end(), {"key right", "wait 300", "key down", "key down", "key select",
                                   "wait 800"});
        return steps;
    }
    size_t CardPayments() const {
        const std::vector<std::string> all = Commands();
        return static_cast<size_t>(std::count(all.begin(), all.end(), "pay-by-card"));
    }
};

TEST_F(ReaderTopUp, CardTopUpPaidThenRefused) {
    // The first card answer waits a little, so that the waiting tip can be seen.
    Register({"pay-by-card:delay=1500,times=1"});
    std::vector<std::string> steps{"dump " + Dump("main")};
    const std::vector<std::string> open = OpenCardPage();
    steps.insert(steps.end(), open.begin(), open.end());
    steps.insert(steps.end(),
                 {"dump " + Dump("card"), "type 88001234567", "key down", "wait 200", "type 4321",
                  "wait 300", "dump " + Dump("typed"), "key softleft", "wait 300",
                  "dump " + Dump("waiting"), "wait 2500", "dump " + Dump("paid"), "key softleft",
                  "wait 500", "dump " + Dump("closed"), "key up", "wait 200", "type 12345678901",
                  "wait 300", "key softleft", "wait 1500", "dump " + Dump("refused"),
                  "key softright", "wait 800", "dump " + Dump("back"),
                  "quit"});
    LoggedIn(steps, 12000);
    EXPECT_EQ(CardPayments(), 2u);
    QImage main = Image("main");
    QImage card = Image("card");
    ASSERT_FALSE(card.isNull());
    // The page replaces the tab view: the grey page where the tab bar was.
    EXPECT_TRUE(Differ(main, card, kTabs));
    EXPECT_EQ(card.pixelColor(120, 60), QColor(228, 228, 228));
    EXPECT_FALSE(Bubble(card));
    EXPECT_TRUE(Bubble(Image("waiting"))) << "the waiting tip";
    QImage paid = Image("paid");
    EXPECT_FALSE(Bubble(paid));
    EXPECT_TRUE(Differ(Image("typed"), paid, kBoxPanel)) << "the confirmation box";
    QImage closed = Image("closed");
    EXPECT_FALSE(Differ(card, closed, kBoxPanel)) << "the box gone";
    EXPECT_TRUE(Bubble(Image("refused"))) << "the refused card's tip";
    QImage back = Image("back");
    // The main view back (the tab bar and the menu button may differ by their focus).
    EXPECT_FALSE(Differ(main, back, QRect(0, 34, 240, 262))) << "the main view back";
}

TEST_F(ReaderTopUp, OfflineConfirmSendsNothing) {
    Register();
    std::vector<std::string> steps{"key softleft", "wait 300", "key select", "wait 500"};
    const std::vector<std::string> open = OpenCardPage();
    steps.insert(steps.end(), open.begin(), open.end());
    steps.insert(steps.end(), {"type 88001234567", "wait 300", "key softleft", "wait 800",
                               "dump " + Dump("offline"), "quit"});
    LoggedIn(steps, 5000);
    EXPECT_EQ(CardPayments(), 0u);
    EXPECT_TRUE(Bubble(Image("offline"))) << "the go-online tip";
}

// A link cut in the middle of the card payment: the screen says it failed, shows no box and
// gives the fields back for another try.
TEST_F(ReaderTopUp, CutLinkIsAFailure) {
    Register({"pay-by-card:close,times=1"});
    std::vector<std::string> steps = OpenCardPage();
    steps.insert(steps.end(), {"dump " + Dump("card"), "type 88001234567", "key down", "wait 200",
                               "type 4321", "wait 300", "key softleft", "wait 3000",
                               "dump " + Dump("cut"), "quit"});
    LoggedIn(steps, 6000);
    EXPECT_EQ(CardPayments(), 1u);
    QImage cut = Image("cut");
    ASSERT_FALSE(cut.isNull());
    EXPECT_TRUE(Bubble(cut)) << "the failure tip";
    EXPECT_FALSE(Differ(Image("card"), cut, kBoxPanel)) << "no box";
}

// A subscription charged to the account, known once the balance arrives: the sub-menu's cancel
// entry opens the cancellation page, whose confirmation the service carries out.
TEST_F(ReaderTopUp, CancelTheAccountSubscription) {
    // The demo content with its catalogue files beside it, the money file changed.
    std::filesystem::copy(std::string(kDemo) + "/..", work.Path() + "/demo",
                          std::filesystem::copy_options::recursive);
    const std::string content = work.Path() + "/demo/service";
    std::string money = KJReadFile(content + "/money.json");
    const std::string from = "\"sms\": 0, \"kind\": 0";
    ASSERT_NE(money.find(from), std::string::npos);
    money.replace(money.find(from), from.size(), "\"sms\": 1, \"kind\": 5");
    std::ofstream(content + "/money.json", std::ios::trunc) << money;
    KJLocalService::Options options;
    options.content = content;
    options.faults = {"login:result=6,times=1,skip=1"};
    options.addressFolder = Prog() + "/icon";
    service = std::make_unique<KJLocalService>(options);
    FirstRun(kModes[0], 3000);
    // The refused automatic login; going online again logs in and asks the balance.
    std::vector<std::string> steps{"key softleft", "wait 300", "key select", "wait 2500",
                                   "key softleft", "wait 300"};
    for (int i = 0; i < 4; ++i) {
        steps.push_back("key down");
    }
    steps.insert(steps.end(), {"key right", "wait 300", "key down", "key down", "key down",
                               "key select", "wait 800", "dump " + Dump("cancel"), "key softleft",
                               "wait 1500", "dump " + Dump("cancelled"), "quit"});
    LoggedIn(steps, 8000);
    const std::vector<std::string> all = Commands();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), "cancel-vip");
    EXPECT_EQ(std::count(all.begin(), all.end(), "get-balance"), 1);
    QImage page = Image("cancel");
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.pixelColor(120, 250), QColor(228, 228, 228));
    EXPECT_FALSE(Bubble(page));
    EXPECT_TRUE(Bubble(Image("cancelled"))) << "the cancellation's tip";
}

} // namespace
