/*
 * Keeps rows of pictures and texts, tracks which one is selected and draws the page that holds it.
 * Keys and pen taps arrive through MSGHandle, change the selection and first shown item, repaint
 * through ShowChanges and then report to the owner through Send. Drawing runs from Show through
 * ShowRows to DrawListItem, where a pen position passes from picture to text to note. Items and
 * indents sit in two parallel vectors that must be changed together. Row height and rows per page
 * derive from font, picture and area, and paging, hit testing and clipping all rely on them.
 */
#include "ui/UIList.h"

#include "core/KJGeometry.h"
#include "core/KJMsgID.h"
#include "core/KJResImage.h"
#include "core/KJScreenImage.h"
#include "core/KJTextLayout.h"
#include "ui/UIMsgID.h"
#include "ui/UIPen.h"

#include <algorithm>
#include <utility>

namespace {

// Added to the content height when rows are computed, and taken off again when a text is centred
// in its row.
constexpr int32_t kRowPad = 9;
constexpr int32_t kContentTop = 4;
constexpr int32_t kTextWidth = 90;
constexpr int32_t kNoteWidth = 45;
constexpr int32_t kTextGap = 5;
constexpr uint8_t kIndexFontSize = 12;
constexpr _zTSIZE kFrameCorner{10, 10};

// Null becomes an empty string, so the drawing code only has to test for empty.
std::u16string Copy(const kjchar* text) { return text != nullptr ? text : u""; }

// Moves each side outward, so width and height grow by twice the margin.
_zTRECT Grow(const _zTRECT& r, int32_t dx, int32_t dy) {
    return {r.x - dx, r.y - dy, r.w + 2 * dx, r.h + 2 * dy};
}

// Going through intptr_t keeps the sign, so an index of -1 fills the whole message word.
uintptr_t Word(int32_t v) { return static_cast<uintptr_t>(static_cast<intptr_t>(v)); }

} // namespace

UIList::UIList(uint32_t id, _zTSIZE size, _zTSIZE picture, uint8_t style)
    : UIBase(id), m_style(style != 0 ? 1 : 0), m_picW(picture.w), m_picH(picture.h) {
    // The area comes first because both the text widths and the rows per page are computed from
    // m_rect.
    AdjustArea(size);
    ResetTextWidths();
    ComputeRows();
}

void UIList::SetAttribution(_zTSIZE size, _zTSIZE picture, uint8_t style) {
    if (style > 1) {
        return;
    }
    m_style = style;
    AdjustArea(size);
    m_picW = picture.w;
    m_picH = picture.h;
    // Recomputing replaces a row height given earlier through SetHeight; SetFont does the same.
    ComputeRows();
    m_fillFocused = 1;
    m_fillUnfocused = 1;
}

void UIList::SetSize(_zTSIZE size) {
    AdjustArea(size);
    ResetTextWidths();
}

void UIList::SetFont(_zTFONT font) {
    m_font = font;
    ComputeRows();
    m_fillFocused = 1;
    m_fillUnfocused = 1;
}

void UIList::SetHeight(int16_t height) {
    // The height is used as a divisor for paging and hit testing, so it must stay positive.
    if (height <= 0) {
        return;
    }
    m_rowHeight = height;
    SetRowsPerPage();
}

void UIList::SetTextWidth(int32_t& text, int32_t& note) {
    if (text != 0) {
        m_textWidth = text;
    } else {
        text = m_textWidth;
    }
    if (note != 0) {
        m_noteWidth = note;
    } else {
        note = m_noteWidth;
    }
}

void UIList::SetPicWH(int32_t x, int32_t y) {
    m_marginX = x;
    m_marginY = y;
}

void UIList::SetSelectColor(_zTCOLOR focused, _zTCOLOR unfocused) {
    m_focusColor = focused;
    m_unfocusColor = unfocused;
}

void UIList::SetDisPlayNoFoucusBack(int whenFocused, int whenUnfocused) {
    m_fillFocused = whenFocused;
    m_fillUnfocused = whenUnfocused;
}

