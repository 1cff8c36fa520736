// A user's journey on the real kjreader against the local service with the demo catalogue, once
// directly and once through the WAP gateway: a fresh device registers, buys an issue on its store
// page, downloads it in the bookcase, reads it and leaves; the next start logs in and continues at
// the page left. Seen in the window's dumps and the service's log.
#include "tests/e2e/KJBuiltRecord.h"
#include "tests/e2e/KJDumpProbe.h"
#include "tests/e2e/KJReaderLoggedIn.h"
#include "tests/net/KJIndexedPages.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

class ReaderJourney : public KJReaderLoggedIn, public ::testing::WithParamInterface<Mode> {
protected:
    std::string Choose() const { return "dialog choose " + std::to_string(GetParam().profileRow); }

    // Registration, the catalogue, one purchase, then the issue's pages, in that order.
    static void CheckFirstRun(const std::vector<std::string>& commands) {
        const std::vector<std::string> head(commands.begin(),
                                            commands.begin() + std::min<size_t>(4, commands.size()));
        EXPECT_EQ(head, (std::vector<std::string>{"get-all-user-id", "register", "login",
                                                  "get-balance"}));
        const auto at = [&commands](const char* c) {
            return std::find(commands.begin(), commands.end(), c) - commands.begin();
        };
        EXPECT_LT(at("get-list-by-class"), at("buy-mag"));
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "buy-mag"), 1);
        EXPECT_LT(at("buy-mag"), at("get-magazine"));
        EXPECT_GT(std::count(commands.begin(), commands.end(), "get-magazine"), 1);
    }

    // The card holds one issue file whose pages are, byte for byte, the builder's records.
    void CheckDownloaded(const std::string& builders, uint16_t pages) const {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Root() + kCard)) {
            if (entry.path().extension() == ".tpub") {
                files.push_back(entry.path().string());
            }
        }
        ASSERT_EQ(files.size(), 1u);
        const std::string built = KJReadFile(std::string(KJ_DIST_DIR) + "/demo/" + builders);
        const auto record = [&built](uint16_t n) { return KJBuiltRecord(built, n); };
        EXPECT_EQ(KJCountIndexedPages(KJReadFile(files[0]), pages, record), pages) << files[0];
    }

    void CheckDumps() const {
        std::map<std::string, QImage> d;
        for (const char* name : {"terms", "profile", "account", "main", "catalogue", "store",
                                 "box", "bought", "queue", "progress", "done", "downloaded",
                                 "cover", "one", "two", "back", "left", "exited", "continue",
                                 "again"}) {
            d[name] = Image(name);
            ASSERT_EQ(d[name].size(), QSize(240, 320)) << name;
        }
        const QRect screen(0, 40, 240, 240);
        EXPECT_TRUE(Differ(d["terms"], d["profile"], screen)) << "the profile dialog";
        EXPECT_TRUE(Differ(d["profile"], d["account"], screen)) << "the new account's page";
        EXPECT_GT(Drawn(d["account"], {70, 106, 80, 16}), 50) << "the generated password";
        EXPECT_GT(Drawn(d["main"], {70, 45, 150, 60}), 300) << "the bookcase's news";
        EXPECT_EQ(d["catalogue"].pixelColor(63, 200), QColor(56, 54, 55)) << "tab 1's board";
        const QImage& store = d["store"];
        EXPECT_GT(Colours(store, {107, 9, 117, 153}), 20u) << "the cover";
        EXPECT_GT(Count(store, {98, 177, 135, 14}, Red), 10) << "the red name";
        EXPECT_GT(Count(store, {98, 191, 135, 14}, Red), 10) << "price and size";
        EXPECT_GT(Colours(d["box"], {0, 191, 240, 100}), 5u) << "the buy box";
        EXPECT_GT(Count(d["bought"], {81, 100, 150, 40},
                        [](const QColor& c) { return c == QColor(32, 173, 229); }),
                  1000)
            << "the added-to-the-download-list tip";
        // The download list: the running row with its pause button, the pages done so far in
        // the information panel, then the list empty.
        const QRect row(70, 38, 160, 22);
        const QRect pages(2, 234, 60, 32);
        EXPECT_GT(SpriteAt(d["queue"], 121, 74, 252), 0.9) << "the pause button";
        EXPECT_GT(Drawn(d["queue"], row), 100) << "the running row";
        EXPECT_GT(Drawn(d["progress"], pages), 50) << "pages done";
        EXPECT_TRUE(Differ(d["progress"], d["downloaded"], pages)) << "some pages, then all";
        EXPECT_LT(Drawn(d["done"], row), 10) << "the finished issue left the list";
        EXPECT_GT(Drawn(d["downloaded"], {111, 40, 60, 80}), 2000) << "its cover";
        // Reading: on, on, back, on.
        EXPECT_TRUE(Differ(d["downloaded"], d["cover"], screen)) << "the reading screen";
        EXPECT_TRUE(Differ(d["cover"], d["one"], screen));
        EXPECT_TRUE(Differ(d["one"], d["two"], screen));
        EXPECT_FALSE(Differ(d["one"], d["back"], screen)) << "a page back";
        EXPECT_FALSE(Differ(d["two"], d["left"], screen));
        EXPECT_FALSE(Differ(d["main"], d["exited"], {0, 34, 240, 256})) << "the bookcase again";
        EXPECT_GT(Drawn(d["continue"], {85, 52, 120, 160}), 8000) << "continue reading's cover";
        EXPECT_FALSE(Differ(d["left"], d["again"], screen)) << "back at the page left";
    }
};

