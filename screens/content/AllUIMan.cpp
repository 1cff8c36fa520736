/*
 * Runs the catalogue board of a tab: a left list of categories and, on its right, either a
 * two-record window of hot titles with information panels or a paged list of one category.
 * Requests go out through Post; OnSysMSGHandle takes the answers, and the lists are rebuilt from
 * private copies, catalog and classList. OnUserMSGHandle turns list and scroll messages into moves
 * and hands a chosen title to the main screen. The record pointers lead into the copies and are
 * reset when a copy is replaced. The internet tab shows feed groups and channels in the same
 * lists.
 */
#include "screens/content/AllUIMan.h"

#include "core/INetEntry.h"
#include "core/KJCommList.h"
#include "core/KJGStatus.h"
#include "core/KJImage.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJPath.h"
#include "core/KJQueue.h"
#include "core/KJResImage.h"
#include "core/KJScreenImage.h"
#include "core/KJStoredMag.h"
#include "core/KJTulVe.h"
#include "core/KJxml.h"
#include "net/KJListCache.h"
#include "net/KJNetConfig.h"
#include "net/KJNetDef.h"
#include "screens/content/KJCatalogCopy.h"
#include "screens/content/KJContentText.h"
#include "screens/content/KJTipBubble.h"
#include "screens/content/KJFeed.h"
#include "screens/main/KJMain.h"
#include "screens/main/KJNavID.h"
#include "screens/main/KJTopUpPrompt.h"
#include "screens/main/SelNetBoard.h"
#include "ui/UIList.h"
#include "ui/UIMsgID.h"
#include "ui/UIScrollBar.h"
#include "ui/UIStatic.h"

#include <algorithm>

namespace {
constexpr uint32_t kPriority = 3;
// Number of the text on the left list's row 0, the hot row; categories follow from row 1.
constexpr int16_t kHotRowText = 26;
constexpr uint32_t kMissingCover = 133;
constexpr int32_t kTypeRowsPerPage = 10;
constexpr size_t kLineUnits = 49;
constexpr size_t kMaxLink = 255;
// The title buffer the main screen reads holds 20 units with its terminator.
constexpr size_t kChannelTitleUnits = 19;
constexpr _zTCOLOR kSelFocused{32, 173, 229, 0};
constexpr _zTCOLOR kSelUnfocused{204, 204, 204, 0};
constexpr _zTCOLOR kWhite{255, 255, 255, 0};
constexpr _zTCOLOR kPriceColor{255, 0, 0, 0};
constexpr _zTFONT kLeftFont{12, {17, 17, 17, 0}};
constexpr _zTFONT kRightFont{12, {65, 80, 123, 0}};
constexpr _zTFONT kFocusFont{12, {255, 255, 255, 0}};
constexpr _zTFONT kInfoFont{12, {17, 17, 17, 0}};

// A missing text becomes an empty string, so callers can join the result or pass it on without a
// null test.
std::u16string Text(int16_t n) {
    const kjchar* t = KJGStatus::GetInst()->GetText(n);
    return t != nullptr ? std::u16string(t) : std::u16string();
}

std::u16string TiShi(int16_t n) {
    const kjchar* t = KJGStatus::GetInst()->GetTiShi(n);
    return t != nullptr ? std::u16string(t) : std::u16string();
}

// The units [from, from + n) of a server text, clamped to the text.
std::u16string Slice(const kjchar* text, size_t units, size_t from, size_t n) {
    // The search for the terminator stops at units, so a field filled to its last unit is still
    // read within its bounds.
    std::u16string s(text, std::find(text, text + units, u'\0'));
    // substr throws when from lies past the end; a text that is too short gives an empty piece
    // instead.
    if (from >= s.size()) {
        return std::u16string();
    }
    return s.substr(from, n);
}

template <size_t N> std::u16string Field(const kjchar (&text)[N]) {
    return Slice(text, N, 0, N);
}

INetEntry* Net() { return INetEntry::Installed(); }

// Without a network object the result is 0, which callers treat as a list already at hand, so the
// board then shows what the shared lists hold.
uint32_t Post(uint32_t id, uint8_t tab, uint32_t p2) {
    INetEntry* net = Net();
    return net != nullptr ? net->PostMsg(id, tab, p2, kPriority) : 0;
}

// Returned by value, so a caller works on one snapshot of the settings.
_zTTULVEINI Ini() { return KJGStatus::GetInst()->GetTulveIni(); }
} // namespace

AllUIMan::AllUIMan(KJMain* main)
    : UIBoard(kBoardId, 0, 0, _zTCOLOR{0, 0, 0, 0}, 1), mainScreen(main) {
    // Registered before the first request, so that its answer finds this board.
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    AdjustArea({240, 262});
    const uint8_t tab = Tab();
    if (InTabs(tab, 3)) {
        // The saved position must be read before the request, because filling the left list
        // selects the row in topStats.left.
        GetTopStaInfo();
        PostMsgFindLeftList();
    }
    if (tab != TAB_INTERNET) {
        // Both calls return at once if the request above already built the list. The internet tab
        // gets its lists from PostMsgFindXML instead.
        AddLeftList();
        AddRightListType();
    }
    AddList1AndList2();
    AddStatic();
    SetUserMsgHandle(this);
    if (leftList != nullptr) {
        lastLeftIndex = leftList->GetIndex();
    }
}

AllUIMan::~AllUIMan() {
    // Runs first because it reads the indexes of the lists deleted below. The covers go after
    // hotList, whose rows were given pointers to them.
    SetTopStaInfo();
    RemoveAllUI();
    delete leftList;
    delete hotList;
    delete typeList;
    delete infoList1;
    delete infoList2;
    delete scrollBar;
    delete backStatic;
    DropCovers();
    SelNetBoard::Drop(netSelBoard);
    // OpenTitle and OpenChannel may already have passed system messages to the main screen;
    // clearing without this test would cut it off.
    if (KJTulVe::GetInst()->GetSysMSGHandle() == this) {
        KJTulVe::GetInst()->SetSysMSGHandle(nullptr);
    }
}

// Asked anew on each call, so it follows a change of tab made while the board exists.
uint8_t AllUIMan::Tab() { return KJGStatus::GetInst()->GetStats()->GetLastTopIdx(); }

// ---- controls ------------------------------------------------------------------------------

void AllUIMan::AddStatic() {
    // Taken out and added again, so that the static comes after the controls added since.
    // AddHotList calls this for that reason.
    if (backStatic != nullptr) {
        RemoveUI(backStatic, 1, 0);
        delete backStatic;
    }
    backStatic = new UIStatic(this, kBackId, {240, 320});
    AddUI({0, 0}, backStatic, 0, 1);
    backStatic->SetDisable(0);
}

void AllUIMan::AddLeftList() {
    if (leftList != nullptr) {
        // An existing list keeps its rows, so callers can ask for it without knowing whether it
        // was built.
        return;
    }
    leftList = new UIList(kLeftListId, {63, 250}, {15, 16}, 0);
    leftList->SetFont(kLeftFont);
    leftList->SetFocusTextColor(kFocusFont);
    leftList->SetSelectColor(kSelFocused, kSelUnfocused);
    leftList->SetAllExcursion(8);
    leftList->SetForwardKey(static_cast<int16_t>(KEY_UP));
    leftList->SetNextKey(static_cast<int16_t>(KEY_RIGHT));
    AddUI({0, 5}, leftList, 0, 1);
}

