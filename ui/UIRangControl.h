// The value model of a scroll bar: minimum, maximum, value, line and page steps and optional
// wrap-around. A plain member of its bar; owns nothing. Dispatcher thread.
#pragma once

#include <cstdint>

class UIRangControl {
public:
    // Sets the minimum first, so the value becomes the new minimum.
    void setRang(uint16_t minimum, uint16_t maximum);
    // The value follows the minimum.
    void setMin(uint16_t minimum);
    // The value is not clamped.
    void setMax(uint16_t maximum) { m_max = maximum; }
    // Clamped to the range.
    void setValure(uint16_t value);
    void setLineStep(uint16_t step) { m_line = step; }
    void setPageStep(uint16_t step) { m_page = step; }
    void setStep(uint16_t line, uint16_t page);

    uint16_t Valure() const { return m_value; }
    uint16_t MinValure() const { return m_min; }
    uint16_t MaxValure() const { return m_max; }
    uint16_t LineStep() const { return m_line; }
    // Also the number of values visible at once.
    uint16_t PageStep() const { return m_page; }

    // A step stops at the end it moves to; from that end, with wrap on, it jumps to the other.
    void addLine() { Add(m_line); }
    void addPage() { Add(m_page); }
    void subLine() { Sub(m_line); }
    void subPage() { Sub(m_page); }

    // Sets the wrap flag and returns it.
    int isBound(int wrap);

private:
    void Add(uint16_t step);
    void Sub(uint16_t step);

    uint16_t m_min = 0;
    uint16_t m_max = 1;
    uint16_t m_value = 0;
    uint16_t m_line = 1;
    uint16_t m_page = 1;
    int m_wrap = 0;
};
