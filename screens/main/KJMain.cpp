#include "screens/main/KJMain.h"

#include "core/INetEntry.h"
#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "core/KJGskin.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJProcessValues.h"
#include "core/KJQueue.h"
#include "core/KJScreenImage.h"
#include "core/KJStats.h"
#include "core/KJTulVe.h"
#include "screens/main/IBookcaseBoard.h"
#include "screens/main/IContentBoard.h"
#include "screens/main/ISectionBoardMaker.h"
#include "screens/main/KJMainMenu.h"
#include "screens/main/KJNavID.h"
#include "screens/main/MainTop.h"
#include "ui/UIBoard.h"
#include "ui/UIButton.h"
#include "ui/UIMenu.h"
#include "ui/UIMessage.h"
#include "ui/UIMsgID.h"
#include "ui/UIStatic.h"

namespace {
constexpr uint32_t kRightArrowImage = 102;
constexpr uint32_t kLeftArrowImage = 103;
constexpr _zTSIZE kArrowSize{10, 34};
constexpr _zTSIZE kBackSize{240, 299};
constexpr _zTPOINT kSectionAt{0, 34};
constexpr _zTPOINT kRightArrowAt{230, 0};
constexpr _zTPOINT kLeftArrowAt{0, 0};
// The tab bar and the arrows beside it.
constexpr _zTRECT kTopArea{10, 0, 230, 44};
// Skin rectangles and colours of view 0: the right side and the left list's area.
constexpr uint32_t kRightRect = 2;
constexpr uint32_t kLeftRect = 3;
constexpr uint32_t kRightColor = 4;
constexpr uint32_t kLeftColor = 6;
// The divider between the section boards' left list and right side.
constexpr _zTCOLOR kDividerDark{56, 54, 55, 0};
constexpr _zTCOLOR kDividerLight{203, 203, 203, 0};
constexpr uint8_t kWakePriority = 5;
constexpr int16_t kOnlineTip = 89;
constexpr int16_t kOfflineTip = 90;
constexpr int16_t kLoadFailedTip = 124;
constexpr int16_t kWrongIdText = 201;
constexpr char kWrongIdStyle = 0x27;
constexpr uint32_t kBoxTextId = 9987;
constexpr _zTPOINT kWrongIdAt{0, 191};
constexpr _zTPOINT kBoxAt{0, 190};
constexpr int16_t kExitText = 77;
constexpr int16_t kDeleteText = 200;
constexpr _zTRECT kWholeScreen{0, 0, 240, 320};
constexpr uint32_t kClockTick = 0x5503;
// Pop-up items carried out here; the others come with their screens.
constexpr uintptr_t kOnlineItem = 0;
constexpr uintptr_t kSubMenuItem = 4;
constexpr uintptr_t kSwitchUserItem = 5;
constexpr uint8_t kRegSwitchUser = 1;
constexpr uint8_t kRegEditPassword = 2;
constexpr uint8_t kRegEditMobile = 3;

bool ReducedMenu() { return KJGStatus::GetInst()->GetTulveIni().accountMode == 2; }

UIButton* NewArrow(uint32_t id, uint32_t image) {
    KJResImage* picture = KJGStatus::GetInst()->GetMainRes()->GetImage(image);
    return new UIButton(id, kArrowSize, 1, picture, nullptr, nullptr, nullptr);
}

bool Empty(const _zTRECT& r) { return r.w == 0 || r.h == 0; }

// r cut to clip when there is a clip; empty when they do not meet.
_zTRECT Clipped(const _zTRECT& r, const _zTRECT* clip) {
    return clip == nullptr ? r : CutRect(r, *clip);
}

void PostWake() {
    if (INetEntry* net = INetEntry::Installed()) {
        net->PostMsg(REQ_WAKE, 0, 0, kWakePriority);
    }
}

void SetReceiver(SysMSGInterface* receiver) { KJTulVe::GetInst()->SetSysMSGHandle(receiver); }
} // namespace