void AllUIMan::AddRightListType() {
    if (typeList != nullptr) {
        return;
    }
    typeList = new UIList(kTypeListId, {140, 220}, {0, 0}, 0);
    int32_t text = 140;
    int32_t note = 140;
    typeList->SetTextWidth(text, note);
    typeList->SetAllExcursion(5);
    typeList->SetFont(kRightFont);
    typeList->SetFocusTextColor(kFocusFont);
    typeList->SetSelectColor(kSelFocused, kSelUnfocused);
    typeList->SetForwardKey(static_cast<int16_t>(KEY_LEFT));
    // On this board SetDisable(0) goes with hiding and SetDisable(1) with showing, so a nonzero
    // IsDisable marks a list in use. The type list starts out of use until its rows are filled.
    typeList->SetDisable(0);
    typeList->SetVisible(0, 0);
    AddUI({72, 10}, typeList, 0, 1);
}

void AllUIMan::AddHotList() {
    if (hotList != nullptr) {
        return;
    }
    hotList = new UIList(kHotListId, {60, 230}, {60, 80}, 1);
    hotList->SetFont(kRightFont);
    hotList->SetSelectColor(kSelFocused, kSelUnfocused);
    hotList->SetPicWH(4, 3);
    hotList->SetHeight(115);
    hotList->SetForwardKey(static_cast<int16_t>(KEY_LEFT));
    AddUI({82, 17}, hotList, 0, 1);
    AddStatic();
}

void AllUIMan::AddList1AndList2() {
    UIList** panels[2] = {&infoList1, &infoList2};
    // The second panel lies 117 below the first, close to the hot list's row height of 115, so
    // each panel stands beside its own record.
    const _zTPOINT at[2] = {{152, 24}, {152, 141}};
    const uint32_t ids[2] = {kInfo1Id, kInfo2Id};
    for (int i = 0; i < 2; ++i) {
        // A panel that exists is kept, so SetMagInfoList can call this on each refresh.
        if (*panels[i] != nullptr) {
            continue;
        }
        UIList* panel = new UIList(ids[i], {74, 90}, {0, 0}, 0);
        int32_t text = 74;
        int32_t note = 74;
        panel->SetTextWidth(text, note);
        panel->SetFont(kInfoFont);
        panel->SetSelectColor(kWhite, kWhite);
        panel->SetDisable(0);
        AddUI(at[i], panel, 0, 1);
        *panels[i] = panel;
    }
}

void AllUIMan::AddScroll() {
    if (scrollBar != nullptr) {
        return;
    }
    // One bar serves both right-hand lists although it carries the type list's id; OnScroll tells
    // them apart by the left list's row.
    scrollBar = new UIScrollBar(kTypeListId, 0, 0);
    scrollBar->RegistView(this);
    const _zTSIZE size{12, 262};
    scrollBar->Resize(&size);
    scrollBar->SetDisable(0);
    scrollBar->SetVisible(0, 0);
    AddUI({227, 0}, scrollBar, 0, 1);
}

void AllUIMan::DeleteLeftNode() {
    // Deleting from the end leaves the indexes of the remaining rows unchanged.
    while (leftList->GetListCount() > 0) {
        leftList->Delete(static_cast<int16_t>(leftList->GetListCount() - 1));
    }
}

void AllUIMan::HideList(UIList* list) {
    // Null and a list already out of use are passed over, so callers can hide without testing
    // first.
    if (list != nullptr && list->IsDisable() != 0) {
        list->SetDisable(0);
        list->SetVisible(0, 1);
    }
}

void AllUIMan::HidePanels() {
    for (UIList* panel : {infoList1, infoList2}) {
        // Panels are tested by visibility and not by IsDisable, because AddList1AndList2 creates
        // them with SetDisable(0) and they are used that way.
        if (panel != nullptr && panel->IsVisible() != 0) {
            panel->SetVisible(0, 1);
        }
    }
}

void AllUIMan::HideScroll() {
    if (scrollBar != nullptr && scrollBar->IsDisable() != 0) {
        scrollBar->SetDisable(0);
        scrollBar->SetVisible(0, 1);
    }
}

void AllUIMan::ShowScroll(int16_t maximum, int16_t value) {
    AddScroll();
    // The range comes before the value, so that the value is set against the new limits and not
    // those of the list shown before.
    scrollBar->setRang(1, maximum);
    scrollBar->setPageStep(1);
    scrollBar->setLineStep(1);
    scrollBar->SetDisable(1);
    scrollBar->SetVisible(1, 0);
    scrollBar->setValure(value);
    scrollBar->RePaintThis();
}

// ---- the shared lists ----------------------------------------------------------------------

void AllUIMan::TakeClasses() {
    // Points at an element of classList, so it is reset before the list is cleared.
    classRecord = nullptr;
    classList.clear();
    KJCommList* list = KJTulVe::GetInst()->GetMagClassList();
    // The values are copied while the shared list is locked; later reads need no lock and do not
    // see changes made to it.
    list->WithLock([&](KJCommList::Locked& l) {
        for (uint16_t i = 0; i < l.Length(); ++i) {
            if (auto* value = static_cast<const _MAG_CLASS_INFO*>(l.Value(i))) {
                classList.push_back(*value);
            }
        }
        return 0;
    });
}

void AllUIMan::TakeCatalog() {
    // These pointers lead into the old catalog and would dangle after the assignment. ShowHotRows
    // sets them again.
    curRecord = topRecord = bottomRecord = nullptr;
    catalog = KJCatalogCopy();
}

const _MAG_CATALOG_ITEM* AllUIMan::Record(int32_t i) const {
    // Any index may be asked for: -1 and catalog.size() both give null, which ShowHotRows takes as
    // its signal to stop.
    return i >= 0 && i < static_cast<int32_t>(catalog.size()) ? &catalog[static_cast<size_t>(i)]
                                                              : nullptr;
}

// ---- positions -----------------------------------------------------------------------------

void AllUIMan::GetTopStaInfo() {
    // In topStats, left is the left list's row, right the selected row of the right-hand list, and
    // first the record or row at which that list starts.
    KJGStatus::GetInst()->GetStats()->GetTopStats(static_cast<char>(Tab()), topStats);
}

void AllUIMan::SetTopStaInfo() {
    const uint8_t tab = Tab();
    if (tab == TAB_INTERNET) {
        // While netRestore is set the saved position has not been applied yet, and writing now
        // would replace it with the lists' start values.
        if (netRestore != 0 || leftList == nullptr) {
            return;
        }
        _zStatsIdx record{};
        record.left = static_cast<uint8_t>(std::max<int16_t>(leftList->GetIndex(), 0));
        if (typeList != nullptr) {
            record.right = static_cast<uint8_t>(std::max<int16_t>(typeList->GetIndex(), 0));
        }
        KJGStatus::GetInst()->GetStats()->SetTopStats(static_cast<char>(tab), record);
        return;
    }
    if (leftList == nullptr || !InTabs(tab, 3)) {
        return;
    }
    _zStatsIdx record{};
    const int16_t left = leftList->GetIndex();
    // On the hot row the selected window row, the window's first record and the title's id are
    // kept: row 1 with hotTop 3 is stored as right 1 and first 3. Without a current record, zeros
    // are stored.
    if (left <= 0) {
        if (curRecord != nullptr) {
            if (hotList == nullptr) {
                return;
            }
            record.right = static_cast<uint8_t>(std::max<int16_t>(hotList->GetIndex(), 0));
            record.first = static_cast<uint8_t>(hotTop);
            record.magId = curRecord->magId;
        }
    } else if (left == leftList->GetListCount() - 1) {
        // For the last category only its row is kept; right and first are stored as 0.
        record.left = static_cast<uint8_t>(left);
    } else {
        record.left = static_cast<uint8_t>(left);
        // A category known to be empty has no row to keep, so right and first stay 0.
        if (classRecord == nullptr || classRecord->entryCount != 0) {
            if (typeList == nullptr) {
                return;
            }
            record.right = static_cast<uint8_t>(std::max<int16_t>(typeList->GetIndex(), 0));
            record.first = static_cast<uint8_t>(typeFirst);
        }
    }
    KJGStatus::GetInst()->GetStats()->SetTopStats(static_cast<char>(tab), record);
}

