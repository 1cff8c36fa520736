// The bounded reader every page parser reads through: little-endian integers, colours,
// rectangles and byte runs from a window it does not own. A read that does not fit yields zeros,
// reports 0 and does not move. One thread (the dispatcher).
#pragma once

#include "core/KJTypes.h"
#include "magazine/KJMemHandler.h"

#include <cstdint>

class KJMemReader : public KJMemHandler {
public:
    KJMemReader() = default;
    KJMemReader(uint8_t* buffer, uint32_t size) { Set(buffer, size); }

    uint32_t GetSize() const override { return m_size; }

    // The second argument is not used.
    int ReadDigit(uint8_t& value, uint8_t unused = 2);
    int ReadDigit(uint16_t& value, uint8_t unused = 2);
    int ReadDigit(uint32_t& value, uint8_t unused = 2);
    // Red, green, blue, fourth byte.
    int ReadColor(_zTCOLOR& value, uint8_t unused = 2);
    // Four u16 edges left, top, right, bottom as x, y, w, h; a width or height whose far edge is
    // not beyond the near one is taken as stored.
    int ReadRECT(_zTRECT& value, uint8_t unused = 2);
    // n bytes copied; 0 (nothing copied) when fewer are left or n is negative.
    int32_t ReadByte(uint8_t* out, int32_t n);

    // Moves forward by n, or to the end when fewer are left; 1 when all n were there.
    int Skip(uint32_t n);
    // A reader over size bytes from offset (counted from this window's start), cut to this
    // window; empty when offset lies beyond it.
    KJMemReader Sub(uint32_t offset, uint32_t size) const;
    // The chunk at offset: its tag, its u32 length L and the L bytes behind, cut to this window.
    KJMemReader Chunk(uint32_t offset) const;

private:
    bool Take(void* out, uint32_t n);
};
