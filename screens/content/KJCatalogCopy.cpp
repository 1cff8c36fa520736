/*
 * Copies the shared catalogue records by value under the list's lock, so the result stays usable
 * when the list changes later.
 */
#include "screens/content/KJCatalogCopy.h"

#include "core/KJCommList.h"
#include "core/KJTulVe.h"

std::vector<_MAG_CATALOG_ITEM> KJCatalogCopy() {
    std::vector<_MAG_CATALOG_ITEM> out;
    KJCommList* list = KJTulVe::GetInst()->GetMagCatalogList();
    list->WithLock([&](KJCommList::Locked& l) {
        for (uint16_t i = 0; i < l.Length(); ++i) {
            // A null value is skipped, and later records move up one place.
            if (auto* value = static_cast<const _MAG_CATALOG_ITEM*>(l.Value(i))) {
                out.push_back(*value);
            }
        }
        return 0;
    });
    return out;
}
