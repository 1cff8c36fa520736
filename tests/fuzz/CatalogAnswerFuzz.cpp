// The list, category, class-list and cover answers on outside bytes: byte 0 picks the form, the
// rest is the body (result byte first). What is taken stays within its caps, every text is
// terminated inside its field, and every picture lies inside the body.
#include "net/KJCatalogPackets.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const uint8_t* body = data + 1;
    uint32_t length = static_cast<uint32_t>(size - 1);
    uint8_t pick = data[0] % 4;
    if (pick == 3) {
        std::vector<KJCoverPicture> pictures;
        if (KJCatalogPackets::ReadPictures(body, length, &pictures)) {
            for (const KJCoverPicture& p : pictures) {
                FuzzCheck(p.data >= body && p.data + p.length <= body + length);
            }
        }
        return 0;
    }
    const KJListForm forms[] = {KJListForm::ByType, KJListForm::Categories, KJListForm::ByClass};
    KJListHead head{};
    std::vector<_MAG_CATALOG_ITEM> items;
    std::vector<_MAG_CLASS_INFO> classes;
    if (!KJCatalogPackets::ReadList(body, length, forms[pick], &head, &items, &classes)) {
        return 0;
    }
    FuzzCheck(items.size() + classes.size() == head.count);
    FuzzCheck(head.count <= (pick == 0 ? KJCatalogPackets::kMaxListRecords
                                   : KJCatalogPackets::kMaxClassRecords));
    for (const _MAG_CATALOG_ITEM& item : items) {
        FuzzCheck(FuzzTerminated(item.title) && FuzzTerminated(item.issue) && FuzzTerminated(item.third));
        FuzzCheck(item.editionCount <= 2);
        for (uint8_t i = 0; i < item.editionCount; ++i) {
            FuzzCheck(item.editions[i].valueCount <= KJCatalogPackets::kMaxEditionValues);
        }
    }
    for (const _MAG_CLASS_INFO& info : classes) {
        FuzzCheck(FuzzTerminated(info.name) && info.entryCount <= 64);
        for (uint8_t i = 0; i < info.entryCount; ++i) {
            FuzzCheck(FuzzTerminated(info.entries[i].name));
        }
    }
    return 0;
}