// While this font is unset, the focused selection is drawn like the other rows.
void UIList::SetFocusTextColor(_zTFONT font) { m_focusFont = std::make_unique<_zTFONT>(font); }

void UIList::SetIndexColor(int32_t index, _zTCOLOR color) {
    m_colorIndex = index;
    m_indexColor = color;
}

int UIList::Add(const kjchar* text, KJResImage* picture, KJResImage* pictureMask,
                const kjchar* note, KJResImage* secondPicture, KJResImage* secondMask,
                const kjchar* expandText, const kjchar* expandNote) {
    // The expand texts do not count: an item that has nothing else is refused.
    if (text == nullptr && picture == nullptr && pictureMask == nullptr && note == nullptr &&
        secondPicture == nullptr && secondMask == nullptr) {
        return 0;
    }
    // Indexes and GetListCount are 16-bit, so the list stops growing at the largest value they can
    // hold.
    if (m_items.size() >= static_cast<size_t>(INT16_MAX)) {
        return 0;
    }
    auto item = std::make_unique<_ListItem>();
    item->text = Copy(text);
    item->note = Copy(note);
    item->expandText = Copy(expandText);
    item->expandNote = Copy(expandNote);
    item->picture = picture;
    item->pictureMask = picture != nullptr ? pictureMask : nullptr;
    item->secondPicture = secondPicture;
    item->secondMask = secondPicture != nullptr ? secondMask : nullptr;
    m_items.push_back(std::move(item));
    // Each item needs its indent at the same position; the overload with an indent overwrites this
    // zero afterwards.
    m_indents.push_back(0);
    // Adding undoes an earlier SetDisPlayNoFoucusBack, so fills are to be switched off after the
    // items are in.
    m_fillFocused = 1;
    m_fillUnfocused = 1;
    return 1;
}

int UIList::Add(int32_t indent, const kjchar* text, KJResImage* picture,
                KJResImage* pictureMask, const kjchar* note, KJResImage* secondPicture,
                KJResImage* secondMask, const kjchar* expandText, const kjchar* expandNote) {
    if (Add(text, picture, pictureMask, note, secondPicture, secondMask, expandText,
            expandNote) == 0) {
        return 0;
    }
    m_indents.back() = indent;
    return 1;
}

void UIList::Delete(int16_t index) {
    if (!InItems(index)) {
        return;
    }
    m_items.erase(m_items.begin() + index);
    m_indents.erase(m_indents.begin() + index);
}

void UIList::ListUp(int16_t index) {
    if (index < 1 || !InItems(index)) {
        return;
    }
    std::swap(m_items[index], m_items[index - 1]);
    std::swap(m_indents[index], m_indents[index - 1]);
}

void UIList::ListDown(int16_t index) {
    // The test on index itself is needed: -1 would pass the second check as item 0 and then swap
    // with position -1.
    if (index < 0 || !InItems(index + 1)) {
        return;
    }
    std::swap(m_items[index], m_items[index + 1]);
    std::swap(m_indents[index], m_indents[index + 1]);
}

int32_t UIList::SetEnable(int16_t index, int32_t value) {
    if (!InItems(index)) {
        return 0;
    }
    return std::exchange(m_items[index]->enable, value);
}

int32_t UIList::SetOneEnable(int16_t index, int32_t value) {
    if (!InItems(index)) {
        return 0;
    }
    // Disabling touches this item only; the order and the other items stay as they are.
    if (value == 0) {
        return std::exchange(m_items[index]->enable, 0);
    }
    // Read before Stop, which clears the enable word of every item, this one included.
    const int32_t previous = m_items[index]->enable;
    Stop();
    m_items[index]->enable = value;
    // The rotation moves one item to the front and keeps the order of the rest: with index 2, A B
    // C D becomes C A B D. The indents follow in the same way.
    std::rotate(m_items.begin(), m_items.begin() + index, m_items.begin() + index + 1);
    std::rotate(m_indents.begin(), m_indents.begin() + index, m_indents.begin() + index + 1);
    return previous;
}

void UIList::Stop() {
    for (auto& item : m_items) {
        item->enable = 0;
    }
}

