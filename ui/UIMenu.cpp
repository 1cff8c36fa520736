/*
 * Runs a column of menu items: keys and taps move or confirm the selected index, and Show paints
 * the items and records where. MSGHandle rejects input while the index is outside the items, so
 * the key handlers can use it unchecked. State changes come first, then Repanit with the rectangle
 * of the last Show, then the message through Send. Items can change without the index being
 * touched, so Show begins with ValidateIndex, which brings it to an enabled item if there is one.
 */
#include "ui/UIMenu.h"

#include "core/KJGStatus.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJResImage.h"
#include "core/KJScreenImage.h"
#include "core/KJTextLayout.h"
#include "ui/UIBoard.h"
#include "ui/UIMsgID.h"

namespace {

constexpr uint32_t kArrowSlot = 151;
constexpr uint32_t kArrowMaskSlot = 152;
constexpr int32_t kArrowHeight = 9;
constexpr _zTFONT kTextFont{12, {0xFF, 0xFF, 0xFF, 0}};
constexpr _zTCOLOR kFrame{0, 0, 0, 0};

uint8_t Clamped(uint8_t size, int32_t limit) {
    return size > limit ? static_cast<uint8_t>(limit) : size;
}

} // namespace

UIMenu::UIMenu(uint32_t id, _zTSIZE itemSize, uint32_t type)
    : UIBase(id), m_itemWidth(itemSize.w), m_itemHeight(itemSize.h), m_menuId(id),
      m_choiceMessage(type == UI_MENU_TYPE_B ? MENU_ITEM_CHOSEN_B : MENU_ITEM_CHOSEN) {
    m_overlay = 1;
    Resize();
}

UIMenu::~UIMenu() = default;

void UIMenu::Resize() {
    AdjustArea({m_itemWidth, m_itemHeight * GetCount()});
}

void UIMenu::AddMenuItem(const kjchar* text) {
    if (text == nullptr) {
        return;
    }
    m_items.push_back({text, ITEM_ENABLED, 0});
    Resize();
}

void UIMenu::ModifyItem(int16_t i, const kjchar* text) {
    if (InItems(i) && text != nullptr) {
        m_items[static_cast<size_t>(i)].text = text;
    }
}

int UIMenu::SetMenuItem(int16_t i, KJResImage* normal, KJResImage* selected, KJResImage* normalMask,
                        KJResImage* selectedMask, char kind, const kjchar* text) {
    if (!InItems(i)) {
        return 0;
    }
    // A null text keeps the old one, so images can be replaced alone. The index must still be
    // valid, but kind alone decides which images are set: kind 1 fills m_first whatever i is.
    ModifyItem(i, text);
    if (kind == 0) {
        m_middleNormal = normal;
        m_middleSelected = selected;
    } else if (kind == 1) {
        m_first = {normal, normalMask, selected, selectedMask};
    } else if (kind == 2) {
        m_last = {normal, normalMask, selected, selectedMask};
    }
    Repanit();
    return 1;
}

void UIMenu::SetItemExpand(int16_t i, int on) {
    if (InItems(i)) {
        // Stored as exactly 1 because DrawItemText draws the arrow only for that value.
        m_items[static_cast<size_t>(i)].expand = on != 0 ? 1 : 0;
    }
}

void UIMenu::SetFont(_zTFONT normal, _zTFONT focused, _zTFONT third) {
    normal.size = Clamped(normal.size, m_itemHeight);
    focused.size = Clamped(focused.size, m_itemHeight);
    third.size = Clamped(third.size, m_itemHeight);
    m_normalFont = normal;
    m_focusedFont = focused;
    m_thirdFont = third;
}

void UIMenu::SetAble(int16_t i) {
    if (InItems(i)) {
        m_items[static_cast<size_t>(i)].state = ITEM_ENABLED;
    }
}

void UIMenu::SetItemDisable(int16_t i) {
    if (InItems(i)) {
        m_items[static_cast<size_t>(i)].state = ITEM_DISABLED;
    }
}

