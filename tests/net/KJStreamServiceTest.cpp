// The real worker with the real handlers and protocol streaming a demo issue from the local
// service, directly and through the WAP gateway: the screens hear of every step, the stored file's
// index points at the record of each page, a cut connection resumes, a sold issue asks for the
// price and writes nothing; a background mission fetches the issue tick by tick; a worker process
// killed mid-download resumes on its next start and loses no page.
#include "core/KJCommList.h"
#include "core/KJGStatus.h"
#include "core/KJLoadList.h"
#include "core/KJProcessValues.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "net/CStreamLogicHandler.h"
#include "net/ILoadMissions.h"
#include "net/KJMagFiles.h"
#include "net/KJNetDef.h"
#include "tests/net/KJIndexedPages.h"
#include "tests/net/KJServiceWorker.h"
#include "tests/support/KJFakeMagNet.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kIssue = 30102;
constexpr uint16_t kPages = 6;
// The clock's ticks come far slower than the worker's turns (every 4 s in the reader).
constexpr auto kTick = std::chrono::milliseconds(500);
const std::string kFile = "/mmc/mmca1/Korvalen/save/mag/Tidewater2026-12, 2.tpub";
// The builder's file of the issue the service serves.
const std::string kBuilt = KJ_DIST_DIR "/demo/Tidewater2026-12, 2.tpub";
// Slow pages, each in three pieces: a cut or a kill lands inside a page's reply too.
const char kSlowPages[] = "get-magazine:delay=40,split=300/2000,pause=30";

uint32_t Word(const std::string& s, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= s.size()) {
        memcpy(&v, s.data() + at, 4);
    }
    return v;
}

class StreamService : public KJServiceWorker,
                       public ::testing::WithParamInterface<KJServiceMode> {
protected:
    void SetUp() override {
        KJServiceWorker::SetUp();
        names.magName = u"Tidewater2026-12, 2.tpub";
    }
    void TearDown() override {
        KJServiceWorker::TearDown();
        KJTulVe::GetInst()->GetLoadList()->DeleteList();
    }
    void Start(std::vector<std::string> faults = {}) {
        StartService(Options(std::move(faults)));
        ASSERT_TRUE(StartWorker(GetParam().access));
        EnterTidewaterNo2(0);
    }
    KJLocalService::Options Options(std::vector<std::string> faults) const {
        KJLocalService::Options options;
        options.content = kDemo;
        options.gateway = GetParam().gateway;
        options.faults = std::move(faults);
        return options;
    }
    // The stream answers to the screens, in order.
    std::vector<std::pair<uint32_t, uintptr_t>> StreamAnswers() const {
        std::vector<std::pair<uint32_t, uintptr_t>> out;
        for (const _zTMSG& m : recorder.Messages()) {
            uint32_t id = KJWord32(m.id);
            if (id == ANS_COVER || id == ANS_FRONT_PROGRESS || id == ANS_PAGE_INDEX ||
                id == ANS_FRONT_DONE) {
                out.emplace_back(id, static_cast<uintptr_t>(m.p2));
            }
        }
        return out;
    }
    // Every index entry points at a page record of its page id inside the file.
    void ExpectIndexPointsAtRecords(const std::string& file) {
        ASSERT_GT(file.size(), 4556u);
        ASSERT_EQ(file[20], kPages);
        for (uint16_t n = 1; n <= kPages; ++n) {
            SCOPED_TRACE(n);
            uint32_t at = Word(file, 47 + 9 * n);
            uint32_t id = Word(file, 47 + 9 * n + 4);
            ASSERT_LT(at + 17u, file.size());
            std::string tag = file.substr(at, 4);
            EXPECT_TRUE(tag == "PAGE" || tag == "CONT") << tag;
            EXPECT_LE(at + 8u + Word(file, at + 4), file.size());
            EXPECT_EQ(Word(file, at + 8), id);
        }
    }

    static std::string RecordAt(const std::string& file, uint32_t at) {
        if (at + 8u > file.size()) {
            return std::string();
        }
        return file.substr(at, 8u + Word(file, at + 4));
    }
    // Page n's record as the builder wrote it.
    static std::string BuiltRecord(uint16_t n) {
        static const std::string built = KJReadFile(kBuilt);
        return RecordAt(built, Word(built, 47 + 9 * n));
    }
    // The pages the stored file holds, each checked against the builder's record of its page.
    int PagesLikeTheBuilders() const {
        return KJCountIndexedPages(KJReadFile(Root() + kFile), kPages, &BuiltRecord);
    }
    size_t Progress() const {
        size_t n = 0;
        for (const _zTMSG& m : recorder.Messages()) {
            n += KJWord32(m.id) == ANS_FRONT_PROGRESS ? 1 : 0;
        }
        return n;
    }

    // The page lists find the issue's file through the network side's names.
    KJFakeMagNet names;
};


