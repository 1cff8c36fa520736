// What the transaction object needs of the stream logic handler besides its requests: the link to
// the common handler and the pause of the background download. Owned by the transaction object;
// called on the network worker thread.
#pragma once

#include "net/IHandler.h"

#include <cstdint>

class ICommonLogicHandler;

class IStreamLogicHandler : public IHandler {
public:
    // The common handler stays the transaction object's.
    virtual void PutCommonLogicHandlerPointer(ICommonLogicHandler* common) = 0;
    // Foreground requests pause the background download.
    virtual void SetBackgroundPause(uint8_t paused) = 0;
};
