/*
 * Shows one issue's columns and articles with check boxes and turns the ticks into the page list
 * that says which pages are selected. The constructor reads the page list and the magazine's
 * columns, and copies the stored page states into the selected flags of m_columns. Those flags are
 * the working state that both views edit: the column view and the article view share one board,
 * with m_view naming the one shown and m_curColumn the column in hand. Nothing is stored while the
 * user edits. Confirming sets m_confirmed, and the destructor then converts the flags back to page
 * values and writes the edition choice and the page lists.
 */
#include "screens/content/CustomizePerSon.h"

#include "core/IMagNet.h"
#include "core/KJCommList.h"
#include "core/KJDecorations.h"
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJPath.h"
#include "core/KJQueue.h"
#include "core/KJResImage.h"
#include "core/KJScreenImage.h"
#include "core/KJTextLayout.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "magazine/KJMag.h"
#include "screens/content/PageWalk.h"
#include "screens/main/KJMain.h"
#include "screens/main/KJNavID.h"
#include "ui/UIButton.h"
#include "ui/UICheckBox.h"
#include "ui/UIList.h"
#include "ui/UIMessage.h"
#include "ui/UIMsgID.h"
#include "ui/UIScrollBar.h"
#include "ui/UIStatic.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
constexpr _zTSIZE kBoardSize{240, 320};
constexpr _zTSIZE kButtonSize{60, 24};
constexpr _zTPOINT kOkAt{0, 296};
constexpr _zTPOINT kBackAt{180, 296};
constexpr _zTPOINT kSwitchAt{70, 45};
// The two button positions are relative to the small switch board, which itself sits at kSwitchAt;
// the first button therefore lands at x 70 + 5 = 75 on the page and the second at 70 + 75 = 145.
constexpr _zTPOINT kFirstButtonAt{5, 4};
constexpr _zTPOINT kSecondButtonAt{75, 4};
constexpr _zTPOINT kColumnListAt{15, 71};
constexpr _zTPOINT kColumnBarAt{221, 73};
constexpr _zTPOINT kTitleRowAt{40, 71};
constexpr _zTPOINT kArticleListAt{37, 93};
constexpr _zTPOINT kNextColumnAt{15, 265};
constexpr _zTPOINT kCheckButtonAt{15, 74};
constexpr _zTPOINT kArticleBarAt{218, 95};
constexpr _zTPOINT kBoxAt{0, 190};
constexpr _zTRECT kHeaderArea{0, 0, 240, 70};
constexpr _zTRECT kListsArea{0, 70, 240, 229};
constexpr _zTRECT kChecksArea{0, 71, 240, 192};
constexpr _zTRECT kArrowColumn{190, 71, 18, 235};
constexpr _zTRECT kArrowRepaint{190, 70, 22, 229};
constexpr _zTRECT kPageArrows{197, 70, 18, 229};
constexpr _zTRECT kBackground{0, 0, 240, 296};
constexpr _zTRECT kClockRepaint{100, 299, 50, 21};
constexpr _zTRECT kClockArea{100, 303, 35, 15};
constexpr _zTRECT kStrip{60, 296, 120, 24};
constexpr _zTRECT kArticleFrame{36, 70, 195, 187};
constexpr _zTRECT kColumnFrame{12, 70, 220, 225};
constexpr _zTRECT kSwitchFrame{67, 44, 160, 22};
constexpr _zTCOLOR kBackColour{228, 228, 228, 0};
constexpr _zTCOLOR kFrameColour{36, 167, 209, 0};
constexpr _zTCOLOR kSwitchFrameColour{123, 123, 120, 0};
constexpr _zTCOLOR kFocusColour{32, 173, 229, 0};
constexpr _zTCOLOR kBlurColour{204, 204, 204, 0};
constexpr _zTFONT kListFont{12, {17, 17, 17, 0}};
constexpr _zTFONT kHeaderFont{12, {17, 17, 17, 0}};
constexpr _zTFONT kCaptionFont{12, {255, 255, 255, 0}};
constexpr _zTFONT kClockFont{14, {255, 255, 255, 0}};
constexpr _zTFONT kClockShadow{14, {37, 71, 113, 0}};
constexpr int32_t kClockWidth = 50;
constexpr int32_t kClockHeight = 15;
constexpr int32_t kArrowX = 197;
constexpr int32_t kRowStep = 25;

KJResImage* Skin(uint32_t slot) { return KJGStatus::GetInst()->GetMainRes()->GetImage(slot); }
const kjchar* Text(int16_t n) { return KJGStatus::GetInst()->GetText(n); }

// Rounds the division up and gives at least one page, so an empty list still has a valid scroll
// range. With 9 rows a page, 19 items give (19 + 8) / 9 = 3, and 0 items give 0, raised to 1.
int16_t PagesOf(size_t items, int16_t rows) {
    return static_cast<int16_t>(std::max<size_t>(1, (items + static_cast<size_t>(rows) - 1) /
                                                        static_cast<size_t>(rows)));
}

// The scroll bar's value of a list index: the 1-based page.
int16_t BarValue(int16_t index, int16_t rows) {
    // A negative index, meaning no row, counts as row 0. With 9 rows a page, index 8 gives 17 / 9
    // = 1 and index 9 gives 18 / 9 = 2. OnScroll does the reverse step.
    return static_cast<int16_t>((std::max<int16_t>(index, 0) + rows) / rows);
}

// Replaces a null name by an empty string, so a list row can be added for an unnamed column too.
// The empty string is static because the returned pointer must outlive the call.
const kjchar* NameOf(const _zTSTRING& s) {
    static const kjchar kEmpty[] = {0};
    return s.text != nullptr ? s.text : kEmpty;
}

// A record's text up to its terminator or the end of its field.
template <size_t N> std::u16string Bounded(const kjchar (&text)[N]) {
    size_t n = 0;
    // The length test comes first, so a field filled to its last unit without a terminator is not
    // read past its end.
    while (n < N && text[n] != 0) {
        ++n;
    }
    return std::u16string(text, n);
}

// Hands a new list to the caller, who must own it; BuildLists puts each result straight into a
// smart pointer with reset.
UICheckBox* NewCheckList(uint32_t id, _zTSIZE size, int32_t note) {
    auto* list = new UICheckBox(id, size, 0);
    list->SetFont(kListFont);
    list->SetSelectColor(kFocusColour, kBlurColour);
    int32_t text = 160;
    list->SetTextWidth(text, note);
    return list;
}

