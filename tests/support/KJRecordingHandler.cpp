/*
 * Collects messages on the dispatcher thread while the test thread waits on a condition variable.
 * Each change to the messages, drain count or closed flag is made under m_mutex and then notified,
 * which wakes the waiting calls to check again. Drain relies on the queue handing its marker over
 * after what was posted before it.
 */
#include "tests/support/KJRecordingHandler.h"

#include "core/KJQueue.h"

void KJRecordingHandler::HandleMSG(const _zTMSG& msg) {
    std::function<void(const _zTMSG&)> hook;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copied so that the hook runs without the lock; a hook that calls Messages() would
        // otherwise deadlock.
        hook = m_hook;
    }
    if (hook && KJWord32(msg.id) != kDrainMarker) {
        hook(msg);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Markers are only counted, so they don't show up in Messages() or WaitForCount.
        if (KJWord32(msg.id) == kDrainMarker) {
            ++m_drains;
        } else {
            m_messages.push_back(msg);
        }
    }
    m_cond.notify_all();
}

void KJRecordingHandler::CloseMainWindow() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
    }
    m_cond.notify_all();
}

void KJRecordingHandler::OnMessage(std::function<void(const _zTMSG&)> hook) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hook = std::move(hook);
}

std::vector<_zTMSG> KJRecordingHandler::Messages() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

bool KJRecordingHandler::WaitForCount(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, timeout, [&] { return m_messages.size() >= count; });
}

bool KJRecordingHandler::WaitForClose(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, timeout, [&] { return m_closed; });
}

bool KJRecordingHandler::Drain(KJQueue& queue, std::chrono::milliseconds timeout) {
    uint32_t target = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Read before the push: with 2 drains so far the target is 3. Read afterwards, the marker
        // might already be counted and the wait would expect one more.
        target = m_drains + 1;
    }
    queue.Push({kDrainMarker, 0, 0, 0});
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, timeout, [&] { return m_drains >= target; });
}

bool KJRecordingHandler::Closed() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closed;
}
