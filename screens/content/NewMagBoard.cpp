/*
 * Shows the issues of one title in a list on the left, with the cover, name, price and size of the
 * selected one on the right and three actions below. The constructor picks a text or a thumbnail
 * list and either asks the service for the title's issues or fills the list from the catalogue;
 * the answer fills it later. Both lists keep their selection as an index into one private copy of
 * the catalogue, and the cover, panel texts and actions work from that selection. Requests go out
 * through Post and answers come back to OnSysMSGHandle, so the page registers itself as message
 * handler before posting. Reading, buying and customising each span several messages, and members
 * remember which answer is awaited.
 */
#include "screens/content/NewMagBoard.h"

#include "core/IMagNet.h"
#include "core/IRootBoard.h"
#include "core/INetEntry.h"
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJImage.h"
#include "core/KJMsgID.h"
#include "core/KJPath.h"
#include "core/KJQueue.h"
#include "core/KJResImage.h"
#include "core/KJScreenImage.h"
#include "core/KJStoredMag.h"
#include "core/KJStats.h"
#include "core/KJTextLayout.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "net/ILoadMissions.h"
#include "net/KJNetDef.h"
#include "screens/content/KJCatalogCopy.h"
#include "screens/content/KJContentText.h"
#include "screens/content/KJFeed.h"
#include "screens/content/CustomizePerSon.h"
#include "screens/content/KJFeedBusy.h"
#include "screens/main/KJMain.h"
#include "screens/main/KJNavID.h"
#include "screens/main/KJTopUpPrompt.h"
#include "screens/main/SelNetBoard.h"
#include "ui/BottomTimer.h"
#include "ui/UIButton.h"
#include "ui/UIList.h"
#include "ui/UIMessage.h"
#include "ui/UIMsgID.h"
#include "ui/UIStatic.h"
#include "ui/UIStatus.h"

#include <algorithm>

