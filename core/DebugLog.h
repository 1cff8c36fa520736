// A debug log whose file is never opened: every operation does nothing. Not wired into the
// reader. A process-long singleton made by the first GetInst; any thread.
#pragma once

#include "core/KJTypes.h"

#include <cstdint>

class DebugLog {
public:
    static DebugLog* GetInst();

    static void LogS(const kjchar*) {}
    void LogString(const kjchar*) {}
    void LogN() {}
    void LogNumber(uint32_t) {}
    void SetTimeRec() {}
    uint32_t GetTime() const { return 0; }
    uint32_t TimeNow() const { return 0; }

private:
    DebugLog() = default;
    ~DebugLog() = delete;
};