KJMain::KJMain(int32_t flag) : m_root(UIBoard::GetGlobalBoard()) {
    KJGStatus* status = KJGStatus::GetInst();
    status->SetModal(0);
    m_mainStatic = new UIStatic(this, kBackId, kBackSize);
    m_root->AddUI({0, 0}, m_mainStatic, 1, 1);
    m_mainStatic->SetDisable(0);
    SetReceiver(this);
    m_menuBar = new KJMainMenu(this);

    m_rightArrow = NewArrow(kRightArrowId, kRightArrowImage);
    m_leftArrow = NewArrow(kLeftArrowId, kLeftArrowImage);
    m_root->AddUI(kRightArrowAt, m_rightArrow, 0, 1);
    m_root->AddUI(kLeftArrowAt, m_leftArrow, 0, 1);

    m_tabBar = new MainTop(this);
    m_tabBar->SetNextKey(static_cast<int16_t>(KEY_DOWN));
    _zTPOINT barAt = status->GetGskin()->GetPoint(0);
    m_root->AddUI({barAt.x + 10, barAt.y}, m_tabBar, 0, 1);

    KJStats* stats = status->GetStats();
    uint8_t tab = stats->GetLastTopIdx();
    ISectionBoardMaker* maker = ISectionBoardMaker::Installed();
    if (tab == TAB_BOOKCASE) {
        stats->SetLastTopIdx(TAB_BOOKCASE);
        AddBookcase(5);
    } else if (tab <= TAB_INTERNET) {
        m_tabBar->SetCurUI(static_cast<int16_t>(tab));
    }
    if (maker != nullptr) {
        m_contentBoard = maker->NewContentBoard(this);
        m_contentBoard->Board()->SetForwardKey(static_cast<int16_t>(KEY_UP));
    }
    if (tab == TAB_BOOKCASE) {
        // The content board made itself the receiver; on tab 0 it shows nothing.
        SetReceiver(m_bookcase != nullptr ? m_bookcase->Receiver() : this);
    } else if (m_contentBoard != nullptr) {
        if (tab == TAB_INTERNET) {
            m_contentBoard->SetLAndRNet(1);
            m_contentBoard->GetTopStaInfo();
            m_contentBoard->PostMsgFindXML();
        }
        m_root->AddUI(kSectionAt, m_contentBoard->Board(), 0, 1);
    }
    m_root->SetFocusToUI(m_tabBar, 1);
    m_root->SetUserMsgHandle(this);
    if (flag == 0) {
        status->GotoReg(1, 0);
    }
    m_root->RePaint();
}

// The root board was emptied by the switch that left this screen.
KJMain::~KJMain() {
    delete m_bookcase;
    delete m_tabBar;
    delete m_mainStatic;
    delete m_menuBar;
    delete m_deleteBox;
    delete m_contentBoard;
    delete m_rightArrow;
    delete m_leftArrow;
    delete m_exitBox;
    delete[] m_channelTitle;
    delete m_wrongIdBox;
}

uint8_t KJMain::CurrentTab() { return KJGStatus::GetInst()->GetStats()->GetLastTopIdx(); }

// The bookcase of tab 0 on the root board (when the maker makes one), with the download-now flag.
void KJMain::AddBookcase(int32_t startView) {
    ISectionBoardMaker* maker = ISectionBoardMaker::Installed();
    m_bookcase = maker != nullptr ? maker->NewBookcase(this, startView) : nullptr;
    if (m_bookcase != nullptr) {
        m_bookcase->Board()->SetForwardKey(static_cast<int16_t>(KEY_UP));
        m_root->AddUI(kSectionAt, m_bookcase->Board(), 0, 1);
    }
    SetDownNow(1);
}

void KJMain::GotoBookCase(char focus) {
    uint8_t tab = CurrentTab();
    if (tab == TAB_INTERNET) {
        PostWake();
    }
    if (tab == TAB_BOOKCASE && m_reenterTab == 0) {
        return;
    }
    m_reenterTab = 0;
    if (m_bookcase != nullptr) {
        m_root->RemoveUI(m_bookcase->Board(), 0, 0);
        delete m_bookcase;
        m_bookcase = nullptr;
    }
    KJGStatus::GetInst()->GetStats()->SetLastTopIdx(TAB_BOOKCASE);
    if (m_contentBoard != nullptr) {
        m_root->RemoveUI(m_contentBoard->Board(), 0, 0);
    }
    AddBookcase(focus);
    SetReceiver(m_bookcase != nullptr ? m_bookcase->Receiver() : this);
    if (m_bookcase != nullptr && focus != 0) {
        m_root->SetFocusToUI(m_bookcase->Board(), 1);
    }
    m_mainStatic->RePaintThis();
}

void KJMain::GotoMagazine() { EnterContentTab(TAB_MAGAZINE); }