void DrawRounded(KJScreenImage* img, _zTPOINT origin, const _zTRECT& r, _zTSIZE corner,
                 _zTCOLOR c) {
    const _zTRECT at = KJRectAdd(r, origin);
    img->RoundRect(&at, &corner, c);
}
} // namespace

// A zero id for either edition sets m_single, which leaves out the edition switch and its
// captions. The calls in the body depend on their order: ReadColumns needs both the page list and
// the opened magazine, and Initialize needs the columns. After an open error no control is built,
// so the control members stay null.
CustomizePerSon::CustomizePerSon(KJMain* main, uint32_t first, uint32_t second)
    : UIBoard(kBoardId, kBoardSize.w, kBoardSize.h, _zTCOLOR{0, 0, 0, 0}, 0), m_main(main),
      m_first(first), m_second(second), m_single(first == 0 || second == 0 ? 1 : 0) {
    m_overlay = 1;
    AdjustArea(kBoardSize);
    SetUserMsgHandle(this);
    KJTulVe* app = KJTulVe::GetInst();
    app->SetSysMSGHandle(nullptr);
    app->SetSysMSGHandle(this);
    app->SetSysMSGHandle(nullptr);
    m_enter = Skin(233);
    m_enterMask = Skin(234);
    m_backArrow = Skin(235);
    m_backMask = Skin(236);
    m_strip = Skin(250);
    OpenPageList();
    OpenMagazine();
    FindCatalogRecord();
    ReadColumns();
    if (m_openError == 0) {
        Initialize(first);
    }
}

// Saving happens here and only after Confirm, so closing the page before that discards the ticks.
// The boards hold plain pointers to controls owned by smart pointers, which die after this body;
// the page's controls, the switch's buttons and the page itself are therefore detached first. The
// page list is a C allocation and needs free.
CustomizePerSon::~CustomizePerSon() {
    if (m_confirmed != 0) {
        Save();
    }
    RemoveAllUI();
    if (m_switch != nullptr) {
        m_switch->RemoveAllUI();
    }
    if (UIBoard* board = GetBoard()) {
        board->RemoveUI(this, 0, 0);
    }
    free(m_pageList);
}

// ---- construction ----------------------------------------------------------------------------

void CustomizePerSon::OpenPageList() {
    KJGStatus* status = KJGStatus::GetInst();
    if (status->CreateDownPageList(m_first, &m_pageList) == 0 || m_pageList == nullptr) {
        // A failed creation may still have left a buffer, so it is released before the read reuses
        // the pointer. Setting it to null keeps the destructor from freeing the same buffer twice
        // if the read gives nothing; ReadColumns turns a null list into an open error.
        free(m_pageList);
        m_pageList = nullptr;
        status->ReadDownPageList(m_first, &m_pageList, 0);
    }
}

// Finds the issue's file by its name, looking in the phone's memory before the card, and opens it.
void CustomizePerSon::OpenMagazine() {
    IMagNet* net = IMagNet::Installed();
    kjchar name[IMagNet::kNameUnits] = {};
    if (net == nullptr || !net->GetMagName(m_first, 2, name)) {
        m_openError = 1;
        return;
    }
    kjchar path[KJPath::kFullUnits] = {};
    for (uint8_t root : {LOC_PHONE, LOC_CARD}) {
        KJUserInfo::GetInst()->GetFullPathFileName(root, FOLDER_MAG, name, path, 0);
        // The probe lives for one pass of the loop only, so it is gone before KJMag opens the same
        // path. If neither place has the file, path keeps the card's version and the load error of
        // KJMag reports the failure.
        KJFile probe;
        if (path[0] != 0 && probe.open(path, KJFILE_READ)) {
            break;
        }
    }
    m_mag = std::make_unique<KJMag>(path, kBoardSize, 0, 0);
    m_openError = static_cast<uint32_t>(m_mag->IsLoadError());
    // A magazine that loads but cannot give its first page counts as an open error as well.
    if (m_openError == 0 && m_mag->LoadPage(0, 0) == nullptr) {
        m_openError = 1;
    }
}

// Looks for the catalogue record that lists the first edition's id and copies it while the list is
// locked, so the header can use m_record later without the lock. With no match m_hasRecord is not
// set and DrawHeader leaves out the title line.
void CustomizePerSon::FindCatalogRecord() {
    KJTulVe::GetInst()->GetMagCatalogList()->WithLock([this](KJCommList::Locked& list) {
        for (uint16_t i = 0; i < list.Length(); ++i) {
            const auto* item = static_cast<const _MAG_CATALOG_ITEM*>(list.Value(i));
            if (item == nullptr) {
                continue;
            }
            // Limits the search to two editions whatever the record's count says; a count of 5
            // still looks at entries 0 and 1 only.
            const uint8_t editions = std::min<uint8_t>(item->editionCount, 2);
            for (uint8_t e = 0; e < editions; ++e) {
                if (item->editions[e].issueId == m_first) {
                    m_record = *item;
                    m_hasRecord = true;
                    return 0;
                }
            }
        }
        return 0;
    });
}

// Fills m_columns from the magazine. A missing page list or a magazine without columns is an open
// error, which stops the constructor from building controls.
void CustomizePerSon::ReadColumns() {
    if (m_pageList == nullptr) {
        m_openError = 1;
        return;
    }
    if (m_openError != 0) {
        return;
    }
    const uint16_t count = m_mag->GetColumnCnt();
    if (count == 0) {
        m_openError = 1;
        return;
    }
    m_columns.assign(count, ColumnItemInfo{});
    for (uint16_t i = 0; i < count; ++i) {
        m_mag->GetColItemInfo(m_columns[i], static_cast<int16_t>(i));
    }
    // Runs after the last column is filled, because the stored page states are matched against all
    // columns in one walk.
    GetColumeSelect();
}

std::unique_ptr<UIButton> CustomizePerSon::NewCaptionButton(uint32_t id, uint32_t normal,
                                                             uint32_t pressed, int16_t caption,
                                                             int16_t offset) {
    auto button = std::make_unique<UIButton>(id, kButtonSize, 1, Skin(normal), Skin(pressed),
                                             nullptr, nullptr);
    button->AddText(KJGStatus::GetInst()->GetTiShi(caption));
    button->SetExcursion(offset);
    button->SetFont(kCaptionFont);
    button->SetTextColor(&kCaptionFont.color, nullptr, nullptr, nullptr);
    return button;
}

