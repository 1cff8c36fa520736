// A stored magazine file of any bytes: judging it gives one of the five results and keeps the page
// list to the header's count, the cover picture comes out inside the file and its bounds, the
// catalogue range reads within the file, and marking a page present touches only a page the
// index has.
#include "core/KJCommList.h"
#include "core/KJFile.h"
#include "core/KJLoadList.h"
#include "core/KJTulVe.h"
#include "net/KJMagFiles.h"
#include "tests/fuzz/FuzzDevice.h"
#include "tests/fuzz/FuzzMagNet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr uint32_t kIssue = 4242;
const char kFile[] = "/mmc/mmca1/Korvalen/save/mag/m.tpub";

void Setup() {
    FuzzMagNet::Install();
    auto* record = KJCommList::NewValue<_MAG_LOAD_LIST>();
    record->magId = kIssue;
    record->title[0] = u'm';
    KJTulVe::GetInst()->GetLoadList()->Append(record);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    // The issue id is the asked one, so the judgment reads past the head.
    std::vector<uint8_t> file(data, data + size);
    if (file.size() >= 8) {
        memcpy(file.data() + 4, &kIssue, 4);
    }
    FuzzDevice::Put(kFile, file.data(), file.size());
    KJMagFiles files;
    if (files.AnalyseMagFile(kIssue, 0) > MAGFILE_COMPLETE) {
        abort();
    }
    uint8_t* cover = nullptr;
    uint32_t length = 0;
    if (files.GetCoverFromMag(kIssue, cover, length) == 1) {
        if (cover == nullptr || length == 0 || length > 102400 || length > size) {
            abort();
        }
    } else if (cover != nullptr || length != 0) {
        abort();
    }
    delete[] cover;
    if (!files.CreateMagFile(kIssue)) {
        return 0;
    }
    uint8_t first = 0;
    uint8_t last = 0;
    files.GetCatalogPageIndex(kIssue, first, last);
    uint16_t count = file.size() >= 22 ? static_cast<uint16_t>(file[20] | file[21] << 8) : 0;
    uint16_t n = size > 0 ? data[0] : 0;
    uint32_t marked = files.WriteMagIndex(kIssue, n);
    if (marked == 1 && (n == 0 || n > count)) {
        abort();
    }
    return 0;
}
