// Little-endian integers read from and written into byte buffers of the record files (the host is
// little-endian too, so these copy the bytes as they stand). The caller checks the bounds. Any
// thread.
#pragma once

#include <cstdint>
#include <cstring>

template <typename Byte> uint16_t KJGet16(const Byte* p) {
    static_assert(sizeof(Byte) == 1, "a byte buffer");
    uint16_t v;
    memcpy(&v, p, sizeof(v));
    return v;
}

template <typename Byte> uint32_t KJGet32(const Byte* p) {
    static_assert(sizeof(Byte) == 1, "a byte buffer");
    uint32_t v;
    memcpy(&v, p, sizeof(v));
    return v;
}

template <typename Byte> void KJPut16(Byte* p, uint16_t v) {
    static_assert(sizeof(Byte) == 1, "a byte buffer");
    memcpy(p, &v, sizeof(v));
}

template <typename Byte> void KJPut32(Byte* p, uint32_t v) {
    static_assert(sizeof(Byte) == 1, "a byte buffer");
    memcpy(p, &v, sizeof(v));
}
