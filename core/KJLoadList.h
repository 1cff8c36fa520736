// The download-list record (336 bytes, the same in memory and in "LoadList.dat") and the step on
// an issue's record. The records are values of the application's download list, which owns them;
// the network worker removes them, so a record is reached only under the list's lock. Any thread.
#pragma once

#include "core/KJCommList.h"
#include "core/KJTypes.h"

#include <cstddef>
#include <cstdint>

constexpr size_t KJ_MARK_MAX = 3;
constexpr size_t KJ_MARK_UNITS = 20;
constexpr size_t KJ_LOAD_TEXT_UNITS = 30;

#pragma pack(push, 1)
struct _MAG_LOAD_LIST {
    uint32_t magId;     // the issue id
    uint32_t titleId;   // the magazine (title) id
    uint64_t edition;   // low 32 bits: the issue's media server address
    kjchar title[KJ_LOAD_TEXT_UNITS];
    kjchar issue[KJ_LOAD_TEXT_UNITS];
    kjchar description[KJ_LOAD_TEXT_UNITS];
    uint16_t pagesLoaded;
    uint16_t pagesTotal;
    uint16_t sizeKB;
    uint8_t otherEdition; // 1: the file name gets "L"
    uint8_t missionKind;  // 1 opened for reading, 2 queued for background download
    uint8_t readMark;
    uint8_t complete;
    uint16_t markCount;
    kjchar markText[KJ_MARK_MAX][KJ_MARK_UNITS];
    uint16_t markPage[KJ_MARK_MAX];
    uint16_t zero;
};
#pragma pack(pop)
static_assert(sizeof(_MAG_LOAD_LIST) == 336, "the download-list record is 336 bytes");
static_assert(offsetof(_MAG_LOAD_LIST, title) == 16 && offsetof(_MAG_LOAD_LIST, pagesLoaded) == 196 &&
                  offsetof(_MAG_LOAD_LIST, otherEdition) == 202 &&
                  offsetof(_MAG_LOAD_LIST, markCount) == 206 &&
                  offsetof(_MAG_LOAD_LIST, markText) == 208 &&
                  offsetof(_MAG_LOAD_LIST, markPage) == 328,
              "download-list record layout");

// Runs change(_MAG_LOAD_LIST&) on the first record of list whose issue id is id, under the list's
// lock: its result, or notFound when there is no such record (or no list). change keeps no pointer
// into the record and calls nothing that takes the list's lock (such as saving the list).
template <typename R, typename Change>
R KJWithLoadRecord(KJCommList* list, uint32_t id, R notFound, Change&& change) {
    if (list == nullptr) {
        return notFound;
    }
    return list->FindAndChange<_MAG_LOAD_LIST>(
        [id](const _MAG_LOAD_LIST& record) { return record.magId == id; }, notFound, change);
}

// The magazine (title) id of the issue's first record, read under the list's lock; 0 when there
// is none.
inline uint32_t KJLoadTitleId(KJCommList* list, uint32_t id) {
    return KJWithLoadRecord(list, id, 0u, [](const _MAG_LOAD_LIST& r) { return r.titleId; });
}