const _ListItem* UIList::GetItem(int16_t index) const {
    return InItems(index) ? m_items[index].get() : nullptr;
}

void UIList::SetIndex(int16_t index, int repaint) {
    if (index == m_selected || index < -1 || index >= GetListCount()) {
        return;
    }
    const int16_t old = m_selected;
    m_selected = index;
    if (repaint != 0) {
        ShowChanges(m_firstShown, old);
    }
    RePaintThis();
}

void UIList::SetPageIndex(int16_t index, int repaint) {
    if (index == m_firstShown || !InItems(index)) {
        return;
    }
    const int16_t old = m_firstShown;
    m_firstShown = index;
    if (repaint != 0) {
        // Handing over the old first item makes ShowChanges see a moved page and repaint the whole
        // list.
        ShowChanges(old, m_selected);
    }
}

void UIList::RePaintThis() { RePaint(GrownArea()); }

_zTRECT UIList::GrownArea() const {
    const _zTRECT whole{0, 0, m_rect.w, m_rect.h};
    if (m_style == 0 || m_paintFlag != 0) {
        return whole;
    }
    // In style 1 the selection frame may reach outside the list. With the back frame on, the
    // outline lies two margins from the picture, otherwise one. At the default margins of 8 and 2,
    // a 100 by 50 list repaints {-16, -4, 132, 58}.
    const int32_t k = m_backFrame != 0 ? 2 : 1;
    return Grow(whole, k * m_marginX, k * m_marginY);
}

void UIList::ShowChanges(int16_t oldFirst, int16_t oldIndex) {
    // Repainting single rows is enough only in style 0 with the page unmoved; a style 1 frame can
    // overlap its neighbours, and a turned page changes all rows.
    if (m_style != 0 || m_firstShown != oldFirst) {
        RePaintThis();
        return;
    }
    for (int32_t r = 0; r < m_rowsPerPage; ++r) {
        const int32_t i = m_firstShown + r;
        if (!InItems(i)) {
            return;
        }
        // Both the row that lost the selection and the one that gained it need drawing; if they
        // are the same, it is repainted once.
        if (i == oldIndex || i == m_selected) {
            RePaint({0, r * m_rowHeight, m_rect.w, m_rowHeight});
        }
    }
}

// No item has index -1, so in style 0 only the selected row is repainted, its fill being chosen by
// focus.
void UIList::OnFocusEvent(int) { ShowChanges(m_firstShown, -1); }

void UIList::Show(KJScreenImage* img, _zTPOINT origin) {
    ShowRows(img, origin, 0, m_rowsPerPage - 1);
}

// Only the rows the clip reaches: a row drawn again outside it lands on text that is not cleared.
void UIList::Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) {
    if (clip.h <= 0) {
        return;
    }
    // The last row comes from the last pixel inside the clip. With rows of 20, a clip at y 20 of
    // height 20 gives row 1 only; without the - 1 it would also reach row 2.
    ShowRows(img, origin, clip.y / m_rowHeight, (clip.y + clip.h - 1) / m_rowHeight);
}

void UIList::ShowRows(KJScreenImage* img, _zTPOINT origin, int32_t firstRow, int32_t lastRow) {
    const _zTRECT list = KJRectAdd(m_rect, origin);
    // A clip may reach beyond the rows of a page, so both ends are limited here.
    const int32_t last = std::min<int32_t>(lastRow, m_rowsPerPage - 1);
    for (int32_t r = std::max(firstRow, 0); r <= last; ++r) {
        const int32_t i = m_firstShown + r;
        if (!InItems(i)) {
            return;
        }
        DrawListItem(img, list, r, i);
    }
}

