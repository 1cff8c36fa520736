/*
 * Turns pointer and key input into changes of m_range and draws the result. PenDown and KeyDown
 * call countSlider first to refresh the rectangles that hit tests and drawing use. During a drag
 * m_dragOffset holds the pixels not yet turned into value steps, and drawSlider adds them so the
 * thumb follows the pointer. Pen positions are relative to the bar, while the rectangles are in
 * board coordinates.
 */
#include "ui/UIScrollBar.h"

#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJScreenImage.h"
#include "ui/UIMsgID.h"
#include "ui/UIPen.h"

#include <algorithm>

namespace {

constexpr int32_t kWidth = 12;
// Both end margins and the smallest thumb: 12 + 12 + 12.
constexpr int32_t kMinHeight = 36;
// The thumb travels between this far below the top and this far above the bottom.
constexpr int32_t kEnd = 12;
constexpr int32_t kMinThumb = 12;
constexpr int32_t kMiddlePiece = 8;
// In the order of the Picture enum, by which the constructor indexes it.
constexpr uint32_t kSlots[] = {253, 254, 255, 256, 257, 258, 259, 262, 263, 264};
constexpr _zTCOLOR kWhite{255, 255, 255, 0};
constexpr _zTCOLOR kBlack{0, 0, 0, 0};
constexpr _zTCOLOR kGrip{119, 163, 210, 0};

} // namespace

UIScrollBar::UIScrollBar(uint32_t id, int16_t minimum, int16_t maximum) : UIBase(id) {
    AdjustArea({kWidth, kMinHeight});
    m_keyFocus = 0;
    SetForwardKey(static_cast<int16_t>(KEY_LEFT));
    KJMainRes* res = KJGStatus::GetInst()->GetMainRes();
    for (int i = 0; i < PIC_COUNT; ++i) {
        m_pictures[i] = res->GetImage(kSlots[i]);
    }
    setRang(minimum, maximum);
}

void UIScrollBar::RegistView(UIBase* view) {
    if (view != this) {
        m_view = view;
    }
}

void UIScrollBar::Resize(const _zTSIZE* size) {
    if (size == nullptr) {
        return;
    }
    AdjustArea({kWidth, std::max(size->h, kMinHeight)});
}

void UIScrollBar::Size(_zTSIZE* size) const {
    if (size != nullptr) {
        *size = {m_rect.w, m_rect.h};
    }
}

void UIScrollBar::setRang(int16_t minimum, int16_t maximum) {
    m_range.setRang(static_cast<uint16_t>(minimum), static_cast<uint16_t>(maximum));
}

void UIScrollBar::setMin(int16_t minimum) { m_range.setMin(static_cast<uint16_t>(minimum)); }

void UIScrollBar::setMax(int16_t maximum) { m_range.setMax(static_cast<uint16_t>(maximum)); }

void UIScrollBar::setLineStep(int16_t step) { m_range.setLineStep(static_cast<uint16_t>(step)); }

void UIScrollBar::setPageStep(int16_t step) { m_range.setPageStep(static_cast<uint16_t>(step)); }

void UIScrollBar::setValure(int16_t value) {
    // The test comes before clamping. A view that sends a just reported value back during a drag
    // changes nothing, so m_dragOffset survives.
    if (static_cast<uint16_t>(value) == m_range.Valure()) {
        return;
    }
    m_range.setValure(static_cast<uint16_t>(value));
    m_dragOffset = 0;
    RePaintThis();
}

