// A debug log in "E:\pvxDebugLog.txt" (a name relative to the working folder here): texts and
// numbers as 16-bit units, lines ended by LogN. Not wired into the reader. A process-long
// singleton made by the first GetInst, which opens the file; any thread.
#pragma once

#include "core/KJLogFile.h"
#include "core/KJTypes.h"

#include <cstdint>

class pvxDebugLog {
public:
    static pvxDebugLog* GetInst();
    // Deletes the singleton (KJProcessReset).
    static void Reset();
    static void LogS(const kjchar* text);

    void LogString(const kjchar* text);
    // The line end: the units 13, 10.
    void LogN();
    void LogNumber(uint32_t value);
    uint32_t GetTime() const { return 0; }
    uint32_t TimeNow() const { return 0; }

private:
    pvxDebugLog();
    ~pvxDebugLog() = default;

    KJLogFile m_file;
};
