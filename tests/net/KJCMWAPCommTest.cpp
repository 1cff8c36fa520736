/*
 * Checks the link that carries requests through an HTTP proxy: the head built for a request, and
 * the parsing of the answers back into bare bodies. The first tests need no connection and work on
 * SetHttpHead, AddHttpHead and GetContentLen alone. The fixture tests let the peer send raw HTTP
 * text, cut or joined at awkward places, and look at what Poll hands out. The last two move the
 * fake clock to separate two time rules: the idle limit that IsConnect applies and the longer
 * limit of IsWaiting.
 */
#include "core/KJProcessValues.h"
#include "net/KJCMWAPComm.h"
#include "net/KJNetConfig.h"
#include "net/KJNetDef.h"
#include "tests/net/KJNetTestLink.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace std::chrono_literals;

namespace {

using HttpLink = KJNetTestLink<KJCMWAPComm>;

// AddHttpHead returns the number of bytes written, and 0 when there is no head or it does not fit,
// so a failure shows up here as an empty string.
std::string Head(const KJCMWAPComm& comm) {
    char out[KJCMWAPComm::kHeadBufferSize];
    uint32_t n = comm.AddHttpHead(out, sizeof(out));
    return std::string(out, n);
}

// Builds a matching length header from the body, so Ok("first") announces 5. Tests that need a
// wrong or missing length write their head by hand.
std::string Ok(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// ASSERT_EQ needs a void function and leaves only this helper, not the calling test. The byte sent
// starts both the idle time and the waiting for a reply.
void SendOne(KJCMWAPComm& comm) {
    const uint8_t byte = 1;
    ASSERT_EQ(comm.Send(&byte, 1), 1);
}

} // namespace

TEST(KJCMWAPComm, HeadNamesTheProxyTheTargetAndTheBodyLength) {
    KJCMWAPComm comm;
    // The address is read low byte first: 0x0500007F becomes 127.0.0.5. Host names the proxy,
    // while the real target travels in X-Online-Host.
    comm.SetHttpHead(0x0500007Fu, 8082, 31);
    EXPECT_EQ(Head(comm), std::string("POST / HTTP/1.1\r\nHost:") + KJNetConfig::ProxyAddress() +
                              ":80\r\nX-Online-Host:127.0.0.5:8082\r\nContent-Length:31\r\n"
                              "Connection: Keep-Alive\r\n\r\n");
    KJNetConfig::SetProxyAddress("127.0.0.200");
    comm.SetHttpHead("feed.korvalen.invalid", 8085, 7);
    EXPECT_EQ(Head(comm), "POST / HTTP/1.1\r\nHost:127.0.0.200:80\r\n"
                          "X-Online-Host:feed.korvalen.invalid:8085\r\nContent-Length:7\r\n"
                          "Connection: Keep-Alive\r\n\r\n");
    // Without an address, or without a port as in the last case, there is no target to name and
    // the X-Online-Host line is left out altogether.
    comm.SetHttpHead(0u, 8082, 0);
    EXPECT_EQ(Head(comm), "POST / HTTP/1.1\r\nHost:127.0.0.200:80\r\nContent-Length:0\r\n"
                          "Connection: Keep-Alive\r\n\r\n");
    comm.SetHttpHead("account.invalid", 0, 3);
    EXPECT_EQ(Head(comm).find("X-Online-Host"), std::string::npos);
    // The proxy address is a static setting shared with other tests, so the override is removed.
    KJNetConfig::SetProxyAddress(nullptr);
}

TEST(KJCMWAPComm, HeadIsCopiedOnlyWhereItFits) {
    KJCMWAPComm comm;
    char out[8];
    // No head has been set yet, so there is nothing to copy.
    EXPECT_EQ(comm.AddHttpHead(out, sizeof(out)), 0u);
    comm.SetHttpHead(0x0100007Fu, 80, 1);
    EXPECT_EQ(comm.AddHttpHead(nullptr, 100), 0u);
    EXPECT_EQ(comm.AddHttpHead(out, sizeof(out)), 0u);
    // The name alone takes as many bytes as the head buffer has, so the lines around it cannot
    // fit, and no head is given rather than a cut one.
    const std::string longName(KJCMWAPComm::kHeadBufferSize, 'h');
    comm.SetHttpHead(longName.c_str(), 80, 1);
    EXPECT_EQ(Head(comm), "");
}

TEST(KJCMWAPComm, LengthHeaderReadsEitherSpelling) {
    struct Case {
        const char* head;
        uint32_t length;
    };
    // When both spellings occur, the one with the small l wins even if it comes second, giving 4
    // and not 9. Blanks and tabs before the number are skipped and reading stops at the first
    // non-digit, so 12x is 12. A missing header or colon gives 0, and a number too large for 32
    // bits is held at 0xFFFFFFFF instead of wrapping to a plausible small length.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-length: 20\r\n\r\n", 20},
        {"HTTP/1.1 200 OK\r\nContent-Length:7\r\n\r\n", 7},
        {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\nContent-length: 4\r\n\r\n", 4},
        {"HTTP/1.1 200 OK\r\nContent-Length:\t 12x\r\n\r\n", 12},
        {"HTTP/1.1 200 OK\r\nServer: x\r\n\r\n", 0},
        {"HTTP/1.1 200 OK\r\nContent-Length 5\r\n\r\n", 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KJCMWAPComm::GetContentLen(reinterpret_cast<const uint8_t*>(c.head),
                                             static_cast<uint32_t>(strlen(c.head))),
                  c.length)
            << c.head;
    }
}

TEST_F(HttpLink, ReplyBodyComesOutWithItsLength) {
    const std::string body(20, 'q');
    ASSERT_TRUE(peer.Send("HTTP/1.1 200 OK\r\nContent-length: 20\r\n\r\n" + body));
    ASSERT_EQ(Poll(), 1);
    EXPECT_EQ(Received(), body);
    EXPECT_EQ(buf[20], 0);
    EXPECT_EQ(comm.GetRepliesReceived(), 1u);
}

TEST_F(HttpLink, ReplyWithoutLengthHeaderIsCompleteAndEmpty) {
    ASSERT_TRUE(peer.Send("HTTP/1.1 200 OK\r\nServer: gateway\r\n\r\n"));
    // A value that cannot be right, so the 0 checked below must have been written by Recv.
    len = 99;
    ASSERT_TRUE(WaitForData(comm));
    ASSERT_EQ(comm.Recv(buf.data(), len), 1);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(comm.GetRepliesReceived(), 1u);
}

TEST_F(HttpLink, StatusOtherThan200Gives250) {
    ASSERT_TRUE(peer.Send("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!"));
    EXPECT_EQ(Poll(), 0);
    EXPECT_EQ(GetNetError(), NETERR_HTTP_STATUS);
    EXPECT_EQ(comm.IsConnect(), 0);
}

TEST_F(HttpLink, HeadSplitOverTwoPollsIsKept) {
    SetNetError(NETERR_CONNECTING);
    // The cut falls inside a header name, before the blank line that ends the head. An unfinished
    // head is no error: the code set above must survive and the link stays open.
    ASSERT_TRUE(peer.Send("HTTP/1.1 200 OK\r\nContent-Le"));
    EXPECT_EQ(Poll(), 0);
    EXPECT_EQ(GetNetError(), NETERR_CONNECTING);
    EXPECT_EQ(comm.IsAnyDataForRecv(), 0);
    ASSERT_TRUE(peer.Send("ngth: 5\r\n\r\nhello"));
    ASSERT_EQ(Poll(), 1);
    EXPECT_EQ(Received(), "hello");
}

TEST_F(HttpLink, BodySplitOverTwoPollsIsJoined) {
    const std::string reply = Ok(std::string(3000, 'w'));
    // The head from Ok is 81 bytes long here, so the first 100 bytes carry 19 of the 3000 body
    // bytes.
    ASSERT_TRUE(peer.Send(reply.substr(0, 100)));
    EXPECT_EQ(Poll(), 0);
    ASSERT_TRUE(peer.Send(reply.substr(100)));
    ASSERT_EQ(Poll(), 1);
    EXPECT_EQ(Received(), std::string(3000, 'w'));
}

TEST_F(HttpLink, BytesBehindAReplyBelongToTheNextOne) {
    // One write holds two whole answers and the first ten bytes of a third. The second must come
    // out of the remainder without new network data; the third must wait for the rest of its
    // status line.
    ASSERT_TRUE(peer.Send(Ok("first") + Ok("second") + "HTTP/1.1 2"));
    ASSERT_EQ(Poll(), 1);
    EXPECT_EQ(Received(), "first");
    ASSERT_EQ(comm.IsAnyDataForRecv(), 1);
    ASSERT_EQ(comm.Recv(buf.data(), len), 1);
    EXPECT_EQ(Received(), "second");
    EXPECT_EQ(comm.IsAnyDataForRecv(), 0);
    ASSERT_TRUE(peer.Send("00 OK\r\nContent-Length: 5\r\n\r\nthird"));
    ASSERT_EQ(Poll(), 1);
    EXPECT_EQ(Received(), "third");
}

TEST_F(HttpLink, LengthBeyondTheBufferGives250AndDisconnects) {
    // The announced length alone decides: only three body bytes ever arrive, and waiting for the
    // rest would never end within the buffer.
    ASSERT_TRUE(peer.Send("HTTP/1.1 200 OK\r\nContent-Length: 300000\r\n\r\nabc"));
    EXPECT_EQ(Poll(), 0);
    EXPECT_EQ(GetNetError(), NETERR_HTTP_STATUS);
    EXPECT_EQ(comm.IsConnect(), 0);
    EXPECT_TRUE(peer.SeesClose());
}

TEST_F(HttpLink, TwentyOneSecondsIdleMeansReconnecting) {
    SendOne(comm);
    // Twenty seconds idle is still connected, twenty-one is not. By then the peer sees the socket
    // closed, so the caller has to connect again before sending.
    clock.Advance(20000);
    EXPECT_EQ(comm.IsConnect(), 1);
    clock.Advance(1000);
    EXPECT_EQ(comm.IsConnect(), 0);
    EXPECT_TRUE(peer.SeesClose());
    ASSERT_EQ(comm.Connect(KJLoopbackPeer::Address(), peer.Port()), 1);
    ASSERT_TRUE(peer.Accept());
    SendOne(comm);
    EXPECT_EQ(comm.IsConnect(), 1);
    // The first byte on the wire is the caller's own: Send puts no HTTP head in front, so the
    // caller has to add it.
    EXPECT_EQ(peer.Read(1), "\x01");
}

TEST_F(HttpLink, WaitingIgnoresTheIdleRuleUntilHundredSeconds) {
    SendOne(comm);
    // Past the idle limit but still short of the waiting limit: a slow answer must not be given up
    // early. The next step brings the silence to 101 seconds.
    clock.Advance(21000);
    EXPECT_EQ(comm.IsWaiting(), 1);
    clock.Advance(80000);
    EXPECT_EQ(comm.IsWaiting(), 0);
    EXPECT_EQ(comm.IsWaiting(), 0);
}