namespace {
constexpr uint32_t kPriority = 3;
constexpr size_t kNameUnits = 29;
constexpr size_t kLabelUnits = 23;
constexpr size_t kErrorTipUnits = 9;
// In this account mode a download is started without asking for the fee first, and XiaZai posts no
// purchase.
constexpr uint32_t kFreeStore = 2;
constexpr char kBuyStyle = 0x17;
constexpr char kNoBuyStyle = 0x13;
constexpr _zTPOINT kBuyBoxAt{0, 191};
constexpr _zTRECT kCoverArea{94, 4, 135, 170};
constexpr _zTRECT kCoverAreaTall{94, 4, 135, 200};
constexpr _zTRECT kPanelArea{98, 173, 142, 60};
constexpr _zTRECT kCoverAt{107, 9, 117, 153};
constexpr _zTRECT kCoverTipAt{122, 50, 85, 80};
constexpr _zTRECT kNameAt{98, 177, 135, 20};
constexpr _zTRECT kThirdAt{174, 191, 61, 20};
constexpr _zTRECT kPriceAt{98, 191, 100, 20};
constexpr _zTRECT kSizeAt{145, 191, 90, 20};
// The size text may use the width up to this x; ShowPanel shortens its rectangle when the price
// pushes it to the right.
constexpr int32_t kSizeRight = 238;
constexpr int32_t kSizeGap = 6;
constexpr _zTPOINT kCoverFrameAt{104, 4};
constexpr _zTPOINT kIssueListAt{1, 15};
constexpr _zTSIZE kIssueListSize{82, 250};
constexpr _zTPOINT kFallbackListAt{7, 20};
constexpr _zTSIZE kFallbackListSize{74, 250};
constexpr _zTPOINT kActionListAt{98, 215};
constexpr _zTPOINT kThumbListAt{21, 25};
constexpr _zTPOINT kUpAt{1, 0};
constexpr _zTPOINT kDownAt{1, 284};
constexpr _zTSIZE kPageButtonSize{81, 12};
constexpr int32_t kTipX = 81;
constexpr int32_t kTipY = 100;
constexpr _zTCOLOR kSelFocused{32, 173, 229, 0};
constexpr _zTCOLOR kSelUnfocused{204, 204, 204, 0};
constexpr _zTCOLOR kTipOutline{110, 110, 110, 0};
constexpr _zTCOLOR kDarkLine{56, 54, 55, 0};
constexpr _zTCOLOR kLightLine{203, 203, 203, 0};
constexpr _zTFONT kListFont{12, {65, 80, 123, 0}};
constexpr _zTFONT kFocusFont{12, {255, 255, 255, 0}};
constexpr _zTFONT kRedFont{12, {255, 0, 0, 0}};
constexpr _zTFONT kCoverTipFont{12, {17, 17, 17, 0}};
constexpr int32_t kLineGap = 5;

// Never null: a number without a text gives an empty string. SetTiShi keeps the pointer itself, so
// this returns the table's own text and not a copy.
const kjchar* Tip(int16_t n) {
    const kjchar* t = KJGStatus::GetInst()->GetTiShi(n);
    return t != nullptr ? t : u"";
}

std::u16string TipText(int16_t n) { return Tip(n); }

std::u16string UiText(int16_t n) {
    const kjchar* t = KJGStatus::GetInst()->GetText(n);
    return t != nullptr ? std::u16string(t) : std::u16string();
}

// A field filled to its last unit has no terminator, so the search ends at the array's size N
// instead of running on.
template <size_t N> std::u16string Field(const kjchar (&text)[N]) {
    return std::u16string(text, std::find(text, text + N, u'\0'));
}

// The units [from, from + n) of a text, clamped to it.
std::u16string Slice(const std::u16string& s, size_t from, size_t n) {
    // substr throws when it starts past the end, hence the test; a count that is too large is cut
    // by substr itself.
    return from >= s.size() ? std::u16string() : s.substr(from, n);
}

// Digits are plain ASCII, so each char widens to the same character.
std::u16string Decimal(uint32_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

INetEntry* Net() { return INetEntry::Installed(); }

// Callers take 1 as queued with an answer to come, and otherwise fall back on what is on the
// device. Without an installed net entry the result is 0, which leads them down the same path.
uint32_t Post(uint32_t id, uintptr_t p1, intptr_t p2) {
    INetEntry* net = Net();
    return net != nullptr ? net->PostMsg(id, p1, p2, kPriority) : 0;
}

_zTTULVEINI Ini() { return KJGStatus::GetInst()->GetTulveIni(); }

uint8_t Tab() { return KJGStatus::GetInst()->GetStats()->GetLastTopIdx(); }

// Removes from the end, so that the indexes of the remaining rows do not shift.
void DeleteRows(UIList* list) {
    while (list->GetListCount() > 0) {
        list->Delete(static_cast<int16_t>(list->GetListCount() - 1));
    }
}

// SetDisable gets 1 for a control that is shown and 0 for one that is hidden, the reverse of what
// its name suggests. MakePageButtons uses it the same way for buttons that start hidden.
void ShowControl(UIBase* c, bool show) {
    c->SetDisable(show ? 1 : 0);
    c->SetVisible(show ? 1 : 0, 1);
}

// Issue texts of the form "2026-12, 4".
bool Dated(const std::u16string& issue) { return issue.size() > 7 && issue[4] == u'-'; }

// An issue row: "26" Text 114 "12," and the rest, or on the newspaper tab the text from its third
// character on. An issue text of another form ("No.2") is shown as it is.
std::u16string RowLabel(const _MAG_CATALOG_ITEM& record) {
    const std::u16string issue = Field(record.issue);
    // "2026-12, 4" gives "26", Text 114 and "12,4": units 2 and 3, units 5 to 7, then everything
    // from unit 9, which drops the blank at 8. On the newspaper tab it gives "26-12, 4". Dated has
    // made sure of at least eight units, and a missing tail at 9 becomes empty.
    std::u16string label = !Dated(issue)            ? issue
                           : Tab() == TAB_NEWSPAPER ? Slice(issue, 2, issue.size())
                                                    : Slice(issue, 2, 2) + UiText(114) +
                                                          Slice(issue, 5, 3) +
                                                          Slice(issue, 9, issue.size());
    if (label.size() > kLabelUnits) {
        label.resize(kLabelUnits);
    }
    return label;
}

// The caller adds the list to the board and keeps the pointer; the destructor deletes it.
UIList* NewList(uint32_t id, _zTSIZE size, _zTSIZE picture, uint8_t style) {
    auto* list = new UIList(id, size, picture, style);
    list->SetFont(kListFont);
    list->SetFocusTextColor(kFocusFont);
    list->SetSelectColor(kSelFocused, kSelUnfocused);
    return list;
}

// The pen after the text, relative to the rectangle.
_zTSIZE DrawIn(KJScreenImage* img, const _zTRECT& at, const _zTFONT& font, std::u16string text,
               int32_t gap) {
    // A zero pen tells ShowPanel that an empty price takes no width.
    if (text.empty()) {
        return _zTSIZE{0, 0};
    }
    int32_t consumed = 0;
    return DrawText(img, at, &font, text.data(), consumed, 0, 0, gap, _zTSIZE{0, 0}, nullptr);
}

void MaskSprite(KJScreenImage* img, uint32_t picture, uint32_t mask, _zTPOINT at) {
    KJResImage* p = KJFeedSkin(picture);
    if (p != nullptr) {
        p->MaskDraw(img, KJFeedSkin(mask), at.x, at.y);
    }
}
} // namespace

// The size argument is ignored and the board is always 240 by 320. Three cases follow: the hot
// page fills its list at once, the book tab uses thumbnails, and other tabs use the text list. The
// last two ask the service unless the book tab is entered from a hot title, and show the catalogue
// as it stands when the request is not queued.
NewMagBoard::NewMagBoard(KJMain* main, uint32_t id, _zTSIZE, int32_t kind)
    : UIBoard(id, 0, 0, _zTCOLOR{0, 0, 0, 0}, 1), mainScreen(main), pageKind(kind) {
    AdjustArea(_zTSIZE{240, 320});
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    SetUserMsgHandle(this);
    KJGStatus::GetInst()->SetPaintGate(1);
    backStatic = new UIStatic(this, kBackStaticId, _zTSIZE{240, 320});
    backStatic->SetDisable(0);
    AddUI({0, 0}, backStatic, 0, 1);
    bottomTimer = KJFeedClock(this);
    // The busy animation takes the clock, which therefore has to exist first.
    busy = std::make_unique<KJFeedBusy>(this, bottomTimer);

    const uint8_t tab = Tab();
    const bool hot = mainScreen != nullptr && mainScreen->GetIsHot() != 0;
    const _MAG_CATALOG_ITEM* hotRecord =
        mainScreen != nullptr ? mainScreen->GetHotCurSel() : nullptr;
    if (kind == STOREPAGE_HOT) {
        MakeIssueList(false);
        MakeActionList();
        // Together with hotMagazineId this makes LeftListAddNode look for the row of the hot title
        // instead of starting at row 0.
        fromHot = 1;
        hotMagazineId = hotRecord != nullptr ? hotRecord->magId : 0;
        LeftListAddNode(false);
    } else if (tab == TAB_BOOK) {
        // Set before any list exists: while the answer is awaited thumbList is still null, and
        // LeftListAddNodeHot makes it once the count is known.
        thumbMode = 1;
        // Kept so that OnSysMSGHandle can tell this title's list answer from a late one for
        // another title.
        titleId = mainScreen != nullptr ? mainScreen->GetCurSelMagNameID() : 0;
        if (hot) {
            LeftListAddNodeHot();
        } else if (Post(REQ_LIST_BY_CLASS, titleId, 3) == 1) {
            StartFlashMagBoard(Tip(3));
        } else {
            LeftListAddNodeHot();
        }
    } else {
        MakeIssueList(false);
        MakeActionList();
        fromHot = hot ? 1 : 0;
        if (hot && hotRecord != nullptr) {
            // A copy of its own, since the record belongs to the main screen. It feeds the name
            // and price panel until a list selection exists.
            hotRecordCopy = *hotRecord;
            hasHotCopy = true;
            hotMagazineId = hotRecord->magId;
        }
        titleId = mainScreen != nullptr ? mainScreen->GetCurSelMagNameID() : 0;
        if (Post(REQ_LIST_BY_CLASS, titleId, tab == TAB_MAGAZINE ? 1 : 2) == 1) {
            // No row is selected yet, so this fills the panel from the hot record's copy, or
            // leaves it empty when there is none.
            SetNameAndPrice();
            StartFlashMagBoard(Tip(3));
        } else {
            LeftListAddNode(false);
        }
    }
    selectButton = KJFeedSoftButton(this, kSelectId, false);
    backButton = KJFeedSoftButton(this, kBackId, true);
    selectLabel = KJFeedSoftLabel(this, 197, false);
    backLabel = KJFeedSoftLabel(this, 196, true);
    if (Ini().netMode == NETMODE_NONE) {
        // Without a network mode the page starts busy with this tip; the logged-in message is one
        // of the answers that end it.
        StartFlashMagBoard(Tip(72));
    }
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    // There is no case for the answer in OnSysMSGHandle; PutUpBuyText reads the account from
    // KJUserInfo when it needs the balance.
    Post(REQ_BALANCE, 0, 0);
}

NewMagBoard::~NewMagBoard() {
    customBoard.reset();
    // The animation is stopped while the board still has its children, and its object goes after
    // RemoveAllUI has taken it off.
    busy->Stop();
    RemoveAllUI();
    // The animation was one of the children just taken off.
    busy.reset();
    if (msgBox != nullptr) {
        delete msgBox;
        // The modal flag is shared by the whole program and StaticShow draws nothing while it is
        // set, so a page closed with its box open must clear it.
        KJGStatus::GetInst()->SetModal(0);
    }
    SelNetBoard::Drop(netSelBoard);
    // RemoveAllUI has only detached the controls; they are deleted here. Those that were never
    // made are null, which delete accepts.
    delete backStatic;
    delete bottomTimer;
    delete issueList;
    delete thumbList;
    delete actionList;
    delete selectButton;
    delete backButton;
    delete selectLabel;
    delete backLabel;
    delete upButton;
    delete downButton;
    // Back and ShowCustom may already have handed the messages to the main screen, and that
    // registration must survive this page.
    if (KJTulVe::GetInst()->GetSysMSGHandle() == this) {
        KJTulVe::GetInst()->SetSysMSGHandle(nullptr);
    }
}

// ---- the main screen's calls ---------------------------------------------------------------

void NewMagBoard::RePaintBot() { bottomTimer->PaintBot(); }

void NewMagBoard::SetPerson(_zTMSG clock) {
    // The clock stands still while the buy box is open. Otherwise the tick goes to the customising
    // board too, if there is one, with p2 before p1.
    if (KJWord32(clock.id) != MSG_CLOCK_TICK || msgBox != nullptr) {
        return;
    }
    if (customBoard != nullptr) {
        customBoard->SetTime(KJWord32(clock.p2), KJWord32(clock.p1));
    }
    bottomTimer->SetTime(KJWord32(clock.p2), KJWord32(clock.p1));
}

void NewMagBoard::StopFlashMagBoard() { busy->Stop(); }

void NewMagBoard::RemovePerSon() {
    if (customBoard == nullptr) {
        return;
    }
    // Taken off the root board before it is destroyed, as the root would otherwise keep a pointer
    // to a dead board.
    UIBoard::GetGlobalBoard()->RemoveUI(customBoard.get(), 0, 0);
    // Its destructor saves what was confirmed.
    customBoard.reset();
}

void NewMagBoard::StartFlashMagBoard(const kjchar* text) { busy->Start(text); }

bool NewMagBoard::IsBusy() const { return busy->Running(); }

// ---- the catalogue -------------------------------------------------------------------------

void NewMagBoard::TakeCatalog() {
    // The old indexes refer to the copy about to be replaced, so there is no selection until a
    // list has been filled again. With an empty catalogue it stays that way.
    hasIssue = hasThumb = false;
    catalog = KJCatalogCopy();
}

// Null for an index outside the catalogue, which the callers use as their range check. The pointer
// reaches into the catalogue copy and is good until TakeCatalog replaces it.
const _MAG_CATALOG_ITEM* NewMagBoard::Record(int32_t i) const {
    return i >= 0 && i < Count() ? &catalog[static_cast<size_t>(i)] : nullptr;
}

// Null before a list has been filled, so each action has to test it. The flags tell which list's
// index counts.
const _MAG_CATALOG_ITEM* NewMagBoard::Selection() const {
    if (hasIssue) {
        return Record(issueIndex);
    }
    return hasThumb ? Record(thumbIndex) : nullptr;
}

int32_t NewMagBoard::GetCurSelIndex() const {
    if (hasThumb) {
        return thumbIndex;
    }
    return hasIssue ? issueIndex : 0;
}

// Picks the edition to act on: the first if its screen class matches the device's, else the
// second. With ids 10 and 20 and no match on the first, 20 is preferred; if GetBigOrSmall2File(20)
// is not 0, the result is 10, and if the other id is 0 it stays 20. Without a selection the result
// is 0 and magId is left untouched, so callers set it to 0 beforehand.
uint32_t NewMagBoard::GetCurMagID(uint32_t* magId) const {
    const _MAG_CATALOG_ITEM* record = Selection();
    if (record == nullptr) {
        return 0;
    }
    if (magId != nullptr) {
        *magId = record->magId;
    }
    const int preferred = record->editions[0].screenClass == Ini().screenClass ? 0 : 1;
    const uint32_t first = record->editions[preferred].issueId;
    const uint32_t other = record->editions[1 - preferred].issueId;
    if (first != 0 && KJGStatus::GetInst()->GetBigOrSmall2File(first) != 0) {
        return other != 0 ? other : first;
    }
    return first != 0 ? first : other;
}

// ---- controls ------------------------------------------------------------------------------

void NewMagBoard::MakeIssueList(bool fallback) {
    // Repeated calls are harmless. LeftListAddNode always asks for the fallback form, which takes
    // effect just when the constructor has not made the list already.
    if (issueList != nullptr) {
        return;
    }
    issueList = NewList(kIssueListId, fallback ? kFallbackListSize : kIssueListSize, {15, 16}, 0);
    if (!fallback) {
        issueList->SetAllExcursion(4);
    }
    issueList->SetNextKey(static_cast<int16_t>(KEY_RIGHT));
    AddUI(fallback ? kFallbackListAt : kIssueListAt, issueList, 0, 1);
}

void NewMagBoard::MakeActionList() {
    if (actionList != nullptr) {
        return;
    }
    actionList = NewList(kActionListId, {120, 70}, {0, 0}, 0);
    actionList->SetAllExcursion(33);
    // The order of these texts has to agree with the ROW_ constants, because RightTreePostMsg
    // chooses the action by row index.
    for (int16_t t : {39, 40, 41}) {
        actionList->Add(UiText(t).c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr);
    }
    actionList->SetForwardKey(static_cast<int16_t>(KEY_LEFT));
    AddUI(kActionListAt, actionList, 0, 1);
}

void NewMagBoard::MakeThumbList() {
    // The list is 64 pixels high for each filled slot, so two issues give 128. The catalogue must
    // have been taken before, as its count decides the height.
    const int32_t n = std::min(Count(), kThumbSlots);
    thumbList = NewList(kThumbListId, {30, static_cast<int16_t>(64 * n)}, {30, 42}, 1);
    thumbList->SetDisplayBlackMap(0);
    thumbList->SetPicWH(8, 7);
    thumbList->SetNextKey(static_cast<int16_t>(KEY_RIGHT));
    AddUI(kThumbListAt, thumbList, 0, 1);
}

void NewMagBoard::MakePageButtons() {
    // Made the first time a catalogue is longer than the window. They start hidden and unusable;
    // ShowPageButtons or ShowControl brings them in.
    if (upButton != nullptr) {
        return;
    }
    upButton = new UIButton(kUpId, kPageButtonSize, 1, KJFeedSkin(129), KJFeedSkin(130), nullptr,
                            nullptr);
    downButton = new UIButton(kDownId, kPageButtonSize, 1, KJFeedSkin(131), KJFeedSkin(132),
                              nullptr, nullptr);
    for (UIButton* b : {upButton, downButton}) {
        b->SetDisable(0);
        b->SetVisible(0, 0);
    }
    AddUI(kUpAt, upButton, 0, 1);
    AddUI(kDownAt, downButton, 0, 1);
}

void NewMagBoard::ShowPageButtons(bool up, bool down) {
    // A list that fits on one page has no buttons, and the callers need not check for that.
    if (upButton == nullptr) {
        return;
    }
    ShowControl(upButton, up);
    ShowControl(downButton, down);
}

void NewMagBoard::FocusActions() {
    if (actionList == nullptr) {
        return;
    }
    actionList->SetIndex(ROW_READ, 1);
    SetFocusToUI(actionList, 1);
}

// ---- the issue list ------------------------------------------------------------------------

void NewMagBoard::LeftListAddNode(bool reset) {
    // Fills the text list from a fresh catalogue copy and selects a row: the hot title's, or row 0
    // when reset is set or no row matches. An empty catalogue leaves the rows and the panel as
    // they were, but without a selection.
    TakeCatalog();
    if (catalog.empty()) {
        return;
    }
    MakeIssueList(true);
    MakeActionList();
    DeleteRows(issueList);
    const int32_t n = Count();
    issuePage = 0;
    lastIssuePage = 0;
    if (n > kRowsPerPage) {
        MakePageButtons();
        ShowControl(downButton, true);
        // Rounds up, then counts from 0: with ten rows a page, 20 issues give page 1 as the last
        // and 21 give page 2.
        lastIssuePage = (n + kRowsPerPage - 1) / kRowsPerPage - 1;
    }
    int32_t row = -1;
    for (int32_t i = 0; i < n; ++i) {
        const _MAG_CATALOG_ITEM& record = catalog[static_cast<size_t>(i)];
        issueList->Add(RowLabel(record).c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr);
        // The search goes on after a match, so with duplicate ids the last one is selected.
        if (fromHot != 0 && record.magId == hotMagazineId) {
            row = i;
        }
    }
    if (reset || row < 0) {
        row = 0;
    }
    // The page of the row: row 19 lies on page 1 (rows 10 to 19), which the list then shows.
    issuePage = row / kRowsPerPage;
    issueList->SetIndex(static_cast<int16_t>(row), 0);
    issueList->SetPage(static_cast<int16_t>(issuePage));
    issueList->SetPageIndex(static_cast<int16_t>(issuePage * kRowsPerPage), 0);
    hasIssue = true;
    issueIndex = row;
    // Read back from the list, so that OnLeftListConfirm can recognise a tap on the row that is
    // already selected.
    lastIndex = issueList->GetIndex();
    if (n > kRowsPerPage) {
        SetPageButtonsFor(issuePage);
    }
    SetNameAndPrice();
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    issueList->RePaintThis();
    // Comes after the selection is set, since the cover is requested for the selected issue.
    RequestCover();
    FocusActions();
    if (msgBox != nullptr) {
        // The list can arrive while the buy box is open, and FocusActions has just taken the focus
        // from it.
        SetFocusToUI(msgBox, 1);
        RePaint();
    }
}

void NewMagBoard::SetPageButtonsFor(int32_t page) {
    // Page 0 being the last means a single page, where there is nothing to turn.
    if (lastIssuePage == 0) {
        return;
    }
    ShowPageButtons(page > 0, page < lastIssuePage);
}

void NewMagBoard::SelectIssue(int32_t index) {
    if (Record(index) == nullptr) {
        return;
    }
    hasIssue = true;
    issueIndex = index;
}

void NewMagBoard::IssuePageDown() {
    if (issuePage < lastIssuePage) {
        IssuePageTo(issuePage + 1);
    }
}

void NewMagBoard::IssuePageUp() {
    if (issuePage > 0) {
        IssuePageTo(issuePage - 1);
    }
}

// The page's first row selected; at either end the action list takes the focus.
void NewMagBoard::IssuePageTo(int32_t p) {
    const int32_t first = p * kRowsPerPage;
    // A page without a first row does not exist; nothing is changed then.
    if (Record(first) == nullptr) {
        return;
    }
    issuePage = p;
    issueList->SetPageIndex(static_cast<int16_t>(first), 0);
    issueList->SetPage(static_cast<int16_t>(p));
    issueList->SetIndex(static_cast<int16_t>(first), 1);
    lastIndex = issueList->GetIndex();
    SelectIssue(first);
    CoverIsExist();
    SetNameAndPrice();
    SetPageButtonsFor(p);
    if (p == 0 || p == lastIssuePage) {
        // At this end the button that was just used has been hidden, so the focus cannot stay on
        // it.
        SetFocusToUI(actionList, 1);
    }
}

// ---- the thumbnail list --------------------------------------------------------------------

void NewMagBoard::LeftListAddNodeHot() {
    TakeCatalog();
    if (catalog.empty()) {
        return;
    }
    // The list is made on the first fill and reused afterwards; FillThumbRows replaces its rows.
    if (thumbList == nullptr) {
        MakeThumbList();
        MakeActionList();
    }
    const int32_t n = Count();
    const int32_t saved = mainScreen != nullptr ? mainScreen->GetCurSelHotIndex() : 0;
    // The main screen's saved index may come from a longer list, so it is brought into this one.
    thumbIndex = std::clamp(saved, 0, n - 1);
    int32_t slot = thumbIndex;
    thumbFirst = 0;
    if (n > kThumbSlots) {
        MakePageButtons();
        const int32_t d = n - thumbIndex;
        // The selected issue heads the window unless too few follow it; then the window is moved
        // back so that it stays full. Taking four slots as an example, 10 issues and index 8 leave
        // d = 2, so back is 2, the window runs from 6 to 9 and the selection sits in slot 2. Index
        // 3 leaves d = 7 and heads a window from 3 to 6.
        const int32_t back = d >= kThumbSlots ? 0 : kThumbSlots - d;
        thumbFirst = thumbIndex - back;
        slot = back;
        ShowPageButtons(d <= kThumbSlots, d > kThumbSlots);
    }
    FillThumbRows();
    hasThumb = true;
    thumbList->SetIndex(static_cast<int16_t>(slot), 0);
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    RequestCover();
    SetNameAndPrice();
    FocusActions();
    lastIndex = thumbList->GetIndex();
    thumbList->RePaintThis();
}

// The rows of the window from thumbFirst, each with the picture named after its title.
void NewMagBoard::FillThumbRows() {
    // The rows hold pointers to the picture parts, so they go before the parts are replaced below.
    DeleteRows(thumbList);
    const int32_t n = Count();
    thumbLast = thumbFirst;
    for (int32_t i = thumbFirst; i < thumbFirst + kThumbSlots && i < n; ++i) {
        const size_t k = static_cast<size_t>(i - thumbFirst);
        // Ends as the index of the last row filled, which the paging methods and OnLeftList use as
        // the lower edge of the window.
        thumbLast = i;
        kjchar path[KJPath::kFullUnits] = {};
        GetMagCoverPath(catalog[static_cast<size_t>(i)].magId, path);
        // The part is built on the image, so it is released before that image is replaced.
        thumbPart[k].reset();
        thumbImage[k] = std::make_unique<KJImage>();
        thumbImage[k]->load(path);
        thumbPart[k] = std::make_unique<KJResImage>(thumbImage[k].get(), _zTRECT{0, 0, 60, 80});
        thumbList->Add(nullptr, thumbPart[k].get(), nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr);
    }
}

void NewMagBoard::SelectThumb(int32_t index) {
    if (Record(index) == nullptr) {
        return;
    }
    hasThumb = true;
    thumbIndex = index;
}

void NewMagBoard::LeftListHotPageDown() {
    // Moves the window by a single row in spite of the name, and does nothing once the last issue
    // is visible.
    if (thumbLast + 1 >= Count()) {
        return;
    }
    ++thumbFirst;
    FillThumbRows();
    // With a window of four going from 2 to 5 on to 3 to 6, slot 3 is selected, which is issue 6.
    // thumbLast already has its new value because FillThumbRows has run.
    thumbList->SetIndex(static_cast<int16_t>(thumbLast - thumbFirst), 0);
    thumbList->RePaintThis();
    lastIndex = thumbList->GetIndex();
    SelectThumb(thumbLast);
    CoverIsExist();
    SetNameAndPrice();
    const bool atEnd = thumbLast + 1 == Count();
    ShowPageButtons(true, !atEnd);
    if (atEnd) {
        // The down button is hidden at the end of the list, so the focus goes back to the list.
        SetFocusToUI(thumbList, 1);
    }
}

void NewMagBoard::LeftListHotPageUp() {
    // The mirror of paging down: the window moves up by one row and its first row becomes the
    // selection.
    if (thumbFirst <= 0) {
        return;
    }
    --thumbFirst;
    FillThumbRows();
    thumbList->SetIndex(0, 0);
    thumbList->RePaintThis();
    lastIndex = thumbList->GetIndex();
    SelectThumb(thumbFirst);
    CoverIsExist();
    SetNameAndPrice();
    ShowPageButtons(thumbFirst > 0, true);
    if (thumbFirst == 0) {
        SetFocusToUI(thumbList, 1);
    }
}

// ---- covers and the panel ------------------------------------------------------------------

void NewMagBoard::RequestCover() {
    // Asks the service for the selected issue's cover. If the request is queued a tip stands in
    // until ANS_COVER arrives; if not, whatever the net entry can supply at once is loaded.
    const uint32_t issue = GetCurMagID();
    if (issue == 0) {
        return;
    }
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    if (Post(REQ_COVER, issue, 0) == 1) {
        LoadCoverTiShi(Tip(27));
    } else {
        LoadCover();
    }
}

// Tries to get the picture without posting a request. On failure the present cover stays as it is,
// and the caller decides whether to drop it.
bool NewMagBoard::LoadCover() {
    std::vector<uint8_t> bytes;
    INetEntry* net = Net();
    if (net == nullptr || !net->GetCoverFromMag(GetCurMagID(), bytes) || bytes.empty()) {
        return false;
    }
    // Decoded into a new object first, so that bytes which cannot be decoded do not cost the
    // picture now shown.
    auto picture = std::make_unique<KJImage>();
    if (picture->load(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<uint32_t>(bytes.size()), 0) == 0) {
        return false;
    }
    // The part refers to the old image and has to go before that image is replaced.
    coverPart.reset();
    coverImage = std::move(picture);
    // StaticShow leaves the cover out while a tip is pending, so the tip is withdrawn along with
    // the new picture.
    coverTipPending = 0;
    coverPart = std::make_unique<KJResImage>(
        coverImage.get(), _zTRECT{0, 0, coverImage->width(), coverImage->height()});
    RePaint(kCoverArea);
    return true;
}

// Used when the selection moves. No request is posted; a missing cover clears the old one, so that
// the previous issue's picture does not stand beside the new name.
void NewMagBoard::CoverIsExist() {
    if (LoadCover()) {
        RePaint(kCoverAreaTall);
        return;
    }
    DropCover();
    LoadCoverTiShi(Tip(26));
}

void NewMagBoard::DropCover() {
    coverPart.reset();
    coverImage.reset();
}

void NewMagBoard::LoadCoverTiShi(const kjchar* text) {
    coverTipText = text != nullptr ? text : u"";
    // Holds for one paint: StaticShow draws the tip and clears this flag.
    coverTipPending = 1;
    RePaint(kCoverArea);
}

bool NewMagBoard::BoolCoverExist() const {
    const uint32_t issue = GetCurMagID();
    if (issue == 0) {
        return false;
    }
    // Issue 1234 is looked up as "1234.jpg" in the card's root folder, and the cover counts as
    // present if that file opens. An empty path means that no name could be formed.
    const std::u16string name = Decimal(issue) + u".jpg";
    kjchar path[KJPath::kFullUnits] = {};
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_CARD, FOLDER_ROOT, name.c_str(), path, 0);
    KJFile file;
    return path[0] != 0 && file.open(path, KJFILE_READ) != 0;
}