// Builds two pictures for each edition, chosen and other, of which one is on the switch board at a
// time. Both pictures of a pair carry the same id, so the click handler need not know which one
// was showing. Left and right keys link the two editions to each other.
void CustomizePerSon::BuildSwitch(uint32_t first) {
    m_switch = std::make_unique<UIBoard>(kSwitchId, 90, 16, _zTCOLOR{0, 0, 0, 0}, 0);
    m_switch->SetNextKey(static_cast<int16_t>(KEY_DOWN));
    m_switch->SetUserMsgHandle(this);
    auto make = [](uint32_t id, uint32_t slot, int16_t next, int16_t forward) {
        auto button = std::make_unique<UIButton>(id, _zTSIZE{15, 16}, 1, Skin(slot), Skin(slot),
                                                 nullptr, nullptr);
        button->SetMaskImage(Skin(215), nullptr, nullptr, nullptr);
        button->SetNextKey(next);
        button->SetForwardKey(forward);
        return button;
    };
    const int16_t right = static_cast<int16_t>(KEY_RIGHT);
    const int16_t left = static_cast<int16_t>(KEY_LEFT);
    m_firstButtons.chosen = make(kFirstEditionId, 214, right, 0);
    m_firstButtons.other = make(kFirstEditionId, 212, right, 0);
    m_secondButtons.chosen = make(kSecondEditionId, 214, 0, left);
    m_secondButtons.other = make(kSecondEditionId, 212, 0, left);
    // The stored value 1 means edition 2 and any other value means edition 1. Save writes the same
    // coding back: 0 for edition 1 and 1 for edition 2.
    m_edition = KJGStatus::GetInst()->GetBigOrSmall2File(first) == 1 ? 2 : 1;
    m_switch->AddUI(kFirstButtonAt,
                    m_edition == 1 ? m_firstButtons.chosen.get() : m_firstButtons.other.get(), 0,
                    1);
    m_switch->AddUI(kSecondButtonAt,
                    m_edition == 2 ? m_secondButtons.chosen.get() : m_secondButtons.other.get(),
                    0, 1);
}

// Builds the controls of both views once; changing the view only adds them to the board or removes
// them. The two scroll bars share one id, so OnScroll has to look at m_view to know which list was
// moved.
void CustomizePerSon::BuildLists() {
    m_columnList.reset(NewCheckList(kColumnListId, {170, 230}, 10));
    m_columnList->SetForwardKey(static_cast<int16_t>(KEY_UP));
    // Each column gets a row, even one without a name, so a row index of this list is also an
    // index into m_columns. Other methods use the two interchangeably; skipping a column here
    // would break them.
    for (uint16_t c = 0; c < m_columns.size(); ++c) {
        m_columnList->Add(NameOf(m_columns[c].name), nullptr, ColumnSelected(c) ? 1 : 0);
    }
    m_columnBar = std::make_unique<UIScrollBar>(kScrollBarId, 1, PagesOf(m_columns.size(),
                                                                          kColumnRows));
    const _zTSIZE columnBar{12, 220};
    m_columnBar->Resize(&columnBar);
    m_columnBar->setLineStep(1);
    m_columnBar->setPageStep(1);
    m_columnBar->RegistView(this);
    m_titleRow = std::make_unique<UIList>(kTitleRowId, _zTSIZE{157, 22}, _zTSIZE{0, 0}, 0);
    m_titleRow->SetFont(kListFont);
    m_titleRow->SetSelectColor(kFocusColour, kBlurColour);
    int32_t text = 160;
    int32_t note = 10;
    m_titleRow->SetTextWidth(text, note);
    m_titleRow->SetNextKey(static_cast<int16_t>(KEY_DOWN));
    m_articleList.reset(NewCheckList(kArticleListId, {161, 157}, 1));
    m_nextColumn.reset(NewCheckList(kNextColumnId, {180, 25}, 10));
    m_nextColumn->SetForwardKey(static_cast<int16_t>(KEY_UP));
    m_checkAll = std::make_unique<UIButton>(kCheckAllId, _zTSIZE{30, 20}, 1, Skin(208), Skin(208),
                                            nullptr, nullptr);
    m_clearAll = std::make_unique<UIButton>(kClearAllId, _zTSIZE{30, 20}, 1, Skin(210), Skin(210),
                                            nullptr, nullptr);
    // Starts with a range of one page because no column is open yet; AddArticleList sets the real
    // range.
    m_articleBar = std::make_unique<UIScrollBar>(kScrollBarId, 1, 1);
    const _zTSIZE articleBar{12, 158};
    m_articleBar->Resize(&articleBar);
    m_articleBar->setLineStep(1);
    m_articleBar->setPageStep(1);
    m_articleBar->RegistView(this);
}

// Creates the controls, puts them on the board and opens column 0. The confirmation box is built
// here but is added only by Confirm.
void CustomizePerSon::Initialize(uint32_t first) {
    m_static = std::make_unique<UIStatic>(this, kStaticId, kBoardSize);
    m_ok = NewCaptionButton(kOkId, 248, 249, 197, 5);
    m_back = NewCaptionButton(kBackId, 246, 247, 196, 16);
    if (m_single == 0) {
        BuildSwitch(first);
    }
    m_box = std::make_unique<UIMessage>(nullptr, const_cast<kjchar*>(Text(107)),
                                        static_cast<char>(MB_PIC_CHOICE | MB_LEFT_BUTTON),
                                        kBoxTag);
    BuildLists();
    AddUI({0, 0}, m_static.get(), 0, 1);
    AddUI(kOkAt, m_ok.get(), 0, 1);
    AddUI(kBackAt, m_back.get(), 0, 1);
    if (m_switch != nullptr) {
        AddUI(kSwitchAt, m_switch.get(), 0, 1);
    }
    // Must come before AddArticleList, which takes the column to open from this list's index.
    m_columnList->SetIndex(0, 0);
    AddArticleList();
    if (m_view == VIEW_NONE) {
        // Column 0 has no articles to show: the columns are the way in.
        AddTitleList();
    } else {
        // AddArticleList has just given the focus to the articles; on opening, it moves to the
        // title row instead.
        SetFocusToUI(m_titleRow.get(), 1);
    }
    const _KJTIME now = KJFile::KJGetLocalTime();
    SetTime(now.hour, now.minute);
}

// ---- selection -------------------------------------------------------------------------------

std::vector<uint32_t> CustomizePerSon::ListIds() const {
    KJGStatus* status = KJGStatus::GetInst();
    const uint16_t n = status->GetDPageListLen(m_pageList);
    std::vector<uint32_t> ids(n);
    for (uint16_t k = 0; k < n; ++k) {
        ids[k] = status->GetDPageListValueID(k, m_pageList);
    }
    return ids;
}

