// Downloads of a builder issue through the magazine-file writers and both lists, killed with
// SIGKILL at seeded random moments: after every kill the files on the card must still be sound,
// and the next start must go on from what it finds until every page is there.
#include "core/KJCommList.h"
#include "tests/net/KJIndexedPages.h"
#include "tests/net/KJPeekLoadRecord.h"
#include "core/KJGStatus.h"
#include "core/KJLoadList.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "net/KJLoadListFile.h"
#include "net/KJMagFiles.h"
#include "tests/support/KJFakeMagNet.h"
#include "tests/support/KJProgramDirFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr uint32_t kIssue = 7001;
constexpr uint16_t kPages = 6;
constexpr int kCycles = 60;
constexpr int kMaxKillsPerCycle = 12;
const std::string kMag = "/mmc/mmca1/Korvalen/save/mag/TideNo.1.tpub";
const std::string kList = "/mmc/mmca1/Korvalen/77/system/LoadList.dat";
const std::string kPageList = "/mmc/mmca1/Korvalen/77/magini/7001.ini";

std::string Fixture(const std::string& name) {
    return KJReadFile(std::string(KJ_CONTAINER_FIXTURES) + "/" + name);
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// The download record, found or made, with the pages that arrived so far.
void KeepRecord(KJCommList* list, uint16_t lastPage, uint8_t complete) {
    _MAG_LOAD_LIST* record = PeekLoadRecord(list, kIssue);
    if (record == nullptr) {
        record = KJCommList::NewValue<_MAG_LOAD_LIST>();
        record->magId = kIssue;
        const std::u16string title = u"Tide";
        const std::u16string issue = u"No.1";
        memcpy(record->title, title.data(), title.size() * sizeof(kjchar));
        memcpy(record->issue, issue.data(), issue.size() * sizeof(kjchar));
        record->missionKind = 2;
        record->pagesTotal = kPages;
        list->Append(record);
    }
    if (lastPage != 0) {
        record->pagesLoaded = lastPage;
    }
    record->complete = complete;
    KJLoadListFile::Save(list);
}

// One start of the reader's download, from the judgment of what the card holds; ready gets a byte
// once the process is set up. Child process.
void Download(uint32_t seed, int ready) {
    KJFakeMagNet net;
    net.magName = u"TideNo.1.tpub";
    KJUserInfo::GetInst()->SetUserID(77);
    KJGStatus* status = KJGStatus::GetInst();
    status->SetScrArea(240, 320);
    KJCommList* list = KJTulVe::GetInst()->GetLoadList();
    char byte = 1;
    if (write(ready, &byte, 1) != 1) {
        _exit(2);
    }
    KJLoadListFile::Load(list);
    KeepRecord(list, 0, 0);
    KJMagFiles files;
    uint8_t state = files.AnalyseMagFile(kIssue, 1);
    if (state == MAGFILE_NONE) {
        std::string cover = Fixture("rec1.bin");
        files.CreateCoverMag(kIssue, Bytes(cover), static_cast<uint32_t>(cover.size()));
        state = MAGFILE_COVER_ONLY;
    }
    if (state == MAGFILE_COMPLETE) {
        KeepRecord(list, 0, 1);
        return;
    }
    if (!files.CreateMagFile(kIssue)) {
        _exit(3);
    }
    if (state == MAGFILE_COVER_ONLY) {
        std::string block = Fixture("index.bin");
        if (!files.AddMagHead(kIssue) ||
            !files.WriteMagIndexBlock(kIssue, Bytes(block), static_cast<uint32_t>(block.size()))) {
            _exit(4);
        }
        status->DelDownPageIni(kIssue);
        status->CreateDownPageList(kIssue, nullptr);
    }
    char* pages = nullptr;
    int count = status->ReadDownPageList(kIssue, &pages, 1);
    std::vector<uint16_t> missing;
    for (int i = 0; i < count; ++i) {
        KJPageEntry e{};
        status->GetDPageListValue(static_cast<uint16_t>(i), e, pages);
        if (e.loaded == 0) {
            missing.push_back(static_cast<uint16_t>(i + 1));
        }
    }
    std::mt19937 rng(seed);
    std::shuffle(missing.begin(), missing.end(), rng);
    for (uint16_t n : missing) {
        std::string record = Fixture("rec" + std::to_string(n) + ".bin");
        if (!files.AppendMagPage(kIssue, n, Bytes(record), static_cast<uint32_t>(record.size()))) {
            _exit(5);
        }
        status->SetDPageListLoaded(static_cast<uint16_t>(n - 1), 1, pages);
        status->WriteDownPageList(kIssue, pages, 0);
        KeepRecord(list, n, 0);
    }
    free(pages);
    KeepRecord(list, 0, files.AnalyseMagFile(kIssue, 1) == MAGFILE_COMPLETE ? 1 : 0);
}
} // namespace

