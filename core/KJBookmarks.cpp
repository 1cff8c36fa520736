#include "core/KJBookmarks.h"

#include "core/IMagNet.h"
#include "core/KJLoadList.h"
#include "core/kjstr.h"

#include <algorithm>
#include <cstring>

namespace {
void Save(KJCommList* list) {
    if (IMagNet* net = IMagNet::Installed()) {
        net->SetList2File(list, 1);
    }
}

// The record when bookmark i exists, else null.
_MAG_LOAD_LIST* WithMark(KJCommList* list, uint32_t id, uint16_t i) {
    _MAG_LOAD_LIST* record = KJFindLoadRecord(list, id);
    if (record == nullptr || i >= KJ_MARK_MAX || i >= record->markCount) {
        return nullptr;
    }
    return record;
}
} // namespace

int KJBookmarks::SetMark(KJCommList* list, uint32_t id, const kjchar* text, uint16_t page) {
    _MAG_LOAD_LIST* record = KJFindLoadRecord(list, id);
    if (record == nullptr || record->markCount >= KJ_MARK_MAX) {
        return 0;
    }
    uint16_t c = record->markCount;
    size_t n = std::min<size_t>(kjstrlen(text), kMaxText);
    memset(record->markText[c], 0, sizeof(record->markText[c]));
    if (n > 0) {
        memcpy(record->markText[c], text, n * sizeof(kjchar));
    }
    record->markPage[c] = page;
    record->markCount = static_cast<uint16_t>(c + 1);
    Save(list);
    return 1;
}

int KJBookmarks::DelMark(KJCommList* list, uint32_t id, uint16_t i) {
    _MAG_LOAD_LIST* record = KJFindLoadRecord(list, id);
    if (record == nullptr || record->markCount == 0) {
        return 0;
    }
    uint16_t count = std::min<uint16_t>(record->markCount, KJ_MARK_MAX);
    for (uint16_t k = std::min<uint16_t>(i, count - 1); k + 1 < count; ++k) {
        memcpy(record->markText[k], record->markText[k + 1], sizeof(record->markText[k]));
        record->markPage[k] = record->markPage[k + 1];
    }
    record->markCount = static_cast<uint16_t>(count - 1);
    Save(list);
    return 1;
}

const kjchar* KJBookmarks::GetMarkText(KJCommList* list, uint32_t id, uint16_t i) {
    _MAG_LOAD_LIST* record = WithMark(list, id, i);
    if (record == nullptr) {
        return nullptr;
    }
    // The record may come from a damaged list file.
    record->markText[i][KJ_MARK_UNITS - 1] = 0;
    return record->markText[i];
}

uint16_t KJBookmarks::GetPageIndex(KJCommList* list, uint32_t id, uint16_t i) {
    _MAG_LOAD_LIST* record = WithMark(list, id, i);
    return record == nullptr ? 0 : record->markPage[i];
}

uint16_t KJBookmarks::GetMarkCount(KJCommList* list, uint32_t id) {
    _MAG_LOAD_LIST* record = KJFindLoadRecord(list, id);
    if (record == nullptr || record->markCount > KJ_MARK_MAX) {
        return 0;
    }
    return record->markCount;
}

int KJBookmarks::ResetMarkCount(KJCommList* list, uint32_t id) {
    _MAG_LOAD_LIST* record = KJFindLoadRecord(list, id);
    if (record == nullptr) {
        return 0;
    }
    record->markCount = 0;
    Save(list);
    return 1;
}