void KJMain::GotoNewsPaper() { EnterContentTab(TAB_NEWSPAPER); }

void KJMain::GotoBook() { EnterContentTab(TAB_BOOK); }

void KJMain::GotoInternet() { EnterContentTab(TAB_INTERNET); }

void KJMain::EnterContentTab(uint8_t tab) {
    uint8_t current = CurrentTab();
    if (current == TAB_INTERNET && tab != TAB_INTERNET) {
        PostWake();
    }
    if (current == tab && m_reenterTab == 0) {
        return;
    }
    m_reenterTab = 0;
    if (m_contentBoard != nullptr) {
        SetReceiver(m_contentBoard->Receiver());
    }
    bool bookcaseLeft = current == TAB_BOOKCASE;
    if (bookcaseLeft) {
        if (m_bookcase != nullptr) {
            m_root->RemoveUI(m_bookcase->Board(), 0, 0);
        }
        SetDownNow(0);
    }
    m_mainStatic->RePaintThis();
    if (m_contentBoard != nullptr) {
        m_contentBoard->SetTopStaInfo();
    }
    KJGStatus::GetInst()->GetStats()->SetLastTopIdx(static_cast<char>(tab));
    if (m_contentBoard == nullptr) {
        return;
    }
    if (tab == TAB_INTERNET) {
        m_contentBoard->SetLAndRNet(1);
        m_contentBoard->GetTopStaInfo();
        m_contentBoard->PostMsgFindXML();
    } else {
        m_contentBoard->GetTopStaInfo();
        m_contentBoard->PostMsgFindLeftList();
    }
    if (bookcaseLeft) {
        m_root->AddUI(kSectionAt, m_contentBoard->Board(), 1, 1);
    }
}

void KJMain::EnterTab(int32_t tab) {
    switch (tab) {
    case TAB_BOOKCASE:
        GotoBookCase(0);
        break;
    case TAB_MAGAZINE:
        GotoMagazine();
        break;
    case TAB_NEWSPAPER:
        GotoNewsPaper();
        break;
    case TAB_BOOK:
        GotoBook();
        break;
    case TAB_INTERNET:
        GotoInternet();
        break;
    default:
        break;
    }
}

void KJMain::ReMoveMain() {
    m_viewState = MAINSTATE_FULLSCREEN;
    if (m_contentBoard != nullptr) {
        m_contentBoard->Board()->SetFocus(0);
        m_root->RemoveUI(m_contentBoard->Board(), 0, 0);
    }
    if (m_bookcase != nullptr) {
        m_bookcase->Board()->SetFocus(0);
        m_root->RemoveUI(m_bookcase->Board(), 0, 0);
        SetDownNow(0);
        delete m_bookcase;
        m_bookcase = nullptr;
        m_menuBar->SetMenuAble(1, 1);
    }
    m_root->RemoveUI(m_tabBar, 0, 0);
    m_root->RemoveUI(m_rightArrow, 0, 0);
    m_root->RemoveUI(m_leftArrow, 0, 0);
    m_menuBar->CloseMenu();
    m_mainStatic->RePaintThis();
}

void KJMain::AddMain() {
    m_viewState = MAINSTATE_TABS;
    m_reenterTab = 0;
    m_menuBar->SetMenuAble(2, 1);
    m_menuBar->OpenMenu();
    m_root->AddUI(kRightArrowAt, m_rightArrow, 0, 1);
    m_root->AddUI(kLeftArrowAt, m_leftArrow, 0, 1);
    m_root->AddUI({10, 0}, m_tabBar, 0, 1);
    UIBase* section = nullptr;
    if (CurrentTab() != TAB_BOOKCASE) {
        ISectionBoardMaker* maker = ISectionBoardMaker::Installed();
        if (m_contentBoard == nullptr && maker != nullptr) {
            m_contentBoard = maker->NewContentBoard(this);
            m_contentBoard->Board()->SetForwardKey(static_cast<int16_t>(KEY_UP));
        }
        if (m_contentBoard != nullptr) {
            section = m_contentBoard->Board();
            m_root->AddUI(kSectionAt, section, 0, 1);
        }
    } else {
        if (m_bookcase == nullptr) {
            AddBookcase(0);
        } else {
            m_root->AddUI(kSectionAt, m_bookcase->Board(), 0, 1);
            SetDownNow(1);
        }
        if (m_bookcase != nullptr) {
            SetReceiver(m_bookcase->Receiver());
            m_bookcase->ReSetLeftListCoo();
            section = m_bookcase->Board();
        }
    }
    m_root->SetFocusToUI(m_tabBar->IsFocus() != 0 || section == nullptr ? m_tabBar : section, 1);
    m_mainStatic->RePaintThis();
}

