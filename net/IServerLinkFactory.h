// Makes the transports of the server links and looks service host names up. The reader uses
// KJServerLinkFactory (sockets and the system resolver); tests script their own. The installer
// keeps it alive while the protocol uses it; network worker thread only.
#pragma once

#include "net/IServerLink.h"

#include <cstdint>
#include <memory>

class IServerLinkFactory {
public:
    virtual ~IServerLinkFactory() = default;

    virtual std::unique_ptr<IServerLink> MakeTcp() = 0;
    virtual std::unique_ptr<IServerLink> MakeHttp() = 0;
    // The first IPv4 address of host (as held in memory), 0 when the lookup fails.
    virtual uint32_t LookUp(const char* host) = 0;
};
