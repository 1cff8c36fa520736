// A user's journey on the real kjreader against the local service with the demo catalogue, once
// directly and once through the WAP gateway: a fresh device registers, buys an issue on its store
// page, downloads it in the bookcase, reads it (pages both ways, the contents' goto, zoom, flow
// mode, a bookmark) and leaves; reads the web tab's news; changes its password and tops its
// account up by card and by premium SMS through the service's SMS centre. The next start logs in
// and continues at the page left; the launcher then applies a pending update package and the
// reader it starts does the same. Seen in the window's dumps and the service's log.
#include "core/KJLoadList.h"
#include "tests/e2e/KJBuiltRecord.h"
#include "tests/e2e/KJDumpProbe.h"
#include "tests/e2e/KJReaderLoggedIn.h"
#include "tests/e2e/KJSmsTopUp.h"
#include "tests/e2e/KJUpdatePending.h"
#include "tests/net/KJIndexedPages.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr char kNewPassword[] = "n3wpass1";

class ReaderJourney : public KJReaderLoggedIn, public ::testing::WithParamInterface<Mode> {
protected:
    std::string Choose() const { return "dialog choose " + std::to_string(GetParam().profileRow); }

    // A fresh device registered, an issue bought on its store page and downloaded.
    std::vector<std::string> ToTheIssue() const {
        return {"wait 300", DumpStep("terms"), "softkey 2", "wait 500", DumpStep("profile"),
                Choose(), "wait 3500", DumpStep("account"), "key softleft", "wait 1500",
                DumpStep("main"),
                // Tab 1's hot list, down to the fourth hot title (charged, not bought), its
                // store page.
                "key right", "wait 1500", DumpStep("catalogue"), "key select", "wait 300",
                "key right", "wait 300", "key down", "wait 200", "key down", "wait 200",
                "key down", "wait 300", "key select", "wait 2500", DumpStep("store"),
                // The buy box, paid from the balance.
                "key down", "wait 300", "key select", "wait 800", DumpStep("box"), "key select",
                "wait 1500", DumpStep("bought"),
                // Back, the bookcase, its download list while the download runs.
                "tap 210 308", "wait 1000", "tap 30 17", "wait 800", TabRow(4), "wait 1200",
                DumpStep("queue"), "wait 1500", DumpStep("progress"), "wait 10000",
                DumpStep("done"), TabRow(3), "wait 600", DumpStep("downloaded")};
    }
    // The issue opened and read, then left through the menu.
    std::vector<std::string> Reading() const {
        return {// Two pages on (the contents) and one back.
                "tap 109 272", "wait 2500", DumpStep("cover"), "tap 236 310", "wait 400",
                DumpStep("one"), "tap 236 310", "wait 400", DumpStep("two"), "tap 3 310",
                "wait 400", DumpStep("back"),
                // The contents' second entry, gone to.
                "key down", "wait 300", "key down", "wait 300", DumpStep("entry"), "key select",
                "wait 1000", DumpStep("goto"),
                // Its page at its design size, panned, and fitted again.
                "tap 230 5", "wait 500", DumpStep("zoomed"), "drag 200 150 40 150", "wait 400",
                DumpStep("panned"), "tap 230 5", "wait 500", DumpStep("fitted"),
                // Flow mode from the menu, and back to the page's layout.
                "tap 3 3", "wait 300", "tap 40 60", "wait 800", DumpStep("flow"), "tap 3 3",
                "wait 300", "tap 40 60", "wait 800", DumpStep("layout"),
                // A bookmark on this page, the one left.
                "tap 3 3", "wait 300", "tap 40 125", "wait 300", "tap 100 125", "wait 400",
                DumpStep("mark"), "tap 20 310", "wait 400", DumpStep("left"),
                // The menu's exit back to the bookcase.
                "tap 3 3", "wait 300", "tap 40 36", "wait 2500", DumpStep("exited")};
    }
    // The web tab: its directory, the first channel, its first news item and the page with its
    // pictures; back to the directory.
    std::vector<std::string> Feeds() const {
        return {"key left", "wait 1500", DumpStep("directory"), "key select", "wait 300",
                "key right", "wait 300", "key select", "wait 2000", DumpStep("channel"),
                "key select", "wait 300", "key select", "wait 2000", DumpStep("item"),
                "key down", "wait 2500", DumpStep("pictures"), "key softright", "wait 1500",
                "key softright", "wait 1500", DumpStep("webback")};
    }
    // The account: the password changed from the account tab, a card top-up and a premium-SMS
    // top-up from the menu's account entry, each seen on the account tab's balance.
    std::vector<std::string> Account() const {
        std::vector<std::string> steps{
            // The password button: the new password typed twice and sent.
            "tap 30 17", "wait 800", TabRow(5), "wait 1500", DumpStep("user"), "tap 109 239",
            "wait 800", DumpStep("password"), "type " + std::string(kNewPassword), "key down",
            "wait 300", "type " + std::string(kNewPassword), "wait 300", "key softleft",
            "wait 2500", DumpStep("changed"), "key softleft", "wait 1500", DumpStep("shelf"),
            // The card top-up, the sub-menu's third entry: card number and code, paid.
            "key softleft", "wait 300", "key down", "key down", "key down", "key down",
            "key right", "wait 300", "key down", "key down", "key select", "wait 800",
            DumpStep("card"), "type 88001234567", "key down", "wait 200", "type 4321",
            "wait 300", DumpStep("typed"), "key softleft", "wait 2500", DumpStep("paid"),
            "key softleft", "wait 500", "key softright", "wait 800", TabRow(5), "wait 1500",
            DumpStep("topped")};
        // The SMS top-up of the second amount, the menu still at its account entry.
        const std::vector<std::string> open = KJSmsTopUp::OpenPage(1, 4);
        steps.insert(steps.end(), open.begin(), open.end());
        steps.push_back(DumpStep("sms"));
        const std::vector<std::string> paid =
            KJSmsTopUp::Confirm(1, Dump("sms-waiting"), Dump("sms-done"));
        steps.insert(steps.end(), paid.begin(), paid.end());
        steps.insert(steps.end(), {"key softright", "wait 800", TabRow(5), "wait 1500",
                                   DumpStep("sms-topped")});
        return steps;
    }
    // Paced pages and SMS payment configuration, so that the download's progress and the SMS
    // top-up's waiting tip can be seen; the service plays the SMS centre by the demo's script.
    void StartJourneyService() {
        KJLocalService::Options options;
        options.content = kDemo;
        options.gateway = GetParam().gateway;
        options.faults = {"get-magazine:delay=600", "get-payment-info:delay=1500,times=1"};
        options.addressFolder = Prog() + "/icon";
        KJSmsTopUp::PlayCentre(options, Root());
        service = std::make_unique<KJLocalService>(options);
    }
    // Every request answered without an error, every feed document found, the one SMS paid.
    void CheckLog() const {
        const std::vector<std::string> log = service->LogLines();
        for (const std::string& line : log) {
            if (line.find("\"role\": \"feed\"") != std::string::npos) {
                EXPECT_NE(line.find("\"status\": 200"), std::string::npos) << line;
            } else if (line.find("\"role\": \"sms\"") == std::string::npos) {
                EXPECT_NE(line.find("\"result\": 0"), std::string::npos) << line;
            }
        }
        const std::vector<std::string> sms = KJSmsTopUp::SmsLines(log);
        ASSERT_EQ(sms.size(), 1u);
        EXPECT_EQ(KJSmsTopUp::Field(sms[0], "text"), "BUY 10 KJT");
        EXPECT_EQ(KJSmsTopUp::Field(sms[0], "answer"), "pay");
        EXPECT_GT(KJSmsTopUp::PaidValueA(sms[0]), KJSmsTopUp::kDemoTopUp) << sms[0];
    }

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
        // The account's changes after the reading, each sent once.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "modify-user"), 1);
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "pay-by-card"), 1);
        EXPECT_LT(at("buy-mag"), at("modify-user"));
        EXPECT_LT(at("modify-user"), at("pay-by-card"));
        EXPECT_LT(at("pay-by-card"), at("get-payment-info"));
    }

    // The download list's record of the issue holds the bookmark on the page left.
    void CheckBookmark(uint16_t page) const {
        std::string list;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Root())) {
            if (entry.path().filename() == "LoadList.dat") {
                list = KJReadFile(entry.path().string());
            }
        }
        ASSERT_EQ(list.size(), sizeof(_MAG_LOAD_LIST));
        _MAG_LOAD_LIST record{};
        memcpy(&record, list.data(), sizeof(record));
        EXPECT_EQ(record.markCount, 1);
        EXPECT_EQ(record.markPage[0], page);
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
        EXPECT_EQ(std::filesystem::path(files[0]).filename().string(), builders)
            << "the edition of this phone's screen class, named as the builder names it";
        const std::string built = KJReadFile(std::string(KJ_DIST_DIR) + "/demo/" + builders);
        const auto record = [&built](uint16_t n) { return KJBuiltRecord(built, n); };
        EXPECT_EQ(KJCountIndexedPages(KJReadFile(files[0]), pages, record), pages) << files[0];
    }

    void CheckDumps() const {
        std::map<std::string, QImage> d;
        for (const char* name : {"terms", "profile", "account", "main", "catalogue", "store",
                                 "box", "bought", "queue", "progress", "done", "downloaded",
                                 "cover", "one", "two", "back", "entry", "goto", "zoomed",
                                 "panned", "fitted", "flow", "layout", "mark", "left", "exited",
                                 "directory", "channel", "item", "pictures", "webback", "user",
                                 "password", "changed", "shelf", "card", "typed", "paid",
                                 "topped", "sms", "sms-waiting", "sms-done", "sms-topped",
                                 "continue", "again", "updated", "reopened"}) {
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
        const QRect pages(2, 253, 60, 32);
        EXPECT_GT(SpriteAt(d["queue"], 121, 74, 252), 0.9) << "the pause button";
        EXPECT_GT(Drawn(d["queue"], row), 100) << "the running row";
        EXPECT_GT(Drawn(d["progress"], pages), 50) << "pages done";
        EXPECT_TRUE(Differ(d["progress"], d["downloaded"], pages)) << "some pages, then all";
        EXPECT_LT(Drawn(d["done"], row), 10) << "the finished issue left the list";
        EXPECT_GT(Drawn(d["downloaded"], {111, 40, 60, 80}), 2000) << "its cover";
        // Reading: on to the contents and the first article, back to the contents.
        EXPECT_TRUE(Differ(d["downloaded"], d["cover"], screen)) << "the reading screen";
        EXPECT_TRUE(Differ(d["cover"], d["one"], screen));
        EXPECT_TRUE(Differ(d["one"], d["two"], screen));
        EXPECT_FALSE(Differ(d["one"], d["back"], screen)) << "a page back";
        CheckReading(d);
        CheckFeeds(d);
        CheckAccount(d);
        EXPECT_GT(Drawn(d["continue"], {85, 52, 120, 160}), 8000) << "continue reading's cover";
        // The page left, opened afresh as the goto opened it: with its first area's frame.
        EXPECT_FALSE(Differ(d["goto"], d["again"], screen)) << "back at the page left";
        EXPECT_FALSE(Differ(d["exited"], d["updated"], {0, 34, 240, 256})) << "the updated reader";
        EXPECT_FALSE(Differ(d["again"], d["reopened"], screen)) << "the same page after the update";
    }

    // The contents' goto, the zoom, flow mode and the bookmark box on the article gone to.
    static void CheckReading(std::map<std::string, QImage>& d) {
        const QRect screen(0, 40, 240, 240);
        EXPECT_TRUE(Differ(d["back"], d["entry"], screen)) << "the entry opened in its box";
        EXPECT_TRUE(Differ(d["entry"], d["goto"], screen)) << "gone to its page";
        EXPECT_TRUE(Differ(d["two"], d["goto"], screen)) << "not the first article";
        EXPECT_GT(Count(d["goto"], {150, 0, 90, 40}, Magenta), 20) << "its page number";
        EXPECT_GT(SpriteAt(d["goto"], 42, 224, 0), 0.8) << "zoom offered";
        EXPECT_GT(SpriteAt(d["zoomed"], 43, 224, 0), 0.8) << "the zoomed face";
        EXPECT_TRUE(Differ(d["goto"], d["zoomed"], screen)) << "the page at its design size";
        EXPECT_LT(SpriteAt(d["zoomed"], 216, 0, 302), 0.5) << "page buttons hidden while zoomed";
        EXPECT_TRUE(Differ(d["zoomed"], d["panned"], screen)) << "the view moved";
        EXPECT_GT(SpriteAt(d["fitted"], 42, 224, 0), 0.8) << "fitted again";
        EXPECT_GT(SpriteAt(d["fitted"], 216, 0, 302), 0.9) << "the page buttons back";
        // Flow mode sets the page's text in one column over a plain ground, without the zoom.
        EXPECT_GT(Count(d["flow"], {0, 40, 240, 160}, Dark), 1500) << "the flowing text";
        EXPECT_LT(Count(d["fitted"], {0, 40, 240, 160}, Dark), 100) << "no text in the layout";
        EXPECT_LT(SpriteAt(d["flow"], 42, 224, 0), 0.5) << "no zoom in flow mode";
        EXPECT_FALSE(Differ(d["fitted"], d["layout"], screen)) << "the layout again";
        EXPECT_GT(Count(d["mark"], {0, 30, 240, 250}, Paper), 40000) << "the bookmark box";
        EXPECT_GT(Drawn(d["mark"], {40, 60, 160, 26}), 50) << "its default name";
        EXPECT_FALSE(Differ(d["layout"], d["left"], screen)) << "the box closed on the page";
        EXPECT_FALSE(Differ(d["main"], d["exited"], {0, 34, 240, 256})) << "the bookcase again";
    }

    // The web tab's directory, a channel, its first news item and the pictures further down.
    static void CheckFeeds(std::map<std::string, QImage>& d) {
        EXPECT_GT(Colours(d["directory"], {0, 40, 62, 60}), 3u) << "the groups";
        EXPECT_GT(Colours(d["directory"], {72, 44, 140, 40}), 3u) << "the channels";
        EXPECT_GT(Count(d["channel"], {48, 34, 180, 18}, Chosen), 500) << "the first title";
        EXPECT_GT(Drawn(d["channel"], {48, 52, 180, 200}), 1000) << "the news titles";
        EXPECT_GT(Drawn(d["item"], {10, 10, 206, 275}), 3000) << "the item's text";
        const QRect page(10, 10, 206, 275);
        EXPECT_GT(Count(d["pictures"], page, Vivid), Count(d["item"], page, Vivid) + 5000)
            << "its pictures";
        EXPECT_EQ(d["webback"].pixelColor(74, 47), d["directory"].pixelColor(74, 47))
            << "the directory back with its channel";
    }

    // The account tab, the password form and its answer, the card top-up paid.
    static void CheckAccount(std::map<std::string, QImage>& d) {
        EXPECT_GT(SpriteAt(d["user"], 135, 78, 229), 0.8) << "the password button";
        const QColor frame(183, 193, 202);
        EXPECT_EQ(d["password"].pixelColor(71, 58), frame) << "the new password's frame";
        EXPECT_EQ(d["password"].pixelColor(71, 102), frame) << "the confirmation's frame";
        EXPECT_NE(d["changed"].pixelColor(71, 58), frame) << "the changed account";
        EXPECT_GT(Drawn(d["changed"], {70, 114, 80, 16}), 30) << "its masked password";
        EXPECT_FALSE(Differ(d["main"], d["shelf"], {0, 34, 240, 256})) << "the bookcase again";
        EXPECT_EQ(d["card"].pixelColor(120, 60), QColor(228, 228, 228)) << "the card page";
        EXPECT_TRUE(Differ(d["typed"], d["paid"], {3, 216, 230, 60})) << "the paid box";
        const QRect balance(78, 98, 140, 18);
        EXPECT_TRUE(Differ(d["user"], d["topped"], balance)) << "the balance topped up";
        EXPECT_FALSE(Bubble(d["sms"])) << "the SMS top-up page";
        EXPECT_EQ(d["sms"].pixelColor(20, 200), QColor(228, 228, 228));
        EXPECT_TRUE(Bubble(d["sms-waiting"])) << "the waiting tip";
        EXPECT_TRUE(Bubble(d["sms-done"])) << "the answer's tip";
        EXPECT_TRUE(Differ(d["sms-waiting"], d["sms-done"], {10, 95, 220, 70}));
        EXPECT_TRUE(Differ(d["topped"], d["sms-topped"], balance)) << "and topped up again";
    }

    static bool Dark(const QColor& c) { return c.value() < 120; }
    static bool Magenta(const QColor& c) {
        return c.red() > 200 && c.green() < 80 && c.blue() > 200;
    }
    static bool Paper(const QColor& c) { return c == QColor(228, 228, 228); }
    static bool Chosen(const QColor& c) { return c == QColor(204, 204, 204); }
    static bool Vivid(const QColor& c) { return c.hsvSaturation() > 100 && c.value() > 100; }
};

