// The real worker with the real common handler and protocol against the local service and its
// demo content: fees, purchases, balance, the subscription, cards, the user change, the
// recommendation and the SMS payment configuration.
#include "core/KJCommList.h"
#include "core/KJGStatus.h"
#include "core/KJQueue.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "core/kjstr.h"
#include "net/KJMoneyPackets.h"
#include "net/KJNetDef.h"
#include "tests/net/KJServiceWorker.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

class MoneyService : public KJServiceWorker {
protected:
    // The fee list hangs off the KJTulVe singleton and so outlives the fixture. Left filled, it
    // would upset the next test's Length() and its count of get-mag-price requests, because known
    // fees are not asked for again.
    void TearDown() override {
        KJServiceWorker::TearDown();
        KJTulVe::GetInst()->GetMagFeeList()->DeleteList();
    }
    void Start(std::vector<std::string> faults = {}) {
        KJLocalService::Options options;
        options.content = kDemo;
        options.faults = std::move(faults);
        KJServiceWorker::Start(options, ACCESS_CMNET);
    }
    // The first screen message of an id, once it arrived.
    bool WaitForId(uint32_t id, _zTMSG* out) {
        // Matches on the id alone, for messages whose parameters cannot be known beforehand, such
        // as a heap pointer in p2. The copy shares such pointers with the recorded message, and
        // *out stays untouched on a time-out.
        return WaitFor([&] {
            for (const _zTMSG& m : recorder.Messages()) {
                if (KJWord32(m.id) == id) {
                    *out = m;
                    return true;
                }
            }
            return false;
        });
    }
};

// Writes the low byte first, as the packets hold their numbers: 301 is 0x0000012D and gives
// 2d010000. Eight digits and the closing zero fill the nine characters.
std::string Hex32(uint32_t v) {
    char text[9];
    snprintf(text, sizeof text, "%02x%02x%02x%02x", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF,
             v >> 24);
    return text;
}

} // namespace

TEST_F(MoneyService, FeesOfAListFollowItAndAreKeptOnce) {
    Start();
    ASSERT_EQ(transaction->PostMsg(REQ_LIST_BY_TYPE, 2, 2, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_LIST, 2, 18));
    _MAG_FEE_INFO fee{};
    ASSERT_TRUE(transaction->GetMagFee(301, &fee));
    // Money is held with the whole part in the high byte and the tenths in the low one: 773 is
    // 0x0305, so 3.5, and 3077 below is 0x0C05, so 12.5.
    EXPECT_EQ(fee.fee, 773u) << "3.5 in the demo";
    ASSERT_TRUE(transaction->GetMagFee(302, &fee));
    EXPECT_EQ(fee.fee, 3077u);
    EXPECT_EQ(KJTulVe::GetInst()->GetMagFeeList()->Length(), 2u);
    EXPECT_EQ(Logged("get-mag-price"), 1u);
    // Every fee known: asking again sends nothing.
    ASSERT_EQ(transaction->PostMsg(REQ_FEES, 2, 2, PRIO_NORMAL), 1u);
    // A fee request that is not sent leaves nothing to wait for. The forced balance request behind
    // it serves as the marker: once it is answered, the count of get-mag-price is read.
    ASSERT_EQ(transaction->PostMsg(REQ_BALANCE, 1, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_BALANCE, 0, 0));
    EXPECT_EQ(Logged("get-mag-price"), 1u);
}

TEST_F(MoneyService, AFeeRecordOfIdZeroIsDropped) {
    // u8, count 2, then a record of id 0 and one of id 301 (27 bytes each).
    std::string record0 = "00000000" "00000000" "01000000" "000000" "000000000000000000000000";
    std::string record301 = Hex32(301) + "00000000" + Hex32(0x0C05) + "000000" +
                            "000000000000000000000000";
    // The body is the bytes 00 00 02 and two records, 3 + 2 * 27 = 57 bytes. The fee is the third
    // four-byte field of a record, so 301 gets 0x0C05 here instead of the demo's 0x0305, which
    // shows that the stored fee came from this body.
    Start({"get-mag-price:body=0000" "02" + record0 + record301});
    ASSERT_EQ(transaction->PostMsg(REQ_LIST_BY_TYPE, 2, 2, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_LIST, 2, 18));
    EXPECT_EQ(KJTulVe::GetInst()->GetMagFeeList()->Length(), 1u);
    _MAG_FEE_INFO fee{};
    EXPECT_FALSE(transaction->GetMagFee(0, &fee));
    ASSERT_TRUE(transaction->GetMagFee(301, &fee));
    EXPECT_EQ(fee.fee, 0x0C05u);
}

