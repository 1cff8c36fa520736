// The column choice's walks over any page list and any column table: the selection walk and both
// saving passes end, place every position at most once, and stay inside the list and the table.
#include "screens/content/PageWalk.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Next() { return m_at < m_size ? m_data[m_at++] : 0; }
    bool Left() const { return m_at < m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

constexpr size_t kMaxList = 256;

// Small ids so that lists and articles meet often.
uint32_t Id(Bytes& in) { return in.Next() % 24; }

void CheckWalk(const std::vector<ColumnItemInfo>& columns, const std::vector<uint32_t>& ids,
               int64_t pass) {
    std::vector<bool> placed(ids.size(), false);
    for (const PageWalkHit& hit : PageWalk(columns, ids, pass)) {
        FuzzCheck(hit.position < ids.size() && !placed[hit.position]);
        placed[hit.position] = true;
        FuzzCheck(hit.column < columns.size());
        FuzzCheck(hit.entry < columns[hit.column].entries.size());
        const ColumnEntryInfo& e = columns[hit.column].entries[hit.entry];
        FuzzCheck(pass < 0 || static_cast<int64_t>(e.selected) == pass);
        bool holds = false;
        for (uint32_t p : e.pageIds) {
            holds = holds || p == ids[hit.position];
        }
        FuzzCheck(holds);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    std::vector<ColumnItemInfo> columns(in.Next() % 20);
    for (ColumnItemInfo& c : columns) {
        c.entries.resize(in.Next() % 8);
        for (ColumnEntryInfo& e : c.entries) {
            e.pageIds.resize(in.Next() % 5);
            for (uint32_t& p : e.pageIds) {
                p = Id(in);
            }
            e.selected = in.Next() % 3;
        }
    }
    std::vector<uint32_t> ids;
    // Longer lists add nothing the walk has not met, only time.
    while (in.Left() && ids.size() < kMaxList) {
        ids.push_back(Id(in));
    }
    for (int64_t pass : {int64_t{-1}, int64_t{0}, int64_t{1}}) {
        CheckWalk(columns, ids, pass);
    }
    return 0;
}
