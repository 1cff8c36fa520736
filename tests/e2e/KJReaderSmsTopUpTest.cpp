// The real kjreader logged in against the local service playing the SMS centre: the SMS top-up
// and the monthly SMS subscription opened from the account sub-menu, confirmed, the SMS out
// through the centre and its answer back as the outcome tip; the service's account changed.
#include "tests/e2e/KJReaderLoggedIn.h"
#include "tests/e2e/KJSmsTopUp.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const QRect kTabs{10, 0, 220, 34};
// The tip bubble with its text.
const QRect kTip{10, 95, 220, 70};
// The account panel's rows of the user id and of the balance.
const QRect kUserIdRow{78, 34 + 22 + 21, 140, 18};
const QRect kBalanceRow{78, 34 + 22 + 2 * 21, 140, 18};

class ReaderSmsTopUp : public KJReaderLoggedIn {
protected:
    // Registers the device on a service that plays the SMS centre by the demo's script; each
    // payment configuration waits a little, so that the waiting tip can be seen.
    void RegisterWithCentre() {
        KJLocalService::Options options;
        options.content = kDemo;
        options.faults = {"get-payment-info:delay=1500,times=2"};
        options.addressFolder = Prog() + "/icon";
        KJSmsTopUp::PlayCentre(options, Root());
        service = std::make_unique<KJLocalService>(options);
        FirstRun(kModes[0], 3000);
    }
    // Where in the log the first command named so stands, or the log's size.
    size_t Where(const std::vector<std::string>& all, const std::string& command,
                 size_t from = 0) const {
        return static_cast<size_t>(std::find(all.begin() + static_cast<std::ptrdiff_t>(from),
                                             all.end(), command) -
                                   all.begin());
    }
};

TEST_F(ReaderSmsTopUp, TopUpThenMonthlySubscriptionGoThroughTheCentre) {
    RegisterWithCentre();
    std::vector<std::string> steps{"dump " + Dump("main")};
    auto add = [&steps](const std::vector<std::string>& more) {
        steps.insert(steps.end(), more.begin(), more.end());
    };
    // The account as the reader shows it, the top-up of the second amount, back to the main
    // view and the account again.
    add(ToTab(5));
    add({"dump " + Dump("account")});
    add(KJSmsTopUp::OpenPage(1));
    add({"dump " + Dump("topup")});
    add(KJSmsTopUp::Confirm(1, Dump("topup-waiting"), Dump("topup-done")));
    add({"key softright", "wait 800", "dump " + Dump("back")});
    // Back from the page the focus is on the list's first row already.
    add(ToTab(4));
    add({"dump " + Dump("account-after")});
    // The monthly subscription of the first: asked to confirm, confirmed, taken out.
    add(KJSmsTopUp::OpenPage(0, 4));
    add({"dump " + Dump("monthly")});
    add(KJSmsTopUp::Confirm(0, Dump("monthly-waiting"), Dump("monthly-done")));
    add({"quit"});
    LoggedIn(steps, 20000);

    QImage main = Image("main");
    for (const char* page : {"topup", "monthly"}) {
        SCOPED_TRACE(page);
        const std::string name(page);
        QImage shown = Image(name);
        ASSERT_FALSE(shown.isNull());
        // The page replaces the tab view: the grey page where the tab bar was.
        EXPECT_TRUE(Differ(main, shown, kTabs));
        EXPECT_EQ(shown.pixelColor(20, 200), QColor(228, 228, 228));
        EXPECT_FALSE(Bubble(shown));
        QImage waiting = Image(name + "-waiting");
        QImage done = Image(name + "-done");
        EXPECT_TRUE(Bubble(waiting)) << "the waiting tip";
        EXPECT_TRUE(Bubble(done)) << "the outcome tip";
        EXPECT_TRUE(Differ(waiting, done, kTip)) << "the outcome's own text";
    }
    // The main view back (the focus may be on the list where it was on the tab bar).
    EXPECT_FALSE(Differ(main, Image("back"), QRect(66, 34, 174, 262))) << "the main view back";
    // The balance row of the account panel shows the new value; the user id row above it stays.
    QImage account = Image("account");
    QImage after = Image("account-after");
    EXPECT_FALSE(Differ(account, after, kUserIdRow));
    EXPECT_TRUE(Differ(account, after, kBalanceRow)) << "the balance the reader shows";

    const std::vector<std::string> sms = KJSmsTopUp::SmsLines(service->LogLines());
    ASSERT_EQ(sms.size(), 3u) << KJReadFile(service->LogPath());
    const std::vector<std::string> texts = {"BUY 10 KJT", "SUB 30 KJM", "YES 30"};
    const std::vector<std::string> answers = {"pay", "reply", "pay"};
    for (size_t i = 0; i < sms.size(); ++i) {
        SCOPED_TRACE(sms[i]);
        EXPECT_EQ(KJSmsTopUp::Field(sms[i], "to"), "1065800");
        EXPECT_EQ(KJSmsTopUp::Field(sms[i], "from"), "13900000000");
        EXPECT_EQ(KJSmsTopUp::Field(sms[i], "text"), texts[i]);
        EXPECT_EQ(KJSmsTopUp::Field(sms[i], "answer"), answers[i]);
    }
    // The service's account after each payment: 10 units more, then the SMS subscription.
    EXPECT_EQ(KJSmsTopUp::PaidValueA(sms[0]), KJSmsTopUp::kDemoValueA + KJSmsTopUp::kDemoTopUp);
    EXPECT_EQ(KJSmsTopUp::PaidValueA(sms[1]), -1);
    EXPECT_EQ(KJSmsTopUp::PaidValueA(sms[2]), KJSmsTopUp::kDemoValueA + KJSmsTopUp::kDemoTopUp);
    const std::string paid = sms[2].substr(sms[2].find("\"paid\""));
    EXPECT_EQ(KJSmsTopUp::Field(paid, "sms"), "1");
    EXPECT_EQ(KJSmsTopUp::Field(paid, "kind"), "1");
    // Each payment asks its configuration first and the balance once it is done.
    const std::vector<std::string> all = Commands();
    const size_t first = Where(all, "get-payment-info");
    ASSERT_LT(first, all.size());
    const size_t balance = Where(all, "get-balance", first);
    ASSERT_LT(balance, all.size());
    const size_t second = Where(all, "get-payment-info", balance);
    ASSERT_LT(second, all.size());
    EXPECT_LT(Where(all, "get-balance", second), all.size());
}

} // namespace
