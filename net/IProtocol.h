// What the transaction object needs of the service protocol besides its requests: polling the
// server links, whether answers are outstanding, and the upkeep of its wait lists. The protocol is
// a process-long singleton that nobody deletes; called on the network worker thread only.
#pragma once

#include "net/IHandler.h"

#include <cstdint>

class IThreadTranslate;

class IProtocol : public IHandler {
public:
    virtual void SetThreadTranslatePointer(IThreadTranslate* translate) = 0;
    // 1 when one reply was handled.
    virtual uint32_t CheckIfAnyNetworkData() = 0;
    virtual uint32_t IsWaitingForResp() = 0;
    // Waits at most ms for a reply to become readable on a polled link, returning as soon as one
    // is; false at once when no link has a socket to wait on.
    virtual bool WaitForNetworkData(uint32_t /*ms*/) { return false; }
    virtual void ClearAllWaitMsg() = 0;
    // Takes requests that waited too long for an answer as lost.
    virtual void AnalyseWaitTimeOut() = 0;
};
