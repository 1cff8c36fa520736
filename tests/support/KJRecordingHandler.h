// A message handler for tests: records what the dispatcher hands it and lets the test wait until
// the dispatcher has caught up (Drain posts a marker and waits for it).
#pragma once

#include "core/KJMsgHandler.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

class KJQueue;

class KJRecordingHandler : public KJMsgHandler {
public:
    static constexpr uint32_t kDrainMarker = 0x7FFE;

    void HandleMSG(const _zTMSG& msg) override;
    void CloseMainWindow() override;

    // Runs on the dispatcher thread before each message is recorded.
    void OnMessage(std::function<void(const _zTMSG&)> hook);

    // Messages handled so far, without drain markers.
    std::vector<_zTMSG> Messages() const;
    bool WaitForCount(size_t count, std::chrono::milliseconds timeout) const;
    bool WaitForClose(std::chrono::milliseconds timeout) const;
    // Posts a marker behind everything queued and waits until it is handled.
    bool Drain(KJQueue& queue, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    bool Closed() const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cond;
    std::vector<_zTMSG> m_messages;
    std::function<void(const _zTMSG&)> m_hook;
    uint32_t m_drains = 0;
    bool m_closed = false;
};
