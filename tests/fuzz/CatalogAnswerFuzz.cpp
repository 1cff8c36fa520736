// The list, category, class-list and cover answers on outside bytes: byte 0 picks the form, the
// rest is the body (result byte first). What is taken stays within its caps, every text is
// terminated inside its field, and every picture lies inside the body.
#include "net/KJCatalogPackets.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition) {
        abort();
    }
}

template <size_t N> bool Terminated(const kjchar (&text)[N]) {
    for (kjchar c : text) {
        if (c == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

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
                Check(p.data >= body && p.data + p.length <= body + length);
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
    Check(items.size() + classes.size() == head.count);
    Check(head.count <= (pick == 0 ? KJCatalogPackets::kMaxListRecords
                                   : KJCatalogPackets::kMaxClassRecords));
    for (const _MAG_CATALOG_ITEM& item : items) {
        Check(Terminated(item.title) && Terminated(item.issue) && Terminated(item.third));
        Check(item.editionCount <= 2);
        for (uint8_t i = 0; i < item.editionCount; ++i) {
            Check(item.editions[i].valueCount <= KJCatalogPackets::kMaxEditionValues);
        }
    }
    for (const _MAG_CLASS_INFO& info : classes) {
        Check(Terminated(info.name) && info.entryCount <= 64);
        for (uint8_t i = 0; i < info.entryCount; ++i) {
            Check(Terminated(info.entries[i].name));
        }
    }
    return 0;
}
