// The listener of the session the SMS client keeps, one per sent SMS: it knows its send's request
// id and passes that send's status and any arrived SMS on to the client. Owned by the client,
// deleted after the session is closed; called on the session's thread.
#pragma once

#include "platform/ZMFMSession.h"
#include "platform/ZSMSListener.h"

#include <cstdint>
#include <mutex>

class KJLSMSClient;

class smsListener : public ZSMSListener {
public:
    explicit smsListener(KJLSMSClient* client) : m_client(client) {}

    // Sends through the session and keeps the request id; a status that arrives meanwhile waits
    // until the id is known.
    int32_t Send(ZMFMSession* session, const ZMFMMsg* msg, int32_t* result);
    int32_t ReqId();

    void msgIncome(ZMFMMsg* msg) override;
    void statusChanged(int32_t reqId, ZMFM::STATUS_T status) override;

private:
    KJLSMSClient* m_client;
    std::mutex m_mutex;
    int32_t m_reqId = -1;
};
