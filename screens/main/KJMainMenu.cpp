/*
 * Runs the soft-key bar at the bottom of the screen: two soft buttons, a clock that gives way to a
 * busy animation, and a pop-up menu with a sub-menu. Keys and taps enter at MSGHandle, button
 * clicks at OnUserMSGHandle; both lead to SetUIPostion, which opens or closes the pop-up by
 * m_menuOpen, or to AskExit. The menus lie on the root board, not on the bar, while the bar is
 * modal and passes input on to them. Painting comes back through m_backStatic to the StaticShow
 * overloads, which end in ShowBar. The first menu item follows the netMode setting.
 */
#include "screens/main/KJMainMenu.h"

#include "core/INetEntry.h"
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "core/KJGskin.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJQueue.h"
#include "core/KJResImage.h"
#include "core/KJScreenImage.h"
#include "core/KJTextLayout.h"
#include "core/KJTulVe.h"
#include "screens/main/KJMain.h"
#include "screens/main/KJNavID.h"
#include "ui/UIButton.h"
#include "ui/UIFlash.h"
#include "ui/UIMenu.h"
#include "ui/UIMsgID.h"
#include "ui/UIStatic.h"

namespace {
constexpr uint32_t kBackStaticId = 7028;
constexpr uint32_t kBarImage = 250;
constexpr _zTSIZE kButtonSize{60, 24};
constexpr _zTSIZE kItemSize{60, 21};
constexpr _zTSIZE kSubItemSize{72, 21};
// Both places let the pop-up end at y 296, where the bar begins: six items of 21 from 170 give 170
// + 126 = 296, and the five of the reduced menu give 191 + 105 = 296. Adding or dropping an item
// means moving these points.
constexpr _zTPOINT kMenuAt{0, 170};
constexpr _zTPOINT kReducedMenuAt{0, 191};
// One column inside the 60 wide pop-up menu, so the two menus overlap at x 59; OnPenUp has to
// decide which one gets a tap there.
constexpr _zTPOINT kSubMenuAt{59, 170};
constexpr _zTPOINT kExitAt{180, 0};
constexpr _zTPOINT kFlashAt{64, 0};
// Screen coordinates, like the areas below: the gap between the two 60 wide buttons, x 60 to 179.
constexpr _zTRECT kStrip{60, 296, 120, 24};
constexpr _zTRECT kBarArea{0, 298, 240, 22};
constexpr _zTRECT kMenusArea{0, 170, 240, 150};
constexpr _zTRECT kSoftKeyArea{0, 213, 240, 107};
constexpr _zTRECT kClockArea{100, 298, 50, 22};
constexpr _zTRECT kWholeBar{0, 296, 240, 24};
constexpr _zTFONT kCaptionFont{12, {255, 255, 255, 0}};
constexpr _zTFONT kClockFont{14, {255, 255, 255, 0}};
constexpr _zTFONT kClockShadow{14, {37, 71, 113, 0}};
constexpr _zTFONT kItemFont{12, {255, 255, 255, 0}};
constexpr _zTFONT kFocusedItemFont{12, {37, 71, 113, 0}};
constexpr _zTFONT kThirdItemFont{12, {32, 132, 67, 0}};
constexpr uint32_t kItemImage = 202;
constexpr uint32_t kSelectedItemImage = 201;
constexpr int16_t kOnlineText = 67;
constexpr int16_t kOfflineText = 66;
constexpr int16_t kWaitText = 118;
// Index of the expanding item in the full menu only; in the reduced menu the same index is the
// ordinary last item, so uses of it are paired with a ReducedMenu check.
constexpr int16_t kSubMenuItem = 4;
constexpr uint32_t kBalanceRequest = 0x4012;
constexpr uint32_t kBalancePriority = 3;
constexpr int32_t kFlashInterval = 500;
// The clock is drawn three times, each clipped to 50 x 15 at its own point.
constexpr int32_t kClockWidth = 50;
constexpr int32_t kClockHeight = 15;

constexpr int16_t kSubMenuTips[] = {128, 129, 130, 131, 132};

// Returns a copy, so writing to the result changes nothing; changes go through ChangeTulveIni as
// in SetNetMode.
_zTTULVEINI Settings() { return KJGStatus::GetInst()->GetTulveIni(); }

void SetNetMode(uint8_t mode) {
    KJGStatus::GetInst()->ChangeTulveIni([mode](_zTTULVEINI& ini) { ini.netMode = mode; });
}

KJResImage* Skin(uint32_t i) { return KJGStatus::GetInst()->GetMainRes()->GetImage(i); }

// Left and top edges count as inside, right and bottom do not: a rectangle at x 59 with width 72
// takes 59 to 130. The casts keep the sums signed, so that negative coordinates compare correctly.
bool Inside(int32_t x, int32_t y, const _zTRECT& r) {
    return x >= r.x && y >= r.y && x < r.x + static_cast<int32_t>(r.w) &&
           y < r.y + static_cast<int32_t>(r.h);
}

// The tap handed to a menu in its own coordinates.
int TapOn(UIMenu* menu, _zTMSG msg, int32_t x, int32_t y) {
    // With the menu drawn at (0, 170), a tap at (30, 260) becomes (30, 90), which with rows of 21
    // lies in row 4. msg is a copy, so the caller's message keeps its own coordinates.
    const _zTRECT drawn = menu->GetDrawnRect();
    msg.p1 = static_cast<uintptr_t>(static_cast<intptr_t>(x - drawn.x));
    msg.p2 = static_cast<uintptr_t>(static_cast<intptr_t>(y - drawn.y));
    return menu->MSGHandle(msg);
}

// The null test covers the sub-menu, which exists only while open; the board test covers the
// pop-up menu, which lives on while closed and must not catch taps then.
bool HitsDrawn(const UIMenu* menu, int32_t x, int32_t y) {
    return menu != nullptr && menu->GetBoard() != nullptr && Inside(x, y, menu->GetDrawnRect());
}
} // namespace

