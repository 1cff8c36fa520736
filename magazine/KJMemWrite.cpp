/*
 * Encodes integers low byte first and appends them, or raw runs, at the position. Every write ends
 * in Put, which checks the room before it copies, so a refused write changes neither the buffer
 * nor the position.
 */
#include "magazine/KJMemWrite.h"

#include <cstring>

bool KJMemWrite::Put(const void* data, uint64_t n) {
    if (Left() < n || (n > 0 && data == nullptr)) {
        return false;
    }
    memcpy(m_current, data, static_cast<size_t>(n));
    m_current += n;
    return true;
}

int KJMemWrite::WriteDigit(const uint8_t& value, uint8_t) { return Put(&value, 1) ? 1 : 0; }

int KJMemWrite::WriteDigit(const uint16_t& value, uint8_t) {
    uint8_t b[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    return Put(b, 2) ? 1 : 0;
}

int KJMemWrite::WriteDigit(const uint32_t& value, uint8_t) {
    uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                    static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return Put(b, 4) ? 1 : 0;
}

int32_t KJMemWrite::WriteByte(const uint8_t* data, int32_t n) {
    return n >= 0 && Put(data, static_cast<uint64_t>(n)) ? n : 0;
}

int32_t KJMemWrite::WriteWchar(const kjchar* text, int32_t n) {
    // Widened before doubling: 0x7FFFFFFF units are 4294967294 bytes, which an int32_t could not
    // hold.
    return n >= 0 && Put(text, 2 * static_cast<uint64_t>(n)) ? n : 0;
}