TEST_P(ReaderJourney, FromAFreshDeviceToTheIssueReadAndContinued) {
    StartJourneyService();
    std::vector<std::string> steps = ToTheIssue();
    for (const std::vector<std::string>& part : {Reading(), Feeds(), Account()}) {
        steps.insert(steps.end(), part.begin(), part.end());
    }
    steps.push_back("quit");
    const KJReaderRun first = RunReader(steps, 70000);
    EXPECT_EQ(first.Count(kErrorPosted), 0u) << first.out;
    const uint32_t user = StoredUser();
    EXPECT_GE(user, 10001u);
    const std::vector<std::string> firstCommands = Commands();
    CheckFirstRun(firstCommands);
    CheckDownloaded("Tidewater2026-12, 2.tpub", 6);
    CheckBookmark(4);

    // The next start logs in with the changed password and continues at the page left.
    const std::vector<std::string> again{TabRow(1), "wait 600", DumpStep("continue"),
                                         "tap 145 166", "wait 2000", DumpStep("again"), "quit"};
    std::vector<std::string> second{"wait 300", Choose(), "wait 3000"};
    second.insert(second.end(), again.begin(), again.end());
    RunReader(second, 8000);
    EXPECT_EQ(StoredUser(), user);
    const std::vector<std::string> all = Commands();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(firstCommands.size()),
                                       all.end()),
              std::vector<std::string>{"login"})
        << "the second start logs in and reads from the card";
    const std::vector<std::string> logins = LinesOf("login");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_NE(logins[1].find(Digest(kNewPassword)), std::string::npos) << "the changed password";

    // A pending update package: the launcher applies it, the reader it starts logs in and
    // continues reading as before.
    ASSERT_TRUE(KJUpdateFillProgramDir(Prog()));
    ASSERT_TRUE(KJUpdateMakePending(Prog(), Root(), KJ_DEMO_UPDATE, KJ_DEMO_UPDATE_VERSION));
    std::vector<std::string> third{"wait 300", Choose(), "wait 3500", DumpStep("updated")};
    third.insert(third.end(), again.begin(), again.end() - 1);
    third.back() = DumpStep("reopened");
    third.push_back("quit");
    const KJReaderRun updated = KJUpdateRunLauncher(Prog(), Root(), work.Path(), third);
    EXPECT_FALSE(updated.timedOut) << updated.out << updated.err;
    EXPECT_EQ(updated.status, 0) << updated.err;
    EXPECT_EQ(updated.err.find("Sanitizer"), std::string::npos) << updated.err;
    EXPECT_EQ(updated.err.find("Error :"), std::string::npos) << updated.err;
    EXPECT_EQ(KJReadFile(Prog() + "/version"), std::to_string(KJ_DEMO_UPDATE_VERSION) + "\n");
    EXPECT_FALSE(std::filesystem::exists(Prog() + "/install/linuxupdate.tar.gz"));
    EXPECT_EQ(LinesOf("login").size(), 3u) << "the updated reader logged in";
    CheckLog();
    CheckDumps();
}

INSTANTIATE_TEST_SUITE_P(Modes, ReaderJourney, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
