/*
 * Drives the payment service on its own, with the test playing both the server and the SMS centre
 * by direct calls. A fake client and a fake network record what the service sends and requests, a
 * sink collects what it posts, and the clock moves only by hand, so results are checked right
 * after each call without waiting. Taking the posted messages empties the sink, so each check
 * covers only what came since the last one. Nothing delivers a posted PAYMSG_END or PAYMSG_CANCEL
 * back here; tests that go on to another payment call Clear instead.
 */
#include "net/KJSMSPayService.h"

#include "core/KJClock.h"
#include "core/KJMsgID.h"
#include "core/KJUserInfo.h"
#include "core/kjstr.h"
#include "net/IThreadTranslate.h"
#include "net/KJNetDef.h"
#include "net/KJSMSClient.h"
#include "tests/support/KJDeviceRootFixture.h"
#include "tests/support/KJPostSink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr const char16_t* kService = u"1065800";
// Template; first answer (success, refusal 1, refusal 2); confirmation; its answer.
constexpr const char16_t* kConfig =
    u"BUY $MNO $STP;paid,OK:REFUSED,1:REFUSED,2;YES $MNO;DONE:NO,1:NO,2";

struct Sent {
    std::u16string number;
    std::u16string text;
};

class FakeClient : public KJSMSClient {
public:
    // The SMS is recorded before the result is given, so a send that is made to fail still appears
    // in the list.
    int SendSMS(const kjchar* number, const kjchar* text) override {
        sent.push_back({number, text});
        return sendResult;
    }
    int SendSMSUI(const kjchar*, const kjchar*) override { return 0; }
    int RegisterEvent(KJSMSService* service, _KJSMSEvent) override { return AddService(service); }
    int UnRegister(KJSMSService* service) override { return DelService(service); }

    std::vector<Sent> sent;
    int sendResult = 1;
};

struct Request {
    uint32_t id;
    uintptr_t p1;
    uint32_t priority;
};

class FakeNet : public IThreadTranslate {
public:
    // A refused request is recorded as well; a return of 0 is what tells the service that it was
    // refused.
    uint32_t PostMsg(uint32_t id, uintptr_t p1, intptr_t, uint32_t priority) override {
        requests.push_back({id, p1, priority});
        return accept ? 1 : 0;
    }
    uint32_t PostMessageToUI(uint32_t, uintptr_t, intptr_t) override { return 1; }

    std::vector<Request> requests;
    bool accept = true;
};

KJPayOrder Order(uint8_t operation) {
    KJPayOrder order = std::make_unique<_USER_PAYMENT>();
    order->userId = 10001;
    order->operation = operation;
    order->netMode = 1;
    return order;
}

KJPayConfig Config(const char16_t* number, const char16_t* text, uint32_t value = 30,
                   const char16_t* step = u"ABC") {
    // The braces zero the structure, so fields not set below have a defined value.
    KJPayConfig config(new _USER_PAYMENT_ACK{});
    config->value = value;
    kjstrcpy(config->serviceNumber, number, 12);
    kjstrcpy(config->stepText, step, 11);
    std::u16string copy(text);
    // Sized for the text plus its terminating zero, because the copy after it has no length limit.
    config->config = new kjchar[copy.size() + 1];
    kjstrcpy(config->config, copy.c_str());
    return config;
}

using Posted = std::vector<std::pair<uint32_t, uintptr_t>>;

class KJSMSPayServiceTest : public KJDeviceRootFixture {
protected:
    void SetUp() override {
        KJDeviceRootFixture::SetUp();
        // The sink exists before the service and is destroyed after it, so it is there for
        // whatever the service posts in its lifetime.
        sink = std::make_unique<KJPostSink>();
        pay = std::make_unique<KJSMSPayService>(&client, &net);
        saved = KJUserInfo::GetInst()->GetUserAccount();
        // Subscribed by default, because an unsubscribed account changes the code of a refused
        // monthly payment. The account is saved first so that TearDown can restore it.
        SetSubscribed(1);
        KJClock::SetNowMs(1700000000000);
    }
    void TearDown() override {
        pay.reset();
        sink.reset();
        KJUserInfo::GetInst()->SetUserAccount(saved);
        KJClock::UseSystem();
        KJDeviceRootFixture::TearDown();
    }

