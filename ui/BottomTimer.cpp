#include "ui/BottomTimer.h"

#include "core/KJFile.h"
#include "core/KJTextLayout.h"
#include "core/kjstr.h"
#include "ui/UIMsgID.h"
#include "ui/UIStatic.h"

#include <algorithm>

namespace {

// The clock's area on the screen, assuming the strip at y 299 of a screen at the origin.
constexpr _zTRECT kClockArea{100, 299, 50, 17};
constexpr int32_t kClockWidth = 50;
constexpr _zTFONT kShadow{14, {0x25, 0x47, 0x71, 0}};
constexpr _zTFONT kFace{14, {0xFF, 0xFF, 0xFF, 0}};

}  // namespace

BottomTimer::BottomTimer() : UIBoard(UI_ID_BOTTOM_TIMER, 240, 22, {0, 0, 0, 0}, 1) {
    AddStatic();
    ShowTime();
}

BottomTimer::~BottomTimer() { delete m_static; }

void BottomTimer::AddStatic() {
    if (m_static != nullptr) {
        RemoveUI(m_static, 1, 0);
        delete m_static;
    }
    m_static = new UIStatic(this, UI_ID_BOTTOM_TIMER_STATIC, {240, 320});
    AddUI({0, 0}, m_static, 0, 0);
}

void BottomTimer::Build(uint32_t hour, uint32_t minute) {
    m_shown = true;
    m_shownHour = hour;
    m_shownMinute = minute;
    // Two numbers of up to ten digits, ":" and "0" fit; the held text keeps what fits in it.
    kjchar built[32] = {};
    kjchar number[12] = {};
    kjstrcat(built, KJI2W(hour, number, 10));
    kjstrcat(built, u":");
    if (minute < 10) {
        kjstrcat(built, u"0");
    }
    kjstrcat(built, KJI2W(minute, number, 10));
    std::copy_n(built, kTextUnits - 1, m_text);
    m_text[kTextUnits - 1] = 0;
    UIBoard::GetGlobalBoard()->RePaint(kClockArea);
}

void BottomTimer::SetTime(uint32_t hour, uint32_t minute) {
    // Compared with the hour too: a changed hour at the same minute would otherwise stay stale.
    if (m_shown && hour == m_shownHour && minute == m_shownMinute) {
        return;
    }
    Build(hour, minute);
}

void BottomTimer::ShowTime() {
    m_clockOn = 1;
    const _KJTIME now = KJFile::KJGetLocalTime();
    Build(now.hour, now.minute);
}

void BottomTimer::DrawClock(KJScreenImage* img) {
    if (img == nullptr || m_clockOn == 0) {
        return;
    }
    DrawLineText(img, &kShadow, m_text, {102, 303}, kClockWidth, {102, 303, 50, 15});
    DrawLineText(img, &kFace, m_text, {101, 302}, kClockWidth, {101, 302, 50, 15});
    DrawLineText(img, &kFace, m_text, {100, 302}, kClockWidth, {100, 302, 50, 15});
}

// The whole-strip drawing shows the clock as well, so that a whole-screen repaint keeps it.
void BottomTimer::StaticShow(KJScreenImage* img, _zTPOINT) { DrawClock(img); }

void BottomTimer::StaticShow(KJScreenImage* img, _zTPOINT, _zTRECT) { DrawClock(img); }
