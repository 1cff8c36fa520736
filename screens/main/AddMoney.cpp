/*
 * Runs a 240 by 320 page whose mode decides its texts, its controls and what the left soft key
 * asks for. Keys enter at MSGHandle, which hands the soft keys to the frame; button clicks come to
 * OnUserMSGHandle, where OnLeftButton checks the online setting and Refusal before Act posts an
 * order or a network request. Answers arrive later at OnSysMSGHandle and become a tip, a modal box
 * or the return of the card fields. The handlers reload m_account before those checks read it, and
 * the shared editor is taken in the card mode alone.
 */
#include "screens/main/AddMoney.h"

#include "core/INetEntry.h"
#include "core/IPayService.h"
#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "core/KJQueue.h"
#include "core/KJScreenImage.h"
#include "core/KJTextLayout.h"
#include "core/KJTipBubble.h"
#include "core/KJTulVe.h"
#include "core/kjstr.h"
#include "net/KJMoneyPackets.h"
#include "net/KJNetDef.h"
#include "screens/main/KJAccountFrame.h"
#include "screens/main/KJMain.h"
#include "screens/main/KJNavID.h"
#include "ui/KJEditor.h"
#include "ui/UICheckBox.h"
#include "ui/UIMessage.h"
#include "ui/UIMsgID.h"

#include <cstring>

namespace {
constexpr int16_t kOfflineTip = 162;
constexpr int16_t kSubscribedTip = 160;
constexpr int16_t kNoSubscriptionTip = 161;
constexpr int16_t kNoCardTip = 199;
constexpr int16_t kWaitText = 118;
constexpr int16_t kBoxButtonText = 61;
constexpr char kBoxStyle = 0x13;
constexpr uint32_t kBoxTextId = 9987;
constexpr _zTPOINT kBoxAt{0, 191};
constexpr uint32_t kRequestPriority = 3;
constexpr _zTRECT kCardArea{50, 142, 140, 24};
constexpr _zTRECT kPasswordArea{50, 190, 140, 24};
constexpr _zTCOLOR kBlack{0, 0, 0, 0};
constexpr _zTCOLOR kRed{255, 80, 123, 0};
constexpr _zTCOLOR kBubbleFill{32, 173, 229, 0};
constexpr _zTCOLOR kBubbleLine{110, 110, 110, 0};
constexpr _zTSIZE kBubbleCorner{4, 4};
constexpr _zTFONT kTitleFont{15, kBlack};
constexpr _zTFONT kBodyFont{12, kBlack};
constexpr _zTFONT kRedFont{12, kRed};
constexpr _zTFONT kBubbleFont{12, {255, 255, 255, 0}};
constexpr int32_t kLineGap = 5;

// A mode's page: title, rule under it and the wrapped body.
struct Page {
    int16_t title;
    int32_t titleX;
    int16_t body;
    _zTRECT bodyRect;
};
// Indexed directly by mode, so the order must follow the ADDMONEY_ values: mode 2 takes the third
// entry, title 142 at x 80 with body 143. DrawPage checks the range 0 to 6 before it indexes.
constexpr Page kPages[] = {
    {133, 90, 135, {15, 40, 210, 275}}, {140, 85, 141, {20, 50, 200, 275}},
    {142, 80, 143, {20, 45, 200, 275}}, {148, 80, 149, {20, 60, 200, 275}},
    {151, 90, 152, {20, 48, 200, 275}}, {164, 85, 165, {20, 48, 200, 275}},
    {171, 85, 172, {20, 100, 200, 275}},
};

// The further texts and rules of a page.
struct Extra {
    int16_t mode;
    int16_t text; // 0: a rule at y (from x0)
    int32_t x;
    int32_t y;
    const _zTFONT* font;
};
constexpr _zTFONT kLargeFont{14, kBlack};
constexpr _zTFONT kTitleSizeFont{15, kBlack};
// Matched by the mode field, not by position, so a mode may have several entries or, like mode 6,
// none. A rule's font may be null because it is not read: {1, 0, 0, 145, nullptr} draws a line
// from x 0 to x 236 at y 145.
constexpr Extra kExtras[] = {
    {0, 136, 45, 190, &kLargeFont},   {0, 0, 4, 210, nullptr},      {0, 137, 20, 215, &kRedFont},
    {0, 0, 4, 233, nullptr},          {1, 0, 0, 145, nullptr},      {1, 137, 20, 150, &kRedFont},
    {1, 167, 18, 168, &kRedFont},     {1, 0, 4, 183, nullptr},      {2, 0, 4, 115, nullptr},
    {2, 144, 50, 125, &kBodyFont},    {2, 146, 50, 175, &kBodyFont}, {3, 0, 4, 160, nullptr},
    {3, 150, 50, 230, &kBodyFont},    {4, 0, 4, 210, nullptr},      {4, 153, 50, 240, &kBodyFont},
    {5, 0, 4, 140, nullptr},          {5, 166, 30, 170, &kTitleSizeFont},
};

const kjchar* Tip(int16_t n) { return KJGStatus::GetInst()->GetTiShi(n); }

// Reads the configured mode, not the state of a connection: a request can still be turned down
// afterwards, which Act reports by its result.
bool Online() { return KJGStatus::GetInst()->GetTulveIni().netMode == NETMODE_ONLINE; }

void Wrapped(KJScreenImage* img, const _zTRECT& r, const _zTFONT& font, const kjchar* text) {
    if (text == nullptr) {
        return;
    }
    int32_t consumed = 0;
    DrawText(img, r, &font, const_cast<kjchar*>(text), consumed, 0, 0, kLineGap, {0, 0}, nullptr);
}

// The digits of a field as one byte each, cut to the record's field.
template <size_t N> void CopyDigits(char (&out)[N], const kjchar* text) {
    // The bound n + 1 < N keeps a place for the closing 0: with N = 4 the text 12345 becomes 123
    // and a 0. A null text gives an empty field. The cast to char loses nothing for digits, the
    // type both fields are set to.
    size_t n = 0;
    for (; text != nullptr && text[n] != 0 && n + 1 < N; ++n) {
        out[n] = static_cast<char>(text[n]);
    }
    out[n] = 0;
}

size_t Length(const kjchar* text) { return text == nullptr ? 0 : kjstrlen(text); }
} // namespace

