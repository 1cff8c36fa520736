/*
 * Keeps the requests that await a reply and decides which of them count as lost. Append puts a
 * sent request at the back of its link's list; a reply takes it out by sequence number, and
 * TakeTimedOut takes it from the front when the link has been silent for long enough. A separate
 * single record counts the repeats of one page request. The public operations take m_lock
 * themselves, while ListOf and Holds rely on the caller holding it.
 */
#include "net/KJWaitLists.h"

namespace {

constexpr uint32_t kFirstAnswerId = 0x5000;

// Append stored the id through KJWord32, so the message's id has to pass through it too before the
// two are compared.
bool SameRequest(const KJWaitRecord& r, const _zTMSG& msg) {
    return r.id == KJWord32(msg.id) && r.p1 == msg.p1 && r.p2 == msg.p2;
}

uint16_t Seconds16(uint32_t ms) { return static_cast<uint16_t>(ms / 1000u); }

} // namespace

KJWaitLists::KJWaitLists() { m_lock.CreateCriSection(); }

std::deque<KJWaitRecord>* KJWaitLists::ListOf(uint32_t link) {
    switch (link) {
    case 1:
        return &m_account;
    case 2:
    case 4:
        return &m_business;
    case 3:
        return &m_media;
    default:
        return nullptr;
    }
}

void KJWaitLists::Append(const _zTMSG& msg, uint32_t link, uint16_t sequence) {
    KJCriLock lock(m_lock);
    std::deque<KJWaitRecord>* list = ListOf(link);
    if (list == nullptr || msg.id >= kFirstAnswerId) {
        return;
    }
    list->push_back({KJWord32(msg.id), msg.p1, msg.p2, sequence});
}

bool KJWaitLists::TakeBySequence(uint16_t sequence, KJWaitRecord* out) {
    KJCriLock lock(m_lock);
    // The first match wins. Sequence numbers can repeat, and then the oldest record of the
    // earliest list in this order is taken.
    for (std::deque<KJWaitRecord>* list : {&m_business, &m_media, &m_account}) {
        for (auto it = list->begin(); it != list->end(); ++it) {
            if (it->sequence == sequence) {
                *out = *it;
                list->erase(it);
                return true;
            }
        }
    }
    return false;
}

bool KJWaitLists::TakeLast(uint32_t link, KJWaitRecord* out) {
    KJCriLock lock(m_lock);
    std::deque<KJWaitRecord>* list = ListOf(link);
    if (list == nullptr || list->empty()) {
        return false;
    }
    *out = list->back();
    list->pop_back();
    return true;
}

bool KJWaitLists::IsWaiting(const _zTMSG& msg) {
    KJCriLock lock(m_lock);
    for (const std::deque<KJWaitRecord>* list : {&m_business, &m_media, &m_account}) {
        for (const KJWaitRecord& r : *list) {
            if (SameRequest(r, msg)) {
                return true;
            }
        }
    }
    return false;
}

bool KJWaitLists::Empty() {
    KJCriLock lock(m_lock);
    return m_account.empty() && m_business.empty() && m_media.empty();
}

bool KJWaitLists::ClearAll(KJWaitRecord* lastMedia) {
    KJCriLock lock(m_lock);
    bool had = !m_media.empty();
    // Copied before the lists are emptied; without a waiting media request, lastMedia is not
    // written.
    if (had) {
        *lastMedia = m_media.back();
    }
    m_account.clear();
    m_business.clear();
    m_media.clear();
    return had;
}

void KJWaitLists::SetExchangeTime(uint32_t link, uint32_t ms) {
    KJCriLock lock(m_lock);
    if (link >= 1 && link <= 3) {
        m_exchange[link - 1] = ms;
    }
}

void KJWaitLists::ClearExchangeTimes() {
    KJCriLock lock(m_lock);
    for (uint32_t& t : m_exchange) {
        t = 0;
    }
}

std::vector<KJWaitRecord> KJWaitLists::TakeTimedOut(uint32_t nowMs) {
    KJCriLock lock(m_lock);
    struct Window {
        uint32_t link;
        uint16_t from;
    };
    std::vector<KJWaitRecord> lost;
    uint16_t now = Seconds16(nowMs);
    for (Window w : {Window{2, kServerWaitFrom}, Window{3, kServerWaitFrom},
                     Window{1, kAccountWaitFrom}}) {
        uint32_t& exchange = m_exchange[w.link - 1];
        if (exchange == 0) {
            continue;
        }
        // The cast keeps the difference right across the 16-bit wrap: an exchange at second 65530
        // and a now of 25 give 31.
        uint16_t passed = static_cast<uint16_t>(now - Seconds16(exchange));
        // A link outside its window keeps its exchange time. With an exchange at second 100, link
        // 2 is left alone at 150 (50 passed) and loses a request at 151; past 99 seconds nothing
        // is taken.
        if (passed < w.from || passed > kWaitUntil) {
            continue;
        }
        std::deque<KJWaitRecord>* list = ListOf(w.link);
        if (!list->empty()) {
            lost.push_back(list->front());
            list->pop_front();
        }
        // Cleared even when the list was empty, so one reported exchange costs a link at most one
        // request and the next loss needs a new SetExchangeTime.
        exchange = 0;
    }
    return lost;
}

bool KJWaitLists::Holds(const ReSend& r, const _zTMSG& msg) const {
    return r.id == KJWord32(msg.id) && r.p1 == msg.p1 && r.p2 == msg.p2;
}

bool KJWaitLists::IsReSendMsg(const _zTMSG& msg) {
    KJCriLock lock(m_lock);
    // A request other than the recorded one may go out and is not counted; counting starts with
    // AppendReSendMsg.
    if (!Holds(m_resend, msg)) {
        return true;
    }
    // From the stored count of 1, two calls raise it to 3 and return true; the third sees 3 + 1 =
    // 4 and refuses, as do later ones while the record stays.
    if (m_resend.count + 1 >= kPageSends) {
        return false;
    }
    ++m_resend.count;
    return true;
}

void KJWaitLists::AppendReSendMsg(const _zTMSG& msg) {
    KJCriLock lock(m_lock);
    // The same request keeps its count; a different one replaces the record, since only one is
    // held.
    if (!Holds(m_resend, msg)) {
        m_resend = {KJWord32(msg.id), msg.p1, msg.p2, 1};
    }
}

bool KJWaitLists::DelReSendMsg(const _zTMSG& msg) {
    KJCriLock lock(m_lock);
    if (!Holds(m_resend, msg)) {
        return false;
    }
    m_resend = {};
    return true;
}
