// The clock strip along the bottom of the content screens: a 240 x 22 board at (0, 299) of its
// screen that draws the hour and minute through its own background static. It paints no
// background: the screen's static behind it does. Owns its static; deleted by its screen. The
// time arrives on the thread that delivers the clock tick.
#pragma once

#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"

#include <cstddef>
#include <cstdint>

class UIStatic;

class BottomTimer : public UIBoard, public ShowInterface {
public:
    // Shows the current local time at once.
    BottomTimer();
    ~BottomTimer() override;

    // Rebuilds the text and repaints the clock area when the hour or the minute changed.
    void SetTime(uint32_t hour, uint32_t minute);
    // Clock on, with the current local time, repainted whatever the minute.
    void ShowTime();
    // Clock off, without a repaint: the caller draws its animation over the strip.
    void HideTime() { m_clockOn = 0; }
    void PaintBot() { RePaintThis(); }
    // Replaces the background static (the old one removed with a whole-strip repaint).
    void AddStatic();
    // The clock text now held.
    const kjchar* GetTimeText() const { return m_text; }

    // Both draw the clock, at fixed screen positions.
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

private:
    static constexpr size_t kTextUnits = 20;

    void Build(uint32_t hour, uint32_t minute);
    void DrawClock(KJScreenImage* img);

    UIStatic* m_static = nullptr;
    int m_clockOn = 1;
    bool m_shown = false;
    uint32_t m_shownHour = 0;
    uint32_t m_shownMinute = 0;
    kjchar m_text[kTextUnits] = {};
};
