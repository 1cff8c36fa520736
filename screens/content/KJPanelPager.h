// The scroll bar of a bookcase panel's text list, ten rows a page: made on first need over more
// than one page, hidden otherwise, and kept on the page of the list's selection both ways.
// Owned by the panel whose list it pages; the bar is its own control on the panel's board.
// Dispatcher thread, screen lock held.
#pragma once

#include "core/KJTypes.h"

#include <cstdint>
#include <memory>

class UIBase;
class UIBoard;
class UIList;
class UIScrollBar;

class KJPanelPager {
public:
    static constexpr int16_t kRowsPerPage = 10;

    KJPanelPager(UIBoard* board, uint32_t barId, _zTSIZE barSize);
    ~KJPanelPager();
    KJPanelPager(const KJPanelPager&) = delete;
    KJPanelPager& operator=(const KJPanelPager&) = delete;

    // A bar of ceil(rows / 10) pages at page 1 over more than ten rows; none otherwise.
    void Show(int32_t rows);
    void Hide();
    // The bar moved to page value: list shows that page with its first row selected.
    void ScrollTo(UIList* list, int16_t value);
    // The bar follows the page of list's selected row.
    void FollowSelection(const UIList* list);

    UIScrollBar* Bar() const { return m_bar.get(); }

private:
    UIBoard* m_board;
    uint32_t m_barId;
    _zTSIZE m_barSize;
    std::unique_ptr<UIScrollBar> m_bar;
    int16_t m_page = 1;
};

// Enables and shows (or disables and hides) a panel's control.
void KJPanelShow(UIBase* control, bool show);
// Deletes every row of list.
void KJPanelClear(UIList* list);
// The list on its first page with its first row selected.
void KJPanelFirstRow(UIList* list);
