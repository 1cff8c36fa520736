// The prompts of the payment answers for both columns, and the composed card top-up texts.
#include "core/IPayService.h"
#include "net/KJNetDef.h"
#include "screens/main/KJTopUpPrompt.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// B and S keep a table row on one line and name the two places a prompt can appear: the boards and
// the top-up screen.
constexpr auto B = KJPromptColumn::Boards;
constexpr auto S = KJPromptColumn::TopUpScreen;
// Used as p2, where an ANS_ERROR names the request that failed. It matches none of the payment,
// card or subscription requests of the table, so its failures bring up no tip.
constexpr uint32_t kCatalogue = 0x4005;

// One answer, the account state it meets and the outcome Decide must give. The account matters as
// much as the message: on the boards ANS_VIP_CANCELLED gives tip 179 for a subscription that
// cannot be cancelled (1, 0), but 159 for one that can (1, 1).
struct Row {
    uint32_t id;
    uintptr_t p1;
    uintptr_t p2;
    // More than a flag: for PAYOP_SMS_MONTHLY_CANCEL on the boards, 0 gives tip 159, 1 gives 163
    // or 159 depending on cancellable, and 2 gives no prompt at all.
    uint8_t subscribed;
    uint8_t cancellable;
    KJPromptColumn column;
    // Expected: cleared, tip, box text, composed card text, rejected-account box, fields back.
    bool clear;
    // 0 means that no tip is shown.
    int16_t tip;
    // 0 means no box. The same text number can move between the two: a cancel answer for (1, 0)
    // puts 179 into a tip on the boards and into a box on the top-up screen.
    int16_t box;
    // Set for ANS_CARD_PAID, with tip and box both 0, because that text is composed by ComposeBox
    // or ComposeTip instead of being picked by number.
    bool cardPaid;
    // Set on the top-up screen when a catalogue request is refused with NETERR_ID_REJECTED; the
    // boards get neither this box nor a tip for the same answer.
    bool wrongId;
    // Set for the failed card payments on the top-up screen, where the user needs the entry fields
    // again. The boards' rows for the same codes leave it false.
    bool fieldsBack;
};

