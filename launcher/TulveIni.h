// The launcher's own copy of the reader's 64-byte settings record "mainini.dat" (folder "system"
// of the work directory): read and written as raw bytes, only the three fields the launcher uses
// have accessors. Single-threaded.
#pragma once

#include <cstdint>
#include <string>

struct _zTTULVEINI {
    static constexpr size_t kSize = 64;
    static constexpr size_t kVersion = 10;       // installed client version, u16
    static constexpr size_t kNewVersion = 12;    // newest version offered, u16
    static constexpr size_t kUpdatePending = 50; // 1 while an update waits

    uint8_t bytes[kSize] = {};

    uint16_t U16(size_t at) const;
    void SetU16(size_t at, uint16_t value);
};

enum TulveIniRead {
    TULVE_INI_READ = 1,     // read (a short file leaves the rest zero)
    TULVE_INI_MISSING = 0,  // no file: the zeroed record may be written
    TULVE_INI_BROKEN = -1,  // the file is there but cannot be read: leave it alone
};

// "<work>/system/mainini.dat".
std::string TulveIniPath(const std::string& work);

// Zeroes ini and reads the file into it.
TulveIniRead ReadTulveIni(_zTTULVEINI* ini, const std::string& work);

// Replaces the file atomically (temporary file, fsync, rename), mode 0666 under the umask.
// 1 on success, 0 with a message when it cannot be written.
int WriteTulveIni(const _zTTULVEINI& ini, const std::string& work);