TEST_F(MoneyService, AnAccountThatIsNeverChargedAsksNoFees) {
    Start();
    // Account mode 2 is what stops the fee requests, both the one that follows a list and the
    // explicit REQ_FEES. It is set after Start and takes effect without a restart.
    KJGStatus::GetInst()->ChangeTulveIni([](_zTTULVEINI& ini) { ini.accountMode = 2; });
    ASSERT_EQ(transaction->PostMsg(REQ_LIST_BY_TYPE, 2, 2, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_LIST_PICS, 2, 18));
    ASSERT_EQ(transaction->PostMsg(REQ_FEES, 2, 2, PRIO_NORMAL), 1u);
    ASSERT_EQ(transaction->PostMsg(REQ_BALANCE, 1, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_BALANCE, 0, 0));
    EXPECT_EQ(Logged("get-mag-price"), 0u);
    KJGStatus::GetInst()->ChangeTulveIni([](_zTTULVEINI& ini) { ini.accountMode = 0; });
}

// One outcome of a purchase. fault is empty for the service's normal answer, buyResult is the
// first parameter of ANS_BUY_RESULT, bought tells whether the magazine enters the bought list and
// changed whether valueC of the account moves. The last two are separate because code 130 updates
// the account without a purchase.
struct BuyCase {
    const char* name;
    const char* fault;
    uint32_t buyResult;
    bool bought;
    bool changed;
};

void PrintTo(const BuyCase& c, std::ostream* out) { *out << c.name; }

class BuyResults : public MoneyService, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(BuyResults, EnterTheBoughtListAndTheAccountAsAnswered) {
    const BuyCase& c = GetParam();
    std::string fault = c.fault;
    // A body= rule in the table gives just the result byte, so the rest is added here: 81 becomes
    // 1 + 4 + 4 + 4 + 7 + 4 = 24 bytes ending in C = 9. A result= rule has no body and goes in as
    // it stands.
    if (fault.find("body=") != std::string::npos) {
        // u32, A, B, 7-byte date, C behind the result byte.
        fault += "00000000" + Hex32(4000) + Hex32(7) + "ea070c1a141e00" + Hex32(9);
    }
    Start(fault.empty() ? std::vector<std::string>{} : std::vector<std::string>{fault});
    _GET_BALANCE_ACK before = KJUserInfo::GetInst()->GetUserAccount();
    ASSERT_EQ(transaction->PostMsg(REQ_BUY_MAG, 301, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_BUY_RESULT, c.buyResult, 301));
    _GET_BALANCE_ACK after = KJUserInfo::GetInst()->GetUserAccount();
    EXPECT_EQ(protocol->GetBuyState(301), c.bought ? 1u : 0u);
    EXPECT_EQ(after.valueC != before.valueC, c.changed);
}

// The codes in body= are hexadecimal, 81 for 129 and 82 for 130, while result= takes a decimal
// number.
INSTANTIATE_TEST_SUITE_P(Money, BuyResults,
                         ::testing::Values(BuyCase{"bought", "", BUYRES_BOUGHT, true, true},
                                           BuyCase{"refused128", "buy-mag:result=128", BUYRES_3,
                                                   false, false},
                                           BuyCase{"code129", "buy-mag:body=81", BUYRES_2, true,
                                                   true},
                                           BuyCase{"code130", "buy-mag:body=82", BUYRES_0, false,
                                                   true}),
                         [](const ::testing::TestParamInfo<BuyCase>& info) {
                             return std::string(info.param.name);
                         });

