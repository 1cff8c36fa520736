// Receives the application queue's messages that no other route takes (network answers, timers,
// navigation) while registered as the one system-message receiver. Implemented by screens.
// Dispatcher thread.
#pragma once

#include "core/KJTypes.h"

class SysMSGInterface {
public:
    // Nonzero: consumed.
    virtual int OnSysMSGHandle(_zTMSG msg) = 0;

protected:
    ~SysMSGInterface() = default;
};
