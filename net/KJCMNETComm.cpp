/*
 * Carries requests and replies over one TCP socket and cuts the incoming byte stream into whole
 * replies. Connect clears the state of the previous connection; Send counts a request once all its
 * bytes are out, and Recv counts a reply once it is complete. Collect joins the bytes kept from
 * the last poll with what the socket holds, and Keep stores whatever is incomplete or belongs to
 * the next reply. The two counters and the time of the last activity tell IsWaiting whether an
 * answer is still due.
 */
#include "net/KJCMNETComm.h"

#include "core/KJProcessValues.h"
#include "core/XT_HEAD.h"
#include "core/KJClock.h"
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "net/KJNetConfig.h"
#include "net/KJNetDef.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kBodyLengthOffset = offsetof(XT_HEAD, bodyLength);

// Assembles the value byte by byte, lowest first, so the host's byte order and the alignment of p
// do not matter: bytes 0, 1, 0, 0 give 256.
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A zero-time-out readiness test; 0 not ready, -1 failed, else the returned events.
int PollNow(int fd, short events) {
    pollfd p{fd, events, 0};
    int r = poll(&p, 1, 0);
    if (r < 0) {
        return -1;
    }
    // poll reports POLLERR, POLLHUP and POLLNVAL even when they were not asked for, so callers
    // must test for them as well.
    return r == 0 ? 0 : p.revents;
}

int SetBlocking(int fd, bool blocking) {
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) {
        return 0;
    }
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(fd, F_SETFL, flags) == 0 ? 1 : 0;
}

} // namespace

KJCMNETComm::KJCMNETComm() { EnsureRemainder(); }

KJCMNETComm::~KJCMNETComm() {
    DisConnect();
    free(m_remainder);
}

// When the allocation fails the capacity stays 0; Connect tries again, and Keep allocates by
// itself when the capacity is too small.
int KJCMNETComm::EnsureRemainder() {
    if (m_remainder == nullptr) {
        m_remainder = static_cast<uint8_t*>(malloc(kRemainderSize));
        m_remainderCapacity = m_remainder != nullptr ? kRemainderSize : 0;
    }
    return m_remainder != nullptr ? 1 : 0;
}

int KJCMNETComm::Connect(uint32_t ip, uint16_t port) {
    m_sent = 0;
    m_replies = 0;
    m_lastExchange = 0;
    EnsureRemainder();
    // Bytes kept from an earlier connection must not be put in front of the first reply of the new
    // one.
    m_remainderLen = 0;
    m_expected = 0;
    // The last octet sits in the highest byte, so this refuses any address ending in 0, and also
    // the 0 that DNS2IP and ADDR2IP return for failure or null.
    if (ip < 0x01000000u) {
        printf("SOCKET ip wrong(?)\r");
        SetNetError(NETERR_BAD_ADDRESS);
        return 0;
    }
    if (port == 0) {
        printf("SOCKET port set wrong ,must in 1-65535(?)\r");
        SetNetError(NETERR_BAD_ADDRESS);
        return 0;
    }
    // Closes the socket of an earlier connection before m_socket is overwritten; otherwise its
    // descriptor would leak.
    DisConnect();
    printf("SOCKET KJCMNETComm::socket ...\r");
    m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0) {
        printf("SOCKET INVALID_SOCKET\r");
        return 0;
    }
    // Non-blocking mode makes connect return at once with EINPROGRESS, so that WaitConnected can
    // limit the wait instead of the system's own, longer time-out.
    if (SetBlocking(m_socket, false) == 0) {
        printf("SOCKET ioctlsocket  faile(?)\r");
        DisConnect();
        return 0;
    }
    printf("SOCKET remoteIP = %d remotePort=%u (?)\r\n", static_cast<int32_t>(ip), port);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = ip;
    int ok = 0;
    if (connect(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
        ok = 1;
    } else if (errno == EINPROGRESS) {
        ok = WaitConnected();
    }
    if (ok != 0) {
        // Back to blocking mode; Send and Collect pass MSG_DONTWAIT on each call, so they do not
        // depend on the socket's mode.
        ok = SetBlocking(m_socket, true);
    }
    if (ok == 0) {
        close(m_socket);
        m_socket = -1;
        fprintf(stderr, "Cannot Connect the server!\n");
        return 0;
    }
    fprintf(stderr, "Connected!\n");
    m_connected = 1;
    return 1;
}