// A first parameter of 0 asks the service when no account is held, and 1 asks regardless. PostMsg
// returns 1 for a request queued and 0 for none needed, and the service's log confirms two
// requests for three posts.
TEST_F(MoneyService, BalanceWithAndWithoutForce) {
    Start();
    EXPECT_EQ(transaction->PostMsg(REQ_BALANCE, 0, 0, PRIO_NORMAL), 1u) << "none held yet";
    ASSERT_TRUE(WaitForScreens(ANS_BALANCE, 0, 0));
    EXPECT_EQ(KJUserInfo::GetInst()->GetUserAccount().valueA, 0x3200u) << "50.0 in the demo";
    EXPECT_EQ(transaction->PostMsg(REQ_BALANCE, 0, 0, PRIO_NORMAL), 0u) << "held: answered locally";
    EXPECT_EQ(transaction->PostMsg(REQ_BALANCE, 1, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitFor([&] { return Count(ANS_BALANCE, 0, 0) == 2; }));
    EXPECT_EQ(Logged("get-balance"), 2u);
}

TEST_F(MoneyService, SubscriptionAppliedHeldAndCancelled) {
    Start();
    ASSERT_EQ(transaction->PostMsg(REQ_APPLY_VIP, 0, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_VIP_APPLIED, 0, 0));
    EXPECT_EQ(KJUserInfo::GetInst()->GetUserAccount().subscriptionKind, 5u);
    ASSERT_EQ(transaction->PostMsg(REQ_APPLY_VIP, 0, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_VIP_APPLIED, NETERR_ALREADY_SUBSCRIBED, 0));
    ASSERT_EQ(transaction->PostMsg(REQ_CANCEL_VIP, 0, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_VIP_CANCELLED, 0, 0));
}

TEST_F(MoneyService, CardTopUpAndRefusals) {
    Start();
    struct Case {
        const char* card;
        const char* password;
        uint32_t id;
        uintptr_t p1;
        uintptr_t p2;
    } cases[] = {
        {"8800123456789", "4321", ANS_CARD_PAID, 0, 0},
        {"8800123456789", "0000", ANS_ERROR, NETERR_CARD_136, REQ_PAY_BY_CARD},
        {"1", "4321", ANS_ERROR, NETERR_CARD_135, REQ_PAY_BY_CARD},
        {"8800000000001", "1111", ANS_ERROR, NETERR_CARD_137, REQ_PAY_BY_CARD},
    };
    // Refusals come as ANS_ERROR with the reason first and the refused request second. The four
    // expected triples differ, so a message left from an earlier card cannot satisfy a later wait.
    for (const Case& c : cases) {
        _PAYMENT_BY_CARD card{};
        strcpy(card.card, c.card);
        strcpy(card.password, c.password);
        ASSERT_EQ(transaction->PostMsg(REQ_PAY_BY_CARD, reinterpret_cast<uintptr_t>(&card), 0,
                                       PRIO_NORMAL),
                  1u);
        ASSERT_TRUE(WaitForScreens(c.id, c.p1, c.p2)) << c.card << " " << c.password;
    }
    // 0x5000 is 80 in the high byte: 50.0 plus 30.0 from the first card, with nothing added by the
    // three refusals.
    EXPECT_EQ(KJUserInfo::GetInst()->GetUserAccount().valueA, 0x5000u) << "50.0 and a card of 30.0";
}

TEST_F(MoneyService, AUserChangeRewritesTheUserRecordAndThePrivateSettings) {
    Start();
    EXPECT_EQ(transaction->ModifyUserInfo(nullptr, nullptr, nullptr), 0u);
    ASSERT_EQ(transaction->ModifyUserInfo("13912345678", "s3cret", u"Reader Two"), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_USER_MODIFIED, 0, 0));
    KJUserInfo* user = KJUserInfo::GetInst();
    EXPECT_EQ(user->GetPassWord(), "s3cret");
    EXPECT_EQ(std::u16string(user->GetUserNick()), u"Reader Two");
    EXPECT_STREQ(user->GetPrivateIni().mobile, "13912345678");
    _zBaseUserInof stored{};
    // Initialize fills a separate struct, so the new password and nick are checked in what was
    // kept as well as in the live object.
    ASSERT_EQ(user->Initialize(&stored), 1);
    EXPECT_STREQ(stored.password, "s3cret");
    EXPECT_EQ(std::u16string(stored.nick), u"Reader Two");
    // The service took the new password too.
    bool logged = false;
    for (const std::string& line : service->LogLines()) {
        logged = logged || (line.find("modify-user") != std::string::npos &&
                            line.find("13912345678") != std::string::npos);
    }
    EXPECT_TRUE(logged);
}

