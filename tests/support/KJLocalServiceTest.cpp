/*
 * Checks the local service end to end over real sockets: one packet sent straight to the account
 * port, then the same packet inside an HTTP POST through the gateway. Both tests send kRequest and
 * expect the 16 bytes of kReply, so a change to either constant affects both. Socket connects,
 * sends and does timed reads, while the byte helpers build or load what is compared. The gateway
 * test also checks the address files, which must exist once the service object is constructed.
 */
#include "tests/support/KJLocalService.h"
#include "tests/support/KJTempDir.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

using Bytes = std::string;

// A connected loopback socket, closed with the object.
class Socket {
public:
    // A failed connect is only remembered in m_connected, so each test asserts Connected() before
    // it sends.
    Socket(const std::string& address, uint16_t port) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(port);
        inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
        m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    }
    ~Socket() { close(m_fd); }
    // A copy would close the same descriptor a second time.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    bool Connected() const { return m_connected; }
    // Makes a single send call and counts a short write as failure. MSG_NOSIGNAL makes a closed
    // peer an error result instead of a SIGPIPE that would end the test program.
    bool SendAll(const Bytes& data) {
        return send(m_fd, data.data(), data.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(data.size());
    }
    // Reads until n bytes came, the peer closed or 5 s passed without data.
    Bytes Receive(size_t n) {
        // May return more than n bytes, since a recv takes up to 2048; surplus bytes then make an
        // exact comparison fail.
        return ReceiveUntil([n](const Bytes& data) { return data.size() >= n; });
    }
    // Reads until an HTTP head and a body of n bytes came (or as Receive gives up).
    Bytes ReceiveHttp(size_t n) {
        return ReceiveUntil([n](const Bytes& data) {
            size_t end = data.find("\r\n\r\n");
            // With the blank line at offset 40 and n = 16, 60 bytes are needed: 40, 4 for the
            // separator and 16 of body.
            return end != Bytes::npos && data.size() >= end + 4 + n;
        });
    }

private:
    // Tests the condition before waiting, so one that already holds returns at once. The 5 s start
    // afresh for each chunk, and on giving up the partial data is returned for the caller to
    // compare.
    Bytes ReceiveUntil(const std::function<bool(const Bytes&)>& complete) {
        Bytes data;
        char buf[2048];
        while (!complete(data)) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0) {
                break;
            }
            ssize_t got = recv(m_fd, buf, sizeof buf, 0);
            if (got <= 0) {
                break;
            }
            data.append(buf, static_cast<size_t>(got));
        }
        return data;
    }

    int m_fd = -1;
    bool m_connected = false;
};

Bytes Hex(const char* text) {
    Bytes out;
    for (const char* p = text; p[0] != '\0' && p[1] != '\0'; p += 2) {
        if (p[0] == ' ') {
            // Stepping back one makes the loop's += 2 a net move of one: a space at index 2 leads
            // to index 3.
            --p;
            continue;
        }
        out += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
    }
    return out;
}

// A continue-session request of user 42, sequence 0x1234, with a 16-byte body: the service has
// no session for the user and answers result 9 (session lost) without deciphering anything.
const Bytes kRequest = Hex("f1 0100 0780 3412 2a000000 10000000") + Bytes(16, '\0');
// Sequence and user are echoed, low byte first (0x1234 as 34 12). The length 01000000 covers the
// one result byte, as 10000000 covers the 16 body bytes of the request.
const Bytes kReply = Hex("f0 0100 0880 3412 2a000000 01000000 09");

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each character becomes its byte and a zero, so "A" gives 41 00; this holds for ASCII input only.
Bytes Utf16(const std::string& ascii) {
    Bytes out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

} // namespace

TEST(KJLocalServiceTest, ExchangesOneRawPacket) {
    KJLocalService service;
    // rfind at position 0 can match only there, which makes it a prefix test.
    EXPECT_EQ(service.ReadyLine().rfind("ready " + service.Address() + " ", 0), 0u);
    Socket s(service.Address(), KJLocalService::kAccountPort);
    ASSERT_TRUE(s.Connected());
    ASSERT_TRUE(s.SendAll(kRequest));
    EXPECT_EQ(s.Receive(kReply.size()), kReply);

    auto log = service.LogLines();
    // Stops the test here when the count differs, since log[0] is read next.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("\"command\": \"continue-session\""), std::string::npos) << log[0];
    // 4660 is 0x1234, the sequence sent as 34 12.
    EXPECT_NE(log[0].find("\"seq\": 4660, \"user\": 42"), std::string::npos) << log[0];
}

TEST(KJLocalServiceTest, RelaysThroughTheGatewayAndWritesAddressFiles) {
    KJTempDir folder;
    KJLocalService::Options options;
    options.gateway = true;
    options.addressFolder = folder.Path();
    KJLocalService service(options);
    const std::string& a = service.Address();

    EXPECT_EQ(ReadFile(folder.Path() + "/gateway.ini"),
              Utf16("GATEWAY: " + a + ":" + std::to_string(service.GatewayPort()) + "\r\n"));
    EXPECT_EQ(ReadFile(folder.Path() + "/ipconfig.ini"),
              Utf16("CONIP: " + a + "\r\nRSSIP: " + a + "\r\n"));
    // The word has its first octet in the lowest byte, so on a little-endian host its memory holds
    // the octets in order; the file repeats these four bytes.
    uint32_t word = service.AddressWord();
    EXPECT_EQ(ReadFile(folder.Path() + "/defaultip.dat"),
              Bytes(reinterpret_cast<const char*>(&word), 4) +
                  Bytes(reinterpret_cast<const char*>(&word), 4));

    Socket s(a, service.GatewayPort());
    ASSERT_TRUE(s.Connected());
    // The socket goes to the gateway port, while X-Online-Host carries the destination with the
    // account port 8082.
    ASSERT_TRUE(s.SendAll("POST / HTTP/1.1\r\nHost:10.0.0.172:80\r\n"
                          "X-Online-Host:conn.korvalen.invalid:8082\r\n"
                          "Content-Length:" +
                          std::to_string(kRequest.size()) + "\r\nConnection: Keep-Alive\r\n\r\n" +
                          kRequest));
    Bytes reply = s.ReceiveHttp(kReply.size());
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << reply;
    EXPECT_NE(reply.find("Content-Length: 16\r\n"), std::string::npos) << reply;
    // Without this check a shorter reply would wrap the unsigned subtraction below and make substr
    // throw.
    ASSERT_GE(reply.size(), kReply.size());
    EXPECT_EQ(reply.substr(reply.size() - kReply.size()), kReply);
}