    static void SetSubscribed(uint8_t flag) {
        _GET_BALANCE_ACK account = KJUserInfo::GetInst()->GetUserAccount();
        account.smsSubscribed = flag;
        KJUserInfo::GetInst()->SetUserAccount(account);
    }

    // The ids and p1 of what the service posted to the application queue since the last call.
    Posted Take() {
        Posted out;
        for (const _zTMSG& msg : sink->Take()) {
            out.push_back({KJWord32(msg.id), msg.p1});
        }
        return out;
    }

    // Calls the service directly and not through the client's list, so an answer arrives even when
    // the service is not registered. The message lives only for the duration of the call.
    void Answer(const char16_t* from, const char16_t* body) {
        _KJSMSMsg msg{from, body};
        pay->OnRecvSMSMsg(&msg);
    }

    // A payment of the operation whose first SMS went out.
    void StartSent(uint8_t operation) {
        pay->DoPayStart(Order(operation));
        pay->DoGetConfig(Config(kService, kConfig));
        // A failed assertion in a helper leaves only the helper; the calling test carries on.
        ASSERT_EQ(pay->State(), PAYSTATE_SENT);
        // Empties the sink, so the test's next check starts from the answers and not from the
        // start of the payment.
        Take();
    }

    FakeClient client;
    FakeNet net;
    std::unique_ptr<KJPostSink> sink;
    std::unique_ptr<KJSMSPayService> pay;
    _GET_BALANCE_ACK saved{};
};

const Posted kNothing;
} // namespace

// The parts must be found in the order of the pattern. In "OK, you paid" the part "paid" is found
// at index 8 and no "OK" follows, so the result is 0. An empty part between commas is no obstacle,
// but a wholly empty pattern matches nothing. Eleven units in one part fail even against the
// identical text, while ten succeed.
TEST(KJSMSPayStringTest, StringMatch) {
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        int expected;
    } cases[] = {
        {u"you paid 30, OK", u"paid,OK", 1},
        {u"OK, you paid", u"paid,OK", 0},
        {u"aaa", u"a,a", 1},   // a part may be found where the one before it was
        {u"ab", u"b,a", 0},
        {u"abc", u"", 0},
        {u"abc", u"b,,c", 1},
        {u"12345678901", u"12345678901", 0}, // parts are at most ten units
        {u"1234567890", u"1234567890", 1},
        {u"\u8ba2\u8d2d\u6210\u529f", u"\u6210\u529f", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KJSMSPayService::StringMatch(c.text, c.pattern), c.expected)
            << std::string(c.pattern, c.pattern + std::u16string(c.pattern).size());
    }
}

// Each complete marker is replaced, so "$MNO$MNO" with 7 gives "77", while the incomplete "$MN",
// "$ST" and "$" are copied as they stand. A result may be empty and is still returned as a string.
// The value is unsigned: its largest 32-bit value prints as ten digits without a sign.
TEST_F(KJSMSPayServiceTest, StringReplace) {
    struct Case {
        const char16_t* pattern;
        uint32_t value;
        const char16_t* step;
        const char16_t* expected;
    } cases[] = {
        {u"BUY $MNO $STP", 30, u"ABC", u"BUY 30 ABC"},
        {u"$MNO$MNO", 7, u"", u"77"},
        {u"$STP", 0, u"", u""},
        {u"$MN $ST $", 1, u"X", u"$MN $ST $"},
        {u"K $MNO", 4294967295u, u"", u"K 4294967295"},
    };
    for (const Case& c : cases) {
        // The replacement values come from the configuration parsed last, so it has to be parsed
        // first. The call takes a raw pointer, hence the release, which ends this side's
        // ownership.
        ASSERT_EQ(pay->ParseCfg(Config(kService, u"x", c.value, c.step).release()), 1);
        kjchar* out = nullptr;
        ASSERT_EQ(pay->StringReplace(c.pattern, &out), 1);
        EXPECT_EQ(std::u16string(out), std::u16string(c.expected));
        // The result is a new array that belongs to the caller.
        delete[] out;
    }
}

