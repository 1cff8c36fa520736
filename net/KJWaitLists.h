// The requests that went out and wait for their reply, one list per server role (link 1; links 2
// and 4; link 3), the exchange time each link's transport last reported, and the resend record
// that limits how often one page request is sent. Owned by the protocol; the worker and the
// clock may both call it, so every operation holds the one lock inside.
#pragma once

#include "core/KJCriSection.h"
#include "core/KJTypes.h"

#include <cstdint>
#include <deque>
#include <vector>

struct KJWaitRecord {
    uint32_t id;
    uintptr_t p1;
    uintptr_t p2;
    uint32_t sequence;
};

class KJWaitLists {
public:
    // Answer windows in seconds after the last exchange: inside them a silent link loses its
    // oldest waiting request at each clock tick.
    static constexpr uint16_t kAccountWaitFrom = 31;
    static constexpr uint16_t kServerWaitFrom = 51;
    static constexpr uint16_t kWaitUntil = 99;
    // A page request goes out at most this many times before it fails.
    static constexpr uint32_t kPageSends = 4;

    KJWaitLists();
    KJWaitLists(const KJWaitLists&) = delete;
    KJWaitLists& operator=(const KJWaitLists&) = delete;

    // Remembers a sent request on link 1-4 (ids below 0x5000 only).
    void Append(const _zTMSG& msg, uint32_t link, uint16_t sequence);
    // Takes the record that carried this sequence number (lists of links 2, 3, then 1).
    bool TakeBySequence(uint16_t sequence, KJWaitRecord* out);
    // Takes the newest record of a link's list.
    bool TakeLast(uint32_t link, KJWaitRecord* out);
    // Whether a request with the same id, p1 and p2 waits on any link.
    bool IsWaiting(const _zTMSG& msg);
    bool Empty();
    // Empties every list; out gets the newest media record when there was one.
    bool ClearAll(KJWaitRecord* lastMedia);

    // Exchange times of links 1-3, in milliseconds; 0 is none.
    void SetExchangeTime(uint32_t link, uint32_t ms);
    void ClearExchangeTimes();
    // The records whose link stayed silent inside its answer window (links 2, 3, then 1), at
    // most one per link; their links' exchange times are cleared.
    std::vector<KJWaitRecord> TakeTimedOut(uint32_t nowMs);

    // Whether a lost page request may go out again; counts the repeats of the same request.
    bool IsReSendMsg(const _zTMSG& msg);
    void AppendReSendMsg(const _zTMSG& msg);
    bool DelReSendMsg(const _zTMSG& msg);

private:
    struct ReSend {
        uint32_t id;
        uintptr_t p1;
        uintptr_t p2;
        uint32_t count;
    };

    std::deque<KJWaitRecord>* ListOf(uint32_t link);
    bool Holds(const ReSend& r, const _zTMSG& msg) const;

    KJCriSection m_lock;
    std::deque<KJWaitRecord> m_account;
    std::deque<KJWaitRecord> m_business;
    std::deque<KJWaitRecord> m_media;
    uint32_t m_exchange[3] = {};
    ReSend m_resend{};
};
