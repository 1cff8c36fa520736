// The texts that queued requests point at. A request whose id carries a text (the file name of
// REQ_DELETE_MAG) gets a copy of its own when it is queued, since the poster's buffer may die
// first. The copy belongs to the queued request and is freed with it: once the worker has carried
// it out, when the queue refuses it, and when a cleared queue drops it. Stateless; any thread.
#pragma once

#include "core/KJTypes.h"

class KJQueuedText {
public:
    // msg with its text replaced by a new copy; msg as it is when it carries none.
    static _zTMSG Own(const _zTMSG& msg);
    // Frees the copy an owned request holds; nothing for one that carries no text.
    static void Release(const _zTMSG& msg);
};
