// A 16-bit text log file: opened (created, truncated) when made, marked with the byte-order
// bytes 0xFF 0xFE, then units appended little-endian without terminators. Owned by the log that
// made it; any thread (writes are serialised).
#pragma once

#include "core/KJCriSection.h"
#include "core/KJFile.h"
#include "core/KJTypes.h"

#include <cstddef>
#include <cstdint>

class KJLogFile {
public:
    // A file that cannot be opened makes every write do nothing.
    explicit KJLogFile(const kjchar* path);
    KJLogFile(const KJLogFile&) = delete;
    KJLogFile& operator=(const KJLogFile&) = delete;

    void Write(const kjchar* units, size_t n);
    void Write(const kjchar* text);
    void WriteNumber(uint32_t value);

private:
    KJCriSection m_lock;
    KJFile m_file;
};
