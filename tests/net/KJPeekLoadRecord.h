// A download record looked up without holding the list's lock: for single-threaded tests only.
#pragma once

#include "core/KJCommList.h"
#include "core/KJLoadList.h"

inline _MAG_LOAD_LIST* PeekLoadRecord(KJCommList* list, uint32_t id) {
    return KJWithLoadRecord(list, id, static_cast<_MAG_LOAD_LIST*>(nullptr),
                            [](_MAG_LOAD_LIST& r) { return &r; });
}
