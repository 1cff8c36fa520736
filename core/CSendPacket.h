// Bounded little-endian writer over a caller's buffer, for packet bodies and the reader's own
// record files. Owns nothing; made on the stack per packet or record; one thread at a time.
// A value that does not fit whole is dropped whole: callers see truncation only in GetSize().
#pragma once

#include "core/KJGap.h"
#include "core/KJTypes.h"
#include "core/XT_HEAD.h"

#include <cstdint>

class CSendPacket {
public:
    CSendPacket(void* buffer, uint32_t capacity);

    uint32_t GetSize() const { return static_cast<uint32_t>(m_cursor - m_base); }
    uint32_t Room() const { return m_capacity - GetSize(); }

    CSendPacket& operator<<(uint8_t value);
    CSendPacket& operator<<(uint16_t value);
    CSendPacket& operator<<(uint32_t value);
    CSendPacket& operator<<(uint64_t value);
    // Leaves gap.n bytes as they are in the buffer.
    CSendPacket& operator<<(KJGap gap);
    // u16 length including the zero byte, then the bytes; null writes nothing.
    CSendPacket& operator<<(const char* text);
    // u16 unit count including the zero unit, then the units; null writes nothing.
    CSendPacket& operator<<(const kjchar* text);

    // u32 n, then n bytes.
    CSendPacket& WriteData(const void* data, uint32_t n);
    // n bytes as they are.
    CSendPacket& WritePacket(const void* data, uint32_t n);
    CSendPacket& SetXtHead(const XT_HEAD& head);

private:
    bool Fits(uint64_t n) const { return n <= Room(); }
    void Put(const void* data, uint32_t n);
    void PutLE(uint64_t value, uint32_t bytes);
    // Writes the value's low bytes when they all fit.
    CSendPacket& PutValue(uint64_t value, uint32_t bytes);

    uint8_t* m_cursor;
    uint8_t* m_base;
    uint32_t m_capacity;
};