void NewMagBoard::SetNameAndPrice() {
    // The sources rank from the thumbnail selection through the text list's row down to the hot
    // record's copy. With none of them the texts keep their last content.
    const _MAG_CATALOG_ITEM* record = hasIssue ? Record(issueIndex) : nullptr;
    if (record == nullptr && hasHotCopy) {
        record = &hotRecordCopy;
    }
    const bool thumb = hasThumb && Record(thumbIndex) != nullptr;
    if (thumb) {
        record = Record(thumbIndex);
    }
    if (record == nullptr) {
        return;
    }
    nameText = Field(record->title);
    if (nameText.size() > kNameUnits) {
        nameText.resize(kNameUnits);
    }
    const _zTTULVEINI ini = Ini();
    uint32_t fee = 0;
    INetEntry* net = Net();
    const bool known = net != nullptr && net->GetMagFee(record->magId, fee);
    priceText = KJPriceText(known, fee, ini.accountMode == kFreeStore, true,
                            thumb ? u"0.0" : u"--") +
                TipText(56);
    const _MAG_EDITION& first = record->editions[0];
    const _MAG_EDITION& second = record->editions[1];
    // Takes the size of the first edition if it matches the screen class, else of the second. If
    // that is 0 the larger of the two is shown: sizes 300 and 0 without a match on the first still
    // give 300.
    uint32_t size = first.screenClass == ini.screenClass ? first.sizeKb : second.sizeKb;
    if (size == 0) {
        size = std::max(first.sizeKb, second.sizeKb);
    }
    sizeText = KJSizeText(size);
    RePaint(kPanelArea);
}

