/*
 * Checks the two diagnostic writers by the bytes they leave on disk. The usage recorder is driven
 * through open, start, set and end while the number of files is watched, and its output is read
 * only after CloseRecord. The log is written line by line and then compared as one whole UTF-16
 * file.
 */
#include "core/FileLog.h"
#include "core/KJUserInfo.h"
#include "core/KJUserRecord.h"
#include "tests/support/KJProgramDirFixture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
// The bytes of 16-bit little-endian units.
std::string Units(const std::u16string& text) {
    std::string out;
    for (char16_t u : text) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

// The UTF-16 little-endian byte order mark; it stands once at the head of the log, not before each
// line.
const std::string kMark = "\xFF\xFE";

// Folders are not counted, so creating one does not change the result.
size_t FilesUnder(const std::string& root) {
    size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        n += e.is_regular_file() ? 1 : 0;
    }
    return n;
}
} // namespace

class KJDiagnosticsTest : public KJProgramDirFixture {
protected:
    void SetUp() override {
        KJProgramDirFixture::SetUp();
        fs::create_directories(Root() + "/mmc/mmca1");
    }
};

TEST_F(KJDiagnosticsTest, RecorderOnlyCountsUntilClosed) {
    // The user number becomes a folder name in the path checked below, so it is set before
    // recording starts.
    KJUserInfo::GetInst()->SetUserID(77);
    size_t before = FilesUnder(Root());
    KJUserRecord* rec = KJUserRecord::GetInst();
    rec->OpenRecord(4242);
    for (int i = 0; i < 3; ++i) {
        rec->StartRecord(4242, 1, 2, 3);
    }
    EXPECT_EQ(rec->SetRecord(1), 1);
    EXPECT_EQ(rec->EndRecord(), 0);
    EXPECT_EQ(FilesUnder(Root()), before) << "the calls the reader makes write nothing";

    EXPECT_EQ(rec->CloseRecord(), 1);
    const std::string folder = Root() + "/mmc/mmca1/Korvalen/77/system/";
    // The file holds the opened number and then the count of StartRecord calls, here 4242 and 3,
    // as two 32-bit values in the machine's own byte order.
    uint32_t expected[2] = {4242, 3};
    EXPECT_EQ(KJReadFile(folder + "rec_mag_pv.dat"),
              std::string(reinterpret_cast<const char*>(expected), sizeof(expected)));
    EXPECT_EQ(KJReadFile(folder + "rec_ad_pv.dat"), "");
    EXPECT_TRUE(fs::exists(folder + "rec_cata_pv.dat"));
}

TEST_F(KJDiagnosticsTest, FileLogLinesUnderTheDeviceRoot) {
    const std::string folder = Root() + "/mmc/mmca1/.system/QTDownLoad/kjreader";
    fs::create_directories(folder);
    FileLog* log = FileLog::GetInst();
    log->LogS("hi");
    log->LogNumber(42);
    log->LogString(u"\u00e9t\u00e9");
    // Narrow text is cut at FileLog::kNarrowUnits characters, and the line end still follows the
    // cut text.
    log->LogS(std::string(2000, 'a').c_str());
    const std::u16string end = u"\n\r";
    EXPECT_EQ(KJReadFile(folder + "/kjlog.txt"),
              kMark + Units(u"hi" + end + u"42" + end + u"\u00e9t\u00e9" + end +
                            std::u16string(FileLog::kNarrowUnits, u'a') + end));
    uint32_t start = log->StartTime();
    // The two seconds of slack allow for the clock ticking between the two readings.
    EXPECT_NEAR(static_cast<double>(start), static_cast<double>(time(nullptr)), 2.0);
    EXPECT_EQ(log->GetTime(), log->TimeNow());
}
