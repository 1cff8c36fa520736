// The system-news panel of the bookcase: the service's messages from "msglist.xml" in the message
// folder, ten to a page with a scroll bar, and the name of the message chosen. Made and owned by
// the bookcase board; the list and the bar are its own controls on that board (deleted with the
// panel, the board forgets them). Dispatcher thread, screen lock held.
#pragma once

#include "core/KJTypes.h"
#include "screens/content/KJBookcaseText.h"
#include "screens/content/KJPanelPager.h"

#include <cstdint>
#include <functional>
#include <memory>

class KJxml;
class SysMSGInterface;
class UIBoard;
class UIList;
class UIScrollBar;

class KJNewsPanel {
public:
    static constexpr uint32_t kListId = 5506;
    static constexpr uint32_t kScrollId = 5080;

    // addStatic puts the board's background control in when the list is first made.
    KJNewsPanel(UIBoard* board, std::function<void()> addStatic);
    ~KJNewsPanel();
    KJNewsPanel(const KJNewsPanel&) = delete;
    KJNewsPanel& operator=(const KJNewsPanel&) = delete;

    // Asks the network side for the message list: the post's result (1 queued).
    static uint32_t RequestList();
    // Fills the panel from the stored list; the board hides the other panels first.
    void AddNews();
    void SetNewsDisable();
    // The chosen message's name (8-bit, the panel's), empty when none.
    const char* GetXmlPath() const { return m_xmlName; }
    int16_t GetRightSel() const;
    // The selected message into xmlName, the main screen made the receiver and
    // NAV_OPEN_SYSTEM_MESSAGE posted; nothing when its name cannot name a file.
    void OpenSelected(SysMSGInterface* mainScreen);
    // The bar moved to page value; the list shows that page.
    void ScrollTo(int16_t value);
    // The bar follows the page of the selected row.
    void FollowSelection();

    UIList* List() const { return m_list.get(); }
    UIScrollBar* Scroll() const { return m_pager.Bar(); }

private:
    void MakeList();

    UIBoard* m_board;
    std::function<void()> m_addStatic;
    std::unique_ptr<KJxml> m_doc;
    std::unique_ptr<UIList> m_list;
    KJPanelPager m_pager;
    char m_xmlName[KJ_BOOKCASE_NAME_CHARS + 1] = {};
};