// ---- tips ----------------------------------------------------------------------------------

void NewMagBoard::SetTiShi(int show, const kjchar* text) {
    tipShown = show != 0 ? 1 : 0;
    if (show != 0) {
        // Only the pointer is kept, so the text has to outlive the tip. Texts put together at run
        // time are therefore stored in members such as promptTip and errorTip.
        tipText = text;
    }
    RePaintThis();
}

// ---- drawing -------------------------------------------------------------------------------

void NewMagBoard::StaticShow(KJScreenImage*, _zTPOINT) {}

void NewMagBoard::StaticShow(KJScreenImage* img, _zTPOINT, _zTRECT clip) {
    KJGStatus* status = KJGStatus::GetInst();
    // While a modal box is up or the paint gate is closed the page draws nothing, so the flag has
    // to be cleared before a repaint can show anything.
    if (status->GetModal() != 0 || status->GetPaintGate() == 0) {
        return;
    }
    if (coverPart != nullptr && coverTipPending == 0) {
        const _zTRECT whole{0, 0, coverImage->width(), coverImage->height()};
        img->draw(coverImage.get(), &kCoverAt, &whole);
    }
    if (thumbMode != 0) {
        // Frames are drawn for filled slots only, 62 pixels apart.
        for (int32_t k = 0; k < std::min(Count(), kThumbSlots); ++k) {
            MaskSprite(img, 112, 113, {18, 26 + 62 * k});
        }
    }
    ShowPanel(img);
    img->line({83, 0}, {83, 296}, kDarkLine);
    img->line({84, 0}, {84, 296}, kLightLine);
    KJFeedBar(img, &clip);
    if (coverTipPending != 0) {
        // Cleared as the tip is drawn, so the next paint shows the cover again if there is one.
        coverTipPending = 0;
        DrawIn(img, kCoverTipAt, kCoverTipFont, coverTipText, -1);
    }
    // Drawn after the cover and the cover tip so that the frame lies on top of both.
    MaskSprite(img, 108, 109, kCoverFrameAt);
    if (tipShown != 0 && tipText != nullptr && tipText[0] != 0) {
        ShowTip(img);
    }
}

