/*
 * Counts failed checks in one process-wide atomic and compares it with the configured number.
 */
#include "platform/LinkCheck.h"

#include "platform/DeviceSettings.h"

#include <atomic>
#include <cstdint>

namespace {
std::atomic<int32_t> g_failed{0};
} // namespace

int LinkCheck::Check() {
    const int32_t failures = DeviceSettings::GetInt(kFailuresKey, 0);
    int32_t failed = g_failed.load();
    while (failed < failures) {
        // A failed exchange reloads failed, so racing callers cannot use up the same failure
        // twice.
        if (g_failed.compare_exchange_weak(failed, failed + 1)) {
            return 0;
        }
    }
    return 1;
}

void LinkCheck::Reset() { g_failed.store(0); }
