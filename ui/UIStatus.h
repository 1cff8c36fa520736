// A text panel of up to ten pairs of a status line and a value line, each on lines of its own.
// The panel keeps the caller's text pointers: they must outlive their showing. Deleted by its
// creator. Dispatcher thread.
#pragma once

#include "ui/UIBase.h"

#include <cstdint>

class UIStatus : public UIBase {
public:
    static constexpr int16_t kMaxPairs = 10;

    explicit UIStatus(_zTSIZE size);

    // The new pair's index, or -1 when ten are in use; no repaint.
    int16_t AddStatus(kjchar* status, kjchar* value);
    // Replaces pair n and repaints; on an empty panel the pair is appended as pair 0. n, 0 or -1.
    int16_t SetStatus(int16_t n, kjchar* status, kjchar* value);
    // A font of size 0 changes nothing.
    void SetStatusFont(_zTFONT font);
    void SetValueFont(_zTFONT font);
    void SetFont(_zTFONT status, _zTFONT value);

    void Show(KJScreenImage* img, _zTPOINT origin) override;
    // Draws the whole panel.
    void Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;
    int MSGHandle(_zTMSG msg) override;

private:
    // Lays out one line group from pos; returns the running position for the next.
    static _zTSIZE Line(KJScreenImage* img, const _zTRECT& area, const _zTFONT& font, kjchar* text,
                        _zTSIZE pos);

    kjchar* m_values[kMaxPairs] = {};
    kjchar* m_statuses[kMaxPairs] = {};
    int16_t m_count = 0;
    _zTFONT m_valueFont{11, {0x11, 0x11, 0x11, 0}};
    _zTFONT m_statusFont{11, {0x11, 0x11, 0x11, 0}};
};