// Copies the stored page states into the entries' flags. The walk is given -1 here, where saving
// gives it 0 or 1. If several hits name the same entry, the last one decides its flag.
void CustomizePerSon::GetColumeSelect() {
    KJGStatus* status = KJGStatus::GetInst();
    for (const PageWalkHit& hit : PageWalk(m_columns, ListIds(), -1)) {
        m_columns[hit.column].entries[hit.entry].selected =
            status->GetDPageListValueisLoad(hit.position, m_pageList);
    }
}

// One selected entry is enough to tick a column, whether or not that entry has a name. An index
// past the last column gives false, so callers may ask about a next column that does not exist.
bool CustomizePerSon::ColumnSelected(uint16_t column) const {
    if (column >= m_columns.size()) {
        return false;
    }
    const std::vector<ColumnEntryInfo>& entries = m_columns[column].entries;
    return std::any_of(entries.begin(), entries.end(),
                       [](const ColumnEntryInfo& e) { return e.selected != 0; });
}

// Translates a row of the article list into an index in the column's entries. The list leaves out
// entries without a name, so the two differ: with entries A, unnamed, B, row 1 skips the unnamed
// one and returns 2. A row that matches nothing returns -1.
int32_t CustomizePerSon::EntryOfRow(uint16_t column, int16_t row) const {
    if (column >= m_columns.size() || row < 0) {
        return -1;
    }
    int16_t named = 0;
    const std::vector<ColumnEntryInfo>& entries = m_columns[column].entries;
    for (size_t e = 0; e < entries.size(); ++e) {
        if (entries[e].name.text == nullptr) {
            continue;
        }
        if (named++ == row) {
            return static_cast<int32_t>(e);
        }
    }
    return -1;
}

// Sets the column's box and the flag of each of its entries, including unnamed ones that have no
// row. The range test matters because OnCheck passes m_curColumn + 1. The rows of an open article
// list are not touched here; CheckAll updates them itself.
void CustomizePerSon::SetMagListSelected(uint16_t column, uint32_t on) {
    if (column >= m_columns.size() ||
        column >= static_cast<uint16_t>(m_columnList->GetListCount())) {
        return;
    }
    m_columnList->SetEnable(static_cast<int16_t>(column), on != 0 ? 1 : 0);
    for (ColumnEntryInfo& e : m_columns[column].entries) {
        e.selected = on;
    }
}

bool CustomizePerSon::OnBoard(const UIBase* control) const {
    for (uint32_t i = 0; i < GetUICount(); ++i) {
        if (GetUIByIndex(i) == control) {
            return true;
        }
    }
    return false;
}

// Does nothing unless the button to be replaced is on the board, so callers can ask for the state
// they want without knowing which of the two buttons is showing.
void CustomizePerSon::SwapButton(UIButton* gone, UIButton* shown) {
    if (OnBoard(gone)) {
        CoverUI(gone, shown);
    }
}

// Changes one article and keeps its column's box and the check-all button in step with it.
void CustomizePerSon::SetMagItemSelected(uint16_t column, int16_t row, uint32_t on) {
    const int32_t entry = EntryOfRow(column, row);
    if (entry < 0) {
        return;
    }
    // The flag is stored before ColumnSelected is asked, so the answer already includes this
    // change. In a column with two ticks, removing the first leaves the box alone and removing the
    // second clears it.
    m_columns[column].entries[static_cast<size_t>(entry)].selected = on;
    if (on != 0) {
        m_columnList->SetEnable(static_cast<int16_t>(column), 1);
        SwapButton(m_checkAll.get(), m_clearAll.get());
    } else if (!ColumnSelected(column)) {
        m_columnList->SetEnable(static_cast<int16_t>(column), 0);
        SwapButton(m_clearAll.get(), m_checkAll.get());
    } else {
        // Other articles of the column are still ticked, so neither the box nor the button changes
        // and no repaint is requested.
        return;
    }
    RePaint(kChecksArea);
}

// ---- views -----------------------------------------------------------------------------------

void CustomizePerSon::RemoveArticleView() {
    // Names both the check-all and the clear-all button, since either may be the one on the board.
    for (UIBase* control :
         {static_cast<UIBase*>(m_titleRow.get()), static_cast<UIBase*>(m_nextColumn.get()),
          static_cast<UIBase*>(m_articleList.get()), static_cast<UIBase*>(m_articleBar.get()),
          static_cast<UIBase*>(m_checkAll.get()), static_cast<UIBase*>(m_clearAll.get())}) {
        RemoveUI(control, 0, 0);
    }
}

// Switches to the column view and brings the list to the page that holds m_curColumn, so returning
// from the articles shows the same column. With 9 rows a page, column 11 gives page 1, whose first
// row is 9, and the bar stands at 2.
void CustomizePerSon::AddTitleList() {
    if (m_columns.empty()) {
        return;
    }
    m_view = VIEW_COLUMNS;
    RemoveArticleView();
    AddUI(kColumnListAt, m_columnList.get(), 0, 1);
    const bool paged = m_columns.size() > static_cast<size_t>(kColumnRows);
    if (paged) {
        AddUI(kColumnBarAt, m_columnBar.get(), 0, 1);
    }
    const int16_t page = static_cast<int16_t>(m_curColumn / kColumnRows);
    m_columnList->SetPage(page);
    m_columnList->SetPageIndex(static_cast<int16_t>(page * kColumnRows), 0);
    m_columnList->SetIndex(static_cast<int16_t>(m_curColumn), 0);
    // Records the page just shown, so that TellPage repaints the arrows only when a later move
    // leaves it.
    m_shownPage = page;
    if (paged) {
        m_columnBar->setRang(1, PagesOf(m_columns.size(), kColumnRows));
        m_columnBar->setValure(BarValue(static_cast<int16_t>(m_curColumn), kColumnRows));
    }
    SetFocusToUI(m_columnList.get(), 1);
    RePaint(kListsArea);
}