void UIMenu::KeyHanleEvent() {
    if (InItems(m_index) && Enabled(m_index)) {
        SendChoice();
    }
}

void UIMenu::SendBackMsg() {
    Send(MENU_BACK, m_index);
}

void UIMenu::Repanit() {
    UIBoard::GetGlobalBoard()->RePaint(m_drawn);
}

void UIMenu::DeleteAllItem() {
    // The index is left alone: MSGHandle ignores input while the list is empty, and a Show of the
    // empty menu sets the index to 0.
    m_items.clear();
    Resize();
}

// Everything is changed and repainted before the message goes out: the owner may delete the
// menu while it handles it.
void UIMenu::Send(uint32_t message, int32_t p2) {
    SendUserMsg({message, m_menuId, static_cast<uintptr_t>(p2), 0});
}

void UIMenu::SendChoice() {
    Send(m_choiceMessage, m_index);
}

int32_t UIMenu::NextEnabled(int32_t step) const {
    const int32_t count = GetCount();
    for (int32_t k = 1; k < count; ++k) {
        // The second modulo brings negative remainders into range: with 4 items, index 0 and step
        // -1, k = 1 gives -1, then 3. Since k stops at count - 1, the current item is never
        // returned.
        const int32_t j = ((m_index + step * k) % count + count) % count;
        if (Enabled(j)) {
            return j;
        }
    }
    return -1;
}

int UIMenu::Move(int32_t step, uint32_t message) {
    if (GetCount() <= 1) {
        Repanit();
        return 1;
    }
    const int32_t next = NextEnabled(step);
    // Nowhere to go: the key counts as handled, but nothing is repainted or sent.
    if (next < 0) {
        return 1;
    }
    m_index = static_cast<int16_t>(next);
    Repanit();
    Send(message, m_index);
    return 1;
}

int UIMenu::Choose() {
    // A refused select returns 0 and sends nothing; the flag is what GetStatus reports until the
    // next select or tap on an item.
    if (!Enabled(m_index)) {
        m_lastChoiceDisabled = 1;
        return 0;
    }
    m_lastChoiceDisabled = 0;
    Repanit();
    SendChoice();
    return 1;
}

int UIMenu::KeyUp(uint32_t key) {
    switch (key) {
    case KEY_UP:
        return Move(-1, MENU_UP);
    case KEY_DOWN:
        return Move(1, MENU_DOWN);
    case KEY_LEFT:
        Repanit();
        Send(MENU_LEFT, 0);
        return 1;
    case KEY_RIGHT:
        Repanit();
        Send(MENU_RIGHT, 0);
        return 1;
    case KEY_SELECT:
        return Choose();
    default:
        return 0;
    }
}

int UIMenu::PenUp(int32_t y) {
    if (m_itemHeight <= 0) {
        return 0;
    }
    const int32_t row = y / m_itemHeight;
    if (!InItems(row)) {
        return 0;
    }
    if (!Enabled(row)) {
        m_lastChoiceDisabled = 1;
        return 0;
    }
    m_index = static_cast<int16_t>(row);
    m_lastChoiceDisabled = 0;
    Repanit();
    SendChoice();
    return 1;
}

int UIMenu::MSGHandle(_zTMSG msg) {
    if (!InItems(m_index)) {
        return 0;
    }
    const uint32_t id = KJWord32(msg.id);
    if (id == MSG_KEY_UP) {
        return KeyUp(KJWord32(msg.p1));
    }
    if (id == MSG_PEN_UP) {
        return PenUp(static_cast<int32_t>(msg.p2));
    }
    Repanit();
    return 1;
}

void UIMenu::ValidateIndex() {
    const int32_t count = GetCount();
    if (!InItems(m_index)) {
        m_index = 0;
    }
    // At most count steps, so a menu with every item disabled ends at its starting index instead
    // of looping for ever. With items 1 and 2 of 3 disabled, index 1 goes to 2, then 0.
    for (int32_t k = 0; k < count && !Enabled(m_index); ++k) {
        m_index = static_cast<int16_t>((m_index + 1) % count);
    }
}

