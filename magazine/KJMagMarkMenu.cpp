/*
 * Builds two fixed items and one per stored bookmark when it is constructed, so its content is a
 * snapshot that a later bookmark change does not reach. Item i above 1 stands for bookmark i - 2,
 * an offset the reading screen uses too. Whether an item is usable is kept in its button, where
 * IsDisable is nonzero for a usable one and SetDisable(0) switches it off. Up and down are handled
 * here, a pen release sends MENU_ITEM_CHOSEN, and the select key is left to the owner.
 */
#include "magazine/KJMagMarkMenu.h"

#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/kjstr.h"
#include "magazine/KJMagMenuFaces.h"
#include "ui/UIButton.h"
#include "ui/UIMsgID.h"
#include "ui/UIStatic.h"

namespace {
constexpr uint32_t kFirstId = 3300;
constexpr int32_t kWidth = 81;
constexpr int16_t kCaptionX = 15;
constexpr _zTCOLOR kCaption{17, 17, 17, 0};
constexpr _zTCOLOR kCaptionOff{162, 162, 162, 0};
} // namespace

KJMagMarkMenu::KJMagMarkMenu(uint32_t magId)
    : UIBoard(3004, 0, 0, {0, 0, 0, 0}, 0) {
    KJGStatus* status = KJGStatus::GetInst();
    uint16_t marks = status->GetMarkCount(magId);
    // The limit keeps the copies below inside m_texts and the items inside m_items.
    if (marks > KJ_MARK_MAX) {
        marks = KJ_MARK_MAX;
    }
    m_count = static_cast<uint16_t>(2 + marks);
    for (uint16_t i = 0; i < marks; ++i) {
        const kjchar* text = status->GetMarkText(magId, i);
        if (text != nullptr) {
            kjstrcpy(m_texts[i], text, KJ_MARK_UNITS);
        }
    }
    m_background = new UIStatic(this, 3299, {240, 320});
    for (uint16_t i = 0; i < m_count; ++i) {
        m_items[i] = new UIButton(kFirstId + i, {kWidth, kRow}, 1, KJMagFace(39), KJMagFace(24),
                                  nullptr, nullptr);
        m_items[i]->SetExcursion(kCaptionX);
        m_items[i]->SetHeight(kWidth);
        m_items[i]->SetNoLocalRepaint(1);
        // Items 0 and 1 take texts 8 and 9 of the global state; item 2 takes m_texts[0], the first
        // bookmark.
        m_items[i]->AddText(i < 2 ? status->GetText(static_cast<int16_t>(8 + i)) : m_texts[i - 2]);
    }
    for (uint16_t i = 0; i < 2; ++i) {
        m_items[i]->SetTextColor(&kCaption, nullptr, nullptr, &kCaptionOff);
    }
    // With two bookmarks there are four items: 4 * 24 + 10 = 106 high.
    AdjustArea({kWidth, m_count * kRow + kMargin});
    for (uint16_t i = 0; i < m_count; ++i) {
        AddUI({0, kRow * i}, m_items[i], 0, 1);
    }
    // Without bookmarks there is nothing to delete, so item 1 goes off.
    if (marks == 0) {
        m_items[1]->SetDisable(0);
    }
    // A full list switches adding off, and the index starts at 1 because item 0 could not be used.
    if (marks == KJ_MARK_MAX) {
        m_items[0]->SetDisable(0);
        m_index = 1;
    }
    m_prevIndex = m_index;
    SetFocusToUI(m_items[m_index], 1);
}

KJMagMarkMenu::~KJMagMarkMenu() {
    // Slots past m_count are null, and deleting null does nothing.
    for (UIButton* item : m_items) {
        delete item;
    }
    delete m_background;
}

int KJMagMarkMenu::CanAddMark() const {
    return m_items[0]->IsDisable();
}

int KJMagMarkMenu::CanDelMark() const {
    return m_items[1]->IsDisable();
}

const kjchar* KJMagMarkMenu::GetMarkText(int16_t i) const {
    // With m_count = 3 there is one bookmark: i = 0 passes, while i = 1 gives 3 >= 3 and null.
    if (i < 0 || i >= static_cast<int16_t>(KJ_MARK_MAX) || i + 2 >= m_count) {
        return nullptr;
    }
    return m_texts[i];
}

void KJMagMarkMenu::Step(int direction) {
    for (uint16_t tries = 0; tries < m_count; ++tries) {
        m_index = static_cast<uint16_t>((m_index + m_count + direction) % m_count);
        if (m_items[m_index]->IsDisable() != 0) {
            return;
        }
    }
}

int KJMagMarkMenu::MSGHandle(_zTMSG msg) {
    int consumed = 0;
    if (msg.id == MSG_KEY_UP && (msg.p1 == KEY_UP || msg.p1 == KEY_DOWN)) {
        uint16_t old = m_index;
        Step(msg.p1 == KEY_UP ? -1 : 1);
        // When no other item is usable, Step comes round to the same one, and the focus is left
        // alone.
        if (m_index != old && old < m_count) {
            m_items[m_index]->SetFocus(1);
            m_items[old]->SetFocus(0);
        }
        consumed = 1;
    } else if (msg.id == MSG_PEN_UP) {
        // The menu begins 120 down the screen: y = 170 gives (170 - 120) / 24 = 2, the first
        // bookmark.
        int32_t row = (static_cast<int32_t>(msg.p2) - kTop) / kRow;
        // A release above the menu has no item; the screen ignores indexes past its commands.
        m_index = static_cast<uint16_t>(row < 0 ? kMaxItems : row);
        SendUserMsg({MENU_ITEM_CHOSEN, 1, m_index, msg.p3});
        consumed = 1;
    }
    m_prevIndex = m_index;
    return consumed;
}
