// A listener of an SMS session; it tells the session which messages it takes.
#pragma once

#include "platform/ZMFMListener.h"

class ZSMSListener : public ZMFMListener {
public:
    virtual int32_t msgType() const { return ZMFM::MSG_SMS; }
};
