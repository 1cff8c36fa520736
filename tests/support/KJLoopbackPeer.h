// A scripted server for transport tests: listens on 127.0.0.1 at an ephemeral port, accepts the
// transport's connection, reads what it sent and plays bytes back (whole, split over several
// sends, merged) or closes. Synchronous: every call runs on the test's thread and waits at most
// the given time. Binds the loopback address only.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class KJLoopbackPeer {
public:
    KJLoopbackPeer();
    ~KJLoopbackPeer();
    KJLoopbackPeer(const KJLoopbackPeer&) = delete;
    KJLoopbackPeer& operator=(const KJLoopbackPeer&) = delete;

    // 127.0.0.1 as the transports take it (first octet in the lowest byte).
    static uint32_t Address();
    uint16_t Port() const { return m_port; }

    // Takes the next pending connection (closing a previous one); false when none came in time.
    bool Accept(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Writes all bytes in one send.
    bool Send(const std::string& bytes);
    // Exactly n bytes from the connection, or fewer when they did not come in time.
    std::string Read(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // One HTTP request: the head up to its blank line and the Content-Length bytes behind it.
    std::string ReadHttpRequest(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // True when the other side closed the connection within the time.
    bool SeesClose(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    void CloseConnection();
    // Stops listening: later connects to the port are refused.
    void CloseListener();

private:
    bool WaitReadable(int fd, std::chrono::milliseconds timeout);

    int m_listener = -1;
    int m_conn = -1;
    uint16_t m_port = 0;
};
