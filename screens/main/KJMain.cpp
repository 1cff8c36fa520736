/*
 * Runs the main screen: a tab bar with two arrows above either the bookcase or the content board,
 * which give way to full-screen boards and come back when those close. Widget and menu messages
 * arrive in OnUserMSGHandle, navigation messages in OnSysMSGHandle, and both hand over to the open
 * and close methods. The current tab is kept in KJStats, while m_viewState tells the background
 * painting and the clock which view is up. A null board pointer means that the board is not open.
 * Whatever is needed from a board has to be copied before it is dropped, and the system message
 * receiver has to follow the board in use.
 */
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
#include "core/kjstr.h"
#include "net/KJListCache.h"
#include "net/KJNetDef.h"
#include "core/KJUserInfo.h"
#include "screens/main/AddMoney.h"
#include "screens/main/HighLevel.h"
#include "screens/main/IBookcaseBoard.h"
#include "screens/main/IChannelBoard.h"
#include "screens/main/IContentBoard.h"
#include "screens/main/INewsItemBoard.h"
#include "screens/main/ISectionBoardMaker.h"
#include "screens/main/IStoreBoard.h"
#include "screens/main/KJMainMenu.h"
#include "screens/main/KJNavID.h"
#include "screens/main/MainTop.h"
#include "ui/UIBoard.h"
#include "ui/UIButton.h"
#include "ui/UIMenu.h"
#include "ui/UIMessage.h"
#include "ui/UIMsgID.h"
#include "ui/UIStatic.h"

#include <cstring>

namespace {
constexpr uint32_t kRightArrowImage = 102;
constexpr uint32_t kLeftArrowImage = 103;
constexpr _zTSIZE kArrowSize{10, 34};
// The arrows made again after a full-screen board closed.
constexpr _zTSIZE kRebuiltArrowSize{16, 44};
constexpr _zTPOINT kTabBarAt{10, 0};
constexpr _zTPOINT kFullScreenAt{0, 0};
// The store page's bottom line, repainted when the column and article choice closed.
constexpr _zTRECT kStoreBottom{5, 300, 200, 20};
// The background of the store page and channel views: the left column and the right side.
constexpr _zTRECT kTitleLeft{0, 0, 83, 296};
// The two sides meet at x 83 and together span the screen: 83 + 157 = 240.
constexpr _zTRECT kTitleRight{83, 0, 157, 296};
constexpr _zTCOLOR kTitleLeftColor{244, 243, 241, 0};
constexpr _zTCOLOR kTitleRightColor{255, 255, 255, 0};
constexpr uint32_t kFeedPriority = PRIO_NORMAL;
// The height of 299 leaves the lowest 21 of the screen's 320 rows outside the background widget.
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
// SetTime tells a clock message by this id and then reads the time from p1 and p2.
constexpr uint32_t kClockTick = 0x5503;
// Pop-up items.
constexpr uintptr_t kOnlineItem = 0;
constexpr uintptr_t kRecommendItem = 1;
constexpr uintptr_t kHelpItem = 2;
constexpr uintptr_t kSettingsItem = 3;
// In the reduced menu the same index stands for switching the user; OnPopupChoice turns 4 into 5
// there.
constexpr uintptr_t kSubMenuItem = 4;
constexpr uintptr_t kSwitchUserItem = 5;
// Sub-menu items: the SMS subscription, the SMS top-up and the card top-up open the top-up
// screen in the mode of their index; then cancel the subscription and help.
constexpr uintptr_t kCancelItem = 3;
constexpr uintptr_t kSubHelpItem = 4;
constexpr int16_t kRunsOutTip = 193;
constexpr int16_t kNoSubscriptionTip = 161;
constexpr uint8_t kRegSwitchUser = 1;
constexpr uint8_t kRegEditPassword = 2;
constexpr uint8_t kRegEditMobile = 3;

// The account mode is read afresh on each call, so a changed mode takes effect at the next menu
// message without rebuilding this screen.
bool ReducedMenu() { return KJGStatus::GetInst()->GetTulveIni().accountMode == 2; }

// The caller owns the button and still has to add it to the root board.
UIButton* NewArrow(uint32_t id, uint32_t image, _zTSIZE size) {
    KJResImage* picture = KJGStatus::GetInst()->GetMainRes()->GetImage(image);
    return new UIButton(id, size, 1, picture, nullptr, nullptr, nullptr);
}

// The buffer (made on first use) zeroed and filled with text, cut to leave its terminator: the
// boards' texts can be shorter than the buffer, so it is not copied whole.
char* Refill(std::unique_ptr<char[]>& buffer, size_t bytes, const char* text) {
    // A buffer once made is not enlarged, so bytes has to be the same in each call for one buffer.
    if (!buffer) {
        buffer = std::make_unique<char[]>(bytes);
    }
    // strncpy writes no terminator when text fills the bytes - 1 places, so the zeroed last byte
    // supplies it: with 8 bytes, a text of 10 characters is kept as 7 and a zero. A null text
    // leaves an empty string.
    memset(buffer.get(), 0, bytes);
    if (text != nullptr) {
        strncpy(buffer.get(), text, bytes - 1);
    }
    return buffer.get();
}

// An open board repainted and its busy animation stopped.
template <typename Board> void Unbusy(Board* board, void (Board::*stop)()) {
    // A null board is one that is not open, so callers can pass their members unchecked.
    if (board != nullptr) {
        board->Board()->RePaintThis();
        (board->*stop)();
    }
}

// An empty rectangle is skipped because cutting two areas that do not meet yields one, as happens
// when a repaint touches one side of the background and not the other.
void Paint(KJScreenImage* img, const _zTRECT& r, _zTCOLOR color) {
    if (r.w != 0 && r.h != 0) {
        img->FillRect(&r, color);
    }
}

bool Empty(const _zTRECT& r) { return r.w == 0 || r.h == 0; }

// r cut to clip when there is a clip; empty when they do not meet.
_zTRECT Clipped(const _zTRECT& r, const _zTRECT* clip) {
    // Both rectangles have to be in the same coordinates; the painting code passes a clip already
    // moved to screen coordinates.
    return clip == nullptr ? r : CutRect(r, *clip);
}

// Sent when the internet tab is left. Without an installed network side it does nothing.
void PostWake() {
    if (INetEntry* net = INetEntry::Installed()) {
        net->PostMsg(REQ_WAKE, 0, 0, kWakePriority);
    }
}

// The receiver is handed over as a plain pointer. When the board behind it is deleted, another
// receiver has to be set before the next system message is delivered.
void SetReceiver(SysMSGInterface* receiver) { KJTulVe::GetInst()->SetSysMSGHandle(receiver); }
} // namespace

