/*
 * Keeps a list of text rows, paints them with one row highlighted, and turns key and pen releases
 * into a moved highlight or a choice message. Key handling and painting read the index through
 * GetSelected, which fits the stored value to the current item count. Up and down store an index
 * and repaint; select and a tap end in Choose, after which no member is touched.
 */
#include "ui/UIListBox.h"

#include "core/KJGeometry.h"
#include "core/KJMsgID.h"
#include "core/KJScreenImage.h"
#include "core/KJTextLayout.h"
#include "ui/UIMsgID.h"
#include "ui/UIPen.h"

namespace {

constexpr _zTCOLOR kBackground{255, 255, 255, 0};
constexpr _zTCOLOR kHighlight{32, 173, 229, 0};
constexpr _zTCOLOR kFrame{0, 0, 0, 0};

} // namespace

UIListBox::UIListBox(uint32_t id, _zTSIZE itemSize, _zTFONT font)
    : UIBase(id), m_itemWidth(itemSize.w), m_itemHeight(itemSize.h), m_font(font) {}

UIListBox::~UIListBox() = default;

int UIListBox::AddItem(const kjchar* text, uint8_t info) {
    // The limit keeps the count and every index within uint8_t; a 256th item would make GetCount
    // return 0.
    if (m_items.size() >= kMaxItems) {
        return 0;
    }
    m_items.push_back({text != nullptr ? text : u"", info});
    AdjustArea({m_itemWidth, m_itemHeight * GetCount()});
    return 1;
}

const kjchar* UIListBox::GetInfo(uint8_t index) const {
    return index < m_items.size() ? m_items[index].text.c_str() : nullptr;
}

uint8_t UIListBox::GetSelected() const {
    if (m_items.empty()) {
        return m_selected;
    }
    // A fresh box holds index 1, so with one item this gives 0; the stored value stays 1 and
    // counts again once a second item is added.
    return m_selected < GetCount() ? m_selected : static_cast<uint8_t>(GetCount() - 1);
}

void UIListBox::Show(KJScreenImage* img, _zTPOINT origin) {
    if (img == nullptr) {
        return;
    }
    const _zTRECT box = KJRectAdd(m_rect, origin);
    img->FillRect(&box, kBackground);
    const uint8_t selected = GetSelected();
    for (size_t i = 0; i < m_items.size(); ++i) {
        const int32_t top = box.y + static_cast<int32_t>(i) * m_itemHeight;
        if (i == selected) {
            const _zTRECT row{box.x, top, box.w, m_itemHeight};
            img->FillRect(&row, kHighlight);
        }
        // Centres the text by font size, one pixel lower: in a 20 pixel row a 12 pixel font starts
        // (20 - 12) / 2 + 1 = 5 pixels below the row's top.
        const _zTPOINT pen{box.x + 2, top + (m_itemHeight - m_font.size) / 2 + 1};
        DrawLineText(img, &m_font, m_items[i].text.c_str(), pen, m_itemWidth,
                     {pen.x, pen.y, m_itemWidth, m_itemHeight});
    }
    img->DrawRect(&box, kFrame);
}

void UIListBox::Show(KJScreenImage* img, _zTPOINT origin, _zTRECT) {
    Show(img, origin);
}

void UIListBox::OnFocusEvent(int) {}

// The selection is set before the message goes out: the owner may delete the box meanwhile.
void UIListBox::Choose(uint8_t index) {
    SendUserMsg({UMSG_LISTBOX_CHOSEN, index, 0, 0});
}

int UIListBox::KeyUp(uint32_t key) {
    if (key != KEY_UP && key != KEY_DOWN && key != KEY_SELECT) {
        return 0;
    }
    if (m_items.empty()) {
        return 1;
    }
    // Needs the empty check above: with no items the subtraction would wrap to 255.
    const uint8_t last = static_cast<uint8_t>(GetCount() - 1);
    const uint8_t selected = GetSelected();
    if (key == KEY_SELECT) {
        Choose(selected);
        return 1;
    }
    if (key == KEY_DOWN) {
        m_selected = selected == last ? 0 : static_cast<uint8_t>(selected + 1);
    } else {
        m_selected = selected == 0 ? last : static_cast<uint8_t>(selected - 1);
    }
    RePaintThis();
    return 1;
}

int UIListBox::PenUp(int32_t y) {
    // Keeps a zero height from reaching the division below.
    if (m_itemHeight <= 0) {
        return 0;
    }
    const int32_t row = y / m_itemHeight;
    if (row < 0 || row >= GetCount()) {
        return 0;
    }
    m_selected = static_cast<uint8_t>(row);
    Choose(m_selected);
    return 1;
}

int UIListBox::MSGHandle(_zTMSG msg) {
    const uint32_t id = KJWord32(msg.id);
    if (id == MSG_KEY_UP) {
        return KeyUp(KJWord32(msg.p1));
    }
    if (id == MSG_PEN_UP) {
        return PenUp(UIPenY(msg));
    }
    return 1;
}