// ---- requests ------------------------------------------------------------------------------

void AllUIMan::PostMsgFindLeftList() {
    const uint8_t tab = Tab();
    const uint32_t r = Post(REQ_CLASS_LIST, tab, 0);
    feedWaiting = 0;
    // 0 and 2 both mean that the classes can be shown now, 2 with a flashing text as well. Any
    // other result means waiting for an ANS_LIST answer.
    if (r == 0 || r == 2) {
        LeftListAddNode(0);
        if (r == 0) {
            StopFlashAllUI();
        } else {
            StartFlashAllUI(TiShi(91).c_str());
        }
    } else {
        AddLeftList();
        // Nothing of this tab is cached: what the shared list holds is another tab's.
        classList.clear();
        classRecord = nullptr;
        if (InTabs(tab, 4)) {
            // Tabs count from 1, the array from 0.
            classPending[tab - 1] = 1;
        }
        if (leftList->IsDisable() == 0) {
            leftList->SetDisable(1);
            leftList->SetVisible(1, 0);
        }
        DeleteLeftNode();
        // Only the hot row stands in the list while the classes are awaited; LeftListAddNode
        // rebuilds it when they arrive.
        leftList->Add(Text(kHotRowText).c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr);
        leftList->RePaintThis();
        HideList(hotList);
        HideList(typeList);
        HidePanels();
        StartFlashAllUI(TiShi(2).c_str());
    }
    // Comes after both branches, so this text replaces the flashing text either of them started.
    if (Ini().netMode == NETMODE_NONE) {
        StartFlashAllUI(TiShi(72).c_str());
    }
    // The right side is filled for the saved row even while the classes are awaited; with an empty
    // classList RightListTypeAddNode just hides its list.
    PostMsgToAddLeftAddRight();
}

void AllUIMan::LeftListAddNode(int) {
    AddLeftList();
    DeleteLeftNode();
    TakeClasses();
    // The hot row takes row 0, so class i stands on row i + 1. Code that goes from a row to its
    // class has to subtract this 1.
    leftList->Add(Text(kHotRowText).c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr);
    if (classList.empty()) {
        leftList->SetIndex(topStats.left, 1);
        leftList->RePaintThis();
        return;
    }
    for (const _MAG_CLASS_INFO& c : classList) {
        leftList->Add(Field(c.name).c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr);
    }
    leftList->SetIndex(topStats.left, 1);
    if (leftList->IsDisable() == 0) {
        leftList->SetDisable(1);
        leftList->SetVisible(1, 1);
    } else {
        leftList->RePaintThis();
    }
    leftList->SetIndex(topStats.left, 1);
}

void AllUIMan::PostMsgToAddLeftAddRight() {
    if (Tab() == TAB_INTERNET) {
        return;
    }
    // A saved row of 1 or more is a category: row 3 shows classList[2]. Row 0 asks for the hot
    // titles.
    if (topStats.left >= 1) {
        HideList(hotList);
        HidePanels();
        RightListTypeAddNode(topStats.left - 1);
        return;
    }
    PostMsgFindRightListHot();
}

void AllUIMan::PostMsgFindRightListHot() {
    // Marks the hot answer of every tab as awaited; this tab's mark is taken back below when its
    // list is at hand.
    std::fill(std::begin(hotPending), std::end(hotPending), 1u);
    // Reset before the waiting branch clears catalog, so that no pointer outlives its record.
    curRecord = topRecord = bottomRecord = nullptr;
    GetTopStaInfo();
    const uint8_t tab = Tab();
    const uint32_t r = Post(REQ_LIST_BY_TYPE, tab, LISTSUB_HOT);
    if (r == 0 || r == 2) {
        if (InTabs(tab, 3)) {
            // The window is drawn from what is at hand, so OnSysMSGHandleTab will pass over a
            // plain hot answer for this tab.
            hotPending[tab - 1] = 0;
        }
        RightListAddNodeHot();
        if (r == 2) {
            StartFlashAllUI(TiShi(91).c_str());
        } else {
            StopFlashAllUI();
        }
    } else {
        // With an empty catalog, HotRightPageDown and SetCurSel do nothing until the answer
        // arrives.
        catalog.clear();
        HideList(typeList);
        HideList(hotList);
        HidePanels();
        HideScroll();
        StartFlashAllUI(TiShi(2).c_str());
    }
    if (Ini().netMode == NETMODE_NONE) {
        StartFlashAllUI(TiShi(72).c_str());
    }
}

void AllUIMan::SetAllRightShowTRUE() {
    // Brings the hot window back when the user returns from a category. Unlike
    // PostMsgFindRightListHot, it leaves hotPending alone and starts no flashing text.
    GetTopStaInfo();
    const uint32_t r = Post(REQ_LIST_BY_TYPE, Tab(), LISTSUB_HOT);
    if (r == 0 || r == 2) {
        // The window returns to where it last stood on this board, not to the first record in the
        // saved position.
        topStats.first = static_cast<uint8_t>(hotTop);
        RightListAddNodeHot();
        return;
    }
    curRecord = topRecord = bottomRecord = nullptr;
    HideList(hotList);
    HidePanels();
    HideScroll();
}

void AllUIMan::SetAllRightShowFALSE() {
    HideList(hotList);
    if (infoList1 != nullptr && infoList2 != nullptr) {
        HidePanels();
    }
    HideScroll();
}

// ---- type list -----------------------------------------------------------------------------

void AllUIMan::ClearRightListType() {
    // The index goes to 0 before the rows are deleted, so it does not name a row that is gone.
    typeList->SetIndex(0, 0);
    while (typeList->GetListCount() > 0) {
        typeList->Delete(static_cast<int16_t>(typeList->GetListCount() - 1));
    }
}

void AllUIMan::SetRightTypeShow(int show) {
    if (typeList == nullptr) {
        return;
    }
    ClearRightListType();
    // show can be passed to both calls because 1 means in use for SetDisable too. The rows are
    // deleted in either case.
    typeList->SetDisable(show);
    typeList->SetVisible(show, 1);
}

void AllUIMan::RightListTypeAddNode(long i) {
    AddRightListType();
    // i is a class index, not a left row. An index outside classList, as while the classes are
    // awaited, hides the list and leaves classRecord unchanged.
    if (i < 0 || i >= static_cast<long>(classList.size())) {
        HideList(typeList);
        return;
    }
    if (typeList->IsVisible() == 0) {
        typeList->SetDisable(1);
        typeList->SetVisible(1, 0);
    }
    // Valid until TakeClasses or PostMsgFindLeftList clears classList.
    classRecord = &classList[static_cast<size_t>(i)];
    // The count arrives with the record, so it is capped at 64 before it indexes entries.
    // typeCount keeps the capped number for later range checks.
    const int32_t rows = std::min<int32_t>(classRecord->entryCount, 64);
    ClearRightListType();
    typeCount = rows;
    for (int32_t k = 0; k < rows; ++k) {
        typeList->Add(Field(classRecord->entries[k].name).c_str(), nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr, nullptr);
    }
    typeFirst = 0;
    typeList->SetPageIndex(0, 0);
    typeList->SetPage(0);
    // A category shown anew starts on its first page, and the bar says so.
    typePage = 1;
    if (rows <= kTypeRowsPerPage) {
        HideScroll();
    } else {
        // The number of pages is rounded up: 23 rows give (23 + 9) / 10 = 3.
        ShowScroll(static_cast<int16_t>((rows + kTypeRowsPerPage - 1) / kTypeRowsPerPage), 1);
    }
    typeList->SetIndex(0, 0);
    typeList->RePaintThis();
}

