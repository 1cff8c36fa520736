/*
 * Carries requests and replies as HTTP over the connection of KJCMNETComm. For sending,
 * SetHttpHead prepares a POST head in m_head and AddHttpHead copies it out, so the first must
 * precede the second. For receiving, Recv takes the bytes from Collect, finds the end of the head,
 * reads the body length from it and hands over the body alone. Incomplete replies and bytes of the
 * next one go through the inherited remainder.
 */
#include "net/KJCMWAPComm.h"

#include "core/KJProcessValues.h"
#include "core/KJFile.h"
#include "net/KJNetConfig.h"
#include "net/KJNetDef.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr char kBlankLine[] = "\r\n\r\n";
constexpr char kStatusOk[] = "HTTP/1.1 200";
// A length header's value is copied into a text of this size before it is read.
constexpr uint32_t kLengthTextSize = 16;

// Works on counted bytes because the received data may contain zeros, at which a string search
// would stop.
const uint8_t* Find(const uint8_t* text, uint32_t len, const char* what) {
    size_t n = strlen(what);
    if (n > len) {
        return nullptr;
    }
    const void* at = memmem(text, len, what, n);
    return static_cast<const uint8_t*>(at);
}

uint32_t ReadLength(const uint8_t* from, const uint8_t* end) {
    char text[kLengthTextSize] = {};
    uint32_t n = 0;
    // Takes at most 15 characters, so the text keeps its ending zero.
    while (from + n < end && from[n] != '\r' && n + 1 < kLengthTextSize) {
        text[n] = static_cast<char>(from[n]);
        ++n;
    }
    const char* p = text;
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    uint64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        // Stops at the largest 32-bit value, so that an oversized length is refused later;
        // 4294967296 would otherwise wrap to 0 and pass as an empty body.
        if (value > 0xFFFFFFFFu) {
            return 0xFFFFFFFFu;
        }
    }
    return static_cast<uint32_t>(value);
}

} // namespace

KJCMWAPComm::KJCMWAPComm() = default;

KJCMWAPComm::~KJCMWAPComm() = default;

int KJCMWAPComm::IsConnect() {
    if (m_connected == 0) {
        return 0;
    }
    // A connection without traffic for longer than kIdleMs is closed by the question itself, so
    // the caller must connect again before sending.
    if (KJFile::GetTime() - m_lastActivity > kIdleMs) {
        DisConnect();
        return 0;
    }
    return KJCMNETComm::IsConnect();
}

// Null has two meanings, told apart by complete: false means that the blank line has not arrived
// yet, true that the status is not 200.
const uint8_t* KJCMWAPComm::GetHttpHead(const uint8_t* text, uint32_t len, bool* complete) {
    const uint8_t* blank = Find(text, len, kBlankLine);
    *complete = blank != nullptr;
    if (blank == nullptr) {
        return nullptr;
    }
    const uint8_t* body = blank + strlen(kBlankLine);
    // The search ends with the head, so the same text inside a body cannot pass for the status.
    if (Find(text, static_cast<uint32_t>(body - text), kStatusOk) == nullptr) {
        SetNetError(NETERR_HTTP_STATUS);
        return nullptr;
    }
    return body;
}

// Finds these two spellings only; without either the length is 0 and the reply counts as having no
// body. len must cover the head alone, or a match in the body could be taken.
uint32_t KJCMWAPComm::GetContentLen(const uint8_t* head, uint32_t len) {
    const uint8_t* name = Find(head, len, "Content-length");
    if (name == nullptr) {
        name = Find(head, len, "Content-Length");
    }
    if (name == nullptr) {
        return 0;
    }
    const uint8_t* end = head + len;
    const uint8_t* colon = static_cast<const uint8_t*>(memchr(name, ':', end - name));
    if (colon == nullptr) {
        return 0;
    }
    return ReadLength(colon + 1, end);
}

uint32_t KJCMWAPComm::HttpNeed(const uint8_t* data, uint32_t n) {
    const uint8_t* blank = Find(data, n, kBlankLine);
    if (blank == nullptr) {
        // The length is still unknown, so at least one more byte is demanded, and IsAnyDataForRecv
        // asks the socket again.
        return n + 1;
    }
    uint32_t head = static_cast<uint32_t>(blank - data) + static_cast<uint32_t>(strlen(kBlankLine));
    // Added in 64 bits, since a length of 0xFFFFFFFF plus the head would wrap in 32. A head of 180
    // and a body of 500 need 680 bytes.
    uint64_t whole = static_cast<uint64_t>(head) + GetContentLen(data, head);
    // A head that will be refused is examined at once, so that it is reported.
    if (Find(data, head, kStatusOk) == nullptr || whole > kRecvBufferSize) {
        return n;
    }
    return static_cast<uint32_t>(whole);
}

