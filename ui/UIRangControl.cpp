/*
 * setValure and the steps keep the value in range; setMin and setMax do not compare it with the
 * other end.
 */
#include "ui/UIRangControl.h"

#include <algorithm>

void UIRangControl::setRang(uint16_t minimum, uint16_t maximum) {
    setMin(minimum);
    setMax(maximum);
}

void UIRangControl::setMin(uint16_t minimum) {
    m_min = minimum;
    m_value = minimum;
}

void UIRangControl::setValure(uint16_t value) {
    if (value > m_max) {
        value = m_max;
    }
    // The minimum is checked last, so it wins when the range is reversed.
    if (value < m_min) {
        value = m_min;
    }
    m_value = value;
}

void UIRangControl::setStep(uint16_t line, uint16_t page) {
    m_line = line;
    m_page = page;
}

int UIRangControl::isBound(int wrap) {
    m_wrap = wrap;
    return m_wrap;
}

// In int: value + step can pass 65535.
void UIRangControl::Add(uint16_t step) {
    // With 0 to 100, 95 plus 10 stops at 100; only a further step from there wraps to 0.
    if (m_value != m_max) {
        m_value = static_cast<uint16_t>(std::min<int>(m_value + step, m_max));
    } else if (m_wrap != 0) {
        m_value = m_min;
    }
}

// In int: value - step can fall below 0.
void UIRangControl::Sub(uint16_t step) {
    if (m_value != m_min) {
        m_value = static_cast<uint16_t>(std::max<int>(m_value - step, m_min));
    } else if (m_wrap != 0) {
        m_value = m_max;
    }
}