void UIList::DrawListItem(KJScreenImage* img, const _zTRECT& list, int32_t row, int32_t index) {
    const int32_t top = list.y + row * m_rowHeight;
    const _zTRECT selection{list.x + m_indents[index], top, list.w, m_rowHeight};
    // The excursion shifts the content but not the style 0 selection bar, while the indent shifts
    // both.
    _zTPOINT pen{list.x + m_excursion + m_indents[index], top + kContentTop};
    if (index == m_selected) {
        // The selection goes first, so that picture and texts land on top of its fill.
        DrawSelection(img, list, selection, pen);
    }
    // DrawImage advances the pen past the picture, and without a picture leaves it where it was,
    // so the text then takes the picture's place.
    DrawImage(img, *m_items[index], pen);
    if (m_style == 0) {
        if (m_font.size + kRowPad < m_rowHeight) {
            // Centres the text in a row taller than it needs: font 11 in a row of 40 moves down
            // (40 - 11 - 9) / 2 = 10.
            pen.y += (m_rowHeight - m_font.size - kRowPad) / 2;
        }
    } else {
        // Leaves room for the two margins that the selection frame can take below the picture.
        pen.y += 2 * m_marginY;
    }
    DrawText(img, list, index, pen);
    DrawNote(img, list, index, pen);
}

void UIList::FillSelection(KJScreenImage* img, const _zTRECT& r) {
    if (m_focus != 0 && m_fillFocused != 0) {
        img->FillRect(&r, m_focusColor);
    } else if (m_focus == 0 && m_fillUnfocused != 0) {
        img->FillRect(&r, m_unfocusColor);
    }
}

void UIList::DrawSelection(KJScreenImage* img, const _zTRECT& list, const _zTRECT& row,
                           _zTPOINT content) {
    if (m_style == 0) {
        FillSelection(img, row);
        return;
    }
    // Matches the centring in DrawImage, so the frame surrounds the picture; one wider than the
    // list starts at the left.
    const int32_t x0 = m_picW <= list.w ? content.x + (list.w - m_picW) / 2 : content.x;
    _zTRECT frame{x0, content.y, m_picW, m_picH};
    // Fill and outline are nested. A 40 by 30 picture with margins 8 and 2 gets a fill of 56 by 34
    // and, with focus, an outline of 72 by 38. Without the back frame the first step drops out and
    // the outline is 56 by 34.
    if (m_backFrame != 0) {
        frame = Grow(frame, m_marginX, m_marginY);
        FillSelection(img, frame);
    }
    if (m_focus != 0) {
        frame = Grow(frame, m_marginX, m_marginY);
        img->RoundRect(&frame, &kFrameCorner, m_frameColor);
    } else if (m_backFrame == 0) {
        frame = Grow(frame, m_marginX, m_marginY);
        if (m_fillUnfocused != 0) {
            img->RoundRect(&frame, &kFrameCorner, m_unfocusColor);
        }
    }
}

void UIList::DrawImage(KJScreenImage* img, const _ListItem& item, _zTPOINT& pen) {
    // The second picture appears only when the item is disabled and has one; otherwise the first
    // is used, even if it is null and nothing gets drawn.
    const bool first = item.enable != 0 || item.secondPicture == nullptr;
    KJResImage* picture = first ? item.picture : item.secondPicture;
    KJResImage* mask = first ? item.pictureMask : item.secondMask;
    if (picture == nullptr) {
        return;
    }
    int32_t x = pen.x;
    if (m_style != 0) {
        // Centred on its own: the text under it centres from the row's origin too.
        m_picW = std::min(m_picW, m_rect.w);
        x += (m_rect.w - m_picW) / 2;
    }
    if (mask != nullptr) {
        img->MaskDraw(picture, mask, x, pen.y);
    } else {
        // An unmasked picture is fitted whole into the configured picture size, whereas the masked
        // call above passes only a position.
        const _zTRECT dst{x, pen.y, m_picW, m_picH};
        const _zTRECT src{0, 0, picture->width(), picture->height()};
        img->draw(picture, &dst, &src);
    }
    if (m_style == 0) {
        pen.x += m_picW;
    } else {
        pen.y += m_picH;
    }
}

