// The network side's time: the millisecond clock (whole seconds since the epoch times 1000, cut to
// 32 bits, used by differences only) and the calendar second. The system clock unless a test
// installs its own; the installer keeps the clock alive while it is installed. Any thread.
#pragma once

#include <cstdint>

class KJNetClock {
public:
    virtual ~KJNetClock() = default;

    virtual uint32_t GetTime() = 0;
    virtual int64_t CalendarSeconds() = 0;

    static KJNetClock& Get();
    // Null restores the system clock.
    static void Install(KJNetClock* clock);
};
