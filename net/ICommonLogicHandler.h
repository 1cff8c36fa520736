// What the transaction object needs of the common logic handler besides its requests: the local
// check before queuing (on the posting thread), the periodic loops, the download list
// (ILoadMissions: forwarders on the dispatcher, the loop and the deletion of an issue on the
// worker) and the clock's keep-alive. Owned by the transaction object.
#pragma once

#include "core/KJTypes.h"
#include "net/IHandler.h"
#include "net/ILoadMissions.h"

#include <cstdint>

struct _MAG_FEE_INFO;

class ICommonLogicHandler : public IHandler, public virtual ILoadMissions {
public:
    // 0 nothing to send, 1 send, 2 send while local data are already shown.
    virtual uint32_t IsAvailMsg(const _zTMSG& msg) = 0;
    virtual void LoopUpdate() = 0;
    virtual void LoopActRec() = 0;
    // The clock's session keep-alive; GUI thread.
    virtual void ActiveSessionKey() = 0;
    // Screens, when a list answer arrives: 1 when its list is now loaded from a valid cache.
    virtual uint32_t UpdateMagList(uint32_t answerId, uint32_t p1, uint32_t p2) = 0;
    // The path under rss that a feed URL maps to; 1 when mapped.
    virtual uint32_t Url2Path(const char* url, kjchar* path, uint8_t create) = 0;
    virtual uint32_t CreateXMLFile(const char* name, const uint8_t* data, uint32_t length,
                                   uint8_t kind) = 0;
    // The account screens' user change and recommendation (any thread), and the fee of a title.
    virtual uint32_t ModifyUserInfo(const char* mobile, const char* password,
                                    const kjchar* nick) = 0;
    virtual uint32_t SetNominateFriendData(const kjchar* name, uint8_t count,
                                           const char* number) = 0;
    virtual bool GetMagFee(uint32_t magId, _MAG_FEE_INFO* fee) = 0;
};