void UIList::DrawText(KJScreenImage* img, const _zTRECT& list, int32_t index, _zTPOINT& pen) {
    const std::u16string& text = m_items[index]->text;
    if (!text.empty()) {
        _zTFONT font = m_font;
        // The focus font outranks the colour set for a single index, which shows again once the
        // row loses focus or selection.
        if (index == m_selected && m_focus != 0 && m_focusFont != nullptr) {
            font = *m_focusFont;
        } else if (index == m_colorIndex) {
            font = {kIndexFontSize, m_indexColor};
        }
        _zTPOINT at = pen;
        if (m_style != 0) {
            _zTPOINT size{0, 0};
            img->GetTextSize(text.c_str(), 0, static_cast<int32_t>(text.size()), &m_font, size);
            // The limit keeps the offset from going negative: in a list 100 wide, a text of 60
            // starts at 20 and one of 140 at 0.
            at.x += (list.w - std::min(size.x, list.w)) / 2;
        }
        DrawLineText(img, &font, text.c_str(), at, m_textWidth, list);
    }
    // Advances even when the text is empty, so in style 0 the notes line up in one column for
    // equal indents and pictures.
    pen.x += m_textWidth + kTextGap;
}

void UIList::DrawNote(KJScreenImage* img, const _zTRECT& list, int32_t index, _zTPOINT pen) {
    const std::u16string& note = m_items[index]->note;
    if (!note.empty()) {
        DrawLineText(img, &m_font, note.c_str(), pen, m_noteWidth, list);
    }
}

int UIList::MSGHandle(_zTMSG msg) {
    switch (msg.id) {
    case MSG_KEY_UP:
        return KeyUp(msg);
    case MSG_PEN_DOWN:
    case MSG_PEN_UP:
        return Pen(msg);
    default:
        return 0;
    }
}

int UIList::KeyUp(const _zTMSG& msg) {
    const uint32_t key = KJWord32(msg.p1);
    switch (key) {
    case KEY_UP:
        return KeyUpArrow(msg.p3);
    case KEY_DOWN:
        return KeyDownArrow(msg.p3);
    case KEY_LEFT:
    case KEY_RIGHT:
        // The side keys are reported but not taken: the result 0 tells the caller that the list
        // did not use them.
        Send(UMSG_LIST_SIDE_KEY, static_cast<int32_t>(key));
        return 0;
    case KEY_SELECT:
        ShowChanges(m_firstShown, m_selected);
        Send(UMSG_LIST_OK, m_selected);
        return 1;
    default:
        return 0;
    }
}

int UIList::KeyUpArrow(uintptr_t p3) {
    // At the top there is no wrap. The owner still gets the message, and 0 is returned because
    // nothing moved.
    if (m_selected == 0) {
        Send(UMSG_LIST_UP, 0);
        return 0;
    }
    if (m_selected < 0) {
        return 0;
    }
    // Both old values are saved before SetPos overwrites them, since ShowChanges compares against
    // them.
    const int16_t oldFirst = m_firstShown;
    const int16_t old = m_selected;
    SetPos(old - 1);
    ShowChanges(oldFirst, old);
    Send(UMSG_LIST_SEL_CHANGED, m_selected, p3);
    // Carries the index just left: moving from 5 to 4 sends a selection change with 4, then this
    // with 5.
    Send(UMSG_LIST_UP, m_selected + 1);
    return 1;
}

int UIList::KeyDownArrow(uintptr_t p3) {
    const int16_t oldFirst = m_firstShown;
    const int16_t old = m_selected;
    if (old + 1 < GetListCount()) {
        SetPos(old + 1);
        ShowChanges(oldFirst, old);
        Send(UMSG_LIST_SEL_CHANGED, m_selected, p3);
        Send(UMSG_LIST_DOWN, m_selected - 1);
        return 1;
    }
    // Pressing Down on the last item is reported before anything changes. Style 1 stops there,
    // while style 0 goes on to wrap to the top.
    Send(UMSG_LIST_DOWN, old);
    if (m_style != 0) {
        return 0;
    }
    m_selected = 0;
    // The page and the first shown item must return to zero with the selection, or later paging
    // would count from the wrong page.
    m_page = 0;
    m_firstShown = 0;
    // With a single item the wrap ends where it began, so neither a repaint nor a selection change
    // follows.
    if (old != 0) {
        ShowChanges(oldFirst, old);
        Send(UMSG_LIST_SEL_CHANGED, 0, p3);
        Send(UMSG_LIST_DOWN, old);
    }
    return 1;
}

