/*
 * Checks the semaphore, the critical section and the thread class with real threads. Blocking is
 * shown by a flag that stays false through a short sleep and turns true after a release; results
 * are read after a join or through a future, so no check races with the thread it observes.
 */
#include "core/KJCriSection.h"
#include "core/KJSemaphore.h"
#include "core/KJTextBuffer.h"
#include "core/KJThread.h"
#include "core/kjstr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <list>
#include <thread>

using namespace std::chrono_literals;

// Five releases against a ceiling of 3 leave a count of 3. Three waits therefore pass at once and
// the fourth blocks until one more Free.
TEST(KJSemaphore, CeilingLosesReleasesBeyondIt) {
    KJSemaphore sem;
    sem.CreateSemaphore(3);
    for (int i = 0; i < 5; ++i) {
        sem.Free();
    }
    for (int i = 0; i < 3; ++i) {
        sem.Wait();
    }
    std::atomic<bool> fourthPassed{false};
    std::thread waiter([&] {
        sem.Wait();
        fourthPassed = true;
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(fourthPassed.load());
    sem.Free();
    // The join comes before Close, so that the semaphore is not closed while the other thread may
    // still be inside Wait.
    waiter.join();
    EXPECT_TRUE(fourthPassed.load());
    sem.Close();
}

// The argument of CreateSemaphore is only the ceiling: the count starts at 0, so the very first
// Wait blocks.
TEST(KJSemaphore, WaitBlocksUntilAnotherThreadFrees) {
    KJSemaphore sem;
    sem.CreateSemaphore(1);
    std::atomic<bool> passed{false};
    std::thread waiter([&] {
        sem.Wait();
        passed = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(passed.load());
    sem.Free();
    waiter.join();
    EXPECT_TRUE(passed.load());
    sem.Close();
}

TEST(KJCriSection, GuardsACounterAndClosesTwiceHarmlessly) {
    KJCriSection cs;
    cs.CreateCriSection();
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                KJCriLock lock(cs);
                // The counter is a plain int, so only the lock, taken anew for each step, keeps
                // increments from getting lost. The total must be 4 x 1000.
                ++counter;
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(counter, 4000);
    EXPECT_EQ(cs.Close(), 1);
    EXPECT_EQ(cs.Close(), 1);
}

namespace {
struct ThreadProbe {
    std::promise<std::u16string> text;
    std::promise<bool> bound;
};

void ProbeBody(void* arg) {
    auto* probe = static_cast<ThreadProbe*>(arg);
    // Asked before the first use of TEXT, so the buffer has to be bound by the thread's start. The
    // text is copied into a string because the buffer belongs to this thread.
    probe->bound.set_value(KJTextBuffer::IsBound());
    probe->text.set_value(std::u16string(TEXT("worker")));
}
} // namespace

TEST(KJThread, StartedThreadHasItsOwnTextBuffer) {
    // A new thread object and probe for every run, kept to the end: the thread is detached.
    static std::list<KJThread> threads;
    static std::list<ThreadProbe> probes;
    KJThread& thread = threads.emplace_back();
    ThreadProbe& probe = probes.emplace_back();
    // This pointer is held while the worker converts its own text. With one shared buffer it would
    // read "worker" at the end.
    kjchar* mine = TEXT("main");
    ASSERT_EQ(thread.Start(&ProbeBody, &probe), 1);
    EXPECT_TRUE(probe.bound.get_future().get());
    EXPECT_EQ(probe.text.get_future().get(), u"worker");
    EXPECT_EQ(std::u16string(mine), u"main");
}
