/*
 * Paints pairs of status and value text from top to bottom, each Line call returning the position
 * for the next. Only the pointers are stored, so the buffers must outlive their use here, and text
 * changed in place shows at the next paint.
 */
#include "ui/UIStatus.h"

#include "core/KJGeometry.h"
#include "core/KJTextLayout.h"
#include "ui/UIMsgID.h"

UIStatus::UIStatus(_zTSIZE size) : UIBase(UI_ID_STATUS) {
    m_enable = 0;
    AdjustArea(size);
}

// Returns the new pair's index; unlike SetStatus it does not repaint.
int16_t UIStatus::AddStatus(kjchar* status, kjchar* value) {
    if (m_count >= kMaxPairs) {
        return -1;
    }
    m_statuses[m_count] = status;
    m_values[m_count] = value;
    return m_count++;
}

int16_t UIStatus::SetStatus(int16_t n, kjchar* status, kjchar* value) {
    // With no pair yet, n is ignored and the texts become pair 0.
    if (m_count == 0) {
        AddStatus(status, value);
        RePaintThis();
        return 0;
    }
    if (n < 0 || n >= m_count) {
        return -1;
    }
    m_statuses[n] = status;
    m_values[n] = value;
    RePaintThis();
    return n;
}

void UIStatus::SetStatusFont(_zTFONT font) {
    // Size 0 keeps the current font, so SetFont can change just one of the two.
    if (font.size != 0) {
        m_statusFont = font;
    }
}

void UIStatus::SetValueFont(_zTFONT font) {
    if (font.size != 0) {
        m_valueFont = font;
    }
}

void UIStatus::SetFont(_zTFONT status, _zTFONT value) {
    SetStatusFont(status);
    SetValueFont(value);
}

_zTSIZE UIStatus::Line(KJScreenImage* img, const _zTRECT& area, const _zTFONT& font, kjchar* text,
                       _zTSIZE pos) {
    if (text == nullptr) {
        return pos;
    }
    int32_t consumed = 0;
    pos = DrawText(img, area, &font, text, consumed, 0, 0, -1, pos, nullptr);
    // Text that ends partway along a row moves on by 8/5 of the font size: size 12 gives 96 / 5 =
    // 19.
    if (pos.w != 0) {
        pos = {0, pos.h + 8 * font.size / 5};
    }
    return pos;
}

void UIStatus::Show(KJScreenImage* img, _zTPOINT origin) {
    const _zTRECT area = KJRectAdd(m_rect, origin);
    _zTSIZE pos{0, 0};
    for (int16_t i = 0; i < m_count; ++i) {
        pos = Line(img, area, m_statusFont, m_statuses[i], pos);
        pos = Line(img, area, m_valueFont, m_values[i], {0, pos.h});
    }
}

void UIStatus::Show(KJScreenImage* img, _zTPOINT origin, _zTRECT) { Show(img, origin); }

int UIStatus::MSGHandle(_zTMSG) { return 0; }
