// A link through the carrier's WAP proxy (and to the feed server): every request goes out as an
// HTTP POST whose head this object builds, every reply comes back as one HTTP reply whose body is
// handed on. Same owner and thread as its base; the head buffer is this object's own.
#pragma once

#include "net/KJCMNETComm.h"

#include <cstdint>

class KJCMWAPComm : public KJCMNETComm {
public:
    static constexpr uint32_t kHeadBufferSize = 1024;
    // After this long without traffic the proxy connection counts as gone.
    static constexpr uint32_t kIdleMs = 20000;

    KJCMWAPComm();
    ~KJCMWAPComm() override;

    int IsConnect();
    // On 1 buf starts with the reply's body and len is its Content-Length.
    int Recv(uint8_t* buf, uint32_t& len);

    // The head of the next request for a target address (dotted) or host name; a zero address,
    // a null or empty name or port 0 leaves the target line out.
    void SetHttpHead(uint32_t ip, uint16_t port, uint32_t bodyLen);
    void SetHttpHead(const char* host, uint16_t port, uint32_t bodyLen);
    // Copies the head text (no terminator) to out; 0 for a null buffer, an empty head or too
    // little room.
    uint32_t AddHttpHead(char* out, uint32_t capacity) const;

    // The position behind the blank line that ends the head of text (len bytes) when the head
    // holds "HTTP/1.1 200"; null otherwise. complete tells whether the blank line was found; a
    // complete head without that status sets the network error 250.
    static const uint8_t* GetHttpHead(const uint8_t* text, uint32_t len, bool* complete);
    // The value of the "Content-length" (else "Content-Length") header of head; 0 when absent.
    static uint32_t GetContentLen(const uint8_t* head, uint32_t len);

private:
    void BuildHead(const char* target, uint16_t port, uint32_t bodyLen);
    // The length a kept HTTP remainder must reach to hold one whole reply.
    static uint32_t HttpNeed(const uint8_t* data, uint32_t n);

    char m_head[kHeadBufferSize] = {};
};
