// One text table file loaded whole: entries of a u16 byte length and that many bytes of 16-bit
// text ending in a zero unit, entry 0 first. The bytes are checked at load; a lookup never reads
// outside them. Owned by the global state for the whole run; read by any thread after load.
#pragma once

#include "core/KJTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class KJTextTable {
public:
    // Offsets in a table are 16-bit signed: larger tables are damaged from there on.
    static constexpr size_t kMaxBytes = 32767;

    // The text the lookups give for a number past the last sound entry.
    static const kjchar* ErrorText();

    // Loads the file at path (the table stays absent when it is missing or empty); 1 when
    // loaded.
    int Load(const kjchar* path);
    // Takes the table's bytes as a file would give them.
    void Assign(const uint8_t* bytes, size_t size);

    // Text n (n of 0 or below gives entry 0), the error text past the last sound entry, or null
    // while the table is absent.
    const kjchar* Get(int16_t n) const;
    // Bytes loaded.
    int32_t Size() const { return m_size; }
    // Entries from 0 up to the first damaged one.
    size_t Count() const { return m_starts.size(); }

private:
    std::vector<kjchar> m_units;
    std::vector<uint32_t> m_starts; // unit index of each sound entry's text
    int32_t m_size = 0;
    bool m_present = false;
};
