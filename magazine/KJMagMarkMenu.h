// The bookmark menu beside main-menu item 4: "add", "delete" and one item per bookmark of the
// issue, read from the store when the menu is made. Owns its buttons and background; the reading
// screen owns the menu and makes a new one after every bookmark change. Dispatcher thread.
#pragma once

#include "core/KJLoadList.h"
#include "core/KJTypes.h"
#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"

#include <cstdint>

class UIButton;
class UIStatic;

class KJMagMarkMenu : public UIBoard, public ShowInterface {
public:
    static constexpr uint16_t kMaxItems = 5;
    static constexpr int32_t kRow = 24;
    static constexpr int32_t kMargin = 10;
    // The menu lies five rows down the screen.
    static constexpr int32_t kTop = 5 * kRow;

    explicit KJMagMarkMenu(uint32_t magId);
    ~KJMagMarkMenu() override;

    uint16_t GetIndex() const { return m_index; }
    uint16_t GetTotalCount() const { return m_count; }
    // The menu's copy of bookmark i, or null.
    const kjchar* GetMarkText(int16_t i) const;
    int CanAddMark() const;
    int CanDelMark() const;
    // Key releases and pointer releases in screen coordinates.
    int MSGHandle(_zTMSG msg) override;

    void StaticShow(KJScreenImage*, _zTPOINT) override {}
    void StaticShow(KJScreenImage*, _zTPOINT, _zTRECT) override {}

private:
    void Step(int direction);

    UIButton* m_items[kMaxItems] = {};
    uint16_t m_index = 0;
    uint16_t m_prevIndex = 0;
    uint16_t m_count = 2;
    kjchar m_texts[KJ_MARK_MAX][KJ_MARK_UNITS] = {};
    UIStatic* m_background = nullptr;
};
