/*
 * Turns a two-row choice into a stored access point and a reconnect, as a small state machine.
 * Confirm saves the highlighted row, posts the retry request and enters STATE_CONNECTING; the
 * network's answers come in through OnSysMSGHandle and end in Failed, which allows another try, or
 * in Leave, which posts the result. Back depends on m_state: it cancels the wait, or leaves with a
 * failed or cancelled result. The constructor takes the system-message receiver role and Leave
 * passes it to the opener. Leave does not delete the board; that takes Close or Drop.
 */
#include "screens/main/SelNetBoard.h"

#include "core/INetEntry.h"
#include "core/KJGStatus.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJQueue.h"
#include "core/KJScreenImage.h"
#include "core/KJTextLayout.h"
#include "core/KJTulVe.h"
#include "net/KJNetDef.h"
#include "screens/main/KJAccountFrame.h"
#include "screens/main/KJMain.h"
#include "screens/main/KJNavID.h"
#include "ui/BottomTimer.h"
#include "ui/UIButton.h"
#include "ui/UICheckBox.h"
#include "ui/UIFlash.h"
#include "ui/UIMsgID.h"
#include "ui/UIStatic.h"
#include "ui/UIStatus.h"

namespace {
constexpr _zTRECT kWholeScreen{0, 0, 240, 320};
constexpr _zTSIZE kButtonSize{60, 24};
constexpr _zTSIZE kLabelSize{36, 18};
constexpr _zTSIZE kStatusSize{90, 25};
constexpr _zTSIZE kChoiceSize{100, 80};
constexpr _zTPOINT kStatusAt{85, 280};
constexpr _zTPOINT kClockAt{5, 299};
constexpr _zTPOINT kLeftAt{0, 296};
constexpr _zTPOINT kRightAt{180, 296};
constexpr _zTPOINT kRightLabelAt{199, 302};
constexpr _zTPOINT kLeftLabelAt{5, 302};
constexpr _zTPOINT kChoiceAt{70, 47};
constexpr _zTPOINT kFlashAt{64, 298};
constexpr _zTPOINT kTitleAt{45, 16};
constexpr _zTRECT kExplainArea{10, 108, 220, 36};
constexpr _zTRECT kAdviceArea{8, 155, 220, 170};
constexpr int16_t kLineGap = 5;
constexpr int32_t kLinesFrom = 6;
constexpr int32_t kLinesTo = 234;
constexpr int32_t kLineRows[] = {40, 103, 143};
constexpr _zTCOLOR kLineColor{156, 204, 244, 0};
constexpr _zTFONT kStatusFont{12, {255, 84, 0, 0}};
constexpr _zTFONT kWhiteFont{12, {255, 255, 255, 0}};
constexpr _zTFONT kChoiceFont{12, {17, 17, 17, 0}};
constexpr _zTFONT kTitleFont{14, {0, 0, 255, 0}};
constexpr _zTFONT kTextFont{12, {0, 0, 255, 0}};
constexpr int32_t kFlashInterval = 500;
constexpr uint32_t kRetryPriority = 1;
constexpr uint8_t kRadio = 1;

constexpr int16_t TXT_BACK = 10;
constexpr int16_t TXT_CANCEL = 94;
constexpr int16_t TXT_LOADING = 118;
constexpr int16_t TIP_TITLE = 107;
constexpr int16_t TIP_EXPLAIN = 108;
constexpr int16_t TIP_CONNECTING = 109;
constexpr int16_t TIP_FAILED = 111;
constexpr int16_t TIP_ADVICE = 120;
constexpr int16_t TIP_BACK = 196;
constexpr int16_t TIP_OK = 197;

const kjchar kCmwap[] = {'C', 'M', 'W', 'A', 'P', 0};
const kjchar kCmnet[] = {'C', 'M', 'N', 'E', 'T', 0};

KJGStatus* Status() { return KJGStatus::GetInst(); }
// The labels keep the pointers; the tables live as long as the process.
kjchar* Text(int16_t n) { return const_cast<kjchar*>(Status()->GetText(n)); }
kjchar* Tip(int16_t n) { return const_cast<kjchar*>(Status()->GetTiShi(n)); }
KJResImage* Skin(uint32_t slot) { return Status()->GetMainRes()->GetImage(slot); }

UIStatus* NewLabel(_zTSIZE size, kjchar* text, _zTFONT font) {
    auto* label = new UIStatus(size);
    label->AddStatus(text, nullptr);
    label->SetFont(font, font);
    // The argument is the enabled state, in spite of the method's name: 0 keeps the label out of
    // input, and ShowLeft passes 1 to make a button usable.
    label->SetDisable(0);
    return label;
}

// Translates the stored setting into the NETSEL_ numbering that the opener gets. Any stored value
// other than ACCESS_CMWAP is reported as NETSEL_CMNET. After a Confirm this is the row the user
// confirmed last.
uint32_t StoredAccessPoint() {
    return Status()->GetTulveIni().accessPoint == ACCESS_CMWAP ? NETSEL_CMWAP : NETSEL_CMNET;
}

// The area is a copy, so moving it by the origin leaves the constants alone: with an origin of (0,
// 20) the explanation starts at y 128 instead of 108. A missing text draws nothing.
void Wrapped(KJScreenImage* img, _zTRECT area, _zTPOINT origin, const kjchar* text) {
    if (text == nullptr) {
        return;
    }
    area.x += origin.x;
    area.y += origin.y;
    int32_t consumed = 0;
    DrawText(img, area, &kTextFont, const_cast<kjchar*>(text), consumed, 0, 0, kLineGap, {0, 0},
             nullptr);
}
} // namespace

