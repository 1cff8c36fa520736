// What a messaging session reports to its listener: a message that arrived on the registered port
// (the listener owns and deletes it) and the status of a send, by the request id send returned.
// Called on the session's own thread; a listener never closes its session from these calls.
#pragma once

#include "platform/ZMFMMsg.h"

#include <cstdint>

class ZMFMListener {
public:
    virtual ~ZMFMListener() = default;
    virtual void msgIncome(ZMFMMsg* msg) = 0;
    virtual void statusChanged(int32_t reqId, ZMFM::STATUS_T status) = 0;
};