AddMoney::AddMoney(KJMain* main, int16_t mode)
    : UIBoard(kBoardId, 0, 0, _zTCOLOR{0, 0, 0, 0}, 1), m_main(main), m_mode(mode) {
    m_userId = KJUserInfo::GetInst()->GetUserID();
    Refresh();
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    SetUserMsgHandle(this);
    AdjustArea(_zTSIZE{240, 320});
    // The handlers use m_frame without a check, so it is made in each mode, also in those that add
    // no controls of their own.
    m_frame = std::make_unique<KJAccountFrame>(this, this);
    if (mode == ADDMONEY_SMS_MONTHLY || mode == ADDMONEY_SMS_TOPUP) {
        AddChoice();
    } else if (mode == ADDMONEY_CARD_TOPUP) {
        AddFields();
    }
}

AddMoney::~AddMoney() {
    // The editor is a shared instance, so it is handed back rather than deleted. Its board pointer
    // is cleared because it would otherwise name a screen that no longer exists.
    if (m_editor != nullptr) {
        for (uint8_t i : {kCardField, kPasswordField}) {
            m_editor->SetVisible(i, 0);
            m_editor->SetFocus(i, 0);
        }
        m_editor->SetUIBoard(nullptr);
    }
    // The board lets go of its controls before they are deleted; the other order would leave it
    // with pointers to freed memory. A control that was never made is null, which delete accepts.
    RemoveAllUI();
    delete m_choice;
    delete m_box;
}

void AddMoney::Refresh() { m_account = KJUserInfo::GetInst()->GetUserAccount(); }