TEST_P(StreamService, ReadingADemoIssueStreamsCoverIndexAndEveryPage) {
    Start();
    ASSERT_EQ(transaction->PostMsg(REQ_READ_MAG, kIssue, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_FRONT_DONE, kIssue, 0));
    std::vector<std::pair<uint32_t, uintptr_t>> want = {
        {ANS_COVER, 0},          {ANS_FRONT_PROGRESS, 1}, {ANS_PAGE_INDEX, kPages},
        {ANS_FRONT_PROGRESS, 2}, {ANS_FRONT_PROGRESS, 3}, {ANS_FRONT_PROGRESS, 4},
        {ANS_FRONT_PROGRESS, 5}, {ANS_FRONT_PROGRESS, 6}, {ANS_FRONT_DONE, 0}};
    EXPECT_EQ(StreamAnswers(), want);
    ExpectIndexPointsAtRecords(KJReadFile(Root() + kFile));
    EXPECT_EQ(protocol->AnalyseMagFile(kIssue, 0), MAGFILE_COMPLETE);
    EXPECT_EQ(Logged("get-magazine"), kPages - 1u);
}

TEST_P(StreamService, AConnectionCutMidIssueResumes) {
    Start({"get-magazine:close,skip=2,times=1"});
    ASSERT_EQ(transaction->PostMsg(REQ_READ_MAG, kIssue, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_FRONT_DONE, kIssue, 0));
    ExpectIndexPointsAtRecords(KJReadFile(Root() + kFile));
    EXPECT_EQ(protocol->AnalyseMagFile(kIssue, 0), MAGFILE_COMPLETE);
}

TEST_P(StreamService, ALostSessionOnAPageLeadsToANewSessionAndTheRestOfTheIssue) {
    Start({"get-magazine:result=17,skip=1,times=1"});
    ASSERT_EQ(transaction->PostMsg(REQ_READ_MAG, kIssue, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_FRONT_DONE, kIssue, 0));
    EXPECT_EQ(Logged("apply-session"), 2u);
    EXPECT_EQ(Logged("get-page-index-se"), 1u);
    ExpectIndexPointsAtRecords(KJReadFile(Root() + kFile));
}

TEST_P(StreamService, ASoldIssueShowsThePriceAndWritesNoPage) {
    Start({"get-magazine:result=131,price=773"});
    ASSERT_EQ(transaction->PostMsg(REQ_READ_MAG, kIssue, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_PRICE_PROMPT, 773, kIssue));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Count(ANS_FRONT_PROGRESS, kIssue, 2), 0u);
    EXPECT_EQ(Count(ANS_READ_FAILED, kIssue, 0), 0u);
    EXPECT_EQ(protocol->AnalyseMagFile(kIssue, 0), MAGFILE_NO_CATALOG);
}

