/*
 * Shows six picture buttons in a column and turns key and pen releases into an index. Parallel
 * tables of normal, focused and disabled pictures are indexed by item; a state change replaces
 * table entries and then hands them to the button. Up and down move the index and the focus, while
 * the select and soft keys are merely consumed, leaving the owner to read GetIndex and act. A pen
 * release on an enabled item moves the index and also sends MENU_ITEM_CHOSEN.
 */
#include "magazine/KJMagMainMenu.h"

#include "core/KJMsgID.h"
#include "magazine/KJMagMenuFaces.h"
#include "ui/UIButton.h"
#include "ui/UIMsgID.h"

namespace {
constexpr uint32_t kFirstId = 3200;
constexpr int32_t kWidth = 81;
constexpr int32_t kMargin = 10;
constexpr uint16_t kReadItem = 1;
constexpr uint16_t kZoomItem = 3;

// Normal and focused faces; item 1 by read type, item 3 by zoom state.
constexpr uint32_t kNormal[KJMagMainMenu::kItems] = {11, 32, 15, 17, 19, 23};
// A focused face sits one slot below the normal face of the same item, as 10 does below 11.
constexpr uint32_t kFocused[KJMagMainMenu::kItems] = {10, 31, 14, 16, 18, 22};
} // namespace

KJMagMainMenu::KJMagMainMenu(uint8_t readType)
    : UIBoard(3002, 0, 0, {0, 0, 0, 0}, 0), m_readType(readType) {
    for (uint16_t i = 0; i < kItems; ++i) {
        m_normal[i] = KJMagFace(kNormal[i]);
        m_focused[i] = KJMagFace(kFocused[i]);
    }
    if (readType != 0) {
        m_normal[kReadItem] = KJMagFace(28);
        m_focused[kReadItem] = KJMagFace(27);
    }
    m_disabled[kReadItem] = KJMagFace(readType == 0 ? 57 : 56);
    m_disabled[kZoomItem] = KJMagFace(76);
    for (uint16_t i = 0; i < kItems; ++i) {
        m_items[i] = new UIButton(kFirstId + i, {kWidth, kRow}, 1, m_normal[i], m_focused[i],
                                  nullptr, nullptr);
        m_items[i]->SetNoLocalRepaint(1);
    }
    // 81 wide and 6 * 24 + 10 = 154 high.
    AdjustArea({kWidth, kItems * kRow + kMargin});
    for (uint16_t i = 0; i < kItems; ++i) {
        AddUI({0, kRow * i}, m_items[i], 0, 1);
    }
    SetFocusToUI(m_items[0], 1);
}

KJMagMainMenu::~KJMagMainMenu() {
    for (UIButton* item : m_items) {
        delete item;
    }
}

void KJMagMainMenu::SetButtonEnable(uint16_t item, int on) {
    if (item >= kItems) {
        return;
    }
    m_enabled[item] = on;
    // Items 1 and 3 are the ones with a disabled face; for the others, switching off changes the
    // flag but not the picture.
    if (on == 0 && m_disabled[item] != nullptr) {
        m_items[item]->SetImage(m_disabled[item], m_focused[item], nullptr, nullptr);
    } else if (on != 0 && m_focused[item] != nullptr) {
        m_items[item]->SetImage(m_normal[item], m_focused[item], nullptr, nullptr);
    }
}

// Shows the enabled pictures whatever the item's flag says, so a caller that wants the item off
// calls SetButtonEnable afterwards.
void KJMagMainMenu::SetZoomType(uint8_t zoomed) {
    m_normal[kZoomItem] = KJMagFace(zoomed == 0 ? 17 : 41);
    m_focused[kZoomItem] = KJMagFace(zoomed == 0 ? 16 : 40);
    m_items[kZoomItem]->SetImage(m_normal[kZoomItem], m_focused[kZoomItem], nullptr, nullptr);
}

void KJMagMainMenu::SetReadType(uint8_t readType) {
    m_readType = readType;
    m_normal[kReadItem] = KJMagFace(readType == 0 ? 32 : 28);
    m_focused[kReadItem] = KJMagFace(readType == 0 ? 31 : 27);
    m_disabled[kReadItem] = KJMagFace(readType == 0 ? 56 : 57);
    m_items[kReadItem]->SetImage(m_normal[kReadItem], m_focused[kReadItem], nullptr, nullptr);
}

void KJMagMainMenu::SetIdx(uint16_t item) {
    if (item >= kItems) {
        return;
    }
    uint16_t old = m_index;
    m_index = item;
    m_items[item]->SetFocus(1);
    if (old != item) {
        m_items[old]->SetFocus(0);
    }
}

void KJMagMainMenu::Step(int direction) {
    for (uint16_t tries = 0; tries < kItems; ++tries) {
        // Adding kItems keeps the sum from going negative: up from item 0 gives (0 + 6 - 1) % 6 =
        // 5. If no item is enabled, six tries bring the index back to where it began.
        m_index = static_cast<uint16_t>((m_index + kItems + direction) % kItems);
        if (m_enabled[m_index] != 0) {
            return;
        }
    }
}

int KJMagMainMenu::MSGHandle(_zTMSG msg) {
    int consumed = 0;
    if (msg.id == MSG_KEY_UP) {
        // Remembers the index before the step, so that KJMagMoveFocus below can tell whether the
        // focus has to move.
        m_prevIndex = m_index;
        switch (msg.p1) {
        case KEY_UP:
            Step(-1);
            consumed = 1;
            break;
        case KEY_DOWN:
            Step(1);
            consumed = 1;
            break;
        case KEY_SELECT:
        case KEY_SOFT_LEFT:
        case KEY_SOFT_RIGHT:
            consumed = 1;
            break;
        default:
            break;
        }
    } else if (msg.id == MSG_PEN_UP) {
        m_prevIndex = m_index;
        auto y = static_cast<int32_t>(msg.p2);
        // The menu starts one row down the screen: y = 100 gives 100 / 24 - 1 = 3, and a release
        // above y = 24 gives -1, which chooses nothing.
        int32_t row = y >= kRow ? y / kRow - 1 : -1;
        if (row >= 0 && row < kItems && m_enabled[row] != 0) {
            m_index = static_cast<uint16_t>(row);
            // The 0 names the main menu as the sender; the bookmark menu sends 1 and the read-mode
            // menu 2.
            SendUserMsg({MENU_ITEM_CHOSEN, 0, static_cast<uintptr_t>(row), msg.p3});
            consumed = 1;
        }
    }
    KJMagMoveFocus(m_items, m_index, m_prevIndex);
    return consumed;
}