KJMain::KJMain(int32_t flag) : m_root(UIBoard::GetGlobalBoard()) {
    KJGStatus* status = KJGStatus::GetInst();
    // StaticShow and SetTime return early while the modal flag is set, so a flag left over from an
    // earlier screen would keep the background unpainted and the clock still.
    status->SetModal(0);
    m_mainStatic = new UIStatic(this, kBackId, kBackSize);
    m_root->AddUI({0, 0}, m_mainStatic, 1, 1);
    // The argument works as an enabled flag: 0 switches the widget off and 1 switches it on, as
    // SetMenuDis shows.
    m_mainStatic->SetDisable(0);
    // The main screen takes the role first, and a board made further down may take it over.
    SetReceiver(this);
    m_menuBar = new KJMainMenu(this);

    m_rightArrow = NewArrow(kRightArrowId, kRightArrowImage, kArrowSize);
    m_leftArrow = NewArrow(kLeftArrowId, kLeftArrowImage, kArrowSize);
    m_root->AddUI(kRightArrowAt, m_rightArrow, 0, 1);
    m_root->AddUI(kLeftArrowAt, m_leftArrow, 0, 1);

    m_tabBar = new MainTop(this);
    m_tabBar->SetNextKey(static_cast<int16_t>(KEY_DOWN));
    _zTPOINT barAt = status->GetGskin()->GetPoint(0);
    // The bar starts 10 to the right of the skin's point, which is the width of the left arrow.
    m_root->AddUI({barAt.x + 10, barAt.y}, m_tabBar, 0, 1);

    KJStats* stats = status->GetStats();
    // The stored tab decides which section the screen opens with, so it returns to the tab that
    // was last in use.
    uint8_t tab = stats->GetLastTopIdx();
    if (tab == TAB_BOOKCASE) {
        stats->SetLastTopIdx(TAB_BOOKCASE);
        AddBookcase(5);
    } else if (tab <= TAB_INTERNET) {
        // A stored value above TAB_INTERNET is not passed on, and the bar keeps the current tab it
        // was made with.
        m_tabBar->SetCurUI(static_cast<int16_t>(tab));
    }
    // The content board is made even when the bookcase tab comes first, because EnterContentTab
    // puts it on the root board but does not create it.
    MakeContentBoard();
    if (tab == TAB_BOOKCASE) {
        // The content board made itself the receiver; on tab 0 it shows nothing.
        SetReceiver(m_bookcase != nullptr ? m_bookcase->Receiver() : this);
    } else if (m_contentBoard != nullptr) {
        if (tab == TAB_INTERNET) {
            // The internet tab is filled from an XML feed, so the request is posted here with the
            // same three calls, in the same order, as in EnterContentTab.
            m_contentBoard->SetLAndRNet(1);
            m_contentBoard->GetTopStaInfo();
            m_contentBoard->PostMsgFindXML();
        }
        m_root->AddUI(kSectionAt, m_contentBoard->Board(), 0, 1);
    }
    m_root->SetFocusToUI(m_tabBar, 1);
    m_root->SetUserMsgHandle(this);
    // Flag 0 also sends the user on to the registration screen; other values stay on the main
    // screen.
    if (flag == 0) {
        status->GotoReg(1, 0);
    }
    m_root->RePaint();
}

// The root board was emptied by the switch that left this screen.
KJMain::~KJMain() {
    // Boards that were never opened, or are closed by now, are null, and deleting a null pointer
    // does nothing, so no checks are needed.
    delete m_bookcase;
    delete m_tabBar;
    delete m_mainStatic;
    delete m_menuBar;
    delete m_deleteBox;
    delete m_contentBoard;
    delete m_titlePage;
    delete m_channelBoard;
    delete m_newsItem;
    delete m_rightArrow;
    delete m_leftArrow;
    delete m_exitBox;
    delete m_wrongIdBox;
    delete m_topUpBoard;
    delete m_highLevel;
}

// The index lives in the statistics object and not in this screen, so it outlasts the screen and
// the constructor can read it back.
uint8_t KJMain::CurrentTab() { return KJGStatus::GetInst()->GetStats()->GetLastTopIdx(); }

// The bookcase of tab 0 on the root board (when the maker makes one), with the download-now flag.
void KJMain::AddBookcase(int32_t startView) {
    MakeBookcase(startView);
    if (m_bookcase != nullptr) {
        m_root->AddUI(kSectionAt, m_bookcase->Board(), 0, 1);
    }
    // The flag is set even when the maker gave no bookcase; it follows the tab rather than the
    // board.
    SetDownNow(1);
}

// m_bookcase is overwritten without being deleted, so the caller has to drop an old bookcase
// first. The member is null afterwards when no maker is installed.
void KJMain::MakeBookcase(int32_t startView) {
    ISectionBoardMaker* maker = ISectionBoardMaker::Installed();
    m_bookcase = maker != nullptr ? maker->NewBookcase(this, startView) : nullptr;
    if (m_bookcase != nullptr) {
        // This is the counterpart of the tab bar's KEY_DOWN, so that the keys lead back and forth
        // between the bar and the section below it.
        m_bookcase->Board()->SetForwardKey(static_cast<int16_t>(KEY_UP));
    }
}

// As with MakeBookcase, an old content board has to be gone before this call, and the member may
// be null after it. A new board also makes itself the system message receiver, so a caller that
// wants another one has to set it afterwards.
void KJMain::MakeContentBoard() {
    ISectionBoardMaker* maker = ISectionBoardMaker::Installed();
    m_contentBoard = maker != nullptr ? maker->NewContentBoard(this) : nullptr;
    if (m_contentBoard != nullptr) {
        m_contentBoard->Board()->SetForwardKey(static_cast<int16_t>(KEY_UP));
    }
}

// A full-screen board at the top left, focused (news items take the focus themselves).
void KJMain::AddFullScreen(UIBoard* board, bool focus) {
    m_root->AddUI(kFullScreenAt, board, 1, 1);
    if (focus) {
        m_root->SetFocusToUI(board, 1);
    }
}

// Makes a new bookcase on each real entry and takes the content board off the root board without
// deleting it. The value of focus does two jobs: it is the new bookcase's start view, and a
// nonzero one also moves the focus into the board.
void KJMain::GotoBookCase(char focus) {
    uint8_t tab = CurrentTab();
    if (tab == TAB_INTERNET) {
        PostWake();
    }
    // Entering the tab that is already shown changes nothing unless m_reenterTab asks for it. That
    // keeps repeated focus messages from rebuilding the bookcase.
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
    // The old bookcase was deleted above, so the role has to go to the new one, or to this screen
    // when there is none.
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

// One content board serves the four tabs beside the bookcase. Moving between them keeps the board
// and reloads what it shows; coming from the bookcase also puts it on the root board.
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
            // The bookcase comes off the root board but stays alive, so m_bookcase can be set
            // while another tab is shown. GotoBookCase deletes it before it makes the next one.
            m_root->RemoveUI(m_bookcase->Board(), 0, 0);
        }
        SetDownNow(0);
    }
    m_mainStatic->RePaintThis();
    if (m_contentBoard != nullptr) {
        // SetTopStaInfo runs while the old tab is still stored and GetTopStaInfo once the new one
        // is. The order has to stay, because the content board takes its tab from the stored
        // index.
        m_contentBoard->SetTopStaInfo();
    }
    KJGStatus::GetInst()->GetStats()->SetLastTopIdx(static_cast<char>(tab));
    // The tab change is already recorded at this point, even though there is no board to show it.
    if (m_contentBoard == nullptr) {
        return;
    }
    if (tab == TAB_INTERNET) {
        m_contentBoard->SetLAndRNet(1);
        m_contentBoard->GetTopStaInfo();
        m_contentBoard->PostMsgFindXML();
    } else {
        m_contentBoard->GetTopStaInfo();
        // The catalogue tabs ask for their left list, where the internet tab asks for its feed.
        m_contentBoard->PostMsgFindLeftList();
    }
    // Coming from another content tab the board is already on the root board, so adding it again
    // would place it twice.
    if (bookcaseLeft) {
        m_root->AddUI(kSectionAt, m_contentBoard->Board(), 1, 1);
    }
}