void KJMain::AddWrongIDMsgBox() {
    if (m_wrongIdShown != 0) {
        return;
    }
    m_wrongIdShown = 1;
    KJGStatus::GetInst()->SetModal(1);
    // The tip table lives as long as the process; the box keeps the pointer.
    kjchar* text = const_cast<kjchar*>(KJGStatus::GetInst()->GetTiShi(kWrongIdText));
    m_wrongIdBox = new UIMessage(nullptr, text, kWrongIdStyle, kWrongIdTag);
    m_wrongIdBox->AdjustWidgetPos({10, 30}, kBoxTextId);
    m_wrongIdBox->AdjustWidgetSize({138, 100}, kBoxTextId);
    m_root->AddModalUI(kWrongIdAt, m_wrongIdBox);
    m_root->SetFocusToUI(m_wrongIdBox, 0);
    m_menuBar->SetDisable(0);
    m_root->RePaint();
}

void KJMain::OnWrongIdAnswer(uintptr_t answer) {
    if (answer == MSGBOX_LEFT) {
        PostMSG(MSG_QUIT, 0, 0);
        return;
    }
    if (answer != MSGBOX_RIGHT) {
        return;
    }
    m_wrongIdShown = 0;
    KJGStatus::GetInst()->SetModal(0);
    m_root->RemoveUI(m_wrongIdBox, 0, 0);
    delete m_wrongIdBox;
    m_wrongIdBox = nullptr;
    m_menuBar->SetDisable(1);
    if (m_contentBoard != nullptr) {
        m_contentBoard->Board()->RePaintThis();
        m_contentBoard->StopFlashAllUI();
    }
    m_mainStatic->RePaintThis();
    m_menuBar->RePaintThis();
}

void KJMain::ShowTip(const kjchar* text) {
    uint8_t tab = CurrentTab();
    if (tab != TAB_BOOKCASE && m_contentBoard != nullptr) {
        m_contentBoard->AddTiShi(1, text);
    } else if (tab == TAB_BOOKCASE && m_bookcase != nullptr) {
        m_bookcase->AddTiShi(1, text);
    }
}

void KJMain::OnLine() { ShowTip(KJGStatus::GetInst()->GetTiShi(kOnlineTip)); }

void KJMain::OffLine() { ShowTip(KJGStatus::GetInst()->GetTiShi(kOfflineTip)); }

void KJMain::LoadMagFailedTiShi() {
    const kjchar* text = KJGStatus::GetInst()->GetTiShi(kLoadFailedTip);
    if (m_contentBoard != nullptr) {
        m_contentBoard->AddTiShi(1, text);
    }
    if (m_bookcase != nullptr) {
        m_bookcase->AddTiShi(1, text);
    }
}

void KJMain::SetToCustomSta() {
    m_savedState = m_viewState;
    m_viewState = MAINSTATE_CUSTOMIZE;
}

void KJMain::GetNetManLeftAndRight(int32_t& left, int32_t& right) const {
    left = m_channelLeft;
    right = m_channelRight;
}

void KJMain::SetFocusToAllUIMan() {
    if (m_tabBar->GetFocusButIndex() == TAB_BOOKCASE) {
        if (m_bookcase != nullptr) {
            m_root->SetFocusToUI(m_bookcase->Board(), 1);
        }
    } else if (m_contentBoard != nullptr) {
        m_root->SetFocusToUI(m_contentBoard->Board(), 1);
    }
}

void KJMain::SetFocusToKJmain() {
    UIBase* parts[] = {m_tabBar, m_contentBoard != nullptr ? m_contentBoard->Board() : nullptr,
                       m_bookcase != nullptr ? m_bookcase->Board() : nullptr};
    for (UIBase* part : parts) {
        if (part != nullptr && part->IsFocus() != 0) {
            m_root->SetFocusToUI(part, 1);
            return;
        }
    }
}

// The full-screen boards with clocks of their own come with their screens.
void KJMain::SetTime(_zTMSG clock) {
    if (KJGStatus::GetInst()->GetModal() != 0 || clock.id != kClockTick) {
        return;
    }
    m_menuBar->SetTime(static_cast<uint32_t>(clock.p2), static_cast<uint32_t>(clock.p1));
}

