/*
 * Turns a replaceable clock into 16-bit packet numbers; the clock pointer is atomic because
 * SetClock and Next may run on different threads.
 */
#include "net/KJXtSequence.h"

#include <atomic>
#include <ctime>

namespace {
std::atomic<KJXtSequence::Clock> g_clock{&KJXtSequence::SystemClock};
} // namespace

uint32_t KJXtSequence::SystemClock() {
    return static_cast<uint32_t>(static_cast<uint64_t>(time(nullptr)) * 1000u);
}

void KJXtSequence::SetClock(Clock clock) {
    g_clock.store(clock == nullptr ? &KJXtSequence::SystemClock : clock);
}

uint16_t KJXtSequence::Next() {
    // The cast wraps, so second 65536 gives 0.
    uint16_t next = static_cast<uint16_t>(g_clock.load()() / 1000u);
    if (next == m_current) {
        ++next;
    }
    m_current = next;
    return next;
}
