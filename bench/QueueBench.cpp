// Cost of posting through the application queue and of the pointer-move collapse.
#include "core/KJMsgHandler.h"
#include "core/KJMsgID.h"
#include "core/KJQueue.h"

#include <benchmark/benchmark.h>

#include <atomic>

namespace {
// The counter is atomic because BM_PushHandled polls it while messages are still being delivered.
// Relaxed order is enough, as no other data depends on it.
class CountingHandler : public KJMsgHandler {
public:
    void HandleMSG(const _zTMSG&) override { handled.fetch_add(1, std::memory_order_relaxed); }
    void CloseMainWindow() override {}
    std::atomic<uint64_t> handled{0};
};

void BM_PushHandled(benchmark::State& state) {
    CountingHandler handler;
    KJQueue queue(&handler);
    uint64_t pushed = 0;
    for (auto _ : state) {
        queue.Push({0x2000, pushed, 0, 0});
        ++pushed;
    }
    // Waits outside the timed loop until each message is handled, so the timing covers Push alone.
    while (handler.handled.load() < pushed) {
    }
    state.SetItemsProcessed(static_cast<int64_t>(pushed));
}
BENCHMARK(BM_PushHandled);

void BM_PenMoveBurst(benchmark::State& state) {
    CountingHandler handler;
    KJQueue queue(&handler);
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) {
            queue.Push({MSG_PEN_MOVE, static_cast<uintptr_t>(i), 0, 0});
        }
        queue.Push({MSG_PEN_UP, 0, 0, 0});
    }
    // Counts pushes, not deliveries: 64 moves and one pen-up per iteration, however many moves
    // collapse.
    state.SetItemsProcessed(state.iterations() * 65);
}
BENCHMARK(BM_PenMoveBurst);
} // namespace
