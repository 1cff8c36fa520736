// Fixed-size integers read straight from an open magazine file. Owns its KJFile, which closes
// with it. One thread (the dispatcher).
#pragma once

#include "core/KJFile.h"

#include <cstdint>

class KJFileReader {
public:
    KJFileReader() = default;
    virtual ~KJFileReader() = default;
    KJFileReader(const KJFileReader&) = delete;
    KJFileReader& operator=(const KJFileReader&) = delete;

    KJFile& File() { return m_file; }

    // Origins of KJFile::seek: 0 start, 1 end, 2 current. An offset from the start beyond what a
    // file position can hold fails. 1 on success, 0 on failure.
    int Seek(uint32_t offset, uint8_t mode);
    // The count read (0 at the end, -1 on an error); a short read leaves the rest of the
    // variable as it was. The second argument is not used.
    int32_t ReadDigit(uint8_t& value, uint8_t unused = 2);
    int32_t ReadDigit(uint16_t& value, uint8_t unused = 2);
    int32_t ReadDigit(uint32_t& value, uint8_t unused = 2);

private:
    KJFile m_file;
};