// Switches to the article view. The column comes from the column list's index rather than from
// m_curColumn, so callers set that index first. A column without entries returns with m_view
// unchanged, which Initialize uses to choose the other view.
void CustomizePerSon::AddArticleList() {
    if (m_columns.empty() || m_curColumn >= m_columns.size() ||
        m_columns[m_curColumn].entries.empty()) {
        return;
    }
    const int16_t listed = m_columnList->GetIndex();
    if (listed >= 0 && static_cast<size_t>(listed) < m_columns.size()) {
        m_curColumn = static_cast<uint16_t>(listed);
    }
    if (m_columns[m_curColumn].entries.empty()) {
        return;
    }
    m_view = VIEW_ARTICLES;
    // The lists are reused between columns, so the rows of the previous one are deleted first,
    // from the front until none is left.
    while (m_titleRow->GetListCount() > 0) {
        m_titleRow->Delete(0);
    }
    m_titleRow->Add(NameOf(m_columns[m_curColumn].name), nullptr, nullptr, nullptr, nullptr,
                    nullptr, nullptr, nullptr);
    while (m_nextColumn->GetListCount() > 0) {
        m_nextColumn->Delete(0);
    }
    const uint16_t next = static_cast<uint16_t>(m_curColumn + 1);
    // The last column has no successor and leaves this list empty. Its row count then decides
    // further down whether the list is added, and in DrawArrowList whether its arrow is drawn.
    if (next < m_columns.size()) {
        m_nextColumn->Add(NameOf(m_columns[next].name), nullptr, ColumnSelected(next) ? 1 : 0);
        m_nextColumn->SetIndex(0, 0);
    }
    while (m_articleList->GetListCount() > 0) {
        m_articleList->Delete(0);
    }
    size_t named = 0;
    for (const ColumnEntryInfo& e : m_columns[m_curColumn].entries) {
        // Leaves out unnamed entries by the same test as EntryOfRow. Both must agree, or a tick
        // would go to the wrong entry.
        if (e.name.text != nullptr) {
            m_articleList->Add(e.name.text, nullptr, e.selected != 0 ? 1 : 0);
            ++named;
        }
    }
    m_articleList->SetPage(0);
    m_articleList->SetPageIndex(0, 0);
    m_shownPage = 0;
    RemoveUI(m_columnList.get(), 0, 0);
    RemoveUI(m_columnBar.get(), 0, 0);
    AddUI(kTitleRowAt, m_titleRow.get(), 0, 1);
    AddUI(kArticleListAt, m_articleList.get(), 0, 1);
    if (m_nextColumn->GetListCount() > 0) {
        AddUI(kNextColumnAt, m_nextColumn.get(), 0, 1);
    }
    // The range follows the rows actually listed, not the number of entries, which may include
    // unnamed ones.
    m_articleBar->setRang(1, PagesOf(named, kArticleRows));
    m_articleBar->setValure(1);
    AddUI(kCheckButtonAt, ColumnSelected(m_curColumn) ? m_clearAll.get() : m_checkAll.get(), 0,
          1);
    if (named > static_cast<size_t>(kArticleRows)) {
        AddUI(kArticleBarAt, m_articleBar.get(), 0, 1);
    }
    SetFocusToUI(m_articleList.get(), 1);
    m_articleList->SetIndex(0, 0);
    RePaint(kListsArea);
}

// ---- keys ------------------------------------------------------------------------------------

int CustomizePerSon::MSGHandle(_zTMSG msg) {
    const uint32_t id = KJWord32(msg.id);
    if (id == MSG_KEY_DOWN) {
        return 1;
    }
    if (id != MSG_KEY_UP) {
        return UIBoard::MSGHandle(msg);
    }
    const uint32_t key = KJWord32(msg.p1);
    if (key == KEY_SOFT_LEFT || key == KEY_SOFT_RIGHT) {
        return OnLeftORRightKey(key);
    }
    return KeyUp(key, msg);
}

// Moves the focus along one vertical path: edition switch, title row, articles, or switch and
// columns in the column view. The flag m_switchFocus reads the other way round: 0 means the switch
// has the focus, 1 means it does not.
int CustomizePerSon::KeyUp(uint32_t key, _zTMSG msg) {
    if (key == KEY_DOWN) {
        if (m_switchFocus == 0) {
            // Leaving the switch downwards clears its focus state, and the header is repainted to
            // take away the frame around it. The key then goes on to move the focus itself.
            m_switchFocus = 1;
            RepaintHeader();
        }
        if (m_view == VIEW_ARTICLES && m_titleRow->IsFocus() != 0) {
            SetFocusToUI(m_articleList.get(), 1);
            return 1;
        }
        return UIBoard::MSGHandle(msg);
    }
    // Left and right choose an edition only while the switch has the focus; elsewhere they reach
    // the controls through the base board.
    if ((key == KEY_LEFT || key == KEY_RIGHT) && m_switchFocus == 0 && m_single == 0) {
        ChooseEdition(key == KEY_LEFT ? 1 : 2);
        return 1;
    }
    if (key != KEY_UP) {
        return UIBoard::MSGHandle(msg);
    }
    // After confirmation the box holds the focus, and swallowing the key keeps it from moving up
    // into the lists behind.
    if (m_confirmed != 0) {
        return 1;
    }
    if (m_view == VIEW_ARTICLES) {
        // Only the top row passes the focus upwards; from a lower row the key falls through to the
        // base board.
        if (m_articleList->IsFocus() != 0 && m_articleList->GetIndex() == 0) {
            SetFocusToUI(m_titleRow.get(), 1);
            m_titleRow->SetIndex(0, 1);
            return 1;
        }
        if (m_titleRow->IsFocus() != 0) {
            return UpToSwitch(msg);
        }
    } else if (m_view == VIEW_COLUMNS && m_columnList->IsFocus() != 0 &&
               m_columnList->GetIndex() == 0) {
        return UpToSwitch(msg);
    }
    return UIBoard::MSGHandle(msg);
}

// With a single edition there is no switch to go to, so the key gets its normal handling.
int CustomizePerSon::UpToSwitch(_zTMSG msg) {
    if (m_single != 0 || m_switch == nullptr) {
        return UIBoard::MSGHandle(msg);
    }
    SetFocusToUI(m_switch.get(), 1);
    UIButton* chosen = m_edition == 1 ? m_firstButtons.chosen.get() : m_secondButtons.chosen.get();
    // Focus is set on two levels: the page gives it to the switch board, and the switch board to
    // the button of the edition in use.
    m_switch->SetFocusToUI(chosen, 1);
    m_switchFocus = 0;
    RepaintHeader();
    return 1;
}

// Swaps both pairs of pictures so that exactly one edition looks chosen. The choice is kept in
// m_edition until Save. Asking for the current edition returns early, since its pictures are
// already in place.
void CustomizePerSon::ChooseEdition(uint8_t edition) {
    if (m_single != 0 || edition == m_edition) {
        return;
    }
    if (edition == 1) {
        m_switch->CoverUI(m_firstButtons.other.get(), m_firstButtons.chosen.get());
        m_switch->CoverUI(m_secondButtons.chosen.get(), m_secondButtons.other.get());
        m_switch->SetFocusToUI(m_firstButtons.chosen.get(), 1);
    } else {
        m_switch->CoverUI(m_firstButtons.chosen.get(), m_firstButtons.other.get());
        m_switch->CoverUI(m_secondButtons.other.get(), m_secondButtons.chosen.get());
        m_switch->SetFocusToUI(m_secondButtons.chosen.get(), 1);
    }
    m_edition = edition;
    m_switch->RePaintThis();
}

