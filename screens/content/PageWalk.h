// The walk that matches an issue's page list with the articles of its columns: which article each
// position of the list belongs to. Pure function of its arguments; any thread.
#pragma once

#include "magazine/KJCatalog.h"

#include <cstdint>
#include <vector>

// A position of the page list placed in an article.
struct PageWalkHit {
    uint16_t column;
    uint16_t entry;
    uint16_t position;
};

// ids are the list's page ids in file order. pass < 0 lets every article take part, otherwise only
// the articles whose selected flag equals pass. Consecutive positions holding consecutive pages of
// one article are consumed in one pass, and a column in which nothing matched is passed over for
// the following positions; a position found nowhere from there is looked for once more from the
// first column before it is left out, so pages that come in another order than the columns are
// still placed.
std::vector<PageWalkHit> PageWalk(const std::vector<ColumnItemInfo>& columns,
                                  const std::vector<uint32_t>& ids, int64_t pass);