// The result is 0 when the first field has no main text, since there would be nothing to send, yet
// the fields are split all the same. A trailing semicolon opens one more empty field, so "T;;" has
// three, and an empty text still has one.
TEST_F(KJSMSPayServiceTest, ParseCfg) {
    struct Case {
        const char16_t* text;
        int result;
        std::vector<std::vector<std::u16string>> fields; // per field: main text, alternatives
    } cases[] = {
        {kConfig, 1,
         {{u"BUY $MNO $STP"}, {u"paid,OK", u"REFUSED,1", u"REFUSED,2"}, {u"YES $MNO"},
          {u"DONE", u"NO,1", u"NO,2"}}},
        {u"ONLY", 1, {{u"ONLY"}}},
        {u"T;;", 1, {{u"T"}, {u""}, {u""}}},
        {u"T:a:b;x", 1, {{u"T", u"a", u"b"}, {u"x"}}},
        {u";ok", 0, {{u""}, {u"ok"}}},
        {u"", 0, {{u""}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pay->ParseCfg(Config(kService, c.text).release()), c.result);
        // An assertion, because the loops below index the fields by the expected count.
        ASSERT_EQ(pay->FieldCount(), c.fields.size());
        for (size_t i = 0; i < c.fields.size(); ++i) {
            for (size_t alt = 0; alt < c.fields[i].size(); ++alt) {
                ASSERT_NE(pay->FieldText(i, alt), nullptr);
                EXPECT_EQ(std::u16string(pay->FieldText(i, alt)), c.fields[i][alt]);
            }
            // One past the last alternative gives null, which tells an absent alternative from an
            // empty one.
            EXPECT_EQ(pay->FieldText(i, c.fields[i].size()), nullptr);
        }
    }
}

TEST_F(KJSMSPayServiceTest, TopUpAsksTheConfigurationSendsAndSucceeds) {
    pay->DoPayStart(Order(PAYOP_SMS_TOPUP));
    ASSERT_EQ(net.requests.size(), 1u);
    EXPECT_EQ(net.requests[0].id, PREQ_GET_PAYMENT_INFO);
    EXPECT_EQ(net.requests[0].priority, PRIO_SESSION);
    EXPECT_EQ(pay->State(), PAYSTATE_CONFIG);

    pay->DoGetConfig(Config(kService, kConfig));
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].number, kService);
    EXPECT_EQ(client.sent[0].text, u"BUY 30 ABC");
    // The service has put itself on the client's list by now; otherwise the client could not pass
    // it any answer.
    EXPECT_EQ(client.ServiceCount(), 1);
    EXPECT_EQ(pay->State(), PAYSTATE_SENT);

    Answer(kService, u"you paid 30 yuan, OK");
    // The success is posted before the end, and the operation goes with it as p1.
    EXPECT_EQ(Take(), (Posted{{ANS_PAY_DONE, PAYOP_SMS_TOPUP}, {PAYMSG_END, 0}}));
    ASSERT_EQ(net.requests.size(), 2u);
    EXPECT_EQ(net.requests[1].id, REQ_BALANCE);
    EXPECT_EQ(net.requests[1].p1, 1u);
    EXPECT_EQ(net.requests[1].priority, PRIO_NORMAL);
    // Until the end arrives, a second answer changes nothing.
    Answer(kService, u"paid OK");
    EXPECT_EQ(Take(), kNothing);

    // Returns the service to idle and takes it off the client's list; the answer alone did
    // neither.
    pay->Clear();
    EXPECT_EQ(pay->State(), PAYSTATE_IDLE);
    EXPECT_EQ(client.ServiceCount(), 0);
}

TEST_F(KJSMSPayServiceTest, MonthlyIsConfirmedToTheServiceNumber) {
    StartSent(PAYOP_SMS_MONTHLY);
    // The text has "paid" before "OK" and so matches the same pattern that completes a top-up. A
    // monthly payment answers it with the confirmation SMS instead and posts nothing yet.
    Answer(kService, u"paid? OK to confirm");
    EXPECT_EQ(Take(), kNothing);
    ASSERT_EQ(client.sent.size(), 2u);
    EXPECT_EQ(client.sent[1].number, kService);
    EXPECT_EQ(client.sent[1].text, u"YES 30");
    EXPECT_EQ(pay->State(), PAYSTATE_CONFIRM);

    // Now judged by the fourth field, whose success text is "DONE".
    Answer(kService, u"DONE");
    EXPECT_EQ(Take(), (Posted{{ANS_PAY_DONE, PAYOP_SMS_MONTHLY}, {PAYMSG_END, 0}}));
    EXPECT_EQ(net.requests.back().id, REQ_BALANCE);
}