void AllUIMan::RightListTypePageDown(int fromBar, long prev) {
    // With fromBar 0 a key moves the list itself, and only the page number and the bar have to
    // follow.
    if (fromBar == 0) {
        // The last row is followed by a wrap to the first page, not by another page.
        if (prev + 1 == typeCount) {
            return;
        }
        ++typePage;
        if (scrollBar != nullptr) {
            scrollBar->setValure(static_cast<int16_t>(typePage));
        }
        return;
    }
    // Here the bar has already set typePage and the list is moved to it: page 3 starts at row (3 -
    // 1) * 10 = 20.
    const int16_t first = static_cast<int16_t>((typePage - 1) * kTypeRowsPerPage);
    typeList->SetPage(static_cast<int16_t>(typePage - 1));
    typeList->SetPageIndex(first, 0);
    typeList->SetIndex(first, 1);
    typeFirst = first;
}

void AllUIMan::RightListTypePageUp(int fromBar) {
    if (fromBar == 0) {
        // Page 1 is the lower end of the bar's range, so the number does not fall below it.
        typePage = std::max(typePage - 1, 1);
        if (scrollBar != nullptr) {
            scrollBar->setValure(static_cast<int16_t>(typePage));
        }
        return;
    }
    // The bar has already set typePage, so going up is the same jump to that page as going down.
    RightListTypePageDown(1, 0);
}

// ---- hot window ----------------------------------------------------------------------------

void AllUIMan::DropCovers() {
    for (int i = 0; i < 2; ++i) {
        // The part is deleted before the image it was made from. The shared picture for a missing
        // cover is not kept in coverPart, so it is not deleted here.
        delete coverPart[i];
        delete coverImage[i];
        coverPart[i] = nullptr;
        coverImage[i] = nullptr;
    }
}

KJResImage* AllUIMan::Cover(int row, const _MAG_CATALOG_ITEM& record) {
    kjchar path[KJPath::kFullUnits] = {};
    GetMagCoverPath(record.magId, path);
    // The row's slots must be empty at this point, or the earlier image would leak; ShowHotRows
    // calls DropCovers first.
    coverImage[row] = new KJImage();
    if (!coverImage[row]->load(path)) {
        // This picture belongs to the main resources. coverPart stays null, and the unloaded image
        // is freed by the next DropCovers.
        return KJGStatus::GetInst()->GetMainRes()->GetImage(kMissingCover);
    }
    // The whole picture, which the list scales into the row's 60 x 80.
    coverPart[row] = new KJResImage(coverImage[row], _zTRECT{0, 0, 0, 0});
    return coverPart[row];
}

bool AllUIMan::ShowHotRows(bool lowerSelected) {
    // Rebuilds the window from hotTop and hotBottom. The rows go before the covers they were
    // given, and false tells the caller that an index lay outside catalog, so it stops before
    // touching the panels or the bar.
    while (hotList->GetListCount() > 0) {
        hotList->Delete(static_cast<int16_t>(hotList->GetListCount() - 1));
    }
    DropCovers();
    topRecord = bottomRecord = nullptr;
    const _MAG_CATALOG_ITEM* top = Record(hotTop);
    if (top == nullptr) {
        return false;
    }
    hotList->Add(Field(top->title).c_str(), Cover(0, *top), nullptr, nullptr, nullptr, nullptr,
                 nullptr, nullptr);
    topRecord = top;
    curRecord = top;
    // bottomRecord stays null for a single record, which later hides the second panel.
    if (hotBottom == hotTop) {
        return true;
    }
    const _MAG_CATALOG_ITEM* bottom = Record(hotBottom);
    if (bottom == nullptr) {
        return false;
    }
    hotList->Add(Field(bottom->title).c_str(), Cover(1, *bottom), nullptr, nullptr, nullptr,
                 nullptr, nullptr, nullptr);
    bottomRecord = bottom;
    if (lowerSelected) {
        curRecord = bottom;
    }
    return true;
}

void AllUIMan::RightListAddNodeHot() {
    AddHotList();
    if (typeList != nullptr && typeList->IsDisable() != 0) {
        // Both lists cover the same part of the board, so the type list is emptied and hidden
        // before the hot window is filled.
        SetRightTypeShow(0);
    }
    TakeCatalog();
    while (hotList->GetListCount() > 0) {
        hotList->Delete(static_cast<int16_t>(hotList->GetListCount() - 1));
    }
    const int32_t n = static_cast<int32_t>(catalog.size());
    if (n == 0) {
        HidePanels();
        HideScroll();
        hotList->RePaintThis();
        return;
    }
    const int32_t sel = topStats.right;
    hotTop = topStats.first;
    // A window of one record has no lower row: hotBottom names the upper record then.
    hotBottom = hotTop + 1 < n ? hotTop + 1 : hotTop;
    if (!ShowHotRows(sel == 1)) {
        return;
    }
    if (n > 2) {
        // Five records give four window positions, 1 to 4, and the bar stands at hotTop + 1.
        ShowScroll(static_cast<int16_t>(n - 1), static_cast<int16_t>(hotTop + 1));
    } else {
        HideScroll();
        if (scrollBar != nullptr) {
            scrollBar->setValure(static_cast<int16_t>(hotTop + 1));
        }
    }
    hotPage = hotTop + 1;
    AddMagInfoStatu();
    if (hotList->IsFocus() != 0) {
        leftList->SetFocus(0);
        SetFocusToUI(hotList, 1);
    }
    hotList->SetIndex(0, 0);
    hotList->SetPage(0);
    hotList->SetPageIndex(0, 0);
    // A list just brought into use starts on its upper row whatever row was saved. One already in
    // use gets the saved row back below.
    if (hotList->IsDisable() == 0) {
        hotList->SetDisable(1);
        hotList->SetVisible(1, 1);
        // Row 0 is what shows selected, so it is what OK opens.
        hotSel = hotTop;
        curRecord = topRecord;
        return;
    }
    // Without a lower record only row 0 exists, so a saved row of 1 is not used.
    hotList->SetIndex(static_cast<int16_t>(bottomRecord != nullptr ? sel : 0), 0);
    // Read back from the list, so that hotSel and curRecord match the row it shows.
    hotSel = hotList->GetIndex() == 1 ? hotBottom : hotTop;
    curRecord = Record(hotSel);
    hotList->RePaintThis();
}

void AllUIMan::HotRightPageDown(int fromBar) {
    const int32_t n = static_cast<int32_t>(catalog.size());
    // At the last record nothing moves; OnListDown handles the wrap itself.
    if (hotList == nullptr || hotBottom + 1 >= n) {
        return;
    }
    // The window moves by one record and its lower row becomes the selected one: with five
    // records, 1 and 2 become 2 and 3, and hotSel is 3.
    ++hotBottom;
    ++hotTop;
    hotSel = hotBottom;
    if (!ShowHotRows(true)) {
        return;
    }
    // A key press takes the bar along. When the move came from the bar, OnScroll has already set
    // hotPage.
    if (fromBar == 0 && scrollBar != nullptr) {
        const int16_t v = static_cast<int16_t>(scrollBar->Valure() + 1);
        scrollBar->setValure(v);
        hotPage = v;
    }
    AddMagInfoStatu();
    hotList->RePaintThis();
}

