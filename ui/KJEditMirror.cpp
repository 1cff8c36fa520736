/*
 * Keeps the state of the entry fields behind one mutex, so two threads can read and write it.
 * Changes to text, type or length pass through Filter before the text is stored, which keeps it
 * valid for the field's current rules. Getters return copies that stay usable after the lock is
 * released. Indexes are not checked here: callers must pass one below kFields.
 */
#include "ui/KJEditMirror.h"

std::u16string KJEditMirror::Filter(const std::u16string& text, uint8_t type, int32_t maxLen) {
    std::u16string out;
    for (char16_t c : text) {
        if (type == kDigits) {
            // Input methods may give full-width digits; anything else is refused.
            if (c >= u'\uFF10' && c <= u'\uFF19') {
                // U+FF13, for instance, is 3 above U+FF10 and becomes '3'.
                c = static_cast<char16_t>(u'0' + (c - u'\uFF10'));
            }
            if (c < u'0' || c > u'9') {
                continue;
            }
        }
        if (type == kPrintable && (c < u' ' || c > u'~')) {
            continue;
        }
        out += c;
    }
    // The cut follows the filtering, so refused characters use up no length: "1a2b3" in a digit
    // field of length 2 gives "12". A negative maxLen means no limit.
    if (maxLen >= 0 && out.size() > static_cast<size_t>(maxLen)) {
        out.resize(static_cast<size_t>(maxLen));
    }
    return out;
}

std::u16string KJEditMirror::SetText(size_t i, const std::u16string& text) {
    std::lock_guard<std::mutex> lock(m_lock);
    Field& f = m_fields[i];
    f.text = Filter(text, f.type, f.maxLen);
    return f.text;
}

std::u16string KJEditMirror::Text(size_t i) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_fields[i].text;
}

std::u16string KJEditMirror::SetType(size_t i, uint8_t type) {
    std::lock_guard<std::mutex> lock(m_lock);
    Field& f = m_fields[i];
    f.type = type;
    f.text = Filter(f.text, f.type, f.maxLen);
    return f.text;
}

uint8_t KJEditMirror::Type(size_t i) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_fields[i].type;
}

std::u16string KJEditMirror::SetMaxLen(size_t i, int32_t maxLen) {
    std::lock_guard<std::mutex> lock(m_lock);
    Field& f = m_fields[i];
    // A negative length is stored as 0, which empties the field, because Filter would take it as
    // unlimited.
    f.maxLen = maxLen < 0 ? 0 : maxLen;
    f.text = Filter(f.text, f.type, f.maxLen);
    return f.text;
}

void KJEditMirror::SetArea(size_t i, _zTRECT area) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_fields[i].area = area;
}

_zTRECT KJEditMirror::Area(size_t i) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_fields[i].area;
}

void KJEditMirror::SetVisible(size_t i, int visible) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_fields[i].visible = visible;
    m_fields[i].text.clear();
}

int KJEditMirror::Visible(size_t i) const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_fields[i].visible;
}

void KJEditMirror::SetFocused(size_t i, bool focused) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (focused) {
        m_focused = static_cast<uint8_t>(i);
    } else if (m_focused == i) {
        m_focused = kNoFocus;
    }
}

uint8_t KJEditMirror::Focused() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_focused;
}

// Kept apart from m_focused, so it survives the moment when no field has the focus.
void KJEditMirror::SetLastFocus(uint8_t i) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_lastFocus = i;
}

uint8_t KJEditMirror::LastFocus() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lastFocus;
}
