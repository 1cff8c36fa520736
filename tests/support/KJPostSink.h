// Redirects PostMSG for one scope to a queue of its own whose dispatcher records what reaches it
// (the queue takes alarm requests itself and posts their expiry after `alarm`). The application
// queue is given back on destruction.
#pragma once

#include "core/KJQueue.h"
#include "tests/support/KJRecordingHandler.h"

#include <chrono>
#include <vector>

class KJPostSink {
public:
    explicit KJPostSink(std::chrono::milliseconds alarm = std::chrono::milliseconds(1000));
    ~KJPostSink();
    KJPostSink(const KJPostSink&) = delete;
    KJPostSink& operator=(const KJPostSink&) = delete;

    // What arrived since the last call, once everything posted so far was handled.
    std::vector<_zTMSG> Take();
    // Waits until count messages have arrived since the last Take.
    bool WaitForCount(size_t count);
    // Waits until MSG_QUIT ended the queue's dispatcher (nothing is recorded after it).
    bool WaitForQuit() const { return m_handler.WaitForClose(std::chrono::seconds(5)); }

private:
    KJQueue* m_previous;
    KJRecordingHandler m_handler;
    KJQueue m_queue;
    size_t m_taken = 0;
};
