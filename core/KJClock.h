// The wall clock every time helper reads. Tests freeze it at a chosen instant and move it by hand;
// otherwise it is the system clock. Process-wide; any thread.
#pragma once

#include <cstdint>

class KJClock {
public:
    // Milliseconds since the epoch.
    static int64_t NowMs();
    // Whole seconds since the epoch.
    static int64_t Now();

    // Freezes the clock at ms since the epoch until UseSystem.
    static void SetNowMs(int64_t ms);
    // Moves a frozen clock forward (or back, for a negative ms); no effect on the system clock.
    static void Advance(int64_t ms);
    static void UseSystem();
    static bool IsFrozen();
};