// Values that are not tabs are ignored, so an index from the tab bar can be passed on without a
// check.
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

// Clears the tab view for a full-screen board, and AddMain undoes it. The content board, the tab
// bar and the arrows are taken off but kept, while the bookcase is deleted and made again on
// return.
void KJMain::ReMoveMain() {
    // With the state no longer MAINSTATE_TABS, StaticShow stops painting the tab background under
    // the full-screen board.
    m_viewState = MAINSTATE_FULLSCREEN;
    if (m_contentBoard != nullptr) {
        // The focus is cleared before removal. The tab bar's focus is not touched here, and
        // AddMain looks at it to choose where the focus goes.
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

// Brings the tab view back after ReMoveMain, showing the section that belongs to the stored tab. A
// section that does not exist is made here, which is the usual case for the bookcase.
void KJMain::AddMain() {
    m_viewState = MAINSTATE_TABS;
    m_reenterTab = 0;
    m_menuBar->SetMenuAble(2, 1);
    m_menuBar->OpenMenu();
    m_root->AddUI(kRightArrowAt, m_rightArrow, 0, 1);
    m_root->AddUI(kLeftArrowAt, m_leftArrow, 0, 1);
    m_root->AddUI({10, 0}, m_tabBar, 0, 1);
    // This stays null when no board could be made, and the focus then falls back to the tab bar.
    UIBase* section = nullptr;
    if (CurrentTab() != TAB_BOOKCASE) {
        if (m_contentBoard == nullptr) {
            MakeContentBoard();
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
            // Deleting the bookcase or opening a full-screen board may have moved the role
            // elsewhere, so it is given to the bookcase that is shown now.
            SetReceiver(m_bookcase->Receiver());
            m_bookcase->ReSetLeftListCoo();
            section = m_bookcase->Board();
        }
    }
    // A tab bar still marked as focused keeps the focus, so a user who left from the tab row comes
    // back to it; otherwise the section gets it.
    m_root->SetFocusToUI(m_tabBar->IsFocus() != 0 || section == nullptr ? m_tabBar : section, 1);
    m_mainStatic->RePaintThis();
}

// mode is a sub-menu index from 0 to 2 or one of the cancel modes. A top-up screen that is still
// open is closed first, so its pointer is not overwritten.
void KJMain::GotoBaoYue(int32_t mode) {
    ReMoveMain();
    CloseTopUp();
    m_topUpBoard = new AddMoney(this, static_cast<int16_t>(mode));
    m_root->AddUI({0, 0}, m_topUpBoard, 0, 1);
    // The screen takes the keys: it presses its soft buttons itself.
    m_root->SetFocusToUI(m_topUpBoard, 1);
    m_root->RePaint();
}

void KJMain::OpenHighLevel(int16_t mode) {
    // A second request is dropped, whatever mode it asks for, while a settings screen is open.
    if (m_highLevel != nullptr) {
        return;
    }
    ReMoveMain();
    m_highLevel = new HighLevel(this, mode);
    m_root->AddUI({0, 0}, m_highLevel, 0, 1);
    m_root->SetFocusToUI(m_highLevel, 1);
    // This lets the stored tab be entered again although it counts as current; AddMain clears it
    // when the tab view returns.
    m_reenterTab = 1;
    m_root->RePaint();
}

// The sub-menu's help takes whichever settings screen is open rather than a second one.
void KJMain::ShowHelp() {
    ReMoveMain();
    if (m_highLevel == nullptr) {
        m_highLevel = new HighLevel(this, HIGHLEVEL_HELP);
        m_root->AddUI({0, 0}, m_highLevel, 0, 1);
    }
    m_root->SetFocusToUI(m_highLevel, 1);
    m_reenterTab = 1;
    m_root->RePaint();
}

// Removes the screen without restoring the tabs. The NAV_HIGHLEVEL_CLOSED case calls AddMain
// afterwards, because the focus can go to a section only when one is back on the root board.
void KJMain::CloseHighLevel() {
    if (m_highLevel == nullptr) {
        return;
    }
    m_root->RemoveUI(m_highLevel, 0, 0);
    delete m_highLevel;
    m_highLevel = nullptr;
}

// GotoBaoYue also calls this to replace an open screen, so it leaves the tab view alone and
// accepts that nothing is open.
void KJMain::CloseTopUp() {
    if (m_topUpBoard == nullptr) {
        return;
    }
    m_root->RemoveUI(m_topUpBoard, 0, 0);
    delete m_topUpBoard;
    m_topUpBoard = nullptr;
}

void KJMain::AddWrongIDMsgBox() {
    // The flag holds the number of these boxes to one and also tells OnUserMSGHandle whose answer
    // a box result is.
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
    // The menu bar is switched off while the box is up and on again in OnWrongIdAnswer.
    m_menuBar->SetDisable(0);
    m_root->RePaint();
}

// The left button quits and leaves the box standing, as the whole program ends. The right button
// closes the box and wakes up whatever was open below it. Other answers are ignored.
void KJMain::OnWrongIdAnswer(uintptr_t answer) {
    if (answer == MSGBOX_LEFT) {
        PostMSG(MSG_QUIT, 0, 0);
        return;
    }
    if (answer != MSGBOX_RIGHT) {
        return;
    }
    m_wrongIdShown = 0;
    // The flag has to be off before the background is painted, since StaticShow draws nothing
    // while it is set.
    KJGStatus::GetInst()->SetModal(0);
    m_root->RemoveUI(m_wrongIdBox, 0, 0);
    delete m_wrongIdBox;
    m_wrongIdBox = nullptr;
    m_menuBar->SetDisable(1);
    // A board may have been showing its busy animation when the box came up. More than one can
    // exist at once, so each kind is tried and the null ones are passed over.
    Unbusy(m_contentBoard, &IContentBoard::StopFlashAllUI);
    Unbusy(m_titlePage, &IStoreBoard::StopFlashMagBoard);
    Unbusy(m_channelBoard, &IChannelBoard::StopFlashUINet);
    Unbusy(m_newsItem, &INewsItemBoard::StopFlashUIContent);
    if (m_highLevel != nullptr) {
        m_highLevel->RePaintThis();
    }
    if (m_topUpBoard != nullptr) {
        m_topUpBoard->RePaintThis();
    }
    m_mainStatic->RePaintThis();
    m_menuBar->RePaintThis();
}

// The text goes to the section of the stored tab, because the other board may exist without being
// on the screen.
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

void KJMain::LoadMagFailedTiShi() { TipBoth(KJGStatus::GetInst()->GetTiShi(kLoadFailedTip)); }

void KJMain::TipBoth(const kjchar* text) {
    if (m_contentBoard != nullptr) {
        m_contentBoard->AddTiShi(1, text);
    }
    if (m_bookcase != nullptr) {
        m_bookcase->AddTiShi(1, text);
    }
}

void KJMain::SetToCustomSta() {
    // CloseSubPage puts this state back when the choice over the store page closes. A second call
    // before that would save MAINSTATE_CUSTOMIZE itself and lose the way back.
    m_savedState = m_viewState;
    m_viewState = MAINSTATE_CUSTOMIZE;
}

// The two positions are kept by OpenNewsItem while the channel board is gone and set to zero by
// CloseChannel, so they serve a channel that is restored after a news item.
void KJMain::GetNetManLeftAndRight(int32_t& left, int32_t& right) const {
    left = m_channelLeft;
    right = m_channelRight;
}

void KJMain::SetFocusToAllUIMan() {
    // The choice follows the tab that has the focus in the bar, which may differ from the stored
    // tab.
    if (m_tabBar->GetFocusButIndex() == TAB_BOOKCASE) {
        if (m_bookcase != nullptr) {
            m_root->SetFocusToUI(m_bookcase->Board(), 1);
        }
    } else if (m_contentBoard != nullptr) {
        m_root->SetFocusToUI(m_contentBoard->Board(), 1);
    }
}

// Gives the focus again to the first part that is marked as focused, looking at the tab bar, then
// the content board, then the bookcase. If none is marked, the focus stays where it is.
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

// The bookcase and the content board have no clock: the soft-key bar shows it for them.
void KJMain::SetTime(_zTMSG clock) {
    // A message that arrives while a box is up is dropped; the display catches up with the next
    // one.
    if (KJGStatus::GetInst()->GetModal() != 0) {
        return;
    }
    if (clock.id == kClockTick) {
        if (m_viewState == MAINSTATE_CUSTOMIZE && m_titlePage != nullptr) {
            m_titlePage->SetPerson(clock);
        } else {
            // The menu bar takes the two values in the opposite order to the message: p2 first,
            // then p1.
            m_menuBar->SetTime(static_cast<uint32_t>(clock.p2), static_cast<uint32_t>(clock.p1));
        }
    }
    // The range covers the states of the store pages, from MAINSTATE_TITLE up to but not including
    // MAINSTATE_CHANNEL.
    if (m_viewState >= MAINSTATE_TITLE && m_viewState < MAINSTATE_CHANNEL &&
        m_titlePage != nullptr) {
        m_titlePage->SetPerson(clock);
    }
    // From here on the open boards get the message whatever its id, and one message can reach
    // several of them.
    if (m_channelBoard != nullptr) {
        m_channelBoard->SetTimerNet(clock);
    }
    if (m_newsItem != nullptr) {
        m_newsItem->SetTimerCon(clock);
    }
    if (m_topUpBoard != nullptr) {
        m_topUpBoard->SetTimerAddMoney(clock);
    }
    if (m_highLevel != nullptr) {
        m_highLevel->SetTimerHL(clock);
    }
}

void KJMain::StartFlashMenu(const kjchar* text) { m_menuBar->MStartFlash(text); }

void KJMain::StopFlashMenu() { m_menuBar->MStopFlash(); }

void KJMain::RunFlashMenu() { m_menuBar->MRunFlash(); }

void KJMain::SetMenuDis(int enable) {
    if (enable == 0) {
        m_menuBar->SetDisable(0);
        return;
    }
    // Switching the bar on repaints it and the background, while switching it off leaves the
    // picture as it is.
    m_menuBar->SetDisable(1);
    m_menuBar->RePaintThis();
    m_mainStatic->RePaintThis();
}

void KJMain::SetMenuVisiable(int visible) {
    m_menuBar->SetVisible(visible, 1);
    UIBase* parts[] = {m_tabBar, m_rightArrow, m_leftArrow};
    for (UIBase* part : parts) {
        if (part != nullptr) {
            part->SetVisible(visible, 1);
        }
    }
}

void KJMain::SetXiaXin() { m_menuBar->SetXiaXin(); }

// A first argument of 0 takes a tip away, where ShowTip passes 1 to show one. Both boards are
// cleared because TipBoth may have put a text on each.
void KJMain::ClearTips() {
    if (m_contentBoard != nullptr) {
        m_contentBoard->AddTiShi(0, nullptr);
    }
    if (m_bookcase != nullptr) {
        m_bookcase->AddTiShi(0, nullptr);
    }
}

// Moves one tab towards the pressed arrow and wraps at the ends, then enters the tab the bar now
// calls current. If that tab is already stored, EnterTab changes nothing.
void KJMain::OnArrowButton(uint32_t id) {
    m_root->SetFocusToUI(m_tabBar, 1);
    int32_t focused = m_tabBar->GetFocusButIndex();
    int32_t current = m_tabBar->GetCurIndex();
    if (id == kLeftArrowId) {
        // Wrapping needs the edge tab to be both focused and current. With the focus on the
        // bookcase tab and another tab current, the left arrow moves nothing.
        if (focused == TAB_BOOKCASE && current == TAB_BOOKCASE) {
            // The focus message that follows the wrap is to be passed over once in OnFocusIn,
            // because EnterTab below enters the tab itself.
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
    // Up and down leave the tab row instead of moving along it, so no tab has to be entered.
    if (key == KEY_UP || key == KEY_DOWN) {
        return;
    }
    StopBoardsBusy();
    uint8_t tab = CurrentTab();
    if (key == KEY_RIGHT && tab == TAB_INTERNET) {
        // The wrap is posted instead of carried out here, so this screen has to be the receiver
        // for the message to reach its OnSysMSGHandle.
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
    // Tips are cleared for a focus change on other widgets too, before the id is checked.
    ClearTips();
    if (id < MainTop::kFirstTabId || id >= MainTop::kFirstTabId + MainTop::kTabs) {
        return;
    }
    // The tab buttons have consecutive ids, so kFirstTabId + 2 gives tab 2. The test above keeps
    // the result from 0 to kTabs - 1.
    int32_t tab = static_cast<int32_t>(id - MainTop::kFirstTabId);
    // The wrapped-to edge tab is entered by the wrap itself, not by its focus notification.
    if ((tab == TAB_BOOKCASE || tab == TAB_INTERNET) && m_edgeTabArmed == 0) {
        // One message is passed over and the tab is armed again, so the next time the focus
        // reaches an edge tab it is entered as usual.
        m_edgeTabArmed = 1;
        return;
    }
    EnterTab(tab);
}

int KJMain::OnUserMSGHandle(_zTMSG msg) {
    // The menu code sees the messages except box results and ignores the ids that are not its own.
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
        // The box is told by which one is open, not by its tag. The wrong id box is tested first
        // because it can come up over one of the others.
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
        // As with the arrows, the focus message of the edge tab must not enter it, since
        // GotoBookCase does so here.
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
        // A p2 of 0 opens the password page, other values the mobile number page.
        KJGStatus::GetInst()->GotoReg(msg.p2 == 0 ? kRegEditPassword : kRegEditMobile, 0);
        break;
    case NAV_ASK_DELETE:
        AskDelete();
        break;
    case NAV_TOPUP_CLOSED:
        CloseTopUp();
        AddMain();
        break;
    case NAV_HIGHLEVEL_CLOSED:
        CloseHighLevel();
        AddMain();
        break;
    case MSG_TIMER_FIRED:
        // The timer is started again each time it fires, which keeps the tick going; without this
        // line it would stop after one.
        PostMSG({MSG_TIMER_START, TIMER_TICK, 1000, 0});
        break;
    case NAV_OPEN_TITLE:
        OpenTitle(msg.p1);
        break;
    case NAV_TITLE_CLOSED:
        CloseTitle(msg.p1);
        break;
    case NAV_OPEN_CHANNEL:
        // The first argument picks the direction: 0 opens the channel and 1 closes it.
        SetTopAllDis(0, msg);
        break;
    case NAV_CHANNEL_CLOSED:
        SetTopAllDis(1, msg);
        break;
    case NAV_SUBPAGE_CLOSED:
        CloseSubPage(msg.p1, msg.p2);
        break;
    case NAV_OPEN_NEWS_ITEM:
        OpenNewsItem();
        break;
    case NAV_NEWS_ITEM_CLOSED:
        CloseNewsItem(msg.p1);
        break;
    case NAV_OPEN_SYSTEM_MESSAGE:
        OpenSystemMessage();
        break;
    case NAV_OPEN_HOT_TITLE:
        OpenHotTitle();
        break;
    case NAV_HOT_TITLE_CLOSED:
        CloseHotTitle();
        break;
    case ANS_FRONT_PROGRESS:
        // Pages of an issue that no reading screen shows.
        if (INetEntry* net = INetEntry::Installed()) {
            net->StopStreamLoad();
        }
        break;
    default:
        break;
    }
    return 1;
}

template <typename Board> void KJMain::DropBoard(Board*& board) {
    if (board == nullptr) {
        return;
    }
    // The board leaves the root board before it is deleted, so the root holds no pointer to freed
    // memory. The member is then cleared, which later checks read as not open.
    m_root->RemoveUI(board->Board(), 1, 0);
    delete board;
    board = nullptr;
}

namespace {
// Does for plain widgets what DropBoard does for boards: these are added to the root board
// themselves and not through a Board() they hold.
template <typename Part> void DropPart(UIBoard* root, Part*& part) {
    if (part == nullptr) {
        return;
    }
    root->RemoveUI(part, 1, 0);
    delete part;
    part = nullptr;
}
} // namespace

// The three pointers are null after this. The method that closes the full-screen view has to call
// NewTabBar and NewArrows before the tab row can be used again.
void KJMain::DropTabRow() {
    DropPart(m_root, m_tabBar);
    DropPart(m_root, m_rightArrow);
    DropPart(m_root, m_leftArrow);
}

// The download-now flag goes with the bookcase.
void KJMain::DropBookcase() {
    if (m_bookcase == nullptr) {
        return;
    }
    DropBoard(m_bookcase);
    SetDownNow(0);
}

// A new tab bar off the root board; tab >= 0 becomes its current child.
void KJMain::NewTabBar(int16_t tab) {
    DropPart(m_root, m_tabBar);
    m_tabBar = new MainTop(this);
    m_tabBar->SetNextKey(static_cast<int16_t>(KEY_DOWN));
    if (tab >= 0) {
        m_tabBar->SetCurUI(tab);
    }
}

// The arrows of a tab row made again, each added as soon as it is made.
void KJMain::NewArrows() {
    DropPart(m_root, m_rightArrow);
    DropPart(m_root, m_leftArrow);
    m_rightArrow = NewArrow(kRightArrowId, kRightArrowImage, kRebuiltArrowSize);
    m_root->AddUI(kRightArrowAt, m_rightArrow, 0, 1);
    m_leftArrow = NewArrow(kLeftArrowId, kLeftArrowImage, kRebuiltArrowSize);
    m_root->AddUI(kLeftArrowAt, m_leftArrow, 0, 1);
}

// The existing arrows and tab bar back on the root board.
void KJMain::AddTabRow() {
    // The two arrays run in parallel: the position at an index belongs to the part at the same
    // index, so both have to be changed together.
    UIBase* parts[] = {m_rightArrow, m_leftArrow, m_tabBar};
    const _zTPOINT at[] = {kRightArrowAt, kLeftArrowAt, kTabBarAt};
    for (size_t i = 0; i < 3; ++i) {
        if (parts[i] != nullptr) {
            m_root->AddUI(at[i], parts[i], 0, 1);
        }
    }
}

void KJMain::OpenStorePage(int32_t kind) {
    ISectionBoardMaker* maker = ISectionBoardMaker::Installed();
    if (maker == nullptr) {
        return;
    }
    // An old page is dropped before the new one is made. When the maker gives none, m_titlePage is
    // null and no full-screen board is added.
    DropBoard(m_titlePage);
    uint16_t w = 0;
    uint16_t h = 0;
    KJGStatus::GetInst()->GetScrArea(w, h);
    m_titlePage = maker->NewStoreBoard(this, kStorePageId, {w, h}, kind);
    if (m_titlePage != nullptr) {
        AddFullScreen(m_titlePage->Board(), true);
    }
}

// from 0: the title was chosen in the hot list, 1: in the type list.
void KJMain::KeepHot(const _MAG_CATALOG_ITEM* record) {
    m_hasHot = record != nullptr;
    // The record is copied by value because the board that hands it out is dropped shortly
    // afterwards. A null record leaves an empty copy with m_hasHot false.
    m_hotRecord = m_hasHot ? *record : _MAG_CATALOG_ITEM{};
}

void KJMain::OpenTitle(uintptr_t from) {
    const uint8_t tab = CurrentTab();
    // Only the catalogue tabs have a store page; their kind is the tab less one.
    if (tab < TAB_MAGAZINE || tab > TAB_BOOK) {
        return;
    }
    // The next clipped painting fills both sides of the background whole, since the tab view's
    // colours are still on the screen.
    m_fullBackPending = 1;
    // The tab number serves directly as the view state, and the kind is taken from it below: tab 2
    // gives state 2 and kind 1. CloseTitle goes the other way, from kind 1 to tab 2.
    m_viewState = tab;
    if (from == 0) {
        m_fromHot = 1;
        if (m_contentBoard != nullptr) {
            m_hotIndex = m_contentBoard->GetHotCurSelIndex();
            KeepHot(m_contentBoard->GetHotCurSel());
        }
    } else if (from == 1) {
        m_fromHot = 0;
    }
    // The last value is read here, because the content board is deleted on the next step.
    if (m_contentBoard != nullptr) {
        m_titleNameId = m_contentBoard->GetCurSelNameIDNotBook();
    }
    DropBoard(m_contentBoard);
    DropTabRow();
    m_mainStatic->RePaintThis();
    m_menuBar->CloseMenu();
    OpenStorePage(m_viewState - MAINSTATE_TITLE);
}

// kind: the store page's kind, 0 to 2 for tabs 1 to 3. The content board shows the tab kept in
// the navigation memory.
void KJMain::CloseTitle(uintptr_t kind) {
    m_viewState = MAINSTATE_TABS;
    m_fullBackPending = 1;
    m_reenterTab = 0;
    m_menuBar->CloseMenu();
    DropBoard(m_titlePage);
    // A kind above STOREPAGE_BOOK has no tab of its own, so the bar is made without a current tab.
    NewTabBar(kind <= STOREPAGE_BOOK ? static_cast<int16_t>(kind + 1) : -1);
    m_menuBar->OpenMenu();
    // OpenTitle has normally dropped the board already. The call makes sure that MakeContentBoard
    // does not overwrite a live pointer.
    DropBoard(m_contentBoard);
    MakeContentBoard();
    NewArrows();
    m_root->AddUI(kTabBarAt, m_tabBar, 0, 1);
    if (m_contentBoard != nullptr) {
        m_root->AddUI(kSectionAt, m_contentBoard->Board(), 0, 1);
        m_contentBoard->BackSetFocus();
        m_root->SetFocusToUI(m_contentBoard->Board(), 1);
    }
    m_mainStatic->RePaintThis();
}

void KJMain::SetTopAllDis(int close, _zTMSG /*msg*/) {
    if (close == 0) {
        OpenChannel();
    } else {
        CloseChannel();
    }
}

// Requests a feed file named by the main screen's buffer; the request keeps its own copy.
uint32_t KJMain::PostFeed(uint32_t id, const char* name, uint32_t kind) {
    INetEntry* net = INetEntry::Installed();
    if (net == nullptr) {
        return 0;
    }
    // The kind travels in the upper half of the second parameter and the lower 16 bits stay zero,
    // so kind 2 becomes 0x20000.
    return net->PostMsg(id, reinterpret_cast<uintptr_t>(name), static_cast<intptr_t>(kind << 16),
                        kFeedPriority);
}

// The channel's link is its class id; its file is named after it, where the network side writes it.
void KJMain::OpenChannel() {
    m_menuBar->CloseMenu();
    const char* link = m_contentBoard != nullptr ? m_contentBoard->GetXMLUrl() : nullptr;
    // The link comes from the content board, so it has to be in this screen's own buffer before
    // that board is dropped.
    char* classId = Refill(m_channelUrl, kLinkBytes, link);
    m_viewState = MAINSTATE_CHANNEL;
    if (!m_channelTitle) {
        m_channelTitle = std::make_unique<kjchar[]>(kTitleUnits);
    }
    // Emptied first, so that the title of an earlier channel does not remain when there is no
    // content board to ask.
    m_channelTitle[0] = 0;
    if (m_contentBoard != nullptr) {
        kjstrcpy(m_channelTitle.get(), m_contentBoard->GetNetTitle(), kTitleUnits);
    }
    DropPart(m_root, m_tabBar);
    DropBoard(m_contentBoard);
    DropPart(m_root, m_rightArrow);
    DropPart(m_root, m_leftArrow);
    kjchar path[KJPath::kFullUnits];
    KJListCache::FeedPath(classId, XMLREQ_CHANNEL, path, 0);
    if (INetEntry* net = INetEntry::Installed()) {
        // The class id is handed to the network side before the request for the file is posted.
        net->SetUrlClassID(classId);
    }
    const uint32_t sent = PostFeed(REQ_FEED_FILE, classId, XMLREQ_CHANNEL);
    OpenChannelBoard(path, sent == 1 ? CHANNEL_WAIT_FILE : CHANNEL_READ_CACHED);
}

void KJMain::CloseChannel() {
    m_menuBar->OpenMenu();
    m_viewState = MAINSTATE_TABS;
    m_fullBackPending = 1;
    // The stored tab is still the internet tab, so without this flag entering it again would be
    // taken as no change.
    m_reenterTab = 1;
    // The kept positions belong to the channel being closed and must not carry over to the next
    // one.
    m_channelLeft = 0;
    m_channelRight = 0;
    DropBoard(m_channelBoard);
    NewTabBar(-1);
    DropBoard(m_contentBoard);
    MakeContentBoard();
    if (m_contentBoard != nullptr) {
        m_contentBoard->SetLAndRNet(1);
    }
    NewArrows();
    m_root->AddUI(kTabBarAt, m_tabBar, 0, 1);
    if (m_contentBoard != nullptr) {
        m_root->AddUI(kSectionAt, m_contentBoard->Board(), 0, 1);
    }
    m_tabBar->SetCurUI(TAB_INTERNET);
    if (m_contentBoard != nullptr) {
        m_contentBoard->SetLAndRNet(1);
        m_contentBoard->GetTopStaInfo();
        m_contentBoard->PostMsgFindXML();
        m_root->SetFocusToUI(m_contentBoard->Board(), 1);
    }
    // The tab bar and arrows stand where the full-screen channel board was drawn.
    m_root->RePaint();
}

// Reads the item link, the channel's path and its two positions from the channel board before
// dropping it, since CloseNewsItem needs them to rebuild the channel. Without a channel board the
// path stays empty.
void KJMain::OpenNewsItem() {
    const char* link = m_channelBoard != nullptr ? m_channelBoard->GetRightUrl() : nullptr;
    char* itemLink = Refill(m_newsUrl, kLinkBytes, link);
    kjchar path[KJPath::kFullUnits];
    KJListCache::FeedPath(itemLink, XMLREQ_ITEM, path, 0);
    // The way back to the channel.
    kjchar channelPath[KJPath::kFullUnits] = {};
    if (m_channelBoard != nullptr) {
        kjstrcpy(channelPath, m_channelBoard->GetXmlPath(), KJPath::kFullUnits);
        m_channelBoard->GetLeftAndRight(m_channelLeft, m_channelRight);
    }
    m_viewState = MAINSTATE_NEWS_ITEM;
    DropBoard(m_channelBoard);
    // The request is an argument of the call, so it is posted before the news screen is made, and
    // its result tells the screen whether to wait.
    OpenNewsScreen(path, PostFeed(REQ_FEED_FILE, itemLink, XMLREQ_ITEM), NEWS_BACK_CHANNEL);
    if (m_newsItem != nullptr) {
        // The new screen carries the way back, and CloseNewsItem reads the path from it again.
        m_newsItem->SetExitXmlPath(channelPath);
    }
    m_mainStatic->RePaintThis();
}

// sent: the request's result; 1 makes the screen wait for the file.
void KJMain::OpenNewsScreen(const kjchar* path, uint32_t sent, int16_t backMode) {
    ISectionBoardMaker* maker = ISectionBoardMaker::Installed();
    if (maker == nullptr) {
        return;
    }
    DropBoard(m_newsItem);
    m_newsItem = maker->NewNewsItem(this, path, sent == 1 ? 1 : 0, backMode);
    if (m_newsItem != nullptr) {
        AddFullScreen(m_newsItem->Board(), false);
    }
}

// mode tells the board where its content comes from: waiting for the requested file, reading a
// stored one, or restoring a channel left for a news item.
void KJMain::OpenChannelBoard(const kjchar* path, int16_t mode) {
    ISectionBoardMaker* maker = ISectionBoardMaker::Installed();
    if (maker == nullptr) {
        return;
    }
    DropBoard(m_channelBoard);
    m_channelBoard = maker->NewChannelBoard(this, path, mode);
    if (m_channelBoard != nullptr) {
        AddFullScreen(m_channelBoard->Board(), true);
    }
}

// backMode 0: back to the channel (restored on the kept positions), else to the bookcase.
void KJMain::CloseNewsItem(uintptr_t backMode) {
    kjchar channelPath[KJPath::kFullUnits] = {};
    if (m_newsItem != nullptr) {
        // The path is copied into a local buffer because the news screen that holds it is deleted
        // before the channel board is made.
        kjstrcpy(channelPath, m_newsItem->GetExitXmlPath(), KJPath::kFullUnits);
    }
    if (backMode == NEWS_BACK_CHANNEL) {
        m_viewState = MAINSTATE_CHANNEL;
        DropBoard(m_newsItem);
        OpenChannelBoard(channelPath, CHANNEL_RESTORE);
        // The channel board is full-screen too, so the menu and the tab row stay away.
        return;
    }
    m_viewState = MAINSTATE_TABS;
    DropBoard(m_newsItem);
    m_menuBar->OpenMenu();
    NewArrows();
    NewTabBar(TAB_BOOKCASE);
    m_root->AddUI(kTabBarAt, m_tabBar, 0, 1);
    // OpenSystemMessage dropped the content board. It is made again here though the bookcase is
    // shown, so that the other tabs can be entered later.
    if (m_contentBoard == nullptr) {
        MakeContentBoard();
    }
    DropBookcase();
    AddBookcase(0);
    if (m_bookcase != nullptr) {
        m_root->SetFocusToUI(m_bookcase->Board(), 1);
    }
    m_mainStatic->RePaintThis();
}

// The page of the system message chosen in the bookcase, in the news item screen.
void KJMain::OpenSystemMessage() {
    const char* name = m_bookcase != nullptr ? m_bookcase->GetXmlPath() : nullptr;
    // The name comes from the bookcase and is copied before DropBookcase deletes it.
    char* msgName = Refill(m_sysMsgName, kSysMsgBytes, name);
    kjchar path[KJPath::kFullUnits];
    KJListCache::FeedPath(msgName, XMLREQ_SYSMSG, path, 0);
    DropBoard(m_contentBoard);
    DropTabRow();
    m_viewState = MAINSTATE_NEWS_ITEM;
    DropBookcase();
    m_menuBar->CloseMenu();
    OpenNewsScreen(path, PostFeed(REQ_XML_FILE, msgName, XMLREQ_SYSMSG), NEWS_BACK_BOOKCASE);
    m_mainStatic->RePaintThis();
}

// The content board stays (off the root board) while the hot list's store page is shown.
void KJMain::OpenHotTitle() {
    // The hot list's page borrows the state of the book page, 1 + 2 = 3, so that the background
    // and the clock treat it as a store page, while the page itself gets the kind STOREPAGE_HOT.
    m_viewState = MAINSTATE_TITLE + STOREPAGE_BOOK;
    m_fromHot = 0;
    if (m_bookcase != nullptr) {
        KeepHot(m_bookcase->GetHotCurSel());
    }
    DropBookcase();
    DropTabRow();
    m_mainStatic->RePaintThis();
    m_menuBar->CloseMenu();
    OpenStorePage(STOREPAGE_HOT);
}

void KJMain::CloseHotTitle() {
    m_viewState = MAINSTATE_TABS;
    m_fullBackPending = 1;
    m_reenterTab = 0;
    m_menuBar->CloseMenu();
    DropBoard(m_titlePage);
    NewTabBar(TAB_BOOKCASE);
    m_menuBar->OpenMenu();
    // MakeBookcase overwrites the pointer, so a bookcase that still exists has to go first.
    DropBookcase();
    MakeBookcase(0);
    NewArrows();
    m_root->AddUI(kTabBarAt, m_tabBar, 0, 1);
    if (m_bookcase != nullptr) {
        m_root->AddUI(kSectionAt, m_bookcase->Board(), 0, 1);
        m_root->SetFocusToUI(m_bookcase->Board(), 1);
    }
    SetDownNow(1);
    m_mainStatic->RePaintThis();
}

// from 2 with closed 0: the column and article choice closed over the store page. from 1: the
// bookcase was left; the main screen takes the receiver role so that nothing is left pointing
// at the deleted bookcase.
void KJMain::CloseSubPage(uintptr_t from, uintptr_t closed) {
    if (from == 2 && closed == 0) {
        // Goes back to the state that SetToCustomSta saved when the choice was opened.
        m_viewState = m_savedState;
        if (m_titlePage == nullptr) {
            return;
        }
        UIBoard* page = m_titlePage->Board();
        m_titlePage->RemovePerSon();
        m_root->AddUI(kFullScreenAt, page, 0, 1);
        m_root->SetFocusToUI(page, 1);
        // The page becomes the receiver again, since the system messages now concern it and not
        // the choice that covered it.
        SetReceiver(m_titlePage->Receiver());
        page->RePaint(kStoreBottom);
        m_menuBar->CloseMenu();
        m_titlePage->RePaintBot();
        return;
    }
    if (from != 1) {
        return;
    }
    DropBookcase();
    SetReceiver(this);
    m_reenterTab = 0;
    m_menuBar->OpenMenu();
    AddTabRow();
    UIBase* content = m_contentBoard != nullptr ? m_contentBoard->Board() : nullptr;
    if (content != nullptr) {
        m_root->AddUI(kSectionAt, content, 0, 1);
    }
    // The tab bar gets the focus when it is marked as focused or when there is no content board to
    // take it. If neither exists, the focus is left alone.
    UIBase* focus = m_tabBar != nullptr && (m_tabBar->IsFocus() != 0 || content == nullptr)
                        ? static_cast<UIBase*>(m_tabBar)
                        : content;
    if (focus != nullptr) {
        m_root->SetFocusToUI(focus, 1);
    }
}

// Asked to paint without a clip, it covers just the tab view; the store page and channel
// backgrounds are painted by the clipped form.
void KJMain::StaticShow(KJScreenImage* img, _zTPOINT /*origin*/) {
    if (KJGStatus::GetInst()->GetModal() == 0 && m_viewState == MAINSTATE_TABS) {
        ShowTabsBack(img, nullptr);
    }
}

void KJMain::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) {
    if (KJGStatus::GetInst()->GetModal() != 0) {
        return;
    }
    if (m_viewState == MAINSTATE_TABS) {
        // The clip is relative to the widget, so its origin is added to compare it with the skin's
        // rectangles, which are in screen coordinates.
        _zTRECT screenClip = KJRectAdd(clip, origin);
        ShowTabsBack(img, &screenClip);
    } else if (m_viewState >= MAINSTATE_TITLE && m_viewState <= MAINSTATE_CHANNEL) {
        ShowTitleBack(img, origin, clip);
    }
}

// After a view change both sides are painted whole once, then only the part asked for.
void KJMain::ShowTitleBack(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) {
    if (m_fullBackPending != 0) {
        Paint(img, kTitleRight, kTitleRightColor);
        Paint(img, kTitleLeft, kTitleLeftColor);
        m_fullBackPending = 0;
        return;
    }
    _zTRECT r = KJRectAdd(clip, origin);
    Paint(img, CutRect(r, kTitleLeft), kTitleLeftColor);
    Paint(img, CutRect(r, kTitleRight), kTitleRightColor);
}

void KJMain::ShowTabsBack(KJScreenImage* img, const _zTRECT* clip) {
    const KJGskin* skin = KJGStatus::GetInst()->GetGskin();
    _zTRECT right = Clipped(skin->GetRect(kRightRect), clip);
    if (!Empty(right)) {
        img->FillRect(&right, skin->GetColor(kRightColor));
    }
    // The two lines are drawn whole whatever the clip is, after the right side has been filled.
    // They start at y 34, where the section boards begin.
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
        // The right key opens the sub-menu when its item is selected and no sub-menu is open yet.
        // The reduced menu has none at that index.
        if (!ReducedMenu() && menu->GetIndex() == static_cast<int16_t>(kSubMenuItem) &&
            m_menuBar->GetSubMenu() == nullptr) {
            m_menuBar->AddMenu2AndMenu(2);
            m_root->SetFocusToUI(m_menuBar->GetSubMenu(), 1);
            // The focus has moved to the sub-menu, so the first menu gives up its own mark.
            menu->SetFocus(0);
        }
        return;
    }
    if (msg.id != MENU_ITEM_CHOSEN) {
        return;
    }
    StopBoardsBusy();
    // The menus share one message id and are told apart by p1. In reduced mode a sub-menu choice
    // is not acted on.
    if (msg.p1 == KJMainMenu::kSubMenuId && !ReducedMenu()) {
        m_menuBar->SetUIPostion();
        OnSubMenuChoice(msg.p2);
        return;
    }
    if (msg.p1 == KJMainMenu::kMenuId) {
        m_menuBar->UserMsg(msg);
        OnPopupChoice(msg);
    }
}

void KJMain::OnPopupChoice(_zTMSG msg) {
    uintptr_t item = msg.p2;
    // In the reduced menu index 4 is the user switch, so it is mapped to 5 before the common
    // switch below.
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
    case kRecommendItem:
        OpenHighLevel(HIGHLEVEL_RECOMMEND);
        break;
    case kHelpItem:
        OpenHighLevel(HIGHLEVEL_HELP);
        break;
    case kSettingsItem:
        OpenHighLevel(HIGHLEVEL_SETTINGS);
        break;
    default:
        break;
    }
}

// Items 0 to 2 open the top-up screen with their index as its mode. Cancelling needs the account
// data first, and help goes to the settings screen.
void KJMain::OnSubMenuChoice(uintptr_t item) {
    if (item == kSubHelpItem) {
        ShowHelp();
        return;
    }
    if (item != kCancelItem) {
        GotoBaoYue(static_cast<int32_t>(item));
        return;
    }
    const _GET_BALANCE_ACK account = KJUserInfo::GetInst()->GetUserAccount();
    if (account.smsSubscribed == 1 && account.cancellable == 1) {
        // Subscription kind 1 is cancelled through the monthly SMS mode, other kinds through the
        // VIP mode.
        GotoBaoYue(account.subscriptionKind == 1 ? ADDMONEY_SMS_MONTHLY_CANCEL : ADDMONEY_VIP_CANCEL);
        return;
    }
    // The tip depends on why there is nothing to cancel: subscribed 1 with cancellable 0 shows
    // text 193, while subscribed 0 shows text 161.
    const bool runsOut = account.smsSubscribed == 1 && account.cancellable == 0;
    TipBoth(KJGStatus::GetInst()->GetTiShi(runsOut ? kRunsOutTip : kNoSubscriptionTip));
}

// The caller keeps the returned box in a member. That member being set is how a later answer finds
// its way to the right handler.
UIMessage* KJMain::AddBox(int16_t text, int32_t tag) {
    // The tip table lives as long as the process; the box keeps the pointer.
    auto* tip = const_cast<kjchar*>(KJGStatus::GetInst()->GetTiShi(text));
    auto* box = new UIMessage(nullptr, tip, kWrongIdStyle, tag);
    m_root->AddModalUI(kBoxAt, box);
    m_root->SetFocusToUI(box, 0);
    return box;
}

// The box has to exist. The pointer is taken by reference so that the caller's member becomes null
// and the question can be asked again.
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
    // While the flag is set the background is not painted and the clock stands still; CloseBox
    // clears it.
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
    // The tab bar and the bookcase are taken off before they are added again, so neither is on the
    // root board twice.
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
        // The download-now flag was cleared above while the bookcase was off the root board, and
        // it comes back only if there is a bookcase to add.
        SetDownNow(1);
        m_bookcase->ReSetLeftListCoo();
        m_root->SetFocusToUI(board, 1);
        if (UIBase* button = board->GetUI(kBookcaseDeleteId)) {
            board->SetFocusToUI(button, 1);
        }
        // The answer itself is not looked at here. The bookcase gets the whole message last, when
        // it is back in place, is the receiver and has the focus.
        m_bookcase->OnUserMSGHandle(msg);
    }
    m_root->RePaint(kWholeScreen);
}

// The left button quits at once with the box still up. The right button stays in the program,
// closes the box and puts the section of the stored tab back with the focus and the receiver role.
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
    // The stored tab is read once, so the removal and the adding below work on the same section.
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
