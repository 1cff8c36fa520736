// The bounded writer that copies texts into a fixed text buffer it does not own: all or
// nothing, never past the window. One thread (the dispatcher).
#pragma once

#include "core/KJTypes.h"
#include "magazine/KJMemHandler.h"

#include <cstdint>

class KJMemWrite : public KJMemHandler {
public:
    KJMemWrite() = default;
    KJMemWrite(uint8_t* buffer, uint32_t size) { Set(buffer, size); }

    // The bytes written so far.
    uint32_t GetSize() const override { return Position(); }

    // The second argument is not used. 1, or 0 (nothing written) without room.
    int WriteDigit(const uint8_t& value, uint8_t unused = 2);
    int WriteDigit(const uint16_t& value, uint8_t unused = 2);
    int WriteDigit(const uint32_t& value, uint8_t unused = 2);
    // n, or 0 (nothing written) when fewer than n bytes (2 n for units) of room are left.
    int32_t WriteByte(const uint8_t* data, int32_t n);
    int32_t WriteWchar(const kjchar* text, int32_t n);

private:
    bool Put(const void* data, uint64_t n);
};
