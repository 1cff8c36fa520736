// A one-line progress indicator: an optional title, then a bar that fills from the left, with the
// progress as "p/t" and a unit text, or as a percentage, on the bar or under it. The bar picture
// belongs to the skin image store; the owner deletes the control. Dispatcher thread.
#pragma once

#include "ui/UIBase.h"

#include <cstdint>
#include <string>

class KJResImage;

class UIProgress : public UIBase {
public:
    // Style fields: bits 12-15 the title flag, 8-11 the amount flag, 4-7 the text position
    // (2: under the bar), 0-3 the text kind (2: a percentage).
    static constexpr uint16_t kTitleShift = 12;
    static constexpr uint16_t kAmountShift = 8;
    static constexpr uint16_t kPlaceShift = 4;
    static constexpr size_t kTitleMax = 49;
    static constexpr size_t kAmountMax = 29;

    // Either text may be null; a longer text is cut to its buffer.
    UIProgress(uint32_t id, const kjchar* title, const kjchar* amount);

    void Reset();
    void SetStyle(int16_t style) { m_style = static_cast<uint16_t>(style); }
    int16_t Style() const { return static_cast<int16_t>(m_style); }
    // -1, nothing changed, for a step below 0 or above the total.
    int16_t SetProgress(int16_t step, int repaint);
    int16_t Progress() const { return m_progress; }
    // -1, nothing changed, for a total below 0 or below the progress.
    int16_t SetTotalStep(int16_t total);
    int16_t TotalStep() const { return m_total; }
    // The height follows the font.
    void Resize(const _zTSIZE* size);
    void Size(_zTSIZE* size) const;
    void SetFont(const _zTFONT* font);
    void SetNoticeFont(const _zTFONT* font);
    const _zTFONT* Font() const { return &m_font; }
    const _zTFONT* NoticeFont() const { return &m_noticeFont; }
    // Null only reads the buffer.
    const kjchar* SetTitle(const kjchar* title);
    const kjchar* Title() const { return m_title; }
    void SetSpace(int16_t space) { m_space = space; }
    const kjchar* SetAmountString(const kjchar* amount);
    const kjchar* AmountString() const { return m_amount; }

    // The text the control shows for its progress.
    std::u16string NoticeText() const;

    void Show(KJScreenImage* img, _zTPOINT origin) override;
    void Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;
    int MSGHandle(_zTMSG msg) override;
    void OnFocusEvent(int focus) override;

private:
    void SetFlag(uint16_t shift);
    uint16_t Field(uint16_t shift) const { return (m_style >> shift) & 0xF; }

    uint16_t m_style = 0;
    _zTFONT m_font{};
    _zTFONT m_noticeFont{};
    int16_t m_progress = 0;
    int16_t m_total = 0;
    int16_t m_space = 0;
    _zTCOLOR m_barColor{};
    kjchar m_title[kTitleMax + 1] = {};
    kjchar m_amount[kAmountMax + 1] = {};
    KJResImage* m_bar = nullptr;
};
