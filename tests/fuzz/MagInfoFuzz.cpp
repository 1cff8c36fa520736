// A stored magazine file of any bytes: its identity is read within the file and the buffers, the
// texts come back terminated, and a page list built from it has the header's page count.
#include "core/KJGStatus.h"
#include "core/KJImage.h"
#include "core/KJStoredMag.h"
#include "core/kjstr.h"
#include "tests/fuzz/FuzzDevice.h"
#include "tests/fuzz/FuzzMagNet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
constexpr uint32_t kIssue = 4242;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzMagNet::Install();
    FuzzDevice::Put("/mmc/mmca1/Korvalen/save/mag/m.tpub", data, size);
    KJImage image;
    kjchar title[KJ_MAG_INFO_UNITS + 1];
    kjchar issue[KJ_MAG_INFO_UNITS + 1];
    title[KJ_MAG_INFO_UNITS] = 0x7777;
    issue[KJ_MAG_INFO_UNITS] = 0x7777;
    uint32_t id = 0;
    if (LoadMagInfo(u"m.tpub", &image, title, issue, &id, nullptr) == 1 &&
        (kjstrlen(title) >= KJ_MAG_INFO_UNITS || kjstrlen(issue) >= KJ_MAG_INFO_UNITS ||
         memcmp(&id, data + 4, 4) != 0)) {
        abort();
    }
    if (title[KJ_MAG_INFO_UNITS] != 0x7777 || issue[KJ_MAG_INFO_UNITS] != 0x7777) {
        abort();
    }
    // Building writes the list through to storage: one input in four is enough.
    if (size == 0 || data[0] % 4 != 0) {
        return 0;
    }
    KJGStatus* status = KJGStatus::GetInst();
    status->DelDownPageIni(kIssue);
    int count = status->CreateDownPageList(kIssue, nullptr);
    uint16_t announced = 0;
    if (size >= 22) {
        memcpy(&announced, data + 20, 2);
    }
    if (count != announced) {
        abort();
    }
    return 0;
}
