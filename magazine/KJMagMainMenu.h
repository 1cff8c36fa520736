// The reading screen's pop-up main menu: six picture items (leave, read mode, catalogue, zoom,
// bookmarks, exit) in one column. Owns its buttons; the reading screen owns the menu for its whole
// life. Dispatcher thread.
#pragma once

#include "ui/UIBoard.h"

#include <cstdint>

class KJResImage;
class UIButton;

class KJMagMainMenu : public UIBoard {
public:
    static constexpr uint16_t kItems = 6;
    static constexpr int32_t kRow = 24;

    explicit KJMagMainMenu(uint8_t readType);
    ~KJMagMainMenu() override;

    void SetButtonEnable(uint16_t item, int on);
    int IsButtonEnable(uint16_t item) const { return item < kItems ? m_enabled[item] : 0; }
    void SetZoomType(uint8_t zoomed);
    void SetReadType(uint8_t readType);
    void SetIdx(uint16_t item);
    uint16_t GetIndex() const { return m_index; }
    // Key releases and pointer releases in screen coordinates; nonzero when consumed.
    int MSGHandle(_zTMSG msg) override;

private:
    // One step of index in direction (+1 or -1), skipping disabled items.
    void Step(int direction);

    UIButton* m_items[kItems] = {};
    KJResImage* m_disabled[kItems] = {};
    KJResImage* m_focused[kItems] = {};
    KJResImage* m_normal[kItems] = {};
    int32_t m_enabled[kItems] = {1, 1, 1, 1, 1, 1};
    uint16_t m_index = 0;
    uint16_t m_prevIndex = 0;
    uint8_t m_readType;
};
