// A page-list file of any bytes: a list is taken only when the file holds every entry its count
// announces, every accessor stays inside the image, and a write gives back the entries read.
#include "core/KJGStatus.h"
#include "tests/fuzz/FuzzDevice.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
constexpr uint32_t kIssue = 4242;
const char kList[] = "/mmc/mmca1/Korvalen/77/magini/4242.ini";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzDevice::Put(kList, data, size);
    KJGStatus* status = KJGStatus::GetInst();
    int count = status->ReadDownPageList(kIssue, nullptr, 1);
    uint16_t announced = 0;
    if (size >= 6) {
        memcpy(&announced, data + 4, 2);
    }
    bool sound = size >= 6 && size >= 6 + 6 * static_cast<size_t>(announced);
    if (count != (sound ? announced : 0)) {
        abort();
    }
    if (count == 0) {
        return 0;
    }
    for (uint32_t i = 0; i <= static_cast<uint32_t>(count); ++i) {
        KJPageEntry e{};
        int got = status->GetDPageListValue(static_cast<uint16_t>(i), e, nullptr);
        if (got != (i < static_cast<uint32_t>(count) ? 1 : 0) ||
            (got && memcmp(&e.pageId, data + 6 + 6 * i, 4) != 0)) {
            abort();
        }
        status->SetDPageListValue(static_cast<uint16_t>(i), data[4 + i % 2], nullptr);
    }
    uint32_t first = 0;
    memcpy(&first, data + 6, 4);
    status->UpdateDownPageList(kIssue, &first, 1);
    if (status->WriteDownPageList(kIssue, nullptr, data[0] % 4) != count) {
        abort();
    }
    return 0;
}
