// The real reader on a registered device whose stored records were damaged (settings, private
// settings, user record, download list): it starts, logs in or registers, runs and quits without
// a crash or a hang, and the issues on the card and the records it was not given damaged stay.
#include "core/KJUserInfo.h"
#include "tests/e2e/KJReaderFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr size_t kListRecord = 336;

struct Damage {
    const char* name;
    std::string (*make)(const std::string& good);
};

const Damage kDamages[] = {
    {"cut to half", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
    {"overwritten", [](const std::string& good) {
         return std::string(good.empty() ? kListRecord + kListRecord / 2 : good.size(), '\xA5');
     }},
};

class KJReaderBadRecordsTest : public KJReaderFixture {
protected:
    // Every file under the device root, by path, with its bytes.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(Root())) {
            if (e.is_regular_file()) {
                out[e.path().string()] = KJReadFile(e.path().string());
            }
        }
        return out;
    }
    // Back to exactly these files.
    void Restore(const std::map<std::string, std::string>& files) const {
        for (const auto& [path, bytes] : Files()) {
            if (files.count(path) == 0) {
                fs::remove(path);
            }
        }
        for (const auto& [path, bytes] : files) {
            WriteDeviceFile(path.substr(Root().size()), bytes);
        }
    }
};

TEST_F(KJReaderBadRecordsTest, ADamagedRecordNeitherStopsTheReaderNorCostsTheOtherFiles) {
    Register();
    const uint32_t user = StoredUser();
    ASSERT_NE(user, 0u);
    const std::string issue = "/mmc/mmca1/Hearth2026-11, 1.tpub";
    WriteDeviceFile(issue, KJReadFile(std::string(KJ_DIST_DIR) + "/demo/Hearth2026-11, 1.tpub"));
    const std::string userSystem = std::string(kPhone) + "/" + std::to_string(user) + "/system";
    const std::string list = userSystem + "/LoadList.dat";
    WriteDeviceFile(list, "");
    const std::vector<std::string> records = {std::string(kPhone) + "/system/mainini.dat",
                                              userSystem + "/privateini.dat",
                                              std::string(kPhone) + "/login/login.dat", list};
    // The private settings are saved only once changed: all switches off.
    if (!fs::exists(Root() + records[1])) {
        WriteDeviceFile(records[1], std::string(sizeof(_zTPRIVATEINI), '\0'));
    }
    const std::map<std::string, std::string> good = Files();
    for (const std::string& record : records) {
        ASSERT_EQ(good.count(Root() + record), 1u) << record;
    }
    LoggedIn({"wait 1000", DumpStep("undamaged"), "quit"}, 4000);
    EXPECT_FALSE(Image("undamaged").isNull());
    int n = 0;
    for (const std::string& record : records) {
        for (const Damage& damage : kDamages) {
            SCOPED_TRACE(record + ": " + damage.name);
            Restore(good);
            WriteDeviceFile(record, damage.make(good.at(Root() + record)));
            const std::string dump = "damaged-" + std::to_string(n++);
            KJReaderRun run = LoggedIn({"wait 1000", DumpStep(dump), "quit"}, 4000);
            EXPECT_FALSE(Image(dump).isNull()) << run.out;
            EXPECT_EQ(KJReadFile(Root() + issue), good.at(Root() + issue));
            for (const std::string& other : records) {
                if (other != record) {
                    EXPECT_TRUE(fs::exists(Root() + other)) << other;
                }
            }
        }
    }
}
} // namespace