// The subscription flag matters in one combination only: a monthly payment without a subscription
// that gets "REFUSED 2" to its first SMS reports PAYERR_NO_ACCOUNT. A top-up, a cancellation, and
// a monthly payment refused at its confirmation keep PAYERR_REFUSED_2.
TEST_F(KJSMSPayServiceTest, RefusalsEndThePaymentWithTheirCode) {
    struct Case {
        uint8_t operation;
        bool confirm;
        uint8_t subscribed;
        const char16_t* answer;
        uint32_t code;
    } cases[] = {
        {PAYOP_SMS_TOPUP, false, 1, u"REFUSED 1", PAYERR_REFUSED_1},
        {PAYOP_SMS_TOPUP, false, 0, u"REFUSED 2", PAYERR_REFUSED_2},
        {PAYOP_SMS_MONTHLY, false, 1, u"REFUSED 2", PAYERR_REFUSED_2},
        {PAYOP_SMS_MONTHLY, false, 0, u"REFUSED 2", PAYERR_NO_ACCOUNT},
        {PAYOP_SMS_MONTHLY_CANCEL, false, 0, u"REFUSED 2", PAYERR_REFUSED_2},
        {PAYOP_SMS_MONTHLY, true, 0, u"NO 1", PAYERR_REFUSED_1},
        {PAYOP_SMS_MONTHLY, true, 0, u"NO 2", PAYERR_REFUSED_2},
    };
    for (const Case& c : cases) {
        SetSubscribed(c.subscribed);
        StartSent(c.operation);
        if (c.confirm) {
            // Accepts the first step, so that the refusal is compared with the "NO" patterns of
            // the confirmation and not with the "REFUSED" ones.
            Answer(kService, u"paid OK");
            ASSERT_EQ(pay->State(), PAYSTATE_CONFIRM);
        }
        Answer(kService, c.answer);
        EXPECT_EQ(Take(), (Posted{{PAYMSG_END, 0}, {ANS_ERROR, c.code}}))
            << int(c.operation) << " " << c.code;
        // Without this the next case would be turned away as a second payment while one is
        // running.
        pay->Clear();
    }
}

TEST_F(KJSMSPayServiceTest, OnlyTheServiceNumberIsHeard) {
    StartSent(PAYOP_SMS_MONTHLY);
    Answer(u"10086", u"paid OK");
    // This number is the service number with one more digit, so comparing only the beginning would
    // let it through.
    Answer(u"10658001", u"paid OK");
    EXPECT_EQ(Take(), kNothing);
    EXPECT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(pay->State(), PAYSTATE_SENT);
    // The right sender with a text that fits no pattern neither ends the payment nor reports an
    // error.
    Answer(kService, u"nothing this service knows");
    EXPECT_EQ(Take(), kNothing);
}

TEST_F(KJSMSPayServiceTest, ANewPaymentWhileOneRunsIsRefusedWithTheRunningKind) {
    StartSent(PAYOP_SMS_MONTHLY);
    pay->DoPayStart(Order(PAYOP_SMS_TOPUP));
    // The code follows from the payment that is running; the refused order leaves its state
    // untouched.
    EXPECT_EQ(Take(), (Posted{{ANS_ERROR, PAYERR_BUSY_MONTHLY}}));
    EXPECT_EQ(pay->State(), PAYSTATE_SENT);
    pay->Clear();
    pay->DoPayStart(Order(PAYOP_SMS_MONTHLY_CANCEL));
    // The cancellation is still waiting for its configuration here, so a payment counts as running
    // before its first SMS as well.
    pay->DoPayStart(Order(PAYOP_SMS_TOPUP));
    EXPECT_EQ(Take(), (Posted{{ANS_ERROR, PAYERR_BUSY_CANCEL}}));
}

