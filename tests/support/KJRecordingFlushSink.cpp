/*
 * Appends rectangles and copies them out under one mutex, so a reader gets a consistent snapshot
 * while other threads flush.
 */
#include "tests/support/KJRecordingFlushSink.h"

void KJRecordingFlushSink::Flush(const _zTRECT& r) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rects.push_back(r);
}

std::vector<_zTRECT> KJRecordingFlushSink::Rects() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rects;
}
