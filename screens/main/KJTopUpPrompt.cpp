/*
 * Turns a payment or subscription answer into a prompt in two steps. Decide looks at the message,
 * the account record and the asking column and fills an outcome without touching any control;
 * DecideError and DecideCancelled are its branches for errors and ended subscriptions. ShowOnBoard
 * then runs Decide for the boards' column and plays the outcome through the caller's setter. The
 * two composers write into fixed buffers and always end them with a zero.
 */
#include "screens/main/KJTopUpPrompt.h"

#include "core/IPayService.h"
#include "core/KJGStatus.h"
#include "net/KJNetDef.h"

#include <string>

namespace {
constexpr size_t kAmountAt = 20;

struct CodeTip {
    uintptr_t code;
    int16_t tip;
};
constexpr CodeTip kCardTips[] = {
    {NETERR_CARD_135, 180}, {NETERR_CARD_136, 184}, {NETERR_CARD_137, 181}, {NETERR_CARD_138, 185}};
constexpr CodeTip kSmsTips[] = {
    {PAYERR_TIMEOUT, 183}, {PAYERR_SMS_FAILED, 156}, {PAYERR_REFUSED_2, 160}, {PAYERR_REFUSED_1, 101}};
constexpr CodeTip kBusyTips[] = {
    {PAYERR_BUSY_MONTHLY, 186}, {PAYERR_BUSY_TOPUP, 187}, {PAYERR_BUSY_CANCEL, 188}};
// Used for a card payment error whose code has no row in kCardTips.
constexpr int16_t kCardFailedTip = 178;

// The tip of a code in a table, or otherwise.
template <size_t N> int16_t TipOf(const CodeTip (&table)[N], uintptr_t code, int16_t otherwise) {
    for (const CodeTip& row : table) {
        if (row.code == code) {
            return row.tip;
        }
    }
    return otherwise;
}

// Digits are put in front one by one, so 305 grows as 5, 05, 305. The do loop runs once even for
// 0, which gives "0" and not an empty text.
std::u16string Decimal(uint32_t value) {
    std::u16string out;
    do {
        out.insert(out.begin(), static_cast<kjchar>(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return out;
}
} // namespace

KJPromptOutcome KJTopUpPrompt::Decide(const _zTMSG& answer, const _GET_BALANCE_ACK& account,
                                      KJPromptColumn column) {
    KJPromptOutcome out;
    const bool screen = column == KJPromptColumn::TopUpScreen;
    switch (KJWord32(answer.id)) {
    case ANS_ERROR:
        out.handled = out.clear = true;
        DecideError(answer, column, out);
        break;
    case ANS_VIP_APPLIED:
        out.handled = true;
        // Only the top-up screen tells an existing subscription apart; the boards show 174 for the
        // same answer.
        out.tip = screen && answer.p1 == NETERR_ALREADY_SUBSCRIBED ? 160 : 174;
        break;
    case ANS_VIP_CANCELLED:
        out.handled = true;
        DecideCancelled(account, column, false, out);
        break;
    case ANS_CARD_PAID:
        out.handled = out.cardPaid = true;
        break;
    case ANS_PAY_DONE:
        out.handled = out.clear = true;
        if (answer.p1 == PAYOP_SMS_MONTHLY) {
            out.tip = 157;
        } else if (answer.p1 == PAYOP_SMS_TOPUP) {
            out.tip = 158;
        } else if (answer.p1 == PAYOP_SMS_MONTHLY_CANCEL) {
            DecideCancelled(account, column, true, out);
        }
        break;
    default:
        break;
    }
    return out;
}

void KJTopUpPrompt::DecideError(const _zTMSG& answer, KJPromptColumn column,
                                KJPromptOutcome& out) {
    const bool screen = column == KJPromptColumn::TopUpScreen;
    const uintptr_t code = answer.p1;
    const uint32_t request = KJWord32(answer.p2);
    if (code == NETERR_ID_REJECTED && screen) {
        out.wrongId = true;
        return;
    }
    // The assignment inside the test is intended: 0 means the code has no row, so the search goes
    // on with no tip set.
    if ((out.tip = TipOf(kSmsTips, code, 0)) != 0) {
        return;
    }
    // The boards skip the busy codes and fall through to the tests by request.
    if (screen && (out.tip = TipOf(kBusyTips, code, 0)) != 0) {
        return;
    }
    if (request == REQ_PAY_BY_CARD) {
        // On the boards a card error does not return here, so PAYERR_NO_SERVICE_NUMBER below can
        // still replace the tip with 170. The screen returns first and keeps the card tip.
        out.tip = TipOf(kCardTips, code, kCardFailedTip);
        if (screen) {
            out.fieldsBack = true;
            return;
        }
    } else if (request == REQ_APPLY_VIP) {
        out.tip = code == NETERR_SRV_128 ? 29 : 177;
        return;
    } else if (request == REQ_CANCEL_VIP) {
        out.tip = 163;
        return;
    }
    if (code == PAYERR_NO_SERVICE_NUMBER) {
        out.tip = 170;
    }
}

// After a cancellation: a subscription that runs out is told apart from one that has ended.
void KJTopUpPrompt::DecideCancelled(const _GET_BALANCE_ACK& account, KJPromptColumn column,
                                    bool byPayDone, KJPromptOutcome& out) {
    const bool runsOut = account.smsSubscribed == 1 && account.cancellable == 0;
    // Only the boards' answer from PAYOP_SMS_MONTHLY_CANCEL gets past this branch; there a
    // subscription that is still active and cancellable means the cancellation did not take, tip
    // 163.
    if (column == KJPromptColumn::TopUpScreen || !byPayDone) {
        if (runsOut && column == KJPromptColumn::TopUpScreen) {
            out.boxText = 179;
        } else {
            out.tip = runsOut ? 179 : 159;
        }
        return;
    }
    if (account.smsSubscribed == 0 || runsOut) {
        out.tip = 159;
    } else if (account.smsSubscribed == 1) {
        out.tip = 163;
    }
}

size_t KJTopUpPrompt::ComposeBox(const kjchar* text, uint32_t amount, kjchar (&out)[kBoxUnits]) {
    const std::u16string whole = text == nullptr ? std::u16string() : std::u16string(text);
    std::u16string composed = whole.substr(0, kAmountAt);
    // The low byte is the part after the point and the rest the units: 0x0A05 gives 10 and 5,
    // shown as 10.5.
    composed += Decimal(amount >> 8) + u"." + Decimal(amount & 0xFF);
    if (whole.size() > kAmountAt) {
        composed += whole.substr(kAmountAt);
    }
    // One unit is kept for the terminator, so a longer text is cut at 29.
    const size_t n = composed.size() < kBoxUnits - 1 ? composed.size() : kBoxUnits - 1;
    composed.copy(out, n);
    out[n] = 0;
    return n;
}

size_t KJTopUpPrompt::ComposeTip(const kjchar* text, kjchar (&out)[kTipUnits]) {
    size_t n = 0;
    // The bound of 9 is below the 15 units of the buffer, so the zero written after the loop has
    // room.
    for (; text != nullptr && n < kTipShown && text[n] != 0; ++n) {
        out[n] = text[n];
    }
    out[n] = 0;
    return n;
}

void KJTopUpPrompt::ShowOnBoard(const _zTMSG& answer,
                                const std::function<void(int, const kjchar*)>& setTip) {
    const KJPromptOutcome out =
        Decide(answer, KJUserInfo::GetInst()->GetUserAccount(), KJPromptColumn::Boards);
    if (!out.handled) {
        return;
    }
    if (out.clear) {
        // The old tip goes first, so an answer that clears but brings no tip of its own leaves
        // none showing.
        setTip(0, nullptr);
    }
    const KJGStatus* status = KJGStatus::GetInst();
    if (out.cardPaid) {
        kjchar composed[kTipUnits] = {};
        ComposeTip(status->GetTiShi(kCardPaidText), composed);
        setTip(1, composed);
        return;
    }
    if (out.tip != 0) {
        setTip(1, status->GetTiShi(out.tip));
    }
}
