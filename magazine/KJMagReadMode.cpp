/*
 * Shows two buttons whose pictures depend on the read mode, and reports a tapped one with
 * MENU_ITEM_CHOSEN. The constructor and SetReadMode both take the pictures from kFaces; key and
 * pen releases move the index, and the focus follows at the end of MSGHandle.
 */
#include "magazine/KJMagReadMode.h"

#include "core/KJMsgID.h"
#include "magazine/KJMagMenuFaces.h"
#include "ui/UIButton.h"
#include "ui/UIMsgID.h"

namespace {
constexpr int32_t kWidth = 81;
constexpr int32_t kRow = 24;
constexpr int32_t kMargin = 10;

// Normal and focused faces of both items, by mode 0 or other.
struct Faces {
    uint32_t normal[2];
    uint32_t focused[2];
};
// The outer index is the mode, the inner one the item: mode 1, item 0 has 28 as its normal face
// and 27 as its focused one.
constexpr Faces kFaces[2] = {{{26, 32}, {25, 31}}, {{28, 30}, {27, 29}}};
} // namespace

KJMagReadMode::KJMagReadMode(uint32_t readMode) : UIBoard(3003, 0, 0, {0, 0, 0, 0}, 0) {
    // A nonzero mode of whatever size selects the second set here, whereas SetReadMode ignores
    // values above 1.
    const Faces& f = kFaces[readMode == 0 ? 0 : 1];
    for (uint32_t i = 0; i < 2; ++i) {
        m_items[i] = new UIButton(3800 + i, {kWidth, kRow}, 1, KJMagFace(f.normal[i]),
                                  KJMagFace(f.focused[i]), nullptr, nullptr);
        m_items[i]->SetHeight(kWidth);
        m_items[i]->SetNoLocalRepaint(1);
    }
    AdjustArea({kWidth, 2 * kRow + kMargin});
    AddUI({0, 0}, m_items[0], 0, 1);
    AddUI({0, kRow}, m_items[1], 0, 1);
    SetFocusToUI(m_items[0], 1);
}

KJMagReadMode::~KJMagReadMode() {
    delete m_items[0];
    delete m_items[1];
}

void KJMagReadMode::SetReadMode(uint16_t mode) {
    if (mode > 1) {
        return;
    }
    const Faces& f = kFaces[mode];
    for (uint32_t i = 0; i < 2; ++i) {
        m_items[i]->SetImage(KJMagFace(f.normal[i]), KJMagFace(f.focused[i]), nullptr, nullptr);
    }
}

int KJMagReadMode::MSGHandle(_zTMSG msg) {
    int consumed = 0;
    if (msg.id == MSG_KEY_UP && (msg.p1 == KEY_UP || msg.p1 == KEY_DOWN)) {
        m_prevIndex = m_index;
        // With two items, up and down are the same toggle.
        m_index = m_index == 0 ? 1 : 0;
        consumed = 1;
    } else if (msg.id == MSG_PEN_UP) {
        m_prevIndex = m_index;
        // The first item lies one row down the screen: y = 50 gives (50 - 24) / 24 = 1, the second
        // item.
        int32_t row = (static_cast<int32_t>(msg.p2) - kRow) / kRow;
        // Rows outside the two items choose nothing.
        if (row == 0 || row == 1) {
            m_index = static_cast<uint16_t>(row);
            SendUserMsg({MENU_ITEM_CHOSEN, 2, static_cast<uintptr_t>(row), msg.p3});
        }
        consumed = 1;
    }
    KJMagMoveFocus(m_items, m_index, m_prevIndex);
    return consumed;
}