void NewMagBoard::ShowPanel(KJScreenImage* img) {
    const _MAG_CATALOG_ITEM* record = hasThumb ? Record(thumbIndex) : nullptr;
    if (record == nullptr && hasIssue) {
        record = Record(issueIndex);
    }
    if (record == nullptr && !hasHotCopy) {
        return;
    }
    DrawIn(img, kNameAt, kRedFont, nameText, kLineGap);
    // A book shows this extra field on the same line as the price.
    if (record != nullptr && Tab() == TAB_BOOK) {
        DrawIn(img, kThirdAt, kRedFont, Field(record->third), kLineGap);
    }
    const _zTSIZE pen = DrawIn(img, kPriceAt, kRedFont, priceText, kLineGap);
    // A price with its currency word can reach past the size's place: the size follows it.
    const int32_t sizeX = std::max<int32_t>(kSizeAt.x, kPriceAt.x + pen.w + kSizeGap);
    // The right edge stays at 238. A price 40 pixels wide would end at 144 with the gap, so the
    // size keeps its place at 145 with 93 pixels; a price 60 wide moves it to 164 and leaves 74.
    DrawIn(img, _zTRECT{sizeX, kSizeAt.y, kSizeRight - sizeX, kSizeAt.h}, kRedFont, sizeText,
           kLineGap);
}

void NewMagBoard::ShowTip(KJScreenImage* img) {
    const size_t units = std::u16string(tipText).size();
    // The bubble is sized by the number of units, not by measured width: 10 units give 145 by 20,
    // 12 give 150 by 20, 13 give 150 by 40, and more than 24 give 150 by 60.
    const int32_t w = units <= 5 ? 80 : units <= 8 ? 100 : units <= 11 ? 145 : 150;
    const int32_t h = units <= 12 ? 20 : units <= 24 ? 40 : 60;
    const _zTRECT bubble{kTipX, kTipY, w, h};
    const _zTSIZE corner{4, 4};
    img->FillRoundRect(&bubble, &corner, kSelFocused);
    img->RoundRect(&bubble, &corner, kTipOutline);
    // Two pixels in on both sides, so that a full line stays inside the bubble.
    DrawIn(img, _zTRECT{kTipX + 2, kTipY + 3, w - 4, h - 3}, kFocusFont, tipText, kLineGap);
}

// ---- input ---------------------------------------------------------------------------------

int NewMagBoard::MSGHandle(_zTMSG msg) {
    // Customisation data that arrive after the user moved on open nothing.
    customPending = 0;
    // The soft keys are taken before the board sees them. With the buy box open the right one
    // cancels and the left one confirms; without it they go back and select.
    if (KJWord32(msg.id) == MSG_KEY_UP) {
        const uint32_t key = KJWord32(msg.p1);
        if (key == KEY_SOFT_RIGHT) {
            if (msgBox != nullptr) {
                CloseBuyBox(false);
            } else {
                Back();
            }
            return 1;
        }
        if (key == KEY_SOFT_LEFT) {
            if (msgBox != nullptr) {
                CloseBuyBox(true);
            } else {
                // The left soft key is passed to the select button as a select key, so that key
                // and button share one path.
                selectButton->MSGHandle(_zTMSG{MSG_KEY_UP, KEY_SELECT, 0, 0});
            }
            return 1;
        }
    }
    return UIBoard::MSGHandle(msg);
}

