/*
 * Setters fill two fixed text buffers, the steps and a packed style word, and Show turns them into
 * a title, a bar and a text on each paint. The progress must stay between 0 and the total, so from
 * the initial zeros SetTotalStep has to come before SetProgress. Of the setters, only SetProgress
 * can repaint, and only when asked to.
 */
#include "ui/UIProgress.h"

#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "core/KJMainRes.h"
#include "core/KJScreenImage.h"
#include "core/kjstr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Title and amount flags 2, text on the bar, shown as p/t; SetFlag turns a flag from 2 to 1.
constexpr uint16_t kDefaultStyle = 0x2211;
constexpr uint16_t kPercent = 2;
constexpr uint16_t kUnder = 2;
constexpr _zTFONT kDefaultFont{12, {17, 17, 17, 0}};
constexpr _zTCOLOR kBarColor{121, 79, 66, 0};
constexpr uint32_t kBarSlot = 252;
constexpr int32_t kMinBar = 10;

// Copies at most max units and terminates.
void CopyCut(kjchar* dst, const kjchar* src, size_t max) {
    // dst needs room for max + 1 units. A title of 60 units keeps its first 49.
    const size_t n = std::min(kjstrlen(src), max);
    std::copy(src, src + n, dst);
    dst[n] = 0;
}

std::u16string Ascii(const char* s) { return std::u16string(s, s + strlen(s)); }

int32_t Width(KJScreenImage* img, const std::u16string& text, const _zTFONT* font) {
    _zTPOINT size{0, 0};
    if (!text.empty()) {
        img->GetTextSize(text.c_str(), 0, static_cast<int32_t>(text.size()), font, size);
    }
    return size.x;
}

} // namespace

UIProgress::UIProgress(uint32_t id, const kjchar* title, const kjchar* amount) : UIBase(id) {
    // Reset comes first because it writes the whole style word and empties both buffers, which
    // would undo SetTitle and SetAmountString.
    Reset();
    if (title != nullptr) {
        SetTitle(title);
    }
    if (amount != nullptr) {
        SetAmountString(amount);
    }
    m_bar = KJGStatus::GetInst()->GetMainRes()->GetImage(kBarSlot);
}

void UIProgress::Reset() {
    m_style = kDefaultStyle;
    m_font = kDefaultFont;
    m_noticeFont = kDefaultFont;
    m_progress = 0;
    m_total = 0;
    m_space = 0;
    m_barColor = kBarColor;
    m_title[0] = 0;
    m_amount[0] = 0;
}

int16_t UIProgress::SetProgress(int16_t step, int repaint) {
    if (step < 0 || step > m_total) {
        return -1;
    }
    m_progress = step;
    if (repaint != 0) {
        RePaintThis();
    }
    return step;
}

int16_t UIProgress::SetTotalStep(int16_t total) {
    if (total < 0 || total < m_progress) {
        return -1;
    }
    m_total = total;
    return total;
}

void UIProgress::Resize(const _zTSIZE* size) {
    if (size != nullptr) {
        // Only the width is taken from size. SetFont leaves the area alone, so a new font needs
        // another Resize.
        AdjustArea({size->w, m_font.size + 2});
    }
}

void UIProgress::Size(_zTSIZE* size) const {
    if (size != nullptr) {
        *size = {m_rect.w, m_rect.h};
    }
}

void UIProgress::SetFont(const _zTFONT* font) {
    if (font != nullptr) {
        m_font = *font;
    }
}

void UIProgress::SetNoticeFont(const _zTFONT* font) {
    if (font != nullptr) {
        m_noticeFont = *font;
    }
}

const kjchar* UIProgress::SetTitle(const kjchar* title) {
    if (title != nullptr) {
        CopyCut(m_title, title, kTitleMax);
        SetFlag(kTitleShift);
    }
    return m_title;
}

const kjchar* UIProgress::SetAmountString(const kjchar* amount) {
    if (amount != nullptr) {
        CopyCut(m_amount, amount, kAmountMax);
        SetFlag(kAmountShift);
    }
    return m_amount;
}

void UIProgress::SetFlag(uint16_t shift) {
    // Clears the four bits at shift and writes 1 there: shift 12 turns 0x2211 into 0x1211.
    m_style = static_cast<uint16_t>((m_style & ~(0xF << shift)) | (1 << shift));
}

std::u16string UIProgress::NoticeText() const {
    char digits[32];
    if (Field(0) != kPercent) {
        snprintf(digits, sizeof digits, "%d/%d", m_progress, m_total);
        return Ascii(digits) + m_amount;
    }
    // Hundredths of a percent: 1 of 3 gives 3333, shown as 33.33%, and 1 of 2 gives 5000, shown as
    // 50%. A zero total reads as 0%.
    const int32_t p = m_total == 0 ? 0 : m_progress * 10000 / m_total;
    if (p % 100 != 0) {
        snprintf(digits, sizeof digits, "%d.%02d%%", p / 100, p % 100);
    } else {
        snprintf(digits, sizeof digits, "%d%%", p / 100);
    }
    return Ascii(digits);
}

void UIProgress::Show(KJScreenImage* img, _zTPOINT origin) {
    const _zTRECT r = KJRectAdd(m_rect, origin);
    img->SetDefaultFont(&m_font);
    const std::u16string title(m_title);
    const int32_t titleWidth = Field(kTitleShift) == 1 ? Width(img, title, &m_font) : 0;
    const std::u16string text = NoticeText();
    const int32_t textWidth = Width(img, text, &m_noticeFont);
    // The bar takes what the title and gap leave of the width, but never less than the notice text
    // or kMinBar.
    const int32_t barWidth = std::max({r.w - titleWidth - m_space, textWidth, kMinBar});
    if (titleWidth + m_space + barWidth + textWidth > img->width()) {
        return;
    }
    if (!title.empty()) {
        img->TextOut(r.x, r.y + 1, m_title, &m_font);
    }
    const int32_t barX = r.x + titleWidth + m_space;
    const _zTRECT bar{barX, r.y, barWidth, m_font.size + 2};
    img->FillRect(&bar, m_barColor);
    // Pixel columns inside a one-pixel margin: 3 of 4 steps in a bar 102 wide fill 75 of 100.
    const int32_t filled = m_total == 0 ? 0 : m_progress * (barWidth - 2) / m_total;
    for (int32_t i = 0; i < filled; ++i) {
        img->draw(m_bar, barX + 1 + i, r.y + 1, nullptr);
    }
    const int32_t textY = Field(kPlaceShift) == kUnder ? r.y + m_font.size + 2 : r.y + 1;
    img->TextOut(barX + 1 + (barWidth - textWidth) / 2, textY, text.c_str(), &m_noticeFont);
}

// The clip is ignored and the whole control repainted.
void UIProgress::Show(KJScreenImage* img, _zTPOINT origin, _zTRECT) { Show(img, origin); }

int UIProgress::MSGHandle(_zTMSG) { return 0; }

void UIProgress::OnFocusEvent(int) {}
