#include "screens/content/PageWalk.h"

#include <algorithm>
#include <cstddef>

namespace {
bool TakesPart(const ColumnEntryInfo& entry, int64_t pass) {
    return pass < 0 || static_cast<int64_t>(entry.selected) == pass;
}

// Matches entry's pages against the positions from k on; k moves past every match.
bool MatchEntry(const ColumnEntryInfo& entry, const std::vector<uint32_t>& ids, size_t n,
                size_t& k, uint16_t column, uint16_t index, std::vector<PageWalkHit>& hits) {
    bool matched = false;
    for (uint32_t page : entry.pageIds) {
        if (k < n && ids[k] == page) {
            hits.push_back({column, index, static_cast<uint16_t>(k)});
            ++k;
            matched = true;
        }
    }
    return matched;
}

// The first article from column start on that takes position k, consuming what it matches;
// start moves past each column that held nothing.
bool FindFrom(const std::vector<ColumnItemInfo>& columns, const std::vector<uint32_t>& ids,
              size_t n, int64_t pass, size_t& start, size_t& k, std::vector<PageWalkHit>& hits) {
    for (size_t c = start; c < columns.size(); ++c) {
        const std::vector<ColumnEntryInfo>& entries = columns[c].entries;
        for (size_t e = 0; e < entries.size(); ++e) {
            if (TakesPart(entries[e], pass) &&
                MatchEntry(entries[e], ids, n, k, static_cast<uint16_t>(c),
                           static_cast<uint16_t>(e), hits)) {
                return true;
            }
        }
        start = c + 1;
    }
    return false;
}
} // namespace

std::vector<PageWalkHit> PageWalk(const std::vector<ColumnItemInfo>& columns,
                                  const std::vector<uint32_t>& ids, int64_t pass) {
    std::vector<PageWalkHit> hits;
    // Positions are 16-bit, as the list's count is.
    const size_t n = std::min<size_t>(ids.size(), UINT16_MAX);
    size_t start = 0;
    size_t k = 0;
    while (k < n) {
        const size_t from = start;
        if (FindFrom(columns, ids, n, pass, start, k, hits)) {
            continue;
        }
        start = 0;
        if (from == 0 || !FindFrom(columns, ids, n, pass, start, k, hits)) {
            start = 0;
            ++k;
        }
    }
    return hits;
}