int KJCMWAPComm::Recv(uint8_t* buf, uint32_t& len) {
    if (m_socket < 0 || m_connected == 0 || buf == nullptr) {
        return 0;
    }
    uint32_t total = Collect(buf);
    if (total == 0) {
        return 0;
    }
    printf("*****here in KJCMNETComm::recv nAllRecvLen=%d  .\r\n", static_cast<int32_t>(total));
    bool complete = false;
    const uint8_t* body = GetHttpHead(buf, total, &complete);
    // With a full buffer no more of the head can be taken in, so that case falls through to the
    // refusal below.
    if (!complete && total < kRecvBufferSize) {
        // The rest of the head is still on its way.
        Keep(buf, total, total + 1);
        return 0;
    }
    if (body == nullptr) {
        // A refused reply, or a head that never ends: what follows on this connection can no
        // longer be told apart from it.
        SetNetError(NETERR_HTTP_STATUS);
        DisConnect();
        return 0;
    }
    uint32_t head = static_cast<uint32_t>(body - buf);
    uint32_t bodyLen = GetContentLen(buf, head);
    // Subtracting the head, which lies within the buffer, avoids the overflow that head + bodyLen
    // could have.
    if (bodyLen > kRecvBufferSize - head) {
        SetNetError(NETERR_HTTP_STATUS);
        DisConnect();
        return 0;
    }
    uint32_t whole = head + bodyLen;
    if (total < whole) {
        printf("not enough a http/xml package\r");
        Keep(buf, total, whole);
        return 0;
    }
    if (bodyLen != 0) {
        printf(total == whole ? "just enough a http/xml  package\r" : "over a http/xml package\r");
    }
    if (total > whole) {
        // Must come before the clearing below, which wipes these bytes. With a head of 180, a body
        // of 500 and 700 bytes collected, 20 are kept here, the body moves to 0..499, and 500..699
        // are cleared.
        Keep(buf + whole, total - whole, HttpNeed(buf + whole, total - whole));
    }
    // Source and target overlap when the body is longer than the head, so memcpy would not do.
    memmove(buf, body, bodyLen);
    memset(buf + bodyLen, 0, total - bodyLen);
    len = bodyLen;
    ++m_replies;
    return 1;
}

void KJCMWAPComm::SetHttpHead(uint32_t ip, uint16_t port, uint32_t bodyLen) {
    if (ip == 0) {
        BuildHead(nullptr, port, bodyLen);
        return;
    }
    // Holds the longest dotted form, 15 characters, and its ending zero.
    char dotted[16];
    snprintf(dotted, sizeof(dotted), "%u.%u.%u.%u", ip & 0xFFu, (ip >> 8) & 0xFFu,
             (ip >> 16) & 0xFFu, (ip >> 24) & 0xFFu);
    BuildHead(dotted, port, bodyLen);
}

void KJCMWAPComm::SetHttpHead(const char* host, uint16_t port, uint32_t bodyLen) {
    BuildHead((host != nullptr && host[0] != '\0') ? host : nullptr, port, bodyLen);
}

void KJCMWAPComm::BuildHead(const char* target, uint16_t port, uint32_t bodyLen) {
    memset(m_head, 0, sizeof(m_head));
    const char* proxy = KJNetConfig::ProxyAddress();
    unsigned proxyPort = KJNetConfig::kProxyPort;
    int n;
    // Host names the proxy in both forms; the real target travels in X-Online-Host and needs both
    // a name and a port.
    if (target != nullptr && port != 0) {
        n = snprintf(m_head, sizeof(m_head),
                     "POST / HTTP/1.1\r\nHost:%s:%u\r\nX-Online-Host:%s:%u\r\n"
                     "Content-Length:%u\r\nConnection: Keep-Alive\r\n\r\n",
                     proxy, proxyPort, target, static_cast<unsigned>(port), bodyLen);
    } else {
        n = snprintf(m_head, sizeof(m_head),
                     "POST / HTTP/1.1\r\nHost:%s:%u\r\nContent-Length:%u\r\n"
                     "Connection: Keep-Alive\r\n\r\n",
                     proxy, proxyPort, bodyLen);
    }
    // snprintf returns the length the full text needs, so a value of at least the array's size
    // means that it was cut.
    if (n < 0 || static_cast<uint32_t>(n) >= sizeof(m_head)) {
        // A target name too long for the head leaves no head rather than a cut one.
        memset(m_head, 0, sizeof(m_head));
    }
}

uint32_t KJCMWAPComm::AddHttpHead(char* out, uint32_t capacity) const {
    uint32_t n = static_cast<uint32_t>(strlen(m_head));
    // Gives the whole head or nothing; 0 also covers an emptied m_head. No ending zero is copied,
    // so the body can follow directly at out + n.
    if (out == nullptr || n == 0 || n > capacity) {
        return 0;
    }
    memcpy(out, m_head, n);
    return n;
}