// All in int: maximum - minimum + 1 can be 65536.
void UIScrollBar::countSlider() {
    if (m_range.MaxValure() < m_range.MinValure()) {
        // setRang also moves the value to the new minimum: a range of 10 to 3 becomes 3 to 10 with
        // value 3.
        m_range.setRang(m_range.MaxValure(), m_range.MinValure());
    }
    const int32_t span = m_range.MaxValure() - m_range.MinValure();
    const int32_t shown = span < m_range.PageStep() ? span + 1 : m_range.PageStep();
    const int32_t x = m_rect.x;
    const int32_t y = m_rect.y;
    const int32_t h = m_rect.h;
    m_upArrow = {x + 2, y + 5, 9, 7};
    m_downArrow = {x + 2, y + h - kEnd, 9, 7};
    // With h 124, a range of 0 to 99 and page step 20, the track is 100 and the thumb 100 * 20 /
    // 100 = 20. Value 99 then puts the top at y + 12 + 80, so the thumb ends at y + 112.
    const int32_t length = std::max((h - 2 * kEnd) * shown / (span + 1), kMinThumb);
    int32_t top = y + kEnd;
    if (span != 0) {
        top += (h - length - 2 * kEnd) * (m_range.Valure() - m_range.MinValure()) / span;
        // setMax can leave the value above the maximum; this keeps the thumb off the lower arrow.
        top = std::min(top, y + h - kEnd - length);
    }
    m_thumb = {x + 2, top, 9, length};
}

void UIScrollBar::drawBackgroud(KJScreenImage* img, _zTPOINT origin) {
    const _zTRECT r = KJRectAdd(m_rect, origin);
    img->FillRect(&r, kWhite);
    img->line({r.x, r.y}, {r.x, r.y + r.h}, kBlack);
    img->line({r.x + 11, r.y}, {r.x + 11, r.y + r.h}, kBlack);
    img->line({r.x, r.y + r.h}, {r.x + kWidth, r.y + r.h}, kBlack);
    img->draw(m_pictures[m_upPressed != 0 ? PIC_UP_PRESSED : PIC_UP], m_upArrow.x + origin.x,
              m_upArrow.y + origin.y, nullptr);
    img->draw(m_pictures[m_downPressed != 0 ? PIC_DOWN_PRESSED : PIC_DOWN],
              m_downArrow.x + origin.x, m_downArrow.y + origin.y, nullptr);
}

void UIScrollBar::drawSlider(KJScreenImage* img, _zTPOINT origin) {
    const _zTRECT t = KJRectAdd(m_thumb, origin);
    const _zTRECT r = KJRectAdd(m_rect, origin);
    int32_t top = std::max(t.y + m_dragOffset, r.y + kEnd);
    top = std::min(top, r.y + r.h - t.h - kEnd);
    const int first = m_dragging != 0 ? PIC_DRAG_TOP : PIC_TOP;
    KJResImage* middle = m_pictures[first + 1];
    img->draw(m_pictures[first], t.x, top, nullptr);
    int32_t y = top + 2;
    const int32_t inner = t.h - 4;
    for (int32_t i = 0; i < inner / kMiddlePiece; ++i, y += kMiddlePiece) {
        img->draw(middle, t.x, y, nullptr);
    }
    // A partial piece is drawn over the end of the last full one, so it stops where the bottom cap
    // starts: height 27 leaves 23 rows, two pieces and 7, and the third overlaps by one.
    const int32_t rest = inner % kMiddlePiece;
    if (rest > 0) {
        img->draw(middle, t.x, y + rest - kMiddlePiece, nullptr);
        y += rest;
    }
    img->draw(m_pictures[first + 2], t.x, y, nullptr);
    for (int32_t i = 0, gy = top + t.h / 2; i < 3; ++i, gy += 2) {
        img->line({t.x + 2, gy}, {t.x + 7, gy}, kGrip);
        img->line({t.x + 2, gy + 1}, {t.x + 7, gy + 1}, kWhite);
    }
}

void UIScrollBar::Show(KJScreenImage* img, _zTPOINT origin) {
    countSlider();
    drawBackgroud(img, origin);
    drawSlider(img, origin);
}

void UIScrollBar::Show(KJScreenImage* img, _zTPOINT origin, _zTRECT) { Show(img, origin); }