void AddMoney::AddChoice() {
    m_choice = new UICheckBox(kChoiceId, _zTSIZE{100, 60}, 1);
    int32_t width = 100;
    int32_t note = 0;
    m_choice->SetTextWidth(width, note);
    m_choice->SetSelectColor({32, 173, 229, 0}, {204, 204, 204, 0});
    m_choice->SetFont(_zTFONT{12, {17, 17, 17, 0}});
    m_choice->Add(Tip(138), nullptr, 1);
    m_choice->Add(Tip(139), nullptr, 0);
    m_choice->SetIndex(0, 0);
    // The choice goes below the page's last rule in kExtras: that rule lies at y 233 on the
    // monthly page, hence 240, and at y 183 on the top-up page, hence 210.
    AddUI(m_mode == ADDMONEY_SMS_MONTHLY ? _zTPOINT{80, 240} : _zTPOINT{80, 210}, m_choice, 0, 1);
    SetFocusToUI(m_choice, 1);
}

// Both fields take the card's digits only; the password never shows.
void AddMoney::AddFields() {
    // Without an editor m_editor stays null and the page shows its texts alone; Refusal then
    // answers the left key with the no-card tip.
    m_editor = KJEditor::GetInst();
    if (m_editor == nullptr) {
        return;
    }
    // The rectangles fit between the labels of kExtras: the card field covers y 142 to 166,
    // between the texts at 125 and 175, and the password field starts at 190.
    m_editor->SetEditRect(kCardField, kCardArea);
    m_editor->SetEditRect(kPasswordField, kPasswordArea);
    for (uint8_t i : {kCardField, kPasswordField}) {
        m_editor->SetEditType(i, KJEditMirror::kDigits);
        m_editor->SetMaxLen(i, kCardDigits);
        m_editor->SetVisible(i, 1);
    }
    m_editor->SetMasked(kCardField, 0);
    m_editor->SetMasked(kPasswordField, 1);
    m_editor->SetUIBoard(this);
    m_editor->SetFocus(kCardField, 1);
}

void AddMoney::FieldsBack() {
    if (m_editor == nullptr) {
        return;
    }
    m_editor->SetVisible(kCardField, 1);
    m_editor->SetVisible(kPasswordField, 1);
    m_editor->SetFocus(kCardField, 1);
    m_editor->SetFocus(kPasswordField, 1);
    m_frame->SetRightLabel(KJAccountFrame::kBackText);
}

void AddMoney::SetTimerAddMoney(_zTMSG clock) {
    if (m_box == nullptr && KJWord32(clock.id) == MSG_CLOCK_TICK) {
        // SetTime takes the hour first while the record carries the minute in p1, so the two
        // change places.
        m_frame->SetTime(KJWord32(clock.p2), KJWord32(clock.p1));
    }
}

void AddMoney::AddTiShi(int show, const kjchar* text) {
    if (show != 0) {
        m_tip = text;
        m_tipShown = 1;
        RePaint();
        return;
    }
    // With no tip up there is nothing to erase, which spares a repaint at each key and click.
    if (m_tipShown == 0) {
        return;
    }
    m_tipShown = 0;
    m_tip = nullptr;
    RePaint();
}

void AddMoney::AddMessageBox(const kjchar* text) {
    AddTiShi(0, nullptr);
    if (m_editor != nullptr) {
        for (uint8_t i : {kCardField, kPasswordField}) {
            m_editor->SetVisible(i, 0);
            m_editor->SetFocus(i, 0);
        }
    }
    // A new box replaces the one on show, which leaves the board before its memory goes.
    if (m_box != nullptr) {
        RemoveUI(m_box, 0, 0);
        delete m_box;
        m_box = nullptr;
    }
    // The amount is the one m_account held at the last Refresh, which OnSysMSGHandle does just
    // before an answer leads here.
    if (text == nullptr) {
        KJTopUpPrompt::ComposeBox(Tip(KJTopUpPrompt::kCardPaidText), m_account.topUpAmount,
                                  m_boxText);
        text = m_boxText;
    }
    // The box keeps the pointer: the tip table and the box buffer outlive it.
    m_box = new UIMessage(nullptr, const_cast<kjchar*>(text), kBoxStyle, kBoxTag);
    m_box->SetMBBtnText(KJGStatus::GetInst()->GetText(kBoxButtonText), nullptr);
    m_box->AdjustWidgetPos({3, 25}, kBoxTextId);
    m_box->AdjustWidgetSize({230, 100}, kBoxTextId);
    AddModalUI(kBoxAt, m_box);
    SetFocusToUI(m_box, 1);
    UIBoard::GetGlobalBoard()->RePaint();
}

