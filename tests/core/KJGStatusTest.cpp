/*
 * Tests the settings record that KJGStatus loads and saves, together with its client type, device
 * number and status flags. Records are compared as raw bytes, so the layout on disk is checked
 * along with the values. Loading tries the phone's folder before the program directory and falls
 * back to zeros. Saving has to be all or nothing, which is shown by making a write fail halfway.
 */
#include "core/KJGStatus.h"
#include "core/KJFile.h"
#include "core/KJPath.h"
#include "tests/support/KJProgramDirFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {
// Builds 64 bytes rising by 3 from the seed and wrapping at 256; Record(1) starts 1, 4, 7.
// Different seeds show which file a record came from.
std::string Record(uint8_t seed) {
    std::string r(64, '\0');
    for (size_t i = 0; i < r.size(); ++i) {
        r[i] = static_cast<char>(seed + i * 3);
    }
    return r;
}

// Copies the structure as it lies in memory, which is also its form in the file.
std::string Bytes(const _zTTULVEINI& ini) {
    return std::string(reinterpret_cast<const char*>(&ini), sizeof(ini));
}
} // namespace

class KJGStatusTest : public KJProgramDirFixture {
protected:
    std::string PhoneIni() const {
        return Root() + "/ezxlocal/download/mystuff/Korvalen/system/mainini.dat";
    }
    void PutPhoneIni(const std::string& bytes) const {
        WriteDeviceFile("/ezxlocal/download/mystuff/Korvalen/system/mainini.dat", bytes);
    }
};

TEST_F(KJGStatusTest, NoRecordAnywhereGivesTheFreshRecord) {
    const _zTTULVEINI ini = KJGStatus::GetInst()->GetTulveIni();
    EXPECT_EQ(Bytes(ini), std::string(64, '\0'));
    EXPECT_EQ(ini.version, 0);
    // Loading the default must not write it to the phone.
    EXPECT_FALSE(fs::exists(PhoneIni()));
}

TEST_F(KJGStatusTest, PhoneCopyWinsOverTheProgramDirectory) {
    PutPhoneIni(Record(1));
    WriteModuleFile("system/mainini.dat", Record(100));
    EXPECT_EQ(Bytes(KJGStatus::GetInst()->GetTulveIni()), Record(1));
}

TEST_F(KJGStatusTest, ProgramDirectoryCopyIsReadWhenThePhoneHasNone) {
    WriteModuleFile("system/mainini.dat", Record(100));
    EXPECT_EQ(Bytes(KJGStatus::GetInst()->GetTulveIni()), Record(100));
}

TEST_F(KJGStatusTest, ShortFileFillsOnlyItsBytes) {
    PutPhoneIni(Record(9).substr(0, 11));
    // The 11 bytes read are kept and the other 53 stay zero, making up the 64.
    std::string expected = Record(9).substr(0, 11) + std::string(53, '\0');
    EXPECT_EQ(Bytes(KJGStatus::GetInst()->GetTulveIni()), expected);
}

TEST_F(KJGStatusTest, SavedRecordReadsBackByteForByte) {
    KJGStatus* status = KJGStatus::GetInst();
    status->ChangeTulveIni([](_zTTULVEINI& ini) {
        // The copy covers the whole record, so version and channel are set after it.
        memcpy(&ini, Record(77).data(), 64);
        ini.version = KJ_VERSION_DEFAULT;
        ini.channel = KJ_CHANNEL_DEFAULT;
    });
    std::string saved = Bytes(status->GetTulveIni());
    ASSERT_EQ(status->WriteTulveIni(), 1);
    EXPECT_EQ(KJReadFile(PhoneIni()), saved);
    // 259 is stored low byte first: 3 at offset 0x0A and 1 at 0x0B.
    EXPECT_EQ(static_cast<uint8_t>(saved[0x0A]), 259 & 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(saved[0x0B]), 259 >> 8);
    EXPECT_FALSE(fs::exists(PhoneIni() + ".tmp"));
}

