/*
 * Reads a table file into memory, walks its length-prefixed entries once and remembers where each
 * text starts, so that a lookup is a plain index. Load feeds Assign, which replaces the previous
 * table entirely; a failed Load returns before that and leaves the old table as it was.
 */
#include "core/KJTextTable.h"

#include "core/KJFile.h"

#include <cstring>

namespace {
const kjchar kErrorText[20] = u"Get TextRes Error";
} // namespace

const kjchar* KJTextTable::ErrorText() {
    return kErrorText;
}

int KJTextTable::Load(const kjchar* path) {
    KJFile file;
    if (!file.open(path, KJFILE_READ)) {
        return 0;
    }
    uint32_t length = file.GetLength();
    if (length == 0) {
        return 0;
    }
    std::vector<uint8_t> bytes(length);
    int32_t got = file.read(bytes.data(), length);
    if (got <= 0) {
        return 0;
    }
    Assign(bytes.data(), static_cast<size_t>(got));
    return 1;
}

void KJTextTable::Assign(const uint8_t* bytes, size_t size) {
    m_units.clear();
    m_starts.clear();
    m_present = bytes != nullptr && size > 0;
    m_size = m_present ? static_cast<int32_t>(size) : 0;
    if (!m_present) {
        return;
    }
    // Kept as units so that every handed-out text is aligned; a trailing odd byte is never part
    // of a sound entry.
    m_units.resize((size + 1) / 2, 0);
    memcpy(m_units.data(), bytes, size);
    size_t limit = size < kMaxBytes ? size : kMaxBytes;
    size_t offset = 0;
    while (offset + 2 <= limit) {
        // The length is little-endian. The bytes 04 00 41 00 00 00 give length 4 and end 6, so the
        // text starts at unit 1 and the walk ends at offset 6.
        size_t length =
            static_cast<size_t>(bytes[offset]) | (static_cast<size_t>(bytes[offset + 1]) << 8);
        size_t end = offset + 2 + length;
        bool sound = length >= 2 && length % 2 == 0 && end <= limit && bytes[end - 2] == 0 &&
                     bytes[end - 1] == 0;
        if (!sound) {
            break;
        }
        // Sound lengths are even, so offset stays even and the halving is exact.
        m_starts.push_back(static_cast<uint32_t>((offset + 2) / 2));
        offset = end;
    }
}

const kjchar* KJTextTable::Get(int16_t n) const {
    if (!m_present) {
        return nullptr;
    }
    size_t index = n <= 0 ? 0 : static_cast<size_t>(n);
    if (index >= m_starts.size()) {
        return kErrorText;
    }
    return m_units.data() + m_starts[index];
}
