// The page records of a builder's issue file, as a downloaded file on the card must hold them.
// Test thread.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Page n's record of the builder's file built: its 8-byte head and its body; empty when the
// file's index or the record reaches past its end.
inline std::string KJBuiltRecord(const std::string& built, uint16_t n) {
    const size_t entry = 47 + 9 * static_cast<size_t>(n);
    if (entry + 4 > built.size()) {
        return {};
    }
    uint32_t at = 0;
    uint32_t size = 0;
    memcpy(&at, built.data() + entry, 4);
    if (static_cast<uint64_t>(at) + 8 > built.size()) {
        return {};
    }
    memcpy(&size, built.data() + at + 4, 4);
    if (static_cast<uint64_t>(at) + 8 + size > built.size()) {
        return {};
    }
    return built.substr(at, 8u + size);
}
