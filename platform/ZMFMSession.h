// A session of the messaging framework: it sends messages, reports each send's status to its
// listener and hands it what arrives on the registered port. Made by open, deleted by whoever
// opened it (deleting closes it). Any thread, except that a listener callback must not close or
// delete its own session.
#pragma once

#include "platform/ZMFMListener.h"
#include "platform/ZMFMMsg.h"

#include <cstdint>

class ZMFMSession {
public:
    static constexpr int32_t SESSION_SMS = 1;
    static constexpr int32_t STATUS_OK = 0;
    static constexpr int32_t STATUS_UNAVAILABLE = 1;
    static constexpr int32_t STATUS_BAD_TYPE = 2;

    // A session of the type, status STATUS_OK; otherwise null and the reason in *status.
    static ZMFMSession* open(int32_t type, int32_t* status);
    virtual ~ZMFMSession() = default;

    // Finishes the sends already queued and stops; after it returns no listener is called again.
    virtual void close() = 0;
    // The listener is not owned and must outlive the session (or the next setListener).
    virtual void setListener(ZMFMListener* listener) = 0;
    // Takes the messages that arrive for port; 0, or -1 when the port cannot be had.
    virtual int32_t registerPort(uint16_t port, int32_t mode) = 0;
    // Queues the message (not taken over) and returns the request id its status will carry.
    // *result is 0 when queued, else a status why not (then no status follows).
    virtual int32_t send(const ZMFMMsg* msg, int32_t* result) = 0;
};