TEST_F(KJSMSPayServiceTest, ConfigurationFailures) {
    struct Case {
        const char16_t* number;
        const char16_t* text;
        int sendResult;
        uint32_t code;
    } cases[] = {
        {u"0", kConfig, 1, PAYERR_NO_SERVICE_NUMBER},
        {kService, u";paid", 1, PAYERR_BAD_CONFIG},
        {kService, kConfig, 0, PAYERR_SMS_FAILED},
    };
    for (const Case& c : cases) {
        client.sent.clear();
        client.sendResult = c.sendResult;
        pay->DoPayStart(Order(PAYOP_SMS_TOPUP));
        pay->DoGetConfig(Config(c.number, c.text));
        // These failures happen before an SMS was accepted: only the error is posted, without
        // PAYMSG_END, and the service is idle at once without a call to Clear.
        EXPECT_EQ(Take(), (Posted{{ANS_ERROR, c.code}}));
        EXPECT_EQ(pay->State(), PAYSTATE_IDLE);
        EXPECT_EQ(client.ServiceCount(), 0);
        // Only the case with the failing send gets as far as the client; a bad number or template
        // stops the payment earlier.
        EXPECT_EQ(client.sent.size(), c.sendResult == 0 ? 1u : 0u);
    }
    // A missing configuration (its request failed) ends the payment quietly.
    pay->DoPayStart(Order(PAYOP_SMS_TOPUP));
    pay->DoGetConfig(nullptr);
    EXPECT_EQ(pay->State(), PAYSTATE_IDLE);
    // A configuration nobody waits for is dropped.
    pay->DoGetConfig(Config(kService, kConfig));
    EXPECT_EQ(Take(), kNothing);
}

// Operation 7 belongs to no known kind, so no SMS goes out although the state moves on to
// PAYSTATE_SENT. A matching answer then ends the payment with PAYMSG_END alone and reports no
// success.
TEST_F(KJSMSPayServiceTest, AnUnknownOperationWaitsWithoutSending) {
    pay->DoPayStart(Order(7));
    pay->DoGetConfig(Config(kService, kConfig));
    EXPECT_EQ(pay->State(), PAYSTATE_SENT);
    EXPECT_TRUE(client.sent.empty());
    Answer(kService, u"paid OK");
    EXPECT_EQ(Take(), (Posted{{PAYMSG_END, 0}}));
}

TEST_F(KJSMSPayServiceTest, ARefusedConfigurationRequestEndsThePaymentAtOnce) {
    net.accept = false;
    pay->DoPayStart(Order(PAYOP_SMS_TOPUP));
    // The network's own error code is reported, and the service is idle again, so the next order
    // is accepted as soon as requests are.
    EXPECT_EQ(Take(), (Posted{{ANS_ERROR, NETERR_SEND_FAILED}}));
    EXPECT_EQ(pay->State(), PAYSTATE_IDLE);
    net.accept = true;
    pay->DoPayStart(Order(PAYOP_SMS_TOPUP));
    EXPECT_EQ(pay->State(), PAYSTATE_CONFIG);
}

TEST_F(KJSMSPayServiceTest, AFailedSendStatusEndsThePayment) {
    StartSent(PAYOP_SMS_TOPUP);
    pay->OnSendFailed();
    EXPECT_EQ(Take(), (Posted{{PAYMSG_END, 0}, {ANS_ERROR, PAYERR_SMS_FAILED}}));
    // The payment has already ended and only waits to be cleared, so a repeated failure must not
    // post a second error.
    pay->OnSendFailed();
    EXPECT_EQ(Take(), kNothing);
}

TEST_F(KJSMSPayServiceTest, EachStepTimesOutOnceAfterTenMinutes) {
    // Each round leads a fresh payment to one of the three waiting states. The clock is never set
    // back, so a round's limit counts from the time its own payment reached that state.
    for (uint8_t state : {PAYSTATE_CONFIG, PAYSTATE_SENT, PAYSTATE_CONFIRM}) {
        pay->DoPayStart(Order(PAYOP_SMS_MONTHLY));
        // Relies on the numeric order of the states: the configuration is handed over for
        // PAYSTATE_SENT and for PAYSTATE_CONFIRM.
        if (state >= PAYSTATE_SENT) {
            pay->DoGetConfig(Config(kService, kConfig));
        }
        if (state == PAYSTATE_CONFIRM) {
            Answer(kService, u"paid OK");
        }
        ASSERT_EQ(pay->State(), state);
        Take();
        KJClock::Advance(KJSMSPayService::kStepLimitMs);
        // Exactly at the limit nothing happens yet; the one further millisecond below makes the
        // step time out.
        pay->OnTimer();
        EXPECT_EQ(Take(), kNothing);
        KJClock::Advance(1);
        pay->OnTimer();
        // PAYMSG_CANCEL is posted but not yet handled, so the timer can run again in between; the
        // timeout must still be reported just once.
        pay->OnTimer();
        EXPECT_EQ(Take(), (Posted{{ANS_ERROR, PAYERR_TIMEOUT}, {PAYMSG_CANCEL, 0}}))
            << int(state);
        pay->Clear();
        EXPECT_EQ(pay->State(), PAYSTATE_IDLE);
    }
}
