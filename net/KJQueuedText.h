// What queued requests point at. A request whose id carries a text (the file name of
// REQ_DELETE_MAG) or a record (the user change, recommendation, card top-up and payment order of
// the money requests) gets a copy of its own when it is queued, since the poster's buffer may die
// first; the poster keeps and frees its own. The copy belongs to the queued request and is freed
// with it: once the worker has carried it out, when the queue refuses it, and when a cleared
// queue drops it. Stateless; any thread.
#pragma once

#include "core/KJTypes.h"

class KJQueuedText {
public:
    // msg with its text or record replaced by a new copy; msg as it is when it carries none.
    static _zTMSG Own(const _zTMSG& msg);
    // Frees the copy an owned request holds; nothing for one that carries none.
    static void Release(const _zTMSG& msg);
};
