/*
 * Plays the network side of a test from scripted data. A link made by the factory sends each
 * connect through a hook that logs it and then asks the factory's own accept, hands out one queued
 * reply per receive, and stores what is sent; the translate keeps posts in the same spirit. The
 * free functions build and take apart the byte strings that travel over these links: addresses,
 * reply packets, and the deciphered bodies of sent packets.
 */
#include "tests/net/KJScriptedLinks.h"

#include "core/KJProcessValues.h"
#include "core/KJTea.h"

#include <cstdio>
#include <cstring>

uint32_t KJCapturingTranslate::PostMsg(uint32_t id, uintptr_t p1, intptr_t p2,
                                       uint32_t priority) {
    posts.push_back({id, p1, p2, priority});
    return 1;
}

uint32_t KJCapturingTranslate::PostMessageToUI(uint32_t id, uintptr_t p1, intptr_t p2) {
    posts.push_back({id, p1, p2, kToScreens});
    return 1;
}

std::vector<KJPost> KJCapturingTranslate::Of(uint32_t id) const {
    std::vector<KJPost> out;
    for (const KJPost& p : posts) {
        if (p.id == id) {
            out.push_back(p);
        }
    }
    return out;
}

std::vector<KJPost> KJCapturingTranslate::Take() {
    std::vector<KJPost> out;
    out.swap(posts);
    return out;
}

int KJScriptedLink::Connect(uint32_t ip, uint16_t port) {
    ++connects;
    connected = accept ? accept(ip, port) : true;
    return connected ? 1 : 0;
}

// An empty queue returns 0 but sets no net error and keeps the link connected, unlike a scripted
// error. buf must have room for the whole reply, because len is only written here, not read as a
// capacity.
int KJScriptedLink::Recv(uint8_t* buf, uint32_t& len) {
    if (replies.empty()) {
        return 0;
    }
    Reply r = replies.front();
    replies.pop_front();
    // A failed receive uses up its reply and drops the link. Later replies stay queued, but
    // IsAnyDataForRecv reports none until the next successful Connect.
    if (r.error != 0) {
        SetNetError(r.error);
        connected = false;
        return 0;
    }
    memcpy(buf, r.bytes.data(), r.bytes.size());
    // An empty reply still counts as received. Over TCP it sets len to 0; over HTTP len keeps the
    // caller's value, so a test can tell the two apart.
    if (!r.bytes.empty() || !m_http) {
        len = static_cast<uint32_t>(r.bytes.size());
    }
    return 1;
}

int KJScriptedLink::Send(const uint8_t* data, uint32_t len) {
    if (!connected || !sendOk) {
        return 0;
    }
    std::string bytes(reinterpret_cast<const char*>(data), len);
    // Over HTTP the data is head plus body, and only the part after the blank line is kept, so
    // sent holds the same packet for both kinds of link. Data without a blank line is stored as an
    // empty string, so sent still grows by one per successful send.
    if (m_http) {
        size_t end = bytes.find("\r\n\r\n");
        bytes = end == std::string::npos ? std::string() : bytes.substr(end + 4);
    }
    sent.push_back(bytes);
    return 1;
}

uint32_t KJScriptedLink::WriteHttpHead(uint32_t ip, uint16_t port, uint32_t bodyLen, char* out,
                                       uint32_t capacity) {
    return WriteHttpHead(KJDotted(ip).c_str(), port, bodyLen, out, capacity);
}

uint32_t KJScriptedLink::WriteHttpHead(const char* host, uint16_t port, uint32_t bodyLen,
                                       char* out, uint32_t capacity) {
    if (!m_http) {
        return 0;
    }
    // Logged before the head is written, so a head that does not fit in out leaves its target here
    // too.
    httpTargets.push_back(std::string(host) + ":" + std::to_string(port));
    int n = snprintf(out, capacity, "POST / HTTP/1.1\r\nContent-Length:%u\r\n\r\n", bodyLen);
    // snprintf returns the length it needed without the terminator. A body length of 5 needs 37
    // characters, so a capacity of 37 gives 0 and 38 gives 37.
    return n > 0 && static_cast<uint32_t>(n) < capacity ? static_cast<uint32_t>(n) : 0;
}

