// Whole SMS payments: the application singleton routes the payment messages to the payment
// service, which sends through the real SMS client and session to the local service's SMS centre
// and hears its scripted answers.
#include "core/KJClock.h"
#include "core/KJMsgID.h"
#include "core/KJQueue.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "core/kjstr.h"
#include "net/IThreadTranslate.h"
#include "net/KJLSMSClient.h"
#include "net/KJNetDef.h"
#include "net/KJSMSPayService.h"
#include "platform/ZSMSSession.h"
#include "tests/support/KJAppFixture.h"
#include "tests/support/KJLocalService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {
constexpr const char16_t* kService = u"1065800";
// Semicolons separate the fields, colons the alternatives within a field, commas the parts an
// answer must contain in order. With value 30 and step text ABC the first field becomes "BUY 30
// ABC" and the third "YES 30".
constexpr const char16_t* kConfig =
    u"BUY $MNO $STP;paid,OK:REFUSED,1:REFUSED,2;YES $MNO;DONE:NO,1:NO,2";

using Seen = std::vector<std::pair<uint32_t, uintptr_t>>;

// Accepts each request but carries none of them out, so the payment service believes its
// configuration is on the way and the test hands it over itself.
class QueuedNet : public IThreadTranslate {
public:
    uint32_t PostMsg(uint32_t id, uintptr_t, intptr_t, uint32_t) override {
        ids.push_back(id);
        return 1;
    }
    uint32_t PostMessageToUI(uint32_t, uintptr_t, intptr_t) override { return 1; }
    std::vector<uint32_t> ids;
};

struct Sms {
    std::string file;
    std::string to;
    std::string text;
    // Ordering by file name alone makes a set treat two entries with the same name as one SMS,
    // whatever their other fields hold.
    bool operator<(const Sms& o) const { return file < o.file; }
};

// Plain text search, not a JSON parser: it needs exactly one space after the colon and stops at
// the next quote, without undoing escapes. From "to": "1065800" it returns 1065800; a missing key
// gives the same empty string as an empty value.
std::string JsonText(const std::string& line, const std::string& key) {
    std::string mark = "\"" + key + "\": \"";
    size_t at = line.find(mark);
    if (at == std::string::npos) {
        return std::string();
    }
    at += mark.size();
    return line.substr(at, line.find('"', at) - at);
}

class KJSMSFlowTest : public KJAppFixture {
protected:
    void SetUp() override {
        KJAppFixture::SetUp();
        saved = KJUserInfo::GetInst()->GetUserAccount();
    }
    void TearDown() override {
        // The singleton holds a raw pointer to the service, so it is cleared before the service is
        // destroyed. The service goes next, ahead of the client it was built on.
        KJTulVe::GetInst()->SetPayService(nullptr);
        pay.reset();
        client.reset();
        service.reset();
        // The account lives in a process-wide singleton, so a changed subscription flag would
        // otherwise leak into later tests.
        KJUserInfo::GetInst()->SetUserAccount(saved);
        KJClock::UseSystem();
        KJAppFixture::TearDown();
    }

    // SetUp creates neither the client, the payment service nor the SMS centre, so each test calls
    // this before Pay. The device settings are written before the client exists, and the centre
    // gets the same two folders the session uses.
    void Start(std::vector<std::string> rules, const std::string& conf = std::string()) {
        WriteDeviceFile("/device.conf", conf);
        KJLocalService::Options options;
        options.smsOutbox = ZSMSSession::OutboxFolder();
        options.smsInbox = ZSMSSession::InboxFolder();
        options.smsRules = std::move(rules);
        service = std::make_unique<KJLocalService>(options);
        client = std::make_unique<KJLSMSClient>();
        pay = std::make_unique<KJSMSPayService>(client.get(), &net);
        KJTulVe::GetInst()->SetPayService(pay.get());
    }

