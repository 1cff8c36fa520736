// What the SMS client tells a service that registered with it: an SMS that arrived, and that the
// last SMS it sent could not be delivered. Services are not owned by the client and outlive it;
// called on the SMS session's thread.
#pragma once

#include "core/KJTypes.h"

// An arrived SMS, valid during the call: the sender's number and the body, zero-terminated.
struct _KJSMSMsg {
    const kjchar* number;
    const kjchar* body;
};

class KJSMSService {
public:
    virtual void OnRecvSMSMsg(_KJSMSMsg* msg) = 0;
    virtual void OnSendFailed() = 0;
    virtual ~KJSMSService() = default;
};