void CustomizePerSon::RepaintHeader() { RePaint(kHeaderArea); }

// The left key confirms the first time and closes the page once m_confirmed is set. The right key
// closes in both states: before confirmation the ticks are lost, afterwards the destructor still
// saves them.
int CustomizePerSon::OnLeftORRightKey(uint32_t key) {
    if (key == KEY_SOFT_LEFT && m_confirmed == 0) {
        Confirm();
        return 1;
    }
    if (key == KEY_SOFT_LEFT) {
        if (UIBoard* board = GetBoard()) {
            board->RemoveUI(this, 0, 0);
        }
    }
    Close();
    return 1;
}

// Replaces the two bottom buttons by the message box. Setting m_confirmed has several effects: the
// destructor will save, the clock stops updating, the bottom strip is no longer drawn, and the up
// key is ignored.
void CustomizePerSon::Confirm() {
    RemoveUI(m_ok.get(), 0, 0);
    RemoveUI(m_back.get(), 0, 0);
    m_confirmed = 1;
    AddUI(kBoxAt, m_box.get(), 0, 1);
    SetFocusToUI(m_box.get(), 1);
    // A whole repaint: the box fills its button row, so no caption of the removed buttons stays.
    RePaint();
}

// Gives the system messages back to the main screen before announcing that the page is finished.
// The page does not delete itself here.
void CustomizePerSon::Close() {
    KJTulVe::GetInst()->SetSysMSGHandle(m_main);
    PostMSG(NAV_SUBPAGE_CLOSED, 2, 0);
}

// ---- notifications ---------------------------------------------------------------------------

int CustomizePerSon::OnUserMSGHandle(_zTMSG msg) {
    const uint32_t control = KJWord32(msg.p1);
    const int16_t index = static_cast<int16_t>(KJWord32(msg.p2));
    switch (KJWord32(msg.id)) {
    case UMSG_BUTTON_CLICKED:
        if (control == kOkId) {
            Confirm();
        } else if (control == kBackId) {
            Close();
        } else if (control == kCheckAllId || control == kClearAllId) {
            CheckAll(control == kCheckAllId ? 1 : 0);
        } else if (control == kFirstEditionId || control == kSecondEditionId) {
            ChooseEdition(control == kFirstEditionId ? 1 : 2);
            m_switchFocus = 0;
        }
        return 1;
    case UMSG_LIST_SIDE_KEY:
        // Compares the full value of p2, because here it is a key code and not the row that index
        // stands for.
        if (control == kTitleRowId && KJWord32(msg.p2) == KEY_LEFT) {
            AddTitleList();
        }
        return 1;
    case UMSG_LIST_OK:
    case UMSG_LIST_TAPPED:
        if (control == kTitleRowId) {
            AddTitleList();
            RePaint(kChecksArea);
        }
        return 1;
    case UMSG_CHECK_LEFT:
        if (control == kArticleListId) {
            AddTitleList();
        }
        return 1;
    case UMSG_CHECK_RIGHT:
        if (control == kTitleRowId) {
            AddTitleList();
        } else if (control == kColumnListId) {
            if (index < 0 || static_cast<size_t>(index) >= m_columns.size()) {
                return 0;
            }
            m_curColumn = static_cast<uint16_t>(index);
            // AddArticleList reads the column from this index, so it has to be set before the
            // call.
            m_columnList->SetIndex(index, 0);
            AddArticleList();
        } else if (control == kNextColumnId &&
                   static_cast<size_t>(m_curColumn) + 1 < m_columns.size()) {
            // The controls of the old column are taken off first, because AddArticleList adds the
            // same objects again for the new one.
            RemoveArticleView();
            ++m_curColumn;
            m_columnList->SetIndex(static_cast<int16_t>(m_curColumn), 0);
            AddArticleList();
        }
        return 1;
    case UMSG_CHECK_ON:
    case UMSG_CHECK_OFF:
        return OnCheck(KJWord32(msg.id) == UMSG_CHECK_ON ? 1 : 0, control, index);
    case UMSG_LIST_SEL_CHANGED:
        OnSelChanged(index);
        return 1;
    case UMSG_SCROLL_CHANGED:
        // Keeps the low 16 bits of p2 and reads them as a signed number; a result below 1 is
        // treated as the first page by OnScroll.
        OnScroll(static_cast<int16_t>(static_cast<uint16_t>(msg.p2)));
        return 1;
    case UMSG_MSGBOX_RESULT:
        if (control != MSGBOX_LEFT) {
            return 0;
        }
        RemoveUI(m_box.get(), 0, 0);
        Close();
        return 1;
    default:
        return 1;
    }
}

// Applies one state to the whole open column: the button, the stored flags and then the visible
// rows, which SetMagListSelected does not reach.
void CustomizePerSon::CheckAll(uint32_t on) {
    if (on != 0) {
        SwapButton(m_checkAll.get(), m_clearAll.get());
    } else {
        SwapButton(m_clearAll.get(), m_checkAll.get());
    }
    SetMagListSelected(m_curColumn, on);
    for (int16_t i = 0; i < m_articleList->GetListCount(); ++i) {
        m_articleList->SetEnable(i, on != 0 ? 1 : 0);
    }
    SetFocusToUI(m_titleRow.get(), 1);
    RePaint(kChecksArea);
}

// The view decides what a tick means: a whole column in the column view, and either the following
// column or one article in the article view.
int CustomizePerSon::OnCheck(uint32_t on, uint32_t control, int16_t index) {
    if (m_view == VIEW_COLUMNS) {
        // Uses the list's own current row instead of the index in the message.
        const int16_t at = m_columnList->GetIndex();
        if (at < 0) {
            return 1;
        }
        if (on != 0) {
            m_curColumn = static_cast<uint16_t>(at);
        }
        SetMagListSelected(static_cast<uint16_t>(at), on);
        if (on != 0 && m_columns.size() > static_cast<size_t>(kColumnRows)) {
            CheckArrow();
        }
        return 1;
    }
    // The next-column list has a single row, so its index says nothing about the column; that is
    // the one after m_curColumn. SetMagListSelected ignores it if it lies past the end.
    if (m_nextColumn->IsFocus() != 0 || control == kNextColumnId) {
        SetMagListSelected(static_cast<uint16_t>(m_curColumn + 1), on);
        return 1;
    }
    SetMagItemSelected(m_curColumn, index, on);
    return 1;
}