void AddMoney::CloseBox() {
    RemoveUI(m_box, 0, 0);
    delete m_box;
    // Null again before the repaint, since MSGHandle and SetTimerAddMoney read m_box to tell
    // whether a box is up.
    m_box = nullptr;
    if (m_mode == ADDMONEY_CARD_TOPUP) {
        FieldsBack();
    }
    RePaint();
}

int AddMoney::MSGHandle(_zTMSG msg) {
    Refresh();
    if (KJWord32(msg.id) != MSG_KEY_UP) {
        return UIBoard::MSGHandle(msg);
    }
    // Taken down before the key acts, so that a tip the key itself brings up is not erased.
    AddTiShi(0, nullptr);
    const uint32_t key = KJWord32(msg.p1);
    if (key == KEY_SOFT_LEFT) {
        // With a box up the left key closes it and stops there, so the same press does not also
        // confirm the page's action.
        if (m_box != nullptr) {
            CloseBox();
            return 0;
        }
        return m_frame->PressLeft();
    }
    if (key == KEY_SOFT_RIGHT) {
        return m_frame->PressRight();
    }
    // The field move does not use up the key: the board gets the same one afterwards.
    KJAccountFrame::MoveBetweenFields(m_editor, kCardField, kPasswordField, key);
    return UIBoard::MSGHandle(msg);
}

int AddMoney::OnUserMSGHandle(_zTMSG msg) {
    const uint32_t id = KJWord32(msg.id);
    if (id == UMSG_MSGBOX_RESULT) {
        // A result other than MSGBOX_LEFT leaves the box where it is.
        if (msg.p1 != MSGBOX_LEFT) {
            return 0;
        }
        CloseBox();
        return 1;
    }
    Refresh();
    // The right label tells what the key will do next: leave when the active field is empty,
    // delete when it holds text. In modes without an editor the label stays as it is.
    if (m_editor != nullptr) {
        m_frame->SetRightLabel(Length(m_editor->GetEditText(m_editor->GetActiveIdx())) == 0
                                   ? KJAccountFrame::kBackText
                                   : KJAccountFrame::kDeleteText);
    }
    if (id == UMSG_LIST_TAPPED || id == UMSG_CHECK_ON) {
        AddTiShi(0, nullptr);
    } else if (id == UMSG_BUTTON_CLICKED) {
        AddTiShi(0, nullptr);
        if (msg.p1 == KJAccountFrame::kRightButtonId) {
            OnRightButton();
        } else if (msg.p1 == KJAccountFrame::kLeftButtonId) {
            OnLeftButton();
        }
    }
    return 1;
}

// In the card page Back first empties the field last used; an empty one leaves the screen.
void AddMoney::OnRightButton() {
    if (m_frame->EmptyLastField(m_editor, kCardField, kPasswordField)) {
        return;
    }
    // The role goes back first, so that system messages reach the main screen and not one that is
    // about to be deleted. Closing is posted, because this code still runs inside the screen it
    // ends.
    KJTulVe::GetInst()->SetSysMSGHandle(m_main);
    PostMSG(NAV_TOPUP_CLOSED, static_cast<uintptr_t>(m_mode), 0);
}

// Gives the number of the tip that explains why the action cannot start, or 0 to let it go on. A
// new account subscription is refused when both flags are set: smsSubscribed 1 with cancellable 0
// passes, 1 with 1 gives tip 160. The card page asks for a card number here and does not look at
// the password.
int16_t AddMoney::Refusal() const {
    const bool subscribed = m_account.smsSubscribed != 0;
    switch (m_mode) {
    case ADDMONEY_SMS_MONTHLY:
        return subscribed ? kSubscribedTip : 0;
    case ADDMONEY_CARD_TOPUP:
        return m_editor == nullptr || Length(m_editor->GetEditText(kCardField)) == 0 ? kNoCardTip
                                                                                    : 0;
    case ADDMONEY_SMS_MONTHLY_CANCEL:
    case ADDMONEY_VIP_CANCEL:
        return subscribed ? 0 : kNoSubscriptionTip;
    case ADDMONEY_VIP_APPLY:
        return subscribed && m_account.cancellable != 0 ? kSubscribedTip : 0;
    default:
        return 0;
    }
}