// clang-format off
constexpr Row kRows[] = {
    {ANS_ERROR, NETERR_ID_REJECTED, kCatalogue, 0, 0, B, true, 0, 0, false, false, false},
    {ANS_ERROR, NETERR_ID_REJECTED, kCatalogue, 0, 0, S, true, 0, 0, false, true, false},
    {ANS_ERROR, NETERR_ID_REJECTED, REQ_PAY_BY_CARD, 0, 0, B, true, 178, 0, false, false, false},
    {ANS_ERROR, PAYERR_TIMEOUT, PAYMSG_START, 0, 0, B, true, 183, 0, false, false, false},
    {ANS_ERROR, PAYERR_TIMEOUT, PAYMSG_START, 0, 0, S, true, 183, 0, false, false, false},
    {ANS_ERROR, PAYERR_SMS_FAILED, PAYMSG_START, 0, 0, B, true, 156, 0, false, false, false},
    {ANS_ERROR, PAYERR_SMS_FAILED, PAYMSG_START, 0, 0, S, true, 156, 0, false, false, false},
    {ANS_ERROR, PAYERR_REFUSED_2, PAYMSG_START, 0, 0, B, true, 160, 0, false, false, false},
    {ANS_ERROR, PAYERR_REFUSED_2, PAYMSG_START, 0, 0, S, true, 160, 0, false, false, false},
    {ANS_ERROR, PAYERR_REFUSED_1, PAYMSG_START, 0, 0, B, true, 101, 0, false, false, false},
    {ANS_ERROR, PAYERR_REFUSED_1, PAYMSG_START, 0, 0, S, true, 101, 0, false, false, false},
    {ANS_ERROR, PAYERR_BUSY_MONTHLY, PAYMSG_START, 0, 0, B, true, 0, 0, false, false, false},
    {ANS_ERROR, PAYERR_BUSY_MONTHLY, PAYMSG_START, 0, 0, S, true, 186, 0, false, false, false},
    {ANS_ERROR, PAYERR_BUSY_TOPUP, PAYMSG_START, 0, 0, S, true, 187, 0, false, false, false},
    {ANS_ERROR, PAYERR_BUSY_CANCEL, PAYMSG_START, 0, 0, S, true, 188, 0, false, false, false},
    {ANS_ERROR, PAYERR_BUSY_TOPUP, REQ_PAY_BY_CARD, 0, 0, B, true, 178, 0, false, false, false},
    {ANS_ERROR, NETERR_CARD_135, REQ_PAY_BY_CARD, 0, 0, B, true, 180, 0, false, false, false},
    {ANS_ERROR, NETERR_CARD_135, REQ_PAY_BY_CARD, 0, 0, S, true, 180, 0, false, false, true},
    {ANS_ERROR, NETERR_CARD_136, REQ_PAY_BY_CARD, 0, 0, B, true, 184, 0, false, false, false},
    {ANS_ERROR, NETERR_CARD_136, REQ_PAY_BY_CARD, 0, 0, S, true, 184, 0, false, false, true},
    {ANS_ERROR, NETERR_CARD_137, REQ_PAY_BY_CARD, 0, 0, B, true, 181, 0, false, false, false},
    {ANS_ERROR, NETERR_CARD_137, REQ_PAY_BY_CARD, 0, 0, S, true, 181, 0, false, false, true},
    {ANS_ERROR, NETERR_CARD_138, REQ_PAY_BY_CARD, 0, 0, B, true, 185, 0, false, false, false},
    {ANS_ERROR, NETERR_CARD_138, REQ_PAY_BY_CARD, 0, 0, S, true, 185, 0, false, false, true},
    {ANS_ERROR, NETERR_RECV_FAILED, REQ_PAY_BY_CARD, 0, 0, B, true, 178, 0, false, false, false},
    {ANS_ERROR, NETERR_RECV_FAILED, REQ_PAY_BY_CARD, 0, 0, S, true, 178, 0, false, false, true},
    // A card failure with code 148: the boards end on the service-number tip, the screen not.
    {ANS_ERROR, PAYERR_NO_SERVICE_NUMBER, REQ_PAY_BY_CARD, 0, 0, B, true, 170, 0, false, false, false},
    {ANS_ERROR, PAYERR_NO_SERVICE_NUMBER, REQ_PAY_BY_CARD, 0, 0, S, true, 178, 0, false, false, true},
    {ANS_ERROR, NETERR_SRV_128, REQ_APPLY_VIP, 0, 0, B, true, 29, 0, false, false, false},
    {ANS_ERROR, NETERR_SRV_128, REQ_APPLY_VIP, 0, 0, S, true, 29, 0, false, false, false},
    {ANS_ERROR, NETERR_RECV_FAILED, REQ_APPLY_VIP, 0, 0, B, true, 177, 0, false, false, false},
    {ANS_ERROR, NETERR_RECV_FAILED, REQ_APPLY_VIP, 0, 0, S, true, 177, 0, false, false, false},
    {ANS_ERROR, NETERR_RECV_FAILED, REQ_CANCEL_VIP, 0, 0, B, true, 163, 0, false, false, false},
    {ANS_ERROR, NETERR_RECV_FAILED, REQ_CANCEL_VIP, 0, 0, S, true, 163, 0, false, false, false},
    {ANS_ERROR, PAYERR_NO_SERVICE_NUMBER, PAYMSG_START, 0, 0, B, true, 170, 0, false, false, false},
    {ANS_ERROR, PAYERR_NO_SERVICE_NUMBER, PAYMSG_START, 0, 0, S, true, 170, 0, false, false, false},
    // An unlisted code of a catalogue request only takes a payment tip down.
    {ANS_ERROR, NETERR_RECV_FAILED, kCatalogue, 0, 0, B, true, 0, 0, false, false, false},
    {ANS_ERROR, NETERR_RECV_FAILED, kCatalogue, 0, 0, S, true, 0, 0, false, false, false},
    {ANS_VIP_APPLIED, NETERR_ALREADY_SUBSCRIBED, 0, 0, 0, B, false, 174, 0, false, false, false},
    {ANS_VIP_APPLIED, NETERR_ALREADY_SUBSCRIBED, 0, 0, 0, S, false, 160, 0, false, false, false},
    {ANS_VIP_APPLIED, 0, 0, 0, 0, B, false, 174, 0, false, false, false},
    {ANS_VIP_APPLIED, 0, 0, 0, 0, S, false, 174, 0, false, false, false},
    {ANS_VIP_CANCELLED, 0, 0, 1, 0, B, false, 179, 0, false, false, false},
    {ANS_VIP_CANCELLED, 0, 0, 1, 0, S, false, 0, 179, false, false, false},
    {ANS_VIP_CANCELLED, 0, 0, 1, 1, B, false, 159, 0, false, false, false},
    {ANS_VIP_CANCELLED, 0, 0, 0, 0, S, false, 159, 0, false, false, false},
    {ANS_CARD_PAID, 0, 0, 0, 0, B, false, 0, 0, true, false, false},
    {ANS_CARD_PAID, 0, 0, 0, 0, S, false, 0, 0, true, false, false},
    {ANS_PAY_DONE, PAYOP_SMS_MONTHLY, 0, 0, 0, B, true, 157, 0, false, false, false},
    {ANS_PAY_DONE, PAYOP_SMS_MONTHLY, 0, 0, 0, S, true, 157, 0, false, false, false},
    {ANS_PAY_DONE, PAYOP_SMS_TOPUP, 0, 0, 0, B, true, 158, 0, false, false, false},
    {ANS_PAY_DONE, PAYOP_SMS_TOPUP, 0, 0, 0, S, true, 158, 0, false, false, false},
    {ANS_PAY_DONE, PAYOP_SMS_MONTHLY_CANCEL, 0, 0, 0, B, true, 159, 0, false, false, false},
    {ANS_PAY_DONE, PAYOP_SMS_MONTHLY_CANCEL, 0, 1, 1, B, true, 163, 0, false, false, false},
    {ANS_PAY_DONE, PAYOP_SMS_MONTHLY_CANCEL, 0, 1, 0, B, true, 159, 0, false, false, false},
    {ANS_PAY_DONE, PAYOP_SMS_MONTHLY_CANCEL, 0, 2, 0, B, true, 0, 0, false, false, false},
    {ANS_PAY_DONE, PAYOP_SMS_MONTHLY_CANCEL, 0, 1, 0, S, true, 0, 179, false, false, false},
    {ANS_PAY_DONE, PAYOP_SMS_MONTHLY_CANCEL, 0, 1, 1, S, true, 159, 0, false, false, false},
    {ANS_PAY_DONE, 7, 0, 0, 0, B, true, 0, 0, false, false, false},
    {ANS_PAY_DONE, 7, 0, 0, 0, S, true, 0, 0, false, false, false},
};
// clang-format on

