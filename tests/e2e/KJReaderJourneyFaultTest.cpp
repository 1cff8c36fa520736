// The real kjreader on a registered device with an issue already on the card, while the local
// service breaks one step of the journey by one of its fault rules: the catalogue's lists, a
// title's store page, the purchase, the download and the feeds. Each case tries the step with the
// fault on, then again once the fault is spent, directly or through the WAP gateway.
#include "core/KJLoadList.h"
#include "tests/e2e/KJBuiltRecord.h"
#include "tests/e2e/KJDemoIssues.h"
#include "tests/e2e/KJDumpProbe.h"
#include "tests/e2e/KJReaderLoggedIn.h"
#include "tests/net/KJIndexedPages.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const QColor kBubble{32, 173, 229};
// Screen rectangles: the tip over a tab's lists and over a store page, the hot list's upper
// cover, the store page's issue rows, the feed directory's channels, the download list's first
// row.
const QRect kListTip{25, 100, 170, 40};
const QRect kPageTip{81, 100, 140, 30};
const QRect kUpperCover{84, 55, 56, 76};
const QRect kIssueRows{1, 15, 76, 250};
const QRect kChannels{72, 44, 140, 40};
const QRect kQueueRow{70, 38, 160, 22};

bool Dark(const QColor& c) {
    return c.lightness() < 160;
}

enum class Step { Catalogue, StorePage, Buy, Download, Feeds };

struct Fault {
    const char* name;
    Step step;
    const char* rule;
    const char* modes;   // run directly ("D") and/or through the WAP gateway ("W")
    bool failing;        // the step fails while the fault lasts
    const char* command; // the command the rule hits, counted in the service's log
};

const Fault kFaults[] = {
    {"CatalogueClosed", Step::Catalogue, "get-mag-class:close,times=1", "DW", true,
     "get-mag-class"},
    {"CatalogueBadStart", Step::Catalogue, "get-mag-list:bad-start,times=1", "D", true,
     "get-mag-list"},
    {"StorePageCut", Step::StorePage, "get-list-by-class:close-after=5,times=1", "DW", true,
     "get-list-by-class"},
    {"BuyClosed", Step::Buy, "buy-mag:close,times=1", "D", true, "buy-mag"},
    {"BuyOneByteBody", Step::Buy, "buy-mag:body=00,times=1", "W", true, "buy-mag"},
    {"DownloadClosed", Step::Download, "get-magazine:close,skip=2,times=1", "D", false,
     "get-magazine"},
    {"DownloadOverlong", Step::Download, "get-magazine:long-length,skip=1,times=1", "D", false,
     "get-magazine"},
    {"DownloadSlowPieces", Step::Download, "get-magazine:split=3/20,delay=300,times=2", "W", false,
     "get-magazine"},
    {"DownloadGivesUp", Step::Download, "get-magazine:close-after=20,skip=2,times=4", "D", true,
     "get-magazine"},
    {"FeedsNotFound", Step::Feeds, "feed:http-404,skip=1,times=1", "D", true, "feed"},
    {"FeedsNoLength", Step::Feeds, "feed:no-length,skip=1,times=1", "W", true, "feed"},
    {"FeedsBadXml", Step::Feeds, "feed:body=3c3f786d,skip=1,times=1", "D", true, "feed"},
    {"FeedsOddHead", Step::Feeds, "feed:lower-length,split-head,skip=1,times=1", "W", false,
     "feed"},
};

struct FaultCase {
    Fault fault;
    Mode mode;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.fault.name << c.mode.name;
}