KJMainMenu::KJMainMenu(KJMain* main)
    : UIBoard(kBarId, 0, 0, _zTCOLOR{0, 0, 0, 0}, 1), m_mainScreen(main),
      m_root(UIBoard::GetGlobalBoard()) {
    KJGStatus* status = KJGStatus::GetInst();
    m_barImage = Skin(kBarImage);
    m_menuButton = NewButton(kMenuButtonId, 248, 249, 194, 5, 1);
    m_exitButton = NewButton(kExitButtonId, 246, 247, 195, 16, 0);
    // Made but not put on the bar: it shares the right-hand place with the exit button and is
    // exchanged for it while the pop-up is open.
    m_backButton = NewButton(kBackButtonId, 246, 247, 196, 16, 0);

    m_mainMenu = new UIMenu(kMenuId, kItemSize, kBarId);
    m_mainMenu->AddMenuItem(status->GetTiShi(kOfflineText));
    m_mainMenu->AddMenuItem(status->GetTiShi(82));
    m_mainMenu->AddMenuItem(status->GetTiShi(65));
    m_mainMenu->AddMenuItem(status->GetText(132));
    // Full menu: item 4 expands and the last item is 5. Reduced menu: no expanding item, and the
    // last item moves up to 4.
    if (!ReducedMenu()) {
        m_mainMenu->AddMenuItem(status->GetTiShi(127));
        m_mainMenu->SetItemExpand(kSubMenuItem, 1);
    }
    m_mainMenu->AddMenuItem(status->GetText(122));
    DressMenu(m_mainMenu);
    SetOnlineText();

    // The clock text is filled before the bar goes on the root board, so the first painting
    // already has a time to show.
    _KJTIME now = KJFile::KJGetLocalTime();
    SetTime(now.hour, now.minute);
    m_backStatic = new UIStatic(this, kBackStaticId, _zTSIZE{240, 320});
    SetUserMsgHandle(this);
    AdjustArea(_zTSIZE{240, 24});
    AddUI({0, 0}, m_backStatic, 0, 1);
    AddUI({0, 0}, m_menuButton, 0, 1);
    AddUI(kExitAt, m_exitButton, 0, 1);
    m_root->AddUI(kBarAt, this, 0, 1);
    m_overlay = 1;
}

KJMainMenu::~KJMainMenu() {
    if (m_root->GetModalIndex() >= 0 && m_menuOpen != 0) {
        m_root->DeleteModal();
    }
    // The children are taken off before they are deleted, so the board keeps no pointers to them.
    // The bar owns all of them, including whichever of the back and exit buttons is off the board;
    // the sub-menu and the animation may be null.
    RemoveAllUI();
    delete m_menuButton;
    delete m_backButton;
    delete m_exitButton;
    delete m_subMenu;
    delete m_mainMenu;
    delete m_flash;
    delete m_backStatic;
}

bool KJMainMenu::ReducedMenu() { return Settings().accountMode == 2; }

