// A log of lines in "/mmc/mmca1/.system/QTDownLoad/kjreader/kjlog.txt" (under the device root):
// 16-bit units, each line ended by the units 10, 13, with elapsed-time lines. Not wired into the
// reader. A process-long singleton made by the first GetInst, which opens the file (the folder
// must exist); any thread.
#pragma once

#include "core/KJLogFile.h"
#include "core/KJTypes.h"

#include <atomic>
#include <cstdint>

class FileLog {
public:
    // The 8-bit texts LogS takes: longer ones are cut.
    static constexpr uint32_t kNarrowUnits = 1023;

    static FileLog* GetInst();
    // Deletes the singleton (KJProcessReset).
    static void Reset();

    // Widens an 8-bit text and logs it as a line.
    void LogS(const char* text);
    void LogString(const kjchar* text);
    void LogNumber(uint32_t value);
    // Seconds since the epoch.
    uint32_t TimeNow() const;
    uint32_t GetTime() const { return TimeNow(); }
    // Remembers now as the start and returns it.
    uint32_t StartTime();
    // Seconds since the start (or since t) as a line.
    void LogTime();
    void LogTime(uint32_t t);

private:
    FileLog();
    ~FileLog() = default;

    KJLogFile m_file;
    std::atomic<uint32_t> m_start{0};
};
