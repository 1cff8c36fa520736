#include "net/KJQueuedText.h"

#include "core/kjstr.h"
#include "net/KJNetDef.h"

#include <cstdlib>
#include <cstring>

namespace {
// The word of msg that holds its text, or null.
const uintptr_t* TextWord(const _zTMSG& msg) {
    return KJWord32(msg.id) == REQ_DELETE_MAG && msg.p2 != 0 ? &msg.p2 : nullptr;
}
} // namespace

_zTMSG KJQueuedText::Own(const _zTMSG& msg) {
    const uintptr_t* word = TextWord(msg);
    if (word == nullptr) {
        return msg;
    }
    const auto* text = reinterpret_cast<const kjchar*>(*word);
    size_t bytes = (kjstrlen(text) + 1) * sizeof(kjchar);
    auto* copy = static_cast<kjchar*>(malloc(bytes));
    if (copy != nullptr) {
        memcpy(copy, text, bytes);
    }
    _zTMSG owned = msg;
    owned.p2 = reinterpret_cast<uintptr_t>(copy);
    return owned;
}

void KJQueuedText::Release(const _zTMSG& msg) {
    if (const uintptr_t* word = TextWord(msg)) {
        free(reinterpret_cast<void*>(*word));
    }
}
