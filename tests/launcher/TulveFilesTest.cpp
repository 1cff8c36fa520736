// The launcher's settings record and archive-listing check, on real files.
#include "launcher/TulveIni.h"
#include "launcher/TulveUpdate.h"
#include "tests/launcher/TulveRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
// Gives each record test a fresh folder with a "system" directory in it, the place where the
// record is kept, and removes the whole tree afterwards. The listing test needs no files and
// stands outside the fixture.
class TulveFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kj-tulve-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        work = tmpl;
        std::filesystem::create_directories(work + "/system");
    }
    void TearDown() override { std::filesystem::remove_all(work); }

    std::string work;
};

TEST_F(TulveFilesTest, ShortRecordLeavesTheRestZeroAndIsWrittenWhole) {
    TulveWriteFile(TulveIniPath(work), std::string("\x01\x02\x03", 3));
    _zTTULVEINI ini;
    // Set before the read, so the zero expected below shows that reading clears what a short file
    // does not supply.
    ini.bytes[40] = 9;
    ASSERT_EQ(ReadTulveIni(&ini, work), TULVE_INI_READ);
    EXPECT_EQ(ini.bytes[0], 1);
    EXPECT_EQ(ini.bytes[2], 3);
    EXPECT_EQ(ini.bytes[40], 0);
    // Stored low byte first at offset 12: 0x1234 becomes 0x34, then 0x12.
    ini.SetU16(_zTTULVEINI::kNewVersion, 0x1234);
    ASSERT_EQ(WriteTulveIni(ini, work), 1);
    std::string file = TulveReadFile(TulveIniPath(work));
    ASSERT_EQ(file.size(), 64u);
    EXPECT_EQ(file[12], '\x34');
    EXPECT_EQ(file[13], '\x12');
    EXPECT_FALSE(std::filesystem::exists(TulveIniPath(work) + ".tmp"));
}

TEST_F(TulveFilesTest, MissingAndUnreadableRecordsAreTold) {
    _zTTULVEINI ini;
    EXPECT_EQ(ReadTulveIni(&ini, work), TULVE_INI_MISSING);
    // A folder in the record's place cannot be read as a file.
    std::filesystem::create_directories(TulveIniPath(work));
    EXPECT_EQ(ReadTulveIni(&ini, work), TULVE_INI_BROKEN);
    // Without the folder there is nowhere to create the record, so the write must report 0.
    std::filesystem::remove_all(work + "/system");
    EXPECT_EQ(WriteTulveIni(ini, work), 0);
}

TEST(TulveListingTest, OnlyRelativeMembersWithoutParentParts) {
    struct Case {
        const char* listing;
        bool safe;
    };
    // Two dots are refused only as a whole path part: "a..b" and "x.." pass, "a/.." does not. An
    // empty listing or an empty line is refused too.
    const Case cases[] = {
        {"kjreader\n", true},
        {"install.sh\nicon/\nicon/a.png\n", true},
        {"a..b/..c/x..\n", true},
        {"./kjreader", true},
        {"", false},
        {"\n", false},
        {"a\n\nb\n", false},
        {"/etc/passwd\n", false},
        {"ok\n../x\n", false},
        {"a/../b\n", false},
        {"a/..\n", false},
        {"..\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listing);
        EXPECT_EQ(TulveListingIsSafe(c.listing, strlen(c.listing)), c.safe);
    }
    // The length is given by hand because strlen would stop after "a" and hide the zero byte from
    // the check.
    EXPECT_FALSE(TulveListingIsSafe("a\0b\n", 4));
}
} // namespace