// The fonts and the tiles of every item; the items must be there.
void KJMainMenu::DressMenu(UIMenu* menu) {
    menu->SetFont(kItemFont, kFocusedItemFont, kThirdItemFont);
    menu->SetMenuItem(0, Skin(kItemImage), Skin(kSelectedItemImage), nullptr, nullptr, 0, nullptr);
}

UIButton* KJMainMenu::NewButton(uint32_t id, uint32_t normal, uint32_t pressed, int16_t caption,
                                int16_t offset, int16_t shift) {
    auto* button = new UIButton(id, kButtonSize, shift, Skin(normal), Skin(pressed), nullptr,
                                nullptr);
    button->AddText(KJGStatus::GetInst()->GetTiShi(caption));
    button->SetExcursion(offset);
    button->SetFont(kCaptionFont);
    button->SetTextColor(&kCaptionFont.color, nullptr, nullptr, nullptr);
    button->SetExFont(kCaptionFont);
    return button;
}

// The item names the current mode: online only for NETMODE_ONLINE, the offline text for every
// other value, not logged in included.
void KJMainMenu::SetOnlineText() {
    int16_t n = Settings().netMode == NETMODE_ONLINE ? kOnlineText : kOfflineText;
    m_mainMenu->SetMenuItem(0, nullptr, nullptr, nullptr, nullptr, 5,
                            KJGStatus::GetInst()->GetTiShi(n));
}

// Puts the bar back on the root board after CloseMenu, with the pop-up counted as closed.
void KJMainMenu::OpenMenu() {
    m_menuOpen = 0;
    m_root->AddUI(kBarAt, this, 0, 1);
    // No real minute is 99, so SetTime cannot take the time for unchanged and rebuilds the text.
    m_lastMinute = 99;
    _KJTIME now = KJFile::KJGetLocalTime();
    SetTime(now.hour, now.minute);
    m_root->RePaint(kBarArea);
}

void KJMainMenu::CloseMenu() { m_root->RemoveUI(this, 0, 1); }

// While a menu is open the bar spans the screen, so that the root board hands it every tap (a
// modal child gets only the taps inside it); its children keep their places on the screen.
void KJMainMenu::SetTall(bool tall) {
    if (tall == m_tall) {
        return;
    }
    m_tall = tall;
    const int32_t shift = tall ? kBarAt.y : -kBarAt.y;
    for (uint32_t i = 0; i < GetUICount(); ++i) {
        GetUIByIndex(i)->MoveToOff({0, shift});
    }
    // The loop reaches only children on the bar, so the button that is off it is shifted here.
    // Each button thus gets one shift down on opening and one up on closing, even though the two
    // change places in between.
    m_backButton->GetBoard() == nullptr ? m_backButton->MoveToOff({0, shift})
                                        : m_exitButton->MoveToOff({0, shift});
    MoveTo(tall ? _zTPOINT{0, 0} : kBarAt);
    AdjustArea(tall ? _zTSIZE{240, 320} : _zTSIZE{240, 24});
}

// A toggle on m_menuOpen. OpenPopup leaves the flag at 0, so a caller that opens must set it to 1
// afterwards, or the next call would open again instead of closing; ClosePopup clears it itself.
void KJMainMenu::SetUIPostion() {
    if (m_menuOpen == 0) {
        OpenPopup();
    } else {
        ClosePopup();
    }
}

void KJMainMenu::OpenPopup() {
    SetOnlineText();
    SetTall(true);
    m_root->SetModalUI(this);
    m_root->AddUI(ReducedMenu() ? kReducedMenuAt : kMenuAt, m_mainMenu, 0, 1);
    // Comes after SetTall, as its counterpart in ClosePopup comes before the bar shrinks: the
    // buttons change places while both have their tall positions.
    CoverUI(m_exitButton, m_backButton);
    m_root->SetFocusToUI(m_mainMenu, 1);
    m_mainMenu->RePaintThis();
    m_root->RePaint(kBarArea);
}

void KJMainMenu::ClosePopup() {
    m_menuOpen = 0;
    // The sub-menu goes first, since it hangs on the pop-up and is deleted on removal; the pop-up
    // menu is only taken off and used again.
    ReMoveMenu2AndMenu(0);
    CoverUI(m_backButton, m_exitButton);
    m_mainMenu->SetFocus(0);
    m_root->RemoveUI(m_mainMenu, 0, 0);
    m_root->DeleteModal();
    SetTall(false);
    m_root->RePaint(kMenusArea);
    if (m_mainScreen != nullptr) {
        m_mainScreen->SetFocusToKJmain();
    }
}

