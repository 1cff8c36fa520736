// A file opened by a path in the text form and a numbered open mode, every write forced to storage
// at once, plus the static whole-file, folder and clock helpers. A KJFile belongs to the thread
// that made it (stack or member); the static helpers are reentrant.
#pragma once

#include "core/KJTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Date record of the time helpers: u16 year (low byte first), month 1-12, day, hour, minute,
// second.
#pragma pack(push, 1)
struct _KJTIME {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
};
#pragma pack(pop)
static_assert(sizeof(_KJTIME) == 7, "_KJTIME is a 7-byte record");

// Open modes (the only accepted codes).
enum : uint8_t {
    KJFILE_WRITE_NEW = 1,         // write; created when missing; truncated
    KJFILE_READ = 2,              // read; fails when missing
    KJFILE_APPEND = 4,            // writes go to the end; fails when missing
    KJFILE_READ_WRITE = 8,        // read and write; fails when missing
    KJFILE_READ_CREATE = 16,      // read; created when missing
    KJFILE_WRITE = 32,            // as KJFILE_WRITE_NEW
    KJFILE_READ_WRITE_CREATE = 64 // read and write; created when missing; kept
};

// Seek origins: note that 1 is the end and 2 the current position.
enum : uint8_t { KJSEEK_BEGIN = 0, KJSEEK_END = 1, KJSEEK_CURRENT = 2 };

class KJFile {
public:
    static constexpr size_t kPathUnits = 200;
    // Permissions of files that open creates (under the umask); private records pass 0600.
    static constexpr uint32_t kFilePerm = 0666;
    static constexpr uint32_t kPrivatePerm = 0600;

    KJFile() = default;
    ~KJFile();
    KJFile(const KJFile&) = delete;
    KJFile& operator=(const KJFile&) = delete;

    // 1 on success, else 0 (a path of 200 units or more does not open). An open file is closed
    // first.
    int open(const kjchar* path, uint8_t mode, uint8_t share = 0, uint32_t perm = kFilePerm);
    int close();
    // Count read, 0 at the end, -1 on a read error, 0 when no file is open.
    int32_t read(void* buffer, uint32_t count);
    int32_t fgets(void* buffer, uint32_t count);
    // Count written (partial writes continued), -1 on an error before any byte, 0 when not open.
    // Flushed to storage afterwards in every case.
    int32_t write(const void* buffer, uint32_t count);
    void fputs(const char* bytes);
    int seek(int32_t offset, uint8_t origin);
    uint32_t GetLength() const;
    uint32_t GetPosition() const;
    void flush();
    const kjchar* GetFileName() const { return m_path; }
    bool IsOpen() const { return m_fd >= 0; }
    // Last modification time of the open file, device local time (zero record when not open).
    _KJTIME KJGetFileTime() const;

    // Copies source to destination (created 0600, truncated). 1 when the whole file was copied;
    // 0 when either cannot be opened (the destination is then untouched when the source failed)
    // or a read or write fails.
    static int MoveFile(const kjchar* source, const kjchar* destination);
    // Replaces path with the two pieces (second may be empty) so that a crash leaves either the
    // old file or the whole new one: written to path + ".tmp", forced to storage, renamed.
    // 1, or 0 with the old file untouched.
    static int SaveWhole(const kjchar* path, const void* first, uint32_t firstSize,
                         const void* second = nullptr, uint32_t secondSize = 0);
    // As MoveFile, through a temporary file renamed over destination at the end.
    static int CopyWhole(const kjchar* source, const kjchar* destination);
    static int DelFile(const kjchar* path);
    static int RenameFile(const kjchar* from, const kjchar* to);
    // One folder (parents not made), 0777 under the umask; 0 when it exists or cannot be made.
    static int CreateDirectory(const kjchar* path);
    static int DelDirectory(const kjchar* path);

    // Seconds since the epoch times 1000, wrapping: for differences only.
    static uint32_t GetTime();
    // Device local date and time with the hour moved 8 ahead (the service's zone); the date
    // fields are not advanced when the hour wraps.
    static _KJTIME KJGetLocalTime();

    // The platform's local 8-bit form of a path in the text form ("" for null).
    static std::string ToLocalPath(const kjchar* path);

private:
    int32_t m_fd = -1;
    uint8_t m_share = 0;
    kjchar m_path[kPathUnits] = {};
    uint32_t m_state = 0;
};