TEST(KJTopUpPromptTest, EveryAnswerGivesItsPromptInBothColumns) {
    for (const Row& row : kRows) {
        // Starts from an all-zero record, so a row's result can depend on nothing in the account
        // but the two fields set next.
        _GET_BALANCE_ACK account{};
        account.smsSubscribed = row.subscribed;
        account.cancellable = row.cancellable;
        const _zTMSG answer{row.id, row.p1, row.p2, 0};
        const KJPromptOutcome out = KJTopUpPrompt::Decide(answer, account, row.column);
        // Names the row in each failure message. std::hex stays in force on a stream, so it is
        // switched off for p1 and on again for p2.
        SCOPED_TRACE(testing::Message() << std::hex << "id 0x" << row.id << " p1 " << std::dec
                                        << row.p1 << " p2 0x" << std::hex << row.p2
                                        << (row.column == S ? " screen" : " boards"));
        // Expected even where no prompt follows, as for ANS_PAY_DONE with operation 7: handled
        // says that the answer was recognised, not that something is shown.
        EXPECT_TRUE(out.handled);
        EXPECT_EQ(out.clear, row.clear);
        EXPECT_EQ(out.tip, row.tip);
        EXPECT_EQ(out.boxText, row.box);
        EXPECT_EQ(out.cardPaid, row.cardPaid);
        EXPECT_EQ(out.wrongId, row.wrongId);
        EXPECT_EQ(out.fieldsBack, row.fieldsBack);
    }
}