// Closes the pop-up after a choice. It relies on the pop-up being open, because SetUIPostion would
// otherwise open it.
void KJMainMenu::UserMsg(_zTMSG msg) {
    if (msg.id != MENU_ITEM_CHOSEN) {
        return;
    }
    // The expanding item opens the sub-menu, so the pop-up has to stay. In the reduced menu item 4
    // is an ordinary choice and closes it.
    if (!ReducedMenu() && msg.p2 == kSubMenuItem) {
        return;
    }
    SetUIPostion();
    m_menuOpen = 0;
}

// Does nothing unless the pop-up menu is on a board. The sub-menu is built anew each time, and a
// previous one is removed first so that it is neither leaked nor shown twice.
void KJMainMenu::AddMenu2AndMenu(int16_t /*unused*/) {
    if (m_mainMenu->GetBoard() == nullptr) {
        return;
    }
    ReMoveMenu2AndMenu(0);
    m_subMenuShown = 1;
    m_subMenu = new UIMenu(kSubMenuId, kSubItemSize, kBarId);
    for (int16_t n : kSubMenuTips) {
        m_subMenu->AddMenuItem(KJGStatus::GetInst()->GetTiShi(n));
    }
    DressMenu(m_subMenu);
    m_root->SetModalUI(this);
    m_root->AddUI(kSubMenuAt, m_subMenu, 1, 1);
    m_root->SetFocusToUI(m_subMenu, 1);
}

void KJMainMenu::ReMoveMenu2AndMenu(int16_t /*unused*/) {
    if (m_subMenu == nullptr) {
        return;
    }
    m_subMenuShown = 0;
    m_root->RemoveUI(m_subMenu, 1, 0);
    delete m_subMenu;
    m_subMenu = nullptr;
    m_root->RePaint(kMenusArea);
}

// Can only enable: with enable 0, or an index above 6, nothing changes.
void KJMainMenu::SetMenuAble(uint8_t i, int enable) {
    if (i <= 6 && enable != 0) {
        m_mainMenu->SetAble(i);
    }
}

// Switches between online and offline. Label and setting are changed before the main screen is
// told, so its OnLine and OffLine already find the new mode.
void KJMainMenu::SetOffLine() {
    KJGStatus* status = KJGStatus::GetInst();
    switch (Settings().netMode) {
    case NETMODE_ONLINE:
        m_mainMenu->ModifyItem(0, status->GetTiShi(kOfflineText));
        SetNetMode(NETMODE_OFFLINE);
        if (m_mainScreen != nullptr) {
            m_mainScreen->OffLine();
        }
        break;
    case NETMODE_OFFLINE:
        m_mainMenu->ModifyItem(0, status->GetTiShi(kOnlineText));
        SetNetMode(NETMODE_ONLINE);
        if (m_mainScreen != nullptr) {
            m_mainScreen->OnLine();
        }
        break;
    default:
        // The request gate drops requests after a failed login: back to "not logged in", and the
        // balance request that always asks logs in again with the stored account.
        SetNetMode(NETMODE_NONE);
        if (INetEntry* net = INetEntry::Installed()) {
            net->PostMsg(kBalanceRequest, 1, 0, kBalancePriority);
        }
        break;
    }
}

// Goes offline like SetOffLine but without calling the main screen's OffLine, and whatever the
// mode was before.
void KJMainMenu::SetXiaXin() {
    m_mainMenu->ModifyItem(0, KJGStatus::GetInst()->GetTiShi(kOfflineText));
    SetNetMode(NETMODE_OFFLINE);
}

// Only the minute is compared, so repeated calls within one minute cost no repaint. The hour has
// no leading zero, the minute does: 9 and 5 give 9:05, 14 and 30 give 14:30, at most five
// characters and the terminator.
void KJMainMenu::SetTime(uint32_t hour, uint32_t minute) {
    if (minute == m_lastMinute) {
        return;
    }
    m_lastMinute = static_cast<uint8_t>(minute);
    size_t n = 0;
    if (hour >= 10) {
        m_clockText[n++] = static_cast<kjchar>(u'0' + hour / 10 % 10);
    }
    m_clockText[n++] = static_cast<kjchar>(u'0' + hour % 10);
    m_clockText[n++] = u':';
    m_clockText[n++] = static_cast<kjchar>(u'0' + minute / 10 % 10);
    m_clockText[n++] = static_cast<kjchar>(u'0' + minute % 10);
    m_clockText[n] = 0;
    m_root->RePaint(kClockArea);
}

