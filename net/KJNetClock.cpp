/*
 * Hands out the installed clock through an atomic pointer that starts at the system clock and is
 * never set to null.
 */
#include "net/KJNetClock.h"

#include <atomic>
#include <ctime>

namespace {

class SystemClock : public KJNetClock {
public:
    uint32_t GetTime() override {
        // Multiplied in 64 bits before the cut, so only the final value wraps.
        return static_cast<uint32_t>(static_cast<uint64_t>(time(nullptr)) * 1000u);
    }
    int64_t CalendarSeconds() override { return static_cast<int64_t>(time(nullptr)); }
};

SystemClock g_system;
std::atomic<KJNetClock*> g_clock{&g_system};

} // namespace

KJNetClock& KJNetClock::Get() { return *g_clock.load(); }

void KJNetClock::Install(KJNetClock* clock) { g_clock.store(clock != nullptr ? clock : &g_system); }