int KJCMNETComm::WaitConnected() {
    pollfd p{m_socket, POLLOUT, 0};
    int r;
    do {
        r = poll(&p, 1, static_cast<int>(kConnectWaitMs));
    } while (r < 0 && errno == EINTR);
    if (r <= 0) {
        return 0;
    }
    // A socket also becomes writable when the connection attempt has failed; only SO_ERROR tells
    // the two outcomes apart.
    int err = 0;
    socklen_t len = sizeof(err);
    if (getsockopt(m_socket, SOL_SOCKET, SO_ERROR, &err, &len) != 0) {
        return 0;
    }
    return err == 0 ? 1 : 0;
}

// A full send buffer gives 0 but keeps the connection, while an error or hang-up closes it. A 0
// from here or from IsConnect therefore does not prove that the socket is gone.
int KJCMNETComm::IsWritable() {
    int r = PollNow(m_socket, POLLOUT);
    if (r < 0 || (r & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        DisConnect();
        return 0;
    }
    return (r & POLLOUT) != 0 ? 1 : 0;
}

int KJCMNETComm::IsConnect() {
    if (m_connected == 0 || m_socket < 0) {
        return 0;
    }
    return IsWritable();
}

int KJCMNETComm::IsConnecting() const { return (m_socket >= 0 && m_connected == 0) ? 1 : 0; }

int KJCMNETComm::IsWaiting() {
    if (m_sent > m_replies) {
        // The unsigned difference stays right when the clock value wraps around. The qualified
        // call leaves out the idle limit that KJCMWAPComm adds, so waiting for an answer does not
        // close the connection through it.
        if (KJFile::GetTime() - m_lastActivity <= kGiveUpMs) {
            return KJCMNETComm::IsConnect();
        }
        // After 100 seconds without traffic the outstanding answers are written off: with 3 sent
        // and 1 received, the replies become 3, and later calls no longer report waiting.
        m_replies = m_sent;
        return 0;
    }
    return IsConnecting();
}

int KJCMNETComm::IsAnyDataForRecv() {
    // A whole reply may already lie in the remainder while the socket is silent; asking only the
    // socket would leave it there until more data came. A partial one needs new bytes first.
    if (m_remainderLen != 0 && m_remainderLen >= m_expected) {
        return 1;
    }
    return IsAnyDataForRecvFromNet();
}

int KJCMNETComm::IsAnyDataForRecvFromNet() {
    if (m_socket < 0 || m_connected == 0) {
        return 0;
    }
    int r = PollNow(m_socket, POLLIN);
    if (r < 0 || (r & POLLNVAL) != 0) {
        DisConnect();
        return 0;
    }
    // A closed or failed connection reads as data: the receive that follows reports it.
    return (r & (POLLIN | POLLHUP | POLLERR)) != 0 ? 1 : 0;
}

// Can be called repeatedly, also without a socket. The kept remainder is left alone here; Connect
// discards it.
void KJCMNETComm::DisConnect() {
    if (m_socket >= 0) {
        shutdown(m_socket, SHUT_RDWR);
        close(m_socket);
        m_socket = -1;
    }
    m_connected = 0;
    m_sent = 0;
    m_replies = 0;
    m_lastExchange = 0;
}

void KJCMNETComm::Touch() {
    uint32_t now = KJFile::GetTime();
    m_lastActivity = now;
    m_lastExchange = now;
}

int KJCMNETComm::Send(const uint8_t* data, uint32_t len) {
    printf("NET  KJCMNETComm::Send   send req...\r");
    if (m_socket < 0 || m_connected == 0 || data == nullptr || len == 0) {
        printf("NET  KJCMNETComm::Send   no connect1(?)\r");
        return 0;
    }
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole message, so a peer that takes a few bytes at a time cannot
    // stretch the budget.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kSendBudgetMs);
    uint32_t done = 0;
    while (done < len) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{m_socket, POLLOUT, 0};
        int r = left.count() > 0 ? poll(&p, 1, static_cast<int>(left.count())) : 0;
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r <= 0) {
            SetNetError(NETERR_SEND_FAILED);
            printf("NET  KJCMNETComm::Send   send time out(?)\r");
            printf("NET  KJCMNETComm::Send   send faile(?)\r");
            return 0;
        }
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE,
        // which would end the process by default. MSG_DONTWAIT keeps the blocking socket from
        // holding the call beyond the deadline when less room is free than requested.
        ssize_t n = send(m_socket, data + done, len - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            continue;
        }
        if (n < 0) {
            DisConnect();
            printf("NET  KJCMNETComm::Send   send faile(?)\r");
            return 0;
        }
        // send may take only a part: of 5000 bytes with 3000 taken, the next round offers the last
        // 2000.
        done += static_cast<uint32_t>(n);
        FluxStatistic(static_cast<uint32_t>(n));
    }
    Touch();
    ++m_sent;
    return 1;
}

