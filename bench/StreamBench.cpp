// Foreground download of a demo issue from the local service by the real worker, against the
// floor of one worker turn (50 ms) per page and against one turn per request the worker took
// (it takes one a turn, and a page is a request and its answer): the ratios, the worker turns each
// page took and the worker thread's CPU time. One run; the service starts once.
#include "core/KJCommList.h"
#include "core/KJGStatus.h"
#include "core/KJLoadList.h"
#include "core/KJQueue.h"
#include "core/KJTulVe.h"
#include "net/CCommonLogicHandler.h"
#include "net/CStreamLogicHandler.h"
#include "net/KJCommProtocol.h"
#include "net/KJCommTransaction.h"
#include "net/KJMediaLookup.h"
#include "net/KJNetDef.h"
#include "net/KJServerLinkFactory.h"
#include "tests/support/KJFakeMagNet.h"
#include "tests/support/KJLocalService.h"
#include "tests/support/KJProgramDirFixture.h"
#include "tests/support/KJRecordingHandler.h"

#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>

namespace {

// The page count must match the issue in the demo folder, because the floor and the per-page
// figures are computed from it, not from what arrives.
constexpr uint32_t kIssue = 30102;
constexpr uint16_t kPages = 6;
constexpr const char* kDemo = KJ_SOURCE_DIR "/data/demo/service";

// The stream handler, remembering the CPU clock of the thread that runs it (the worker).
class TimedStream : public IStreamLogicHandler {
public:
    TimedStream(IThreadTranslate* translate, KJCommProtocol* protocol)
        : m_inner(translate, protocol) {}
    uint32_t ProcessMessage(_zTMSG* msg) override {
        ++requests;
        clockid_t id{};
        // The clock id is taken once, on the first message. It is written before m_known is set,
        // so CpuMs, called from the benchmark's thread, never reads a half-written id.
        if (!m_known.load() && pthread_getcpuclockid(pthread_self(), &id) == 0) {
            clock = id;
            m_known.store(true);
        }
        return m_inner.ProcessMessage(msg);
    }
    void PutCommonLogicHandlerPointer(ICommonLogicHandler* common) override {
        m_inner.PutCommonLogicHandlerPointer(common);
    }
    void SetBackgroundPause(uint8_t paused) override { m_inner.SetBackgroundPause(paused); }
    // Gives 0 until a first message has arrived or if the clock cannot be read. 1 s and
    // 250,000,000 ns give 1250 ms.
    double CpuMs() const {
        timespec t{};
        if (!m_known.load() || clock_gettime(clock, &t) != 0) {
            return 0;
        }
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    }
    clockid_t clock{};
    std::atomic<uint32_t> requests{0};

private:
    CStreamLogicHandler m_inner;
    std::atomic<bool> m_known{false};
};

// The protocol, counting the requests the worker hands it.
class CountedProtocol : public IProtocol {
public:
    explicit CountedProtocol(KJCommProtocol* inner) : m_inner(inner) {}
    uint32_t ProcessMessage(_zTMSG* msg) override {
        // Only messages are counted; the polling and waiting calls below pass through uncounted.
        ++requests;
        return m_inner->ProcessMessage(msg);
    }
    void SetThreadTranslatePointer(IThreadTranslate* translate) override {
        m_inner->SetThreadTranslatePointer(translate);
    }
    uint32_t CheckIfAnyNetworkData() override { return m_inner->CheckIfAnyNetworkData(); }
    uint32_t IsWaitingForResp() override { return m_inner->IsWaitingForResp(); }
    bool WaitForNetworkData(uint32_t ms) override { return m_inner->WaitForNetworkData(ms); }
    void ClearAllWaitMsg() override { m_inner->ClearAllWaitMsg(); }
    void AnalyseWaitTimeOut() override { m_inner->AnalyseWaitTimeOut(); }
    std::atomic<uint32_t> requests{0};

private:
    KJCommProtocol* m_inner;
};

// Lets a test fixture be used outside a test: Make and Drop expose its set-up and tear-down, and
// the empty TestBody is there because GoogleTest declares it pure virtual.
class Device : public KJProgramDirFixture {
public:
    void Make() { SetUp(); }
    void Drop() { TearDown(); }
    std::string Module() const { return ModuleDir(); }
    const std::string& Path() const { return Root(); }
    void TestBody() override {}
};

// KJCommTransaction receives Handlers as a plain function whose one argument is the translator, so
// the other objects reach it through these globals. g_protocol and g_counted must be set before
// the transaction is built.
KJCommProtocol* g_protocol = nullptr;
TimedStream* g_stream = nullptr;
CountedProtocol* g_counted = nullptr;

KJNetHandlers Handlers(IThreadTranslate* translate) {
    KJNetHandlers h;
    h.common = std::make_unique<CCommonLogicHandler>(translate);
    auto stream = std::make_unique<TimedStream>(translate, g_protocol);
    // The raw pointer is kept before ownership moves into the handler set, so that the benchmark
    // can read the counters. It must not be used once the transaction is gone. The protocol
    // pointer is not owned by the set.
    g_stream = stream.get();
    h.stream = std::move(stream);
    h.protocol = g_counted;
    return h;
}

// Searches all recorded messages every 2 ms for up to 60 s. An id recorded earlier matches at
// once, so a second wait for the same id does not wait for a new message.
bool WaitFor(KJRecordingHandler& screens, uint32_t id) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const _zTMSG& m : screens.Messages()) {
            if (KJWord32(m.id) == id) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void BM_ForegroundIssueDownload(benchmark::State& state) {
    Device device;
    device.Make();
    // mkdir creates one level only, so the parent comes first.
    mkdir((device.Path() + "/mmc").c_str(), 0777);
    mkdir((device.Path() + "/mmc/mmca1").c_str(), 0777);
    KJFakeMagNet names;
    names.magName = u"Tidewater2026-12, 2.tpub";
    KJRecordingHandler screens;
    KJQueue ui{&screens};
    KJQueue::SetApplicationQueue(&ui);
    KJLocalService::Options options;
    options.content = kDemo;
    options.addressFolder = device.Module() + "/icon";
    KJLocalService service(options);
    KJGStatus::GetInst()->ChangeTulveIni([&](_zTTULVEINI& ini) { ini.accessPoint = ACCESS_CMNET; });
    KJGStatus::GetInst()->ChangeTulveIni([&](_zTTULVEINI& ini) { ini.netMode = NETMODE_NONE; });
    KJServerLinkFactory links;
    auto protocol = std::make_unique<KJCommProtocol>(&links);
    g_protocol = protocol.get();
    CountedProtocol counted(g_protocol);
    g_counted = &counted;
    protocol->SetUserList(KJTulVe::GetInst()->GetUserList());
    protocol->Links().SetMediaLookup(&KJMediaLookup::Find);
    auto transaction = std::make_unique<KJCommTransaction>(&Handlers);
    protocol->SetUserData(LOGINKIND_AUTO, 0, "483920", nullptr);
    // The login finishes before the loop, so it adds nothing to the download time.
    if (!WaitFor(screens, ANS_LOGGED_IN)) {
        state.SkipWithError("no login");
        return;
    }
    auto* record = KJCommList::NewValue<_MAG_LOAD_LIST>();
    record->magId = kIssue;
    record->edition = service.AddressWord();
    // The sizes are in bytes, without the terminator: 9 UTF-16 units make 18 and 10 make 20. They
    // must change along with the texts.
    memcpy(record->title, u"Tidewater", 18);
    memcpy(record->issue, u"2026-12, 2", 20);
    // The record is in the load list before the request for the same issue id is posted. It stays
    // there until DeleteList at the end.
    KJTulVe::GetInst()->GetLoadList()->Append(record);

    double elapsedMs = 0;
    double cpuMs = 0;
    uint32_t requests = 0;
    for (auto _ : state) {
        const double cpuBefore = g_stream->CpuMs();
        // Both counters have been running since login, so the issue's share is a difference: 20
        // before and 32 after make 12 requests.
        const uint32_t before = g_stream->requests.load() + counted.requests.load();
        const auto start = std::chrono::steady_clock::now();
        transaction->PostMsg(REQ_READ_MAG, kIssue, 0, PRIO_NORMAL);
        if (!WaitFor(screens, ANS_FRONT_DONE)) {
            state.SkipWithError("the issue did not arrive");
            break;
        }
        elapsedMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        cpuMs = g_stream->CpuMs() - cpuBefore;
        requests = g_stream->requests.load() + counted.requests.load() - before;
    }
    // With 50 ms turns, six pages give a floor of 300 ms. A download of 600 ms then has a ratio of
    // 2 and takes 600 / 50 / 6 = 2 turns per page.
    const double floorMs = kPages * static_cast<double>(KJCommTransaction::kTurnSleepMs);
    state.counters["pages"] = kPages;
    state.counters["elapsed_ms"] = elapsedMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = elapsedMs / floorMs;
    state.counters["turns_per_page"] = elapsedMs / KJCommTransaction::kTurnSleepMs / kPages;
    state.counters["worker_cpu_ms"] = cpuMs;
    // The worker takes one request a turn: the issue's requests and answers, each a turn, are
    // the fewest turns it can be done in.
    const double requestFloorMs = requests * static_cast<double>(KJCommTransaction::kTurnSleepMs);
    // Twelve requests give a request floor of 600 ms, so the same 600 ms download has a request
    // ratio of 1. The zero check avoids a division by zero when nothing was counted.
    state.counters["requests"] = requests;
    state.counters["request_floor_ms"] = requestFloorMs;
    state.counters["request_ratio"] = requests == 0 ? 0 : elapsedMs / requestFloorMs;

    // The transaction goes first, because its handlers hold raw pointers to the protocol. The link
    // factory and the counting wrapper are locals declared earlier, so they outlive both.
    transaction.reset();
    protocol.reset();
    KJQueue::SetApplicationQueue(nullptr);
    KJTulVe::GetInst()->GetLoadList()->DeleteList();
    device.Drop();
}
// One iteration, because WaitFor would find the first run's completion message at once in a
// second. Real time, because this thread mostly sleeps while the worker downloads.
BENCHMARK(BM_ForegroundIssueDownload)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
