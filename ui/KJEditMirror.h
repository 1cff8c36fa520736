// What the dispatcher knows of the five text entry fields: each field's text, entry type,
// maximum length, area and visible flag, and which field has the keyboard focus. The dispatcher's
// setters and the widgets' own changes (GUI thread) both write it; every access holds its lock,
// so neither thread ever waits for the other. Owned by KJEditor.
#pragma once

#include "core/KJTypes.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

class KJEditMirror {
public:
    static constexpr size_t kFields = 5;
    static constexpr uint8_t kNoFocus = 255;
    // Entry type 1: digits only; type 2: printable ASCII only.
    static constexpr uint8_t kDigits = 1;
    static constexpr uint8_t kPrintable = 2;
    static constexpr int32_t kDefaultMaxLen = 32767;

    // The text a field of this type holds: digits only for a digit field, where full-width
    // digits count as their ASCII ones; printable ASCII only for a printable field; at most
    // maxLen units.
    static std::u16string Filter(const std::u16string& text, uint8_t type, int32_t maxLen);

    // Stores the filtered text and returns it.
    std::u16string SetText(size_t i, const std::u16string& text);
    std::u16string Text(size_t i) const;
    // The stored text refiltered for the new type (or length), returned.
    std::u16string SetType(size_t i, uint8_t type);
    uint8_t Type(size_t i) const;
    std::u16string SetMaxLen(size_t i, int32_t maxLen);
    void SetArea(size_t i, _zTRECT area);
    _zTRECT Area(size_t i) const;
    // The text is emptied.
    void SetVisible(size_t i, int visible);
    int Visible(size_t i) const;

    void SetFocused(size_t i, bool focused);
    uint8_t Focused() const;
    void SetLastFocus(uint8_t i);
    uint8_t LastFocus() const;

private:
    struct Field {
        std::u16string text;
        uint8_t type = 0;
        int32_t maxLen = kDefaultMaxLen;
        _zTRECT area{};
        int visible = 0;
    };

    mutable std::mutex m_lock;
    Field m_fields[kFields];
    uint8_t m_focused = kNoFocus;
    uint8_t m_lastFocus = 0;
};
