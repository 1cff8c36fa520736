/*
 * Drives KJQueue through a recording handler and checks order, collapsing of pen moves, the
 * accepted id range, the single alarm, quitting and the freeing of payment records. Messages are
 * handled on another thread, so each test waits for a count, a drain or the close before it reads
 * the recording. Tests that depend on what is still waiting in the queue use BlockedQueue, which
 * parks the dispatcher inside a first message, lets the test post behind it and then releases it.
 * The alarm tests pass a short delay to the constructor and measure against the steady clock.
 */
#include "core/IPayService.h"
#include "core/KJMsgID.h"
#include "core/KJQueue.h"
#include "tests/support/KJRecordingHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace {

std::vector<uint32_t> Ids(const std::vector<_zTMSG>& msgs) {
    std::vector<uint32_t> ids;
    for (const auto& m : msgs) {
        ids.push_back(KJWord32(m.id));
    }
    return ids;
}

// Holds the dispatcher inside the first message until Release, so a test can line up the queue.
class BlockedQueue {
public:
    static constexpr uint32_t kBlocker = 0x4001;

    // Returns only once the dispatcher is inside the handler for kBlocker. From then on pushed
    // messages stay queued until Release. The hook has to be installed before the Push, or the
    // blocker could pass through without stopping.
    BlockedQueue() : queue(&handler, 200ms) {
        handler.OnMessage([this](const _zTMSG& m) {
            if (KJWord32(m.id) == kBlocker) {
                entered.set_value();
                release.get_future().wait();
            }
        });
        queue.Push({kBlocker, 0, 0, 0});
        entered.get_future().wait();
    }
    // Frees the dispatcher even when a test leaves early on a failed assertion; otherwise it would
    // wait on the promise for good.
    ~BlockedQueue() { Release(); }

    void Release() {
        // A promise can be set only once and a second set_value throws. The flag lets After, a
        // test and the destructor all call Release.
        if (!released) {
            released = true;
            release.set_value();
        }
    }

    // Messages handled after the blocker, once `expected` of them arrived (a drain marker would
    // itself collapse a trailing move, so the test waits for a count and then for stragglers).
    std::vector<uint32_t> After(size_t expected) {
        Release();
        EXPECT_TRUE(handler.WaitForCount(1 + expected, 5s));
        std::this_thread::sleep_for(50ms);
        auto ids = Ids(handler.Messages());
        // The blocker was handled first, so dropping the front entry leaves just the ids the test
        // posted.
        ids.erase(ids.begin());
        return ids;
    }

    // Must stay declared before the queue, which receives its address on construction. Members are
    // destroyed in reverse, so the handler also outlives the queue.
    KJRecordingHandler handler;
    KJQueue queue;
    std::promise<void> entered;
    std::promise<void> release;
    bool released = false;
};

} // namespace

TEST(KJQueue, HandsMessagesOnInPostingOrderWithTheirWords) {
    KJRecordingHandler handler;
    KJQueue queue(&handler);
    queue.Push({0x2001, 1, 2, 3});
    queue.Push({0x2002, 4, 5, 6});
    ASSERT_TRUE(handler.Drain(queue));
    auto msgs = handler.Messages();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].id, 0x2001u);
    EXPECT_EQ(msgs[0].p3, 3u);
    EXPECT_EQ(msgs[1].p1, 4u);
    EXPECT_EQ(msgs[1].p2, 5u);
}

// One row of the collapse table: the ids pushed while the dispatcher is held, and the ids that
// should still reach the handler, in order.
struct CollapseCase {
    const char* name;
    std::vector<uint32_t> posted;
    std::vector<uint32_t> handled;
};

void PrintTo(const CollapseCase& c, std::ostream* os) { *os << c.name; }

class KJQueueCollapse : public ::testing::TestWithParam<CollapseCase> {};