SelNetBoard::SelNetBoard(SysMSGInterface* opener)
    : UIBoard(kBoardId, 0, 0, _zTCOLOR{0, 0, 0, 0}, 1), m_opener(opener) {
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    AdjustArea(_zTSIZE{240, 320});
    m_background = new UIStatic(this, kBackgroundId, _zTSIZE{240, 320});
    m_background->SetDisable(0);
    AddUI({0, 0}, m_background, 0, 1);
    m_statusLabel = NewLabel(kStatusSize, Tip(TIP_FAILED), kStatusFont);
    // The failure text is already set but hidden, so Failed only has to show the label and Confirm
    // only has to hide it.
    m_statusLabel->SetVisible(0, 0);
    AddUI(kStatusAt, m_statusLabel, 0, 1);
    m_clock = new BottomTimer();
    m_clock->SetDisable(0);
    AddUI(kClockAt, m_clock, 0, 1);
    m_left = new UIButton(kLeftId, kButtonSize, 1, Skin(248), Skin(249), nullptr, nullptr);
    m_right = new UIButton(kRightId, kButtonSize, 1, Skin(246), Skin(247), nullptr, nullptr);
    AddUI(kLeftAt, m_left, 0, 1);
    AddUI(kRightAt, m_right, 0, 1);
    m_rightLabel = NewLabel(kLabelSize, Tip(TIP_BACK), kWhiteFont);
    m_leftLabel = NewLabel(kLabelSize, Tip(TIP_OK), kWhiteFont);
    AddUI(kRightLabelAt, m_rightLabel, 0, 1);
    AddUI(kLeftLabelAt, m_leftLabel, 0, 1);
    m_choice = new UICheckBox(kChoiceId, kChoiceSize, kRadio);
    int32_t textWidth = 100;
    int32_t noteWidth = 100;
    m_choice->SetTextWidth(textWidth, noteWidth);
    m_choice->SetSelectColor({32, 173, 229, 0}, {204, 204, 204, 0});
    m_choice->SetFont(kChoiceFont);
    m_choice->SetFocusTextColor(kWhiteFont);
    // The order of the rows is fixed by Confirm, which reads index 1 as CMNET; swapping these two
    // calls would store the wrong access point.
    m_choice->Add(kCmwap, nullptr, 1);
    m_choice->Add(kCmnet, nullptr, 0);
    m_choice->SetIndex(0, 0);
    AddUI(kChoiceAt, m_choice, 0, 1);
    SetFocusToUI(m_choice, 1);
    SetUserMsgHandle(this);
}

// The children are detached first, so that the base class holds no pointer to a deleted one. The
// flash is still null if no attempt was ever started, which delete accepts.
SelNetBoard::~SelNetBoard() {
    RemoveAllUI();
    delete m_background;
    delete m_statusLabel;
    delete m_choice;
    delete m_left;
    delete m_right;
    delete m_rightLabel;
    delete m_leftLabel;
    delete m_clock;
    delete m_flash;
}