void UIMenu::DrawEnd(KJScreenImage* img, const EndImages& end, bool selected, const _zTRECT& item) {
    KJResImage* picture = selected ? end.selected : end.normal;
    KJResImage* mask = selected ? end.selectedMask : end.normalMask;
    // Without a mask this end item gets no background at all, not even the tiles.
    if (mask != nullptr) {
        img->MaskDraw(picture, mask, item.x, item.y);
    }
}

void UIMenu::DrawTiles(KJScreenImage* img, bool selected, const _zTRECT& item) const {
    if (m_middleNormal == nullptr) {
        return;
    }
    // The normal tile sets the step even when the selected one is drawn. The last tile may pass
    // the right edge: a width of 100 with 30 pixel tiles puts them at 0, 30, 60 and 90.
    const int32_t step = m_middleNormal->width();
    KJResImage* tile = selected && m_middleSelected != nullptr ? m_middleSelected : m_middleNormal;
    // A tile without width would never cover the item.
    for (int32_t x = item.x; step > 0 && x < item.x + item.w; x += step) {
        img->draw(tile, x, item.y, nullptr);
    }
}

void UIMenu::DrawBackground(KJScreenImage* img, int32_t i, const _zTRECT& item) const {
    const bool selected = i == m_index;
    // A single item is both first and last; the first images win, and the last ones serve only
    // when the first are unset.
    if (i == 0 && m_first.normal != nullptr) {
        DrawEnd(img, m_first, selected, item);
    } else if (i == GetCount() - 1 && m_last.normal != nullptr) {
        DrawEnd(img, m_last, selected, item);
    } else {
        DrawTiles(img, selected, item);
    }
}

void UIMenu::DrawItemText(KJScreenImage* img, const Item& item, const _zTRECT& r) const {
    _zTPOINT size{0, 0};
    img->GetTextSize(item.text.c_str(), 0, static_cast<int32_t>(item.text.size()), &m_normalFont,
                     size);
    const _zTPOINT pen{r.x + (r.w - size.x) / 2 + 1, r.y + (r.h - m_normalFont.size) / 2 + 1};
    DrawLineText(img, &kTextFont, item.text.c_str(), pen, r.w, {pen.x, pen.y, r.w, r.h});
    if (item.expand != 1) {
        return;
    }
    KJMainRes* res = KJGStatus::GetInst()->GetMainRes();
    // The arrow starts 5 pixels inside the right edge; in a 20 pixel item its top is (20 - 9) / 2
    // + 2 = 7 pixels down.
    img->MaskDraw(res->GetImage(kArrowSlot), res->GetImage(kArrowMaskSlot), r.x + r.w - 5,
                  r.y + (r.h - kArrowHeight) / 2 + 2);
}

void UIMenu::DrawFrame(KJScreenImage* img, _zTRECT all) const {
    // A first item with its own images stays outside the outline. The rectangle is a copy, so the
    // caller's m_drawn still covers the whole menu.
    if (m_first.normal != nullptr) {
        all.y += m_itemHeight;
        all.h -= m_itemHeight;
    }
    img->DrawRect(&all, kFrame);
}

void UIMenu::Show(KJScreenImage* img, _zTPOINT origin) {
    if (img == nullptr) {
        return;
    }
    ValidateIndex();
    if (m_items.empty()) {
        return;
    }
    const int32_t left = m_rect.x + origin.x;
    const int32_t top = m_rect.y + origin.y;
    // Saved in image coordinates for Repanit; items added after this lie outside it until the next
    // Show.
    m_drawn = {left, top, m_itemWidth, m_itemHeight * GetCount()};
    Resize();
    for (int32_t i = 0; i < GetCount(); ++i) {
        const _zTRECT item{left, top + i * m_itemHeight, m_itemWidth, m_itemHeight};
        DrawBackground(img, i, item);
        DrawItemText(img, m_items[static_cast<size_t>(i)], item);
    }
    DrawFrame(img, m_drawn);
}

void UIMenu::Show(KJScreenImage* img, _zTPOINT origin, _zTRECT) {
    Show(img, origin);
}
