// The reading screen as the global state switches to it. Made by the installed reader, owned by
// the global state and deleted only through MSG_DELETE_READER. Dispatcher thread; screen lock held.
#pragma once

#include <cstdint>

class IMagScreen {
public:
    virtual ~IMagScreen() = default;

    // 1 when the issue opened and its start page loaded, else 0.
    virtual int GetOpenMagStatus() = 0;
    // 0 when opened, else the kind of failure (the UI error code).
    virtual uint32_t GetOpenMagErrType() = 0;
    // Finishes an opened screen; it becomes the system-message receiver.
    virtual void Initialize() = 0;
};
