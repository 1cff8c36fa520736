// What the fuzz targets assert about the parsers' results: a broken rule aborts the run.
#pragma once

#include "core/KJTypes.h"

#include <cstddef>
#include <cstdlib>

inline void FuzzCheck(bool condition) {
    if (!condition) {
        abort();
    }
}

// Whether a text field holds its terminator.
template <size_t N> bool FuzzTerminated(const kjchar (&text)[N]) {
    for (kjchar c : text) {
        if (c == 0) {
            return true;
        }
    }
    return false;
}
