// The sequence number of the packet head, taken from the clock's whole seconds so that it
// differs from the previous one: two packets built in the same second get t and t + 1 (a third
// one in that second gets t again). Owned by the protocol object; its worker thread calls Next.
#pragma once

#include <cstdint>

class KJXtSequence {
public:
    // Milliseconds counted from whole seconds (seconds since the epoch times 1000, wrapping).
    using Clock = uint32_t (*)();

    static uint32_t SystemClock();
    // Replaces the clock of every sequence (tests); null restores the system clock.
    static void SetClock(Clock clock);

    // Chooses, stores and returns the next sequence number.
    uint16_t Next();
    uint16_t Current() const { return m_current; }

private:
    uint16_t m_current = 0;
};