void AllUIMan::HotRightPageUp(int fromBar) {
    // hotTop is above 0 past this test, and hotBottom is not smaller than hotTop, so neither index
    // falls below 0.
    if (hotList == nullptr || hotTop <= 0) {
        return;
    }
    --hotTop;
    --hotBottom;
    hotSel = hotTop;
    if (!ShowHotRows(false)) {
        return;
    }
    if (fromBar == 0 && scrollBar != nullptr) {
        const int16_t v = static_cast<int16_t>(scrollBar->Valure() - 1);
        scrollBar->setValure(v);
        hotPage = v;
    }
    AddMagInfoStatu();
    hotList->RePaintThis();
}

void AllUIMan::HotSetToLastPage() {
    const int32_t n = static_cast<int32_t>(catalog.size());
    // Past this test a record lies below the window, so n is at least 2 and n - 2 is a valid
    // index. Five records give the window 3 and 4 with the bar at 4.
    if (hotList == nullptr || hotBottom + 1 >= n) {
        return;
    }
    hotBottom = hotSel = n - 1;
    hotTop = n - 2;
    if (!ShowHotRows(true)) {
        return;
    }
    if (scrollBar != nullptr) {
        scrollBar->setValure(static_cast<int16_t>(n - 1));
    }
    hotPage = n - 1;
    hotList->SetIndex(1, 0);
    AddMagInfoStatu();
    hotList->RePaintThis();
}

void AllUIMan::HotSetToFirstPage() {
    // A window that starts later than 0 has a record above it, so record 1 exists for hotBottom.
    if (hotList == nullptr || hotTop == 0) {
        return;
    }
    hotTop = hotSel = 0;
    hotBottom = 1;
    if (!ShowHotRows(false)) {
        return;
    }
    if (scrollBar != nullptr) {
        scrollBar->setValure(1);
    }
    hotPage = 1;
    hotList->SetIndex(0, 0);
    AddMagInfoStatu();
    hotList->RePaintThis();
}

// ---- information panels --------------------------------------------------------------------

void AllUIMan::ComposeLines(const _MAG_CATALOG_ITEM& record, std::u16string* lines) const {
    const uint8_t tab = Tab();
    if (tab == TAB_MAGAZINE) {
        // The issue text is read by position: "2024-07  12" gives 12 for the first line, and 2024
        // and 07 for the second. Pieces past the end of a shorter text are empty.
        lines[0] = Text(34) + Slice(record.issue, 32, 9, 32);
        lines[1] = Slice(record.issue, 32, 0, 4) + Text(114) + Slice(record.issue, 32, 5, 2) +
                   Text(115);
    } else if (tab == TAB_NEWSPAPER) {
        lines[0] = TiShi(62);
        // Drops the first two units, so 2024-07-15 is shown as 24-07-15.
        lines[1] = Slice(record.issue, 32, 2, 32);
    } else {
        // lines[1] is not set in this branch; AddMagInfoStatu has cleared it, and FillPanel leaves
        // it out for a book.
        lines[0] = TiShi(61) + Field(record.third);
    }
    const _zTTULVEINI ini = Ini();
    uint32_t fee = 0;
    INetEntry* net = Net();
    // Without a network object the fee counts as unknown, and the line is composed all the same.
    const bool known = net != nullptr && net->GetMagFee(record.magId, fee);
    lines[2] = Text(36) + KJPriceText(known, fee, ini.accountMode == 2, true, u"--");
    const _MAG_EDITION& first = record.editions[0];
    const _MAG_EDITION& second = record.editions[1];
    // The first edition counts when it is made for this phone's screen class, otherwise the
    // second. A size of 0 counts as missing: if the matching edition has 0 and the other 320, 320
    // is shown.
    uint32_t size = first.screenClass == ini.screenClass ? first.sizeKb : second.sizeKb;
    if (size == 0) {
        size = std::max(first.sizeKb, second.sizeKb);
    }
    lines[3] = Text(38) + KJSizeText(size);
    for (int i = 0; i < 4; ++i) {
        // Server fields vary in length, so each finished line is cut to 49 units.
        if (lines[i].size() > kLineUnits) {
            lines[i].resize(kLineUnits);
        }
    }
}

void AllUIMan::AddMagInfoStatu() {
    for (std::u16string& line : infoText) {
        line.clear();
    }
    if (topRecord != nullptr) {
        ComposeLines(*topRecord, &infoText[0]);
    }
    if (bottomRecord != nullptr) {
        ComposeLines(*bottomRecord, &infoText[4]);
    }
    SetMagInfoList();
}

void AllUIMan::FillPanel(UIList* panel, const std::u16string* lines, bool book) {
    while (panel->GetListCount() > 0) {
        panel->Delete(static_cast<int16_t>(panel->GetListCount() - 1));
    }
    for (int i = 0; i < 4; ++i) {
        // A book has no second line, so its price moves up from row 2 to row 1, the row
        // SetMagInfoList colours for books.
        if (book && i == 1) {
            continue;
        }
        panel->Add(lines[i].c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr);
    }
    panel->RePaintThis();
}

void AllUIMan::SetMagInfoList() {
    AddList1AndList2();
    for (UIList* panel : {infoList1, infoList2}) {
        // Both panels are made visible first; the lower one is hidden again below when the window
        // has no second record.
        if (panel->IsVisible() == 0) {
            panel->SetVisible(1, 0);
        }
    }
    if (topRecord == nullptr) {
        return;
    }
    const bool book = Tab() == TAB_BOOK;
    const int32_t priceRow = book ? 1 : 2;
    infoList1->SetIndexColor(priceRow, kPriceColor);
    infoList2->SetIndexColor(priceRow, kPriceColor);
    FillPanel(infoList1, &infoText[0], book);
    if (bottomRecord == nullptr) {
        infoList2->SetVisible(0, 1);
        return;
    }
    FillPanel(infoList2, &infoText[4], book);
}

// ---- the main screen's calls ---------------------------------------------------------------

uint32_t AllUIMan::GetCurSelNameIDNotBook() const {
    if (leftList == nullptr) {
        return KJ_WORD_FAILED;
    }
    // On the hot row the answer is the current title's id, on a category row the classId of the
    // selected type row. KJ_WORD_FAILED stands for no selection or a list that is not built yet.
    if (leftList->GetIndex() == 0) {
        return hotList != nullptr && curRecord != nullptr ? curRecord->magId : KJ_WORD_FAILED;
    }
    if (typeList == nullptr || classRecord == nullptr) {
        return KJ_WORD_FAILED;
    }
    const int16_t i = typeList->GetIndex();
    // typeCount is the capped row count, so this test also limits the index into entries.
    if (i < 0 || i >= typeCount) {
        return KJ_WORD_FAILED;
    }
    return classRecord->entries[i].classId;
}

// The pointer is valid until OpenChannel stores another link or the board is deleted.
const char* AllUIMan::GetXMLUrl() { return channelLink.c_str(); }

const kjchar* AllUIMan::GetNetTitle() { return channelTitle.c_str(); }

void AllUIMan::BackSetFocus() {
    if (leftList != nullptr) {
        SetFocusToUI(leftList, 1);
    }
}

void AllUIMan::AddTiShi(int show, const kjchar* text) {
    if (show == 0) {
        // Repaints only when a tip was showing, since the list handlers call this on each key and
        // tap.
        if (tipShown != 0) {
            tipShown = 0;
            tipText.clear();
            RePaintThis();
        }
        return;
    }
    // Null gives an empty tip, which StaticShow does not draw.
    tipText = text != nullptr ? std::u16string(text) : std::u16string();
    tipShown = 1;
    RePaintThis();
}

void AllUIMan::StartFlashAllUI(const kjchar* text) {
    // A flashing text started earlier is stopped before the next one starts. The flag also lets
    // the timer message in OnSysMSGHandle drive the flashing.
    if (flashStarted != 0) {
        mainScreen->StopFlashMenu();
    }
    flashStarted = 1;
    mainScreen->StartFlashMenu(text);
}

