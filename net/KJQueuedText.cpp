/*
 * Gives a queued request its own copy of the data it points at, and later frees it. What() maps
 * the request id to the word holding the pointer and to the size, and both Own and Release rely on
 * it, so a new pointer-carrying request needs just one new case there.
 */
#include "net/KJQueuedText.h"

#include "core/IPayService.h"
#include "core/kjstr.h"
#include "net/KJMoneyPackets.h"
#include "net/KJNetDef.h"

#include <cstdlib>
#include <cstring>

namespace {
struct Carried {
    uintptr_t* word; // the word of the request that points at it, or null
    size_t bytes;    // its size; 0 for a text
};

// The result points into msg itself, so writing through it changes that request, and it must not
// outlive msg.
Carried What(_zTMSG& msg) {
    switch (KJWord32(msg.id)) {
    case REQ_DELETE_MAG:
        return {&msg.p2, 0};
    case REQ_PAY_BY_CARD:
    case PREQ_PAY_BY_CARD:
        return {&msg.p1, sizeof(_PAYMENT_BY_CARD)};
    case PREQ_MODIFY_USER:
        return {&msg.p1, sizeof(_USERINFO)};
    case PREQ_NOMINATE_FRIEND:
        return {&msg.p1, sizeof(_NOMINATE)};
    case PREQ_GET_PAYMENT_INFO:
        return {&msg.p2, sizeof(_USER_PAYMENT)};
    default:
        return {nullptr, 0};
    }
}
} // namespace

_zTMSG KJQueuedText::Own(const _zTMSG& msg) {
    _zTMSG owned = msg;
    Carried carried = What(owned);
    if (carried.word == nullptr || *carried.word == 0) {
        return owned;
    }
    const void* source = reinterpret_cast<const void*>(*carried.word);
    // A text is measured with its terminator: "ab" takes three characters.
    size_t bytes = carried.bytes != 0
                       ? carried.bytes
                       : (kjstrlen(static_cast<const kjchar*>(source)) + 1) * sizeof(kjchar);
    void* copy = malloc(bytes);
    // If malloc fails the word becomes null, so the request never keeps the poster's address and
    // Release has nothing to free.
    if (copy != nullptr) {
        memcpy(copy, source, bytes);
    }
    *carried.word = reinterpret_cast<uintptr_t>(copy);
    return owned;
}

void KJQueuedText::Release(const _zTMSG& msg) {
    // Only this local copy is passed to What(); the caller's msg still holds the freed address, so
    // release it once.
    _zTMSG held = msg;
    Carried carried = What(held);
    if (carried.word == nullptr || *carried.word == 0) {
        return;
    }
    // Records hold card numbers and passwords: wiped before the memory goes back.
    if (carried.bytes != 0) {
        memset(reinterpret_cast<void*>(*carried.word), 0, carried.bytes);
    }
    free(reinterpret_cast<void*>(*carried.word));
}
