/*
 * Shows the catalogue two titles at a time, each with a cover row and an info box beside it, and
 * moves that pair by key, scroll bar or tap. AddCooperateMedia takes a private copy of the
 * catalogue and resets the position; after that the paging methods shift the pair, refill the rows
 * and then the boxes. The position is kept as catalogue indexes: m_bottom is m_top + 1, and m_sel
 * is the chosen title. The scroll bar's value is the index of the bottom row. Opening a title
 * posts a message without the record, which GetHotCurSel supplies.
 */
#include "screens/content/KJCoopPanel.h"

#include "core/INetEntry.h"
#include "core/KJCommList.h"
#include "core/KJGStatus.h"
#include "core/KJImage.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJPath.h"
#include "core/KJQueue.h"
#include "core/KJResImage.h"
#include "core/KJStats.h"
#include "core/KJStoredMag.h"
#include "core/KJTulVe.h"
#include "net/KJNetDef.h"
#include "screens/content/KJContentText.h"
#include "screens/content/KJPanelPager.h"
#include "screens/main/KJNavID.h"
#include "ui/UIBoard.h"
#include "ui/UIList.h"
#include "ui/UIScrollBar.h"

#include <algorithm>

namespace {
constexpr uint32_t kBookcaseList = 0;
constexpr uint32_t kCooperationList = 5;
constexpr _zTPOINT kListAt{75, 17};
constexpr _zTSIZE kListSize{60, 230};
constexpr _zTSIZE kCoverSize{60, 80};
// Two rows of 115 fill the list's height of 230, one for each slot.
constexpr int16_t kRowHeight = 115;
constexpr _zTPOINT kScrollAt{227, 0};
constexpr _zTSIZE kScrollSize{12, 262};
constexpr int32_t kInfoX = 145;
constexpr int32_t kInfoTopY = 24;
constexpr int32_t kInfoBottomY = 141;
constexpr _zTSIZE kInfoSize{71, 90};
constexpr int32_t kPriceRow = 2;
constexpr uint32_t kMissingCover = 133;
constexpr _zTFONT kListFont{12, {65, 80, 123, 0}};
constexpr _zTFONT kInfoFont{12, {17, 17, 17, 0}};
constexpr _zTCOLOR kSelectFocused{32, 173, 229, 0};
constexpr _zTCOLOR kSelectUnfocused{204, 204, 204, 0};
constexpr _zTCOLOR kWhite{255, 255, 255, 0};
constexpr _zTCOLOR kRed{255, 0, 0, 0};
// The issue text: the issue from its tenth character, the year and month of its date in front.
constexpr size_t kIssueFrom = 9;
constexpr size_t kMonthFrom = 5;

std::u16string Text(int16_t n) {
    // The null check is needed because a std::u16string cannot be built from a null pointer.
    const kjchar* text = KJGStatus::GetInst()->GetText(n);
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// The units [from, from + n) of a fixed field, clamped to its text.
template <size_t N> std::u16string Slice(const kjchar (&field)[N], size_t from, size_t n) {
    // The search stops at the end of the field, so a field filled to its last unit without a
    // terminator is still read within bounds.
    const std::u16string text(field, std::find(field, field + N, u'\0'));
    return from < text.size() ? text.substr(from, n) : std::u16string();
}

uint8_t TopTab() { return KJGStatus::GetInst()->GetStats()->GetLastTopIdx(); }
} // namespace

KJCoopPanel::KJCoopPanel(UIBoard* board, std::function<void()> addStatic)
    : m_board(board), m_addStatic(std::move(addStatic)) {}

KJCoopPanel::~KJCoopPanel() = default;

// Returns 0 when no network entry is installed, and nothing is posted then.
uint32_t KJCoopPanel::RequestList() {
    INetEntry* net = INetEntry::Installed();
    return net != nullptr ? net->PostMsg(REQ_LIST_BY_TYPE, kBookcaseList, kCooperationList,
                                         PRIO_NORMAL)
                          : 0;
}

// Gives null outside the catalogue. Callers rely on this, since m_bottom is 1 even when there are
// fewer than two titles. The pointer goes into m_catalogue and is valid only until that is filled
// again.
const _MAG_CATALOG_ITEM* KJCoopPanel::Record(int32_t i) const {
    return i >= 0 && i < Count() ? &m_catalogue[static_cast<size_t>(i)] : nullptr;
}

void KJCoopPanel::MakeList() {
    m_list = std::make_unique<UIList>(kListId, kListSize, kCoverSize, 1);
    m_list->SetPicWH(4, 3);
    m_list->SetHeight(kRowHeight);
    m_list->SetFont(kListFont);
    m_list->SetSelectColor(kSelectFocused, kSelectUnfocused);
    m_list->SetForwardKey(static_cast<int16_t>(KEY_LEFT));
    m_board->AddUI(kListAt, m_list.get(), 0, 1);
    if (m_addStatic) {
        m_addStatic();
    }
}

// Controls are built on demand, so those not made yet are skipped.
void KJCoopPanel::SetCooperateDis(int show) {
    for (UIBase* control : {static_cast<UIBase*>(m_list.get()), static_cast<UIBase*>(m_scroll.get()),
                            static_cast<UIBase*>(m_infoTop.get()),
                            static_cast<UIBase*>(m_infoBottom.get())}) {
        if (control != nullptr) {
            KJPanelShow(control, show != 0);
        }
    }
}

void KJCoopPanel::AddCooperateMedia() {
    // Showing everything comes first, because the steps below hide the scroll bar and the bottom
    // info box again when there are too few titles.
    SetCooperateDis(1);
    if (m_list == nullptr) {
        MakeList();
    }
    // This assignment invalidates the record pointers held by the slots; ShowRows below must run
    // before they are read again.
    m_catalogue = KJTulVe::GetInst()->GetMagCatalogList()->Copies<_MAG_CATALOG_ITEM>();
    const int32_t n = Count();
    if (n > 2) {
        if (m_scroll == nullptr) {
            m_scroll = std::make_unique<UIScrollBar>(kScrollId, 1, 1);
            m_scroll->Resize(&kScrollSize);
            m_scroll->setLineStep(1);
            m_scroll->setPageStep(1);
            m_scroll->RegistView(m_board);
            m_board->AddUI(kScrollAt, m_scroll.get(), 0, 1);
        }
        KJPanelShow(m_scroll.get(), true);
        // The range follows the bottom row's index: 5 titles give 1 to 4, where 1 shows titles 0
        // and 1, and 4 shows titles 3 and 4. With two titles or fewer there is nothing to scroll.
        m_scroll->setRang(1, static_cast<int16_t>(n - 1));
        m_scroll->setValure(1);
    } else if (m_scroll != nullptr) {
        KJPanelShow(m_scroll.get(), false);
    }
    m_page = 1;
    m_top = 0;
    m_bottom = 1;
    m_sel = 0;
    ShowRows();
    KJPanelFirstRow(m_list.get());
    m_list->RePaintThis();
    AddMagInfoStatu();
}

// Rebuilds both rows from m_top and m_bottom. The selected row is not set here, so each caller
// sets it afterwards.
void KJCoopPanel::ShowRows() {
    KJPanelClear(m_list.get());
    for (size_t row = 0; row < m_slots.size(); ++row) {
        Slot& slot = m_slots[row];
        // The part is built on the old cover, so it is released before that cover is replaced.
        slot.part.reset();
        slot.cover = std::make_unique<KJImage>();
        slot.record = Record(row == 0 ? m_top : m_bottom);
        if (slot.record == nullptr) {
            continue;
        }
        kjchar path[KJPath::kFullUnits] = {};
        GetMagCoverPath(slot.record->magId, path);
        KJResImage* picture = nullptr;
        if (slot.cover->load(path)) {
            // The whole picture, which the list scales into the row's 60 x 80.
            slot.part = std::make_unique<KJResImage>(slot.cover.get(), _zTRECT{0, 0, 0, 0});
            picture = slot.part.get();
        } else {
            picture = KJGStatus::GetInst()->GetMainRes()->GetImage(kMissingCover);
        }
        // sizeof counts bytes, which is more than the field's units; Slice clamps it, so the whole
        // title is taken.
        const std::u16string name = Slice(slot.record->title, 0, sizeof slot.record->title);
        m_list->Add(name.c_str(), picture, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
}

// Builds the four info lines in fixed order: issue, date, price, size. The date stays empty for
// newspapers and books.
void KJCoopPanel::Compose(const _MAG_CATALOG_ITEM& record,
                          std::array<std::u16string, 4>& lines) const {
    const uint8_t tab = TopTab();
    lines[0] = Text(34) + Slice(record.issue, kIssueFrom, sizeof record.issue);
    lines[1].clear();
    if (tab != TAB_NEWSPAPER && tab != TAB_BOOK) {
        // The year is units 0 to 3 and the month units 5 and 6; unit 4 between them is left out.
        lines[1] = Slice(record.issue, 0, 4) + Text(114) + Slice(record.issue, kMonthFrom, 2) +
                   Text(115);
    }
    uint32_t fee = 0;
    INetEntry* net = INetEntry::Installed();
    // GetMagFee is asked only when a network entry exists. Without a known fee the price reads
    // "0.0", the same as a zero fee.
    const bool known = net != nullptr && net->GetMagFee(record.magId, fee);
    lines[2] = Text(36) + KJPriceText(known, fee, false, true, u"0.0");
    const uint8_t screenClass = KJGStatus::GetInst()->GetTulveIni().screenClass;
    const _MAG_EDITION& first = record.editions[0];
    const _MAG_EDITION& second = record.editions[1];
    // The first edition's size is used when its screen class matches the device, otherwise the
    // second's. If that size is 0, the larger of the two stands in: a matching first edition of 0
    // and a second of 2048 show "2.0M".
    uint32_t size = first.screenClass == screenClass ? first.sizeKb : second.sizeKb;
    if (size == 0) {
        size = std::max(first.sizeKb, second.sizeKb);
    }
    lines[3] = Text(38) + KJSizeText(size);
}

void KJCoopPanel::FillInfo(std::unique_ptr<UIList>& list, uint32_t id, int32_t y,
                           const std::array<std::u16string, 4>& lines) {
    // The box is created once and only refilled later, so its fonts, colours and place on the
    // board are set just here.
    if (list == nullptr) {
        list = std::make_unique<UIList>(id, kInfoSize, _zTSIZE{0, 0}, 0);
        list->SetFont(kInfoFont);
        list->SetFocusTextColor(kInfoFont);
        list->SetSelectColor(kWhite, kWhite);
        int32_t textWidth = kInfoSize.w;
        int32_t noteWidth = kInfoSize.w;
        list->SetTextWidth(textWidth, noteWidth);
        list->SetIndexColor(kPriceRow, kRed);
        list->SetDisable(0);
        m_board->AddUI(_zTPOINT{kInfoX, y}, list.get(), 0, 1);
    }
    KJPanelClear(list.get());
    const bool book = TopTab() == TAB_BOOK;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Books have no date line, so their box gets three rows instead of four.
        if (book && i == 1) {
            continue;
        }
        list->Add(lines[i].c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    list->SetVisible(1, 0);
    list->RePaintThis();
}

void KJCoopPanel::AddMagInfoStatu() {
    std::array<std::array<std::u16string, 4>, 2> lines;
    for (size_t row = 0; row < m_slots.size(); ++row) {
        if (m_slots[row].record != nullptr) {
            Compose(*m_slots[row].record, lines[row]);
        }
    }
    FillInfo(m_infoTop, kInfoTopId, kInfoTopY, lines[0]);
    FillInfo(m_infoBottom, kInfoBottomId, kInfoBottomY, lines[1]);
    // FillInfo makes its list visible each time, so the empty bottom box has to be hidden after
    // it.
    if (m_slots[1].record == nullptr) {
        m_infoBottom->SetVisible(0, 1);
    }
}

void KJCoopPanel::SetBar(int32_t value) {
    // m_page is stored before the bar moves, so an OnScroll call with this same value does
    // nothing.
    m_page = value;
    if (m_scroll != nullptr) {
        m_scroll->setValure(static_cast<int16_t>(value));
        m_scroll->RePaintThis();
    }
}

// Moves the pair one title down and selects the new bottom row: with 5 titles, 0 and 1 become 1
// and 2, and title 2 is selected. Nothing happens when the last title is already shown. A nonzero
// fromBar means the bar caused the move and is not set again.
void KJCoopPanel::CooperatePageDown(int fromBar) {
    if (m_list == nullptr || m_bottom + 1 >= Count()) {
        return;
    }
    ++m_top;
    ++m_bottom;
    m_sel = m_bottom;
    ShowRows();
    m_list->SetIndex(1, 0);
    if (fromBar == 0) {
        SetBar(m_bottom);
    }
    AddMagInfoStatu();
    m_list->RePaintThis();
}

// The mirror of CooperatePageDown: the pair moves one title up and the new top row is selected.
// The bar still takes m_bottom, because its value follows the bottom row in both directions.
void KJCoopPanel::CooperatePageUp(int fromBar) {
    if (m_list == nullptr || m_top == 0) {
        return;
    }
    --m_top;
    --m_bottom;
    m_sel = m_top;
    ShowRows();
    m_list->SetIndex(0, 0);
    if (fromBar == 0) {
        SetBar(m_bottom);
    }
    AddMagInfoStatu();
    m_list->RePaintThis();
}

void KJCoopPanel::HotSetToLastPage() {
    const int32_t n = Count();
    // Past this check there are at least three titles, since m_bottom is at least 1, so n - 2
    // below cannot be negative.
    if (m_list == nullptr || m_bottom + 1 >= n) {
        return;
    }
    m_bottom = m_sel = n - 1;
    m_top = n - 2;
    ShowRows();
    SetBar(n - 1);
    m_list->SetIndex(1, 0);
    AddMagInfoStatu();
    m_list->RePaintThis();
}

void KJCoopPanel::HotSetToFirstPage() {
    if (m_list == nullptr || m_top == 0) {
        return;
    }
    m_top = 0;
    m_bottom = 1;
    m_sel = 0;
    ShowRows();
    // The bar's lowest value is 1, the bottom row's index on the first page.
    SetBar(1);
    m_list->SetIndex(0, 0);
    AddMagInfoStatu();
    m_list->RePaintThis();
}

_MAG_CATALOG_ITEM* KJCoopPanel::GetHotCurSel() {
    const _MAG_CATALOG_ITEM* record = Record(m_sel);
    if (record == nullptr) {
        return nullptr;
    }
    // The caller gets a pointer to this member copy, which outlives a refill of m_catalogue but is
    // overwritten by the next successful call.
    m_chosen = *record;
    return &m_chosen;
}

// row is the row the key leaves. From the bottom row only the selection changes; from the top row
// the pair moves up, or wraps to the end when the first title is shown and there are more than
// two.
void KJCoopPanel::OnUp(int32_t row) {
    if (row != 0) {
        m_sel = m_top;
        return;
    }
    if (m_top == 0) {
        if (Count() > 2) {
            HotSetToLastPage();
        }
        return;
    }
    CooperatePageUp(0);
}

void KJCoopPanel::OnDown(int32_t row) {
    if (row == 0) {
        // One title has no bottom row to select.
        if (Record(m_bottom) != nullptr) {
            m_sel = m_bottom;
        }
        return;
    }
    // At the last title the list wraps to the start, but with exactly two titles both are already
    // visible and nothing moves.
    if (m_bottom == Count() - 1) {
        if (Count() > 2) {
            HotSetToFirstPage();
        }
        return;
    }
    CooperatePageDown(0);
}

void KJCoopPanel::OnScroll(int16_t value) {
    // Comparing with m_page gives the direction, and the argument 1 keeps the page methods from
    // setting the bar again.
    if (value > m_page) {
        m_page = value;
        CooperatePageDown(1);
    } else if (value < m_page) {
        m_page = value;
        CooperatePageUp(1);
    }
}

void KJCoopPanel::Open(SysMSGInterface* mainScreen) {
    if (Record(m_sel) == nullptr) {
        return;
    }
    // The receiver is set before the message is posted, so that mainScreen is in place to get it.
    KJTulVe::GetInst()->SetSysMSGHandle(mainScreen);
    PostMSG(NAV_OPEN_HOT_TITLE, 0, 0);
}

void KJCoopPanel::OnTapped(int32_t row, SysMSGInterface* mainScreen) {
    // Any row other than 1 counts as the top one. A tap on a row without a title leaves the
    // selection as it was.
    const int32_t tapped = row == 1 ? m_bottom : m_top;
    if (Record(tapped) == nullptr) {
        return;
    }
    m_sel = tapped;
    Open(mainScreen);
}

void KJCoopPanel::OnOk(SysMSGInterface* mainScreen) { Open(mainScreen); }
