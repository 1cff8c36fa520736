// A flush sink for tests: records every flushed rectangle. Any thread flushes; the test reads.
#pragma once

#include "core/KJFlushSink.h"

#include <mutex>
#include <vector>

class KJRecordingFlushSink : public KJFlushSink {
public:
    void Flush(const _zTRECT& r) override;
    std::vector<_zTRECT> Rects() const;

private:
    mutable std::mutex m_mutex;
    std::vector<_zTRECT> m_rects;
};
