/*
 * Looks an issue id up in the application's catalogue list while holding the list's lock, and
 * copies the matching title record out, so the result stays usable after the worker has refilled
 * the list.
 */
#include "net/KJCatalogEdition.h"

#include "core/KJCommList.h"
#include "core/KJTulVe.h"

#include <algorithm>

int KJFindCatalogEdition(uint32_t id, KJCatalogEdition& found) {
    if (id == 0) {
        return 0;
    }
    KJCommList* list = KJTulVe::GetInst()->GetMagCatalogList();
    // The worker refills the catalogue: the title is found and copied in one step.
    return list->WithLock([id, &found](KJCommList::Locked& titles) {
        for (uint16_t i = 0; i < titles.Length(); ++i) {
            const auto* title = static_cast<const _MAG_CATALOG_ITEM*>(titles.Value(i));
            if (title == nullptr) {
                continue;
            }
            // editions has two slots, so a larger count is cut before it is used as the bound: 5
            // becomes 2.
            uint8_t editions = std::min<uint8_t>(title->editionCount, 2);
            for (uint8_t k = 0; k < editions; ++k) {
                if (title->editions[k].issueId == id) {
                    found.title = *title;
                    found.edition = k;
                    return 1;
                }
            }
        }
        return 0;
    });
}