int NewMagBoard::OnUserMSGHandle(_zTMSG msg) {
    // An event from a control also means that the user has moved on, so awaited customising data
    // will open nothing.
    customPending = 0;
    const uint32_t id = KJWord32(msg.id);
    const uint32_t control = KJWord32(msg.p1);
    switch (id) {
    case UMSG_LIST_UP:
    case UMSG_LIST_DOWN:
    case UMSG_LIST_OK:
    case UMSG_LIST_TAPPED:
        SetTiShi(0, nullptr);
        if (control == kActionListId) {
            focusArea = 2;
            // In the action list a tap acts at once, like the OK key; in the issue lists a tap on
            // another row selects it and previews its cover.
            if (id == UMSG_LIST_OK || id == UMSG_LIST_TAPPED) {
                RightTreePostMsg();
            }
        } else if (control == kIssueListId || control == kThumbListId) {
            OnLeftList(msg);
        }
        break;
    case UMSG_FOCUS_IN:
        // The lists are asked directly which one has the focus. focusArea is 1 for an issue list,
        // 2 for the actions and 0 after a page button, and OnSelectButton goes by it.
        if ((issueList != nullptr && issueList->IsFocus() != 0) ||
            (thumbList != nullptr && thumbList->IsFocus() != 0)) {
            focusArea = 1;
        } else if (actionList != nullptr && actionList->IsFocus() != 0) {
            focusArea = 2;
        }
        SetTiShi(0, nullptr);
        break;
    case UMSG_BUTTON_CLICKED:
        SetTiShi(0, nullptr);
        OnButton(control);
        break;
    case UMSG_MSGBOX_RESULT:
        OnBoxResult(msg);
        break;
    default:
        break;
    }
    return 1;
}

// Reached from both message handlers. CloseBuyBox clears msgBox first, so a second delivery of the
// same result is dropped.
void NewMagBoard::OnBoxResult(const _zTMSG& msg) {
    // Only this page's own box, while it is open, can buy.
    if (msgBox != nullptr && static_cast<int32_t>(msg.p2) == kBuyBoxTag) {
        CloseBuyBox(msg.p1 == MSGBOX_LEFT);
    }
}

void NewMagBoard::OnLeftList(const _zTMSG& msg) {
    const uint32_t id = KJWord32(msg.id);
    if (id == UMSG_LIST_OK || id == UMSG_LIST_TAPPED) {
        OnLeftListConfirm(id);
        return;
    }
    focusArea = 1;
    // The row the list was on before this move, which is how a step past the window's edge is
    // recognised.
    const int32_t prev = static_cast<int32_t>(msg.p2);
    if (thumbMode != 0) {
        const int32_t shown = thumbLast - thumbFirst + 1;
        // With four rows shown, a step down from row 3 leaves the window; the next issue is
        // brought in at the bottom.
        if (id == UMSG_LIST_DOWN && prev + 1 == shown) {
            // The window moves instead of the list wrapping; at the end nothing moves.
            if (thumbLast + 1 < Count()) {
                LeftListHotPageDown();
            } else {
                thumbList->SetIndex(static_cast<int16_t>(prev), 1);
            }
            return;
        }
        if (id == UMSG_LIST_UP && prev == 0) {
            if (thumbFirst > 0) {
                LeftListHotPageUp();
            } else {
                thumbList->SetIndex(0, 1);
            }
            return;
        }
        lastIndex = thumbList->GetIndex();
        // A thumbnail row counts from the top of the window, so the window's start is added. In
        // the text list the row is the catalogue index itself.
        SelectThumb(thumbFirst + lastIndex);
    } else {
        if (id == UMSG_LIST_UP && prev == 0) {
            return;
        }
        // The list may have turned its page while the selection moved, so the page is read from it
        // before the buttons are set.
        issuePage = issueList->GetPage();
        SetPageButtonsFor(issuePage);
        lastIndex = issueList->GetIndex();
        SelectIssue(lastIndex);
    }
    CoverIsExist();
    SetNameAndPrice();
}

void NewMagBoard::OnLeftListConfirm(uint32_t id) {
    UIList* list = thumbMode != 0 ? thumbList : issueList;
    const int32_t i = list->GetIndex();
    // Compared with the row that was last selected: tapping it again changes nothing and reloads
    // no cover.
    if (id == UMSG_LIST_TAPPED && i == lastIndex) {
        return;
    }
    if (thumbMode != 0) {
        focusArea = 1;
        if (i >= kThumbSlots || thumbFirst + i >= Count()) {
            return;
        }
        SelectThumb(thumbFirst + i);
    } else {
        if (i + 1 > Count()) {
            return;
        }
        SelectIssue(i);
    }
    lastIndex = i;
    if (id == UMSG_LIST_TAPPED) {
        // A tap previews what is available without a request; the OK key goes on and may ask the
        // service for the cover.
        CoverIsExist();
        SetNameAndPrice();
        return;
    }
    // The record at the new index is the selection even when its cover is already on the card.
    if (BoolCoverExist()) {
        CoverIsExist();
        SetNameAndPrice();
        return;
    }
    // The cover is not on the card: it is requested, and the focus moves on to the actions while
    // it is awaited.
    RequestCover();
    SetNameAndPrice();
    FocusActions();
}

void NewMagBoard::OnButton(uint32_t id) {
    switch (id) {
    case kSelectId:
        OnSelectButton();
        break;
    case kBackId:
        Back();
        break;
    case kUpId:
        // With neither list as the active area, the select button does nothing until a list is
        // used or focused again.
        focusArea = 0;
        thumbMode != 0 ? LeftListHotPageUp() : IssuePageUp();
        break;
    case kDownId:
        focusArea = 0;
        thumbMode != 0 ? LeftListHotPageDown() : IssuePageDown();
        break;
    default:
        break;
    }
}

void NewMagBoard::OnSelectButton() {
    // In the action area the button runs the selected action. In the list area it requests a cover
    // that is not on the card and moves the focus to the actions.
    if (focusArea == 2) {
        if (actionList != nullptr) {
            SetFocusToUI(actionList, 1);
        }
        RightTreePostMsg();
        return;
    }
    if (focusArea != 1) {
        return;
    }
    if (!BoolCoverExist()) {
        if (thumbMode != 0) {
            SelectThumb(thumbIndex);
        } else {
            SelectIssue(issueIndex);
        }
        RequestCover();
    }
    if (actionList != nullptr) {
        SetFocusToUI(actionList, 1);
    }
}

void NewMagBoard::Back() {
    // Handed over before the closing message is posted, so that the main screen receives what
    // arrives after this page is closed.
    KJTulVe::GetInst()->SetSysMSGHandle(mainScreen);
    if (pageKind == STOREPAGE_HOT) {
        PostMSG(NAV_HOT_TITLE_CLOSED, 0, 0);
    } else {
        PostMSG(NAV_TITLE_CLOSED, static_cast<uintptr_t>(pageKind), 0);
    }
}

// ---- actions -------------------------------------------------------------------------------

void NewMagBoard::RightTreePostMsg() {
    // Without a selected issue no action runs, for instance while the list is still awaited.
    const _MAG_CATALOG_ITEM* record = Selection();
    if (record == nullptr || actionList == nullptr) {
        return;
    }
    switch (actionList->GetIndex()) {
    case ROW_CUSTOMIZE:
        Customize();
        break;
    case ROW_READ:
        Read(record->magId);
        break;
    case ROW_DOWNLOAD:
        Download(*record);
        break;
    default:
        break;
    }
}

// Uses the same preference as GetCurMagID but without its file test, and returns both editions. If
// just one has an id it comes first: a preferred id of 0 with 20 as the other gives 20 and 0.
// Books never have a second one here.
void NewMagBoard::CustomEditions(uint32_t& first, uint32_t& second) const {
    first = second = 0;
    const _MAG_CATALOG_ITEM* record = Selection();
    if (record == nullptr) {
        return;
    }
    const int preferred = record->editions[0].screenClass == Ini().screenClass ? 0 : 1;
    first = record->editions[preferred].issueId;
    second = record->editions[1 - preferred].issueId;
    if (first == 0) {
        first = second;
        second = 0;
    }
    if (Tab() == TAB_BOOK) {
        second = 0;
    }
}

