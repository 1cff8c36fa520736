// Where flushed rectangles of the off-screen surface go. The main window installs itself once at
// start-up and repaints each rectangle from the surface on the GUI thread; until then flushes go
// nowhere. Any thread flushes; the sink is not owned here.
#pragma once

#include "core/KJTypes.h"

class KJFlushSink {
public:
    virtual ~KJFlushSink() = default;
    virtual void Flush(const _zTRECT& r) = 0;

    static void Install(KJFlushSink* sink);
    static KJFlushSink* Installed();
};