void AllUIMan::StopFlashAllUI() { mainScreen->StopFlashMenu(); }

// ---- user messages -------------------------------------------------------------------------

bool AllUIMan::OnScroll(int32_t value) {
    AddTiShi(0, nullptr);
    if (leftList->GetIndex() == 0) {
        // hotPage is set here because the two page functions leave it alone when fromBar is 1. A
        // value equal to the current page moves nothing and is reported as not handled.
        if (value > hotPage) {
            hotPage = value;
            HotRightPageDown(1);
            return true;
        }
        if (value < hotPage) {
            hotPage = value;
            HotRightPageUp(1);
            return true;
        }
        return false;
    }
    if (value == typePage) {
        return false;
    }
    typePage = value;
    RightListTypePageDown(1, 0);
    return true;
}

int AllUIMan::OnLeftListUp(int32_t p2) {
    // p2 is the row being left. Up on row 0 changes nothing on the right.
    if (p2 == 0) {
        return 0;
    }
    if (p2 == 1) {
        SetRightTypeShow(0);
        SetAllRightShowTRUE();
    } else {
        // From row 3 the list goes to row 2, which shows class 3 - 2 = 1.
        RightListTypeAddNode(p2 - 2);
    }
    return 1;
}

int AllUIMan::OnLeftListDown(int32_t p2) {
    // From the last row the list wraps to the hot row.
    if (p2 + 1 == leftList->GetListCount()) {
        SetRightTypeShow(0);
        SetAllRightShowTRUE();
    } else if (p2 == 0) {
        // Leaving the hot row has to clear the hot window; a move between categories finds it
        // hidden already.
        SetAllRightShowFALSE();
        RightListTypeAddNode(0);
    } else {
        // p2 is the row being left, so the next row, p2 + 1, shows class p2.
        RightListTypeAddNode(p2);
    }
    return 1;
}

void AllUIMan::OnLeftListTapped(int32_t p2) {
    if (p2 + 1 > leftList->GetListCount()) {
        return;
    }
    if (p2 == 0) {
        // Only a tap that comes from a category rebuilds the right side; the hot window already
        // stands there otherwise.
        if (lastLeftIndex != 0) {
            SetRightTypeShow(0);
        }
        GetTopStaInfo();
        // Set before SetAllRightShowTRUE, which copies hotTop into topStats.first, so a tap
        // returns to the saved window.
        hotTop = topStats.first;
        if (lastLeftIndex != 0) {
            SetAllRightShowTRUE();
        }
    } else {
        SetAllRightShowFALSE();
        RightListTypeAddNode(p2 - 1);
    }
    lastLeftIndex = leftList->GetIndex();
}

int AllUIMan::OnListUp(const _zTMSG& msg) {
    const int32_t p2 = static_cast<int32_t>(msg.p2);
    if (msg.p1 == kHotListId) {
        // Up on the very first record wraps to the last window. The result 1 ends the handling
        // before SetCurSel, since the wrap has already chosen its record. With one or two records
        // nothing moves.
        if (p2 == 0 && hotTop == 0) {
            if (catalog.size() > 2) {
                HotSetToLastPage();
            }
            return 1;
        }
        if (p2 == 0) {
            HotRightPageUp(0);
        } else if (p2 == 1) {
            hotSel = hotTop;
        }
        lastLeftIndex = leftList->GetIndex();
        return 0;
    }
    if (msg.p1 == kTypeListId) {
        // Rows 10, 20 and so on start a page, so leaving one of them upward goes back a page.
        if (p2 != 0 && p2 % kTypeRowsPerPage == 0) {
            RightListTypePageUp(0);
        }
        return 0;
    }
    if (msg.p1 == kLeftListId) {
        const int taken = OnLeftListUp(p2);
        lastLeftIndex = leftList->GetIndex();
        return taken;
    }
    return 0;
}

int AllUIMan::OnListDown(const _zTMSG& msg) {
    const int32_t p2 = static_cast<int32_t>(msg.p2);
    if (msg.p1 == kHotListId) {
        // Down on the last record wraps to the first window, provided that more than two records
        // exist.
        if (p2 == 1 && hotBottom + 1 == static_cast<int32_t>(catalog.size())) {
            if (catalog.size() > 2) {
                HotSetToFirstPage();
            }
            return 1;
        }
        if (p2 == 1) {
            HotRightPageDown(0);
        } else if (p2 == 0) {
            // Inside the window only the selection moves; a window of one record has hotBottom
            // equal to hotTop, so it stays put.
            hotSel = hotBottom;
        }
        return 0;
    }
    if (msg.p1 == kTypeListId) {
        // The wrap first: a list of whole pages wraps from a page's last row too.
        if (p2 + 1 == typeCount) {
            typePage = 1;
            if (scrollBar != nullptr) {
                scrollBar->setValure(1);
            }
        } else if ((p2 + 1) % kTypeRowsPerPage == 0) {
            // Leaving row 9 opens page 2. In a list of 20, row 19 is caught by the wrap above, so
            // no page 3 is counted.
            RightListTypePageDown(0, p2);
        }
        return 0;
    }
    if (msg.p1 == kLeftListId) {
        const int taken = OnLeftListDown(p2);
        lastLeftIndex = leftList->GetIndex();
        return taken;
    }
    return 0;
}

void AllUIMan::OnListOk() {
    // OK on the left list just moves the focus to the right-hand list in use. Once that list has
    // the focus, OK opens a title or channel elsewhere.
    if (leftList->IsFocus() == 0) {
        return;
    }
    if (leftList->GetIndex() == 0 && hotList != nullptr && hotList->IsDisable() != 0) {
        SetFocusToUI(hotList, 1);
    } else if (typeList != nullptr && typeList->IsDisable() != 0) {
        SetFocusToUI(typeList, 1);
    }
}

void AllUIMan::SetCurSel(const _zTMSG& msg) {
    if (msg.p1 != kHotListId || catalog.empty()) {
        return;
    }
    // Covers the moves inside the window, Up from row 1 and Down from row 0. When the window
    // itself moves, ShowHotRows sets curRecord.
    if (msg.id == UMSG_LIST_UP && msg.p2 == 1) {
        curRecord = Record(hotTop);
    } else if (msg.id == UMSG_LIST_DOWN && msg.p2 == 0) {
        curRecord = Record(hotBottom);
    }
}

int AllUIMan::OnUserMSGHandle(_zTMSG msg) {
    // OnScroll and the list handlers below read leftList without testing it.
    if (leftList == nullptr) {
        return 0;
    }
    if (msg.id == UMSG_SCROLL_CHANGED && OnScroll(static_cast<int32_t>(msg.p2))) {
        return 1;
    }
    const bool internet = Tab() == TAB_INTERNET;
    switch (msg.id) {
    case UMSG_LIST_UP:
        AddTiShi(0, nullptr);
        // On the internet tab the rows are groups and channels, so OnUserMSGHandleInternet handles
        // the moves.
        if (internet) {
            break;
        }
        if (OnListUp(msg) != 0 && msg.p1 == kHotListId) {
            return 1;
        }
        break;
    case UMSG_LIST_DOWN:
        AddTiShi(0, nullptr);
        if (internet) {
            break;
        }
        if (OnListDown(msg) != 0 && msg.p1 == kHotListId) {
            return 1;
        }
        break;
    case UMSG_LIST_OK:
        AddTiShi(0, nullptr);
        OnListOk();
        break;
    case UMSG_LIST_TAPPED:
        AddTiShi(0, nullptr);
        if (msg.p1 == kLeftListId && !internet) {
            OnLeftListTapped(static_cast<int32_t>(msg.p2));
        }
        break;
    default:
        break;
    }
    SetCurSel(msg);
    if (internet) {
        return OnUserMSGHandleInternet(msg);
    }
    const uint8_t tab = Tab();
    return InTabs(tab, 3) ? OnUserMSGHandleTab(tab, msg) : 1;
}