// Keeps the scroll bar on the page of the selected row. The arrows depend on the first visible row
// instead, so the page given to TellPage comes from GetPageIndex.
void CustomizePerSon::OnSelChanged(int16_t index) {
    if (m_view == VIEW_COLUMNS) {
        m_columnBar->setValure(BarValue(index, kColumnRows));
        TellPage(static_cast<int16_t>(m_columnList->GetPageIndex() / kColumnRows));
    } else if (m_view == VIEW_ARTICLES) {
        m_articleBar->setValure(BarValue(index, kArticleRows));
        TellPage(static_cast<int16_t>(m_articleList->GetPageIndex() / kArticleRows));
    }
}

// Repaints the arrow column only when the page differs from the one last shown, so moving within a
// page costs nothing here.
void CustomizePerSon::TellPage(int16_t page) {
    if (page == m_shownPage) {
        return;
    }
    m_shownPage = page;
    RePaint(kPageArrows);
}

// Turns the bar's 1-based value into a 0-based page and moves the visible list there. With 9 rows
// a page, value 3 gives page 2 and first row 18; zero or a negative value gives page 0.
void CustomizePerSon::OnScroll(int16_t value) {
    const int16_t page = static_cast<int16_t>(std::max<int16_t>(value, 1) - 1);
    if (m_view == VIEW_COLUMNS) {
        m_columnList->SetPage(page);
        m_columnList->SetPageIndex(static_cast<int16_t>(page * kColumnRows), 1);
        // Stored directly because the repaint follows at once; a later selection change on the
        // same page then asks for no second one.
        m_shownPage = page;
        CheckArrow();
    } else if (m_view == VIEW_ARTICLES) {
        m_articleList->SetPage(page);
        m_articleList->SetPageIndex(static_cast<int16_t>(page * kArticleRows), 1);
        TellPage(page);
    }
}

void CustomizePerSon::CheckArrow() { RePaint(kArrowRepaint); }

int CustomizePerSon::OnSysMSGHandle(_zTMSG) { return 0; }

// ---- saving ----------------------------------------------------------------------------------

void CustomizePerSon::SetSelPageList(uint32_t on) {
    KJGStatus* status = KJGStatus::GetInst();
    for (const PageWalkHit& hit : PageWalk(m_columns, ListIds(), on)) {
        status->SetDPageListValue(hit.position, static_cast<uint8_t>(on), m_pageList);
    }
}

// Deselected entries are written first and selected ones second, so a page reached by both ends as
// 1. If a page is shared by an unticked and a ticked article, the first pass sets it to 0 and the
// second back to 1.
void CustomizePerSon::SetPageList() {
    SetSelPageList(0);
    SetSelPageList(1);
}

// Logs the failure and posts a message, but does not stop the caller: Save goes on with its
// remaining parts.
void CustomizePerSon::ReportWriteFailure(const char* what, uint32_t id) {
    fprintf(stderr, "CustomizePerSon : cannot write the %s of issue %u\n", what, id);
    PostMSG(MSG_STORE_WRITE_FAILED, 0, 0);
}

// Carries the page choice over to the other edition by position, so m_pageList must already hold
// the new values. The other edition's own list is read, or created if reading fails.
void CustomizePerSon::SaveSecondEdition() {
    KJGStatus* status = KJGStatus::GetInst();
    char* own = nullptr;
    if (status->ReadDownPageList(m_second, &own, 1) == 0) {
        status->CreateDownPageList(m_second, &own);
    }
    const uint16_t count = status->GetDPageListLen(m_pageList);
    // Copying by position makes sense only for lists of equal length. With 40 pages against 42
    // nothing is copied or written, and the other edition's stored list stays as it was.
    if (own != nullptr && status->GetDPageListLen(own) == count) {
        for (uint16_t k = 0; k < count; ++k) {
            status->SetDPageListValue(k, status->GetDPageListValueisLoad(k, m_pageList), own);
        }
        if (status->WriteDownPageList(m_second, own, KJPageList::MERGE_KEEP_LOADED) == 0) {
            ReportWriteFailure("page list", m_second);
        }
    }
    // Reached on each path, including the one where no list could be obtained; free accepts a null
    // pointer.
    free(own);
}

// Stores the edition choice first, since it does not depend on the page list, and then the pages.
// SetPageList has to run before either list is written, because it moves the ticks from m_columns
// into m_pageList.
void CustomizePerSon::Save() {
    KJGStatus* status = KJGStatus::GetInst();
    if (status->WriteBigOrSmall2File(m_first, m_edition == 1 ? 0 : 1) == 0) {
        ReportWriteFailure("edition choice", m_first);
    }
    if (m_pageList == nullptr) {
        return;
    }
    SetPageList();
    if (status->WriteDownPageList(m_first, m_pageList, KJPageList::MERGE_KEEP_LOADED) == 0) {
        ReportWriteFailure("page list", m_first);
    }
    if (m_second != 0) {
        SaveSecondEdition();
    }
    // Comes after both writes, so whoever acts on the notice finds the new lists in storage. It is
    // sent even if a write failed.
    status->ModifyPageListMSG(m_first, m_second);
}

// ---- clock -----------------------------------------------------------------------------------

void CustomizePerSon::SetTime(uint32_t hour, uint32_t minute) {
    // Returns when the minute is unchanged, so repeated calls within a minute cause no repaint,
    // and after confirmation, when the clock is no longer drawn.
    if (m_confirmed != 0 || minute == m_minute) {
        return;
    }
    m_minute = static_cast<uint8_t>(minute);
    std::u16string text;
    for (char c : std::to_string(hour)) {
        text.push_back(static_cast<kjchar>(c));
    }
    text.push_back(u':');
    // The hour is written without padding and the minute with two digits: hour 9 and minute 5 give
    // 0 and 5 for the digits, so the text is 9:05.
    text.push_back(static_cast<kjchar>(u'0' + minute / 10 % 10));
    text.push_back(static_cast<kjchar>(u'0' + minute % 10));
    // Cuts the text to the buffer's size less one unit, which leaves room for the terminator.
    const size_t n = std::min(text.size(), sizeof(m_clock) / sizeof(m_clock[0]) - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), m_clock);
    m_clock[n] = 0;
    UIBoard::GetGlobalBoard()->RePaint(kClockRepaint);
}