void KJMain::StartFlashMenu(const kjchar* text) { m_menuBar->MStartFlash(text); }

void KJMain::StopFlashMenu() { m_menuBar->MStopFlash(); }

void KJMain::RunFlashMenu() { m_menuBar->MRunFlash(); }

void KJMain::SetMenuDis(int enable) {
    if (enable == 0) {
        m_menuBar->SetDisable(0);
        return;
    }
    m_menuBar->SetDisable(1);
    m_menuBar->RePaintThis();
    m_mainStatic->RePaintThis();
}

void KJMain::SetMenuVisiable(int visible) {
    m_menuBar->SetVisible(visible, 1);
    m_tabBar->SetVisible(visible, 1);
    m_rightArrow->SetVisible(visible, 1);
    m_leftArrow->SetVisible(visible, 1);
}

void KJMain::SetXiaXin() { m_menuBar->SetXiaXin(); }

void KJMain::ClearTips() {
    if (m_contentBoard != nullptr) {
        m_contentBoard->AddTiShi(0, nullptr);
    }
    if (m_bookcase != nullptr) {
        m_bookcase->AddTiShi(0, nullptr);
    }
}

void KJMain::OnArrowButton(uint32_t id) {
    m_root->SetFocusToUI(m_tabBar, 1);
    int32_t focused = m_tabBar->GetFocusButIndex();
    int32_t current = m_tabBar->GetCurIndex();
    if (id == kLeftArrowId) {
        if (focused == TAB_BOOKCASE && current == TAB_BOOKCASE) {
            m_edgeTabArmed = 0;
            m_tabBar->SetFocusTo(TAB_INTERNET);
            m_root->RePaint(kTopArea);
        } else if (focused != TAB_BOOKCASE) {
            m_tabBar->FocusFront();
        }
    } else {
        if (focused == TAB_INTERNET && current == TAB_INTERNET) {
            m_edgeTabArmed = 0;
            m_tabBar->SetFocusTo(TAB_BOOKCASE);
        } else if (focused != TAB_INTERNET) {
            m_tabBar->FocusNextBut();
        }
    }
    EnterTab(m_tabBar->GetCurIndex());
}

// The content board's animation stopped, both boards' tips cleared.
void KJMain::StopBoardsBusy() {
    if (m_contentBoard != nullptr) {
        m_contentBoard->StopFlashAllUI();
        m_contentBoard->AddTiShi(0, nullptr);
    }
    if (m_bookcase != nullptr) {
        m_bookcase->AddTiShi(0, nullptr);
    }
}

void KJMain::OnButtonArrowKey(uintptr_t key) {
    if (key == KEY_UP || key == KEY_DOWN) {
        return;
    }
    StopBoardsBusy();
    uint8_t tab = CurrentTab();
    if (key == KEY_RIGHT && tab == TAB_INTERNET) {
        SetReceiver(this);
        PostMSG(NAV_WRAP_TO_BOOKCASE, 0, 0);
    } else if (key == KEY_LEFT && tab == TAB_BOOKCASE) {
        SetReceiver(this);
        PostMSG(NAV_WRAP_TO_INTERNET, 0, 0);
    } else {
        EnterTab(m_tabBar->GetCurIndex());
    }
}

void KJMain::OnFocusIn(uintptr_t id) {
    ClearTips();
    if (id < MainTop::kFirstTabId || id >= MainTop::kFirstTabId + MainTop::kTabs) {
        return;
    }
    int32_t tab = static_cast<int32_t>(id - MainTop::kFirstTabId);
    // The wrapped-to edge tab is entered by the wrap itself, not by its focus notification.
    if ((tab == TAB_BOOKCASE || tab == TAB_INTERNET) && m_edgeTabArmed == 0) {
        m_edgeTabArmed = 1;
        return;
    }
    EnterTab(tab);
}