TEST_P(ReaderJourney, FromAFreshDeviceToTheIssueReadAndContinued) {
    // Paced pages, so that the download's progress can be seen between its first and last page.
    StartService(GetParam().gateway, {"get-magazine:delay=600"});
    const KJReaderRun first = RunReader(
        {"wait 300", DumpStep("terms"), "softkey 2", "wait 500", DumpStep("profile"), Choose(),
         "wait 3500", DumpStep("account"), "key softleft", "wait 1500", DumpStep("main"),
         // Tab 1's hot list, down to the fourth hot title (charged, not bought), its store page.
         "key right", "wait 1500", DumpStep("catalogue"), "key select", "wait 300", "key right",
         "wait 300", "key down", "wait 200", "key down", "wait 200", "key down", "wait 300",
         "key select", "wait 2500", DumpStep("store"),
         // The buy box, paid from the balance.
         "key down", "wait 300", "key select", "wait 800", DumpStep("box"), "key select",
         "wait 1500", DumpStep("bought"),
         // Back, the bookcase, its download list while the download runs.
         "tap 210 308", "wait 1000", "tap 30 17", "wait 800", TabRow(4), "wait 1200",
         DumpStep("queue"), "wait 1500", DumpStep("progress"), "wait 10000", DumpStep("done"),
         // The downloaded issue, opened and read two pages on, one back and one on again.
         TabRow(3), "wait 600", DumpStep("downloaded"), "tap 109 272", "wait 2500",
         DumpStep("cover"), "tap 236 310", "wait 400", DumpStep("one"), "tap 236 310",
         "wait 400", DumpStep("two"), "tap 3 310", "wait 400", DumpStep("back"), "tap 236 310",
         "wait 400", DumpStep("left"),
         // The menu's exit back to the bookcase.
         "tap 3 3", "wait 300", "tap 40 36", "wait 2500", DumpStep("exited"), "quit"},
        40000);
    EXPECT_EQ(first.Count(kErrorPosted), 0u) << first.out;
    const uint32_t user = StoredUser();
    EXPECT_GE(user, 10001u);
    const std::vector<std::string> firstCommands = Commands();
    CheckFirstRun(firstCommands);
    CheckDownloaded("TidewaterNo.2.tpub", 6);

    RunReader({"wait 300", Choose(), "wait 3000", TabRow(1), "wait 600", DumpStep("continue"),
               "tap 145 166", "wait 2000", DumpStep("again"), "quit"},
              8000);
    EXPECT_EQ(StoredUser(), user);
    const std::vector<std::string> all = Commands();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(firstCommands.size()),
                                       all.end()),
              std::vector<std::string>{"login"})
        << "the second start logs in and reads from the card";
    for (const std::string& line : service->LogLines()) {
        if (line.find("\"role\": \"feed\"") != std::string::npos) {
            EXPECT_NE(line.find("\"status\": 200"), std::string::npos) << line;
            continue;
        }
        EXPECT_NE(line.find("\"result\": 0"), std::string::npos) << line;
    }
    CheckDumps();
}

INSTANTIATE_TEST_SUITE_P(Modes, ReaderJourney, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
