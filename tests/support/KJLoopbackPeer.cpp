/*
 * Plays the server side of a TCP conversation from the test's own thread. The constructor binds
 * and listens, Accept turns a pending connect into the one current connection, and Send, the reads
 * and SeesClose then work on it. Both descriptors use -1 for closed, so closing twice is harmless
 * and calls without a connection return at once with false or no bytes.
 */
#include "tests/support/KJLoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
// Big enough that a whole scripted reply fits the peer's send buffer, so Send never waits for
// the transport to read.
constexpr int kSendBuffer = 1 << 20;
} // namespace

KJLoopbackPeer::KJLoopbackPeer() {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free one; getsockname reads it back after the bind.
    addr.sin_port = 0;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        listen(m_listener, 8) != 0) {
        // A constructor has no result to report through, and no test could go on without a
        // listener.
        abort();
    }
    socklen_t len = sizeof(addr);
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
}

KJLoopbackPeer::~KJLoopbackPeer() {
    CloseConnection();
    CloseListener();
}

// Network order puts 127 first in memory, which is the lowest byte on a little-endian host.
uint32_t KJLoopbackPeer::Address() { return htonl(INADDR_LOOPBACK); }

bool KJLoopbackPeer::WaitReadable(int fd, std::chrono::milliseconds timeout) {
    pollfd p{fd, POLLIN, 0};
    int r;
    // A signal may interrupt poll; the retry waits the full timeout again.
    do {
        r = poll(&p, 1, static_cast<int>(timeout.count()));
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

bool KJLoopbackPeer::Accept(std::chrono::milliseconds timeout) {
    // The previous connection goes even when no new one arrives.
    CloseConnection();
    if (m_listener < 0 || !WaitReadable(m_listener, timeout)) {
        return false;
    }
    m_conn = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (m_conn < 0) {
        return false;
    }
    int size = kSendBuffer;
    setsockopt(m_conn, SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
    return true;
}

bool KJLoopbackPeer::Send(const std::string& bytes) {
    if (m_conn < 0) {
        return false;
    }
    ssize_t n = send(m_conn, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return n == static_cast<ssize_t>(bytes.size());
}

std::string KJLoopbackPeer::Read(size_t n, std::chrono::milliseconds timeout) {
    std::string got;
    // One deadline covers all chunks: if the first takes 2 s of 5, the rest have 3 s left.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    char chunk[4096];
    while (m_conn >= 0 && got.size() < n) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !WaitReadable(m_conn, left)) {
            break;
        }
        // Capped at what is still missing, so bytes of a following message stay in the socket for
        // the next Read.
        ssize_t r = recv(m_conn, chunk, std::min(sizeof(chunk), n - got.size()), 0);
        if (r <= 0) {
            break;
        }
        got.append(chunk, static_cast<size_t>(r));
    }
    return got;
}

std::string KJLoopbackPeer::ReadHttpRequest(std::chrono::milliseconds timeout) {
    std::string got;
    while (got.find("\r\n\r\n") == std::string::npos) {
        // Single bytes keep the head from swallowing body bytes. The timeout therefore applies to
        // each byte, and to the body once more.
        std::string byte = Read(1, timeout);
        if (byte.empty()) {
            return got;
        }
        got += byte;
    }
    size_t at = got.find("Content-Length:");
    // 15 is the length of "Content-Length:", and strtoul skips the space after it. Without the
    // header the body is 0 and Read returns at once.
    size_t body = at == std::string::npos ? 0 : strtoul(got.c_str() + at + 15, nullptr, 10);
    return got + Read(body, timeout);
}

bool KJLoopbackPeer::SeesClose(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    char chunk[256];
    while (m_conn >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !WaitReadable(m_conn, left)) {
            return false;
        }
        ssize_t r = recv(m_conn, chunk, sizeof(chunk), 0);
        // Data still arriving is discarded; an end of stream (0) and an error such as a reset (-1)
        // both count as closed.
        if (r <= 0) {
            return true;
        }
    }
    return false;
}

void KJLoopbackPeer::CloseConnection() {
    if (m_conn >= 0) {
        close(m_conn);
        m_conn = -1;
    }
}

void KJLoopbackPeer::CloseListener() {
    if (m_listener >= 0) {
        close(m_listener);
        m_listener = -1;
    }
}