int KJMain::OnUserMSGHandle(_zTMSG msg) {
    if (msg.id != UMSG_MSGBOX_RESULT) {
        ToDoMenuMsg(msg);
    }
    switch (msg.id) {
    case UMSG_BUTTON_CLICKED:
        ClearTips();
        if (msg.p1 == kLeftArrowId || msg.p1 == kRightArrowId) {
            OnArrowButton(static_cast<uint32_t>(msg.p1));
        }
        break;
    case UMSG_BUTTON_ARROW:
        OnButtonArrowKey(msg.p2);
        break;
    case UMSG_FOCUS_IN:
        OnFocusIn(msg.p1);
        break;
    case UMSG_MSGBOX_RESULT:
        if (m_wrongIdShown != 0) {
            OnWrongIdAnswer(msg.p1);
        } else if (m_deleteBox != nullptr) {
            OnDeleteAnswer(msg);
        } else if (m_exitBox != nullptr) {
            OnExitAnswer(msg.p1);
        }
        break;
    default:
        break;
    }
    return 1;
}

int KJMain::OnSysMSGHandle(_zTMSG msg) {
    switch (msg.id) {
    case NAV_WRAP_TO_BOOKCASE:
        m_edgeTabArmed = 0;
        m_tabBar->SetFocusTo(TAB_BOOKCASE);
        GotoBookCase(0);
        break;
    case NAV_WRAP_TO_INTERNET:
        m_edgeTabArmed = 0;
        m_tabBar->SetFocusTo(TAB_INTERNET);
        GotoInternet();
        m_root->RePaint(kTopArea);
        break;
    case NAV_CLOSE_MENU:
        m_menuBar->CloseMenu();
        break;
    case NAV_ASK_EXIT:
        AskExit();
        break;
    case NAV_EDIT_ACCOUNT:
        KJGStatus::GetInst()->GotoReg(msg.p2 == 0 ? kRegEditPassword : kRegEditMobile, 0);
        break;
    case NAV_ASK_DELETE:
        AskDelete();
        break;
    case MSG_TIMER_FIRED:
        PostMSG({MSG_TIMER_START, TIMER_TICK, 1000, 0});
        break;
    default:
        break;
    }
    return 1;
}

void KJMain::StaticShow(KJScreenImage* img, _zTPOINT /*origin*/) {
    if (KJGStatus::GetInst()->GetModal() == 0 && m_viewState == MAINSTATE_TABS) {
        ShowTabsBack(img, nullptr);
    }
}

void KJMain::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) {
    if (KJGStatus::GetInst()->GetModal() == 0 && m_viewState == MAINSTATE_TABS) {
        _zTRECT screenClip = KJRectAdd(clip, origin);
        ShowTabsBack(img, &screenClip);
    }
}

void KJMain::ShowTabsBack(KJScreenImage* img, const _zTRECT* clip) {
    const KJGskin* skin = KJGStatus::GetInst()->GetGskin();
    _zTRECT right = Clipped(skin->GetRect(kRightRect), clip);
    if (!Empty(right)) {
        img->FillRect(&right, skin->GetColor(kRightColor));
    }
    img->line({63, 34}, {63, 296}, kDividerDark);
    img->line({64, 34}, {64, 296}, kDividerLight);
    _zTRECT left = Clipped(skin->GetRect(kLeftRect), clip);
    if (!Empty(left)) {
        img->FillRect(&left, skin->GetColor(kLeftColor));
    }
}

void KJMain::ToDoMenuMsg(_zTMSG msg) {
    UIMenu* menu = m_menuBar->GetMenu();
    if (msg.id == MENU_RIGHT) {
        if (!ReducedMenu() && menu->GetIndex() == static_cast<int16_t>(kSubMenuItem) &&
            m_menuBar->GetSubMenu() == nullptr) {
            m_menuBar->AddMenu2AndMenu(2);
            m_root->SetFocusToUI(m_menuBar->GetSubMenu(), 1);
            menu->SetFocus(0);
        }
        return;
    }
    if (msg.id != MENU_ITEM_CHOSEN) {
        return;
    }
    StopBoardsBusy();
    // The sub-menu's items come with the top-up and settings screens.
    if (msg.p1 == KJMainMenu::kSubMenuId && !ReducedMenu()) {
        m_menuBar->SetUIPostion();
        return;
    }
    if (msg.p1 == KJMainMenu::kMenuId) {
        m_menuBar->UserMsg(msg);
        OnPopupChoice(msg);
    }
}

