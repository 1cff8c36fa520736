// The bookcase's cooperating-media panel: the titles of the cooperation list two at a time, each
// row a cover and a name with a small list of issue, date, price and size beside it, a scroll bar
// over the window, and the title chosen for its store page. Made and owned by the bookcase board;
// the controls are the panel's own on that board, the shown records its own copies of the
// catalogue list taken at every fill. Dispatcher thread, screen lock held.
#pragma once

#include "core/KJTypes.h"
#include "net/KJCatalogPackets.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class KJImage;
class KJResImage;
class SysMSGInterface;
class UIBoard;
class UIList;
class UIScrollBar;

class KJCoopPanel {
public:
    static constexpr uint32_t kListId = 5505;
    static constexpr uint32_t kScrollId = 5081;
    static constexpr uint32_t kInfoTopId = 5698;
    static constexpr uint32_t kInfoBottomId = 5699;

    // addStatic puts the board's background control in when the list is first made.
    KJCoopPanel(UIBoard* board, std::function<void()> addStatic);
    ~KJCoopPanel();
    KJCoopPanel(const KJCoopPanel&) = delete;
    KJCoopPanel& operator=(const KJCoopPanel&) = delete;

    // Asks for the cooperation list: the post's result (1 queued).
    static uint32_t RequestList();
    // Shows and fills the panel from the catalogue list, window on the first two titles; the
    // board checks the tab and hides the other panels first.
    void AddCooperateMedia();
    void SetCooperateDis(int show);
    void AddMagInfoStatu();
    void CooperatePageDown(int fromBar);
    void CooperatePageUp(int fromBar);
    void HotSetToLastPage();
    void HotSetToFirstPage();
    // The record the store page opens, null when hotSel names none.
    _MAG_CATALOG_ITEM* GetHotCurSel();

    // The list's notifications: Up or Down on row (0 top, 1 bottom), the bar at value, a tap on
    // row or OK, the last two handing the title to the main screen.
    void OnUp(int32_t row);
    void OnDown(int32_t row);
    void OnScroll(int16_t value);
    void OnTapped(int32_t row, SysMSGInterface* mainScreen);
    void OnOk(SysMSGInterface* mainScreen);

    int32_t Top() const { return m_top; }
    int32_t Bottom() const { return m_bottom; }
    int32_t Sel() const { return m_sel; }
    int32_t Count() const { return static_cast<int32_t>(m_catalogue.size()); }
    UIList* List() const { return m_list.get(); }
    UIScrollBar* Scroll() const { return m_scroll.get(); }
    UIList* InfoTop() const { return m_infoTop.get(); }
    UIList* InfoBottom() const { return m_infoBottom.get(); }

private:
    struct Slot {
        const _MAG_CATALOG_ITEM* record = nullptr;
        std::unique_ptr<KJImage> cover;
        std::unique_ptr<KJResImage> part;
    };

    const _MAG_CATALOG_ITEM* Record(int32_t i) const;
    void MakeList();
    void ShowRows();
    void SetBar(int32_t value);
    void Compose(const _MAG_CATALOG_ITEM& record, std::array<std::u16string, 4>& lines) const;
    void FillInfo(std::unique_ptr<UIList>& list, uint32_t id, int32_t y,
                  const std::array<std::u16string, 4>& lines);
    void Open(SysMSGInterface* mainScreen);

    UIBoard* m_board;
    std::function<void()> m_addStatic;
    std::vector<_MAG_CATALOG_ITEM> m_catalogue;
    _MAG_CATALOG_ITEM m_chosen{};
    std::unique_ptr<UIList> m_list;
    std::unique_ptr<UIScrollBar> m_scroll;
    std::unique_ptr<UIList> m_infoTop;
    std::unique_ptr<UIList> m_infoBottom;
    std::array<Slot, 2> m_slots;
    int32_t m_top = 0;
    int32_t m_bottom = 1;
    int32_t m_sel = 0;
    int32_t m_page = 1;
};
