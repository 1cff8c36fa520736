// What the dispatcher hands messages to: the application singleton in the reader, fakes in tests.
// Called on the dispatcher thread only.
#pragma once

#include "core/KJTypes.h"

class KJMsgHandler {
public:
    virtual ~KJMsgHandler() = default;
    // One message, with the screen lock held.
    virtual void HandleMSG(const _zTMSG& msg) = 0;
    // The dispatcher took the quit message: the main window is to be closed on the GUI thread.
    virtual void CloseMainWindow() = 0;
};
