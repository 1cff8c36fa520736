// A run of bytes that a writer leaves as it is (a field patched later) or a reader skips. A type
// of its own so that a plain integer is never taken for a gap.
#pragma once

#include <cstdint>

struct KJGap {
    uint32_t n;
};
