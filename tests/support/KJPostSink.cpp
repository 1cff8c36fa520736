/*
 * Swaps its own queue in as the application queue and hands out the recorded messages in batches,
 * with m_taken marking where the last batch ended.
 */
#include "tests/support/KJPostSink.h"

KJPostSink::KJPostSink(std::chrono::milliseconds alarm)
    : m_previous(KJQueue::ApplicationQueue()), m_queue(&m_handler, alarm) {
    KJQueue::SetApplicationQueue(&m_queue);
}

KJPostSink::~KJPostSink() {
    m_queue.Destroy();
    KJQueue::SetApplicationQueue(m_previous);
}

std::vector<_zTMSG> KJPostSink::Take() {
    m_handler.Drain(m_queue);
    std::vector<_zTMSG> all = m_handler.Messages();
    // The handler keeps its whole history: with 5 recorded and 3 taken, the last 2 are returned.
    std::vector<_zTMSG> fresh(all.begin() + static_cast<std::ptrdiff_t>(m_taken), all.end());
    m_taken = all.size();
    return fresh;
}

bool KJPostSink::WaitForCount(size_t count) {
    return m_handler.WaitForCount(m_taken + count, std::chrono::seconds(5));
}
