/*
 * Finds an issue's download record by a linear search on its id, or fetches just its title id
 * through a local copy.
 */
#include "core/KJLoadList.h"

#include "core/KJCommList.h"

_MAG_LOAD_LIST* KJFindLoadRecord(KJCommList* list, uint32_t id) {
    if (list == nullptr) {
        return nullptr;
    }
    uint16_t n = list->Length();
    // With duplicate ids the lowest index wins; null values are skipped before magId is read.
    for (uint16_t i = 0; i < n; ++i) {
        auto* record = static_cast<_MAG_LOAD_LIST*>(list->Value(i));
        if (record != nullptr && record->magId == id) {
            return record;
        }
    }
    return nullptr;
}

uint32_t KJLoadTitleId(KJCommList* list, uint32_t id) {
    if (list == nullptr) {
        return 0;
    }
    _MAG_LOAD_LIST record{};
    auto match = [](const void* value, uint32_t key) {
        return static_cast<const _MAG_LOAD_LIST*>(value)->magId == key;
    };
    return list->CopyFirst(match, id, &record, sizeof(record)) == 1 ? record.titleId : 0;
}
