/*
 * Serves the system time or a hand-set instant, chosen by an atomic flag at each read; seconds are
 * derived from the same milliseconds.
 */
#include "core/KJClock.h"

#include <atomic>
#include <chrono>

namespace {
std::atomic<bool> g_frozen{false};
std::atomic<int64_t> g_frozenMs{0};

int64_t SystemMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Division truncates toward zero, so -1500 / 1000 gives -1; the correction yields -2, the second
// that instant lies in.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
} // namespace

int64_t KJClock::NowMs() {
    return g_frozen.load() ? g_frozenMs.load() : SystemMs();
}

int64_t KJClock::Now() {
    return FloorDiv(NowMs(), 1000);
}

void KJClock::SetNowMs(int64_t ms) {
    g_frozenMs.store(ms);
    g_frozen.store(true);
}

void KJClock::Advance(int64_t ms) {
    g_frozenMs.fetch_add(ms);
}

void KJClock::UseSystem() {
    g_frozen.store(false);
}

bool KJClock::IsFrozen() {
    return g_frozen.load();
}
