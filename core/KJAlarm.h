// The dispatcher's single one-shot alarm, run on a timer thread of its own (not a process signal).
// Owned by the queue; Arm is called from the dispatcher, expiry pushes onto the owning queue.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class KJQueue;

class KJAlarm {
public:
    KJAlarm(KJQueue& queue, std::chrono::milliseconds duration);
    ~KJAlarm();
    KJAlarm(const KJAlarm&) = delete;
    KJAlarm& operator=(const KJAlarm&) = delete;

    // Arms (or re-arms, replacing the pending alarm and its id) a one-shot of the fixed duration.
    void Arm(uint32_t timerId);

private:
    void Run();

    KJQueue& m_queue;
    const std::chrono::milliseconds m_duration;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_pending = false;
    bool m_stop = false;
    uint32_t m_timerId = 0;
    std::chrono::steady_clock::time_point m_deadline;
    std::thread m_thread;
};
