/*
 * Drives a priority ring queue of requests, first from one thread and then with blocking and
 * competing threads. One helper builds requests whose p1 serves as the label to recognise them by
 * and whose last field is the priority; another drains the queue into a list of those labels.
 * Comparing that list with the pushed order shows both the sorting and the order among equals.
 */
#include "net/KJCommMsgQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

_zTMSG Req(uintptr_t p1, uintptr_t prio, uintptr_t id = 0x4012) { return _zTMSG{id, p1, 0, prio}; }

// Tests the count before each Pop, so an empty queue gives an empty list. Another thread popping
// at the same time would break the link between that count and the Pop after it.
std::vector<uintptr_t> PopAll(KJCommMsgQueue& q) {
    std::vector<uintptr_t> order;
    while (q.GetCount() != 0) {
        _zTMSG m{};
        q.Pop(m);
        order.push_back(m.p1);
    }
    return order;
}

} // namespace

TEST(KJCommMsgQueue, EqualItemIsRefusedButAnotherPriorityIsNot) {
    KJCommMsgQueue q;
    EXPECT_EQ(q.PushInBack(Req(1, 3)), KJCommMsgQueue::kPushStored);
    EXPECT_EQ(q.PushInBack(Req(1, 3)), KJCommMsgQueue::kPushDuplicate);
    EXPECT_EQ(q.IsMsgExist(Req(1, 3)), 1);
    EXPECT_EQ(q.PushInBack(Req(1, 2)), KJCommMsgQueue::kPushStored);
    EXPECT_EQ(q.GetCount(), 2);
}

TEST(KJCommMsgQueue, LowerPriorityComesFirstAndEqualOnesKeepTheirOrder) {
    KJCommMsgQueue q;
    q.PushInBack(Req(1, 3));
    q.PushInBack(Req(2, 2));
    q.PushInBack(Req(3, 3));
    q.PushInBack(Req(4, 0));
    _zTMSG head{};
    ASSERT_EQ(q.GetQueueHeadMsg(head), 1);
    EXPECT_EQ(head.p1, 4u);
    EXPECT_EQ(PopAll(q), (std::vector<uintptr_t>{4, 2, 1, 3}));
    EXPECT_EQ(q.GetQueueHeadMsg(head), 0);
}

TEST(KJCommMsgQueue, SortingFollowsTheRingAcrossItsEnd) {
    KJCommMsgQueue q;
    for (uintptr_t i = 0; i < 15; ++i) {
        q.PushInBack(Req(100 + i, 3));
    }
    std::vector<uintptr_t> drained = PopAll(q);
    ASSERT_EQ(drained.size(), 15u);
    // The head now sits at slot 15, so the next items wrap past the end of the slots.
    for (uintptr_t i = 0; i < 10; ++i) {
        // Even values of i get priority 4 and odd ones 1, so 1, 3, 5, 7, 9 leave before 0, 2, 4,
        // 6, 8 although 0 went in first.
        q.PushInBack(Req(i, i % 2 == 0 ? 4 : 1));
    }
    EXPECT_EQ(PopAll(q), (std::vector<uintptr_t>{1, 3, 5, 7, 9, 0, 2, 4, 6, 8}));
}

TEST(KJCommMsgQueue, FullRingRefusesTheTwentyFirst) {
    KJCommMsgQueue q;
    for (uintptr_t i = 0; i < KJCommMsgQueue::kCapacity; ++i) {
        ASSERT_EQ(q.PushInBack(Req(i, 3)), KJCommMsgQueue::kPushStored);
    }
    // Priority 0 does not help here: a full ring refuses the newcomer instead of pushing out a
    // stored item.
    EXPECT_EQ(q.PushInBack(Req(99, 0)), KJCommMsgQueue::kPushFull);
    EXPECT_EQ(q.GetCount(), KJCommMsgQueue::kCapacity);
    EXPECT_EQ(q.Clear(), 1);
    EXPECT_EQ(q.GetCount(), 0);
    EXPECT_EQ(q.PushInBack(Req(99, 0)), KJCommMsgQueue::kPushStored);
}

TEST(KJCommMsgQueue, TryWaitBlocksUntilAPushAndLeavesTheItem) {
    KJCommMsgQueue q;
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        q.TryWait();
        woke = true;
    });
    // Without this pause the check below could pass just because the waiter had not run yet.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(woke.load());
    q.PushInBack(Req(1, 3));
    waiter.join();
    EXPECT_TRUE(woke.load());
    EXPECT_EQ(q.GetCount(), 1);
    _zTMSG m{};
    q.Pop(m);
    EXPECT_EQ(m.p1, 1u);
}

TEST(KJCommMsgQueue, PushesFromManyThreadsAreAllTakenOnce) {
    KJCommMsgQueue q;
    std::vector<uintptr_t> taken;
    std::thread taker([&] {
        while (taken.size() < 40) {
            _zTMSG m{};
            q.Pop(m);
            if (m.id != 0) {
                taken.push_back(m.p1);
            }
        }
    });
    std::vector<std::thread> posters;
    for (uintptr_t t = 0; t < 4; ++t) {
        posters.emplace_back([&q, t] {
            for (uintptr_t i = 0; i < 10; ++i) {
                // A full ring makes the poster try again; giving up would leave the taker short of
                // its 40 items and its loop would not end.
                while (q.PushInBack(Req(t * 10 + i, t)) == KJCommMsgQueue::kPushFull) {
                    std::this_thread::yield();
                }
            }
        });
    }
    for (auto& p : posters) {
        p.join();
    }
    taker.join();
    // Arrival order depends on scheduling, but t * 10 + i gives the labels 0 to 39 once each, so
    // after sorting position i must hold i.
    std::sort(taken.begin(), taken.end());
    for (uintptr_t i = 0; i < 40; ++i) {
        EXPECT_EQ(taken[i], i);
    }
}
