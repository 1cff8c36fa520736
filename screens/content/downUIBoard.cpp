/*
 * Runs a board with a tab list at the left and, at the right, either one of four panels (news,
 * cooperating media, user, found issues) or a view of the shared load list. A view change hides
 * the panels, filters the load list into shownRecords, loads covers where needed and fills
 * rightList. Row i of rightList belongs to shownRecords[i], and record data is looked up again by
 * id when needed. Control notifications enter at OnUserMSGHandle, keys at MSGHandle, network and
 * navigation messages at OnSysMSGHandle. The views share listKind, curRow, shownPage, runningRow
 * and downloadState, so code that moves rows has to keep these in step.
 */
#include "screens/content/downUIBoard.h"

#include "core/IMagNet.h"
#include "core/INetEntry.h"
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJImage.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJPath.h"
#include "core/KJProcessValues.h"
#include "core/KJQueue.h"
#include "core/KJResImage.h"
#include "core/KJScreenImage.h"
#include "core/KJStoredMag.h"
#include "core/KJTextLayout.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "net/KJNetDef.h"
#include "screens/content/KJContentText.h"
#include "screens/content/KJCoopPanel.h"
#include "screens/content/KJFoundPanel.h"
#include "screens/content/KJNewsPanel.h"
#include "screens/content/KJTipBubble.h"
#include "screens/content/KJUserPanel.h"
#include "screens/main/KJMain.h"
#include "screens/main/KJMainMenu.h"
#include "screens/main/KJNavID.h"
#include "screens/main/KJTopUpPrompt.h"
#include "screens/main/SelNetBoard.h"
#include "ui/GlobalHint.h"
#include "ui/UIButton.h"
#include "ui/UIList.h"
#include "ui/UIMsgID.h"
#include "ui/UIScrollBar.h"
#include "ui/UIStatic.h"
#include "ui/UIStatus.h"

#include <algorithm>