// The opener must keep the returned pointer, since Close and Drop need it. The main screen may be
// null, but the opener's board is used unchecked. An already open chooser returns before any flag
// is touched.
SelNetBoard* SelNetBoard::Open(SelNetBoard* open, SysMSGInterface* opener, UIBase* openerBoard,
                               KJMain* main) {
    if (open != nullptr) {
        return open;
    }
    Status()->SetModal(1);
    if (main != nullptr) {
        main->SetMenuVisiable(0);
        main->SetMenuDis(0);
        main->SetNetSelOpen(1);
    }
    openerBoard->SetVisible(0, 0);
    auto* chooser = new SelNetBoard(opener);
    UIBoard* root = UIBoard::GetGlobalBoard();
    root->AddUI({0, 0}, chooser, 1, 1);
    root->SetFocusToUI(chooser, 1);
    root->RePaint(kWholeScreen);
    return chooser;
}

// Takes the caller's pointer by reference and nulls it, so a second call does nothing.
void SelNetBoard::Drop(SelNetBoard*& chooser) {
    if (chooser == nullptr) {
        return;
    }
    chooser->SetVisible(0, 0);
    // The root board has to let go of the chooser before it is deleted, or it would keep a
    // dangling child.
    UIBoard::GetGlobalBoard()->RemoveUI(chooser, 0, 0);
    delete chooser;
    chooser = nullptr;
    Status()->SetModal(0);
}

void SelNetBoard::Close(SelNetBoard*& chooser, UIBase* openerBoard, KJMain* main) {
    // Drop makes the same test, but without this one a call with no chooser would still show the
    // opener's board, switch the menu bar on and move the focus.
    if (chooser == nullptr) {
        return;
    }
    Drop(chooser);
    UIBoard* root = UIBoard::GetGlobalBoard();
    openerBoard->SetVisible(1, 0);
    if (main != nullptr) {
        main->SetMenuVisiable(1);
        main->SetNetSelOpen(0);
        main->SetMenuDis(1);
    }
    root->SetFocusToUI(openerBoard, 1);
    root->RePaint(kWholeScreen);
}

// The soft keys act on release and are taken before the base class sees them. All other messages
// go to the base class.
int SelNetBoard::MSGHandle(_zTMSG msg) {
    if (msg.id == MSG_KEY_UP && msg.p1 == KEY_SOFT_LEFT) {
        Confirm();
        return 1;
    }
    if (msg.id == MSG_KEY_UP && msg.p1 == KEY_SOFT_RIGHT) {
        // The flag tells the soft key from a tap on the right button; it only matters in
        // STATE_FAILED.
        Back(true);
        return 1;
    }
    return UIBoard::MSGHandle(msg);
}

int SelNetBoard::OnUserMSGHandle(_zTMSG msg) {
    if (msg.id != UMSG_BUTTON_CLICKED) {
        return 0;
    }
    if (msg.p1 == kLeftId) {
        Confirm();
        return 1;
    }
    if (msg.p1 == kRightId) {
        Back(false);
        return 1;
    }
    return 0;
}

// An answer is acted on in any state: a link that comes up after the user has cancelled the wait
// still closes the chooser as connected.
int SelNetBoard::OnSysMSGHandle(_zTMSG msg) {
    switch (msg.id) {
    case ANS_NET_DOWN:
    case ANS_NET_FAILED:
        Failed();
        break;
    case ANS_NET_UP:
    case ANS_NET_RETRY_OK:
        Leave(NETSEL_CONNECTED, StoredAccessPoint());
        break;
    case MSG_TIMER_FIRED:
        if (msg.p1 == TIMER_TICK) {
            KJTulVe::GetInst()->SetSysMSGHandle(this);
            // Ticks can arrive before the first Confirm, when there is no flash yet.
            if (m_flash != nullptr) {
                m_flash->Run();
            }
        }
        break;
    default:
        break;
    }
    return 1;
}

// The highlighted row counts, not the check mark: the user confirms what the cursor is on.
void SelNetBoard::Confirm() {
    // Anything but row 1 counts as CMWAP, including an index that names no row.
    const uint8_t access = m_choice->GetIndex() == 1 ? ACCESS_CMNET : ACCESS_CMWAP;
    KJGStatus* status = Status();
    // The choice is stored before the retry is posted, and Leave later reports it by reading this
    // setting back through StoredAccessPoint.
    status->ChangeTulveIni([access](_zTTULVEINI& ini) { ini.accessPoint = access; });
    status->SetNetType(static_cast<char>(access));
    status->WriteTulveIni();
    if (INetEntry* net = INetEntry::Installed()) {
        net->PostMsg(REQ_NET_RETRY, 0, 0, kRetryPriority);
    }
    m_state = STATE_CONNECTING;
    ShowLeft(0);
    SetRightLabel(Text(TXT_CANCEL));
    StartFlash(Tip(TIP_CONNECTING));
    m_statusLabel->SetVisible(0, 0);
    RePaint();
}

