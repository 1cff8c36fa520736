// The real kjreader on a fresh device, started from a program directory of its own that holds the
// local service's address files: the automatic registration, the stored account, a second start
// that logs in, and the account server's faults, directly and through the WAP gateway.
#include "tests/e2e/KJReaderRun.h"
#include "tests/support/KJDeviceRootFixture.h"
#include "tests/support/KJLocalService.h"
#include "tests/support/KJProgramDirFixture.h" // KJReadFile
#include "tests/support/KJTempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the reader against a local service and judges it from three sides: the commands in the
// service's log, the files stored under the device root, and the reader's own output. StartService
// must come before a run, because it has the address files written into the reader's icon folder.
// A Mode sets both how the service is started and which profile the script picks. The tests cover
// a clean registration with a second start, and then a table of faults.
constexpr const char* kDemo = KJ_SOURCE_DIR "/data/demo/service";
const char kPhone[] = "/ezxlocal/download/mystuff/Korvalen";
const char kCard[] = "/mmc/mmca1/Korvalen";
// Counted in the reader's output: a clean or split-reply run must show none, each other fault at
// least one.
const char kErrorPosted[] = "CCommonLogicHandler : ANS_ERROR";

// The two settings must agree: gateway configures the service, while profileRow is the row the
// script chooses in the reader's dialog.
struct Mode {
    const char* name;
    bool gateway;
    int profileRow; // 0: direct, 1: through the carrier's proxy
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
// bytes.
void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }

const Mode kModes[] = {{"Direct", false, 0}, {"Wap", true, 1}};

class ReaderAccount : public KJDeviceRootFixture {
protected:
    void SetUp() override {
        KJDeviceRootFixture::SetUp();
        fs::create_directories(Root() + "/mmc/mmca1");
        // The program directory: the reader and its deployment data, beside which the service
        // writes its address files.
        fs::create_directories(Prog() + "/icon");
        for (const auto& entry : fs::directory_iterator(std::string(KJ_DIST_DIR) + "/icon")) {
            fs::copy(entry.path(), Prog() + "/icon/" + entry.path().filename().string());
        }
        std::error_code linked;
        // A link avoids copying the program. It can fail, for instance across file systems, and
        // the error code then leads to a copy instead of an exception.
        fs::create_hard_link(KJ_READER, Reader(), linked);
        if (linked) {
            fs::copy_file(KJ_READER, Reader());
        }
    }
    std::string Prog() const { return work.Path() + "/prog"; }
    std::string Reader() const { return Prog() + "/kjreader"; }

    void StartService(bool gateway, std::vector<std::string> faults = {}) {
        KJLocalService::Options options;
        options.content = kDemo;
        options.gateway = gateway;
        options.faults = std::move(faults);
        options.addressFolder = Prog() + "/icon";
        service = std::make_unique<KJLocalService>(options);
    }
    // A first run: terms accepted, the profile of the mode chosen, then ms of running.
    KJReaderRun FirstRun(const Mode& mode, int ms) {
        return RunReader({"wait 300", "softkey 2", "wait 500",
                          "dialog choose " + std::to_string(mode.profileRow),
                          "wait " + std::to_string(ms), "quit"},
                         ms);
    }
    KJReaderRun RunReader(const std::vector<std::string>& steps, int ms) {
        // The limit exceeds the main wait by 30000 to leave room for starting up and the other
        // steps: a wait of 4000 gives 34000.
        KJReaderRun run = KJRunProgram(Reader(), Root(), work.Path(), steps, ms + 30000);
        EXPECT_FALSE(run.timedOut) << run.out << run.err;
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
        return run;
    }
    // The commands of the service's log in order, and whether they carried a fault.
    std::vector<std::string> Commands(bool withFaults = false) const {
        // Cuts each name out of its log line and skips lines without a command. With withFaults, a
        // line that carries a fault gets a trailing mark, as in "login!".
        std::vector<std::string> out;
        for (const std::string& line : service->LogLines()) {
            size_t at = line.find("\"command\": \"");
            if (at == std::string::npos) {
                continue;
            }
            // Steps over the 12 characters of the search text, up to the first letter of the name.
            at += 12;
            std::string c = line.substr(at, line.find('"', at) - at);
            if (withFaults && line.find("\"fault\"") != std::string::npos) {
                c += "!";
            }
            out.push_back(c);
        }
        return out;
    }
    // The id is the first four bytes of a 168-byte login record. Any other length gives 0, which
    // fails the callers' check for at least 10001.
    uint32_t StoredUser() const {
        std::string record = KJReadFile(Root() + kPhone + "/login/login.dat");
        uint32_t id = 0;
        if (record.size() == 168) {
            memcpy(&id, record.data(), 4);
        }
        return id;
    }

    KJTempDir work;
    // Declared after work and therefore destroyed first, while the folder with its address files
    // still exists.
    std::unique_ptr<KJLocalService> service;
};

class ReaderAccountMode : public ReaderAccount, public ::testing::WithParamInterface<Mode> {};

