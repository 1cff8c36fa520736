/*
 * Runs the real worker against a local service and watches what reaches the screens. SetUp
 * installs the recording queue and publishes the fixture through a static pointer; StartService
 * then writes the address files, and StartWorker builds the protocol, the transaction over it, and
 * waits for the login. Tests poll the recorded messages and the service's log. The static pointer
 * allows one active fixture per process.
 */
#include "tests/net/KJServiceWorker.h"

#include "core/KJCommList.h"
#include "core/KJGStatus.h"
#include "core/KJLoadList.h"
#include "core/KJTulVe.h"
#include "net/CStreamLogicHandler.h"
#include "net/KJMediaLookup.h"
#include "net/KJNetDef.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

namespace {
constexpr const char* kPassword = "483920";
} // namespace

void PrintTo(const KJServiceMode& mode, std::ostream* out) { *out << mode.name; }

std::vector<KJServiceMode> KJServiceModes() {
    return {{"Direct", false, ACCESS_CMNET}, {"Wap", true, ACCESS_CMWAP}};
}

std::string KJServiceModeName(const ::testing::TestParamInfo<KJServiceMode>& info) {
    return info.param.name;
}

KJServiceWorker* KJServiceWorker::s_current = nullptr;

void KJServiceWorker::SetUp() {
    KJProgramDirFixture::SetUp();
    // mkdir creates one level at a time, so the parent has to come first.
    mkdir((Root() + "/mmc").c_str(), 0777);
    mkdir((Root() + "/mmc/mmca1").c_str(), 0777);
    KJQueue::SetApplicationQueue(&ui);
    s_current = this;
}

void KJServiceWorker::TearDown() {
    // The transaction goes first because its handlers hold plain pointers to the protocol, which
    // must still exist then. From here on common points to nothing usable.
    transaction.reset();
    s_current = nullptr;
    KJQueue::SetApplicationQueue(nullptr);
    KJProgramDirFixture::TearDown();
}

// Reads the protocol through s_current, so StartWorker must create it before the transaction.
// common keeps a plain pointer to the handler, whose ownership passes on with h.
KJNetHandlers KJServiceWorker::Factory(IThreadTranslate* translate) {
    KJNetHandlers h;
    auto handler = std::make_unique<CCommonLogicHandler>(translate);
    s_current->common = handler.get();
    h.common = std::move(handler);
    h.stream = std::make_unique<CStreamLogicHandler>(translate, s_current->protocol.get());
    h.protocol = s_current->protocol.get();
    return h;
}

void KJServiceWorker::Start(KJLocalService::Options options, uint8_t access) {
    StartService(std::move(options));
    // A failed ASSERT_TRUE leaves only Start, so the calling test runs on unless it checks for a
    // fatal failure itself.
    ASSERT_TRUE(StartWorker(access));
}

void KJServiceWorker::StartService(KJLocalService::Options options) {
    // Overwrites any folder the caller put into the options.
    options.addressFolder = ModuleDir() + "/icon";
    service = std::make_unique<KJLocalService>(options);
}

bool KJServiceWorker::StartWorker(uint8_t access) {
    // The status object is shared by the whole process, so access and mode are set afresh before
    // the protocol is built.
    KJGStatus::GetInst()->ChangeTulveIni([&](_zTTULVEINI& ini) {
        ini.accessPoint = access;
        ini.netMode = NETMODE_NONE;
    });
    protocol = std::make_unique<KJCommProtocol>(&links);
    protocol->SetUserList(KJTulVe::GetInst()->GetUserList());
    protocol->Links().SetMediaLookup(&KJMediaLookup::Find);
    transaction = std::make_unique<KJCommTransaction>(&KJServiceWorker::Factory);
    // A device that knows its account (an earlier start) logs in with it.
    const std::vector<uint32_t> known = KJTulVe::GetInst()->GetUserList()->Copies<uint32_t>(1);
    // Both branches use the same password, so an account registered by one start can log in at a
    // later one.
    if (known.empty()) {
        protocol->SetUserData(LOGINKIND_AUTO, 0, kPassword, nullptr);
    } else {
        protocol->SetUserData(LOGINKIND_LOGIN, known[0], kPassword, nullptr);
    }
    return WaitForScreens(ANS_LOGGED_IN, 0, 0);
}

// Looks at everything recorded so far, so an earlier match ends the wait at once. To wait for a
// repeat, compare Count values through WaitFor.
bool KJServiceWorker::WaitForScreens(uint32_t id, uintptr_t p1, uintptr_t p2) {
    return WaitFor([&] { return Count(id, p1, p2) > 0; });
}

bool KJServiceWorker::WaitFor(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Polls about every 20 ms, some 750 times at most, so done must bear repeated calls. It is not
    // asked once more after the deadline.
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

size_t KJServiceWorker::Count(uint32_t id, uintptr_t p1, uintptr_t p2) const {
    size_t n = 0;
    for (const _zTMSG& m : recorder.Messages()) {
        n += KJWord32(m.id) == id && m.p1 == p1 && m.p2 == p2 ? 1 : 0;
    }
    return n;
}

size_t KJServiceWorker::Logged(const std::string& command) const {
    size_t n = 0;
    for (const std::string& line : service->LogLines()) {
        // The closing quote is part of the search text, so a command that merely begins with the
        // same letters is not counted.
        n += line.find("\"command\": \"" + command + "\"") != std::string::npos ? 1 : 0;
    }
    return n;
}

void KJServiceWorker::EnterTidewaterNo2(uint8_t kind) const {
    KJCommList* list = KJTulVe::GetInst()->GetLoadList();
    // An existing entry stays as it is, even when its mission kind differs from kind.
    if (KJLoadTitleId(list, 30102) != 0) {
        return;
    }
    auto* record = KJCommList::NewValue<_MAG_LOAD_LIST>();
    record->magId = 30102;
    record->titleId = 301;
    record->edition = service->AddressWord();
    // The sizes are bytes of 16-bit text without the terminator: 9 characters make 18, and 10 make
    // 20.
    memcpy(record->title, u"Tidewater", 18);
    memcpy(record->issue, u"2026-12, 2", 20);
    record->missionKind = kind;
    list->Append(record);
}

// relative starts below the Korvalen folder on the card that SetUp laid out.
std::string KJServiceWorker::CardFile(const std::string& relative) const {
    return KJReadFile(Root() + "/mmc/mmca1/Korvalen/" + relative);
}