void AllUIMan::OpenTitle(uintptr_t fromTypeList) {
    // The main screen takes over system messages before the open message is posted, so answers to
    // what it then asks for do not come to this board.
    KJTulVe::GetInst()->SetSysMSGHandle(mainScreen);
    PostMSG(NAV_OPEN_TITLE, fromTypeList, 0);
}

int AllUIMan::OnUserMSGHandleTab(uint8_t, const _zTMSG& msg) {
    if (msg.id != UMSG_LIST_OK && msg.id != UMSG_LIST_TAPPED) {
        return 1;
    }
    if (msg.p1 == kHotListId) {
        if (msg.id == UMSG_LIST_TAPPED) {
            const int32_t row = static_cast<int32_t>(msg.p2);
            // A tap can hit the row that was not selected, so the record follows the tapped row.
            // With the left list on row 0, row 1 gives the lower record, if there is one.
            hotSel = row > leftList->GetIndex() && bottomRecord != nullptr ? hotBottom : hotTop;
            curRecord = Record(hotSel);
        }
        if (curRecord != nullptr) {
            OpenTitle(0);
        }
    } else if (msg.p1 == kTypeListId) {
        OpenTitle(1);
    }
    return 1;
}

// ---- system messages -----------------------------------------------------------------------

int AllUIMan::OnError(const _zTMSG& msg, bool& finished) {
    // p1 carries the error and p2 the request that failed. The connection and id errors are tested
    // first, so they apply whatever the request was. finished keeps the message from going on to
    // the tab's handler.
    const uint32_t err = static_cast<uint32_t>(msg.p1);
    const uint32_t failed = static_cast<uint32_t>(msg.p2);
    finished = false;
    if (err == NETERR_CONNECT_FAILED) {
        AddTiShi(1, TiShi(111).c_str());
    } else if (err == NETERR_ID_REJECTED) {
        mainScreen->AddWrongIDMsgBox();
        finished = true;
    } else if (failed == REQ_ACCOUNT) {
        StopFlashAllUI();
        // Errors 4 and 5 share text 79, error 6 has text 81, and the others get text 117.
        const int16_t tip = err == 4 || err == 5 ? 79 : err == 6 ? 81 : 117;
        AddTiShi(1, TiShi(tip).c_str());
    } else if (failed == REQ_LIST_BY_TYPE || failed == REQ_CLASS_LIST ||
               (failed == REQ_FEED_FILE && feedWaiting != 0)) {
        // A failed category or directory request ends the waiting as a failed hot request does.
        AddTiShi(1, TiShi(88).c_str());
        StopFlashAllUI();
        finished = true;
    }
    return 1;
}

int AllUIMan::OnSysMSGHandle(_zTMSG msg) {
    // Sees each message before the switch and shows its text as a tip of this board.
    KJTopUpPrompt::ShowOnBoard(msg, [this](int show, const kjchar* text) { AddTiShi(show, text); });
    switch (msg.id) {
    case ANS_LOGGED_IN:
        StartFlashAllUI(TiShi(91).c_str());
        break;
    case ANS_FRONT_PROGRESS:
        if (INetEntry* net = Net()) {
            net->StopStreamLoad();
        }
        break;
    case MSG_TIMER_FIRED:
        if (flashStarted != 0) {
            mainScreen->RunFlashMenu();
        }
        break;
    case MSG_STORE_WRITE_FAILED:
        AddTiShi(1, TiShi(154).c_str());
        break;
    case ANS_NET_FAILED:
    case ANS_NET_DOWN:
        // The present pointer is passed in and replaced by the result, so netSelBoard stays the
        // one record of the open selection.
        netSelBoard = SelNetBoard::Open(netSelBoard, this, this, mainScreen);
        return 1;
    case NAV_NETSEL_CLOSED:
        NetSelClosed(KJWord32(msg.p1));
        return 1;
    case ANS_ERROR: {
        bool finished = false;
        const int r = OnError(msg, finished);
        // An error that is not finished goes on to the tab's handler like other messages.
        if (finished) {
            return r;
        }
        break;
    }
    default:
        break;
    }
    const uint8_t tab = Tab();
    if (tab == TAB_INTERNET) {
        return OnSysMSGHandleInternet(msg);
    }
    return InTabs(tab, 3) ? OnSysMSGHandleTab(tab, msg) : 1;
}

// The failed link check dropped this tab's requests: once connected they are asked again, or
// the board would wait for lists that never come.
void AllUIMan::NetSelClosed(uint32_t result) {
    // With no selection open the message has nothing to close and asks for nothing again.
    if (netSelBoard == nullptr) {
        return;
    }
    SelNetBoard::Close(netSelBoard, this, mainScreen);
    if (leftList != nullptr) {
        SetFocusToUI(leftList, 1);
    }
    RePaintThis();
    if (result != NETSEL_CONNECTED) {
        return;
    }
    const uint8_t tab = Tab();
    if (tab == TAB_INTERNET) {
        PostMsgFindXML();
    } else if (InTabs(tab, 3)) {
        PostMsgFindLeftList();
    }
}

int AllUIMan::OnSysMSGHandleTab(uint8_t tab, const _zTMSG& msg) {
    // An answer carries its tab in p1. One for a tab the user has since left is dropped, so it
    // cannot fill this tab's lists.
    if (msg.p1 != tab || leftList == nullptr) {
        return 1;
    }
    INetEntry* net = Net();
    const bool onHotRow = leftList->GetIndex() == 0;
    if (msg.id == ANS_LIST_PICS) {
        // With a category on display the hot window is hidden, so it is not rebuilt;
        // SetAllRightShowTRUE asks for the list again on return.
        if (onHotRow) {
            if (net != nullptr) {
                // The update comes before the AddNode calls, here and below, because those copy
                // the shared lists.
                net->UpdateMagList(ANS_LIST_PICS, tab, static_cast<uint32_t>(msg.p2));
            }
            RightListAddNodeHot();
            StopFlashAllUI();
        }
        return 1;
    }
    if (msg.id != ANS_LIST || net == nullptr) {
        return 1;
    }
    if (msg.p2 == LISTSUB_CLASS) {
        net->UpdateMagList(ANS_LIST, tab, LISTSUB_CLASS);
        LeftListAddNode(0);
        return 1;
    }
    const bool fees = msg.p2 == (LISTSUB_EXTRA_FLAG | LISTSUB_HOT);
    // hotPending is 0 when the window was already drawn from a list at hand. The flagged answer
    // passes all the same, because the price lines may have to be composed again.
    if (msg.p2 == LISTSUB_HOT && hotPending[tab - 1] == 0) {
        return 1;
    }
    if (msg.p2 == LISTSUB_HOT || fees) {
        net->UpdateMagList(ANS_LIST, tab, LISTSUB_HOT);
        if (onHotRow) {
            RightListAddNodeHot();
        }
    }
    return 1;
}

// ---- internet tab --------------------------------------------------------------------------

void AllUIMan::PostMsgFindXML() {
    HideList(hotList);
    HidePanels();
    HideScroll();
    // Set before the request, so that the answer or an error for the feed file is accepted. It is
    // taken back below when there is nothing to wait for.
    feedWaiting = 1;
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    INetEntry* net = Net();
    const uint32_t r =
        net != nullptr ? net->PostMsg(REQ_FEED_FILE,
                                      reinterpret_cast<uintptr_t>(KJNetConfig::FeedDirectory()),
                                      static_cast<intptr_t>(XMLREQ_DIRECTORY << 16), kPriority)
                       : 0;
    // Only 1 means that the file is on its way; otherwise the directory file at hand is read at
    // once.
    if (r != 1) {
        feedWaiting = 0;
        AddXmlParse();
        return;
    }
    StartFlashAllUI(TiShi(2).c_str());
    HideList(typeList);
    HideList(leftList);
}