    static void SetSubscribed(uint8_t flag) {
        _GET_BALANCE_ACK account = KJUserInfo::GetInst()->GetUserAccount();
        account.smsSubscribed = flag;
        KJUserInfo::GetInst()->SetUserAccount(account);
    }

    // Hands what was posted to the singleton until nothing is left; ids and p1 in that order.
    Seen Dispatch() {
        Seen handled;
        // Handling a message may post further ones, so the sink is emptied again after each batch
        // until a batch comes back empty.
        for (std::vector<_zTMSG> batch = sink->Take(); !batch.empty(); batch = sink->Take()) {
            for (const _zTMSG& msg : batch) {
                handled.push_back({KJWord32(msg.id), msg.p1});
                KJTulVe::GetInst()->HandleMSG(msg);
            }
        }
        return handled;
    }

    // What the payment's start handled and what follows, until count messages were handled.
    Seen Until(size_t count, Seen seen) {
        // Blocks for messages that are posted later, such as those an SMS answer causes. If the
        // wait gives up, the shorter list is returned and the caller's comparison fails.
        while (seen.size() < count && sink->WaitForCount(1)) {
            Seen more = Dispatch();
            seen.insert(seen.end(), more.begin(), more.end());
        }
        return seen;
    }

    // Starts a payment and hands it its configuration; what that dispatch handled.
    Seen Pay(uint8_t operation, const char16_t* number = kService) {
        _USER_PAYMENT* order = new _USER_PAYMENT{};
        order->operation = operation;
        // The raw pointer travels in the message's last argument. Nothing here deletes it, so it
        // must not be used after this post.
        PostMSG(PAYMSG_START, 0, reinterpret_cast<intptr_t>(order));
        // The result is dropped, which is why the expected lists begin with PAYMSG_CONFIG and not
        // with PAYMSG_START.
        Dispatch();
        _USER_PAYMENT_ACK* config = new _USER_PAYMENT_ACK{};
        config->value = 30;
        kjstrcpy(config->serviceNumber, number, 12);
        kjstrcpy(config->stepText, u"ABC", 11);
        // One unit more than the text, for the terminating zero.
        config->config = new kjchar[std::u16string(kConfig).size() + 1];
        kjstrcpy(config->config, kConfig);
        PostMSG(PAYMSG_CONFIG, 0, reinterpret_cast<intptr_t>(config));
        return Dispatch();
    }

    // What reached the SMS centre: logged there, or still in the outbox.
    std::vector<Sms> Delivered() {
        std::set<Sms> all;
        // The log is read before the outbox. A set keeps the entry it already has, so an SMS found
        // in both places retains its number and text instead of the question marks.
        for (const std::string& line : service->LogLines()) {
            if (JsonText(line, "role") == "sms") {
                all.insert({JsonText(line, "file"), JsonText(line, "to"), JsonText(line, "text")});
            }
        }
        // With an error code the iterator does not throw: a folder that cannot be opened just ends
        // the loop.
        std::error_code ec;
        for (std::filesystem::directory_iterator it(ZSMSSession::OutboxFolder(), ec), end;
             !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            if (name[0] != '.') {
                all.insert({name, "?", "?"});
            }
        }
        return std::vector<Sms>(all.begin(), all.end());
    }