namespace {
// Default for Post; the delete request in Delete passes 0 instead.
constexpr uint32_t kPriority = 3;
// The cooperation list and its fees.
constexpr uintptr_t kCoopList = 5;
constexpr uintptr_t kCoopFees = 21;
// Rows on one page of the loading view; the cover views use kCoverRows. The page arithmetic goes
// through rowsPerPage, which each of those views sets when it opens.
constexpr uint8_t kLoadRows = 9;
constexpr uint8_t kCoverRows = 2;
constexpr _zTCOLOR kSelFocused{32, 173, 229, 0};
constexpr _zTCOLOR kSelUnfocused{204, 204, 204, 0};
constexpr _zTFONT kBlack12{12, {0, 0, 0, 0}};
constexpr _zTFONT kWhite12{12, {255, 255, 255, 0}};
constexpr _zTFONT kRowFont{12, {62, 80, 120, 0}};
constexpr _zTFONT kInfoFont{12, {34, 119, 221, 0}};
constexpr _zTFONT kDarkFont{12, {17, 17, 17, 0}};
constexpr _zTRECT kContinueCover{85, 52, 120, 160};
// The same cover as the pointer sees it: the board stands 34 pixels below the screen's top.
constexpr _zTRECT kContinueCoverOnBoard{85, 18, 120, 160};

std::u16string Text(int16_t n) {
    // A missing text becomes an empty string, so callers can concatenate or take c_str() without a
    // null test. TiShi does the same for its own table.
    const kjchar* t = KJGStatus::GetInst()->GetText(n);
    return t != nullptr ? std::u16string(t) : std::u16string();
}

std::u16string TiShi(int16_t n) {
    const kjchar* t = KJGStatus::GetInst()->GetTiShi(n);
    return t != nullptr ? std::u16string(t) : std::u16string();
}

std::u16string Decimal(uint32_t v) {
    // The digits are plain ASCII, so copying them unit by unit into UTF-16 gives the right text.
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

// Reads a fixed array that may be filled to its last unit: without a terminator find returns text
// + N, and the string stops at the array's end.
template <size_t N> std::u16string Field(const kjchar (&text)[N]) {
    return std::u16string(text, std::find(text, text + N, u'\0'));
}

// Into a fixed owned buffer of the board, cut to its room.
template <size_t N> void Put(kjchar (&out)[N], const std::u16string& text) {
    // One unit stays reserved for the terminator, so with N = 8 a ten-unit text is cut to seven.
    const size_t n = std::min(text.size(), N - 1);
    std::copy(text.begin(), text.begin() + static_cast<ptrdiff_t>(n), out);
    out[n] = 0;
}

uint32_t Post(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority = kPriority) {
    // Without an installed net entry the request is dropped and 0 comes back.
    INetEntry* net = INetEntry::Installed();
    return net != nullptr ? net->PostMsg(id, p1, p2, priority) : 0;
}

// Returns a copy of the settings, so writing to the result changes nothing stored; Delete goes
// through ChangePrivateIni for that.
_zTPRIVATEINI Private() { return KJUserInfo::GetInst()->GetPrivateIni(); }

bool Inside(const _zTRECT& r, int32_t x, int32_t y) {
    // The right and bottom edges lie outside: for kContinueCoverOnBoard x runs from 85 to 204 and
    // y from 18 to 177.
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

int16_t Pages(size_t rows, uint8_t perPage) {
    // Rounds up: 5 rows at 2 a page give (5 + 1) / 2 = 3 pages, 9 rows at 9 give 17 / 9 = 1, and
    // no rows give 0.
    return static_cast<int16_t>((rows + perPage - 1) / perPage);
}

bool Overlap(const _zTRECT& a, const _zTRECT& b) {
    // Rectangles that merely touch along an edge do not overlap, because the comparisons are
    // strict.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
} // namespace

// Start view 1 opens the downloaded issues, 2 the opened ones, 0 the news, and 5 the cooperating
// media or, without that tab, the news. The order is fixed: listKind before initialize1, which
// filters by it; initialize1 before the panels, which take its buttons; ReSetLeftListCoo before
// the first use of coopMode.
downUIBoard::downUIBoard(KJMain* main, uint8_t startView, int16_t)
    : UIBoard(kBoardId, 0, 0, _zTCOLOR{0, 0, 0, 0}, 1), mainScreen(main) {
    // No handler is set while the controls and panels are built, because OnSysMSGHandle calls into
    // panels that do not exist yet. The board registers itself once they do.
    KJTulVe::GetInst()->SetSysMSGHandle(nullptr);
    AdjustArea({240, 262});
    // In this class downloadState 2 means that loading runs and 1 that it is stopped.
    downloadState = Private().downloading == 1 ? 2 : 1;
    if (startView == 1) {
        listKind = BOOKLIST_DOWNLOADED;
    } else if (startView == 2) {
        listKind = BOOKLIST_OPENED;
    }
    SetUserMsgHandle(this);
    initialize1();
    // The panels get this callback so that they can have the background rebuilt without knowing
    // the board's own control.
    const auto addStatic = [this] { AddStatic(); };
    news = std::make_unique<KJNewsPanel>(this, addStatic);
    coop = std::make_unique<KJCoopPanel>(this, addStatic);
    user = std::make_unique<KJUserPanel>(this, addStatic);
    found = std::make_unique<KJFoundPanel>(this, readButton, removeButton, addStatic);
    ReSetLeftListCoo();
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    UpdateLoadInfo();
    if (startView == 5 && coopMode != 0) {
        // The tab has to be selected first, since AddCooperateMedia gives up unless Tab() is 1.
        leftList->SetIndex(1, 1);
        PostMsgFindCooperate();
    } else if (startView == 0 || startView == 5) {
        PostMsgFindNews();
    }
    if (KJGStatus::GetInst()->GetTulveIni().netMode == NETMODE_NONE) {
        StartFlashAllUI(TiShi(72).c_str());
    }
    // Stays 0 until ANS_BALANCE arrives; AddUserInfo hands it on so that the user panel knows
    // whether there is a balance to show.
    balanceKnown = 0;
    // Before the login has answered, a balance request would log in a second time.
    if (KJGStatus::GetInst()->GetTulveIni().netMode == NETMODE_ONLINE) {
        Post(REQ_BALANCE, 0, 0);
    }
    // The pending error is cleared and sent on as kOpenErrorMsg, which OnSysMSGHandle turns into a
    // tip. Clearing it here keeps the next board from reporting it again.
    if (GetUIErrCode() != 0) {
        SetUIErrCode(0);
        PostMSG(kOpenErrorMsg, 0, 0);
    }
    SetDownNow(1);
}

// The controls come off buttonBoard and this board before they are deleted, so neither board is
// left holding pointers to freed controls. Controls that were not made, such as coopLabel without
// the cooperating tab, are null, and deleting null does nothing.
downUIBoard::~downUIBoard() {
    SetDownNow(0);
    SelNetBoard::Drop(netSelBoard);
    if (buttonBoard != nullptr) {
        buttonBoard->RemoveAllUI();
    }
    RemoveAllUI();
    for (UIBase* c : std::initializer_list<UIBase*>{
             leftList, rightList, startButton, pauseButton, moveUpButton, moveDownButton,
             deleteButton, openButton, readButton, removeButton, infoPanel, scrollBar, backStatic,
             buttonBoard, coopLabel}) {
        delete c;
    }
    for (int slot = 0; slot < 2; ++slot) {
        // Detaches and frees the picture first, then the part that pointed to it goes.
        DropCover(slot);
        delete coverPart[slot];
    }
    DropReadCover();
}

// ---- controls ------------------------------------------------------------------------------

UIButton* downUIBoard::NewButton(uint32_t id, _zTSIZE size, uint32_t normal, uint32_t focused) {
    KJMainRes* res = KJGStatus::GetInst()->GetMainRes();
    UIButton* b = new UIButton(id, size, 1, res->GetImage(normal), res->GetImage(focused), nullptr,
                               nullptr);
    return b;
}

// Builds the controls and fills the first view. The board owns the controls made here and frees
// them in its destructor, even those that are on no board at that time.
void downUIBoard::initialize1() {
    KJMainRes* res = KJGStatus::GetInst()->GetMainRes();
    iconWaiting = res->GetImage(106);
    iconRunning = res->GetImage(107);

    leftList = new UIList(kLeftListId, {63, 200}, {10, 11}, 0);
    leftList->SetFont(kBlack12);
    leftList->SetFocusTextColor(kWhite12);
    leftList->SetSelectColor(kSelFocused, kSelUnfocused);
    leftList->SetAllExcursion(8);
    leftList->SetNextKey(static_cast<int16_t>(KEY_RIGHT));

    rightList = new UIList(kRightListId, {140, 205}, {60, 80}, 1);
    rightList->SetForwardKey(static_cast<int16_t>(KEY_LEFT));
    rightList->SetNextKey(static_cast<int16_t>(KEY_SELECT));

    infoPanel = new UIStatus({60, 73});
    // The panel is given the board's own buffers, which live as long as the board. UpdateLoadInfo
    // rewrites them and then calls SetStatus again.
    infoPanel->AddStatus(infoTitle, infoSize);
    infoPanel->AddStatus(infoPages, nullptr);
    infoPanel->SetFont(kInfoFont, kInfoFont);
    // The flag of SetDisable reads the other way round from its name in this class: 0 turns a
    // control off and 1 turns it on. IsDisable() != 0 is accordingly the test for a control that
    // is on.
    infoPanel->SetDisable(0);

    buttonBoard = new UIBoard(kButtonBoardId, 180, 42, _zTCOLOR{0, 0, 0, 0}, 1);
    buttonBoard->SetForwardKey(static_cast<int16_t>(KEY_UP));

    scrollBar = new UIScrollBar(kScrollId, 0, 0);
    scrollBar->RegistView(this);
    const _zTSIZE barSize{12, 202};
    scrollBar->Resize(&barSize);
    scrollBar->setLineStep(1);
    scrollBar->setPageStep(1);

    deleteButton = NewButton(kDeleteId, {40, 40}, 117, 116);
    deleteButton->SetForwardKey(static_cast<int16_t>(KEY_LEFT));
    openButton = NewButton(kOpenId, {40, 40}, 119, 118);
    openButton->SetForwardKey(static_cast<int16_t>(KEY_LEFT));
    openButton->SetNextKey(static_cast<int16_t>(KEY_RIGHT));
    startButton = NewButton(kStartId, {40, 40}, 115, 114);
    startButton->SetNextKey(static_cast<int16_t>(KEY_RIGHT));
    pauseButton = NewButton(kPauseId, {40, 40}, 121, 120);
    pauseButton->SetNextKey(static_cast<int16_t>(KEY_RIGHT));
    moveUpButton = NewButton(kMoveUpId, {40, 40}, 123, 122);
    moveDownButton = NewButton(kMoveDownId, {40, 40}, 125, 124);
    for (UIButton* b : {moveUpButton, moveDownButton}) {
        b->SetForwardKey(static_cast<int16_t>(KEY_LEFT));
        b->SetNextKey(static_cast<int16_t>(KEY_RIGHT));
    }
    // readButton and removeButton carry the same ids as openButton and deleteButton. A click is
    // therefore told apart by the current tab and listKind, not by the id.
    readButton = NewButton(kOpenId, {80, 40}, 153, 154);
    readButton->SetNextKey(static_cast<int16_t>(KEY_RIGHT));
    removeButton = NewButton(kDeleteId, {80, 40}, 155, 156);
    removeButton->SetForwardKey(static_cast<int16_t>(KEY_LEFT));
    for (UIButton* b : {readButton, removeButton}) {
        // Both start switched off and hidden; ShowCoverList or the found panel brings them up.
        b->SetDisable(0);
        b->SetVisible(0, 0);
    }

    AddUI({1, 5}, leftList, 0, 1);
    AddUI({71, 4}, rightList, 0, 1);
    AddStatic();
    AddUI({69, 218}, buttonBoard, 0, 1);
    AddUI({6, 180}, infoPanel, 0, 1);
    buttonBoard->AddUI({0, 0}, readButton, 0, 1);
    buttonBoard->AddUI({80, 0}, removeButton, 0, 1);
    // The order counts: the list is emptied and sized, the ids are chosen, the covers are loaded
    // for those ids, and then the rows are added. GetImage creates the cover parts, and
    // SetMagInfoList puts pointers to them into the rows.
    SetListImage();
    GetMagInfoList();
    LoadPageCovers(0);
    SetMagInfoList();
    ShowPages(rightList->GetListCount());
}

UIButton* downUIBoard::GetButton(uint32_t id) const {
    switch (id) {
    case kStartId:
        return startButton;
    case kPauseId:
        return pauseButton;
    case kMoveUpId:
        return moveUpButton;
    case kMoveDownId:
        return moveDownButton;
    case kDeleteId:
        // Two buttons share this id, so the view decides: the loading list has deleteButton, the
        // other views have removeButton.
        return listKind == BOOKLIST_LOADING ? deleteButton : removeButton;
    case kOpenId:
        return readButton;
    default:
        return nullptr;
    }
}

void downUIBoard::AddStatic() {
    // The old background is taken off the board before it is deleted, and the new one is added
    // after the controls already there. Callers such as PlaceListView therefore call this at a
    // chosen point between their AddUI calls.
    if (backStatic != nullptr) {
        RemoveUI(backStatic, 0, 0);
        delete backStatic;
    }
    backStatic = new UIStatic(this, kBackId, {240, 320});
    AddUI({0, 0}, backStatic, 0, 1);
    backStatic->SetDisable(0);
}

// ---- tab list ------------------------------------------------------------------------------

void downUIBoard::ReSetLeftListCoo() {
    // The cooperating tab, when present, takes index 1 and pushes the later tabs down by one. With
    // it the order is news 0, cooperating 1, continue 2, opened 3, downloaded 4, loading 5, user
    // 6, found 7; without it continue is 1, user 5 and found 6.
    coopMode = KJGStatus::GetInst()->GetTulveIni().accountMode == 1 ? 1 : 0;
    continueTab = coopMode != 0 ? 2 : 1;
    userTab = coopMode != 0 ? 6 : 5;
    foundTab = coopMode != 0 ? 7 : 6;
    // The tab numbers above are set even when there is no list to refill.
    if (leftList == nullptr) {
        return;
    }
    // Rows go from the end, so the remaining indices stay valid while deleting.
    while (leftList->GetListCount() > 0) {
        leftList->Delete(static_cast<int16_t>(leftList->GetListCount() - 1));
    }
    // The order of these texts has to match the tab numbers set above, because a tab is known by
    // its row index alone.
    std::vector<std::u16string> rows{TiShi(63)};
    if (coopMode != 0) {
        rows.push_back(Text(26));
    }
    for (int16_t n : {27, 89, 90, 91}) {
        rows.push_back(Text(n));
    }
    rows.push_back(TiShi(64));
    rows.push_back(TiShi(125));
    for (const std::u16string& r : rows) {
        leftList->Add(r.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    ShowCoopLabel();
    leftList->RePaintThis();
}

// The red label over the cooperating-media tab: made once, on the board only in that mode.
void downUIBoard::ShowCoopLabel() {
    if (coopMode == 0) {
        if (coopLabel != nullptr) {
            // The label leaves the board but is kept, so a later change of mode can put it back
            // without building it anew.
            RemoveUI(coopLabel, 0, 1);
        }
        return;
    }
    if (coopLabel == nullptr) {
        // The text lives in a member, so the pointer given to the label stays valid as long as the
        // board.
        Put(coopLabelText, Text(26));
        coopLabel = new UIStatus({55, 16});
        coopLabel->AddStatus(coopLabelText, nullptr);
        constexpr _zTFONT red{12, {255, 0, 0, 0}};
        coopLabel->SetFont(red, red);
        coopLabel->SetDisable(0);
    }
    AddUI({9, 30}, coopLabel, 0, 1);
    coopLabel->SetVisible(1, 0);
}

// Gives -1 without a tab list; no tab number matches that, so the tab comparisons then fail.
int32_t downUIBoard::Tab() const { return leftList != nullptr ? leftList->GetIndex() : -1; }

bool downUIBoard::NoEmptyText(int32_t tab) const {
    // On these tabs DrawBackground leaves out the text for an empty list. Tab 1 counts whether it
    // holds the cooperating media or, without that tab, the continue view.
    return tab == 0 || tab == 1 || tab == userTab || tab == foundTab;
}

const char* downUIBoard::GetXmlPath() {
    const char* name = news->GetXmlPath();
    // An empty path is reported as null, so callers have one test for no file.
    return name[0] != 0 ? name : nullptr;
}

_MAG_CATALOG_ITEM* downUIBoard::GetHotCurSel() { return coop->GetHotCurSel(); }

bool downUIBoard::IsPanelTab(int32_t tab) const {
    // Tabs shown by a panel object. The rest, continue, opened, downloaded and loading, are views
    // of the board itself and go through ChooseListTab.
    return tab == 0 || (coopMode != 0 && tab == 1) || tab == userTab || tab == foundTab;
}

// A panel tab reached by the tab list.
void downUIBoard::ShowTabPanel(int32_t tab) {
    if (tab == 0) {
        PostMsgFindNews();
    } else if (coopMode != 0 && tab == 1) {
        PostMsgFindCooperate();
    } else if (tab == userTab) {
        // The panel appears at once with what is known; the answer ANS_BALANCE then sets
        // balanceKnown and adds the panel again.
        Post(REQ_BALANCE, 1, 0);
        AddUserInfo();
    } else if (tab == foundTab) {
        FindDownLoadMagUI();
    }
}

// ---- panels --------------------------------------------------------------------------------

void downUIBoard::HidePanels(int32_t keep) {
    // The argument is the tab whose panel stays, and -1 hides all four. Callers pass their own tab
    // so that the panel they are about to fill is not taken down first.
    ReMoveHint(this);
    if (keep != 0) {
        news->SetNewsDisable();
    }
    // Without the cooperating tab, index 1 is the continue view, so a keep value of 1 must not
    // save this panel.
    if (keep != 1 || coopMode == 0) {
        coop->SetCooperateDis(0);
    }
    if (keep != userTab) {
        user->SetNUserInfoDisable();
    }
    if (keep != foundTab) {
        found->SetFindDownLoadMagDis();
    }
}

namespace {
// Before the login has answered, a request would log in a second time.
bool Online() { return KJGStatus::GetInst()->GetTulveIni().netMode == NETMODE_ONLINE; }
} // namespace

void downUIBoard::PostMsgFindNews() {
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    // The stored list shows at once; a fresh one replaces it when it arrives.
    AddNews();
    // The animation starts only when a request really went out; ANS_FEED_FILE stops it and, if the
    // news tab is still selected, adds the news again.
    if (Online() && KJNewsPanel::RequestList() == 1) {
        StartFlashAllUI(TiShi(3).c_str());
    }
}

void downUIBoard::AddNews() {
    // The board's own list view has to go before a panel takes the right side; this also sets
    // listKind to none, so returning to a list tab rebuilds it.
    SetOldDis();
    HidePanels(0);
    news->AddNews();
}

void downUIBoard::SetNewsDisable() { news->SetNewsDisable(); }

int16_t downUIBoard::GetRightSel() const { return news->GetRightSel(); }

void downUIBoard::PostMsgFindCooperate() {
    // If no request can be made, the panel is filled right away. Otherwise the right side is only
    // cleared here, and AddCooperateMedia runs when ANS_LIST or ANS_LIST_PICS arrives.
    if (!Online() || KJCoopPanel::RequestList() != 1) {
        AddCooperateMedia();
        return;
    }
    SetOldDis();
    HidePanels(1);
}

void downUIBoard::AddCooperateMedia() {
    // Answers can arrive after the selection has moved to another tab; this test keeps them from
    // drawing over it.
    if (Tab() != 1 || coopMode == 0) {
        return;
    }
    SetOldDis();
    HidePanels(1);
    coop->AddCooperateMedia();
}

void downUIBoard::SetCooperateDis(int show) { coop->SetCooperateDis(show); }

void downUIBoard::AddUserInfo() {
    // Also reached from ANS_BALANCE, which may come while another tab is selected; balanceKnown is
    // kept in that case and used on the next visit.
    if (Tab() != userTab) {
        return;
    }
    SetOldDis();
    HidePanels(userTab);
    user->AddUserInfo(balanceKnown != 0);
    // The open sub-menu stays above the panel.
    if (mainScreen != nullptr && mainScreen->GetMenuBar() != nullptr) {
        mainScreen->GetMenuBar()->Menu2Repaint();
    }
}

void downUIBoard::SetNUserInfoDisable() { user->SetNUserInfoDisable(); }

void downUIBoard::FindDownLoadMagUI() {
    // Also runs on ANS_MAG_DELETED, so a deletion refreshes this panel only while its tab is
    // selected.
    if (Tab() != foundTab) {
        return;
    }
    SetOldDis();
    HidePanels(foundTab);
    // The view places the two buttons on the board itself.
    buttonBoard->RemoveUI(readButton, 0, 0);
    buttonBoard->RemoveUI(removeButton, 0, 0);
    found->FindDownLoadMagUI();
}

void downUIBoard::SetFindDownLoadMagDis() { found->SetFindDownLoadMagDis(); }

void downUIBoard::ShowRightHint() { found->ShowRightHint(leftList->GetHeight()); }

void downUIBoard::FocusFoundList() {
    // With no found rows the focus goes back to the tab list, so the keys still have a control to
    // act on.
    if (found->HasRows()) {
        SetFocusToUI(found->List(), 1);
        ShowRightHint();
    } else {
        SetFocusToUI(leftList, 1);
    }
}

int downUIBoard::PanelKey(uint32_t key) {
    // Returns 1 when the key is used up; with 0 MSGHandle goes on with the board's own rules and
    // then the base class. The focus is sampled before it is moved, since the calls below change
    // it.
    const int32_t tab = Tab();
    if (tab == foundTab) {
        const bool onRead = readButton->IsFocus() != 0;
        const bool onRemove = removeButton->IsFocus() != 0;
        if (key == KEY_UP && (onRead || onRemove)) {
            readButton->SetFocus(0);
            removeButton->SetFocus(0);
            FocusFoundList();
            return 1;
        }
        if (key == KEY_RIGHT && onRead) {
            SetFocusToUI(removeButton, 1);
            readButton->SetFocus(0);
            return 1;
        }
        if (key == KEY_RIGHT && leftList->IsFocus() != 0 && found->HasRows()) {
            FocusFoundList();
            return 1;
        }
        if (key == KEY_LEFT && onRemove) {
            SetFocusToUI(readButton, 1);
            removeButton->SetFocus(0);
            return 1;
        }
        if (key == KEY_LEFT && found->List() != nullptr && found->List()->IsFocus() != 0) {
            ReMoveHint(this);
            SetFocusToUI(leftList, 1);
            return 1;
        }
        // On this tab Left from anywhere else also goes to the tab list, but the key is not used
        // up, so MSGHandle still sees it.
        if (key == KEY_LEFT) {
            SetFocusToUI(leftList, 1);
        }
        return 0;
    }
    if (tab == userTab) {
        return user->MoveFocus(key, leftList) ? 1 : 0;
    }
    UIList* hot = coop->List();
    if (coopMode != 0 && tab == 1 && hot != nullptr) {
        // Right enters the list only while it is switched on, which IsDisable() != 0 tells.
        if (key == KEY_RIGHT && leftList->IsFocus() != 0 && hot->IsDisable() != 0) {
            SetFocusToUI(hot, 1);
            return 1;
        }
        if (key == KEY_LEFT && hot->IsFocus() != 0) {
            SetFocusToUI(leftList, 1);
            return 1;
        }
    }
    UIList* list = news->List();
    if (tab == 0 && key == KEY_RIGHT && list != nullptr && list->IsDisable() != 0) {
        SetFocusToUI(list, 1);
    }
    return 0;
}

int downUIBoard::OnPanelButton(uint32_t id) {
    // The user panel is asked first, whatever the tab. A return of 0 passes the click on to
    // OnButton.
    if (user->OnButton(id, mainScreen)) {
        return 1;
    }
    // The read and delete ids also belong to the list views' buttons, so only the found tab may
    // claim them here.
    if (Tab() != foundTab || (id != kOpenId && id != kDeleteId)) {
        return 0;
    }
    AddTiShi(0, nullptr);
    if (id == kOpenId) {
        found->ReadSelected();
        return 1;
    }
    // The box leaves the modal flag alone, so the board keeps drawing behind it.
    if (!found->HasRows() || KJGStatus::GetInst()->GetModal() != 0) {
        return 1;
    }
    // The two flags are read when UMSG_MSGBOX_RESULT arrives: the first says that this board
    // asked, the second that the answer concerns the found panel and not curRow.
    deletePending = 1;
    deleteFound = true;
    // The handler is switched before the question is posted, so the main screen receives it and
    // not this board.
    KJTulVe::GetInst()->SetSysMSGHandle(mainScreen);
    PostMSG(NAV_ASK_DELETE, 0, 0);
    return 1;
}

int downUIBoard::OnPanelList(const _zTMSG& msg) {
    const uint32_t id = static_cast<uint32_t>(msg.id);
    const auto row = static_cast<int32_t>(msg.p2);
    // The list's id in p1 picks the panel. A panel's list is answered with 1 even for
    // notifications it does not use, so they do not fall through to the handlers of the board's
    // own lists.
    switch (static_cast<uint32_t>(msg.p1)) {
    case KJNewsPanel::kListId:
        if (id == UMSG_LIST_SEL_CHANGED) {
            news->FollowSelection();
        } else if (id == UMSG_LIST_TAPPED || id == UMSG_LIST_OK) {
            news->OpenSelected(mainScreen);
        }
        return 1;
    case KJCoopPanel::kListId:
        if (id == UMSG_LIST_UP) {
            coop->OnUp(row);
        } else if (id == UMSG_LIST_DOWN) {
            coop->OnDown(row);
        } else if (id == UMSG_LIST_TAPPED) {
            coop->OnTapped(row, mainScreen);
        } else if (id == UMSG_LIST_OK) {
            coop->OnOk(mainScreen);
        }
        return 1;
    case KJFoundPanel::kListId:
        if (id == UMSG_LIST_SEL_CHANGED || id == UMSG_LIST_TAPPED) {
            found->FollowSelection();
            ShowRightHint();
        } else if (id == UMSG_LIST_OK) {
            ReMoveHint(this);
            // OK on a found row moves on to the read button, so a second confirmation opens the
            // issue.
            SetFocusToUI(readButton, 1);
            removeButton->SetFocus(0);
        }
        return 1;
    default:
        return 0;
    }
}

void downUIBoard::OnPanelScroll(uint32_t bar, int16_t value) {
    ReMoveHint(this);
    if (bar == KJNewsPanel::kScrollId) {
        news->ScrollTo(value);
    } else if (bar == KJCoopPanel::kScrollId) {
        coop->OnScroll(value);
    } else if (bar == KJFoundPanel::kScrollId) {
        found->ScrollTo(value);
    }
}

// A list tab chosen by the selection or a tap; a tap on the shown continue view opens the issue.
void downUIBoard::ChooseListTab(int32_t tab, bool tapped) {
    if (tab == continueTab) {
        // Each branch tests listKind, so a view already shown is not rebuilt. After a panel
        // listKind is none, and the view is built again.
        if (listKind != BOOKLIST_CONTINUE) {
            ShowContinueRead();
        } else if (tapped) {
            ReadMag();
        }
    } else if (tab == continueTab + 1 && listKind != BOOKLIST_OPENED) {
        ShowReadedList();
    } else if (tab == continueTab + 2 && listKind != BOOKLIST_DOWNLOADED) {
        ShowReadList();
    } else if (tab == continueTab + 3 && listKind != BOOKLIST_LOADING) {
        ShowLoadingList();
    }
}

// ---- records -------------------------------------------------------------------------------

std::optional<_MAG_LOAD_LIST> downUIBoard::Record(uint32_t id) {
    // Hands out a copy of the record, or nothing when the id is not in the load list. Callers can
    // keep it while the shared list changes, but writing to it does not reach the list.
    return KJWithLoadRecord(KJTulVe::GetInst()->GetLoadList(), id,
                            std::optional<_MAG_LOAD_LIST>(),
                            [](const _MAG_LOAD_LIST& r) { return std::optional<_MAG_LOAD_LIST>(r); });
}

std::optional<_MAG_LOAD_LIST> downUIBoard::ShownRecord(int32_t row) const {
    // A row outside the view, -1 included, gives nothing, and so does a row whose record has left
    // the shared list since the view was filled. Callers test this one result for both.
    if (row < 0 || row >= static_cast<int32_t>(shownRecords.size())) {
        return std::nullopt;
    }
    return Record(shownRecords[static_cast<size_t>(row)]);
}

std::optional<_MAG_LOAD_LIST> downUIBoard::GetReadIngMag() const {
    // readCoverId is set only when a cover was loaded, so without a cover the continue view shows
    // no title or details either.
    return readCoverId != 0 ? Record(readCoverId) : std::nullopt;
}

uint16_t downUIBoard::SharedPosition(uint32_t id) {
    // The position in the whole shared list, which differs from the row because the view is
    // filtered. With an opened issue before two loading ones, the second loading row is row 1 but
    // position 2. It is good only until the list changes, so callers look it up just before the
    // swap.
    return KJTulVe::GetInst()->GetLoadList()->WithLock([id](KJCommList::Locked& l) {
        for (uint16_t i = 0; i < l.Length(); ++i) {
            auto* r = static_cast<const _MAG_LOAD_LIST*>(l.Value(i));
            if (r != nullptr && r->magId == id) {
                return i;
            }
        }
        return KJCommList::kNotFound;
    });
}

std::u16string downUIBoard::RowText(const _MAG_LOAD_LIST& record) {
    std::u16string text = Field(record.title);
    if (record.otherEdition == 1) {
        text += u"(" + Text(5) + u")";
    }
    // The cut comes after the edition suffix is added, so 63 units cover title and suffix
    // together.
    return text.substr(0, 63);
}

void downUIBoard::GetMagInfoList() {
    // Chooses the ids for the current listKind and leaves rightList alone; SetMagInfoList turns
    // them into rows. In the continue view and with no view the result is empty.
    shownRecords.clear();
    const std::vector<_MAG_LOAD_LIST> all =
        KJTulVe::GetInst()->GetLoadList()->Copies<_MAG_LOAD_LIST>();
    if (all.empty()) {
        return;
    }
    const uint32_t continueId = Private().continueMagId;
    uint32_t current = 0;
    // The issue being read gets special treatment if it is still in the load list: it heads the
    // opened view and is left out of the downloaded one. With issues 3, 7 and 9 marked opened and
    // 7 being read, the opened view shows 7, 3, 9.
    if ((listKind == BOOKLIST_OPENED || listKind == BOOKLIST_DOWNLOADED) && continueId != 0) {
        const bool found = std::any_of(all.begin(), all.end(), [continueId](const auto& r) {
            return r.magId == continueId;
        });
        if (found) {
            current = continueId;
            if (listKind == BOOKLIST_OPENED) {
                shownRecords.push_back(current);
            }
        }
    }
    for (const _MAG_LOAD_LIST& r : all) {
        // The loading view takes unfinished missions of kind 2; the other two go by readMark, 1
        // for opened and 2 for downloaded. Testing against current keeps the issue being read from
        // appearing twice.
        const bool take =
            (listKind == BOOKLIST_LOADING && r.missionKind == 2 && r.complete == 0) ||
            (listKind == BOOKLIST_OPENED && r.readMark == 1 && r.magId != current) ||
            (listKind == BOOKLIST_DOWNLOADED && r.readMark == 2 && r.magId != current);
        if (take) {
            shownRecords.push_back(r.magId);
        }
    }
}

void downUIBoard::SetMagInfoList() {
    if (rightList == nullptr) {
        return;
    }
    // Ids whose record has vanished get no row and are dropped from shownRecords as well.
    // Otherwise later rows would point at the wrong issues.
    std::vector<uint32_t> kept;
    for (uint32_t id : shownRecords) {
        const std::optional<_MAG_LOAD_LIST> r = Record(id);
        if (!r) {
            continue;
        }
        const std::u16string text = RowText(*r);
        if (listKind == BOOKLIST_LOADING) {
            // The note leaves out the first two units of the issue text. The min matters because
            // substr throws when the start lies past the end; a one-unit text gives an empty note.
            const std::u16string note = Field(r->issue).substr(std::min<size_t>(2, Field(r->issue).size()));
            rightList->Add(text.c_str(), iconRunning, nullptr, note.c_str(), iconWaiting, nullptr,
                           nullptr, nullptr);
        } else if (listKind == BOOKLIST_OPENED || listKind == BOOKLIST_DOWNLOADED) {
            // There are just two cover parts, shared by the rows in turn: rows 0, 2, 4 use part 0
            // and rows 1, 3, 5 part 1. As a page has two rows, loading the page's covers into the
            // parts is enough.
            rightList->Add(text.c_str(), coverPart[kept.size() % 2], nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr);
        }
        kept.push_back(id);
    }
    shownRecords = kept;
    // The list goes back to its first row here, while curRow and shownPage are left to the caller;
    // Delete restores the selection after this call.
    rightList->SetPageIndex(0, 1);
    rightList->SetPage(0);
    rightList->SetIndex(0, 1);
    // When loading runs, the first row is taken as the one being loaded. ShowLoadingList sets
    // runningRow to -1 beforehand, so it stays -1 when stopped or empty.
    if (listKind == BOOKLIST_LOADING && downloadState == 2 && !shownRecords.empty()) {
        runningRow = 0;
        rightList->SetEnable(0, 1);
    }
}

// ---- views ---------------------------------------------------------------------------------

void downUIBoard::ClearRightList() {
    // The selection moves to the first row before rows go from the end, so it does not point at a
    // deleted row. shownRecords keeps its ids.
    rightList->SetIndex(0, 0);
    while (rightList->GetListCount() > 0) {
        rightList->Delete(static_cast<int16_t>(rightList->GetListCount() - 1));
    }
}

void downUIBoard::SetListImage() {
    // Sets the geometry of the two-cover page; SetList sets that of the plain text rows. Both
    // empty the list first, so no row made for one layout is shown in the other.
    if (rightList == nullptr) {
        return;
    }
    ClearRightList();
    rightList->SetAttribution({140, 208}, {60, 80}, 1);
    rightList->SetPicWH(4, 3);
    rightList->SetHeight(104);
    int32_t text = 130;
    int32_t note = 10;
    rightList->SetTextWidth(text, note);
    rightList->SetFont(kRowFont);
    rightList->SetSelectColor(kSelFocused, kSelUnfocused);
    rightList->SetAllExcursion(5);
}

void downUIBoard::SetList() {
    ClearRightList();
    rightList->SetAttribution({140, 200}, {9, 9}, 0);
    int32_t text = 65;
    int32_t note = 75;
    rightList->SetTextWidth(text, note);
    rightList->SetSelectColor(kSelFocused, kSelUnfocused);
    if (scrollBar != nullptr) {
        scrollBar->RePaintThis();
    }
}

void downUIBoard::TakeOffLists(int repaint) {
    // Only takes the controls off the board; they stay allocated, and PlaceListView adds them
    // again.
    RemoveUI(buttonBoard, 0, repaint);
    RemoveUI(rightList, 0, repaint);
    RemoveUI(scrollBar, 0, repaint);
}

// With more than one page of rows the bar shows the pages, else it stays off the board.
void downUIBoard::ShowPages(int16_t rows) {
    if (scrollBar == nullptr) {
        return;
    }
    if (rows <= rowsPerPage) {
        RemoveUI(scrollBar, 0, 1);
        return;
    }
    // The bar counts pages from 1 while the list counts from 0. In the loading view 10 rows give
    // the range 1 to 2, and curRow 9 gives 9 / 9 + 1 = 2.
    scrollBar->setRang(1, Pages(static_cast<size_t>(rows), rowsPerPage));
    scrollBar->setValure(static_cast<int16_t>(curRow / rowsPerPage + 1));
    scrollBar->SetDisable(1);
    scrollBar->SetVisible(1, 0);
    AddUI({227, 0}, scrollBar, 0, 1);
    scrollBar->RePaintThis();
}

void downUIBoard::SetOldDis() {
    // With no view set, UpdateLoadInfo returns early and ChooseListTab builds the view anew when
    // its tab comes up again.
    listKind = BOOKLIST_NONE;
    if (rightList != nullptr && rightList->IsDisable() != 0) {
        rightList->SetDisable(0);
        rightList->SetVisible(0, 1);
    }
    if (infoPanel != nullptr && infoPanel->IsVisible() != 0) {
        infoPanel->SetVisible(0, 1);
    }
    for (UIBase* c : std::initializer_list<UIBase*>{deleteButton, openButton, moveUpButton,
                                                    moveDownButton, startButton, scrollBar}) {
        if (c != nullptr && c->IsDisable() != 0) {
            c->SetDisable(0);
            c->SetVisible(0, 1);
        }
    }
    if (buttonBoard != nullptr) {
        buttonBoard->SetDisable(0);
        buttonBoard->SetVisible(0, 1);
    }
    ReMoveHint(this);
    RePaint({77, 5, 123, 190});
    RePaint({73, 211, 150, 42});
}

// The opened (2) or downloaded (3) issues as covers, two a page.
void downUIBoard::ShowCoverList(uint8_t kind) {
    HidePanels(-1);
    // The found panel uses these two buttons as well, so they are switched on again before the
    // early return for a view already shown.
    for (UIButton* b : {readButton, removeButton}) {
        b->SetDisable(1);
        b->SetVisible(1, 1);
    }
    if (listKind == kind) {
        return;
    }
    buttonBoard->SetDisable(1);
    buttonBoard->SetVisible(1, 0);
    listKind = kind;
    rowsPerPage = kCoverRows;
    TakeOffLists(kind == BOOKLIST_DOWNLOADED ? 1 : 0);
    curRow = 0;
    SetListImage();
    // The button row may still hold the loading view's buttons, and FindDownLoadMagUI takes these
    // two off, so it is emptied and set up afresh. Each button is 80 wide, which gives the offsets
    // 0 and 80.
    buttonBoard->RemoveAllUI();
    buttonBoard->AddUI({0, 0}, readButton, 0, 1);
    buttonBoard->AddUI({80, 0}, removeButton, kind == BOOKLIST_DOWNLOADED ? 1 : 0, 1);
    // Needs listKind and rowsPerPage from above. The covers come after the ids and before the
    // rows, as the rows take pointers to the cover parts.
    GetMagInfoList();
    LoadPageCovers(0);
    shownPage = 0;
    SetMagInfoList();
    PlaceListView(0);
}

// The list view back on the board: info panel, right list, background, buttons and bar.
void downUIBoard::PlaceListView(int repaint) {
    // Undoes what SetOldDis and TakeOffLists did. The background is rebuilt between list and
    // buttons, and the details come last because they depend on the selected row.
    infoPanel->SetVisible(1, 0);
    rightList->SetDisable(1);
    rightList->SetVisible(1, 0);
    AddUI({71, 4}, rightList, repaint, 1);
    AddStatic();
    AddUI({69, 218}, buttonBoard, repaint, 1);
    ShowPages(rightList->GetListCount());
    UpdateLoadInfo();
    RePaint();
}

void downUIBoard::ShowReadedList() { ShowCoverList(BOOKLIST_OPENED); }

void downUIBoard::ShowReadList() { ShowCoverList(BOOKLIST_DOWNLOADED); }

void downUIBoard::ShowContinueRead() {
    HidePanels(-1);
    infoPanel->SetVisible(1, 0);
    // Empties the right list, which TakeOffLists then removes: this view has no rows, its cover is
    // painted by DrawContinue.
    SetListImage();
    listKind = BOOKLIST_CONTINUE;
    TakeOffLists(1);
    SetFocusToUI(leftList, 0);
    // Has to run before UpdateLoadInfo, which finds the record through the readCoverId set here.
    GetReadImage();
    UpdateLoadInfo();
    RePaint();
}

void downUIBoard::ShowLoadingList() {
    HidePanels(-1);
    rowsPerPage = kLoadRows;
    // Set before GetMagInfoList, which filters by it, and before PlaceListView, which divides by
    // the rowsPerPage set above.
    listKind = BOOKLIST_LOADING;
    TakeOffLists(1);
    buttonBoard->SetDisable(1);
    buttonBoard->SetVisible(1, 0);
    for (UIButton* b : {deleteButton, openButton, moveUpButton, moveDownButton, startButton,
                        pauseButton}) {
        b->SetDisable(1);
        b->SetVisible(1, 0);
    }
    SetList();
    curRow = 0;
    // Reset before SetMagInfoList, which sets it to 0 if loading runs and there are rows.
    runningRow = -1;
    buttonBoard->RemoveAllUI();
    GetMagInfoList();
    SetMagInfoList();
    // Start and pause share one place, and only one of them is on the button row. OnStart,
    // PauseLoad and SetStartOrPause later exchange them there.
    const bool running = downloadState == 2 && rightList->GetListCount() > 0;
    buttonBoard->AddUI({5, 0}, running ? pauseButton : startButton, 0, 1);
    buttonBoard->AddUI({40, 0}, moveUpButton, 0, 1);
    buttonBoard->AddUI({80, 0}, moveDownButton, 0, 1);
    buttonBoard->AddUI({120, 0}, deleteButton, 0, 1);
    PlaceListView(1);
}

// ---- covers --------------------------------------------------------------------------------

void downUIBoard::DropCover(int slot) {
    // The part lets go of the picture before it is deleted. The part itself is kept, because rows
    // in the list point to it.
    if (coverPart[slot] != nullptr) {
        coverPart[slot]->SetImage(nullptr);
    }
    delete coverImage[slot];
    coverImage[slot] = nullptr;
}

void downUIBoard::DropReadCover() {
    // The part was built on the picture, so it goes first; both pointers are cleared, and
    // DrawContinue takes a null part as nothing to draw.
    delete readCoverPart;
    delete readCover;
    readCoverPart = nullptr;
    readCover = nullptr;
}

void downUIBoard::LoadPageCovers(int32_t page) {
    // Page 3 takes rows 6 and 7. On the last page of an odd number of rows the second row does not
    // exist, and GetImage leaves that slot alone.
    GetImage(2 * page, 0);
    GetImage(2 * page + 1, 1);
}

void downUIBoard::GetImage(int32_t row, int slot) {
    const std::optional<_MAG_LOAD_LIST> record = ShownRecord(row);
    if (!record) {
        return;
    }
    DropCover(slot);
    coverImage[slot] = new KJImage();
    if (coverPart[slot] == nullptr) {
        coverPart[slot] = new KJResImage(coverImage[slot], _zTRECT{0, 0, 0, 0});
    }
    coverPart[slot]->SetImage(coverImage[slot]);
    // A failed load leaves the part without a picture, so the previous issue's cover does not stay
    // on this row.
    if (LoadImage(*record, coverImage[slot], 0) == 0) {
        DropCover(slot);
    }
}

int downUIBoard::LoadImage(const _MAG_LOAD_LIST& record, KJImage* picture, char order) const {
    // Two file names are tried: one by title, shared by its issues, and one by issue. Title 12 and
    // issue 345 give 12.jpg and 345.jpg.
    const std::u16string magCover = Decimal(record.titleId) + u".jpg";
    const std::u16string issueCover = Decimal(record.magId) + u".jpg";
    auto fromPics = [&](uint8_t root) {
        kjchar path[KJPath::kFullUnits] = {};
        KJUserInfo::GetInst()->GetFullPathFileName(root, FOLDER_PIC, magCover.c_str(), path, 0);
        return path[0] != 0 && picture->load(path);
    };
    auto fromRoot = [&](uint8_t root) {
        KJPath path(root, nullptr, issueCover.c_str());
        return path.GetFileName()[0] != 0 && picture->load(path.GetFileName());
    };
    // Takes the cover out of the issue file itself. The width is tested because the call can
    // succeed without having filled the picture; title, issue and id are only there for the call's
    // sake.
    auto fromFile = [&] {
        IMagNet* net = IMagNet::Installed();
        kjchar name[IMagNet::kNameUnits] = {};
        if (net == nullptr || net->GetMagName(record.magId, 1, name) == 0) {
            return false;
        }
        kjchar title[KJ_MAG_INFO_UNITS] = {};
        kjchar issue[KJ_MAG_INFO_UNITS] = {};
        uint32_t id = 0;
        return LoadMagInfo(name, picture, title, issue, &id, nullptr) != 0 &&
               picture->width() != 0;
    };
    // The first source that loads ends the search. Order 0, for the cover lists, starts with the
    // title's picture; any other value, as for the continue view, starts with the issue's own.
    if (order == 0) {
        return fromPics(LOC_CARD) || fromPics(LOC_PHONE) || fromRoot(LOC_CARD) ||
                       fromRoot(LOC_PHONE) || fromFile()
                   ? 1
                   : 0;
    }
    return fromRoot(LOC_CARD) || fromRoot(LOC_PHONE) || fromFile() || fromPics(LOC_PHONE) ||
                   fromPics(LOC_CARD)
               ? 1
               : 0;
}

void downUIBoard::GetReadImage() {
    const uint32_t id = Private().continueMagId;
    // With no issue being read, a cover left from earlier is dropped too.
    if (id == 0) {
        readCoverId = 0;
        DropReadCover();
        return;
    }
    // The cover is loaded once per issue. Setting readCoverId to 0, as Delete does, forces the
    // next call to load again.
    if (id == readCoverId) {
        return;
    }
    // Zeroed before the attempt and set only on success, so a nonzero id always means that a
    // matching cover is held.
    readCoverId = 0;
    DropReadCover();
    readCover = new KJImage();
    readCoverPart = new KJResImage(readCover, _zTRECT{0, 0, 0, 0});
    INetEntry* net = INetEntry::Installed();
    std::vector<uint8_t> bytes;
    // The cover from the net layer is tried first, loaded from memory; the files known through the
    // load record are the fallback.
    if (net != nullptr && net->GetCoverFromMag(id, bytes) &&
        readCover->load(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<uint32_t>(bytes.size()), 0) != 0) {
        readCoverId = id;
        return;
    }
    const std::optional<_MAG_LOAD_LIST> record = Record(id);
    if (record && LoadImage(*record, readCover, 1) != 0) {
        readCoverId = id;
        return;
    }
    DropReadCover();
}

// ---- opening issues ------------------------------------------------------------------------

std::u16string downUIBoard::FindMagFile(uint32_t id, bool& noName) const {
    // An empty result has two meanings: with noName set the issue has no known file name, without
    // it the name is known but no file opens. LookMag treats only the second as a lost issue.
    noName = false;
    IMagNet* net = IMagNet::Installed();
    KJFile probe;
    kjchar path[KJPath::kFullUnits] = {};
    // Opening the file is just the test that it can be read; the path is what the caller gets.
    if (net != nullptr && net->GetMagFullName(id, path) != 0 && probe.open(path, KJFILE_READ)) {
        return path;
    }
    kjchar name[IMagNet::kNameUnits] = {};
    if (net == nullptr || net->GetMagName(id, 1, name) == 0) {
        noName = true;
        return std::u16string();
    }
    // The card is tried before the phone's own storage.
    for (uint8_t root : {LOC_CARD, LOC_PHONE}) {
        KJUserInfo::GetInst()->GetFullPathFileName(root, FOLDER_MAG, name, path, 1);
        if (path[0] != 0 && probe.open(path, KJFILE_READ)) {
            return path;
        }
    }
    return std::u16string();
}

void downUIBoard::ReadMag() {
    // A copy, so the id reported after GotoMag is the one that was opened, even if the stored
    // settings change in between.
    const _zTPRIVATEINI ini = Private();
    if (ini.continueMagId == 0) {
        return;
    }
    bool noName = false;
    const std::u16string path = FindMagFile(ini.continueMagId, noName);
    if (path.empty()) {
        return;
    }
    // Resumes at the stored page, whereas LookMag starts at page 0.
    KJGStatus::GetInst()->GotoMag(path.c_str(), 1, ini.continuePage, 0, {240, 320});
    Post(REQ_READ_MAG, ini.continueMagId, 0);
}

void downUIBoard::LookMag() {
    const std::optional<_MAG_LOAD_LIST> record = ShownRecord(rightList->GetIndex());
    if (!record) {
        return;
    }
    bool noName = false;
    const std::u16string path = FindMagFile(record->magId, noName);
    // Without a file name there is no telling whether the issue is gone, so nothing is opened or
    // deleted.
    if (noName) {
        return;
    }
    if (path.empty()) {
        // Without a card its root is the phone's, so an issue kept on the card only looks gone.
        if (KJPath::hasCard() != 0) {
            Delete();
        }
        return;
    }
    KJGStatus::GetInst()->GotoMag(path.c_str(), 1, 0, 0, {240, 320});
    Post(REQ_READ_MAG, record->magId, static_cast<intptr_t>(record->titleId));
}

// ---- download list -------------------------------------------------------------------------

void downUIBoard::SelectRow(int16_t row) {
    curRow = row;
    // Integer division gives the page: in the loading view row 8 is on page 0 and row 9 on page 1,
    // whose first row is 9 * 1 = 9. The list's first row is moved only when the page changes.
    const int16_t page = static_cast<int16_t>(curRow / rowsPerPage);
    rightList->SetPage(page);
    if (page != shownPage) {
        rightList->SetPageIndex(static_cast<int16_t>(rowsPerPage * page), 1);
    }
    shownPage = static_cast<uint16_t>(page);
    rightList->SetIndex(curRow, 1);
    if (scrollBar != nullptr) {
        scrollBar->setRang(1, Pages(shownRecords.size(), rowsPerPage));
        scrollBar->setValure(static_cast<int16_t>(curRow / rowsPerPage + 1));
    }
}

void downUIBoard::OnStart() {
    // Starts the selected mission and brings its row to the top. The record is fetched before any
    // row moves, while the index still names the right issue.
    buttonBoard->CoverUI(startButton, pauseButton);
    pauseButton->SetFocus(1);
    downloadState = 2;
    const int16_t row = rightList->GetIndex();
    const std::optional<_MAG_LOAD_LIST> record = ShownRecord(row);
    if (record) {
        if (INetEntry* net = INetEntry::Installed()) {
            net->StartLoadMission(record->magId, 1);
        }
    }
    // Each ListUp exchanges a row with the one above, so the selected row climbs to the top and
    // those above it move down by one in unchanged order.
    for (int16_t r = row; r > 0; --r) {
        rightList->ListUp(r);
    }
    // The started mission heads the queue now, as it heads the rows.
    if (row > 0 && row < static_cast<int16_t>(shownRecords.size())) {
        // Does to the ids what the loop did to the rows: A, B, C with row 2 started becomes C, A,
        // B. Without it the rows and ids would no longer match.
        std::rotate(shownRecords.begin(), shownRecords.begin() + row,
                    shownRecords.begin() + row + 1);
    }
    rightList->SetIndex(0, 0);
    runningRow = 0;
    rightList->SetOneEnable(0, 1);
    rightList->SetPage(0);
    rightList->SetPageIndex(0, 0);
    curRow = 0;
    rightList->RePaintThis();
}

void downUIBoard::PauseLoad() {
    buttonBoard->CoverUI(pauseButton, startButton);
    startButton->SetFocus(1);
    const int16_t row = rightList->GetIndex();
    const std::optional<_MAG_LOAD_LIST> record = ShownRecord(row);
    if (record) {
        if (INetEntry* net = INetEntry::Installed()) {
            // The second argument tells stop (0) from start (1); the mission stays in the queue
            // and its row in the list.
            net->StartLoadMission(record->magId, 0);
        }
    }
    downloadState = 1;
    rightList->SetOneEnable(row, 0);
    rightList->RePaintThis();
}

void downUIBoard::ShowStopped() {
    // Recorded even while another view is shown, so that the loading view opens with the start
    // button later. It also has to precede SetStartOrPause, which reads it.
    downloadState = 1;
    if (listKind != BOOKLIST_LOADING || buttonBoard == nullptr || rightList == nullptr) {
        return;
    }
    SetStartOrPause();
    rightList->SetOneEnable(runningRow, 0);
    rightList->RePaintThis();
}

void downUIBoard::MoveUp() {
    const int16_t r = curRow;
    // The top row has nowhere to go, and while loading runs nothing may pass the running mission
    // in row 0.
    if (r <= 0 || r >= static_cast<int16_t>(shownRecords.size()) ||
        (downloadState != 1 && r == 1 && runningRow == 0)) {
        return;
    }
    // runningRow follows its mission through the swap: with the running one in row 2, moving row 3
    // up puts it in row 3.
    if (runningRow == r - 1) {
        runningRow = r;
    } else if (runningRow == r) {
        runningRow = static_cast<int16_t>(r - 1);
    }
    rightList->ListUp(r);
    // Taken before the swap, after which index r names the other issue. The id is needed for the
    // lookup in the shared list.
    const uint32_t moved = shownRecords[static_cast<size_t>(r)];
    std::swap(shownRecords[static_cast<size_t>(r - 1)], shownRecords[static_cast<size_t>(r)]);
    SelectRow(static_cast<int16_t>(r - 1));
    const uint16_t at = SharedPosition(moved);
    INetEntry* net = INetEntry::Installed();
    if (at != KJCommList::kNotFound && net != nullptr) {
        net->SwapUp(at);
    }
    UpdateLoadInfo();
}

void downUIBoard::MoveDown() {
    const int16_t r = curRow;
    const int16_t n = static_cast<int16_t>(shownRecords.size());
    // Mirror of MoveUp: the last row stays, as does the running mission at the top. With no rows n
    // - 1 is -1, so this also returns.
    if (r < 0 || r >= n - 1 || (downloadState == 2 && r == runningRow && r == 0)) {
        return;
    }
    if (runningRow == r) {
        runningRow = static_cast<int16_t>(r + 1);
    } else if (runningRow == r + 1) {
        runningRow = r;
    }
    rightList->ListDown(r);
    const uint32_t moved = shownRecords[static_cast<size_t>(r)];
    std::swap(shownRecords[static_cast<size_t>(r)], shownRecords[static_cast<size_t>(r + 1)]);
    SelectRow(static_cast<int16_t>(r + 1));
    const uint16_t at = SharedPosition(moved);
    INetEntry* net = INetEntry::Installed();
    if (at != KJCommList::kNotFound && net != nullptr) {
        net->SwapDown(at);
    }
    UpdateLoadInfo();
}

void downUIBoard::RemoveRow(int16_t row) {
    // Takes id and row out together to keep the indices parallel. The row has to exist; callers
    // check it or get it from a search.
    shownRecords.erase(shownRecords.begin() + row);
    rightList->Delete(row);
}

void downUIBoard::Delete() {
    // Works on curRow and is called once the question has been answered with yes, or by LookMag
    // when the file is gone.
    const int16_t r = curRow;
    const std::optional<_MAG_LOAD_LIST> record = ShownRecord(r);
    if (!record) {
        return;
    }
    const uint32_t id = record->magId;
    // If this issue is the one to continue, the stored id is cleared and written out, and the
    // cached cover is marked as not held. The continue view then no longer refers to a deleted
    // issue.
    if (Private().continueMagId == id) {
        KJUserInfo::GetInst()->ChangePrivateIni([](_zTPRIVATEINI& p) {
            p.continueMagId = 0;
            return 0;
        });
        KJUserInfo::GetInst()->WritePrivateIni();
        readCoverId = 0;
    }
    INetEntry* net = INetEntry::Installed();
    // An unfinished mission is dropped from the loader; a stored issue is deleted through a posted
    // request.
    if (listKind == BOOKLIST_LOADING) {
        if (net != nullptr) {
            net->DelLoadMission(id);
        }
    } else {
        Post(REQ_DELETE_MAG, id, 0, 0);
    }
    RemoveRow(r);
    if (listKind == BOOKLIST_LOADING) {
        // Keeps runningRow on its mission: with it in row 3, removing row 1 makes it 2. If the
        // running row itself goes, the first row is marked in its place.
        if (r < runningRow) {
            --runningRow;
        } else if (r == runningRow) {
            runningRow = 0;
            if (downloadState == 2 && !shownRecords.empty()) {
                rightList->SetOneEnable(0, 1);
            }
        }
    }
    SetFocusToUI(buttonBoard, 1);
    buttonBoard->SetFocusToUI(listKind == BOOKLIST_LOADING ? deleteButton : removeButton, 1);
    if (shownRecords.empty()) {
        if (listKind == BOOKLIST_LOADING) {
            runningRow = -1;
        }
        UpdateLoadInfo();
        rightList->RePaintThis();
        return;
    }
    // Only after removing the last row does the selection step back: of five rows with row 4
    // removed, four remain and curRow becomes 3. Otherwise the next issue moves into the same
    // index.
    if (r >= static_cast<int16_t>(shownRecords.size())) {
        curRow = static_cast<int16_t>(r - 1);
    }
    // Cover rows are rebuilt because the cover part depends on whether a row is even or odd, and
    // removing one shifts all rows after it.
    if (listKind != BOOKLIST_LOADING) {
        ClearRightList();
        LoadPageCovers(curRow / rowsPerPage);
        SetMagInfoList();
    }
    // The rebuild above put the list back to its first row, so page and selection are set again
    // afterwards.
    const int16_t page = static_cast<int16_t>(curRow / rowsPerPage);
    rightList->SetPageIndex(static_cast<int16_t>(rowsPerPage * page), 1);
    rightList->SetPage(page);
    shownPage = static_cast<uint16_t>(page);
    rightList->SetIndex(curRow, 1);
    ShowPages(static_cast<int16_t>(shownRecords.size()));
    UpdateLoadInfo();
    SetFocusToUI(rightList, 1);
    rightList->RePaintThis();
}

void downUIBoard::AskDelete() {
    KJGStatus* g = KJGStatus::GetInst();
    if (rightList == nullptr || shownRecords.empty() || g->GetModal() != 0) {
        return;
    }
    // While this is 1, both StaticShow methods draw nothing. It also stops a second question from
    // being asked before the first is answered.
    g->SetModal(1);
    deletePending = 1;
    KJTulVe::GetInst()->SetSysMSGHandle(mainScreen);
    PostMSG(NAV_ASK_DELETE, 0, 0);
}

// ---- information panel ---------------------------------------------------------------------

std::u16string downUIBoard::GetInfoText(int i) const {
    const kjchar* t = i == 0 ? infoTitle : i == 1 ? infoSize : infoPages;
    return std::u16string(t);
}

void downUIBoard::UpdateLoadInfo() {
    // Panel tabs have no details to show. Elsewhere this also brings the covers up to date when
    // the list has changed its page.
    const int32_t tab = Tab();
    if (tab == 0 || tab == userTab || tab == foundTab || (coopMode != 0 && tab == 1) ||
        listKind == BOOKLIST_NONE) {
        return;
    }
    // Cleared first, so a missing record or a field of value 0 leaves its line blank and does not
    // keep the previous issue's text.
    infoTitle[0] = infoSize[0] = infoPages[0] = 0;
    std::optional<_MAG_LOAD_LIST> record;
    if (listKind == BOOKLIST_CONTINUE) {
        record = GetReadIngMag();
    } else if (rightList != nullptr) {
        record = ShownRecord(rightList->GetIndex());
    }
    if (record) {
        const bool covers = listKind == BOOKLIST_OPENED || listKind == BOOKLIST_DOWNLOADED;
        // shownPage is the page whose covers are loaded. If the list has moved on, the two cover
        // parts still hold the old page's pictures and are refilled.
        if (covers && rightList->GetPage() != shownPage) {
            LoadPageCovers(rightList->GetPage());
            rightList->RePaintThis();
            shownPage = static_cast<uint16_t>(rightList->GetPage());
        }
        const std::u16string issue = Field(record->issue);
        // Skips the first eight units of the issue text; a text of eight or fewer gives an empty
        // line.
        Put(infoTitle, issue.size() > 8 ? issue.substr(8) : std::u16string());
        if (record->sizeKB != 0) {
            Put(infoSize, KJShortSizeText(record->sizeKB));
        }
        if (record->pagesTotal != 0) {
            // Puts the counts on a second line: 3 pages loaded of 40 read 3/40, between the two
            // table texts.
            Put(infoPages, Text(15) + u":\r\n" + Decimal(record->pagesLoaded) + u"/" +
                               Decimal(record->pagesTotal) + Text(16));
        }
    }
    if (infoPanel != nullptr) {
        infoPanel->SetStatus(0, infoTitle, infoSize);
        infoPanel->SetStatus(1, infoPages, nullptr);
    }
}

// ---- tip and busy animation ----------------------------------------------------------------

void downUIBoard::AddTiShi(int show, const kjchar* text) {
    ReMoveHint(this);
    if (show != 0) {
        // The text is copied, so callers may pass a pointer into a temporary string or a local
        // buffer.
        tipText = text != nullptr ? std::u16string(text) : std::u16string();
        tipShown = 1;
        RePaint();
        return;
    }
    // Nearly every handler calls this to clear the tip; testing the flag spares a full repaint
    // when none is shown.
    if (tipShown != 0) {
        tipShown = 0;
        tipText.clear();
        RePaint();
    }
}

void downUIBoard::StartFlashAllUI(const kjchar* text) {
    if (mainScreen == nullptr) {
        return;
    }
    // Once an animation has been started, a new start stops the menu's animation first, so two do
    // not run over each other.
    if (flashRunning != 0) {
        mainScreen->StopFlashMenu();
    }
    flashRunning = 1;
    mainScreen->StartFlashMenu(text);
}

void downUIBoard::StopFlashAllUI() {
    if (mainScreen != nullptr) {
        mainScreen->StopFlashMenu();
    }
}

// ---- drawing -------------------------------------------------------------------------------

void downUIBoard::ShowTip(KJScreenImage* img) {
    if (tipShown == 0 || tipText.empty()) {
        return;
    }
    const size_t n = tipText.size();
    // Position and width come in four steps by text length: nine units, for example, give x 35 and
    // width 145.
    const int32_t x = n <= 5 ? 80 : n <= 7 ? 60 : n <= 11 ? 35 : 25;
    const int32_t w = n <= 5 ? 80 : n <= 7 ? 100 : n <= 11 ? 145 : 170;
    KJTipBubble(img, x, w, tipText);
}

void downUIBoard::DrawContinue(KJScreenImage* img) {
    // The cover stays loaded after the tab is left, so the tab is tested as well.
    if (readCoverPart == nullptr || Tab() != continueTab) {
        return;
    }
    const _zTRECT src{0, 0, readCoverPart->width(), readCoverPart->height()};
    img->draw(readCoverPart, &kContinueCover, &src);
    const std::optional<_MAG_LOAD_LIST> record = GetReadIngMag();
    if (!record) {
        return;
    }
    const std::u16string title = RowText(*record);
    _zTPOINT size{0, 0};
    img->GetTextSize(title.c_str(), 0, static_cast<int32_t>(title.size()), &kDarkFont, size);
    const int32_t w = size.x;
    // Centres the title under the 120 wide cover that starts at x 85: a title 60 wide begins at 85
    // + 30 = 115. One of 120 or more begins at the cover's left edge.
    const int32_t x = w >= 120 ? 85 : 85 + (120 - w) / 2;
    DrawLineText(img, &kDarkFont, title.c_str(), {x, 225}, w, _zTRECT{0, 0, 240, 320});
}

// The separators and the right side's own drawing.
void downUIBoard::DrawBackground(KJScreenImage* img) {
    img->line({63, 34}, {63, 296}, _zTCOLOR{56, 54, 55, 0});
    img->line({64, 34}, {64, 296}, _zTCOLOR{203, 203, 203, 0});
    const int32_t tab = Tab();
    // The continue view has no rows, so a missing cover counts as empty there.
    const bool empty =
        listKind == BOOKLIST_CONTINUE ? readCoverId == 0 : rightList->GetListCount() == 0;
    if (empty && !NoEmptyText(tab)) {
        const std::u16string none = Text(121);
        img->TextOut(105, 105, none.c_str(), &kDarkFont);
        return;
    }
    if (listKind == BOOKLIST_CONTINUE) {
        DrawContinue(img);
    }
}

void downUIBoard::StaticShow(KJScreenImage* img, _zTPOINT) {
    if (KJGStatus::GetInst()->GetModal() == 1) {
        return;
    }
    DrawBackground(img);
    // Last, so that nothing of the board crosses the bubble.
    ShowTip(img);
}

void downUIBoard::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) {
    if (KJGStatus::GetInst()->GetModal() == 1) {
        return;
    }
    // The clip is moved by the origin before the comparison. A clip {0, 0, 60, 20} with origin {0,
    // 34} ends at x 60, left of the right side at 72, so only the tip is drawn.
    const _zTRECT moved{clip.x + origin.x, clip.y + origin.y, clip.w, clip.h};
    if (Overlap(moved, _zTRECT{72, 45, 160, 252})) {
        if (listKind == BOOKLIST_CONTINUE && readCoverId == 0 && coopMode != 0 && Tab() == 1) {
            return;
        }
        DrawBackground(img);
    }
    ShowTip(img);
}

// ---- keys and control notifications --------------------------------------------------------

int downUIBoard::MSGHandle(_zTMSG msg) {
    const int32_t tab = Tab();
    // Keys act on release. The panels see a key first, and what neither they nor the rules here
    // use up goes to the base class.
    if (msg.id == MSG_KEY_UP) {
        const uint32_t key = static_cast<uint32_t>(msg.p1);
        if (PanelKey(key) != 0) {
            return 1;
        }
        if (tab == 0 && key == KEY_LEFT) {
            SetFocusToUI(leftList, 1);
        }
        // Right is swallowed when the right list has no rows, so the focus does not move into an
        // empty list.
        if (key == KEY_RIGHT && rightList != nullptr && rightList->GetListCount() == 0) {
            return 1;
        }
        if (key == KEY_UP && buttonBoard != nullptr && buttonBoard->IsFocus() != 0) {
            SetFocusToUI(rightList, 1);
            buttonBoard->RePaintThis();
            return 1;
        }
        // This view has no list to enter, so Right does nothing, and select opens the issue from
        // whichever control has the focus.
        if (listKind == BOOKLIST_CONTINUE && key == KEY_RIGHT) {
            return 1;
        }
        if (listKind == BOOKLIST_CONTINUE && key == KEY_SELECT) {
            ReadMag();
            return 1;
        }
    }
    // The pen position is compared in board coordinates, 34 less in y than the rectangle used for
    // drawing.
    if (msg.id == MSG_PEN_UP && listKind == BOOKLIST_CONTINUE &&
        Inside(kContinueCoverOnBoard, static_cast<int32_t>(msg.p1),
               static_cast<int32_t>(msg.p2))) {
        ReadMag();
        return 1;
    }
    return UIBoard::MSGHandle(msg);
}

void downUIBoard::CommonTail() {
    // The order matters: UpdateLoadInfo compares the list's page with shownPage to decide about
    // reloading covers, so shownPage may be brought up to date only afterwards.
    UpdateLoadInfo();
    if (rightList != nullptr) {
        shownPage = static_cast<uint16_t>(rightList->GetPage());
    }
}

int downUIBoard::OnButton(const _zTMSG& msg) {
    AddTiShi(0, nullptr);
    // These buttons act on a row, so without rows or with an index past the end there is nothing
    // to do.
    if (rightList == nullptr || shownRecords.empty() ||
        rightList->GetIndex() >= static_cast<int16_t>(shownRecords.size())) {
        return 0;
    }
    switch (static_cast<uint32_t>(msg.p1)) {
    case kStartId:
        OnStart();
        break;
    case kOpenId:
        LookMag();
        return 1;
    case kDeleteId:
        AskDelete();
        return 1;
    case kPauseId:
        PauseLoad();
        break;
    case kMoveUpId:
        MoveUp();
        break;
    case kMoveDownId:
        MoveDown();
        break;
    default:
        return 1;
    }
    CommonTail();
    return 1;
}

// Moving through the tab list brings the panel tabs' panels; the list tabs follow the selection.
int downUIBoard::OnTabListMove() {
    if (IsPanelTab(Tab())) {
        ShowTabPanel(Tab());
    }
    CommonTail();
    return 1;
}

// The wrap of Up on the first row or Down on the last: row selected, its page shown.
void downUIBoard::WrapTo(int16_t row) {
    const int16_t page = static_cast<int16_t>(row / rowsPerPage);
    // With 10 loading rows, Up on row 0 goes to row 9: page 9 / 9 = 1, first row 9, and the bar at
    // 2.
    curRow = row;
    rightList->SetIndex(row, 1);
    rightList->SetPageIndex(static_cast<int16_t>(page * rowsPerPage), 1);
    rightList->SetPage(page);
    if (scrollBar != nullptr) {
        scrollBar->setValure(static_cast<int16_t>(page + 1));
        scrollBar->RePaintThis();
    }
}

int downUIBoard::OnListUp(const _zTMSG& msg) { return OnListStep(msg, true); }

int downUIBoard::OnListDown(const _zTMSG& msg) { return OnListStep(msg, false); }

// Up on the first row or Down on the last wraps round, unless the latch of that end is set:
// then the key only clears the latch.
int downUIBoard::OnListStep(const _zTMSG& msg, bool up) {
    AddTiShi(0, nullptr);
    if (msg.p1 == kLeftListId) {
        return OnTabListMove();
    }
    if (msg.p1 != kRightListId) {
        return 1;
    }
    const int16_t n = rightList->GetListCount();
    const int16_t edge = up ? 0 : static_cast<int16_t>(n - 1);
    // OnSelect sets the latch when the selection lands on that end. The step that got there
    // therefore stops, and only the next one wraps; with a single row there is no wrapping.
    uint8_t& latch = up ? topLatch : bottomLatch;
    if (curRow == edge && latch == 0 && n > 1) {
        WrapTo(up ? static_cast<int16_t>(n - 1) : 0);
    } else if (curRow == edge) {
        latch = 0;
    }
    CommonTail();
    return 1;
}

void downUIBoard::SetStartOrPause() {
    // Pause is offered only on the row that is being loaded; on another row the button starts that
    // row's mission.
    const bool running = curRow == runningRow && downloadState == 2;
    UIButton* shown = running ? pauseButton : startButton;
    UIButton* other = running ? startButton : pauseButton;
    // Exchanges the buttons only if the wanted one is not already in place, since CoverUI needs
    // the other one on the board.
    if (buttonBoard->GetUI(shown->GetID()) != shown) {
        buttonBoard->CoverUI(other, shown);
    }
    shown->SetFocus(0);
    buttonBoard->RePaintThis();
}

int downUIBoard::OnSelect(const _zTMSG& msg) {
    AddTiShi(0, nullptr);
    if (removeButton != nullptr && removeButton->IsFocus() != 0) {
        removeButton->SetFocus(0);
    }
    const int32_t index = static_cast<int32_t>(msg.p2);
    if (msg.p1 == kLeftListId) {
        if (IsPanelTab(index)) {
            // Moving through the tabs by key brings the panels through OnTabListMove, so here only
            // a tap does.
            if (msg.id == UMSG_LIST_TAPPED) {
                ShowTabPanel(index);
            }
            return 1;
        }
        const uint8_t before = listKind;
        ChooseListTab(index, msg.id == UMSG_LIST_TAPPED);
        // The view was already open and the tap has just opened the issue, so there is no row or
        // page to bring up to date.
        if (before == BOOKLIST_CONTINUE && listKind == BOOKLIST_CONTINUE &&
            msg.id == UMSG_LIST_TAPPED) {
            return 1;
        }
        CommonTail();
        return 1;
    }
    if (msg.p1 != kRightListId || index >= rightList->GetListCount()) {
        return 1;
    }
    const int16_t page = rightList->GetPage();
    // The list may have turned its page by itself, and the two cover parts then still hold the old
    // page.
    if ((listKind == BOOKLIST_OPENED || listKind == BOOKLIST_DOWNLOADED) && page != shownPage) {
        LoadPageCovers(page);
        rightList->RePaintThis();
    }
    curRow = static_cast<int16_t>(index);
    // Marks that an end was reached, for OnListStep; a single row sets both marks. Any value but 0
    // would do.
    if (index == 0) {
        topLatch = 0xFF;
    }
    if (index == rightList->GetListCount() - 1) {
        bottomLatch = 0xFF;
    }
    if (scrollBar != nullptr) {
        scrollBar->setValure(static_cast<int16_t>(curRow / rowsPerPage + 1));
    }
    if (listKind == BOOKLIST_LOADING) {
        SetStartOrPause();
    }
    CommonTail();
    return 1;
}

int downUIBoard::OnListOk(const _zTMSG& msg) {
    AddTiShi(0, nullptr);
    if (msg.p1 == kLeftListId) {
        CommonTail();
        return 1;
    }
    if (msg.p1 != kRightListId || listKind == BOOKLIST_CONTINUE) {
        return 1;
    }
    // OK on a row moves the focus to the button row, onto the action that fits: read for covers,
    // pause or start for missions.
    SetFocusToUI(buttonBoard, 1);
    if (listKind == BOOKLIST_OPENED || listKind == BOOKLIST_DOWNLOADED) {
        buttonBoard->SetFocusToUI(readButton, 1);
        removeButton->SetFocus(0);
    } else if (listKind == BOOKLIST_LOADING) {
        const bool running = curRow == runningRow && downloadState == 2;
        buttonBoard->SetFocusToUI(running ? pauseButton : startButton, 1);
    }
    buttonBoard->RePaintThis();
    CommonTail();
    return 1;
}

int downUIBoard::OnScroll(int32_t value) {
    AddTiShi(0, nullptr);
    ReMoveHint(this);
    // The bar counts from 1 and the list from 0. If the page is already shown, nothing is
    // reloaded.
    if (rightList == nullptr || value - 1 == rightList->GetPage()) {
        return 1;
    }
    scrollBar->setValure(static_cast<int16_t>(value));
    // The first row of the page becomes the selected one: bar value 3 with two covers a page gives
    // row 4.
    curRow = static_cast<int16_t>(rowsPerPage * (value - 1));
    rightList->SetPageIndex(curRow, 0);
    rightList->SetPage(static_cast<int16_t>(value - 1));
    if (listKind == BOOKLIST_OPENED || listKind == BOOKLIST_DOWNLOADED) {
        GetImage(curRow, 0);
        GetImage(curRow + 1, 1);
    }
    rightList->RePaintThis();
    CommonTail();
    return 1;
}

int downUIBoard::OnUserMSGHandle(_zTMSG msg) {
    switch (msg.id) {
    case UMSG_BUTTON_CLICKED:
        // Here and for the lists below, the panels are asked first, and the board's own handler
        // runs only if they return 0.
        return OnPanelButton(static_cast<uint32_t>(msg.p1)) != 0 ? 1 : OnButton(msg);
    case UMSG_MSGBOX_RESULT: {
        // Only the answer to this board's own question deletes anything.
        const bool mine = deletePending != 0 && static_cast<int32_t>(msg.p2) == KJMain::kDeleteTag;
        // Both flags are cleared before anything is deleted, so the answer, yes or no, ends the
        // question. The copy keeps which list it was about.
        const bool ofFound = deleteFound;
        deletePending = 0;
        deleteFound = false;
        if (mine && msg.p1 == MSGBOX_LEFT) {
            if (ofFound) {
                found->DeleteSelected();
            } else {
                Delete();
            }
        }
        return 1;
    }
    case UMSG_LIST_UP:
        return OnPanelList(msg) != 0 ? 1 : OnListUp(msg);
    case UMSG_LIST_DOWN:
        return OnPanelList(msg) != 0 ? 1 : OnListDown(msg);
    case UMSG_LIST_SEL_CHANGED:
    case UMSG_LIST_TAPPED:
        return OnPanelList(msg) != 0 ? 1 : OnSelect(msg);
    case UMSG_LIST_OK:
        return OnPanelList(msg) != 0 ? 1 : OnListOk(msg);
    case UMSG_SCROLL_CHANGED:
        if (static_cast<uint32_t>(msg.p1) != kScrollId) {
            OnPanelScroll(static_cast<uint32_t>(msg.p1), static_cast<int16_t>(msg.p2));
            return 1;
        }
        return OnScroll(static_cast<int32_t>(msg.p2));
    default:
        return 1;
    }
}

// ---- answers -------------------------------------------------------------------------------

void downUIBoard::NetSelClosed() {
    if (netSelBoard == nullptr) {
        return;
    }
    SelNetBoard::Close(netSelBoard, this, mainScreen);
    SetFocusToUI(leftList, 1);
    RePaint();
}

void downUIBoard::OnLoadDone(uint32_t id) {
    // Other views hold no loading rows and pick up the finished issue when they are next filled.
    if (listKind != BOOKLIST_LOADING) {
        return;
    }
    const auto it = std::find(shownRecords.begin(), shownRecords.end(), id);
    if (it == shownRecords.end()) {
        return;
    }
    if (scrollBar != nullptr) {
        scrollBar->setValure(Pages(shownRecords.size(), kLoadRows));
    }
    // The finished mission leaves its row, and the next one, now at the top, is marked as running;
    // without rows the mark goes to -1.
    runningRow = 0;
    RemoveRow(static_cast<int16_t>(it - shownRecords.begin()));
    if (shownRecords.empty()) {
        runningRow = -1;
    } else {
        rightList->SetEnable(0, 1);
    }
    // Removing the last row can leave the selection past the end; it then moves to the new last
    // row, and never below 0.
    if (rightList->GetIndex() >= rightList->GetListCount()) {
        curRow = static_cast<int16_t>(std::max(rightList->GetListCount() - 1, 0));
        rightList->SetIndex(curRow, 0);
    }
    rightList->RePaintThis();
    UpdateLoadInfo();
}

int downUIBoard::OnSysMSGHandle(_zTMSG msg) {
    // Answers 1 when a message is dealt with and 0 when it is not. Several branches only add a tip
    // or data and go on, so one message can pass through more than one of them; their order
    // matters.
    if (msg.id == kOpenErrorMsg) {
        AddTiShi(1, TiShi(168).c_str());
        return 1;
    }
    if (msg.id == BMSG_OPEN_BAOYUE) {
        // The top-up screen deletes this board: opening it is the last thing done here.
        const int32_t mode = KJUserPanel::BaoYueMode(msg.p1);
        if (mode != 0 && mainScreen != nullptr) {
            mainScreen->GotoBaoYue(mode);
        }
        return 1;
    }
    // The prompt decides only about tips here; the same message is still examined by the branches
    // below.
    const KJPromptOutcome prompt = KJTopUpPrompt::Decide(
        msg, KJUserInfo::GetInst()->GetUserAccount(), KJPromptColumn::Boards);
    if (prompt.clear) {
        AddTiShi(0, nullptr);
    }
    if (prompt.tip != 0) {
        AddTiShi(1, TiShi(prompt.tip).c_str());
    }
    if (prompt.cardPaid) {
        kjchar tip[KJTopUpPrompt::kTipUnits] = {};
        KJTopUpPrompt::ComposeTip(TiShi(KJTopUpPrompt::kCardPaidText).c_str(), tip);
        AddTiShi(1, tip);
    }
    const uint32_t id = static_cast<uint32_t>(msg.id);
    const uint32_t issue = static_cast<uint32_t>(msg.p1);
    // Reads p1 as an issue id and tells whether that issue is in the current view. It has meaning
    // only for messages that carry an issue, and is used as the gate further down.
    const bool shown =
        std::find(shownRecords.begin(), shownRecords.end(), issue) != shownRecords.end();
    if (id == MSG_STORE_WRITE_FAILED) {
        AddTiShi(1, TiShi(154).c_str());
    }
    if (id == ANS_BACK_STOPPED) {
        ShowStopped();
        return 1;
    }
    if (id == ANS_ERROR && msg.p1 == 20) {
        mainScreen->AddWrongIDMsgBox();
        return 1;
    }
    if (id == ANS_ERROR && msg.p1 == 244) {
        AddTiShi(1, TiShi(111).c_str());
    }
    INetEntry* net = INetEntry::Installed();
    if (id == ANS_LIST && msg.p1 == 0 && (msg.p2 == kCoopList || msg.p2 == kCoopFees)) {
        if (net != nullptr) {
            // The fees answer is passed on as 0, the list answer under its own number.
            // AddCooperateMedia then shows the result only if its tab is selected.
            net->UpdateMagList(ANS_LIST, 0, msg.p2 == kCoopList ? kCoopList : 0);
        }
        AddCooperateMedia();
    }
    if (id == ANS_LIST_PICS && msg.p1 == 0) {
        if (net != nullptr) {
            net->UpdateMagList(ANS_LIST_PICS, 0, static_cast<uint32_t>(msg.p2));
        }
        AddCooperateMedia();
        StopFlashAllUI();
    }
    if (id == ANS_MAG_DELETED) {
        FindDownLoadMagUI();
        return 1;
    }
    if (id == ANS_NET_DOWN || id == ANS_NET_FAILED) {
        // The board pointer goes in and the result is kept, so NetSelClosed and the destructor
        // know which one to close.
        netSelBoard = SelNetBoard::Open(netSelBoard, this, this, mainScreen);
        return 1;
    }
    if (id == NAV_NETSEL_CLOSED) {
        NetSelClosed();
        return 1;
    }
    if (id == ANS_ERROR && static_cast<uint32_t>(msg.p2) == REQ_ACCOUNT) {
        StopFlashAllUI();
        // The tip follows the reason in p1: 4 and 5 share text 79, 6 has 81, anything else gets
        // 117.
        const int16_t tip = msg.p1 == 4 || msg.p1 == 5 ? 79 : msg.p1 == 6 ? 81 : 117;
        AddTiShi(1, TiShi(tip).c_str());
    }
    if (id == ANS_BALANCE) {
        // Set before AddUserInfo, which passes it on to the panel.
        balanceKnown = 1;
        AddUserInfo();
    }
    if (id == ANS_LOGGED_IN) {
        StartFlashAllUI(TiShi(91).c_str());
        // What the construction could not ask for before the login answered.
        if (Tab() == 0) {
            PostMsgFindNews();
        } else if (coopMode != 0 && Tab() == 1) {
            PostMsgFindCooperate();
        }
    }
    if (id == ANS_FEED_FILE) {
        StopFlashAllUI();
        if (Tab() == 0) {
            AddNews();
        }
        return 1;
    }
    if (id == ANS_ERROR) {
        StopFlashAllUI();
    }
    if (id == MSG_TIMER_FIRED) {
        if (flashRunning != 0) {
            mainScreen->RunFlashMenu();
        }
        return 1;
    }
    // From here on a message has to concern an issue in the view, or be one of the two named; the
    // rest are reported as not handled.
    if (!shown && id != NAV_SUBPAGE_CLOSED && id != ANS_LIST) {
        return 0;
    }
    // The details show only the selected row, so progress of another issue needs no refresh.
    if (id == ANS_BACK_PROGRESS && rightList != nullptr) {
        const int16_t row = rightList->GetIndex();
        if (row >= 0 && row < static_cast<int16_t>(shownRecords.size()) &&
            shownRecords[static_cast<size_t>(row)] == issue) {
            UpdateLoadInfo();
        }
    }
    if (id == NAV_SUBPAGE_CLOSED) {
        // The main screen becomes the handler before the message is posted again, so it arrives
        // there and does not come back to this board.
        KJTulVe::GetInst()->SetSysMSGHandle(nullptr);
        KJTulVe::GetInst()->SetSysMSGHandle(mainScreen);
        PostMSG(msg);
        return 1;
    }
    if (id == ANS_FRONT_PROGRESS) {
        if (INetEntry* net = INetEntry::Installed()) {
            net->StopStreamLoad();
        }
    }
    if (id == ANS_BACK_DONE) {
        OnLoadDone(issue);
    }
    return 1;
}