TEST_P(StreamService, ARefusingServerEndsTheReadAfterThreeRetries) {
    Start({"apply-session:result=2"});
    ASSERT_EQ(transaction->PostMsg(REQ_READ_MAG, kIssue, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_READ_FAILED, kIssue, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Logged("apply-session"), 1u + CStreamLogicHandler::kMaxRetries);
}

// The service goes down mid-issue: the read ends with its failure and the pages that arrived
// stay. The service comes back without the reader's login: the running reader's next read is
// refused its session, logs in again and fetches the rest.
TEST_P(StreamService, AServiceOutageMidIssueKeepsThePagesAndTheNextReadLogsInAgainForTheRest) {
    constexpr size_t kOutageAfter = 3;
    StartService(Options({kSlowPages}));
    ASSERT_TRUE(StartWorker(GetParam().access));
    EnterTidewaterNo2(0);
    ASSERT_EQ(transaction->PostMsg(REQ_READ_MAG, kIssue, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitFor([&] { return Progress() >= kOutageAfter; }));
    service->Stop();
    ASSERT_TRUE(WaitForScreens(ANS_READ_FAILED, kIssue, 0));
    const int kept = PagesLikeTheBuilders();
    EXPECT_GE(kept, static_cast<int>(kOutageAfter) - 1);
    EXPECT_LT(kept, kPages);

    const size_t logins = Count(ANS_LOGGED_IN, 0, 0);
    service->StartAgain();
    // The part on the card is read from it while the rest is asked for.
    ASSERT_EQ(transaction->PostMsg(REQ_READ_MAG, kIssue, 0, PRIO_NORMAL), 2u);
    ASSERT_TRUE(WaitForScreens(ANS_FRONT_DONE, kIssue, 0));
    EXPECT_EQ(Count(ANS_LOGGED_IN, 0, 0), logins + 1);
    EXPECT_EQ(Count(ANS_READ_FAILED, kIssue, 0), 1u);
    EXPECT_EQ(PagesLikeTheBuilders(), kPages);
    EXPECT_EQ(protocol->AnalyseMagFile(kIssue, 0), MAGFILE_COMPLETE);
    EXPECT_EQ(Count(ANS_FRONT_DONE, kIssue, 0), 1u);
}

TEST_P(StreamService, ABackgroundMissionFetchesTheIssueTickByTick) {
    Start();
    KJCommList* list = KJTulVe::GetInst()->GetLoadList();
    KJWithLoadRecord(list, kIssue, false, [](_MAG_LOAD_LIST& r) {
        r.missionKind = LOADKIND_DOWNLOAD;
        return true;
    });
    KJUserInfo::GetInst()->ChangePrivateIni([](_zTPRIVATEINI& ini) { ini.downloading = 1; });
    SetDownNow(1);
    // The clock's ticks, at the clock's pace, until the issue is there.
    int ticks = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Count(ANS_BACK_DONE, kIssue, 0) == 0 && std::chrono::steady_clock::now() < deadline) {
        transaction->GetLoadMission();
        ++ticks;
        std::this_thread::sleep_for(kTick);
    }
    SetDownNow(0);
    ASSERT_GT(Count(ANS_BACK_DONE, kIssue, 0), 0u) << ticks << " ticks";
    ExpectIndexPointsAtRecords(KJReadFile(Root() + kFile));
    EXPECT_EQ(protocol->AnalyseMagFile(kIssue, 0), MAGFILE_COMPLETE);
    EXPECT_EQ(Logged("get-magazine"), kPages - 1u);
    EXPECT_EQ(Count(ANS_FRONT_DONE, kIssue, 0), 0u);
    EXPECT_EQ(KJWithLoadRecord(list, kIssue, 0, [](const _MAG_LOAD_LIST& r) { return r.complete; }),
              1);
}

// A reader process of its own downloads the issue from the service, is killed with SIGKILL at
// seeded random moments and started again until one start ends by itself.
class StreamKill : public StreamService {
protected:
    // One start of the reader: logs in, opens the issue and waits for its last page; ready gets
    // a byte once logged in. Child process.
    [[noreturn]] void Reader(int ready) {
        // The application queue's dispatch thread stayed behind in the parent.
        KJQueue screens(&recorder);
        KJQueue::SetApplicationQueue(&screens);
        if (!StartWorker(GetParam().access)) {
            _exit(3);
        }
        EnterTidewaterNo2(LOADKIND_READ);
        char byte = 1;
        if (write(ready, &byte, 1) != 1) {
            _exit(4);
        }
        // A file the last start completed is answered here.
        if (transaction->PostMsg(REQ_READ_MAG, kIssue, 0, PRIO_NORMAL) == 0) {
            _exit(protocol->AnalyseMagFile(kIssue, 0) == MAGFILE_COMPLETE ? 0 : 5);
        }
        _exit(WaitForScreens(ANS_FRONT_DONE, kIssue, 0) ? 0 : 6);
    }
    // Starts a reader and kills it delay after its login (never, when negative): 1 when it was
    // killed, 0 when it ended by itself with success. elapsed: from the login to the end.
    int Run(std::chrono::microseconds delay, std::chrono::microseconds* elapsed = nullptr) {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        pid_t child = fork();
        if (child == 0) {
            close(ready[0]);
            Reader(ready[1]);
        }
        EXPECT_GT(child, 0);
        close(ready[1]);
        char byte = 0;
        bool loggedIn = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        auto from = std::chrono::steady_clock::now();
        if (loggedIn && delay.count() >= 0) {
            std::this_thread::sleep_for(delay);
            kill(child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (elapsed != nullptr) {
            *elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - from);
        }
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            return 1;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        return 0;
    }
    // The pages the file on the card holds; each set entry must point at the bytes the service
    // served for its page, and the download list must be whole records.
    int CheckSound() {
        for (const auto& e : fs::recursive_directory_iterator(Root() + "/mmc/mmca1/Korvalen")) {
            if (e.path().filename() == "LoadList.dat") {
                EXPECT_EQ(fs::file_size(e.path()) % sizeof(_MAG_LOAD_LIST), 0u);
            }
        }
        return KJCountIndexedPages(KJReadFile(Root() + kFile), kPages,
                                   [this](uint16_t n) { return served[n - 1]; });
    }
    // The issue's file, its page list and the download list go, wherever they are; the account
    // stays.
    void Fresh() {
        const std::string name = fs::path(kFile).filename().string();
        std::vector<fs::path> lists;
        for (const auto& e : fs::recursive_directory_iterator(Root())) {
            const std::string file = e.path().filename().string();
            if (file == name || file == "LoadList.dat" || file == std::to_string(kIssue) + ".ini") {
                lists.push_back(e.path());
            }
        }
        for (const fs::path& p : lists) {
            fs::remove(p);
        }
    }

    std::vector<std::string> served;
};

TEST_P(StreamKill, AReaderKilledMidDownloadResumesAndLosesNoPage) {
#if defined(__SANITIZE_THREAD__)
    // Forked children of a ThreadSanitizer process crawl; the test is about files, not threads.
    GTEST_SKIP() << "not under ThreadSanitizer";
#endif
    constexpr int kCycles = 4;
    constexpr int kMaxKills = 8;
    StartService(Options({kSlowPages}));
    std::chrono::microseconds whole{0};
    ASSERT_EQ(Run(std::chrono::microseconds(-1), &whole), 0);
    // What the service served, as the uncut download stored it.
    const std::string reference = KJReadFile(Root() + kFile);
    ExpectIndexPointsAtRecords(reference);
    for (uint16_t n = 1; n <= kPages; ++n) {
        served.push_back(RecordAt(reference, Word(reference, 47 + 9 * n)));
        ASSERT_EQ(served.back(), BuiltRecord(n)) << "page " << n;
    }
    std::mt19937 rng(20261227);
    int kills = 0;
    int midway = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        Fresh();
        for (int round = 0; round < kMaxKills; ++round) {
            int killed = Run(std::chrono::microseconds(rng() % (whole.count() + 1)));
            kills += killed;
            int present = CheckSound();
            midway += killed && present > 0 && present < kPages ? 1 : 0;
            if (::testing::Test::HasFailure()) {
                FAIL() << "cycle " << cycle << " round " << round;
            }
            if (!killed) {
                break;
            }
        }
        ASSERT_EQ(Run(std::chrono::microseconds(-1)), 0);
        ASSERT_EQ(CheckSound(), kPages) << "cycle " << cycle;
        EXPECT_EQ(KJReadFile(Root() + kFile).substr(0, 20), reference.substr(0, 20));
    }
    std::cout << "reader kill test (" << GetParam().name << "): " << kills << " kills over "
              << kCycles << " downloads, " << midway << " with part of the issue stored; a whole "
              << "download " << whole.count() / 1000 << " ms\n";
    EXPECT_GT(midway, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, StreamKill, ::testing::ValuesIn(KJServiceModes()),
                         KJServiceModeName);

INSTANTIATE_TEST_SUITE_P(Modes, StreamService, ::testing::ValuesIn(KJServiceModes()),
                         KJServiceModeName);

} // namespace