// m_flashState is 0 until the first start, 1 while the animation runs and 2 once it has ended. The
// UIFlash is made once and reused, so on later starts it is taken off the bar before being added
// again.
void KJMainMenu::MStartFlash(const kjchar* text) {
    m_flashState = 1;
    if (m_flash == nullptr) {
        m_flash = new UIFlash(FLASH_SMALL, kFlashInterval);
    } else {
        RemoveUI(m_flash, 0, 0);
    }
    m_flash->ChangText(text != nullptr ? text : KJGStatus::GetInst()->GetText(kWaitText));
    // Children are placed relative to the bar, whose origin is the top of the screen while it is
    // tall; adding kBarAt.y then keeps the animation at the same spot.
    AddUI({kFlashAt.x, kFlashAt.y + (m_tall ? kBarAt.y : 0)}, m_flash, 0, 1);
    m_flash->Start();
}

void KJMainMenu::MRunFlash() {
    // State 0 also means that m_flash is still null, so this test guards the calls below.
    if (m_flashState == 0) {
        return;
    }
    // Read before Run, so an end reached during this step shows in m_flashState at the next call.
    m_flashState = m_flash->GetRun() != 0 ? 1 : 2;
    m_flash->Run();
}

void KJMainMenu::MStopFlash() {
    if (m_flashState == 0) {
        return;
    }
    m_flashState = 2;
    m_flash->Stop();
    // The bar may be off the root board after CloseMenu; there is then nothing to repaint.
    // Otherwise the repaint brings the clock back.
    if (UIBoard* board = GetBoard()) {
        board->RePaint(kWholeBar);
    }
}

void KJMainMenu::Menu2Repaint() {
    if (m_subMenuShown != 0 && m_subMenu != nullptr) {
        m_subMenu->RePaintThis();
    }
}

int KJMainMenu::MSGHandle(_zTMSG msg) {
    const uint32_t id = KJWord32(msg.id);
    const uintptr_t key = msg.p1;
    // Right and left move the focus between the two menus and must be caught before the general
    // key handling below, which would hand them to the focused menu. Left also closes the
    // sub-menu.
    if (!ReducedMenu() && id == MSG_KEY_UP) {
        if (key == KEY_RIGHT && m_mainMenu->IsFocus() != 0 &&
            m_mainMenu->GetIndex() == kSubMenuItem && m_subMenu != nullptr) {
            m_root->SetFocusToUI(m_subMenu, 1);
            m_mainMenu->SetFocus(0);
            return 1;
        }
        if (key == KEY_LEFT && m_subMenu != nullptr && m_subMenu->IsFocus() != 0) {
            m_root->SetFocusToUI(m_mainMenu, 1);
            m_subMenu->SetFocus(0);
            ReMoveMenu2AndMenu(0);
            return 1;
        }
    }
    // Presses are swallowed so that menus and soft keys act once, on release.
    if (id == MSG_KEY_DOWN) {
        return 1;
    }
    if (key == KEY_SOFT_LEFT || key == KEY_SOFT_RIGHT) {
        if (m_mainScreen != nullptr && m_mainScreen->IsNetSelOpen()) {
            // 0 leaves the key unhandled, so that it can go on to the open access-point chooser.
            return 0;
        }
        OnSoftKey(static_cast<uint32_t>(key));
        return 1;
    }
    if (id == MSG_KEY_UP) {
        if (m_subMenu != nullptr && m_subMenu->IsFocus() != 0) {
            m_subMenu->MSGHandle(msg);
        } else if (m_mainMenu->IsFocus() != 0) {
            m_mainMenu->MSGHandle(msg);
        }
        return 1;
    }
    if (id == MSG_PEN_UP) {
        return OnPenUp(msg);
    }
    UIBoard::MSGHandle(msg);
    return 1;
}

