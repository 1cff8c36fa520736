/*
 * Resolves an issue's media server address, which is the low 32 bits of an edition value. The
 * catalogue list is searched first, under its lock, and the download list only when that yields
 * nothing. Zero means "no address" at every step, so a catalogue match with a zero address still
 * falls through to the second list.
 */
#include "net/KJMediaLookup.h"

#include "core/KJCommList.h"
#include "core/KJLoadList.h"
#include "core/KJTulVe.h"
#include "net/KJCatalogPackets.h"

namespace {

uint32_t Address(uint64_t edition) { return static_cast<uint32_t>(edition & 0xFFFFFFFFu); }

uint32_t FromCatalogue(KJCommList* list, uint32_t issueId) {
    if (list == nullptr) {
        return 0;
    }
    return list->WithLock([issueId](KJCommList::Locked& titles) -> uint32_t {
        for (uint16_t i = 0; i < titles.Length(); ++i) {
            const auto* item = static_cast<const _MAG_CATALOG_ITEM*>(titles.Value(i));
            if (item == nullptr) {
                continue;
            }
            // At most the first two editions are read, whatever count the record carries.
            const uint8_t editions = item->editionCount < 2 ? item->editionCount : 2;
            for (uint8_t e = 0; e < editions; ++e) {
                const _MAG_EDITION& ed = item->editions[e];
                // valueCount is tested before values[0] is read. A match without a usable address
                // does not end the search, so a later record may still supply one.
                if (ed.issueId == issueId && ed.valueCount > 0 && Address(ed.values[0]) != 0) {
                    return Address(ed.values[0]);
                }
            }
        }
        return 0;
    });
}

} // namespace

int KJMediaLookup::Find(uint32_t issueId, uint32_t* ip) {
    KJTulVe* app = KJTulVe::GetInst();
    return FindIn(app->GetMagCatalogList(), app->GetLoadList(), issueId, ip);
}

int KJMediaLookup::FindIn(KJCommList* catalogue, KJCommList* loads, uint32_t issueId,
                          uint32_t* ip) {
    if (issueId == 0 || ip == nullptr) {
        return 0;
    }
    uint32_t address = FromCatalogue(catalogue, issueId);
    if (address == 0) {
        address = KJWithLoadRecord(loads, issueId, 0u,
                                   [](const _MAG_LOAD_LIST& r) { return Address(r.edition); });
    }
    // ip is written only on success; after a 0 it keeps its old value.
    if (address == 0) {
        return 0;
    }
    *ip = address;
    return 1;
}
