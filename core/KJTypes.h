// Records shared by every subsystem: queue messages, geometry, colours, fonts and the text unit.
#pragma once

#include <cstdint>

// One 16-bit unit of the system's text form (zero-terminated, little-endian on disk).
using kjchar = char16_t;

// A queue message. Words are pointer-wide so that a word can carry a pointer; 32-bit markers
// such as 0xFFFFFFFF are compared as 32-bit values (see KJ_WORD_FAILED).
struct _zTMSG {
    uintptr_t id;
    uintptr_t p1;
    uintptr_t p2;
    uintptr_t p3;
};

// The "failed" marker that answers carry in a message word.
constexpr uint32_t KJ_WORD_FAILED = 0xFFFFFFFFu;

inline uint32_t KJWord32(uintptr_t word) { return static_cast<uint32_t>(word); }

struct _zTPOINT {
    int32_t x;
    int32_t y;
};

struct _zTSIZE {
    int32_t w;
    int32_t h;
};

struct _zTRECT {
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
};

// Red, green, blue and a fourth byte that comparisons ignore.
struct _zTCOLOR {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
};

inline bool operator==(const _zTCOLOR& l, const _zTCOLOR& r) {
    return l.r == r.r && l.g == r.g && l.b == r.b;
}
inline bool operator!=(const _zTCOLOR& l, const _zTCOLOR& r) { return !(l == r); }

struct _zTFONT {
    uint8_t size;
    _zTCOLOR color;
};