TEST_P(ReaderAccountMode, AFreshDeviceRegistersOnceAndLogsInAndTheNextStartLogsIn) {
    StartService(GetParam().gateway);
    KJReaderRun run = FirstRun(GetParam(), 4000);
    // The rest of the test builds on this registration, so a wrong sequence ends it here.
    ASSERT_EQ(Commands(), (std::vector<std::string>{"get-all-user-id", "register", "login"}))
        << run.out;
    EXPECT_EQ(run.Count(kErrorPosted), 0u) << run.out;
    uint32_t user = StoredUser();
    ASSERT_GE(user, 10001u);
    std::string users = KJReadFile(Root() + kCard + "/system/UserList.dat");
    // The list is exactly four bytes long, so the id was entered once and nothing else with it.
    EXPECT_EQ(users, std::string(reinterpret_cast<const char*>(&user), 4));
    std::string settings = KJReadFile(Root() + kPhone + "/system/mainini.dat");
    ASSERT_EQ(settings.size(), 64u);
    EXPECT_EQ(settings[0x33], 1) << "online";
    for (const std::string& line : service->LogLines()) {
        EXPECT_NE(line.find("\"result\": 0"), std::string::npos) << line;
    }

    // Ends the first service before the next is made; the assignment in StartService alone would
    // construct the new one while the old still ran.
    service.reset();
    StartService(GetParam().gateway);
    RunReader({"wait 300", "dialog choose " + std::to_string(GetParam().profileRow), "wait 3000",
               "quit"},
              3000);
    // Without a get-all-user-id or register, the second start must have used the stored account.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"login"}));
    EXPECT_EQ(StoredUser(), user);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReaderAccountMode, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                             return std::string(info.param.name);
                         });

struct Fault {
    const char* name;
    const char* rule;
    bool overTcp; // the fault exists on a raw connection too
    int ms;       // how long the reader runs
};

const Fault kFaults[] = {
    {"Close", "account:close,times=2", true, 12000},
    {"CloseAfterBytes", "account:close-after=5,times=2", true, 12000},
    {"Silence", "account:silence,times=1", true, 48000},
    {"BadStartByte", "account:bad-start,times=2", true, 12000},
    {"OverlongLength", "account:long-length,times=2", true, 12000},
    {"OneByteBody", "account:body=00,times=2", true, 12000},
    {"Http404", "account:http-404,times=2", false, 12000},
    {"SplitReplies", "account:split=3/20,times=3", true, 8000},
    {"LoginClosed", "account/login:close,times=1", true, 12000},
};

// One fault in one mode; its test name joins both, as in "CloseWap".
struct FaultCase {
    Fault fault;
    Mode mode;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.fault.name << c.mode.name; }

// Pairs each fault with both modes but leaves out the direct one where the fault needs HTTP. Nine
// faults, one of them without the direct mode, give 17 cases.
std::vector<FaultCase> FaultCases() {
    std::vector<FaultCase> cases;
    for (const Fault& f : kFaults) {
        for (const Mode& m : kModes) {
            if (f.overTcp || m.gateway) {
                cases.push_back({f, m});
            }
        }
    }
    return cases;
}

class ReaderAccountFault : public ReaderAccount, public ::testing::WithParamInterface<FaultCase> {};

// No crash, no storm of requests, the failure is posted to the screens, and once the fault is
// lifted the registration completes: one account, logged in.
TEST_P(ReaderAccountFault, FailsCalmlyAndRegistersOnceTheFaultIsLifted) {
    const FaultCase& c = GetParam();
    StartService(c.mode.gateway, {c.fault.rule});
    KJReaderRun run = FirstRun(c.mode, c.fault.ms);
    std::vector<std::string> commands = Commands(true);
    std::string all;
    for (const std::string& s : commands) {
        all += s + " ";
    }
    // A clean start takes three commands, so this leaves at most four for retries.
    EXPECT_LE(commands.size(), 7u) << all;
    size_t faulted = 0;
    size_t registers = 0;
    for (const std::string& s : commands) {
        faulted += s.back() == '!' ? 1 : 0;
        // Tests for a prefix, so that a faulted "register!" counts too: even a failed answer must
        // not lead to a second registration.
        registers += s.rfind("register", 0) == 0 ? 1 : 0;
    }
    // Guards the call of back() on the next line.
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back().substr(0, 5), "login") << all;
    EXPECT_EQ(registers, 1u) << all;
    EXPECT_GE(StoredUser(), 10001u);
    // Splitting only cuts a reply into pieces, so this rule expects the opposite of the others: no
    // error posted.
    bool split = std::string(c.fault.rule).find("split") != std::string::npos;
    if (!split) {
        EXPECT_GE(faulted, 1u) << all;
        EXPECT_GE(run.Count(kErrorPosted), 1u) << run.out;
    } else {
        EXPECT_EQ(run.Count(kErrorPosted), 0u) << "split replies are whole replies: " << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, ReaderAccountFault, ::testing::ValuesIn(FaultCases()),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                             return std::string(info.param.fault.name) + info.param.mode.name;
                         });

} // namespace
