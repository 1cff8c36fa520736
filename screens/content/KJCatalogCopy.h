// A copy of the shared catalogue list, for the screens that show it while the network side may
// replace it. Plain function; dispatcher thread.
#pragma once

#include "net/KJCatalogPackets.h"

#include <vector>

// The records in list order, taken under the list's lock.
std::vector<_MAG_CATALOG_ITEM> KJCatalogCopy();