TEST_F(MoneyService, ARecommendationNeedsANameOfAtMost25Units) {
    Start();
    const std::u16string name25(25, u'n');
    const std::u16string name26(26, u'n');
    // Both refusals come back as 0 from the call itself: 26 units is one too long, and a second
    // argument of 0 is not accepted even with a name that fits. The count of one logged request at
    // the end shows that neither reached the service.
    EXPECT_EQ(transaction->SetNominateFriendData(name26.c_str(), 1, "13800000001"), 0u);
    EXPECT_EQ(transaction->SetNominateFriendData(name25.c_str(), 0, "13800000001"), 0u);
    ASSERT_EQ(transaction->SetNominateFriendData(name25.c_str(), 1, "13800000001"), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_FRIEND_NOMINATED, 0, 0));
    EXPECT_EQ(Logged("nominate-friend"), 1u);
}

TEST_F(MoneyService, ThePaymentConfigurationReachesThePaymentService) {
    Start();
    _USER_PAYMENT order{};
    order.operation = PAYOP_SMS_TOPUP;
    order.netMode = 1;
    ASSERT_EQ(transaction->PostMsg(PREQ_GET_PAYMENT_INFO, 0, reinterpret_cast<intptr_t>(&order),
                                   PRIO_SESSION),
              1u);
    _zTMSG config{};
    ASSERT_TRUE(WaitForId(PAYMSG_CONFIG, &config));
    // The message hands its record over to the receiver. unique_ptr frees the struct, while config
    // is an array of its own that needs the delete[] below, before ack goes out of scope.
    std::unique_ptr<_USER_PAYMENT_ACK> ack(reinterpret_cast<_USER_PAYMENT_ACK*>(config.p2));
    ASSERT_NE(ack, nullptr);
    EXPECT_EQ(ack->value, 10u);
    EXPECT_EQ(std::u16string(ack->serviceNumber), u"1065800");
    EXPECT_EQ(std::u16string(ack->stepText), u"KJT");
    EXPECT_EQ(std::u16string(ack->config), u"BUY $MNO $STP;received,OK:REFUSED,1:REFUSED,2");
    delete[] ack->config;
}

TEST_F(MoneyService, ARefusedPaymentConfigurationTellsTheScreensAndEndsThePayment) {
    Start({"get-payment-info:result=2"});
    _USER_PAYMENT order{};
    order.operation = PAYOP_SMS_TOPUP;
    ASSERT_EQ(transaction->PostMsg(PREQ_GET_PAYMENT_INFO, 0, reinterpret_cast<intptr_t>(&order),
                                   PRIO_SESSION),
              1u);
    ASSERT_TRUE(WaitForScreens(PAYMSG_CONFIG, KJ_WORD_FAILED, 0));
    // Counted without a wait, so this relies on the error being posted before the PAYMSG_CONFIG
    // that the line above waited for. It names PAYMSG_START as the failed request, and the null
    // second parameter of PAYMSG_CONFIG leaves no record to free.
    EXPECT_EQ(Count(ANS_ERROR, NETERR_SRV_2, PAYMSG_START), 1u);
}

TEST_F(MoneyService, AnUpdateAnswerInPlaceOfTheBalanceWritesNothing) {
    // Result 0, three u16, offset 0, length 2, remaining 0, then two bytes of "archive".
    Start({"get-balance:reply-cmd=0x8116,body=00" "000000000000" "00000000" "02000000"
           "00000000" "504b"});
    ASSERT_EQ(transaction->PostMsg(REQ_BALANCE, 1, 0, PRIO_NORMAL), 1u);
    // The log line shows that the service took the request; the odd answer may still be on its way
    // to the worker.
    ASSERT_TRUE(WaitFor([&] { return Logged("get-balance") == 1; }));
    // A later request answered as usual shows the update answer was taken and dropped.
    ASSERT_EQ(transaction->PostMsg(REQ_APPLY_VIP, 0, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_VIP_APPLIED, 0, 0));
    const std::string install = Root() + "/mmc/mmca1/Korvalen/install/";
    struct stat st {};
    // stat returns non-zero when the file is missing, so both checks demand that no archive was
    // written.
    EXPECT_NE(stat((install + "linuxtmp.tar").c_str(), &st), 0);
    EXPECT_NE(stat((install + "linuxupdate.tar.gz").c_str(), &st), 0);
    EXPECT_EQ(KJGStatus::GetInst()->GetTulveIni().updatePending, 0);
}