bool NewMagBoard::OpenCustom() {
    uint32_t first = 0;
    uint32_t second = 0;
    CustomEditions(first, second);
    customBoard = std::make_unique<CustomizePerSon>(mainScreen, first, second);
    // The board reports after its construction whether it could open the issue. If not, it is
    // dropped and false tells Customize to fetch the data.
    if (customBoard->GetOpenMagErr() != 0) {
        customBoard.reset();
        return false;
    }
    ShowCustom();
    return true;
}

void NewMagBoard::Customize() {
    if (OpenCustom()) {
        return;
    }
    // The issue is not on the device yet: its data are fetched first. The answer names the
    // first edition, the one the choice opens.
    uint32_t second = 0;
    // Remembered as a member because OnCustomData compares the answer with it.
    CustomEditions(customIssue, second);
    customPending = 1;
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    Post(REQ_INDIVIDUATION, customIssue, 0);
    StartFlashMagBoard(Tip(33));
}

void NewMagBoard::ShowCustom() {
    UIBoard* root = UIBoard::GetGlobalBoard();
    // The page leaves the root board but is not deleted; it still owns the customising board that
    // takes its place.
    root->RemoveUI(this, 0, 0);
    if (mainScreen != nullptr) {
        mainScreen->SetToCustomSta();
    }
    root->AddUI({0, 0}, customBoard.get(), 0, 1);
    root->SetFocusToUI(customBoard.get(), 1);
    // The choice fills no background of its own: the whole screen is drawn again under it.
    root->RePaint(_zTRECT{0, 0, 240, 320});
    KJTulVe::GetInst()->SetSysMSGHandle(mainScreen);
    PostMSG(NAV_CLOSE_MENU, 0, 0);
}

void NewMagBoard::OnCustomData(uint32_t issue) {
    // Accepts just the data asked for last, and only while the request stands. If the issue still
    // cannot be opened, nothing is requested again, so a bad issue cannot cause a loop.
    if (customPending == 0 || issue != customIssue || issue == 0) {
        return;
    }
    customPending = 0;
    StopFlashMagBoard();
    OpenCustom();
}

void NewMagBoard::Read(uint32_t magId) {
    // ANS_FRONT_PROGRESS is compared with this id; progress of another issue does not open a
    // magazine.
    readIssue = GetCurMagID();
    StartFlashMagBoard(Tip(23));
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    const uint32_t r = Post(REQ_READ_MAG, readIssue, static_cast<intptr_t>(magId));
    if (r == 1) {
        StartFlashMagBoard(Tip(23));
        return;
    }
    // Not queued and nothing on the device: no answer will come to end the wait.
    if (!GotoMagi(readIssue) && r == 0) {
        StopFlashMagBoard();
        SetTiShi(1, Tip(44));
    }
}

void NewMagBoard::Download(const _MAG_CATALOG_ITEM& record) {
    const bool free = Ini().accountMode == kFreeStore;
    uint32_t charge = 0;
    uint32_t fee = 0;
    INetEntry* net = Net();
    const bool known = net != nullptr && net->GetMagCharge(record.magId, charge, fee);
    // The decision needs the charge, so it is requested and the action waits. EndFeeWait then runs
    // the selected action again with the figures at hand.
    if (!known && !free) {
        StartFlashMagBoard(Tip(78));
        feeWait = 1;
        // An answer of kind 1 to a list request carries this id and also ends the wait.
        feeTitle = record.first;
        KJTulVe::GetInst()->SetSysMSGHandle(this);
        Post(REQ_FEES, 1, static_cast<intptr_t>(record.first));
        return;
    }
    if (free) {
        XiaZai();
        return;
    }
    // The title costs something and is not bought yet. A subscribed account that is online buys at
    // once, and others are asked in the buy box first. net is not null here, because the charge
    // can be known only through it.
    if (charge != 0 && net->GetBuyState(record.magId) == 0) {
        const _zTTULVEINI ini = Ini();
        if (ini.smsSubscribed != 0 && ini.netMode == NETMODE_ONLINE) {
            XiaZai();
        } else {
            PutUpBuyText(fee);
        }
        return;
    }
    // Free of charge or already bought: the issue is loaded and no purchase is posted.
    net->AddMagToLoadingList(GetCurMagID(), LOADKIND_DOWNLOAD);
}

void NewMagBoard::PutUpBuyText(uint32_t fee) {
    if (msgBox != nullptr) {
        return;
    }
    // The part above the low byte stands before the point and the low byte after it: 0x0132 reads
    // "1.50".
    const std::u16string price = Decimal(fee >> 8) + u"." + Decimal(fee & 0xFF);
    buyText = TipText(100) + price + TipText(56);
    const _GET_BALANCE_ACK account = KJUserInfo::GetInst()->GetUserAccount();
    // Added in 64 bits so that the sum of the two parts does not wrap at 32.
    const uint64_t balance = static_cast<uint64_t>(account.valueA) + account.valueB;
    const bool enough = balance >= fee;
    if (!enough) {
        buyText += u"," + TipText(101) + TipText(102);
    }
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    // The box is not opened here but when this message reaches OnSysMSGHandle. p1 is 1 if the
    // balance covers the fee, and CloseBuyBox buys for that kind alone.
    PostMSG(BMSG_TITLE_BUY_BOX, enough ? 1 : 0, 0);
}

void NewMagBoard::OpenBuyBox(uintptr_t kind) {
    // Two requests for the box can be under way before the first has opened it; the second ends
    // here.
    if (msgBox != nullptr || buyText.empty()) {
        return;
    }
    buyBoxKind = kind;
    KJGStatus::GetInst()->SetModal(1);
    // The box is given a pointer to buyText, which is a member and is not changed by PutUpBuyText
    // while a box is open.
    msgBox = new UIMessage(nullptr, buyText.data(), kind == 1 ? kBuyStyle : kNoBuyStyle,
                           kBuyBoxTag);
    AddModalUI(kBuyBoxAt, msgBox);
    SetFocusToUI(msgBox, 0);
    if (IRootBoard* root = IRootBoard::Installed()) {
        root->RePaint();
    }
}

// Needs an open box; the callers test for it.
void NewMagBoard::CloseBuyBox(bool confirmed) {
    UIMessage* box = msgBox;
    const uintptr_t kind = buyBoxKind;
    // The members are cleared before the box is taken off, so that events caused by its removal no
    // longer find it.
    msgBox = nullptr;
    buyBoxKind = 0;
    box->SetFocus(0);
    RemoveUI(box, 0, 0);
    SetCurUI(0);
    delete box;
    // Has to come before the repaint, since StaticShow draws nothing in the modal state.
    KJGStatus::GetInst()->SetModal(0);
    RePaintThis();
    // Stays 0 without a selection, and then nothing is bought.
    uint32_t magId = 0;
    GetCurMagID(&magId);
    // One purchase for each confirmation until the service answers it.
    if (confirmed && kind == 1 && magId != 0 && downloadStarted.insert(magId).second) {
        XiaZai();
    }
}

void NewMagBoard::XiaZai() {
    uint32_t magId = 0;
    // Two different ids: the load list takes the id of the chosen edition, the purchase takes the
    // magId of the record.
    const uint32_t issue = GetCurMagID(&magId);
    if (INetEntry* net = Net()) {
        net->AddMagToLoadingList(issue, LOADKIND_DOWNLOAD);
    }
    if (Ini().accountMode != kFreeStore) {
        KJTulVe::GetInst()->SetSysMSGHandle(this);
        Post(REQ_BUY_MAG, magId, 0);
    }
}

bool NewMagBoard::GotoMagi(uint32_t issue) {
    IMagNet* net = IMagNet::Installed();
    kjchar name[IMagNet::kNameUnits] = {};
    if (net == nullptr || issue == 0 || net->GetMagName(issue, 2, name) == 0) {
        return false;
    }
    // The card is searched before the phone's own storage, and the first file that opens is used.
    for (uint8_t root : {LOC_CARD, LOC_PHONE}) {
        kjchar path[KJPath::kFullUnits] = {};
        KJUserInfo::GetInst()->GetFullPathFileName(root, FOLDER_MAG, name, path, 1);
        KJFile file;
        if (path[0] == 0 || file.open(path, KJFILE_READ) == 0) {
            continue;
        }
        // It was opened just to see that it exists, and is closed again before the reader is
        // started with the path.
        file.close();
        KJGStatus::GetInst()->GotoMag(path, 1, 0, 0, _zTSIZE{240, 320});
        return true;
    }
    return false;
}