    // Waits (bounded) until the centre has logged count SMS.
    bool WaitLogged(size_t count) {
        // 400 rounds of 25 ms, so about ten seconds of real time at most; a clock set through
        // KJClock has no influence on it.
        for (int i = 0; i < 400; ++i) {
            size_t n = 0;
            for (const std::string& line : service->LogLines()) {
                n += JsonText(line, "role") == "sms" ? 1 : 0;
            }
            if (n >= count) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    QueuedNet net;
    std::unique_ptr<KJLocalService> service;
    std::unique_ptr<KJLSMSClient> client;
    std::unique_ptr<KJSMSPayService> pay;
    _GET_BALANCE_ACK saved{};
};
} // namespace

TEST_F(KJSMSFlowTest, TopUp) {
    Start({"reply you paid 30, OK"});
    // The second pair carries the operation as p1, so the receiver can tell which kind of payment
    // succeeded.
    EXPECT_EQ(Until(3, Pay(PAYOP_SMS_TOPUP)),
              (Seen{{PAYMSG_CONFIG, 0}, {ANS_PAY_DONE, PAYOP_SMS_TOPUP}, {PAYMSG_END, 0}}));
    EXPECT_EQ(pay->State(), PAYSTATE_IDLE);
    EXPECT_EQ(client->ServiceCount(), 0);
    std::vector<Sms> sent = Delivered();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, "1065800");
    EXPECT_EQ(sent[0].text, "BUY 30 ABC");
    // One request asks for the configuration at the start; the balance is requested only because
    // the payment succeeded.
    EXPECT_EQ(net.ids, (std::vector<uint32_t>{PREQ_GET_PAYMENT_INFO, REQ_BALANCE}));
}

TEST_F(KJSMSFlowTest, MonthlyWithConfirmation) {
    // The first answer contains "paid" and later "OK", so it matches the success pattern of the
    // first step; "DONE" matches that of the confirmation.
    Start({"reply paid? answer YES, OK", "reply DONE"});
    // The confirmation SMS leaves no trace in this list: for a monthly payment the first matching
    // answer causes a send and not a queue message.
    EXPECT_EQ(Until(3, Pay(PAYOP_SMS_MONTHLY)),
              (Seen{{PAYMSG_CONFIG, 0}, {ANS_PAY_DONE, PAYOP_SMS_MONTHLY}, {PAYMSG_END, 0}}));
    std::vector<Sms> sent = Delivered();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].to, "1065800");
    EXPECT_EQ(sent[1].text, "YES 30");
}

// All three payments run on one service, client and centre, so each must leave the service idle
// for the next. The same "REFUSED 2" gives a different code for a monthly payment without a
// subscription than for a top-up.
TEST_F(KJSMSFlowTest, Refusals) {
    struct Case {
        uint8_t operation;
        uint8_t subscribed;
        const char* answer;
        uint32_t code;
    } cases[] = {
        {PAYOP_SMS_TOPUP, 1, "reply REFUSED 1", PAYERR_REFUSED_1},
        {PAYOP_SMS_TOPUP, 0, "reply REFUSED 2", PAYERR_REFUSED_2},
        {PAYOP_SMS_MONTHLY, 0, "reply REFUSED 2", PAYERR_NO_ACCOUNT},
    };
    std::vector<std::string> rules;
    for (const Case& c : cases) {
        rules.push_back(c.answer);
    }
    Start(rules);
    for (const Case& c : cases) {
        SetSubscribed(c.subscribed);
        // A refusal posts the end before the error, whereas a success posts its result before the
        // end.
        EXPECT_EQ(Until(3, Pay(c.operation)),
                  (Seen{{PAYMSG_CONFIG, 0}, {PAYMSG_END, 0}, {ANS_ERROR, c.code}}));
        EXPECT_EQ(pay->State(), PAYSTATE_IDLE);
    }
}

TEST_F(KJSMSFlowTest, ATopUpDuringAMonthlyPaymentIsRefused) {
    Start({"silence"});
    Pay(PAYOP_SMS_MONTHLY);
    _USER_PAYMENT* second = new _USER_PAYMENT{};
    second->operation = PAYOP_SMS_TOPUP;
    PostMSG(PAYMSG_START, 0, reinterpret_cast<intptr_t>(second));
    // This test dispatches the start itself, so PAYMSG_START shows up here. The error names the
    // kind that is running, monthly, and not the refused top-up.
    EXPECT_EQ(Dispatch(), (Seen{{PAYMSG_START, 0}, {ANS_ERROR, PAYERR_BUSY_MONTHLY}}));
    EXPECT_EQ(pay->State(), PAYSTATE_SENT);
}