TEST(KJTopUpPromptTest, OtherMessagesLeaveTheTip) {
    // PAYMSG_START appears in the table as the failed request in p2, but as a message id of its
    // own it is no payment answer.
    for (uint32_t id : {ANS_BUY_RESULT, ANS_USER_MODIFIED, PAYMSG_START, 0x2190u}) {
        const KJPromptOutcome out = KJTopUpPrompt::Decide({id, 0, 0, 0}, {}, S);
        // The four are joined, so a single stray field fails the check; a true clear would take
        // down a tip that has to stay.
        EXPECT_FALSE(out.handled || out.clear || out.tip != 0 || out.boxText != 0) << id;
    }
}

std::u16string Box(const char16_t* text, uint32_t amount) {
    kjchar out[KJTopUpPrompt::kBoxUnits];
    // Fills the buffer with a non-zero pattern, so a zero at out[n] must have been written by
    // ComposeBox. That also fixes n as the length without the terminator.
    memset(out, 0x55, sizeof(out));
    const size_t n = KJTopUpPrompt::ComposeBox(text, amount, out);
    EXPECT_EQ(out[n], 0);
    return std::u16string(out);
}

TEST(KJTopUpPromptTest, TheBoxTextPutsTheAmountAfterTwentyCharacters) {
    // The plus sign is the twentieth character, so the amount lands right behind it and the rest
    // of the text moves on.
    const char16_t* text = u"Topped up, amount: + yuan";
    EXPECT_EQ(Box(text, 0), u"Topped up, amount: +0.0 yuan");
    // The amount holds the whole part above the low eight bits and the fraction in them. The
    // fraction is written as a plain number without padding: 12 and 5 give 12.5, while 3 and 10
    // give 3.10 below.
    EXPECT_EQ(Box(text, (12u << 8) | 5), u"Topped up, amount: +12.5 yuan");
    // 29 characters and the terminator at most.
    EXPECT_EQ(Box(text, (1234u << 8) | 56), u"Topped up, amount: +1234.56 y");
    // A text of fewer than twenty characters gets the amount at its end.
    EXPECT_EQ(Box(u"Short", (3u << 8) | 10), u"Short3.10");
    // A null text counts as an empty one, which leaves the amount alone.
    EXPECT_EQ(Box(nullptr, 1u << 8), u"1.0");
}

TEST(KJTopUpPromptTest, TheBoardsTipKeepsNineCharacters) {
    kjchar out[KJTopUpPrompt::kTipUnits];
    // "Topped up" is exactly nine characters, so the cut falls before the comma. ComposeTip takes
    // no amount.
    EXPECT_EQ(KJTopUpPrompt::ComposeTip(u"Topped up, amount: + yuan", out), 9u);
    EXPECT_EQ(std::u16string(out), u"Topped up");
    // Written over the longer text in the same buffer: without a terminator of its own, "Done"
    // would read on into the leftover "ed up".
    EXPECT_EQ(KJTopUpPrompt::ComposeTip(u"Done", out), 4u);
    EXPECT_EQ(std::u16string(out), u"Done");
}
} // namespace