TEST_P(KJQueueCollapse, PointerMoveAtTheTailGivesWayToTheNextMessage) {
    BlockedQueue b;
    // A move is dropped only if it is the last one waiting when the next message arrives. For
    // down, move, key-up the move is at the tail when key-up comes, so down and key-up remain. For
    // up, move the tail is an up, so both stay.
    for (uint32_t id : GetParam().posted) {
        b.queue.Push({id, 0, 0, 0});
    }
    EXPECT_EQ(b.After(GetParam().handled.size()), GetParam().handled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KJQueueCollapse,
    ::testing::Values(
        CollapseCase{"ThreeMovesLeaveOne", {MSG_PEN_MOVE, MSG_PEN_MOVE, MSG_PEN_MOVE},
                     {MSG_PEN_MOVE}},
        CollapseCase{"MoveThenUpLeavesUp", {MSG_PEN_MOVE, MSG_PEN_UP}, {MSG_PEN_UP}},
        CollapseCase{"UpThenMoveKeepsBoth", {MSG_PEN_UP, MSG_PEN_MOVE}, {MSG_PEN_UP, MSG_PEN_MOVE}},
        CollapseCase{"MoveThenKeyLeavesKey", {MSG_PEN_DOWN, MSG_PEN_MOVE, MSG_KEY_UP},
                     {MSG_PEN_DOWN, MSG_KEY_UP}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KJQueue, KeepsTheNewestOfCollapsedMoves) {
    BlockedQueue b;
    b.queue.Push({MSG_PEN_MOVE, 1, 1, 0});
    b.queue.Push({MSG_PEN_MOVE, 7, 9, 0});
    ASSERT_EQ(b.After(1).size(), 1u);
    auto msgs = b.handler.Messages();
    // Index 0 is the blocker, so index 1 is the surviving move. It carries 7 and 9 from the second
    // push, which shows that the older position was the one given up.
    EXPECT_EQ(msgs[1].p1, 7u);
    EXPECT_EQ(msgs[1].p2, 9u);
}

TEST(KJQueue, DropsIdsOutsideTheMessageRange) {
    KJRecordingHandler handler;
    KJQueue queue(&handler);
    // The accepted range is 0x400 to 0x7FFF with both ends included; 0x3FF and 0x8000 are the
    // nearest ids outside it.
    for (uint32_t id : {0x3FFu, 0x400u, 0x7FFFu, 0x8000u, 0u, 0xFFFFFFFFu}) {
        queue.Push({id, 0, 0, 0});
    }
    ASSERT_TRUE(handler.Drain(queue));
    EXPECT_EQ(Ids(handler.Messages()), (std::vector<uint32_t>{0x400u, 0x7FFFu}));
}

TEST(KJQueue, AlarmFiresOnceWithItsIdAfterTheFixedDelay) {
    KJRecordingHandler handler;
    KJQueue queue(&handler, 100ms);
    // Taken before the push, so the measured time can only be longer than the real delay and the
    // 100 ms lower bound holds.
    auto start = std::chrono::steady_clock::now();
    queue.Push({MSG_TIMER_START, TIMER_AREA_FRAME, 2000, 0});
    ASSERT_TRUE(handler.WaitForCount(1, 5s));
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, 100ms);
    // Three further delays pass here, so an alarm that repeated would show up as a second message.
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(handler.Drain(queue));
    auto msgs = handler.Messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].id, MSG_TIMER_FIRED);
    EXPECT_EQ(msgs[0].p1, TIMER_AREA_FRAME);
    EXPECT_EQ(msgs[0].p2, 0u);
}

TEST(KJQueue, RearmingReplacesThePendingAlarmAndItsId) {
    KJRecordingHandler handler;
    KJQueue queue(&handler, 200ms);
    queue.Push({MSG_TIMER_START, 1000, 0, 0});
    // The first alarm would be due 100 ms after the second push. Requiring at least 200 ms from
    // that push therefore proves that the wait started afresh, and the 400 ms pause below would
    // reveal the first alarm if it were still pending.
    std::this_thread::sleep_for(100ms);
    auto second = std::chrono::steady_clock::now();
    queue.Push({MSG_TIMER_START, 1001, 0, 0});
    ASSERT_TRUE(handler.WaitForCount(1, 5s));
    EXPECT_GE(std::chrono::steady_clock::now() - second, 200ms);
    std::this_thread::sleep_for(400ms);
    ASSERT_TRUE(handler.Drain(queue));
    auto msgs = handler.Messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].p1, 1001u);
}

