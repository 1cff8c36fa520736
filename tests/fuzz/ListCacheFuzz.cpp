// List cache files of any bytes, as the reader finds them on the card: the common handler loads
// them into the shared lists and the protocol collects their titles for the cover request. A
// cache is taken whole or not at all, and nothing reads outside the file.
#include "core/KJCommList.h"
#include "core/KJGStatus.h"
#include "core/KJTulVe.h"
#include "net/CCommonLogicHandler.h"
#include "net/KJCatalogPackets.h"
#include "net/KJCommProtocol.h"
#include "net/KJNetDef.h"
#include "net/KJServerLinkFactory.h"
#include "tests/fuzz/FuzzDevice.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

const char kHotList[] = "/mmc/mmca1/Korvalen/save/list/maglist_f2.dat";
const char kCategories[] = "/mmc/mmca1/Korvalen/save/list/maglist_c2.dat";
const char kClassList[] = "/mmc/mmca1/Korvalen/save/list/12.dat";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzDevice::Root();
    static CCommonLogicHandler handler(nullptr);
    static KJServerLinkFactory links;
    static KJCommProtocol protocol(&links);
    KJGStatus::GetInst()->GetTulveIni()->netMode = NETMODE_OFFLINE;
    for (const char* file : {kHotList, kCategories, kClassList}) {
        FuzzDevice::Put(file, data, size);
    }
    uint32_t length = static_cast<uint32_t>(size);
    KJListHead head{};
    bool list = KJCatalogPackets::ReadList(data, length, KJListForm::ByType, &head, nullptr,
                                           nullptr);
    KJCacheState state = handler.IsAvailMagList(2, LISTSUB_HOT);
    FuzzCheck((state == KJCacheState::Valid) == list);
    FuzzCheck(KJTulVe::GetInst()->GetMagCatalogList()->Length() == (list ? head.count : 0));

    bool cats = KJCatalogPackets::ReadList(data, length, KJListForm::Categories, &head, nullptr,
                                           nullptr);
    FuzzCheck((handler.IsAvailMagList(2, LISTSUB_CLASS) == KJCacheState::Valid) == cats);
    FuzzCheck(KJTulVe::GetInst()->GetMagClassList()->Length() == (cats ? head.count : 0));

    bool byClass = KJCatalogPackets::ReadList(data, length, KJListForm::ByClass, &head, nullptr,
                                              nullptr);
    FuzzCheck((handler.IsAvailClassList(12) == KJCacheState::Valid) == byClass);
    uint32_t collected = protocol.GetMagIssueIDFromFile(7, 12);
    FuzzCheck(collected == 0 || (byClass && head.result == 0 && head.count > 0));
    FuzzCheck(protocol.CollectedIds().size() <= KJCatalogPackets::kMaxClassRecords);
    protocol.GetMagIssueIDFromFile(0, 2);
    return 0;
}
