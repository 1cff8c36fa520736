// What the transaction object needs of the common logic handler besides its requests: the local
// check before queuing (on the posting thread), the periodic loops, the download list
// (ILoadMissions: forwarders on the dispatcher, the loop and the deletion of an issue on the
// worker) and the clock's keep-alive. Owned by the transaction object.
#pragma once

#include "core/KJTypes.h"
#include "net/IHandler.h"
#include "net/ILoadMissions.h"

#include <cstdint>

class ICommonLogicHandler : public IHandler, public virtual ILoadMissions {
public:
    // 0 nothing to send, 1 send, 2 send while local data are already shown.
    virtual uint32_t IsAvailMsg(const _zTMSG& msg) = 0;
    virtual void LoopUpdate() = 0;
    virtual void LoopActRec() = 0;
    // The clock's session keep-alive; GUI thread.
    virtual void ActiveSessionKey() = 0;
};
