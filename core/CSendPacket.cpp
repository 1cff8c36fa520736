/*
 * Encodes fields one after another at a cursor that moves only when a field is written. Each
 * public writer first asks Fits for the whole encoded size, length prefix included, then calls
 * PutLE and Put, which check nothing themselves. A dropped field does not stop later, smaller ones
 * from being written, so a caller that needs a complete packet has to compare GetSize with the
 * expected length.
 */
#include "core/CSendPacket.h"

#include "core/kjstr.h"

#include <cstring>

namespace {
// Lengths travel as u16 including the terminator; a longer text could only be written cut short.
constexpr uint64_t kMaxStringUnits = 0xFFFF;
} // namespace

CSendPacket::CSendPacket(void* buffer, uint32_t capacity)
    : m_cursor(static_cast<uint8_t*>(buffer)), m_base(static_cast<uint8_t*>(buffer)),
      m_capacity(capacity) {}

void CSendPacket::Put(const void* data, uint32_t n) {
    // Keeps memcpy from getting a null pointer, so WriteData(nullptr, 0) writes just a zero
    // length.
    if (n == 0) {
        return;
    }
    memcpy(m_cursor, data, n);
    m_cursor += n;
}

void CSendPacket::PutLE(uint64_t value, uint32_t bytes) {
    for (uint32_t i = 0; i < bytes; ++i) {
        m_cursor[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    m_cursor += bytes;
}

CSendPacket& CSendPacket::PutValue(uint64_t value, uint32_t bytes) {
    if (Fits(bytes)) {
        PutLE(value, bytes);
    }
    return *this;
}

CSendPacket& CSendPacket::operator<<(uint8_t value) { return PutValue(value, 1); }
CSendPacket& CSendPacket::operator<<(uint16_t value) { return PutValue(value, 2); }
CSendPacket& CSendPacket::operator<<(uint32_t value) { return PutValue(value, 4); }
CSendPacket& CSendPacket::operator<<(uint64_t value) { return PutValue(value, 8); }

CSendPacket& CSendPacket::operator<<(KJGap gap) {
    if (Fits(gap.n)) {
        // The skipped bytes count in GetSize although nothing is stored in them.
        m_cursor += gap.n;
    }
    return *this;
}

CSendPacket& CSendPacket::operator<<(const char* text) {
    if (text == nullptr) {
        return *this;
    }
    uint64_t n = static_cast<uint64_t>(strlen(text)) + 1;
    // "abc" has n = 4 and needs 6 bytes: 04 00 61 62 63 00.
    if (n > kMaxStringUnits || !Fits(n + 2)) {
        return *this;
    }
    PutLE(n, 2);
    Put(text, static_cast<uint32_t>(n));
    return *this;
}

CSendPacket& CSendPacket::operator<<(const kjchar* text) {
    if (text == nullptr) {
        return *this;
    }
    uint64_t n = static_cast<uint64_t>(kjstrlen(text)) + 1;
    // Two bytes per unit plus the count: "ab" has n = 3 and needs 8.
    if (n > kMaxStringUnits || !Fits(2 * n + 2)) {
        return *this;
    }
    PutLE(n, 2);
    for (uint64_t i = 0; i < n; ++i) {
        PutLE(text[i], 2);
    }
    return *this;
}

CSendPacket& CSendPacket::WriteData(const void* data, uint32_t n) {
    // Summed in 64 bits; in 32 bits n = 0xFFFFFFFF would wrap to 3 and pass the test.
    if (Fits(static_cast<uint64_t>(n) + 4)) {
        PutLE(n, 4);
        Put(data, n);
    }
    return *this;
}

CSendPacket& CSendPacket::WritePacket(const void* data, uint32_t n) {
    if (Fits(n)) {
        Put(data, n);
    }
    return *this;
}

CSendPacket& CSendPacket::SetXtHead(const XT_HEAD& head) {
    // One test covers the six unchecked writes below, so a header is never left half written.
    if (!Fits(XT_HEAD_SIZE)) {
        return *this;
    }
    PutLE(head.start, 1);
    PutLE(head.version, 2);
    PutLE(head.command, 2);
    PutLE(head.sequence, 2);
    PutLE(head.userId, 4);
    PutLE(head.bodyLength, 4);
    return *this;
}
