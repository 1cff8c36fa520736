// Scripted stand-ins for the protocol's transports and for IThreadTranslate: links that record
// what is connected and sent and hand out queued replies, a factory that decides which connects
// succeed and answers name lookups, and a translate that captures every post. Test thread only.
#pragma once

#include "core/KJTypes.h"
#include "core/XT_HEAD.h"
#include "net/IServerLinkFactory.h"
#include "net/IThreadTranslate.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct KJPost {
    uint32_t id;
    uintptr_t p1;
    intptr_t p2;
    uint32_t priority; // the application queue's posts carry kToScreens
    bool operator==(const KJPost& o) const {
        return id == o.id && p1 == o.p1 && p2 == o.p2 && priority == o.priority;
    }
};

class KJCapturingTranslate : public IThreadTranslate {
public:
    static constexpr uint32_t kToScreens = 0xFFFF;

    uint32_t PostMsg(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) override;
    uint32_t PostMessageToUI(uint32_t id, uintptr_t p1, intptr_t p2) override;

    std::vector<KJPost> posts;
    // Posts with this id.
    std::vector<KJPost> Of(uint32_t id) const;
    // Takes the posts so far.
    std::vector<KJPost> Take();
};

class KJScriptedLink : public IServerLink {
public:
    explicit KJScriptedLink(bool http) : m_http(http) {}

    int Connect(uint32_t ip, uint16_t port) override;
    int IsConnect() override { return connected ? 1 : 0; }
    int IsWaiting() override { return waiting ? 1 : 0; }
    int IsAnyDataForRecv() override { return connected && !replies.empty() ? 1 : 0; }
    int Recv(uint8_t* buf, uint32_t& len) override;
    int Send(const uint8_t* data, uint32_t len) override;
    void DisConnect() override { connected = false; }
    void NoResponses() override {}
    uint32_t GetLastExchangeTime() const override { return exchange; }
    bool IsHttp() const override { return m_http; }
    uint32_t WriteHttpHead(uint32_t ip, uint16_t port, uint32_t bodyLen, char* out,
                           uint32_t capacity) override;
    uint32_t WriteHttpHead(const char* host, uint16_t port, uint32_t bodyLen, char* out,
                           uint32_t capacity) override;

    // A reply the next receive gives; an error code makes it a failed receive that sets it.
    struct Reply {
        std::string bytes;
        uint32_t error = 0;
    };
    std::deque<Reply> replies;
    std::vector<std::string> sent;
    // "target:port" of the HTTP head of each send.
    std::vector<std::string> httpTargets;
    std::function<bool(uint32_t ip, uint16_t port)> accept;
    bool connected = false;
    bool waiting = false;
    bool sendOk = true;
    uint32_t exchange = 0;
    uint32_t connects = 0;

private:
    bool m_http;
};

class KJScriptedFactory : public IServerLinkFactory {
public:
    std::unique_ptr<IServerLink> MakeTcp() override;
    std::unique_ptr<IServerLink> MakeHttp() override;
    uint32_t LookUp(const char* host) override;

    // Decides each connect: http, address, port. Default: every connect succeeds.
    std::function<bool(bool http, uint32_t ip, uint16_t port)> accept;
    // Every link made, in order; they die with the protocol that owns them, so only the last
    // ones of a kind are safe to touch (see Last).
    std::vector<KJScriptedLink*> made;
    std::vector<std::string> lookups;
    uint32_t lookupAnswer = 0;
    // "tcp ip:port" / "http ip:port" of every connect attempt, in order.
    std::vector<std::string> attempts;

    KJScriptedLink* Last(bool http) const;

private:
    std::unique_ptr<IServerLink> Make(bool http);
};

// Bytes written as hex pairs, blanks ignored ("0A 00" is two bytes).
std::string KJHex(const char* text);
// 8-bit text as 16-bit little-endian units, as the address files hold it.
std::string KJUtf16(const std::string& text);
// Dotted text of an address as the protocol holds it.
std::string KJDotted(uint32_t ip);
// ip of a.b.c.d as the protocol holds it (a in the lowest byte).
uint32_t KJIp(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
// A reply packet: head (F0, version 1) with command, sequence and user, then the body.
std::string KJReplyPacket(uint16_t command, uint16_t sequence, const std::string& body,
                          uint32_t user = 0);
// The head of a sent packet (TCP: at its start).
XT_HEAD KJSentHead(const std::string& packet);
// The plain body of a sent pre-login packet (16 key bytes, then the cipher text); empty when it
// does not decipher.
std::string KJPreLoginPlain(const std::string& packet);
// The plain body of a sent session packet under key.
std::string KJSessionPlain(const std::string& packet, const uint8_t key[16]);