TEST_F(KJGStatusTest, CutShortSaveLeavesTheOldRecord) {
    PutPhoneIni(Record(5));
    KJGStatus* status = KJGStatus::GetInst();
    status->ChangeTulveIni([&](_zTTULVEINI& ini) { ini.traffic = 123456; });
    // The file size limit stops the write after 10 bytes, as a full storage would.
    signal(SIGXFSZ, SIG_IGN);
    // With the signal ignored, a write past the limit returns an error instead of ending the
    // process.
    struct rlimit limit {
        10, 10
    };
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered. A process without privileges cannot raise its hard limit
    // again, so lowering that would make the restore fail.
    limit.rlim_max = old.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    int result = status->WriteTulveIni();
    // The limit holds for every file the process writes, so it is lifted before anything is
    // checked.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(KJReadFile(PhoneIni()), Record(5));
    EXPECT_FALSE(fs::exists(PhoneIni() + ".tmp"));
    // The failed save keeps the change in memory, so a second attempt stores it.
    EXPECT_EQ(status->WriteTulveIni(), 1);
    EXPECT_EQ(KJReadFile(PhoneIni()), Bytes(status->GetTulveIni()));
}

TEST_F(KJGStatusTest, SaveFailsWhenTheFolderCannotBeMade) {
    // A plain file takes the place where the folder would have to be.
    WriteDeviceFile("/ezxlocal/download/mystuff/Korvalen/system", "a file, not a folder");
    EXPECT_EQ(KJGStatus::GetInst()->WriteTulveIni(), 0);
}

TEST_F(KJGStatusTest, ClientTypeNeedsExactlyFourBytes) {
    KJGStatus* status = KJGStatus::GetInst();
    EXPECT_EQ(status->GetClientType(), 0u);
    EXPECT_TRUE(fs::is_directory(ModuleDir() + "/icon"));
    WriteModuleFile("icon/clienttype.dat", std::string("\x11\x22\x33\x44", 4));
    // The four bytes are read lowest first. A file of five or three bytes gives 0, the same as no
    // file at all.
    EXPECT_EQ(status->GetClientType(), 0x44332211u);
    WriteModuleFile("icon/clienttype.dat", std::string("\x11\x22\x33\x44\x55", 5));
    EXPECT_EQ(status->GetClientType(), 0u);
    WriteModuleFile("icon/clienttype.dat", std::string("\x11\x22\x33", 3));
    EXPECT_EQ(status->GetClientType(), 0u);
}

TEST_F(KJGStatusTest, DeviceIdentityAndFlags) {
    WriteDeviceFile("/device.conf", "imei=490154203237518\n");
    KJGStatus* status = KJGStatus::GetInst();
    EXPECT_STREQ(status->GetSysImei(), "490154203237518");
    EXPECT_EQ(status->GetPaintGate(), 1u);
    EXPECT_EQ(status->GetModal(), 0);
    for (char i = 0; i < 4; ++i) {
        EXPECT_EQ(status->GetNetStatus(i), 0);
        EXPECT_EQ(status->SetNetStatus(i, 7), 0);
        // The flag keeps only set or not set, so 7 reads back as 1.
        EXPECT_EQ(status->GetNetStatus(i), 1);
        EXPECT_EQ(status->SetwORrStatus(i, 0), 0);
        EXPECT_EQ(status->GetwORrStatus(i), 0);
    }
    // Valid indexes run from 0 to 3; anything outside is answered with 255.
    EXPECT_EQ(status->GetNetStatus(4), 255);
    EXPECT_EQ(status->SetNetStatus(4, 1), 255);
    EXPECT_EQ(status->GetwORrStatus(-1), 255);
    status->SetCurrentPort(8080);
    EXPECT_EQ(status->GetCurrentPort(), 8080u);
}
