/*
 * Edits the bookmarks in place inside a download record, which KJWithLoadRecord hands to a lambda.
 * Texts and pages are parallel arrays whose first markCount entries are in use, so both have to
 * move together. A changing method takes 0 or 1 from its lambda and passes it to Saved, which
 * writes the list only after a change; the getters skip that step.
 */
#include "core/KJBookmarks.h"

#include "core/IMagNet.h"
#include "core/kjstr.h"

#include <algorithm>
#include <cstring>

namespace {
// Called with the list's lock released: saving reads the whole list under it.
int Saved(KJCommList* list, int changed) {
    if (changed == 0) {
        return 0;
    }
    // Without an installed net the change stays in memory only, and the caller still gets 1.
    if (IMagNet* net = IMagNet::Installed()) {
        net->SetList2File(list, 1);
    }
    return 1;
}

// Both limits are needed: a stored markCount above KJ_MARK_MAX must not lead past the arrays.
bool HasMark(const _MAG_LOAD_LIST& record, uint16_t i) {
    return i < KJ_MARK_MAX && i < record.markCount;
}
} // namespace

int KJBookmarks::SetMark(KJCommList* list, uint32_t id, const kjchar* text, uint16_t page) {
    size_t n = std::min<size_t>(kjstrlen(text), kMaxText);
    int changed = KJWithLoadRecord(list, id, 0, [&](_MAG_LOAD_LIST& record) {
        if (record.markCount >= KJ_MARK_MAX) {
            return 0;
        }
        uint16_t c = record.markCount;
        // Clearing the whole slot removes the tail of a longer text left by an earlier bookmark,
        // since deleting only lowers the count.
        memset(record.markText[c], 0, sizeof(record.markText[c]));
        if (n > 0) {
            memcpy(record.markText[c], text, n * sizeof(kjchar));
        }
        record.markPage[c] = page;
        record.markCount = static_cast<uint16_t>(c + 1);
        return 1;
    });
    return Saved(list, changed);
}

int KJBookmarks::DelMark(KJCommList* list, uint32_t id, uint16_t i) {
    int changed = KJWithLoadRecord(list, id, 0, [i](_MAG_LOAD_LIST& record) {
        if (record.markCount == 0) {
            return 0;
        }
        uint16_t count = std::min<uint16_t>(record.markCount, KJ_MARK_MAX);
        // Closes the gap by moving later entries down one. With three bookmarks and i = 0, k takes
        // 0 and 1; with i = 7 it starts at 2, nothing moves, and the lower count drops the last
        // one.
        for (uint16_t k = std::min<uint16_t>(i, count - 1); k + 1 < count; ++k) {
            memcpy(record.markText[k], record.markText[k + 1], sizeof(record.markText[k]));
            record.markPage[k] = record.markPage[k + 1];
        }
        record.markCount = static_cast<uint16_t>(count - 1);
        return 1;
    });
    return Saved(list, changed);
}

int KJBookmarks::GetMarkText(KJCommList* list, uint32_t id, uint16_t i,
                             kjchar (&out)[KJ_MARK_UNITS]) {
    out[0] = 0;
    return KJWithLoadRecord(list, id, 0, [&](_MAG_LOAD_LIST& record) {
        if (!HasMark(record, i)) {
            return 0;
        }
        // The record may come from a damaged list file.
        memcpy(out, record.markText[i], sizeof(out));
        out[KJ_MARK_UNITS - 1] = 0;
        return 1;
    });
}

// A result of 0 can be a stored page 0 as well as a missing bookmark.
uint16_t KJBookmarks::GetPageIndex(KJCommList* list, uint32_t id, uint16_t i) {
    return KJWithLoadRecord(list, id, uint16_t{0}, [i](_MAG_LOAD_LIST& record) {
        return HasMark(record, i) ? record.markPage[i] : uint16_t{0};
    });
}

uint16_t KJBookmarks::GetMarkCount(KJCommList* list, uint32_t id) {
    return KJWithLoadRecord(list, id, uint16_t{0}, [](_MAG_LOAD_LIST& record) {
        return record.markCount > KJ_MARK_MAX ? uint16_t{0} : record.markCount;
    });
}

int KJBookmarks::ResetMarkCount(KJCommList* list, uint32_t id) {
    int changed = KJWithLoadRecord(list, id, 0, [](_MAG_LOAD_LIST& record) {
        record.markCount = 0;
        // Reports a change even when the count was already 0, so the list is saved for each issue
        // found.
        return 1;
    });
    return Saved(list, changed);
}

int KJBookmarks::KeepMarks(KJCommList* list, uint32_t id, const uint8_t (&keep)[KJ_MARK_MAX]) {
    int changed = KJWithLoadRecord(list, id, 0, [&keep](_MAG_LOAD_LIST& record) {
        uint16_t count = std::min<uint16_t>(record.markCount, KJ_MARK_MAX);
        uint16_t kept = 0;
        // kept never passes i, so a copy overwrites only slots already dealt with. For three
        // bookmarks and keep bytes 1, 0, 1, slot 2 is copied to slot 1 and the count becomes 2.
        for (uint16_t i = 0; i < count; ++i) {
            if (keep[i] == 0) {
                continue;
            }
            if (kept != i) {
                memcpy(record.markText[kept], record.markText[i], sizeof(record.markText[kept]));
                record.markPage[kept] = record.markPage[i];
            }
            ++kept;
        }
        record.markCount = kept;
        return 1;
    });
    return Saved(list, changed);
}