// In int: page + 1 times rows per page can pass the 16-bit range.
void UIList::SetPos(int32_t index) {
    m_selected = static_cast<int16_t>(index);
    if (m_rowsPerPage == 0 || m_items.empty()) {
        return;
    }
    // Turns at most one page, which suits moves of one item. With 5 rows per page, going from 4 to
    // 5 makes 5 the first item on page 1, and going back to 4 returns to page 0.
    if (index >= (m_page + 1) * m_rowsPerPage) {
        m_firstShown = static_cast<int16_t>(m_firstShown + m_rowsPerPage);
        ++m_page;
    } else if (m_page > 0 && index < m_page * m_rowsPerPage) {
        // SetPageIndex can leave the first item off a page boundary, so stepping back is stopped
        // at 0.
        m_firstShown = static_cast<int16_t>(std::max(m_firstShown - m_rowsPerPage, 0));
        --m_page;
    }
}

int32_t UIList::ItemAt(int32_t y, int32_t first) const {
    // A negative y needs its own test, because division rounds toward zero and -5 / 20 would hit
    // row 0. With rows of 20, 5 per page and first 5, y 45 gives item 7 and y 100 gives -1.
    if (y < 0 || y / m_rowHeight >= m_rowsPerPage) {
        return -1;
    }
    const int32_t i = first + y / m_rowHeight;
    return InItems(i) ? i : -1;
}

int UIList::Pen(const _zTMSG& msg) {
    const int32_t y = UIPenY(msg);
    if (y < 0) {
        return 0;
    }
    // The hit is resolved against the rows as they are on screen, before ResetFirstShown moves the
    // first item back to its page boundary.
    const int32_t i = ItemAt(y, m_firstShown);
    if (i < 0) {
        // A miss inside the list is still taken, but the selection stays and no message is sent.
        return 1;
    }
    const int16_t oldFirst = m_firstShown;
    const int16_t old = m_selected;
    ResetFirstShown();
    m_selected = static_cast<int16_t>(i);
    // The old first item was saved before the reset, so a shifted page is noticed here and
    // repainted whole.
    ShowChanges(oldFirst, old);
    // Pressing only selects; the tap is reported on release, with the item under the pen at that
    // moment.
    if (msg.id == MSG_PEN_DOWN) {
        RePaintThis();
    } else {
        Send(UMSG_LIST_TAPPED, m_selected);
    }
    return 1;
}

bool UIList::InItems(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(m_items.size());
}

void UIList::Send(uint32_t id, int32_t p2, uintptr_t p3) {
    // The list's own id goes along, so an owner with several lists can tell them apart.
    SendUserMsg({id, m_id, Word(p2), p3});
}

void UIList::ComputeRows() {
    // Style 1 stacks picture and text, so their heights add up; in style 0 the taller one counts.
    // Font 11 and a picture 30 high give 50 in style 1 and 39 in style 0.
    const int32_t content =
        m_style != 0 ? m_font.size + m_picH : std::max<int32_t>(m_font.size, m_picH);
    // The lower limit of 1 keeps the divisions by row height valid, and the upper one fits the
    // 16-bit field.
    m_rowHeight = static_cast<int16_t>(std::clamp(content + kRowPad, 1, int32_t{INT16_MAX}));
    SetRowsPerPage();
}

void UIList::SetRowsPerPage() {
    // Only whole rows count: a height of 110 with rows of 25 gives 4 and leaves a strip of 10. A
    // list lower than one row gets 0, which SetPos checks for.
    m_rowsPerPage = static_cast<int16_t>(std::clamp(m_rect.h / m_rowHeight, 0, int32_t{INT16_MAX}));
}

void UIList::ResetTextWidths() {
    // Style 1 centres its text across the list and so gets the full width; style 0 uses fixed
    // columns.
    m_textWidth = m_style != 0 ? m_rect.w : kTextWidth;
    m_noteWidth = m_style != 0 ? m_rect.w : kNoteWidth;
}
