// How a top-up or subscription answer becomes a prompt: one decision for the section boards and
// one for the top-up screen, from the answer and a fresh copy of the account record, plus the
// composers of the card top-up texts. Stateless; dispatcher thread.
#pragma once

#include "core/KJTypes.h"
#include "core/KJUserInfo.h"

#include <cstddef>
#include <cstdint>
#include <functional>

enum class KJPromptColumn : uint8_t { Boards, TopUpScreen };

struct KJPromptOutcome {
    bool handled = false;   // the answer is one of the payment answers; else the tip stays
    bool clear = false;     // the tip is taken down before anything else
    int16_t tip = 0;        // tip text number, 0 for none
    int16_t boxText = 0;    // top-up screen: a message box with this tip text
    bool cardPaid = false;  // the composed card top-up text (boards: tip; screen: box)
    bool wrongId = false;   // the main screen's rejected-account box
    bool fieldsBack = false; // card mode: both fields back, empty, with the focus
};

class KJTopUpPrompt {
public:
    static constexpr int16_t kCardPaidText = 173;
    // The screen's box buffer: 29 characters and the terminator.
    static constexpr size_t kBoxUnits = 30;
    // The boards' tip buffer, of which the first nine characters are shown.
    static constexpr size_t kTipUnits = 15;
    static constexpr size_t kTipShown = 9;

    static KJPromptOutcome Decide(const _zTMSG& answer, const _GET_BALANCE_ACK& account,
                                  KJPromptColumn column);
    // The first 20 characters of text, the amount (units "." tenths), then the rest of text; cut
    // to the buffer. Returns the length written.
    static size_t ComposeBox(const kjchar* text, uint32_t amount, kjchar (&out)[kBoxUnits]);
    // The first nine characters of text.
    static size_t ComposeTip(const kjchar* text, kjchar (&out)[kTipUnits]);
    // The section boards' routine, run first for every system message: the outcome for the
    // account as it stands shown through the board's tip setter (show, text), which copies a
    // text it keeps.
    static void ShowOnBoard(const _zTMSG& answer,
                            const std::function<void(int, const kjchar*)>& setTip);

private:
    static void DecideError(const _zTMSG& answer, KJPromptColumn column, KJPromptOutcome& out);
    static void DecideCancelled(const _GET_BALANCE_ACK& account, KJPromptColumn column,
                                bool byPayDone, KJPromptOutcome& out);
};
