// The real kjreader downloading a bought issue while the local service goes down and comes back,
// and while the reader itself is killed with SIGKILL at seeded moments, round after round: each
// start goes on from what the card holds, no stored page is lost or changed, the download list
// stays whole, and the finished file holds the builder's pages.
#include "core/KJLoadList.h"
#include "tests/e2e/KJBuiltRecord.h"
#include "tests/e2e/KJDumpProbe.h"
#include "tests/e2e/KJReaderLoggedIn.h"
#include "tests/net/KJIndexedPages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kBuilt[] = "TidewaterNo.2.tpub";
constexpr uint16_t kPages = 6;
// Each page answer waits this long, so that a kill can fall before, between and after pages.
constexpr int kPaceMs = 1000;
// The reader steps each round leaves to the kill; more than any round needs.
constexpr int kRoundMs = 40000;

class ReaderKills : public KJReaderLoggedIn {
protected:
    void SetUp() override {
        KJReaderLoggedIn::SetUp();
        built = KJReadFile(std::string(KJ_DIST_DIR) + "/demo/" + kBuilt);
        ASSERT_FALSE(built.empty());
        StartService(false, {"get-magazine:delay=" + std::to_string(kPaceMs)});
    }

    // A fresh device registers, buys the fourth hot title of tab 1 from its balance and opens
    // the bookcase's download list, then the steps of then.
    static std::vector<std::string> BuyAndWatch(std::vector<std::string> then = {
                                                    "wait " + std::to_string(kRoundMs), "quit"}) {
        std::vector<std::string> steps{"wait 300", "softkey 2", "wait 500", "dialog choose 0", "wait 3500",
                "key softleft", "wait 1500", "key right", "wait 1500", "key select", "wait 300",
                "key right", "wait 300", "key down", "wait 200", "key down", "wait 200",
                "key down", "wait 300", "key select", "wait 2500", "key down", "wait 300",
                "key select", "wait 800", "key select", "wait 1500", "tap 210 308", "wait 1000",
                "tap 30 17", "wait 800", TabRow(4)};
        steps.insert(steps.end(), then.begin(), then.end());
        return steps;
    }
    // A start on the registered device, on to the download list.
    static std::vector<std::string> Resume() {
        return {"wait 300", "dialog choose 0", "wait 2500", TabRow(4),
                "wait " + std::to_string(kRoundMs), "quit"};
    }

    // A run the watch must end: it may not exit by itself, crash or report a sanitizer fault.
    void KilledRun(const std::vector<std::string>& steps, const KJRunWatch& watch) {
        const KJReaderRun run =
            KJRunProgram(Reader(), Root(), work.Path(), steps, kRoundMs + 30000, {}, watch);
        EXPECT_TRUE(run.killed) << "status " << run.status << "\n" << run.out << run.err;
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
    }

    size_t PageRequests() const { return LinesOf("get-magazine").size(); }

