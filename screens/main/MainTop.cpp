/*
 * Builds the main screen's row of tabs as a board with one button per tab, and paints the tab
 * names over it. The buttons are added to the board before the background, so a tab's number is
 * also its index in the board; the focus and painting code relies on that. LEFT and RIGHT step
 * between neighbouring tabs, while SELECT is also passed on to the main screen. The last focused
 * tab is remembered, so a current tab can still be reported once focus has moved elsewhere.
 */
#include "screens/main/MainTop.h"

#include "core/KJGStatus.h"
#include "core/KJGskin.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJScreenImage.h"
#include "screens/main/KJMain.h"
#include "ui/UIButton.h"
#include "ui/UIStatic.h"

namespace {
constexpr uint32_t kFocusImage = 100;
constexpr uint32_t kNormalImage = 105;
constexpr uint32_t kMarkerImage = 104;
constexpr uint32_t kButtonSize = 7;
constexpr uint32_t kBarSize = 8;
constexpr uint32_t kBackId = 199;
constexpr int16_t kTabTextIds[MainTop::kTabs] = {119, 22, 23, 24, 25};
constexpr _zTFONT kNameFont{12, {255, 255, 255, 0}};
// The bar stands 10 pixels right of the screen's left edge, beside the left arrow.
constexpr int32_t kBarX = 10;

// Skin points for the tabs are numbered from 1, so tab 0 takes point 1.
_zTPOINT TabPoint(int i) {
    return KJGStatus::GetInst()->GetGskin()->GetPoint(static_cast<uint32_t>(i + 1));
}
} // namespace

MainTop::MainTop(KJMain* main) : UIBoard(1, 0, 0, _zTCOLOR{0, 0, 0, 0}, 0), m_mainScreen(main) {
    KJGStatus* status = KJGStatus::GetInst();
    m_focusImage = status->GetMainRes()->GetImage(kFocusImage);
    m_normalImage = status->GetMainRes()->GetImage(kNormalImage);
    LoadTopText();
    _zTSIZE buttonSize = status->GetGskin()->GetSize(kButtonSize);
    for (int i = 0; i < kTabs; ++i) {
        m_tabButtons[i] = new UIButton(kFirstTabId + static_cast<uint32_t>(i), buttonSize, 1,
                                       m_normalImage, m_focusImage, nullptr, nullptr);
        // The end tabs have no neighbour on one side: the first gets no LEFT key and the last no
        // RIGHT key.
        if (i > 0) {
            m_tabButtons[i]->SetForwardKey(static_cast<int16_t>(KEY_LEFT));
        }
        if (i < kTabs - 1) {
            m_tabButtons[i]->SetNextKey(static_cast<int16_t>(KEY_RIGHT));
        }
    }
    AdjustArea(status->GetGskin()->GetSize(kBarSize));
    for (int i = 0; i < kTabs; ++i) {
        AddUI(TabPoint(i), m_tabButtons[i], 0, 1);
    }
    m_backStatic = new UIStatic(this, kBackId, _zTSIZE{240, 320});
    AddUI({0, 0}, m_backStatic, 0, 1);
    SetNextKey(static_cast<int16_t>(KEY_DOWN));
    SetUserMsgHandle(this);
}

MainTop::~MainTop() {
    // The board must let go of its controls before they are deleted, or it would hold dangling
    // pointers.
    RemoveAllUI();
    for (UIButton* button : m_tabButtons) {
        delete button;
    }
    delete m_backStatic;
}

void MainTop::LoadTopText() {
    for (int i = 0; i < kTabs; ++i) {
        const kjchar* text = KJGStatus::GetInst()->GetText(kTabTextIds[i]);
        // A null text leaves the entry untouched. No terminating zero is written, so the rest of
        // the entry must already be zero.
        for (int k = 0; text != nullptr && k < kNameLength && text[k] != 0; ++k) {
            m_tabTexts[i][k] = text[k];
        }
    }
}

void MainTop::SetFocusTo(uint16_t i) {
    if (i >= kTabs || GetCurUI() == static_cast<int16_t>(i)) {
        return;
    }
    int16_t current = GetCurUI();
    // The board's current index can also be negative or that of the background, neither of which
    // is a valid index into the buttons.
    if (current >= 0 && current < kTabs) {
        m_tabButtons[current]->SetFocus(0);
    }
    SetCurUI(static_cast<int16_t>(i));
    m_tabButtons[i]->SetFocus(1);
}

int32_t MainTop::GetCurIndex() {
    int32_t focused = GetFocusButIndex();
    if (focused >= 0) {
        // Querying also updates the memory: if tab 2 was focused at the last call, 2 is still
        // returned after no button has focus.
        m_lastTab = focused;
    }
    return m_lastTab;
}

int32_t MainTop::GetFocusButIndex() const {
    for (int i = 0; i < kTabs; ++i) {
        if (m_tabButtons[i]->IsFocus()) {
            return i;
        }
    }
    return -1;
}

int MainTop::FocusFront() { return SetForwardUIFocus(); }

int MainTop::FocusNextBut() { return SetNextUIFocus(); }

int MainTop::MSGHandle(_zTMSG msg) {
    if (msg.id == MSG_KEY_UP && msg.p1 == KEY_SELECT && m_mainScreen != nullptr) {
        m_mainScreen->SetFocusToAllUIMan();
    }
    return UIBoard::MSGHandle(msg);
}

void MainTop::StaticShow(KJScreenImage* img, _zTPOINT /*origin*/) {
    int16_t current = GetCurUI();
    // Without board focus the marker image shows which tab is current. Tab points are relative to
    // the bar, hence the added kBarX.
    if (!IsFocus() && current >= 0 && current < kTabs) {
        _zTPOINT at = TabPoint(current);
        img->draw(KJGStatus::GetInst()->GetMainRes()->GetImage(kMarkerImage), at.x + kBarX, at.y,
                  nullptr);
    }
    for (int i = 0; i < kTabs; ++i) {
        // Names stand 44 pixels apart, tab 2 at x 108; the second pass at 109 thickens the
        // strokes.
        img->TextOut(44 * i + 20, 10, m_tabTexts[i], &kNameFont);
        img->TextOut(44 * i + 21, 10, m_tabTexts[i], &kNameFont);
    }
}

void MainTop::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT /*clip*/) {
    StaticShow(img, origin);
}

int MainTop::OnUserMSGHandle(_zTMSG /*msg*/) { return 0; }