std::vector<FaultCase> FaultCases() {
    std::vector<FaultCase> cases;
    for (const Fault& f : kFaults) {
        for (const Mode& m : kModes) {
            if (strchr(f.modes, m.gateway ? 'W' : 'D') != nullptr) {
                cases.push_back({f, m});
            }
        }
    }
    return cases;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ReaderJourneyFault : public KJReaderLoggedIn,
                           public ::testing::WithParamInterface<FaultCase> {
protected:
    // Registered on a service of its own; the faulty one shares its accounts.
    void SetUp() override {
        KJReaderLoggedIn::SetUp();
        accounts = work.Path() + "/accounts.json";
        StartService(false);
        FirstRun(kModes[0], 3000);
        service.reset();
        PutStoredIssue();
    }

    std::string System() const {
        return Root() + kCard + "/" + std::to_string(StoredUser()) + "/system";
    }
    std::string Mags() const { return Root() + kCard + "/save/mag"; }

    void PutStoredIssue() {
        const _MAG_LOAD_LIST r = KJHearthRecord();
        fs::create_directories(System());
        std::ofstream(System() + "/LoadList.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(&r), sizeof r);
        fs::create_directories(Mags());
        fs::copy_file(std::string(KJ_DIST_DIR) + "/demo/" + kHearthFile,
                      Mags() + "/" + kHearthFile);
    }

    // The download list's records as stored.
    std::vector<_MAG_LOAD_LIST> Records() const {
        const std::string bytes = KJReadFile(System() + "/LoadList.dat");
        std::vector<_MAG_LOAD_LIST> out(bytes.size() / sizeof(_MAG_LOAD_LIST));
        memcpy(out.data(), bytes.data(), out.size() * sizeof(_MAG_LOAD_LIST));
        return out;
    }

    // The issue on the card before the run is there still, whole, and so is its record.
    void CheckHearthIssueKept() const {
        EXPECT_EQ(KJReadFile(Mags() + "/" + kHearthFile),
                  KJReadFile(std::string(KJ_DIST_DIR) + "/demo/" + kHearthFile));
        const std::vector<_MAG_LOAD_LIST> records = Records();
        const auto it = std::find_if(records.begin(), records.end(), [](const _MAG_LOAD_LIST& r) {
            return r.magId == kHearthIssue;
        });
        ASSERT_NE(it, records.end()) << "the stored issue's record";
        EXPECT_EQ(it->pagesLoaded, 6);
        EXPECT_EQ(it->complete, 1);
    }

    // The bought issue downloaded whole beside the stored one, page by page the builder's.
    void CheckDownloaded() const {
        std::string file;
        for (const auto& entry : fs::directory_iterator(Mags())) {
            if (entry.path().filename() != kHearthFile) {
                file = entry.path().string();
            }
        }
        ASSERT_FALSE(file.empty()) << "the bought issue's file";
        const std::string built =
            KJReadFile(std::string(KJ_DIST_DIR) + "/demo/Tidewater2026-12, 2.tpub");
        const auto record = [&built](uint16_t n) { return KJBuiltRecord(built, n); };
        EXPECT_EQ(KJCountIndexedPages(KJReadFile(file), 6, record), 6) << file;
        const std::vector<_MAG_LOAD_LIST> records = Records();
        ASSERT_EQ(records.size(), 2u);
        for (const _MAG_LOAD_LIST& r : records) {
            EXPECT_EQ(r.complete, 1) << r.magId;
        }
    }

    std::string Choose() const {
        return "dialog choose " + std::to_string(GetParam().mode.profileRow);
    }

    // The steps up to and into the faulty one.
    static std::vector<std::string> Catalogue() { return {"key right", "wait 1500"}; }
    static std::vector<std::string> StorePage() {
        return Catalogue() + std::vector<std::string>{"key select", "wait 300",   "key right",
                                                      "wait 300",   "key down",   "wait 200",
                                                      "key down",   "wait 200",   "key down",
                                                      "wait 300",   "key select", "wait 2500"};
    }
    // Down to the download button, and the buy box confirmed.
    static std::vector<std::string> BuyBox() {
        return std::vector<std::string>{"key down", "wait 300"} + Buy();
    }
    static std::vector<std::string> Buy() {
        return {"key select", "wait 800", "key select", "wait 1500"};
    }
    // The download row tapped once more (the closed buy box leaves the focus on the soft keys),
    // the buy box confirmed.
    static std::vector<std::string> BuyAgain() {
        return {"tap 158 268", "wait 800", "key select", "wait 1500"};
    }
    static std::vector<std::string> DownloadList() {
        return {"tap 210 308", "wait 1000", "tap 30 17", "wait 800", TabRow(4), "wait 3000"};
    }
    static std::vector<std::string> Feeds() { return {"key left", "wait 1500"}; }

    // A page sent four times in vain stops the download, with the pause button left up: pause
    // and start go on with it.
    static std::vector<std::string> Restart() {
        return {"tap 93 265", "wait 1000", "tap 93 265", "wait 2500"};
    }

    // The step with the fault on ("failed"), and once more with it spent ("lifted").
    static std::vector<std::string> Script(Step step, bool failing, const std::string& failed,
                                           const std::string& lifted) {
        const std::vector<std::string> f{"dump " + failed};
        const std::vector<std::string> l{"dump " + lifted};
        switch (step) {
        case Step::Catalogue:
            return Catalogue() + f + std::vector<std::string>{"key left", "wait 800"} +
                   Catalogue() + l;
        case Step::StorePage:
            return StorePage() + f +
                   std::vector<std::string>{"tap 210 308", "wait 1500",  "key right",
                                            "wait 300",    "key select", "wait 2500"} +
                   l;
        case Step::Buy:
            return StorePage() + BuyBox() + f + BuyAgain() + l;
        case Step::Download:
            if (failing) {
                return StorePage() + BuyBox() + DownloadList() +
                       std::vector<std::string>{"wait 2000"} + f + Restart() + l;
            }
            return StorePage() + BuyBox() + DownloadList() + f +
                   std::vector<std::string>{"wait 2500"} + l;
        case Step::Feeds:
            return Feeds() + f + std::vector<std::string>{"key right", "wait 800"} + Feeds() + l;
        }
        return {};
    }
};

// No crash, hang or storm of requests; the failure shown; what the card held kept; and the step
// done once the fault is spent.
TEST_P(ReaderJourneyFault, ShowsTheFailureKeepsWhatIsStoredAndSucceedsOnceTheFaultIsSpent) {
    const FaultCase& c = GetParam();
    StartService(c.mode.gateway, {c.fault.rule});
    const std::string name = std::string(c.fault.name) + c.mode.name;
    const KJReaderRun run = RunReader(
        std::vector<std::string>{"wait 300", Choose(), "wait 2500"} +
            Script(c.fault.step, c.fault.failing, Dump(name + "-failed"), Dump(name + "-lifted")) +
            std::vector<std::string>{"quit"},
        25000);
    const std::vector<std::string> lines = LinesOf(c.fault.command);
    const auto faulted = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("\"fault\"") != std::string::npos;
    });
    EXPECT_GE(faulted, 1) << "the rule hit";
    // A page may go out four times; a list, a purchase or a feed document is asked once a try.
    const size_t most = c.fault.step == Step::Download ? 10u
                        : c.fault.step == Step::Feeds  ? 6u
                                                       : 3u;
    EXPECT_LE(lines.size(), most) << "no storm of " << c.fault.command;
    if (c.fault.failing && c.fault.step != Step::Download) {
        EXPECT_GE(run.Count(kErrorPosted), 1u) << run.out;
    } else {
        EXPECT_EQ(run.Count(kErrorPosted), 0u) << run.out;
    }
    CheckHearthIssueKept();

    const QImage failed = Image(name + "-failed");
    const QImage lifted = Image(name + "-lifted");
    ASSERT_EQ(failed.size(), QSize(240, 320));
    ASSERT_EQ(lifted.size(), QSize(240, 320));
    const auto bubble = [](const QColor& p) { return p == kBubble; };
    switch (c.fault.step) {
    case Step::Catalogue:
        EXPECT_GT(Count(failed, kListTip, bubble), 1000) << "the tip";
        EXPECT_GT(Colours(lifted, kUpperCover), 20u) << "the hot list's covers";
        break;
    case Step::StorePage:
        EXPECT_GT(Count(failed, kPageTip, bubble), 1000) << "the tip";
        EXPECT_LT(Count(failed, kIssueRows, Dark), 10) << "no issue rows";
        EXPECT_GT(Count(lifted, kIssueRows, Dark), 50) << "the issue row";
        break;
    case Step::Buy:
        EXPECT_GT(Count(failed, kPageTip, bubble), 1000) << "the tip";
        EXPECT_EQ(lines.back().find("\"fault\""), std::string::npos);
        EXPECT_NE(lines.back().find("\"result\": 0"), std::string::npos) << "bought";
        EXPECT_EQ(Records().size(), 2u) << "the bought issue queued once";
        break;
    case Step::Download:
        if (c.fault.failing) {
            EXPECT_GT(Drawn(failed, kQueueRow), 100) << "the stopped issue still queued";
            EXPECT_LT(Drawn(lifted, kQueueRow), 10) << "done once started again";
        }
        CheckDownloaded();
        break;
    case Step::Feeds:
        if (c.fault.failing) {
            EXPECT_GT(Count(failed, kListTip, bubble), 1000) << "the tip";
        }
        EXPECT_GT(Colours(lifted, kChannels), 3u) << "the directory's channels";
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, ReaderJourneyFault, ::testing::ValuesIn(FaultCases()),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.fault.name) + info.param.mode.name;
                         });

} // namespace