std::unique_ptr<IServerLink> KJScriptedFactory::Make(bool http) {
    auto link = std::make_unique<KJScriptedLink>(http);
    // The hook reads the factory's accept at connect time, so a test can change the rule after the
    // link is made. It captures this, so the factory must outlive its links.
    link->accept = [this, http](uint32_t ip, uint16_t port) {
        attempts.push_back(std::string(http ? "http " : "tcp ") + KJDotted(ip) + ":" +
                           std::to_string(port));
        return accept ? accept(http, ip, port) : true;
    };
    made.push_back(link.get());
    return link;
}

std::unique_ptr<IServerLink> KJScriptedFactory::MakeTcp() { return Make(false); }

std::unique_ptr<IServerLink> KJScriptedFactory::MakeHttp() { return Make(true); }

uint32_t KJScriptedFactory::LookUp(const char* host) {
    lookups.push_back(host);
    return lookupAnswer;
}

// The search runs from the newest link and calls IsHttp on each one before the match, so those
// newer links must still be alive as well.
KJScriptedLink* KJScriptedFactory::Last(bool http) const {
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        if ((*it)->IsHttp() == http) {
            return *it;
        }
    }
    return nullptr;
}

// p moves twice per pair, once here and once in the loop header. Digits must come in full pairs
// with no blank inside: a lone last digit would carry p past the terminator.
std::string KJHex(const char* text) {
    std::string out;
    for (const char* p = text; p[0] != '\0'; ++p) {
        if (p[0] == ' ') {
            continue;
        }
        out += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
        ++p;
    }
    return out;
}

std::string KJUtf16(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

std::string KJDotted(uint32_t ip) {
    return std::to_string(ip & 0xFF) + "." + std::to_string((ip >> 8) & 0xFF) + "." +
           std::to_string((ip >> 16) & 0xFF) + "." + std::to_string(ip >> 24);
}

uint32_t KJIp(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return static_cast<uint32_t>(a) | static_cast<uint32_t>(b) << 8 |
           static_cast<uint32_t>(c) << 16 | static_cast<uint32_t>(d) << 24;
}

// The length in the head counts the body alone, without XT_HEAD_SIZE. The head is copied just as
// it lies in memory.
std::string KJReplyPacket(uint16_t command, uint16_t sequence, const std::string& body,
                          uint32_t user) {
    XT_HEAD head{XT_START_REPLY, XT_VERSION, command, sequence, user,
                 static_cast<uint32_t>(body.size())};
    return std::string(reinterpret_cast<const char*>(&head), XT_HEAD_SIZE) + body;
}

// A packet shorter than a head gives an all-zero head instead of reading past its end.
XT_HEAD KJSentHead(const std::string& packet) {
    XT_HEAD head{};
    if (packet.size() >= XT_HEAD_SIZE) {
        memcpy(&head, packet.data(), XT_HEAD_SIZE);
    }
    return head;
}

namespace {

// The plain length is known only after the call, so the buffer is sized from the cipher text and
// then cut to len. A failure gives an empty string, which looks the same as an empty plain text.
std::string Decipher(const uint8_t* cipher, size_t n, const uint8_t key[16]) {
    std::string plain(n + 1, '\0');
    int32_t len = 0;
    if (KJTea::xTEADecryptWithKey(cipher, static_cast<int32_t>(n), key,
                                  reinterpret_cast<uint8_t*>(&plain[0]), &len) == 0) {
        return {};
    }
    plain.resize(static_cast<size_t>(len));
    return plain;
}

} // namespace

std::string KJPreLoginPlain(const std::string& packet) {
    // The packet carries its own key in front of the cipher text. Without this check the size
    // passed to Decipher would wrap around to a huge value.
    if (packet.size() < XT_HEAD_SIZE + 16) {
        return {};
    }
    const uint8_t* body = reinterpret_cast<const uint8_t*>(packet.data()) + XT_HEAD_SIZE;
    return Decipher(body + 16, packet.size() - XT_HEAD_SIZE - 16, body);
}

std::string KJSessionPlain(const std::string& packet, const uint8_t key[16]) {
    if (packet.size() < XT_HEAD_SIZE) {
        return {};
    }
    const uint8_t* body = reinterpret_cast<const uint8_t*>(packet.data()) + XT_HEAD_SIZE;
    return Decipher(body, packet.size() - XT_HEAD_SIZE, key);
}
