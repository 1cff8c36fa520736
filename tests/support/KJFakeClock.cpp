/*
 * Holds KJClock at a chosen time and TZ at UTC0 from constructor to destructor.
 */
#include "tests/support/KJFakeClock.h"

#include "core/KJClock.h"

#include <cstdlib>
#include <ctime>

KJFakeClock::KJFakeClock(int64_t ms) {
    const char* tz = getenv("TZ");
    m_hadTz = tz != nullptr;
    m_savedTz = tz == nullptr ? "" : tz;
    setenv("TZ", "UTC0", 1);
    // Makes the C library take up the changed TZ at once; localtime_r need not look at it again by
    // itself.
    tzset();
    KJClock::SetNowMs(ms);
}

KJFakeClock::~KJFakeClock() {
    KJClock::UseSystem();
    if (m_hadTz) {
        setenv("TZ", m_savedTz.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

void KJFakeClock::Advance(int64_t ms) {
    KJClock::Advance(ms);
}

int64_t KJFakeClock::Utc(int year, int month, int day, int hour, int minute, int second) {
    struct tm parts {};
    // struct tm counts years from 1900 and months from 0, so December 2026 is 126 and 11. timegm
    // reads the parts as UTC whatever TZ says.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    return static_cast<int64_t>(timegm(&parts)) * 1000;
}
