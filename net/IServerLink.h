// One transport of a server link as the protocol drives it: a TCP connection or an HTTP
// connection through the proxy (or to the feed server). Made by an IServerLinkFactory, owned and
// deleted by the protocol's server links; network worker thread only.
#pragma once

#include <cstdint>

class IServerLink {
public:
    virtual ~IServerLink() = default;

    // ip in network byte order as held in memory; 1 connected.
    virtual int Connect(uint32_t ip, uint16_t port) = 0;
    virtual int IsConnect() = 0;
    // Whether an answer is still outstanding on this transport.
    virtual int IsWaiting() = 0;
    virtual int IsAnyDataForRecv() = 0;
    // On 1, buf (kRecvBufferSize bytes) starts with one reply of len bytes; an HTTP reply
    // without a body leaves len as the caller set it.
    virtual int Recv(uint8_t* buf, uint32_t& len) = 0;
    virtual int Send(const uint8_t* data, uint32_t len) = 0;
    virtual void DisConnect() = 0;
    // After a request that expects no answer.
    virtual void NoResponses() = 0;
    virtual uint32_t GetLastExchangeTime() const = 0;
    // The socket a reply arrives on, so that the worker can wait for it; -1 when there is none
    // (nothing to wait on: the worker sleeps its turn out).
    virtual int Socket() const { return -1; }

    // Whether requests travel as HTTP POSTs; only those have a head.
    virtual bool IsHttp() const = 0;
    // Writes the HTTP head of a body of bodyLen bytes to a target (dotted address or host name)
    // into out; the head's length, 0 when it does not fit or the link is not HTTP.
    virtual uint32_t WriteHttpHead(uint32_t ip, uint16_t port, uint32_t bodyLen, char* out,
                                   uint32_t capacity) = 0;
    virtual uint32_t WriteHttpHead(const char* host, uint16_t port, uint32_t bodyLen, char* out,
                                   uint32_t capacity) = 0;
};
