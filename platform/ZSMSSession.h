// The SMS session over the SMS centre's folders: a sent SMS is written atomically as one file into
// the outbox (then status 0, or 127 when it cannot be written); files in the inbox for the
// registered port are handed to the listener and removed. The folders and scripted failures come
// from the device settings:
//   sms.outbox, sms.inbox   device paths of the folders (default /sms/outbox, /sms/inbox)
//   sms.number              this phone's own number, the sender of what it sends
//   sms.open, sms.register, sms.send   "fail" makes opening, port registration or writing fail
// A thread of its own writes, reports and polls the inbox; close writes what is still queued,
// then joins it.
#pragma once

#include "platform/ZMFMSession.h"
#include "platform/ZSMSMsg.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class ZSMSSession : public ZMFMSession {
public:
    static constexpr const char* kDefaultOutbox = "/sms/outbox";
    static constexpr const char* kDefaultInbox = "/sms/inbox";
    static constexpr const char* kDefaultNumber = "13900000000";

    ZSMSSession();
    ~ZSMSSession() override;
    ZSMSSession(const ZSMSSession&) = delete;
    ZSMSSession& operator=(const ZSMSSession&) = delete;

    void close() override;
    void setListener(ZMFMListener* listener) override;
    int32_t registerPort(uint16_t port, int32_t mode) override;
    int32_t send(const ZMFMMsg* msg, int32_t* result) override;

    // The folders as mapped under the device root.
    static std::string OutboxFolder();
    static std::string InboxFolder();

private:
    struct Outgoing {
        int32_t reqId;
        std::string file;
        ZMFMListener* listener;
    };

    void Run();
    void WriteOne(const Outgoing& out);
    void PollInbox();
    ZMFMListener* Listener();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    ZMFMListener* m_listener = nullptr;
    uint16_t m_port = 0;
    int32_t m_nextId = 1;
    uint32_t m_written = 0;
    std::deque<Outgoing> m_outgoing;
    std::thread m_thread;
};
