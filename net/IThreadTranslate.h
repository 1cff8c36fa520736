// How screens, logic handlers and the protocol post requests to the network worker and answers to
// the screens. Implemented by the transaction object only; callers never own it. Any thread.
#pragma once

#include <cstdint>

class IThreadTranslate {
public:
    virtual ~IThreadTranslate() = default;
    // 0 not queued, 1 queued, 2 queued while local data are already shown.
    virtual uint32_t PostMsg(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) = 0;
    // Posts {id, p1, p2, 0} on the application queue; 1.
    virtual uint32_t PostMessageToUI(uint32_t id, uintptr_t p1, intptr_t p2) = 0;
};
