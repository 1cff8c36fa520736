// The bookcase's view of the magazine files found on the card and in the phone: one row per file,
// ten to a page with a scroll bar, the full name in the hint box, and opening or deleting the
// selected file. Made and owned by the bookcase board; the list and bar are its own controls on
// that board, the read and remove buttons are the board's, placed and taken off here. The rows
// keep their own copies of the found files' paths, so a rescan by anyone never leaves a row
// pointing at freed text. Dispatcher thread, screen lock held.
#pragma once

#include "core/KJTypes.h"
#include "screens/content/KJPanelPager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIBoard;
class UIButton;
class UIList;
class UIScrollBar;

class KJFoundPanel {
public:
    static constexpr uint32_t kListId = 5243;
    static constexpr uint32_t kScrollId = 5693;

    struct Entry {
        uint32_t magId;
        std::u16string fullPath;
        std::u16string fileName;
    };

    // addStatic puts the board's background control in when the list is first made; read and
    // remove (the board's, may be null) are the two buttons of the view.
    KJFoundPanel(UIBoard* board, UIButton* read, UIButton* remove, std::function<void()> addStatic);
    ~KJFoundPanel();
    KJFoundPanel(const KJFoundPanel&) = delete;
    KJFoundPanel& operator=(const KJFoundPanel&) = delete;

    // Rescans both folders and shows the files; the board hides the other panels and the hint
    // first.
    void FindDownLoadMagUI();
    void SetFindDownLoadMagDis();
    // The selected file's full name in the hint box; tabRowHeight is the tab list's row height.
    void ShowRightHint(int16_t tabRowHeight);
    // The bar moved to page value; the list shows that page.
    void ScrollTo(int16_t value);
    // The bar follows the page of the selected row.
    void FollowSelection();
    // Opens the selected file in the reading screen, asking the network side for its issue only
    // when its header names one: false when there is none to open.
    bool ReadSelected();
    // Deletes the selected file (only that file: issue id 0 with its path): false without one.
    bool DeleteSelected();
    // The selected row's file, null when none.
    const Entry* Selected() const;

    int32_t FoundCount() const { return m_count; }
    bool HasRows() const;
    UIList* List() const { return m_list.get(); }
    UIScrollBar* Scroll() const { return m_pager.Bar(); }

private:
    void MakeList();
    void TakeButtonsOff();
    void Rescan();

    UIBoard* m_board;
    UIButton* m_read;
    UIButton* m_remove;
    std::function<void()> m_addStatic;
    std::unique_ptr<UIList> m_list;
    KJPanelPager m_pager;
    std::vector<Entry> m_entries;
    int32_t m_count = 0;
};
