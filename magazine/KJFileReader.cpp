/*
 * Passes seeks and small reads on to the KJFile, adding a range check for offsets counted from the
 * start.
 */
#include "magazine/KJFileReader.h"

#include <cstdint>

int KJFileReader::Seek(uint32_t offset, uint8_t mode) {
    // The cast below would make such an offset negative.
    if (offset > static_cast<uint32_t>(INT32_MAX) && mode == KJSEEK_BEGIN) {
        return 0;
    }
    return m_file.seek(static_cast<int32_t>(offset), mode) ? 1 : 0;
}

int32_t KJFileReader::ReadDigit(uint8_t& value, uint8_t) { return m_file.read(&value, 1); }

int32_t KJFileReader::ReadDigit(uint16_t& value, uint8_t) { return m_file.read(&value, 2); }

int32_t KJFileReader::ReadDigit(uint32_t& value, uint8_t) { return m_file.read(&value, 4); }
