/*
 * Decodes values from the window one byte at a time, so the result does not depend on the
 * machine's byte order. Integers and colours go through Take, which checks the room and moves the
 * position; rectangles and byte runs check their whole size first. Sub and Chunk make new readers
 * over the same bytes and leave this one's position alone.
 */
#include "magazine/KJMemReader.h"

#include <algorithm>
#include <cstring>

bool KJMemReader::Take(void* out, uint32_t n) {
    if (Left() < n) {
        // The output is cleared so that a caller may ignore the result and still work with a
        // defined value.
        memset(out, 0, n);
        return false;
    }
    memcpy(out, m_current, n);
    m_current += n;
    return true;
}

int KJMemReader::ReadDigit(uint8_t& value, uint8_t) { return Take(&value, 1) ? 1 : 0; }

int KJMemReader::ReadDigit(uint16_t& value, uint8_t) {
    uint8_t b[2];
    bool ok = Take(b, 2);
    value = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return ok ? 1 : 0;
}

int KJMemReader::ReadDigit(uint32_t& value, uint8_t) {
    uint8_t b[4];
    bool ok = Take(b, 4);
    value = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
            (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return ok ? 1 : 0;
}

int KJMemReader::ReadColor(_zTCOLOR& value, uint8_t) {
    uint8_t b[4];
    bool ok = Take(b, 4);
    value = {b[0], b[1], b[2], b[3]};
    return ok ? 1 : 0;
}

int KJMemReader::ReadRECT(_zTRECT& value, uint8_t) {
    value = {0, 0, 0, 0};
    // Checked for all four edges at once, so a short window never leaves the position in the
    // middle of a rectangle.
    if (Left() < 8) {
        return 0;
    }
    uint16_t left = 0;
    uint16_t top = 0;
    uint16_t right = 0;
    uint16_t bottom = 0;
    ReadDigit(left);
    ReadDigit(top);
    ReadDigit(right);
    ReadDigit(bottom);
    value.x = left;
    value.y = top;
    // Edges 100 and 300 give a width of 200; edges 100 and 80 give 80.
    value.w = right > left ? right - left : right;
    value.h = bottom > top ? bottom - top : bottom;
    return 1;
}

int32_t KJMemReader::ReadByte(uint8_t* out, int32_t n) {
    if (n < 0 || out == nullptr || Left() < static_cast<uint32_t>(n)) {
        return 0;
    }
    memcpy(out, m_current, static_cast<size_t>(n));
    m_current += n;
    return n;
}

int KJMemReader::Skip(uint32_t n) {
    uint32_t step = std::min(n, Left());
    m_current += step;
    return step == n ? 1 : 0;
}

KJMemReader KJMemReader::Sub(uint32_t offset, uint32_t size) const {
    if (m_begin == nullptr || offset > m_size) {
        return KJMemReader();
    }
    // The offset is already known to be within the window, so the subtraction cannot wrap, as
    // offset + size could.
    return KJMemReader(m_begin + offset, std::min(size, m_size - offset));
}

KJMemReader KJMemReader::Chunk(uint32_t offset) const {
    KJMemReader head = Sub(offset, 8);
    uint32_t tag = 0;
    uint32_t length = 0;
    head.ReadDigit(tag);
    head.ReadDigit(length);
    // The stored length leaves out the 8 header bytes. The sum is made in 64 bits because a length
    // of 0xFFFFFFFF would otherwise wrap to 7.
    return Sub(offset, static_cast<uint32_t>(std::min<uint64_t>(uint64_t{length} + 8, UINT32_MAX)));
}