    // Kills a seeded moment of up to a page answer and a fifth after the run's first page
    // request: before, during or after a page's arrival, most rounds storing a page or none.
    KJRunWatch KillMidDownload(uint32_t seed) const {
        std::mt19937 random(seed);
        const auto after =
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, kPaceMs * 6 / 5)(random));
        std::cout << "seed " << seed << ": SIGKILL " << after.count()
                  << " ms after the first page request" << std::endl;
        const size_t before = PageRequests();
        return [this, before, after, started = Clock::time_point()]() mutable {
            if (started == Clock::time_point()) {
                if (PageRequests() == before) {
                    return false;
                }
                started = Clock::now();
            }
            return Clock::now() - started >= after;
        };
    }
    // Kills once the download list says the issue is complete.
    KJRunWatch KillWhenComplete() const {
        return [this]() { return Issue().complete != 0; };
    }

    // The one download record of the stored list (whole records only), zeroed when there is none.
    _MAG_LOAD_LIST Issue() const {
        const std::string list =
            KJReadFile(Root() + kCard + "/" + std::to_string(StoredUser()) + "/system/LoadList.dat");
        _MAG_LOAD_LIST found{};
        if (list.size() % sizeof(_MAG_LOAD_LIST) != 0) {
            return found;
        }
        for (size_t at = 0; at < list.size(); at += sizeof(_MAG_LOAD_LIST)) {
            _MAG_LOAD_LIST r{};
            memcpy(&r, list.data() + at, sizeof(r));
            if (r.missionKind == 2) {
                found = r;
            }
        }
        return found;
    }
    // The list after a kill: whole records, one download record of the issue's pages.
    void CheckList() const {
        const std::string list =
            KJReadFile(Root() + kCard + "/" + std::to_string(StoredUser()) + "/system/LoadList.dat");
        ASSERT_FALSE(list.empty());
        ASSERT_EQ(list.size() % sizeof(_MAG_LOAD_LIST), 0u);
        const _MAG_LOAD_LIST r = Issue();
        EXPECT_NE(r.magId, 0u);
        EXPECT_TRUE(r.pagesTotal == 0 || r.pagesTotal == kPages) << r.pagesTotal;
    }

    // The pages the card's issue file holds, each checked byte for byte against the builder's.
    std::set<uint16_t> StoredPages() const {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Root() + kCard)) {
            if (entry.path().extension() == ".tpub") {
                files.push_back(entry.path().string());
            }
        }
        std::set<uint16_t> pages;
        EXPECT_LE(files.size(), 1u);
        if (files.size() != 1) {
            return pages;
        }
        KJCountIndexedPages(KJReadFile(files[0]), kPages, [this, &pages](uint16_t n) {
            pages.insert(n);
            return KJBuiltRecord(built, n);
        });
        return pages;
    }
    // What a kill left: the list whole, and every page stored before still there.
    void CheckAfterKill(std::set<uint16_t>& stored) const {
        CheckList();
        const std::set<uint16_t> now = StoredPages();
        for (uint16_t n : stored) {
            EXPECT_EQ(now.count(n), 1u) << "page " << n << " was lost";
        }
        stored = now;
    }
    // The finished issue: every page, a complete record, and a start that reads from the card.
    void CheckFinished() {
        EXPECT_EQ(StoredPages().size(), kPages);
        EXPECT_NE(Issue().complete, 0);
        const size_t requests = PageRequests();
        const KJReaderRun last =
            LoggedIn({TabRow(4), "wait 1500", TabRow(3), "wait 800", "quit"}, 4300);
        EXPECT_EQ(last.Count(kErrorPosted), 0u) << last.out;
        EXPECT_EQ(PageRequests(), requests) << "nothing left to download";
        EXPECT_EQ(StoredPages().size(), kPages);
    }

    std::string built;
};

TEST_F(ReaderKills, ReaderKilledAtSeededMomentsResumesUntilTheIssueIsWhole) {
    constexpr uint32_t kSeeds[] = {4301, 4302, 4303, 4304, 4305, 4306,
                                   4307, 4308, 4309, 4310, 4311, 4312};
    std::set<uint16_t> stored;
    size_t rounds = 0;
    for (; rounds < std::size(kSeeds) && Issue().complete == 0; ++rounds) {
        const uint32_t seed = kSeeds[rounds];
        const size_t requests = PageRequests();
        KilledRun(rounds == 0 ? BuyAndWatch() : Resume(), KillMidDownload(seed));
        EXPECT_GT(PageRequests(), requests) << "seed " << seed << ": the download went on";
        CheckAfterKill(stored);
        std::cout << "after seed " << seed << ": " << stored.size() << " of " << kPages
                  << " pages stored" << std::endl;
    }
    EXPECT_GE(rounds, 4u) << "too few kills fell mid-download";
    if (Issue().complete == 0) {
        KilledRun(Resume(), KillWhenComplete());
    }
    CheckFinished();
}

TEST_F(ReaderKills, ServiceStoppedAndStartedAgainMidIssueStopsTheDownloadUntilStartedAgain) {
    // Down after the second page request, up again three page answers later; long after that
    // the user sees the download stopped and starts it again.
    bool stopped = false;
    bool restarted = false;
    Clock::time_point down;
    const std::vector<std::string> then{"wait 20000", DumpStep("stopped"), "tap 94 272",
                                        "wait " + std::to_string(kRoundMs), "quit"};
    KilledRun(BuyAndWatch(then), [&]() {
        if (!stopped && PageRequests() >= 2) {
            service->Stop();
            stopped = true;
            down = Clock::now();
        }
        if (stopped && !restarted && Clock::now() - down >= std::chrono::milliseconds(3 * kPaceMs)) {
            EXPECT_LT(StoredPages().size(), kPages) << "the outage fell mid-issue";
            service->StartAgain();
            restarted = true;
        }
        return restarted && Issue().complete != 0;
    });
    ASSERT_TRUE(restarted);
    EXPECT_GT(SpriteAt(Image("stopped"), 115, 74, 252), 0.9) << "the start button";
    CheckFinished();
}

} // namespace
