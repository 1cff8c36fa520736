/*
 * Sets up a program directory whose launcher has an update waiting, then runs that launcher. Fill
 * the directory before making the update pending, because filling skips names already there, such
 * as the install folder that the package creates. Both settings records get the same three changes
 * and keep their other bytes, and the package is written last.
 */
#include "tests/e2e/KJUpdatePending.h"

#include "tests/support/KJProgramDirFixture.h" // KJReadFile

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr size_t kRecordSize = 64;
constexpr size_t kVersionAt = 10;
constexpr size_t kNewVersionAt = 12;
constexpr size_t kPendingAt = 50;
const char kPhoneRecord[] = "/ezxlocal/download/mystuff/Korvalen/system/mainini.dat";

// Through a temporary file, as the network side and the launcher write their files.
bool WriteAtomic(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.flush()) {
            return false;
        }
    }
    // The inner block has closed the stream by now. Renaming within one folder swaps the file in
    // whole, so nobody opens a half-written record.
    fs::rename(temp, path, ec);
    return !ec;
}

void Offer(std::string* record, uint16_t version) {
    // A short record is padded with zeros and a longer one cut to 64 bytes. The version goes low
    // byte first: 0x0102 puts 0x02 at 12 and 0x01 at 13.
    record->resize(kRecordSize, '\0');
    (*record)[kNewVersionAt] = static_cast<char>(version & 0xFF);
    (*record)[kNewVersionAt + 1] = static_cast<char>(version >> 8);
    (*record)[kPendingAt] = 1;
}
} // namespace

bool KJUpdateFillProgramDir(const std::string& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) {
        return false;
    }
    for (const fs::directory_entry& e : fs::directory_iterator(KJ_DIST_DIR)) {
        const fs::path there = fs::path(to) / e.path().filename();
        // An existing folder is skipped whole, not merged, so what a test laid out stays as it is.
        if (e.path().filename() == "demo" || fs::exists(there)) {
            continue;
        }
        fs::copy(e.path(), there, fs::copy_options::recursive, ec);
        if (ec) {
            return false;
        }
    }
    return true;
}

std::string KJUpdateRecord(const std::string& programDir) {
    return KJReadFile(programDir + "/system/mainini.dat");
}

bool KJUpdateMakePending(const std::string& programDir, const std::string& deviceRoot,
                         const std::string& package, uint16_t version) {
    const std::string phone = deviceRoot + kPhoneRecord;
    std::string reader = KJReadFile(phone);
    // An empty read counts as no reader record, and none is made for it.
    if (!reader.empty()) {
        Offer(&reader, version);
        if (!WriteAtomic(phone, reader)) {
            return false;
        }
    }
    std::string launcher = KJUpdateRecord(programDir);
    if (launcher.empty()) {
        // A new record is zero except for the program's own version at 10 and 11, which the offer
        // leaves alone.
        launcher.assign(kRecordSize, '\0');
        launcher[kVersionAt] = static_cast<char>(KJ_PROGRAM_VERSION & 0xFF);
        launcher[kVersionAt + 1] = static_cast<char>(KJ_PROGRAM_VERSION >> 8);
    }
    Offer(&launcher, version);
    return WriteAtomic(programDir + "/system/mainini.dat", launcher) &&
           WriteAtomic(programDir + "/install/linuxupdate.tar.gz", KJReadFile(package));
}

KJReaderRun KJUpdateRunLauncher(const std::string& programDir, const std::string& deviceRoot,
                                const std::string& work, const std::vector<std::string>& steps,
                                int timeoutMs) {
    return KJRunProgram(programDir + "/tulve", deviceRoot, work, steps, timeoutMs);
}
