// The reader's server link transports: KJCMNETComm for TCP, KJCMWAPComm for HTTP, and the system
// resolver for host names. Stateless; the protocol's default factory; network worker thread.
#pragma once

#include "net/IServerLinkFactory.h"

class KJServerLinkFactory : public IServerLinkFactory {
public:
    std::unique_ptr<IServerLink> MakeTcp() override;
    std::unique_ptr<IServerLink> MakeHttp() override;
    uint32_t LookUp(const char* host) override;
};