// Screen coordinates while tall (menu open), else bar coordinates.
int KJMainMenu::OnPenUp(_zTMSG msg) {
    const auto x = static_cast<int32_t>(static_cast<intptr_t>(msg.p1));
    const auto y = static_cast<int32_t>(static_cast<intptr_t>(msg.p2));
    // The sub-menu is drawn over the pop-up menu where they meet.
    if (m_menuOpen != 0 && m_subMenuShown != 0 && !ReducedMenu() && HitsDrawn(m_subMenu, x, y)) {
        m_subMenuShown = 0;
        TapOn(m_subMenu, msg, x, y);
        return 1;
    }
    if (m_menuOpen != 0 && HitsDrawn(m_mainMenu, x, y)) {
        // Cleared before the tap is handed on: should the tap lead to AddMenu2AndMenu, the flag is
        // set to 1 there and has to stay so.
        m_subMenuShown = 0;
        TapOn(m_mainMenu, msg, x, y);
        return 1;
    }
    // With the pop-up open, a tap outside both menus only closes it; the release does not reach
    // the buttons of the bar either.
    if (m_menuOpen != 0) {
        SetUIPostion();
        m_subMenuShown = 0;
        m_menuOpen = 0;
        return 1;
    }
    UIBoard::MSGHandle(msg);
    return 1;
}

void KJMainMenu::OnSoftKey(uint32_t key) {
    if (key == KEY_SOFT_LEFT) {
        if (m_menuOpen == 0) {
            SetUIPostion();
            m_menuOpen = 1;
        } else {
            m_mainMenu->MSGHandle({MSG_KEY_UP, KEY_SELECT, KEY_SELECT, 0});
        }
    } else if (m_menuOpen != 0) {
        SetUIPostion();
        m_menuOpen = 0;
    } else {
        AskExit();
    }
    m_root->RePaint(kSoftKeyArea);
}

void KJMainMenu::AskExit() {
    // The main screen is made the system-message receiver first, so that the exit question posted
    // next reaches it and not a receiver set by another board.
    KJTulVe::GetInst()->SetSysMSGHandle(m_mainScreen);
    PostMSG(NAV_ASK_EXIT, 0, 0);
}

int KJMainMenu::OnUserMSGHandle(_zTMSG msg) {
    if (msg.id != UMSG_BUTTON_CLICKED) {
        return 1;
    }
    switch (msg.p1) {
    case kMenuButtonId:
        if (m_menuOpen == 0) {
            SetUIPostion();
            m_menuOpen = 1;
        } else if (m_mainMenu->GetStatus() == 1) {
            m_mainMenu->MSGHandle({MSG_KEY_UP, KEY_SELECT, 0, 0});
        }
        break;
    case kExitButtonId:
        AskExit();
        break;
    case kBackButtonId:
        SetUIPostion();
        m_menuOpen = 0;
        break;
    default:
        break;
    }
    return 1;
}

void KJMainMenu::StaticShow(KJScreenImage* img, _zTPOINT /*origin*/) {
    ShowBar(img, KJGStatus::GetInst()->GetGskin()->GetRect(0));
}

// The clip arrives relative to the static; adding the origin and the static's own place turns it
// into screen coordinates, in which kStrip and the clock points are given.
void KJMainMenu::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) {
    const _zTRECT at = m_backStatic->GetRect();
    ShowBar(img, KJRectAdd(KJRectAdd(clip, origin), {at.x, at.y}));
}

void KJMainMenu::ShowBar(KJScreenImage* img, const _zTRECT& clip) {
    if (img == nullptr || KJGStatus::GetInst()->GetModal() != 0) {
        return;
    }
    const _zTRECT cut = CutRect(kStrip, clip);
    if (m_barImage != nullptr && cut.w != 0 && cut.h != 0) {
        // The source is the same cut measured from the strip's corner: for a clip of {100, 298,
        // 50, 22} the cut is that rectangle and the source {40, 2, 50, 22}, so a partial repaint
        // fits the picture around it.
        const _zTRECT src{cut.x - kStrip.x, cut.y - kStrip.y, cut.w, cut.h};
        m_barImage->draw(img, &cut, &src);
    }
    // The animation takes the place of the clock while it runs; the strip behind it is still
    // painted.
    if (m_flashState == 1) {
        return;
    }
    struct Pass {
        const _zTFONT* font;
        _zTPOINT at;
    };
    // Order matters: the dark shadow goes down first, then the white text twice, one pixel apart,
    // which thickens the digits and leaves the shadow showing at the lower right.
    const Pass passes[] = {{&kClockShadow, {102, 303}}, {&kClockFont, {101, 302}},
                           {&kClockFont, {100, 302}}};
    for (const Pass& pass : passes) {
        const _zTRECT own{pass.at.x, pass.at.y, kClockWidth, kClockHeight};
        const _zTRECT limit = CutRect(own, clip);
        if (limit.w == 0 || limit.h == 0) {
            continue;
        }
        DrawLineText(img, pass.font, m_clockText, pass.at, kClockWidth, limit);
    }
}
