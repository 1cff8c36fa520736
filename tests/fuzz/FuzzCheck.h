// What the fuzz targets assert about a parser's output: a failed check aborts, so the fuzzer
// keeps the input.
#pragma once

#include "core/KJTypes.h"

#include <cstddef>
#include <cstdlib>

inline void FuzzCheck(bool condition) {
    if (!condition) {
        abort();
    }
}

// Whether a fixed text field holds its terminator.
template <size_t N> bool FuzzTerminated(const kjchar (&text)[N]) {
    for (kjchar c : text) {
        if (c == 0) {
            return true;
        }
    }
    return false;
}