uint32_t KJCMNETComm::Collect(uint8_t* buf) {
    memset(buf, 0, kRecvBufferSize);
    uint32_t total = 0;
    if (m_remainderLen != 0) {
        memcpy(buf, m_remainder, m_remainderLen);
        total = m_remainderLen;
        // The remainder now lives in buf alone; a caller that finds the reply still incomplete
        // must Keep it again or lose it.
        m_remainderLen = 0;
        m_expected = 0;
    }
    // Never more than the room left: the rest waits in the socket for the next poll.
    while (total < kRecvBufferSize && IsAnyDataForRecvFromNet() != 0) {
        size_t want = std::min<uint32_t>(kChunkSize, kRecvBufferSize - total);
        ssize_t n = recv(m_socket, buf + total, want, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            break;
        }
        // 0 means that the peer has closed. Bytes collected before that are still returned, so a
        // last complete reply is delivered although the socket is already gone.
        if (n <= 0) {
            SetNetError(NETERR_RECV_FAILED);
            DisConnect();
            break;
        }
        total += static_cast<uint32_t>(n);
        Touch();
        FluxStatistic(static_cast<uint32_t>(n));
    }
    return total;
}

uint32_t KJCMNETComm::Gather(uint8_t* buf) {
    if (m_socket < 0 || m_connected == 0 || buf == nullptr) {
        return 0;
    }
    uint32_t total = Collect(buf);
    if (total != 0) {
        printf("*****here in KJCMNETComm::recv nAllRecvLen=%d  .\r\n", static_cast<int32_t>(total));
    }
    return total;
}

void KJCMNETComm::Keep(const uint8_t* data, uint32_t n, uint32_t need) {
    if (n > m_remainderCapacity) {
        // The old block can go first because data points into the receive buffer, not into the
        // remainder. The new size suffices for good, as n never exceeds what that buffer holds. If
        // the allocation fails, the bytes are dropped.
        free(m_remainder);
        m_remainder = static_cast<uint8_t*>(malloc(kRecvBufferSize));
        m_remainderCapacity = m_remainder != nullptr ? kRecvBufferSize : 0;
        if (m_remainder == nullptr) {
            m_remainderLen = 0;
            m_expected = 0;
            return;
        }
    }
    memcpy(m_remainder, data, n);
    m_remainderLen = n;
    m_expected = need;
}

