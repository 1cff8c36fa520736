/*
 * A small priority queue made of a ring, a lock and a semaphore. A push stores and sorts under the
 * lock and then raises the semaphore; Pop waits on the semaphore first and takes the lock after
 * that. Because Wake and a push into a full ring also raise the semaphore, a raised count need not
 * have an item behind it, and Pop checks m_count again.
 */
#include "net/KJCommMsgQueue.h"

#include <utility>

namespace {
// The priority takes part: the same request with another p3 is a different item and is queued as
// well.
bool Same(const _zTMSG& a, const _zTMSG& b) {
    return a.id == b.id && a.p1 == b.p1 && a.p2 == b.p2 && a.p3 == b.p3;
}
} // namespace

KJCommMsgQueue::KJCommMsgQueue() {
    m_lock.CreateCriSection();
    m_semaphore.CreateSemaphore(kCapacity);
}

KJCommMsgQueue::~KJCommMsgQueue() {
    m_semaphore.Close();
}

int KJCommMsgQueue::FindLocked(const _zTMSG& msg) const {
    for (uint16_t i = 0; i < m_count; ++i) {
        if (Same(At(i), msg)) {
            return 1;
        }
    }
    return 0;
}

int KJCommMsgQueue::PushInBack(const _zTMSG& msg) {
    int result = kPushFull;
    {
        KJCriLock lock(m_lock);
        if (FindLocked(msg) != 0) {
            return kPushDuplicate;
        }
        if (m_count < kCapacity) {
            At(m_count) = msg;
            ++m_count;
            MsgQueueSort();
            result = kPushStored;
        }
    }
    m_semaphore.Free();
    return result;
}

void KJCommMsgQueue::Pop(_zTMSG& msg) {
    // The wait comes before the lock. Waiting with the lock held would shut out the very push that
    // ends the wait.
    m_semaphore.Wait();
    KJCriLock lock(m_lock);
    if (m_count == 0) {
        return;
    }
    msg = At(0);
    At(0) = _zTMSG{};
    // The ring wraps here: from slot 19 the head moves to slot 0.
    m_head = static_cast<uint16_t>((m_head + 1) % kCapacity);
    --m_count;
}

int KJCommMsgQueue::GetQueueHeadMsg(_zTMSG& msg) {
    KJCriLock lock(m_lock);
    if (m_count == 0) {
        return 0;
    }
    msg = At(0);
    return 1;
}

int KJCommMsgQueue::IsMsgExist(const _zTMSG& msg) {
    KJCriLock lock(m_lock);
    return FindLocked(msg);
}

int KJCommMsgQueue::Clear() {
    // Items leave through Pop, so each removal also uses up one count of the semaphore.
    while (GetCount() != 0) {
        _zTMSG msg{};
        Pop(msg);
    }
    return 1;
}

void KJCommMsgQueue::TryWait() {
    // The count taken by the wait is given back at once, so the Pop that follows finds it.
    m_semaphore.Wait();
    m_semaphore.Free();
}

void KJCommMsgQueue::Wake() { m_semaphore.Free(); }

uint16_t KJCommMsgQueue::GetCount() {
    KJCriLock lock(m_lock);
    return m_count;
}

// Bubble sort in ring order: neighbours swap only when the later one is strictly more urgent,
// so equal priorities keep their posting order.
void KJCommMsgQueue::MsgQueueSort() {
    for (uint16_t pass = 0; pass < m_count; ++pass) {
        bool swapped = false;
        for (uint16_t i = 0; i + 1 < m_count; ++i) {
            if (KJWord32(At(i + 1).p3) < KJWord32(At(i).p3)) {
                std::swap(At(i), At(i + 1));
                swapped = true;
            }
        }
        if (!swapped) {
            return;
        }
    }
}
