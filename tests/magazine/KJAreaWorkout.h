// Drives an area over a chunk through what the reader does with one: parse, text copies into a
// buffer of the given room, focus, select, paging, frames and zoom. Shared by the hostile-chunk
// test and the area fuzz target.
#pragma once

#include "core/KJTypes.h"

#include <cstdint>
#include <vector>

class KJScreenImage;

void KJAreaWorkout(std::vector<uint8_t>& chunk, uint32_t textRoom, _zTRECT design,
                   KJScreenImage& surface);
