// The bookmarks of an issue, kept in its download-list record: at most three, each a text of at
// most 19 characters and a page. Every change saves the whole download list. Stateless; the
// global state calls it with the application's download list, on the dispatcher thread. Each call
// reaches the record under the list's lock and saves after releasing it.
#pragma once

#include "core/KJLoadList.h"
#include "core/KJTypes.h"

#include <cstdint>

class KJBookmarks {
public:
    static constexpr uint16_t kMaxText = 19;

    // Appends a bookmark: 1, or 0 when the issue is not in the list or has three already.
    static int SetMark(KJCommList* list, uint32_t id, const kjchar* text, uint16_t page);
    // Removes bookmark i (past the last: the last): 1, or 0 when not found or none is set.
    static int DelMark(KJCommList* list, uint32_t id, uint16_t i);
    // Copies the text of bookmark i into out (always terminated): 1, or 0 (out empty) when there
    // is none.
    static int GetMarkText(KJCommList* list, uint32_t id, uint16_t i, kjchar (&out)[KJ_MARK_UNITS]);
    static uint16_t GetPageIndex(KJCommList* list, uint32_t id, uint16_t i);
    // 0 also when the stored count is above three.
    static uint16_t GetMarkCount(KJCommList* list, uint32_t id);
    // The count only; texts and pages stay. 1, or 0 when not found.
    static int ResetMarkCount(KJCommList* list, uint32_t id);
    // Keeps the bookmarks whose keep byte is set, in their order, and drops the others, with one
    // save: a stop half-way cannot lose the kept ones. 1, or 0 when not found.
    static int KeepMarks(KJCommList* list, uint32_t id, const uint8_t (&keep)[KJ_MARK_MAX]);
};