// ---- painting --------------------------------------------------------------------------------

void CustomizePerSon::StaticShow(KJScreenImage* img, _zTPOINT origin) {
    if (img == nullptr) {
        return;
    }
    const _zTRECT all = KJRectAdd(kBackground, origin);
    ShowBackPic(1, nullptr, nullptr, nullptr, &all, img, origin, kBackground, &kBackColour);
    DrawHeader(img, origin, false);
}

// Redraws the background inside the clip and then only the parts that the clip touches. The
// background must come first, as it would cover the rest. A part that changes has to be repainted
// with a rectangle touching its area here, or it keeps its old look.
void CustomizePerSon::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) {
    if (img == nullptr) {
        return;
    }
    DrawBackground(img, origin, &clip);
    if (RectCut(clip, kArrowColumn) != 0) {
        DrawArrowList(img, origin);
    }
    if (RectCut(clip, kHeaderArea) != 0) {
        DrawHeader(img, origin, m_switchFocus == 0);
    }
    const _zTRECT& frame = m_view == VIEW_ARTICLES ? kArticleFrame : kColumnFrame;
    if (RectCut(clip, frame) != 0) {
        DrawListFrame(img, origin);
    }
    // After confirmation the strip and clock are left out, since the message box has taken the
    // place of the bottom row.
    if (m_confirmed == 0 && RectCut(clip, kClockArea) != 0) {
        DrawBottom(img, origin, clip);
    }
}

void CustomizePerSon::DrawBackground(KJScreenImage* img, _zTPOINT origin, const _zTRECT* clip) {
    const _zTRECT at = KJRectAdd(*clip, origin);
    // The first clipped paint passes 1 to ShowBackPic and later ones pass 0; the flag is cleared
    // at once so this happens a single time.
    if (m_firstPaint != 0) {
        m_firstPaint = 0;
        ShowBackPic(1, nullptr, nullptr, nullptr, &at, img, origin, kBackground, &kBackColour);
        return;
    }
    ShowBackPic(0, nullptr, nullptr, nullptr, &at, img, origin, kBackground, &kBackColour);
}

// Draws the arrows beside the rows that lead elsewhere. In the article view these are the title
// row, which leads back, and the next column's row if there is one; in the column view each
// visible column gets one.
void CustomizePerSon::DrawArrowList(KJScreenImage* img, _zTPOINT origin) {
    if (m_enter == nullptr || m_backArrow == nullptr) {
        return;
    }
    if (m_view == VIEW_ARTICLES) {
        img->MaskDraw(m_backArrow, m_backMask, origin.x + kArrowX, origin.y + 75);
        if (m_nextColumn->GetListCount() > 0) {
            img->MaskDraw(m_enter, m_enterMask, origin.x + kArrowX, origin.y + 275);
        }
        return;
    }
    if (m_view != VIEW_COLUMNS) {
        return;
    }
    const int32_t first = std::max<int16_t>(m_columnList->GetPageIndex(), 0);
    // The last page may be partly filled. With 11 columns and 9 rows a page, the second page
    // starts at 9 and gets 2 arrows, at y 78 and 103.
    const int32_t rows =
        std::min<int32_t>(kColumnRows, static_cast<int32_t>(m_columns.size()) - first);
    for (int32_t row = 0; row < rows; ++row) {
        img->MaskDraw(m_enter, m_enterMask, origin.x + kArrowX, origin.y + 78 + kRowStep * row);
    }
}

void CustomizePerSon::DrawHeader(KJScreenImage* img, _zTPOINT origin, bool frame) {
    img->TextOut(origin.x + 81, origin.y + 12, Text(39), &kHeaderFont);
    if (m_hasRecord) {
        // Both fields are read with a length limit, since they may lack a terminator; the joined
        // line has one of its own.
        std::u16string line = Bounded(m_record.title);
        line.push_back(u' ');
        line += Bounded(m_record.issue);
        img->TextOut(origin.x + 10, origin.y + 30, line.c_str(), &kHeaderFont);
    }
    if (m_single != 0) {
        return;
    }
    img->TextOut(origin.x + 10, origin.y + 49, Text(88), &kHeaderFont);
    // The captions stand 5 pixels right of their buttons: the first button ends at 70 + 5 + 15 =
    // 90 and its text starts at 95, the second ends at 160 and its text starts at 165.
    img->TextOut(origin.x + 95, origin.y + 49, Text(86), &kHeaderFont);
    img->TextOut(origin.x + 165, origin.y + 49, Text(87), &kHeaderFont);
    if (frame) {
        DrawRounded(img, origin, kSwitchFrame, {5, 5}, kSwitchFrameColour);
    }
}

void CustomizePerSon::DrawListFrame(KJScreenImage* img, _zTPOINT origin) {
    DrawRounded(img, origin, m_view == VIEW_ARTICLES ? kArticleFrame : kColumnFrame, {10, 10},
                kFrameColour);
}

// Draws the bottom strip and the clock, both limited to the area being painted so that nothing
// outside it is overwritten.
void CustomizePerSon::DrawBottom(KJScreenImage* img, _zTPOINT origin, const _zTRECT& clip) {
    const _zTRECT area = KJRectAdd(clip, origin);
    const _zTRECT strip = KJRectAdd(kStrip, origin);
    const _zTRECT cut = CutRect(strip, area);
    if (m_strip != nullptr && cut.w != 0 && cut.h != 0) {
        // The source rectangle is measured from the strip's own corner. With the origin at 0 and
        // the clock's repaint area of 100, 299, 50, 21, the strip at 60, 296 gives a source of 40,
        // 3, 50, 21.
        const _zTRECT src{cut.x - strip.x, cut.y - strip.y, cut.w, cut.h};
        m_strip->draw(img, &cut, &src);
    }
    struct Pass {
        const _zTFONT* font;
        _zTPOINT at;
    };
    // The order gives the relief: the dark shadow goes down first, and the two white passes, each
    // one pixel further up and left, cover part of it.
    const Pass passes[] = {{&kClockShadow, {102, 303}}, {&kClockFont, {101, 302}},
                           {&kClockFont, {100, 301}}};
    for (const Pass& pass : passes) {
        const _zTPOINT at = KJPointAdd(pass.at, origin);
        const _zTRECT limit = CutRect({at.x, at.y, kClockWidth, kClockHeight}, area);
        if (limit.w != 0 && limit.h != 0) {
            DrawLineText(img, pass.font, m_clock, at, kClockWidth, limit);
        }
    }
}