void AddMoney::OnLeftButton() {
    // Tested before Refusal, so an offline user sees the offline tip even where another reason
    // would apply too.
    if (!Online()) {
        AddTiShi(1, Tip(kOfflineTip));
        return;
    }
    if (const int16_t refusal = Refusal()) {
        AddTiShi(1, Tip(refusal));
        return;
    }
    // The information page has no action: its left key ends here without a tip once the online
    // test has passed.
    if (m_mode < ADDMONEY_SMS_MONTHLY || m_mode >= ADDMONEY_INFO_ONLY) {
        return;
    }
    // A request the network side would not take is not waited for.
    AddTiShi(1, Act() ? KJGStatus::GetInst()->GetText(kWaitText) : Tip(kOfflineTip));
}

bool AddMoney::Act() {
    // The first entry of the choice is sent as 1 and the other as 0; without a choice control the
    // value is 0.
    const uint16_t highlighted = m_choice != nullptr && m_choice->GetIndex() == 0 ? 1 : 0;
    switch (m_mode) {
    case ADDMONEY_SMS_MONTHLY:
        PostOrder(PAYOP_SMS_MONTHLY, highlighted);
        return true;
    case ADDMONEY_SMS_TOPUP:
        PostOrder(PAYOP_SMS_TOPUP, highlighted);
        return true;
    case ADDMONEY_CARD_TOPUP:
        return PostCard();
    case ADDMONEY_SMS_MONTHLY_CANCEL:
        // The cancel order carries 0 when word56 is 2 and 1 for other values; the choice control
        // plays no part.
        PostOrder(PAYOP_SMS_MONTHLY_CANCEL, m_account.word56 == 2 ? 0 : 1);
        return true;
    case ADDMONEY_VIP_APPLY:
        return PostRequest(REQ_APPLY_VIP);
    // OnLeftButton lets modes 0 to 5 through, so what arrives here is ADDMONEY_VIP_CANCEL.
    default:
        return PostRequest(REQ_CANCEL_VIP);
    }
}

void AddMoney::PostOrder(uint8_t operation, uint16_t choice) {
    // On the heap because the message carries just the address and is handled after this function
    // has returned. The record is not touched again once posted.
    auto* order = new _USER_PAYMENT{};
    order->userId = m_userId;
    order->choice = choice;
    order->operation = operation;
    order->netMode = NETMODE_ONLINE;
    PostMSG(PAYMSG_START, 0, reinterpret_cast<intptr_t>(order));
}

// The network side queues its own copy of the record, so this one is wiped either way.
bool AddMoney::PostCard() {
    // m_editor is used unchecked: Refusal has already turned away a null editor. Zeroed first, so
    // the bytes behind short texts are defined.
    _PAYMENT_BY_CARD card{};
    CopyDigits(card.card, m_editor->GetEditText(kCardField));
    CopyDigits(card.password, m_editor->GetEditText(kPasswordField));
    m_editor->SetVisible(kCardField, 0);
    m_editor->SetVisible(kPasswordField, 0);
    INetEntry* net = INetEntry::Installed();
    bool queued = net != nullptr &&
                  net->PostMsg(REQ_PAY_BY_CARD, reinterpret_cast<uintptr_t>(&card), 0,
                               kRequestPriority) != 0;
    memset(&card, 0, sizeof(card));
    if (queued) {
        return true;
    }
    // The user gets the fields back to try again, while OnLeftButton turns the false into the
    // offline tip.
    FieldsBack();
    return false;
}

