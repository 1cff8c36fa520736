// Bounded little-endian reader over a caller's buffer, for reply bodies and the reader's own
// record files. Owns nothing; made on the stack per packet or record; one thread at a time.
// A read past the end yields 0 (integers) or leaves the target untouched (strings, bytes) and
// does not advance.
#pragma once

#include "core/KJGap.h"
#include "core/KJTypes.h"
#include "core/XT_HEAD.h"

#include <cstddef>
#include <cstdint>

class CRecvPacket {
public:
    CRecvPacket(const void* buffer, uint32_t size);

    // The size given at construction, not the bytes left.
    uint32_t GetSize() const { return m_size; }
    uint32_t Left() const { return static_cast<uint32_t>(m_base + m_size - m_cursor); }

    CRecvPacket& operator>>(uint8_t& value);
    CRecvPacket& operator>>(uint16_t& value);
    CRecvPacket& operator>>(uint32_t& value);
    CRecvPacket& operator>>(uint64_t& value);
    // Skips gap.n bytes when that many are left.
    CRecvPacket& operator>>(KJGap gap);

    // A string is copied (terminator included) only when its stated length is nonzero, all its
    // bytes are there, it ends in a zero and it fits the target's capacity (bytes for char, units
    // for kjchar). Otherwise nothing is copied and the cursor stays behind the length word.
    CRecvPacket& ReadString(char* target, uint32_t capacity);
    CRecvPacket& ReadString(kjchar* target, uint32_t capacity);
    template <size_t N> CRecvPacket& operator>>(char (&target)[N]) {
        return ReadString(target, static_cast<uint32_t>(N));
    }
    template <size_t N> CRecvPacket& operator>>(kjchar (&target)[N]) {
        return ReadString(target, static_cast<uint32_t>(N));
    }

    // Copies n raw bytes when they are all there; returns the count copied (0 when nothing was).
    uint32_t ReadPacket(void* target, uint32_t n);
    // Reads a u32 n, then copies min(n, max) bytes and skips the whole n; returns the count
    // copied (0 when the data are not all there).
    uint32_t ReadData(void* target, uint32_t max);
    CRecvPacket& GetXtHead(XT_HEAD& head);

private:
    uint64_t TakeLE(uint32_t bytes);
    // The value when all its bytes are left, else 0 without advancing.
    uint64_t TakeOrZero(uint32_t bytes);

    const uint8_t* m_cursor;
    const uint8_t* m_base;
    uint32_t m_size;
};
