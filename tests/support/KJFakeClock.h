// Freezes the process clock (KJClock) at a chosen instant for one scope and gives the system
// clock back after. Local-time checks also pin the time zone to UTC for the scope.
#pragma once

#include <cstdint>
#include <string>

class KJFakeClock {
public:
    // ms since the epoch, read as UTC.
    explicit KJFakeClock(int64_t ms);
    ~KJFakeClock();
    KJFakeClock(const KJFakeClock&) = delete;
    KJFakeClock& operator=(const KJFakeClock&) = delete;

    void Advance(int64_t ms);
    // ms since the epoch of a UTC date and time.
    static int64_t Utc(int year, int month, int day, int hour, int minute, int second);

private:
    std::string m_savedTz;
    bool m_hadTz = false;
};