TEST_F(KJSMSFlowTest, ServiceNumberZeroSendsNothing) {
    Start({"reply paid OK"});
    // No waiting is needed: the failure is found while the configuration is handled, before any
    // SMS is sent, and it posts no PAYMSG_END.
    EXPECT_EQ(Pay(PAYOP_SMS_TOPUP, u"0"),
              (Seen{{PAYMSG_CONFIG, 0}, {ANS_ERROR, PAYERR_NO_SERVICE_NUMBER}}));
    EXPECT_EQ(pay->State(), PAYSTATE_IDLE);
    EXPECT_EQ(client->ServiceCount(), 0);
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(KJSMSFlowTest, TenMinutesOfSilenceTimeOut) {
    // Set before the payment starts, so that the step's start time and the later check use the
    // same hand-driven clock.
    KJClock::SetNowMs(1700000000000);
    Start({"silence"});
    Pay(PAYOP_SMS_TOPUP);
    ASSERT_TRUE(WaitLogged(1));
    // One millisecond past the limit, since a step that has lasted exactly the limit has not timed
    // out yet.
    KJClock::Advance(KJSMSPayService::kStepLimitMs + 1);
    KJTulVe::GetInst()->PayServiceOnTimer();
    // The state is idle afterwards because Dispatch also hands over the PAYMSG_CANCEL that the
    // timer posted.
    EXPECT_EQ(Dispatch(), (Seen{{ANS_ERROR, PAYERR_TIMEOUT}, {PAYMSG_CANCEL, 0}}));
    EXPECT_EQ(pay->State(), PAYSTATE_IDLE);
    EXPECT_EQ(client->ServiceCount(), 0);
}

TEST_F(KJSMSFlowTest, AForeignSenderIsIgnoredAndNothingIsSent) {
    // The text would match the first success pattern, so only the sender's number can be the
    // reason it is ignored.
    Start({"from 10086 paid? answer YES, OK"});
    Pay(PAYOP_SMS_MONTHLY);
    ASSERT_TRUE(WaitLogged(1));
    // The answer is taken once the inbox is empty; closing the session waits for its delivery.
    for (int i = 0; i < 400 && !std::filesystem::is_empty(ZSMSSession::InboxFolder()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_TRUE(std::filesystem::is_empty(ZSMSSession::InboxFolder()));
    EXPECT_EQ(pay->State(), PAYSTATE_SENT);
    client->UnRegister(pay.get());
    EXPECT_EQ(pay->State(), PAYSTATE_SENT);
    EXPECT_EQ(Dispatch(), Seen{});
    // Just the opening SMS; a second one would be the "YES 30" confirmation.
    EXPECT_EQ(Delivered().size(), 1u);
}

TEST_F(KJSMSFlowTest, AFailedSendGives145) {
    Start({"reply paid OK"}, "sms.send=fail\n");
    // Here the send is accepted first and its failure reported afterwards, so the payment already
    // counts as sent and PAYMSG_END precedes the error.
    EXPECT_EQ(Until(3, Pay(PAYOP_SMS_TOPUP)),
              (Seen{{PAYMSG_CONFIG, 0}, {PAYMSG_END, 0}, {ANS_ERROR, PAYERR_SMS_FAILED}}));
    EXPECT_EQ(pay->State(), PAYSTATE_IDLE);
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(KJSMSFlowTest, AFailedPortRegistrationGives145) {
    Start({"reply paid OK"}, "sms.register=fail\n");
    // A port that cannot be registered makes the send itself fail, so the error comes within the
    // same dispatch and without PAYMSG_END.
    EXPECT_EQ(Pay(PAYOP_SMS_TOPUP), (Seen{{PAYMSG_CONFIG, 0}, {ANS_ERROR, PAYERR_SMS_FAILED}}));
    EXPECT_EQ(pay->State(), PAYSTATE_IDLE);
}
