// Media answers of any bytes into a magazine file: byte 0 picks the first-page, page-index or
// pushed-pages answer, the rest is its body (its issue id made the asked one). The cover goes to a
// fresh file, the index and the pages to a file holding the cover and the index. Whatever the
// answer, the file stays one the reader can judge, pages are only ever appended, and a refused
// answer writes nothing.
#include "core/KJCommList.h"
#include "core/KJLoadList.h"
#include "core/KJMsgID.h"
#include "core/KJTulVe.h"
#include "net/IServerLinkFactory.h"
#include "net/KJCommProtocol.h"
#include "net/KJNetDef.h"
#include "tests/fuzz/FuzzDevice.h"
#include "tests/fuzz/FuzzMagNet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr uint32_t kIssue = 30101;
const char kFile[] = "/mmc/mmca1/Korvalen/save/mag/m.tpub";

class NoLinks : public IServerLinkFactory {
public:
    std::unique_ptr<IServerLink> MakeTcp() override { return nullptr; }
    std::unique_ptr<IServerLink> MakeHttp() override { return nullptr; }
    uint32_t LookUp(const char*) override { return 0; }
};

void Check(bool condition) {
    if (!condition) {
        abort();
    }
}

std::string Stored() {
    std::ifstream in(FuzzDevice::Root() + kFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Setup() {
    FuzzMagNet::Install();
    auto* record = KJCommList::NewValue<_MAG_LOAD_LIST>();
    record->magId = kIssue;
    record->title[0] = u'm';
    KJTulVe::GetInst()->GetLoadList()->Append(record);
}

// The cover-only file of a small cover record, then the index of a four-page issue over it.
std::string CoverAndIndex(KJCommProtocol& protocol) {
    static std::string made;
    if (!made.empty()) {
        return made;
    }
    std::vector<uint8_t> cover(40, 0);
    memcpy(cover.data(), "PAGE", 4);
    const uint32_t length = static_cast<uint32_t>(cover.size() - 8);
    memcpy(cover.data() + 4, &length, 4);
    FuzzDevice::Put(kFile, nullptr, 0);
    protocol.CreateCoverMag(kIssue, cover.data(), static_cast<uint32_t>(cover.size()));
    std::vector<uint8_t> block(36 + 9 * 4, 0);
    block[0] = 4;
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t id = 100 + k;
        memcpy(block.data() + 36 + 9 * k + 4, &id, 4);
    }
    protocol.CreateMagFile(kIssue);
    protocol.WriteMagIndexBlock(kIssue, block.data(), static_cast<uint32_t>(block.size()));
    protocol.ClearMagFileHandle();
    made = Stored();
    return made;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    static NoLinks links;
    static KJCommProtocol protocol(&links);
    (void)ready;
    if (size < 2) {
        return 0;
    }
    const uint8_t form = data[0] % 3;
    std::vector<uint8_t> body(data + 1, data + size);
    const size_t issueAt = form == 0 ? 1 : 5;
    if (body.size() >= issueAt + 4) {
        memcpy(body.data() + issueAt, &kIssue, 4);
    }
    const auto length = static_cast<uint32_t>(body.size());
    protocol.ClearMagFileHandle();
    if (form == 0) {
        FuzzDevice::Put(kFile, nullptr, 0);
        protocol.ReqPageBySeqAck(body.data(), length);
        Check(protocol.AnalyseMagFile(kIssue, 0) <= MAGFILE_COMPLETE);
        return 0;
    }
    const std::string before = CoverAndIndex(protocol);
    FuzzDevice::Put(kFile, reinterpret_cast<const uint8_t*>(before.data()), before.size());
    Check(protocol.CreateMagFile(kIssue) == 1);
    uint32_t ok = 0;
    if (form == 1) {
        ok = protocol.ReplacedPageIndexAck(body.data(), length);
    } else {
        const KJWaitRecord waiting{PREQ_GET_MAGAZINE, kIssue, 2, 0};
        ok = protocol.ReqPushMagAck(body.data(), length, waiting);
    }
    protocol.ClearMagFileHandle();
    const std::string after = Stored();
    if (ok == 0) {
        Check(after == before);
    } else if (form == 2) {
        Check(after.size() >= before.size());
    }
    Check(protocol.AnalyseMagFile(kIssue, 0) <= MAGFILE_COMPLETE);
    return 0;
}
