// The catalogue edition of an issue: the title record of the application's catalogue list whose
// first two editions carry the issue id, copied out. Any thread.
#pragma once

#include "net/KJCatalogPackets.h"

#include <cstdint>

struct KJCatalogEdition {
    _MAG_CATALOG_ITEM title;
    // The edition within title (0 or 1).
    uint8_t edition;
};

// 1 and found filled when the catalogue list offers the issue, else 0.
int KJFindCatalogEdition(uint32_t id, KJCatalogEdition& found);
