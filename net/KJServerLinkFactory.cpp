/*
 * Adapts the two transport classes to the one IServerLink interface, so that code holding a link
 * need not know whether it runs over TCP or HTTP. MakeTcp and MakeHttp each build a new CommLink
 * with its transport as a member, and the caller owns the result. The transport type is fixed at
 * compile time, and that choice also decides whether a link can write an HTTP head.
 */
#include "net/KJServerLinkFactory.h"

#include "net/KJCMNETComm.h"
#include "net/KJCMWAPComm.h"

#include <type_traits>

namespace {

// Forwards to a transport class; the HTTP class hides IsConnect and Recv, so the calls are
// resolved on the concrete type.
template <typename Comm> class CommLink : public IServerLink {
public:
    static constexpr bool kHttp = std::is_same<Comm, KJCMWAPComm>::value;

    int Connect(uint32_t ip, uint16_t port) override { return m_comm.Connect(ip, port); }
    int IsConnect() override { return m_comm.IsConnect(); }
    int IsWaiting() override { return m_comm.IsWaiting(); }
    int IsAnyDataForRecv() override { return m_comm.IsAnyDataForRecv(); }
    int Recv(uint8_t* buf, uint32_t& len) override { return m_comm.Recv(buf, len); }
    int Send(const uint8_t* data, uint32_t len) override { return m_comm.Send(data, len); }
    void DisConnect() override { m_comm.DisConnect(); }
    void NoResponses() override { m_comm.NoResponses(); }
    uint32_t GetLastExchangeTime() const override { return m_comm.GetLastExchangeTime(); }
    int Socket() const override { return m_comm.Socket(); }
    bool IsHttp() const override { return kHttp; }

    uint32_t WriteHttpHead(uint32_t ip, uint16_t port, uint32_t bodyLen, char* out,
                           uint32_t capacity) override {
        // Depends on the template argument, so the TCP instance drops this branch uncompiled and
        // KJCMNETComm needs no HTTP head methods; it returns 0 and leaves out untouched.
        if constexpr (kHttp) {
            m_comm.SetHttpHead(ip, port, bodyLen);
            return m_comm.AddHttpHead(out, capacity);
        }
        return 0;
    }
    uint32_t WriteHttpHead(const char* host, uint16_t port, uint32_t bodyLen, char* out,
                           uint32_t capacity) override {
        if constexpr (kHttp) {
            // The head has to be set before AddHttpHead, which takes only the buffer and its
            // capacity.
            m_comm.SetHttpHead(host, port, bodyLen);
            return m_comm.AddHttpHead(out, capacity);
        }
        return 0;
    }

private:
    Comm m_comm;
};

} // namespace

std::unique_ptr<IServerLink> KJServerLinkFactory::MakeTcp() {
    return std::make_unique<CommLink<KJCMNETComm>>();
}

std::unique_ptr<IServerLink> KJServerLinkFactory::MakeHttp() {
    return std::make_unique<CommLink<KJCMWAPComm>>();
}

uint32_t KJServerLinkFactory::LookUp(const char* host) { return KJCMNETComm::DNS2IP(host); }
