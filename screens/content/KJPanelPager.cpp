/*
 * Keeps a one-based page number in step between a scroll bar and a text list. Show sets up the bar
 * for a row count, ScrollTo carries a bar movement to the list, and FollowSelection carries a list
 * movement to the bar. Both directions share m_page, which stops one from setting off the other
 * again. The free functions at the end do the showing, clearing and rewinding for the panels.
 */
#include "screens/content/KJPanelPager.h"

#include "ui/UIBoard.h"
#include "ui/UIList.h"
#include "ui/UIScrollBar.h"

#include <algorithm>

namespace {
constexpr _zTPOINT kBarAt{227, 0};
} // namespace

KJPanelPager::KJPanelPager(UIBoard* board, uint32_t barId, _zTSIZE barSize)
    : m_board(board), m_barId(barId), m_barSize(barSize) {}

KJPanelPager::~KJPanelPager() = default;

void KJPanelPager::Show(int32_t rows) {
    // Rounds up: 10 rows give 19 / 10 = 1 page and no bar, 11 rows give 20 / 10 = 2.
    const int32_t pages = (rows + kRowsPerPage - 1) / kRowsPerPage;
    if (pages < 2) {
        Hide();
        return;
    }
    if (m_bar == nullptr) {
        m_bar = std::make_unique<UIScrollBar>(m_barId, 1, 1);
        m_bar->Resize(&m_barSize);
        m_bar->setLineStep(1);
        m_bar->setPageStep(1);
        m_bar->RegistView(m_board);
        m_board->AddUI(kBarAt, m_bar.get(), 0, 1);
    }
    m_page = 1;
    m_bar->setRang(1, static_cast<int16_t>(pages));
    m_bar->setValure(1);
    KJPanelShow(m_bar.get(), true);
}

void KJPanelPager::Hide() {
    if (m_bar != nullptr) {
        KJPanelShow(m_bar.get(), false);
    }
}

void KJPanelPager::ScrollTo(UIList* list, int16_t value) {
    if (list == nullptr || m_bar == nullptr || value == m_page || value < 1) {
        return;
    }
    // Pages count from 1, rows and the list's own pages from 0: value 3 starts at row 20 and is
    // list page 2.
    const auto first = static_cast<int16_t>((value - 1) * kRowsPerPage);
    if (first >= list->GetListCount()) {
        return;
    }
    m_page = value;
    list->SetPageIndex(first, 0);
    list->SetPage(static_cast<int16_t>(value - 1));
    list->SetIndex(first, 0);
    list->RePaintThis();
}

void KJPanelPager::FollowSelection(const UIList* list) {
    if (list == nullptr || m_bar == nullptr || m_bar->IsVisible() == 0) {
        return;
    }
    // No selection (-1) counts as row 0, so page 1; row 9 is still page 1, row 10 is page 2.
    const auto page =
        static_cast<int16_t>(std::max<int16_t>(list->GetIndex(), 0) / kRowsPerPage + 1);
    if (page != m_page) {
        // Stored before the bar is moved, so that a ScrollTo with the same page returns at once.
        m_page = page;
        m_bar->setValure(page);
        m_bar->RePaintThis();
    }
}

void KJPanelShow(UIBase* control, bool show) {
    control->SetDisable(show ? 1 : 0);
    control->SetVisible(show ? 1 : 0, 1);
}

void KJPanelClear(UIList* list) {
    // Goes from the last row down, so a deletion does not shift the rows still to go; an empty
    // list starts at -1 and skips the loop.
    for (int16_t i = static_cast<int16_t>(list->GetListCount() - 1); i >= 0; --i) {
        list->Delete(i);
    }
}

void KJPanelFirstRow(UIList* list) {
    list->SetPageIndex(0, 0);
    list->SetPage(0);
    list->SetIndex(0, 0);
}
