// Checks of a stored issue file's index for the download tests: each set entry must point at the
// record its page should have. Test thread.
#pragma once

#include "net/KJMagFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

// The pages whose index entries are set, each checked against record(n), the bytes its page's
// record must have; 0 for a file without its index block. The page count must be pages, or that
// of a cover-only file.
template <typename Record>
int KJCountIndexedPages(const std::string& file, uint16_t pages, Record&& record) {
    if (file.size() < KJMagFiles::kBlockBytes) {
        return 0;
    }
    auto word = [&file](size_t at) {
        uint32_t v = 0;
        memcpy(&v, file.data() + at, 4);
        return v;
    };
    uint16_t count = static_cast<uint16_t>(word(20));
    EXPECT_TRUE(count == pages || count == KJMagFiles::kMaxEntries) << count;
    int present = 0;
    for (uint16_t n = 1; n <= pages; ++n) {
        uint32_t at = word(47 + 9 * n);
        if (at == KJMagFiles::kNotLoaded) {
            continue;
        }
        const std::string want = record(n);
        EXPECT_EQ(file.compare(at, want.size(), want), 0) << "page " << n << " at " << at;
        ++present;
    }
    return present;
}