void AllUIMan::AddXmlParse() {
    kjchar path[KJPath::kFullUnits] = {};
    // 0 means that there is no file to read, and the lists stay as they are.
    if (KJListCache::FeedPath("", XMLREQ_DIRECTORY, path, 1) == 0) {
        return;
    }
    feedDoc = std::make_unique<KJxml>(path, XMLKIND_GROUPS);
    AddLeftList();
    DeleteLeftNode();
    const uint16_t n = feedDoc->GetNetGroupsCnt();
    if (n == 0) {
        HideList(leftList);
        return;
    }
    for (uint16_t g = 0; g < n; ++g) {
        const kjchar* title = feedDoc->GetNetGroupsTitle(g);
        leftList->Add(title != nullptr ? title : u"", nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr);
    }
    if (leftList->IsDisable() == 0) {
        leftList->SetDisable(1);
        leftList->SetVisible(1, 0);
    }
    // A saved group the fresh directory no longer has starts at the first.
    leftList->SetIndex(topStats.left < n ? topStats.left : 0, 1);
    leftList->RePaintThis();
    SetCurUI(0);
    RightAddNodeNet();
}

void AllUIMan::RightAddNodeNet() {
    if (feedDoc == nullptr) {
        return;
    }
    AddRightListType();
    ClearRightListType();
    // While netRestore is set, the group comes from the left list's restored row. Later calls use
    // the curGroup that OnUserMSGHandleInternet sets.
    if (netRestore != 0 && leftList != nullptr) {
        curGroup = std::max<int16_t>(leftList->GetIndex(), 0);
    }
    const uint16_t m = feedDoc->GetNetChannel(static_cast<uint16_t>(curGroup));
    if (m == 0) {
        HideList(typeList);
        return;
    }
    if (typeList->IsDisable() == 0) {
        typeList->SetDisable(1);
        typeList->SetVisible(1, 0);
    }
    for (uint16_t c = 0; c < m; ++c) {
        const kjchar* title = feedDoc->GetNetChannelTitle(static_cast<uint16_t>(curGroup), c);
        typeList->Add(title != nullptr ? title : u"", nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr);
    }
    int16_t index = 0;
    if (netRestore != 0) {
        // The saved channel is used once, and only if the group still has it: row 7 in a group of
        // 5 becomes 0. After that a group starts at its first channel.
        index = topStats.right < m ? topStats.right : 0;
        netRestore = 0;
    }
    typeList->SetIndex(index, 1);
    typeList->RePaintThis();
}

int AllUIMan::OnUserMSGHandleInternet(const _zTMSG& msg) {
    if (msg.id != UMSG_LIST_UP && msg.id != UMSG_LIST_DOWN && msg.id != UMSG_LIST_OK &&
        msg.id != UMSG_LIST_TAPPED) {
        return 1;
    }
    if (msg.p1 == kTypeListId) {
        if (msg.id == UMSG_LIST_OK || msg.id == UMSG_LIST_TAPPED) {
            OpenChannel();
        }
        return 1;
    }
    if (msg.p1 != kLeftListId) {
        return 1;
    }
    // The index normally is the new row already. After Down, curGroup 2 and index 3 give 3; an
    // index equal to curGroup means the coming wrap and gives 0.
    const int32_t i = std::max<int16_t>(leftList->GetIndex(), 0);
    if (msg.id == UMSG_LIST_UP) {
        if (msg.p2 == 0) {
            return 1;
        }
        curGroup = i;
    } else if (msg.id == UMSG_LIST_DOWN) {
        // At the last group the list reports Down before it wraps to its first row.
        curGroup = curGroup == i ? 0 : i;
    } else {
        curGroup = i;
    }
    RightAddNodeNet();
    return 1;
}

void AllUIMan::OpenChannel() {
    if (feedDoc == nullptr || leftList == nullptr || typeList == nullptr) {
        return;
    }
    const uint16_t g = static_cast<uint16_t>(std::max<int16_t>(leftList->GetIndex(), 0));
    const uint16_t c = static_cast<uint16_t>(std::max<int16_t>(typeList->GetIndex(), 0));
    // This also covers a group without channels, where c is 0 and the count is 0.
    if (c >= feedDoc->GetNetChannel(g)) {
        return;
    }
    // A link that cannot be sent whole opens nothing rather than another channel.
    std::string link = KJFeedLink(feedDoc->GetNetChannelUrl(g, c), kMaxLink);
    if (link.empty()) {
        AddTiShi(1, TiShi(88).c_str());
        return;
    }
    const kjchar* title = feedDoc->GetNetChannelTitle(g, c);
    channelTitle = title != nullptr ? std::u16string(title).substr(0, kChannelTitleUnits)
                                    : std::u16string();
    // Link and title are stored before the message goes out, because the main screen fetches them
    // through GetXMLUrl and GetNetTitle.
    channelLink = std::move(link);
    KJTulVe::GetInst()->SetSysMSGHandle(mainScreen);
    PostMSG(NAV_OPEN_CHANNEL, 0, 0);
}

int AllUIMan::OnSysMSGHandleInternet(const _zTMSG& msg) {
    // feedWaiting is 0 when the directory was read from the file at hand, so a late answer does
    // not rebuild the lists.
    if (feedWaiting == 0) {
        return 1;
    }
    if (msg.id == ANS_FEED_FILE) {
        StopFlashAllUI();
        AddXmlParse();
        return 1;
    }
    if (msg.id == ANS_LIST && msg.p1 == TAB_INTERNET && msg.p2 == LISTSUB_P) {
        if (INetEntry* net = Net()) {
            net->UpdateMagList(ANS_LIST, TAB_INTERNET, LISTSUB_P);
        }
        if (hotList != nullptr) {
            while (hotList->GetListCount() > 0) {
                hotList->Delete(static_cast<int16_t>(hotList->GetListCount() - 1));
            }
            hotList->RePaintThis();
        }
    }
    return 1;
}

// ---- drawing -------------------------------------------------------------------------------

void AllUIMan::StaticShow(KJScreenImage* img, _zTPOINT) {
    if (KJGStatus::GetInst()->GetModal() == 1) {
        return;
    }
    // The two lines divide the left list, 63 wide, from the right side. They run from 34 to 296,
    // which is the board's height of 262.
    img->line({63, 34}, {63, 296}, _zTCOLOR{56, 54, 55, 0});
    img->line({64, 34}, {64, 296}, _zTCOLOR{203, 203, 203, 0});
}

void AllUIMan::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT) {
    if (KJGStatus::GetInst()->GetModal() == 1) {
        return;
    }
    StaticShow(img, origin);
    // Drawn after the lines, so that the bubble lies over them.
    if (tipShown != 0 && !tipText.empty()) {
        ShowTip(img);
    }
}

void AllUIMan::ShowTip(KJScreenImage* img) {
    const size_t units = tipText.size();
    // Longer tips get a wider bubble that starts further left: 5 units give x 70 and width 80, 8
    // units x 35 and width 145. Above 11 units, x 25 and width 170 serve for every length.
    const int32_t x = units <= 5 ? 70 : units <= 7 ? 50 : units <= 11 ? 35 : 25;
    const int32_t w = units <= 5 ? 80 : units <= 7 ? 100 : units <= 11 ? 145 : 170;
    KJTipBubble(img, x, w, tipText);
}