TEST(KJQueue, NothingQueuedBehindQuitIsHandled) {
    BlockedQueue b;
    b.queue.Push({0x2001, 0, 0, 0});
    b.queue.Push({MSG_QUIT, 0, 0, 0});
    b.queue.Push({0x2002, 0, 0, 0});
    // All three messages are in place before the dispatcher moves on, so 0x2002 is surely behind
    // the quit message and not merely late.
    b.Release();
    ASSERT_TRUE(b.handler.WaitForClose(5s));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(Ids(b.handler.Messages()), (std::vector<uint32_t>{BlockedQueue::kBlocker, 0x2001}));
}

// The records of payment messages nobody handles go with the queue (the leak check sees it).
TEST(KJQueue, PaymentRecordsLeftUnhandledAreFreed) {
    // The pointer travels as a plain integer in p2, and the queue takes over the record with the
    // message. The test keeps no copy and must not delete it.
    auto order = [] { return reinterpret_cast<uintptr_t>(new _USER_PAYMENT{}); };
    auto config = [] {
        auto* record = new _USER_PAYMENT_ACK{};
        // The record owns a second allocation, so freeing only the outer object would still leak
        // this array.
        record->config = new kjchar[4]{u'B', u'U', u'Y', 0};
        return reinterpret_cast<uintptr_t>(record);
    };
    BlockedQueue b;
    // Quit goes in first so that the two payment messages behind it are never handed to the
    // handler.
    b.queue.Push({MSG_QUIT, 0, 0, 0});
    b.queue.Push({PAYMSG_START, 0, order(), 0});
    b.queue.Push({PAYMSG_CONFIG, 0, config(), 0});
    b.Release();
    ASSERT_TRUE(b.handler.WaitForClose(5s));
    // After Destroy the queue takes no more work, yet the two pushes below still hand over
    // ownership, so their records have to be freed as well.
    b.queue.Destroy();
    b.queue.Push({PAYMSG_START, 0, order(), 0});
    b.queue.Push({PAYMSG_CONFIG, 0, config(), 0});
    EXPECT_EQ(Ids(b.handler.Messages()), (std::vector<uint32_t>{BlockedQueue::kBlocker}));
}

TEST(KJQueue, KeepsEachProducersOrderAcrossThreads) {
    constexpr int kThreads = 4;
    constexpr uint32_t kEach = 500;
    KJRecordingHandler handler;
    KJQueue queue(&handler);
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        producers.emplace_back([&queue, t] {
            for (uint32_t i = 0; i < kEach; ++i) {
                // The id names the producer and p1 counts its messages. Nothing is promised about
                // how the four streams interleave, only that each one stays in order.
                queue.Push({0x2000u + static_cast<uint32_t>(t), i, 0, 0});
            }
        });
    }
    for (auto& p : producers) {
        p.join();
    }
    ASSERT_TRUE(handler.Drain(queue));
    auto msgs = handler.Messages();
    ASSERT_EQ(msgs.size(), kThreads * kEach);
    std::vector<uint32_t> next(kThreads, 0);
    for (const auto& m : msgs) {
        auto t = KJWord32(m.id) - 0x2000u;
        // Expects each producer's counter without gaps, so a lost, repeated or swapped message
        // fails at the first wrong one. With the total of 2000 checked above, all of them are
        // accounted for.
        ASSERT_EQ(m.p1, next[t]) << "producer " << t;
        ++next[t];
    }
}

TEST(KJQueue, PostMSGReachesTheApplicationQueue) {
    KJRecordingHandler handler;
    KJQueue queue(&handler);
    // PostMSG takes no queue argument, so the target has to be installed before the first call.
    KJQueue::SetApplicationQueue(&queue);
    PostMSG(0x2100, 5, -1);
    PostMSG({0x2101, 1, 2, 3});
    ASSERT_TRUE(handler.Drain(queue));
    auto msgs = handler.Messages();
    ASSERT_EQ(msgs.size(), 2u);
    // The -1 is compared through its low 32 bits, where it reads 0xFFFFFFFF. The third word, left
    // out of that call, arrives as 0.
    EXPECT_EQ(KJWord32(msgs[0].p2), 0xFFFFFFFFu);
    EXPECT_EQ(msgs[0].p3, 0u);
    EXPECT_EQ(msgs[1].p3, 3u);
}
