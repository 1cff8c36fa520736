/*
 * Turns one stored deadline into a MSG_TIMER_FIRED push from a private thread. Arm writes the id
 * and deadline under m_mutex and wakes Run, which sleeps until that deadline or a newer one.
 */
#include "core/KJAlarm.h"

#include "core/KJMsgID.h"
#include "core/KJQueue.h"
#include "core/KJTextBuffer.h"

// m_thread is declared last in the class, so everything Run reads is constructed before the thread
// starts.
KJAlarm::KJAlarm(KJQueue& queue, std::chrono::milliseconds duration)
    : m_queue(queue), m_duration(duration), m_thread([this] { Run(); }) {}

KJAlarm::~KJAlarm() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_cond.notify_one();
    m_thread.join();
}

void KJAlarm::Arm(uint32_t timerId) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_timerId = timerId;
        m_pending = true;
        m_deadline = std::chrono::steady_clock::now() + m_duration;
    }
    m_cond.notify_one();
}

void KJAlarm::Run() {
    KJTextBufferScope text;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        if (!m_pending) {
            m_cond.wait(lock);
            continue;
        }
        if (m_cond.wait_until(lock, m_deadline) != std::cv_status::timeout) {
            continue;
        }
        // Arm can move the deadline between the timeout and the relocking, so the state is checked
        // again.
        if (!m_pending || std::chrono::steady_clock::now() < m_deadline) {
            continue;
        }
        m_pending = false;
        uint32_t id = m_timerId;
        // m_pending is cleared before unlocking, so an Arm made during the push is kept.
        lock.unlock();
        m_queue.Push({MSG_TIMER_FIRED, id, 0, 0});
        lock.lock();
    }
}
