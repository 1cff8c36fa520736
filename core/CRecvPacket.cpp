/*
 * Decodes packet fields by moving one cursor forward through the buffer. Integers go through
 * TakeOrZero, which checks Left before TakeLE assembles the bytes; strings and raw blocks do their
 * own check before touching memory. No error is reported when a field is missing, so a zero may be
 * real data or a short packet. Fields must be read in the order they were written.
 */
#include "core/CRecvPacket.h"

#include <cstring>

CRecvPacket::CRecvPacket(const void* buffer, uint32_t size)
    : m_cursor(static_cast<const uint8_t*>(buffer)), m_base(static_cast<const uint8_t*>(buffer)),
      m_size(size) {}

// The caller has checked that the bytes are there.
uint64_t CRecvPacket::TakeLE(uint32_t bytes) {
    uint64_t value = 0;
    for (uint32_t i = 0; i < bytes; ++i) {
        // Widened before the shift, since a promoted int could not be shifted by 32 or more. Bytes
        // 34 12 give 0x1234.
        value |= static_cast<uint64_t>(m_cursor[i]) << (8 * i);
    }
    m_cursor += bytes;
    return value;
}

uint64_t CRecvPacket::TakeOrZero(uint32_t bytes) { return Left() >= bytes ? TakeLE(bytes) : 0; }

CRecvPacket& CRecvPacket::operator>>(uint8_t& value) {
    value = static_cast<uint8_t>(TakeOrZero(1));
    return *this;
}

CRecvPacket& CRecvPacket::operator>>(uint16_t& value) {
    value = static_cast<uint16_t>(TakeOrZero(2));
    return *this;
}

CRecvPacket& CRecvPacket::operator>>(uint32_t& value) {
    value = static_cast<uint32_t>(TakeOrZero(4));
    return *this;
}

CRecvPacket& CRecvPacket::operator>>(uint64_t& value) {
    value = TakeOrZero(8);
    return *this;
}

CRecvPacket& CRecvPacket::operator>>(KJGap gap) {
    if (gap.n <= Left()) {
        m_cursor += gap.n;
    }
    return *this;
}

CRecvPacket& CRecvPacket::ReadString(char* target, uint32_t capacity) {
    uint16_t n = 0;
    *this >> n;
    // The order matters: n is known to be nonzero and within Left before m_cursor[n - 1] is read.
    if (n == 0 || n > Left() || n > capacity || m_cursor[n - 1] != 0) {
        return *this;
    }
    memcpy(target, m_cursor, n);
    m_cursor += n;
    return *this;
}

CRecvPacket& CRecvPacket::ReadString(kjchar* target, uint32_t capacity) {
    uint16_t n = 0;
    *this >> n;
    uint32_t bytes = 2u * n;
    if (n == 0 || bytes > Left() || n > capacity || m_cursor[bytes - 1] != 0 ||
        m_cursor[bytes - 2] != 0) {
        return *this;
    }
    for (uint32_t i = 0; i < n; ++i) {
        target[i] = static_cast<kjchar>(TakeLE(2));
    }
    return *this;
}

uint32_t CRecvPacket::ReadPacket(void* target, uint32_t n) {
    if (n == 0 || n > Left()) {
        return 0;
    }
    memcpy(target, m_cursor, n);
    m_cursor += n;
    return n;
}

uint32_t CRecvPacket::ReadData(void* target, uint32_t max) {
    uint32_t n = 0;
    *this >> n;
    if (n == 0 || n > Left()) {
        return 0;
    }
    // With n = 10 and max = 4, four bytes are copied but the cursor moves ten, so the next field
    // still starts in the right place.
    uint32_t copied = n < max ? n : max;
    if (copied > 0) {
        memcpy(target, m_cursor, copied);
    }
    m_cursor += n;
    return copied;
}

CRecvPacket& CRecvPacket::GetXtHead(XT_HEAD& head) {
    // Each field is bounded separately: with 8 bytes left the first four take 7, and userId and
    // bodyLength become 0.
    uint8_t start = 0;
    uint16_t version = 0;
    uint16_t command = 0;
    uint16_t sequence = 0;
    uint32_t userId = 0;
    uint32_t bodyLength = 0;
    *this >> start >> version >> command >> sequence >> userId >> bodyLength;
    head = {start, version, command, sequence, userId, bodyLength};
    return *this;
}
