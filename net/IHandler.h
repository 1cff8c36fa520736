// A taker of network requests: the logic handlers and the protocol. Owned by the transaction object
// (the protocol by itself); called on the network worker thread.
#pragma once

#include "core/KJTypes.h"

#include <cstdint>

class IHandler {
public:
    virtual ~IHandler() = default;
    // Nonzero when the request was handled.
    virtual uint32_t ProcessMessage(_zTMSG* msg) = 0;
};