void NewMagBoard::TreeSelect() {
    // Goes on after a purchase result if the read row is selected and ANS_FRONT_PROGRESS has set
    // autoOpen. Clearing the flag lets this happen once for each such answer.
    if (actionList == nullptr || actionList->GetIndex() != ROW_READ || autoOpen == 0) {
        return;
    }
    autoOpen = 0;
    uint32_t magId = 0;
    const uint32_t issue = GetCurMagID(&magId);
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    if (Post(REQ_READ_MAG, issue, static_cast<intptr_t>(magId)) != 1) {
        GotoMagi(issue);
    }
}

// ---- system messages -----------------------------------------------------------------------

// The page's tip keeps the pointer it is given: a prompt's text is kept here.
void NewMagBoard::AddMoneyTiShi(const _zTMSG& msg) {
    KJTopUpPrompt::ShowOnBoard(msg, [this](int show, const kjchar* text) {
        if (show == 0 || text == nullptr) {
            SetTiShi(0, nullptr);
            return;
        }
        promptTip = text;
        SetTiShi(1, promptTip.c_str());
    });
}

int NewMagBoard::OnSysMSGHandle(_zTMSG msg) {
    AddMoneyTiShi(msg);
    switch (KJWord32(msg.id)) {
    case MSG_STORE_WRITE_FAILED:
        SetTiShi(1, Tip(154));
        break;
    case BMSG_TITLE_BUY_BOX:
        OpenBuyBox(msg.p1);
        break;
    case UMSG_MSGBOX_RESULT:
        OnBoxResult(msg);
        break;
    case ANS_ERROR:
        OnError(msg);
        break;
    case ANS_LOGGED_IN:
        StopFlashMagBoard();
        break;
    case ANS_COVER:
        // The selection may have moved on since the request, and the cover of another issue must
        // not replace the one shown. The test for 0 keeps an empty id from matching an empty
        // selection.
        if (KJWord32(msg.p1) == GetCurMagID() && msg.p1 != 0) {
            StopFlashMagBoard();
            LoadCover();
        }
        break;
    case ANS_FRONT_PROGRESS:
        StopFlashMagBoard();
        // Progress of an issue that was not chosen for reading stops the stream load.
        if (KJWord32(msg.p1) != readIssue || readIssue == 0) {
            if (INetEntry* net = Net()) {
                net->StopStreamLoad();
            }
            break;
        }
        autoOpen = 1;
        GotoMagi(readIssue);
        break;
    case ANS_ADDED_TO_LIST:
        if (msg.p1 <= 2) {
            // Indexed by p1: 0 shows tip 28, 1 shows 99 and 2 shows 45. Larger values are ignored.
            const int16_t tips[3] = {28, 99, 45};
            SetTiShi(1, Tip(tips[msg.p1]));
        }
        break;
    case ANS_CLASS_LIST:
        // A late answer for another title must not replace this page's list.
        if (titleId == 0 || KJWord32(msg.p1) != titleId) {
            break;
        }
        StopFlashMagBoard();
        if (INetEntry* net = Net()) {
            // Comes first, as filling the list below takes a new copy of the catalogue.
            net->UpdateMagList(ANS_CLASS_LIST, KJWord32(msg.p1), KJWord32(msg.p2));
        }
        if (Tab() == TAB_BOOK) {
            LeftListAddNodeHot();
        } else {
            LeftListAddNode(true);
        }
        break;
    case ANS_FEES:
        EndFeeWait();
        break;
    case ANS_INDIVIDUATION:
        OnCustomData(KJWord32(msg.p1));
        break;
    case ANS_LIST:
        // The fees of a title arrive as its list answer of kind 1.
        if (msg.p2 == 1 && KJWord32(msg.p1) == feeTitle) {
            EndFeeWait();
        }
        break;
    case ANS_BUY_RESULT:
        OnBuyResult(msg);
        break;
    case MSG_TIMER_FIRED:
        if (KJWord32(msg.p1) == TIMER_TICK) {
            KJTulVe::GetInst()->SetSysMSGHandle(this);
            busy->Step();
        }
        break;
    case ANS_NET_FAILED:
    case ANS_NET_DOWN:
        netSelBoard = SelNetBoard::Open(netSelBoard, this, this, mainScreen);
        break;
    case NAV_NETSEL_CLOSED:
        if (netSelBoard != nullptr) {
            SelNetBoard::Close(netSelBoard, this, mainScreen);
            SetFocusToUI(issueList, 1);
            RePaintThis();
        }
        break;
    default:
        break;
    }
    return 1;
}

void NewMagBoard::EndFeeWait() {
    // Both the fee answer and the list answer can end the wait; whichever comes second finds it
    // over.
    if (feeWait == 0) {
        return;
    }
    // Cleared before the action runs again, because Download may set it anew.
    feeWait = 0;
    StopFlashMagBoard();
    uint32_t charge = 0;
    uint32_t fee = 0;
    const _MAG_CATALOG_ITEM* record = Selection();
    INetEntry* net = Net();
    // A fee still missing after the answer would only ask again.
    if (record == nullptr || net == nullptr || !net->GetMagCharge(record->magId, charge, fee)) {
        SetTiShi(1, Tip(42));
        return;
    }
    RightTreePostMsg();
}

void NewMagBoard::OnError(const _zTMSG& msg) {
    const uint32_t err = KJWord32(msg.p1);
    const uint32_t failed = KJWord32(msg.p2);
    if (err == NETERR_ID_REJECTED) {
        if (mainScreen != nullptr) {
            mainScreen->AddWrongIDMsgBox();
        }
        return;
    }
    // Does not return: the switch below can replace this tip with the one for the request that
    // failed.
    if (err == NETERR_CONNECT_FAILED) {
        SetTiShi(1, Tip(111));
    }
    StopFlashMagBoard();
    switch (failed) {
    case REQ_LIST_BY_CLASS:
        if (err == NETERR_SEND_FAILED) {
            // Kept in a member since SetTiShi stores the pointer.
            errorTip = Slice(UiText(135), 0, kErrorTipUnits);
            SetTiShi(1, errorTip.c_str());
        } else {
            SetTiShi(1, Tip(42));
        }
        break;
    case REQ_ACCOUNT:
        SetTiShi(1, Tip(117));
        break;
    case REQ_BUY_MAG:
        // A failed purchase may be confirmed again. The whole set is emptied, not just the title
        // concerned.
        downloadStarted.clear();
        SetTiShi(1, Tip(48));
        break;
    case REQ_READ_MAG:
        SetTiShi(1, Tip(44));
        break;
    case REQ_COVER:
        LoadCoverTiShi(Tip(43));
        break;
    case REQ_FEES:
        // A fee answer that still arrives will no longer start the action.
        feeWait = 0;
        break;
    case REQ_INDIVIDUATION:
        customPending = 0;
        SetTiShi(1, Tip(42));
        break;
    default:
        break;
    }
}

void NewMagBoard::OnBuyResult(const _zTMSG& msg) {
    const int16_t row = actionList != nullptr ? actionList->GetIndex() : -1;
    StopFlashMagBoard();
    // The answer frees all titles for a new confirmation, as it does after a failed purchase.
    downloadStarted.clear();
    switch (msg.p1) {
    case BUYRES_0:
    case BUYRES_2:
        TreeSelect();
        break;
    case BUYRES_BOUGHT:
        if (row == ROW_READ) {
            SetTiShi(1, Tip(31));
        } else {
            TreeSelect();
        }
        break;
    case BUYRES_3:
        SetTiShi(1, Tip(29));
        break;
    default:
        break;
    }
}
