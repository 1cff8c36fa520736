/*
 * Appends logged calls to one vector and wakes waiting threads, so a test can check the order and
 * arguments of calls made on another thread. The fakes log or count a call and return a fixed or
 * test-set value. Tests waiting for calls and a worker waiting for release share one condition
 * variable, so both Add and Release must wake all waiters.
 */
#include "tests/net/KJFakeNetHandlers.h"

void KJNetCallLog::Add(const std::string& who, const _zTMSG& msg, std::u16string text) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back({who, msg, std::move(text)});
    }
    m_cond.notify_all();
}

std::vector<KJNetCall> KJNetCallLog::Calls() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

size_t KJNetCallLog::Count(const std::string& who) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t n = 0;
    for (const KJNetCall& c : m_calls) {
        n += c.who == who ? 1 : 0;
    }
    return n;
}

// Counts from the log's creation, so a second wait needs the running total. Calling Count here
// would lock a mutex this thread already holds. False means the timeout passed first.
bool KJNetCallLog::WaitFor(const std::string& who, size_t count,
                           std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, timeout, [&] {
        size_t n = 0;
        for (const KJNetCall& c : m_calls) {
            n += c.who == who ? 1 : 0;
        }
        return n >= count;
    });
}

// The flag stays set, so an early Release isn't lost and later blockers pass straight through.
// Without a Release the caller waits forever.
void KJNetCallLog::Hold() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cond.wait(lock, [&] { return m_released; });
}

void KJNetCallLog::Release() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
    }
    m_cond.notify_all();
}

uint32_t KJFakeCommonHandler::ProcessMessage(_zTMSG* msg) {
    // Logged before blocking, so a test can wait for this entry and then fill the queue.
    m_log.Add("common", *msg);
    if (KJWord32(msg->id) == KJNetCallLog::kBlocker) {
        m_log.Hold();
    }
    return kFakeHandled;
}

uint32_t KJFakeCommonHandler::IsAvailMsg(const _zTMSG& msg) {
    m_log.Add("IsAvailMsg", msg);
    return avail.load();
}

uint32_t KJFakeCommonHandler::DeleteMag(uint32_t issueId, const kjchar* name) {
    // The text is copied now, since p2 keeps only the address; null gives an empty text.
    m_log.Add("DeleteMag", _zTMSG{0, issueId, reinterpret_cast<uintptr_t>(name), 0},
              name != nullptr ? std::u16string(name) : std::u16string());
    return 1;
}

uint32_t KJFakeStreamHandler::ProcessMessage(_zTMSG* msg) {
    m_log.Add("stream", *msg);
    return kFakeHandled;
}

void KJFakeStreamHandler::PutCommonLogicHandlerPointer(ICommonLogicHandler* handler) {
    common.store(handler);
}

void KJFakeStreamHandler::SetBackgroundPause(uint8_t paused) {
    m_log.Add("pause", _zTMSG{0, paused, 0, 0});
}

uint32_t KJFakeUpdateHandler::ProcessMessage(_zTMSG* msg) {
    m_log.Add("update", *msg);
    return kFakeHandled;
}

uint32_t KJFakeProtocol::ProcessMessage(_zTMSG* msg) {
    m_log.Add("protocol", *msg);
    return kFakeHandled;
}

void KJFakeProtocol::SetThreadTranslatePointer(IThreadTranslate* t) { translate.store(t); }

bool KJFakeProtocol::WaitForNetworkData(uint32_t /*ms*/) {
    m_log.Add("WaitForNetworkData");
    return readable.load();
}

uint32_t KJFakeProtocol::CheckIfAnyNetworkData() {
    polls.fetch_add(1);
    return 0;
}
