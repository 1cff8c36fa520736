// A ring of 20 requests kept sorted by priority (p3, lower first; first-in first-out within a
// priority) that refuses an item equal to one already queued. Any thread pushes; one thread (the
// network worker, or the protocol for its pending rings) waits and pops. Owned by its user.
#pragma once

#include "core/KJCriSection.h"
#include "core/KJSemaphore.h"
#include "core/KJTypes.h"

#include <cstdint>

class KJCommMsgQueue {
public:
    static constexpr uint16_t kCapacity = 20;

    // Results of PushInBack.
    static constexpr int kPushFull = 0;
    static constexpr int kPushStored = 1;
    static constexpr int kPushDuplicate = 2;

    KJCommMsgQueue();
    ~KJCommMsgQueue();
    KJCommMsgQueue(const KJCommMsgQueue&) = delete;
    KJCommMsgQueue& operator=(const KJCommMsgQueue&) = delete;

    // Stores msg behind the last item and sorts; the waiting side is woken in every case but a
    // duplicate.
    int PushInBack(const _zTMSG& msg);
    // Waits until something was pushed, then takes the head item (left untouched when the ring
    // turned out empty).
    void Pop(_zTMSG& msg);
    // Copies the head item without taking it; 0 (and msg untouched) when the ring is empty.
    int GetQueueHeadMsg(_zTMSG& msg);
    int IsMsgExist(const _zTMSG& msg);
    // Takes every queued item; 1.
    int Clear();
    // Blocks until something was pushed, without taking it.
    void TryWait();
    // Wakes a TryWait or Pop as a push would, without storing anything (used when stopping).
    void Wake();
    uint16_t GetCount();

private:
    int FindLocked(const _zTMSG& msg) const;
    void MsgQueueSort();
    _zTMSG& At(uint16_t i) { return m_slots[(m_head + i) % kCapacity]; }
    const _zTMSG& At(uint16_t i) const { return m_slots[(m_head + i) % kCapacity]; }

    _zTMSG m_slots[kCapacity] = {};
    uint16_t m_head = 0;
    uint16_t m_count = 0;
    KJSemaphore m_semaphore;
    KJCriSection m_lock;
};