int UIScrollBar::MSGHandle(_zTMSG msg) {
    switch (msg.id) {
    case MSG_PEN_DOWN:
        return PenDown(UIPenX(msg), UIPenY(msg));
    case MSG_PEN_UP:
        // m_dragOffset is kept, so the thumb stays where it was let go and the next drag goes on
        // from there.
        m_dragging = 0;
        countSlider();
        m_upPressed = 0;
        m_downPressed = 0;
        RePaintThis();
        return 1;
    case MSG_PEN_MOVE:
        return PenMove(UIPenX(msg), UIPenY(msg));
    case MSG_KEY_DOWN:
        return KeyDown(KJWord32(msg.p1));
    default:
        return 0;
    }
}

int UIScrollBar::PenDown(int32_t x, int32_t y) {
    countSlider();
    m_lastX = x;
    m_lastY = y;
    if (InArea(x, y, {0, 0, kWidth, m_rect.h}) != 0) {
        HitTrack(x, y);
    }
    RePaintThis();
    return 1;
}

void UIScrollBar::HitTrack(int32_t x, int32_t y) {
    // Brought from board to bar coordinates to compare with y. The arrows are tested before the
    // track around them; a press on the track moves one line step, not a page.
    const int32_t top = m_thumb.y - m_rect.y;
    if (InArea(x, y, {2, 5, 9, 7}) != 0) {
        Step(true);
        m_upPressed = 1;
    } else if (InArea(x, y, {2, m_rect.h - kEnd, 9, 7}) != 0) {
        Step(false);
        m_downPressed = 1;
    } else if (y < top) {
        Step(true);
    } else if (y <= top + m_thumb.h) {
        m_dragging = 1;
        return;
    } else {
        Step(false);
    }
    Notify();
}

int UIScrollBar::PenMove(int32_t x, int32_t y) {
    if (m_dragging == 0) {
        m_lastX = x;
        m_lastY = y;
        return 0;
    }
    if (y == m_lastY) {
        return 1;
    }
    m_dragOffset += y - m_lastY;
    m_lastX = x;
    m_lastY = y;
    const int32_t value = m_range.Valure();
    const int32_t minimum = m_range.MinValure();
    const int32_t maximum = m_range.MaxValure();
    // Pushing past an end stores no offset, so the thumb answers at once when the pointer turns
    // back.
    if ((value == minimum && m_dragOffset < 0) || (value == maximum && m_dragOffset > 0)) {
        m_dragOffset = 0;
        return 1;
    }
    const int32_t length = std::max(m_thumb.h, kMinThumb);
    // One value step per thumb length: value 5, offset 45 and length 20 give 7 with 5 pixels left.
    // Division and remainder truncate towards zero, so -45 gives 3 and -5.
    int32_t moved = value + m_dragOffset / length;
    m_dragOffset %= length;
    // Clamped while still signed; -1 cast to uint16_t would become 65535 and end at the maximum.
    if (moved < minimum || moved > maximum) {
        moved = moved < minimum ? minimum : maximum;
        m_dragOffset = 0;
    }
    m_range.setValure(static_cast<uint16_t>(moved));
    Notify();
    RePaintThis();
    return 1;
}

int UIScrollBar::KeyDown(uint32_t key) {
    m_dragging = 0;
    countSlider();
    if (key == KEY_UP) {
        Step(true);
    } else if (key == KEY_DOWN) {
        Step(false);
    }
    Notify();
    RePaintThis();
    return 1;
}

void UIScrollBar::Step(bool up) {
    // The minimum is at the top, so up subtracts.
    if (up) {
        m_range.subLine();
    } else {
        m_range.addLine();
    }
    m_dragOffset = 0;
}

void UIScrollBar::Notify() {
    // m_view only enables reporting; the message goes out through SendUserMsg.
    if (m_view != nullptr) {
        SendUserMsg({UMSG_SCROLL_CHANGED, m_id, m_range.Valure(), 0});
    }
}
