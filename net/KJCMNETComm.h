// A plain TCP link to one server: connects with a 4-second limit, sends with a 10-second budget and
// receives without waiting, keeping an incomplete reply for the next poll. Created and deleted by the
// protocol's server links; used only on the network worker thread (no lock).
#pragma once

#include "core/XT_HEAD.h"

#include <cstdint>

class KJCMNETComm {
public:
    // The caller's receive buffer; a reply's head and body must fit in it.
    static constexpr uint32_t kRecvBufferSize = 256000;
    static constexpr uint32_t kHeadSize = XT_HEAD_SIZE;
    // Body lengths from here on cannot fit the receive buffer with their head.
    static constexpr uint32_t kBodyLimit = kRecvBufferSize - kHeadSize + 1;
    static constexpr uint32_t kChunkSize = 2048;
    static constexpr uint32_t kRemainderSize = 8192;
    static constexpr uint32_t kConnectWaitMs = 4000;
    static constexpr uint32_t kSendBudgetMs = 10000;
    static constexpr uint32_t kGiveUpMs = 100000;
    static constexpr uint32_t kKeySize = 16;

    KJCMNETComm();
    virtual ~KJCMNETComm();
    KJCMNETComm(const KJCMNETComm&) = delete;
    KJCMNETComm& operator=(const KJCMNETComm&) = delete;

    // ip is in network byte order as held in memory (first octet in the lowest byte).
    int Connect(uint32_t ip, uint16_t port);
    int IsConnect();
    int IsConnecting() const;
    int IsWaiting();
    int IsAnyDataForRecv();
    int IsAnyDataForRecvFromNet();
    void DisConnect();
    int Send(const uint8_t* data, uint32_t len);
    // buf holds kRecvBufferSize bytes; on 1 it starts with one whole reply of len bytes.
    int Recv(uint8_t* buf, uint32_t& len);
    void NoResponses();

    uint32_t GetLastExchangeTime() const { return m_lastExchange; }
    // The connected socket, for waiting on a reply; -1 without one.
    int Socket() const { return m_connected != 0 ? m_socket : -1; }
    uint32_t GetRequestsSent() const { return m_sent; }
    uint32_t GetRepliesReceived() const { return m_replies; }

    static void FluxStatistic(uint32_t n);
    static uint32_t DNS2IP(const char* host);
    static uint32_t ADDR2IP(const char* dotted);
    // Writes the per-request key text into out (kKeySize bytes, cleared by the caller).
    static void CreateRandomKey(char* out);

protected:
    // Clears buf, puts a kept remainder at its start and appends what the socket has, as far as
    // the buffer has room. Returns the byte count.
    uint32_t Collect(uint8_t* buf);
    // Collect on a connected transport, with the console line; 0 when nothing came.
    uint32_t Gather(uint8_t* buf);
    // Keeps n bytes for the next poll; need is the length the remainder must reach to be whole.
    void Keep(const uint8_t* data, uint32_t n, uint32_t need);
    void Touch();
    // The readiness test of a connected socket without disconnecting on "not ready".
    int IsWritable();

    int m_socket = -1;
    uint32_t m_connected = 0;
    uint32_t m_lastActivity = 0;
    uint32_t m_lastExchange = 0;
    uint8_t* m_remainder = nullptr;
    uint32_t m_remainderCapacity = 0;
    uint32_t m_remainderLen = 0;
    uint32_t m_expected = 0;
    uint32_t m_sent = 0;
    uint32_t m_replies = 0;

private:
    int EnsureRemainder();
    int WaitConnected();
    // The length a kept TCP remainder must reach to hold one whole reply.
    static uint32_t TcpNeed(const uint8_t* data, uint32_t n);
};