bool AddMoney::PostRequest(uint32_t id) {
    INetEntry* net = INetEntry::Installed();
    return net != nullptr && net->PostMsg(id, 0, 0, kRequestPriority) != 0;
}

int AddMoney::OnSysMSGHandle(_zTMSG msg) {
    Refresh();
    if (KJWord32(msg.id) == UMSG_EDIT_CHANGED) {
        if (m_editor != nullptr) {
            m_frame->FollowField(Length(m_editor->GetEditText(static_cast<uint8_t>(msg.p1))));
        }
        return 1;
    }
    ShowPrompt(msg);
    return 1;
}

// Carries out the decision in a fixed order: the old tip goes first so that a new one can follow,
// then a rejected id or a box ends the work.
void AddMoney::ShowPrompt(const _zTMSG& answer) {
    const KJPromptOutcome out =
        KJTopUpPrompt::Decide(answer, m_account, KJPromptColumn::TopUpScreen);
    if (!out.handled) {
        return;
    }
    if (out.clear) {
        AddTiShi(0, nullptr);
    }
    if (out.wrongId) {
        if (m_main != nullptr) {
            m_main->AddWrongIDMsgBox();
        }
        return;
    }
    // Returns before the fieldsBack step, because AddMessageBox has just hidden the fields and
    // they must stay hidden until CloseBox.
    if (out.cardPaid || out.boxText != 0) {
        AddMessageBox(out.cardPaid ? nullptr : Tip(out.boxText));
        return;
    }
    if (out.tip != 0) {
        AddTiShi(1, Tip(out.tip));
    }
    if (out.fieldsBack && m_mode == ADDMONEY_CARD_TOPUP) {
        FieldsBack();
    }
}

// Our root board repaints whole controls through this form: it draws the whole page.
void AddMoney::StaticShow(KJScreenImage* img, _zTPOINT origin) {
    StaticShow(img, origin, _zTRECT{0, 0, 240, 320});
}

void AddMoney::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) {
    if (img == nullptr) {
        return;
    }
    KJAccountFrame::DrawBack(img, KJRectAdd(clip, origin));
    // The page and tip use fixed screen coordinates, without origin or clip. The order is the
    // stacking: the tip lies over the page's texts, and the frame lines come last.
    DrawPage(img);
    DrawTip(img);
    KJAccountFrame::DrawFrameLines(img);
}

void AddMoney::DrawPage(KJScreenImage* img) const {
    if (m_mode < ADDMONEY_SMS_MONTHLY || m_mode > ADDMONEY_INFO_ONLY) {
        return;
    }
    const Page& page = kPages[m_mode];
    if (const kjchar* title = Tip(page.title)) {
        img->TextOut(page.titleX, 12, title, &kTitleFont);
    }
    img->line({4, 32}, {236, 32}, kBlack);
    Wrapped(img, page.bodyRect, kBodyFont, Tip(page.body));
    for (const Extra& extra : kExtras) {
        if (extra.mode != m_mode) {
            continue;
        }
        if (extra.text == 0) {
            img->line({extra.x, extra.y}, {236, extra.y}, kBlack);
        } else if (const kjchar* text = Tip(extra.text)) {
            img->TextOut(extra.x, extra.y, text, extra.font);
        }
    }
}

// The bubble grows with the tip's length.
void AddMoney::DrawTip(KJScreenImage* img) const {
    const size_t n = m_tipShown != 0 ? Length(m_tip) : 0;
    if (n == 0) {
        return;
    }
    const KJTipSpan span = KJTipBubbleSpan(n);
    const int32_t x = span.x;
    const int32_t w = span.w;
    // Up to 14 characters get a bubble 20 high, 15 or more one of 40 for a second line.
    const _zTRECT bubble{x, 100, w, n > 14 ? 40 : 20};
    img->FillRoundRect(&bubble, &kBubbleCorner, kBubbleFill);
    img->RoundRect(&bubble, &kBubbleCorner, kBubbleLine);
    // Two pixels of margin on both sides, so that a long line stays inside the outline.
    Wrapped(img, _zTRECT{x + 2, 103, w - 4, 40}, kBubbleFont, m_tip);
}