class KJMagKillTest : public KJProgramDirFixture {
protected:
    void SetUp() override {
        KJProgramDirFixture::SetUp();
        fs::create_directories(Root() + "/mmc/mmca1");
    }

    // Starts a download in a child and kills it after delay (never, when negative): 1 when it
    // was killed, 0 when it ended by itself with success.
    int Run(uint32_t seed, std::chrono::microseconds delay) {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        pid_t child = fork();
        if (child == 0) {
            close(ready[0]);
            Download(seed, ready[1]);
            _exit(0);
        }
        EXPECT_GT(child, 0);
        close(ready[1]);
        char byte = 0;
        EXPECT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        if (delay.count() >= 0) {
            std::this_thread::sleep_for(delay);
            kill(child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            return 1;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        return 0;
    }

    // Every set entry names its page's record; the lists are whole. The pages the file holds.
    int CheckSound() {
        std::string list = KJReadFile(Root() + kList);
        EXPECT_EQ(list.size() % sizeof(_MAG_LOAD_LIST), 0u);
        if (fs::exists(Root() + kPageList)) {
            std::string pages = KJReadFile(Root() + kPageList);
            EXPECT_EQ(pages.size(), 6u + 6u * kPages);
        }
        return KJCountIndexedPages(KJReadFile(Root() + kMag), kPages, [](uint16_t n) {
            return Fixture("rec" + std::to_string(n) + ".bin");
        });
    }

    // How long a whole download takes once the process is set up (the kills fall within it).
    std::chrono::microseconds WholeRun(uint32_t seed) {
        auto start = std::chrono::steady_clock::now();
        Run(seed, std::chrono::microseconds(-1));
        auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        auto setup = std::chrono::steady_clock::now();
        Run(seed, std::chrono::microseconds(0));
        auto toReady = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - setup);
        return std::max(whole - toReady, std::chrono::microseconds(1000));
    }

    void Fresh() {
        fs::remove_all(Root() + "/mmc/mmca1/Korvalen");
        fs::remove_all(Root() + "/ezxlocal");
    }
};

TEST_F(KJMagKillTest, KilledDownloadsResumeAndLoseNoPage) {
#if defined(__SANITIZE_THREAD__)
    // Forked children of a ThreadSanitizer process crawl; the test is about files, not threads.
    GTEST_SKIP() << "not under ThreadSanitizer";
#endif
    std::mt19937 rng(20261226);
    auto whole = WholeRun(1);
    EXPECT_EQ(CheckSound(), kPages);
    int kills = 0;
    int midway = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        Fresh();
        int round = 0;
        for (; round < kMaxKillsPerCycle; ++round) {
            auto delay = std::chrono::microseconds(rng() % (whole.count() + 1));
            int killed = Run(rng(), delay);
            kills += killed;
            int present = CheckSound();
            midway += killed && present > 0 && present < kPages ? 1 : 0;
            if (::testing::Test::HasFailure()) {
                FAIL() << "cycle " << cycle << " round " << round;
            }
            if (!killed && present == kPages) {
                break;
            }
        }
        Run(rng(), std::chrono::microseconds(-1));
        ASSERT_EQ(CheckSound(), kPages) << "cycle " << cycle;
        KJCommList list;
        std::string bytes = KJReadFile(Root() + kList);
        ASSERT_EQ(KJLoadListFile::LoadBytes(&list, Bytes(bytes), static_cast<uint32_t>(bytes.size())),
                  1);
        const _MAG_LOAD_LIST* record = PeekLoadRecord(&list, kIssue);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->complete, 1) << "cycle " << cycle;
    }
    std::cout << "kill test: " << kills << " kills over " << kCycles << " downloads, " << midway
              << " with part of the issue stored; a whole download " << whole.count() << " us\n";
    EXPECT_GT(midway, kCycles / 4);
}
