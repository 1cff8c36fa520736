// A narrow vertical scroll bar: a white track 12 pixels wide with an arrow at each end and a thumb
// whose length is the visible share of its range and whose place is the value. Worked by the
// pointer; once a view is registered every user action is reported as UMSG_SCROLL_CHANGED.
// Pictures belong to the skin image store; the owner deletes the bar. Dispatcher thread.
#pragma once

#include "ui/UIBase.h"
#include "ui/UIRangControl.h"

#include <cstdint>

class KJResImage;

class UIScrollBar : public UIBase {
public:
    // 12 x 36 at (0, 0), not key-focusable, forward key KEY_LEFT; the value starts at minimum.
    UIScrollBar(uint32_t id, int16_t minimum, int16_t maximum);

    // The bar itself is refused.
    void RegistView(UIBase* view);
    int isBound(int wrap) { return m_range.isBound(wrap); }
    // Width 12, height at least 36.
    void Resize(const _zTSIZE* size);
    void Size(_zTSIZE* size) const;

    // Forwarded to the range; no repaint.
    void setRang(int16_t minimum, int16_t maximum);
    void setMin(int16_t minimum);
    void setMax(int16_t maximum);
    void setLineStep(int16_t step);
    void setPageStep(int16_t step);
    int16_t Valure() const { return static_cast<int16_t>(m_range.Valure()); }
    int16_t MinValure() const { return static_cast<int16_t>(m_range.MinValure()); }
    int16_t MaxValure() const { return static_cast<int16_t>(m_range.MaxValure()); }
    int16_t LineStep() const { return static_cast<int16_t>(m_range.LineStep()); }
    int16_t PageStep() const { return static_cast<int16_t>(m_range.PageStep()); }
    // A different value is clamped, clears the drag offset and repaints; no message.
    void setValure(int16_t value);

    // The thumb and arrow rectangles, in the bar's board coordinates; puts a reversed range right.
    void countSlider();
    _zTRECT ThumbRect() const { return m_thumb; }
    _zTRECT UpArrowRect() const { return m_upArrow; }
    _zTRECT DownArrowRect() const { return m_downArrow; }
    int32_t DragOffset() const { return m_dragOffset; }
    void drawBackgroud(KJScreenImage* img, _zTPOINT origin);
    void drawSlider(KJScreenImage* img, _zTPOINT origin);

    void Show(KJScreenImage* img, _zTPOINT origin) override;
    void Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;
    int MSGHandle(_zTMSG msg) override;

private:
    enum Picture {
        PIC_UP,
        PIC_DOWN,
        PIC_UP_PRESSED,
        PIC_DOWN_PRESSED,
        PIC_TOP,
        PIC_MIDDLE,
        PIC_BOTTOM,
        PIC_DRAG_TOP,
        PIC_DRAG_MIDDLE,
        PIC_DRAG_BOTTOM,
        PIC_COUNT
    };

    int PenDown(int32_t x, int32_t y);
    // An arrow, the track above or below the thumb, or the thumb.
    void HitTrack(int32_t x, int32_t y);
    int PenMove(int32_t x, int32_t y);
    int KeyDown(uint32_t key);
    // A step by the arrows, the track or a key: the drag offset is cleared.
    void Step(bool up);
    void Notify();

    _zTRECT m_thumb{};
    UIRangControl m_range;
    _zTRECT m_upArrow{};
    _zTRECT m_downArrow{};
    KJResImage* m_pictures[PIC_COUNT] = {};
    int m_upPressed = 0;
    int m_downPressed = 0;
    UIBase* m_view = nullptr;
    int m_dragging = 0;
    int32_t m_lastX = 0;
    int32_t m_lastY = 0;
    int32_t m_dragOffset = 0;
};