// Going back from a failure gives different values by input: with CMNET stored, the soft key posts
// NETSEL_FAILED with 0, while the button posts it with NETSEL_CMNET. From STATE_CHOOSING both post
// NETSEL_CANCELLED with 0.
void SelNetBoard::Back(bool softKey) {
    switch (m_state) {
    case STATE_CONNECTING:
        // The retry already queued goes on; only the choice comes back.
        m_state = STATE_CHOOSING;
        ShowLeft(1);
        SetRightLabel(Text(TXT_BACK));
        StopFlash();
        RePaint();
        return;
    case STATE_FAILED:
        Leave(NETSEL_FAILED, softKey ? 0 : StoredAccessPoint());
        return;
    default:
        Leave(NETSEL_CANCELLED, 0);
        return;
    }
}

// Brings the left button back so that Confirm can be used again. It may also run without a flash,
// when a failure arrives after a cancelled wait; StopFlash then does nothing.
void SelNetBoard::Failed() {
    m_state = STATE_FAILED;
    ShowLeft(1);
    SetRightLabel(Text(TXT_BACK));
    m_statusLabel->SetVisible(1, 0);
    StopFlash();
    RePaint();
}

void SelNetBoard::Leave(uint32_t result, uint32_t accessPoint) {
    // The role goes back before the result is posted, so the opener is the receiver again by the
    // time it learns of the end.
    KJTulVe::GetInst()->SetSysMSGHandle(m_opener);
    PostMSG(NAV_NETSEL_CLOSED, result, static_cast<intptr_t>(accessPoint));
}

// The caption is a widget of its own, so it must be hidden together with the button or it would
// stay on the screen alone.
void SelNetBoard::ShowLeft(int show) {
    m_left->SetDisable(show);
    m_left->SetVisible(show, 0);
    m_leftLabel->SetVisible(show, 0);
}

void SelNetBoard::SetRightLabel(const kjchar* text) {
    m_rightLabel->SetStatus(0, const_cast<kjchar*>(text), nullptr);
}

void SelNetBoard::StartFlash(const kjchar* text) {
    StopFlash();
    // This must follow StopFlash, which shows the clock again when it ends a running flash. The
    // flash sits at (64, 298), in the same strip as the clock at (5, 299).
    m_clock->HideTime();
    if (m_flash == nullptr) {
        m_flash = new UIFlash(FLASH_SMALL, kFlashInterval);
    } else {
        // The flash object is reused; taking it off the board first keeps it from being added
        // twice.
        RemoveUI(m_flash, 0, 0);
    }
    m_flash->ChangText(text != nullptr ? text : Text(TXT_LOADING));
    AddUI(kFlashAt, m_flash, 0, 1);
    m_flash->SetDisable(0);
    m_flash->Start();
    m_flashRunning = 1;
}

void SelNetBoard::StopFlash() {
    // The flag is set only once m_flash exists, so this test also guards against a null flash.
    if (m_flashRunning == 0) {
        return;
    }
    m_flash->Stop();
    m_flashRunning = 0;
    m_clock->ShowTime();
}

void SelNetBoard::StaticShow(KJScreenImage* img, _zTPOINT origin) {
    img->line({origin.x + 5, origin.y + 40}, {origin.x + 234, origin.y + 40}, kLineColor);
}

void SelNetBoard::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) {
    // The background goes first because it would cover the lines and texts. The first paint fills
    // the whole screen whatever the clip says; later ones fill only the clip.
    KJAccountFrame::DrawBack(img, m_firstPaint != 0 ? kWholeScreen : clip);
    m_firstPaint = 0;
    for (int32_t y : kLineRows) {
        img->line({origin.x + kLinesFrom, origin.y + y}, {origin.x + kLinesTo, origin.y + y},
                  kLineColor);
    }
    img->TextOut(origin.x + kTitleAt.x, origin.y + kTitleAt.y, Tip(TIP_TITLE), &kTitleFont);
    Wrapped(img, kExplainArea, origin, Tip(TIP_EXPLAIN));
    Wrapped(img, kAdviceArea, origin, Tip(TIP_ADVICE));
}