uint32_t KJCMNETComm::TcpNeed(const uint8_t* data, uint32_t n) {
    // A wrong first byte counts as complete, so that the next poll hands it to Recv, which reports
    // it and disconnects.
    if (n > 0 && data[0] != XT_START_REPLY) {
        return n;
    }
    if (n < kHeadSize) {
        return kHeadSize;
    }
    uint32_t body = Le32(data + kBodyLengthOffset);
    // A head that can never be completed is examined at once, so that it is reported.
    return body >= kBodyLimit ? n : body + kHeadSize;
}

int KJCMNETComm::Recv(uint8_t* buf, uint32_t& len) {
    uint32_t total = Gather(buf);
    if (total == 0) {
        return 0;
    }
    // The length field is read only once the whole head is there. After a bad head the start of
    // the next reply cannot be found, hence the disconnect.
    if (buf[0] != XT_START_REPLY ||
        (total >= kHeadSize && Le32(buf + kBodyLengthOffset) >= kBodyLimit)) {
        printf("NET KJCMNETComm::Recv  pxtHead wrong(?)\r");
        SetNetError(NETERR_BAD_HEADER);
        DisConnect();
        return 0;
    }
    uint32_t full = TcpNeed(buf, total);
    if (total < full) {
        printf("not enough a package\r");
        Keep(buf, total, full);
        return 0;
    }
    if (total == full) {
        printf("enough a package\r");
    } else {
        // With 300 bytes collected and a reply of 200, the last 100 are kept and then cleared from
        // buf. TcpNeed on them decides whether the next poll can deliver without new socket data.
        uint32_t surplus = total - full;
        Keep(buf + full, surplus, TcpNeed(buf + full, surplus));
        memset(buf + full, 0, surplus);
    }
    len = full;
    ++m_replies;
    return 1;
}

// Takes back the count Send made, so that IsWaiting does not wait for an answer that will not
// come.
void KJCMNETComm::NoResponses() {
    if (m_sent > 0) {
        --m_sent;
    }
}

// Adds to one traffic total for both directions; Send and Collect report each piece as it passes.
void KJCMNETComm::FluxStatistic(uint32_t n) {
    KJGStatus::GetInst()->ChangeTulveIni([n](_zTTULVEINI& ini) { ini.traffic += n; });
}

uint32_t KJCMNETComm::DNS2IP(const char* host) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host == nullptr || getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) {
        printf("phostent == null?\r");
        return 0;
    }
    // The AF_INET hint guarantees that the result is a sockaddr_in; the first address found is
    // used.
    uint32_t ip = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return ip;
}

// The first octet goes to the lowest byte: octets 1, 2, 3 and 4 give 0x04030201. An octet of 300
// becomes 44, and missing ones read as 0.
uint32_t KJCMNETComm::ADDR2IP(const char* dotted) {
    if (dotted == nullptr) {
        return 0;
    }
    uint32_t ip = 0;
    const char* p = dotted;
    for (uint32_t octet = 0; octet < 4; ++octet) {
        uint32_t value = 0;
        while (*p >= '0' && *p <= '9') {
            // Only the low 8 bits are kept, so the running value may wrap the same way.
            value = (value * 10 + static_cast<uint32_t>(*p - '0')) & 0xFFu;
            ++p;
        }
        ip |= value << (8 * octet);
        // Steps over one separator, whatever it is, but never past the end of the text.
        if (*p != '\0') {
            ++p;
        }
    }
    return ip;
}

void KJCMNETComm::CreateRandomKey(char* out) {
    // The size passed is 15, so at most 14 characters and a zero are written: a time of 10 digits
    // leaves room for 4 of the suffix. The last byte of out is not touched, which is why the
    // caller clears it.
    snprintf(out, kKeySize - 1, "%lld%s", static_cast<long long>(KJClock::Now()),
             KJNetConfig::KeySuffix());
}