void KJMain::OnPopupChoice(_zTMSG msg) {
    uintptr_t item = msg.p2;
    if (item == kSubMenuItem && ReducedMenu()) {
        item = kSwitchUserItem;
    }
    switch (item) {
    case kOnlineItem:
        m_menuBar->SetOffLine();
        if (m_bookcase != nullptr) {
            m_bookcase->AddUserInfo();
        }
        break;
    case kSubMenuItem:
        m_menuBar->AddMenu2AndMenu(2);
        break;
    case kSwitchUserItem:
        KJGStatus::GetInst()->GotoReg(kRegSwitchUser, 0);
        break;
    default:
        break;
    }
}

UIMessage* KJMain::AddBox(int16_t text, int32_t tag) {
    // The tip table lives as long as the process; the box keeps the pointer.
    auto* tip = const_cast<kjchar*>(KJGStatus::GetInst()->GetTiShi(text));
    auto* box = new UIMessage(nullptr, tip, kWrongIdStyle, tag);
    m_root->AddModalUI(kBoxAt, box);
    m_root->SetFocusToUI(box, 0);
    return box;
}

void KJMain::CloseBox(UIMessage*& box) {
    KJGStatus::GetInst()->SetModal(0);
    m_root->RemoveUI(box, 0, 0);
    delete box;
    box = nullptr;
    m_menuBar->OpenMenu();
}

void KJMain::AskExit() {
    if (m_exitBox != nullptr) {
        return;
    }
    ClearTips();
    m_menuBar->CloseMenu();
    KJGStatus::GetInst()->SetModal(1);
    m_exitBox = AddBox(kExitText, kExitTag);
    m_root->RePaint();
}

void KJMain::AskDelete() {
    if (m_deleteBox != nullptr) {
        return;
    }
    m_menuBar->CloseMenu();
    m_deleteBox = AddBox(kDeleteText, kDeleteTag);
    m_root->RePaint();
}

// Whatever the answer, the tab view comes back before the bookcase acts on it.
void KJMain::OnDeleteAnswer(_zTMSG msg) {
    CloseBox(m_deleteBox);
    m_root->RemoveUI(m_tabBar, 0, 0);
    if (m_bookcase != nullptr) {
        m_root->RemoveUI(m_bookcase->Board(), 0, 0);
    }
    SetDownNow(0);
    m_root->AddUI({10, 0}, m_tabBar, 0, 1);
    m_tabBar->SetFocus(0);
    if (m_bookcase != nullptr) {
        UIBoard* board = m_bookcase->Board();
        m_root->AddUI(kSectionAt, board, 0, 1);
        SetReceiver(m_bookcase->Receiver());
        SetDownNow(1);
        m_bookcase->ReSetLeftListCoo();
        m_root->SetFocusToUI(board, 1);
        if (UIBase* button = board->GetUI(kBookcaseDeleteId)) {
            board->SetFocusToUI(button, 1);
        }
        m_bookcase->OnUserMSGHandle(msg);
    }
    m_root->RePaint(kWholeScreen);
}

void KJMain::OnExitAnswer(uintptr_t answer) {
    if (answer == MSGBOX_LEFT) {
        PostMSG(MSG_QUIT, 0, 0);
        return;
    }
    if (answer != MSGBOX_RIGHT) {
        return;
    }
    CloseBox(m_exitBox);
    m_root->RemoveUI(m_tabBar, 0, 0);
    const bool bookcaseTab = CurrentTab() == TAB_BOOKCASE;
    if (bookcaseTab && m_bookcase != nullptr) {
        m_root->RemoveUI(m_bookcase->Board(), 0, 0);
    }
    if (bookcaseTab) {
        SetDownNow(0);
    } else if (m_contentBoard != nullptr) {
        m_root->RemoveUI(m_contentBoard->Board(), 0, 0);
    }
    m_root->AddUI({10, 0}, m_tabBar, 0, 1);
    m_tabBar->SetFocus(0);
    if (bookcaseTab && m_bookcase != nullptr) {
        m_root->AddUI(kSectionAt, m_bookcase->Board(), 0, 1);
        SetReceiver(m_bookcase->Receiver());
        m_bookcase->ReSetLeftListCoo();
        m_root->SetFocusToUI(m_bookcase->Board(), 1);
    } else if (!bookcaseTab && m_contentBoard != nullptr) {
        m_root->AddUI(kSectionAt, m_contentBoard->Board(), 0, 1);
        m_root->SetFocusToUI(m_contentBoard->Board(), 1);
        SetReceiver(m_contentBoard->Receiver());
    }
    if (bookcaseTab) {
        SetDownNow(1);
    }
    m_mainStatic->RePaintThis();
    m_root->RePaint();
}
