/*
 * Drives the framed TCP link against a loopback peer and pins down what callers may rely on: a
 * reply comes out whole, once and one per poll, however its bytes were cut on the way. The fixture
 * tests start with comm already connected to peer; Poll leaves a reply in buf and len, and
 * Received turns these into a string. The plain tests build their own peer and link, because there
 * connecting or a static helper is the subject. Time comes from a fake clock, while the net error
 * and the traffic count outlive a single call, so tests set or sample them before acting.
 */
#include "core/KJGStatus.h"
#include "core/KJProcessValues.h"
#include "net/KJCMNETComm.h"
#include "net/KJNetConfig.h"
#include "net/KJNetDef.h"
#include "tests/net/KJNetTestLink.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace std::chrono_literals;

namespace {

using TcpLink = KJNetTestLink<KJCMNETComm>;

// The first octet lands in the lowest byte, so Ip(127, 0, 0, 5) is 0x0500007F. Each octet is
// widened to 32 bits before its shift; as an int, an octet of 128 or more shifted by 24 would not
// fit.
uint32_t Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return static_cast<uint32_t>(a) | static_cast<uint32_t>(b) << 8 |
           static_cast<uint32_t>(c) << 16 | static_cast<uint32_t>(d) << 24;
}

} // namespace

TEST_F(TcpLink, ReplySplitOverThreePollsComesOutOnceAndWhole) {
    // The cuts hit two different states. The first 10 bytes end before the length field at offset
    // 11, so the size is still unknown; with 60 bytes the length is there but the 100-byte body is
    // not.
    const std::string reply = ReplyPacket(100);
    ASSERT_TRUE(peer.Send(reply.substr(0, 10)));
    EXPECT_EQ(Poll(), 0);
    ASSERT_TRUE(peer.Send(reply.substr(10, 50)));
    EXPECT_EQ(Poll(), 0);
    EXPECT_EQ(comm.GetRepliesReceived(), 0u);
    ASSERT_TRUE(peer.Send(reply.substr(60)));
    ASSERT_EQ(Poll(), 1);
    EXPECT_EQ(Received(), reply);
    EXPECT_EQ(comm.GetRepliesReceived(), 1u);
    EXPECT_EQ(comm.IsAnyDataForRecv(), 0);
}

TEST_F(TcpLink, TwoRepliesInOnePollComeOutOnePerPoll) {
    const std::string first = ReplyPacket(20, 'x');
    const std::string second = ReplyPacket(30, 'y');
    ASSERT_TRUE(peer.Send(first + second));
    ASSERT_EQ(Poll(), 1);
    EXPECT_EQ(Received(), first);
    // The second is complete in the remainder: no network data is needed for it.
    EXPECT_EQ(comm.IsAnyDataForRecvFromNet(), 0);
    // IsAnyDataForRecv also counts a complete packet already held in memory. A caller that watched
    // only the socket would leave the second reply lying until more bytes came.
    ASSERT_EQ(comm.IsAnyDataForRecv(), 1);
    ASSERT_EQ(comm.Recv(buf.data(), len), 1);
    EXPECT_EQ(Received(), second);
    EXPECT_EQ(comm.GetRepliesReceived(), 2u);
}

TEST_F(TcpLink, ShortSurplusIsKeptAndJoinedToTheNextBytes) {
    const std::string first = ReplyPacket(20, 'x');
    const std::string second = ReplyPacket(40, 'y');
    // Ten bytes of the second packet do not reach its length field, so they must be kept without
    // being reported as data. The rest, sent from offset 10, makes sense only when appended to
    // them.
    ASSERT_TRUE(peer.Send(first + second.substr(0, 10)));
    ASSERT_EQ(Poll(), 1);
    EXPECT_EQ(Received(), first);
    EXPECT_EQ(comm.IsAnyDataForRecv(), 0);
    ASSERT_TRUE(peer.Send(second.substr(10)));
    ASSERT_EQ(Poll(), 1);
    EXPECT_EQ(Received(), second);
}

TEST_F(TcpLink, LargestReplyFillsTheBufferAndWhatFollowsWaitsInTheSocket) {
    // A body of kBodyLimit - 1 is the largest accepted and makes the packet exactly
    // kRecvBufferSize long, which leaves no room to read ahead into the small reply.
    const std::string big = ReplyPacket(KJCMNETComm::kBodyLimit - 1, 'z');
    const std::string small = ReplyPacket(85, 's');
    ASSERT_EQ(big.size(), KJCMNETComm::kRecvBufferSize);
    ASSERT_TRUE(peer.Send(big + small));
    ASSERT_TRUE(PollReply());
    EXPECT_EQ(len, KJCMNETComm::kRecvBufferSize);
    // Compared inside EXPECT_TRUE so that a failure does not print two strings of the full buffer
    // size.
    EXPECT_TRUE(Received() == big);
    ASSERT_TRUE(PollReply());
    EXPECT_EQ(Received(), small);
}

struct BadHead {
    const char* name;
    std::string bytes;
};

TEST_F(TcpLink, ReplyThatIsNoPacketGives251AndDisconnects) {
    // Each case must be refused on what has arrived, without waiting for more. Two bytes are
    // enough to reject a wrong start, and 64 bytes of an overlong packet are enough to reject its
    // length. The all-ones length, 0xFFFFFFFF, would wrap to a small number if a header size were
    // added to it in 32 bits.
    const BadHead cases[] = {
        {"start byte", ReplyPacket(4, 'b', XT_START_REQUEST)},
        {"short with wrong start", std::string("\x17\x01", 2)},
        {"body too long", ReplyPacket(KJCMNETComm::kBodyLimit).substr(0, 64)},
        {"body length all ones", ReplyPacket(0).replace(11, 4, "\xFF\xFF\xFF\xFF")},
    };
    for (const BadHead& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused packet closes the link, so every case after the first needs a fresh
        // connection.
        if (comm.IsConnect() == 0) {
            ASSERT_EQ(comm.Connect(KJLoopbackPeer::Address(), peer.Port()), 1);
            ASSERT_TRUE(peer.Accept());
        }
        // Overwrites the code left by the previous case, which would otherwise satisfy the check
        // below by itself.
        SetNetError(NETERR_CONNECTING);
        ASSERT_TRUE(peer.Send(c.bytes));
        EXPECT_EQ(Poll(), 0);
        EXPECT_EQ(GetNetError(), NETERR_BAD_HEADER);
        EXPECT_EQ(comm.IsConnect(), 0);
        EXPECT_TRUE(peer.SeesClose());
    }
}

TEST_F(TcpLink, PeerCloseGives243AndDisconnects) {
    peer.CloseConnection();
    EXPECT_EQ(Poll(), 0);
    EXPECT_EQ(GetNetError(), NETERR_RECV_FAILED);
    EXPECT_EQ(comm.IsConnect(), 0);
    EXPECT_EQ(comm.IsConnecting(), 0);
}

TEST_F(TcpLink, SendDeliversEveryByteAndCountsTraffic) {
    // The traffic counter belongs to a process-wide object and may already hold counts from other
    // tests, so only the difference is compared. It covers both directions: the request and the
    // reply.
    const uint32_t before = KJGStatus::GetInst()->GetTulveIni().traffic;
    const std::string request = "\xF1request bytes";
    clock.Advance(3000);
    ASSERT_EQ(comm.Send(reinterpret_cast<const uint8_t*>(request.data()),
                        static_cast<uint32_t>(request.size())),
              1);
    EXPECT_EQ(peer.Read(request.size()), request);
    EXPECT_EQ(comm.GetRequestsSent(), 1u);
    // The time of the last exchange is the millisecond clock cut to its low 32 bits, hence the
    // modulo.
    EXPECT_EQ(comm.GetLastExchangeTime(), static_cast<uint32_t>((kStart + 3000) % (1ll << 32)));
    const std::string reply = ReplyPacket(5);
    ASSERT_TRUE(peer.Send(reply));
    ASSERT_EQ(Poll(), 1);
    EXPECT_EQ(KJGStatus::GetInst()->GetTulveIni().traffic - before, request.size() + reply.size());
}

TEST_F(TcpLink, SendWithoutConnectionSendsNothing) {
    comm.DisConnect();
    const uint8_t byte = 1;
    SetNetError(NETERR_CONNECTING);
    EXPECT_EQ(comm.Send(&byte, 1), 0);
    EXPECT_EQ(comm.Send(nullptr, 1), 0);
    // Sending on a closed link is reported by the return value alone; the earlier error code
    // stays.
    EXPECT_EQ(GetNetError(), NETERR_CONNECTING);
}

TEST_F(TcpLink, WaitingGivesUpOnceAfterHundredSecondsOfSilence) {
    const uint8_t byte = 1;
    ASSERT_EQ(comm.Send(&byte, 1), 1);
    // Exactly 100 seconds of silence still counts as waiting; the 101st ends it. Giving up levels
    // the reply count with the request count, so the next call has nothing outstanding, and the
    // connection stays open.
    clock.Advance(100000);
    EXPECT_EQ(comm.IsWaiting(), 1);
    clock.Advance(1000);
    EXPECT_EQ(comm.IsWaiting(), 0);
    EXPECT_EQ(comm.GetRepliesReceived(), comm.GetRequestsSent());
    EXPECT_EQ(comm.IsWaiting(), 0);
    EXPECT_EQ(comm.IsConnect(), 1);
}

TEST_F(TcpLink, WaitingStopsWhenTheRequestExpectsNoAnswer) {
    const uint8_t byte = 1;
    ASSERT_EQ(comm.Send(&byte, 1), 1);
    EXPECT_EQ(comm.IsWaiting(), 1);
    comm.NoResponses();
    EXPECT_EQ(comm.IsWaiting(), 0);
}

TEST(KJCMNETComm, ConnectRefusesAddressesEndingInZeroAndPortZero) {
    KJLoopbackPeer peer;
    struct Case {
        uint32_t ip;
        uint16_t port;
    };
    // A zero last octet is enough for refusal, whatever the other three hold. The final Accept
    // then shows that no attempt reached the listener.
    const Case cases[] = {
        {0, peer.Port()}, {Ip(127, 0, 0, 0), peer.Port()}, {Ip(10, 1, 2, 0), peer.Port()},
        {KJLoopbackPeer::Address(), 0}};
    for (const Case& c : cases) {
        KJCMNETComm comm;
        SetNetError(NETERR_CONNECTING);
        EXPECT_EQ(comm.Connect(c.ip, c.port), 0);
        EXPECT_EQ(GetNetError(), NETERR_BAD_ADDRESS);
        EXPECT_EQ(comm.IsConnecting(), 0);
        EXPECT_EQ(comm.IsConnect(), 0);
    }
    EXPECT_FALSE(peer.Accept(100ms));
}

TEST(KJCMNETComm, RefusedConnectLeavesNoSocket) {
    uint16_t port;
    {
        // The peer ends with the inner block, which leaves a port number that was valid a moment
        // ago but has no listener.
        KJLoopbackPeer gone;
        port = gone.Port();
    }
    KJCMNETComm comm;
    EXPECT_EQ(comm.Connect(KJLoopbackPeer::Address(), port), 0);
    EXPECT_EQ(comm.IsConnecting(), 0);
    EXPECT_EQ(comm.IsWaiting(), 0);
}

TEST(KJCMNETComm, ReconnectStartsWithNothingKept) {
    KJLoopbackPeer peer;
    KJCMNETComm comm;
    ASSERT_EQ(comm.Connect(KJLoopbackPeer::Address(), peer.Port()), 1);
    ASSERT_TRUE(peer.Accept());
    const std::string half = ReplyPacket(50).substr(0, 30);
    ASSERT_TRUE(peer.Send(half));
    ASSERT_TRUE(WaitForData(comm));
    std::vector<uint8_t> buf(KJCMNETComm::kRecvBufferSize);
    uint32_t len = 0;
    EXPECT_EQ(comm.Recv(buf.data(), len), 0);
    // Connects again without DisConnect while 30 bytes of an unfinished reply are held. Were they
    // kept, the next packet would be appended to them and come out damaged or not at all.
    ASSERT_EQ(comm.Connect(KJLoopbackPeer::Address(), peer.Port()), 1);
    ASSERT_TRUE(peer.Accept());
    const std::string whole = ReplyPacket(3);
    ASSERT_TRUE(peer.Send(whole));
    ASSERT_TRUE(WaitForData(comm));
    ASSERT_EQ(comm.Recv(buf.data(), len), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data()), len), whole);
}

TEST(KJCMNETComm, DottedAddressesReadOctetByOctet) {
    struct Case {
        const char* text;
        uint32_t ip;
    };
    // Missing octets read as zero, an octet above 255 keeps its low eight bits (300 becomes 44),
    // and letters read as zero.
    const Case cases[] = {
        {"127.0.0.1", Ip(127, 0, 0, 1)}, {"10.0.0.172", Ip(10, 0, 0, 172)},
        {"1.2.3", Ip(1, 2, 3, 0)},       {"300.1.1.1", Ip(300 & 0xFF, 1, 1, 1)},
        {"a.b.c.d", 0},                  {"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KJCMNETComm::ADDR2IP(c.text), c.ip) << c.text;
    }
    EXPECT_EQ(KJCMNETComm::ADDR2IP(nullptr), 0u);
    EXPECT_EQ(KJCMNETComm::DNS2IP("127.0.0.9"), Ip(127, 0, 0, 9));
}

TEST(KJCMNETComm, KeyTextIsTheTimeAndTheSuffixInFourteenCharacters) {
    // 1704067200123 ms is cut to whole seconds, 1704067200: ten digits, which with four suffix
    // characters make fourteen.
    KJFakeClock clock(1704067200123);
    char key[KJCMNETComm::kKeySize] = {};
    KJCMNETComm::CreateRandomKey(key);
    EXPECT_EQ(std::string(key), std::string("1704067200") + KJNetConfig::KeySuffix());
    EXPECT_EQ(strlen(KJNetConfig::KeySuffix()), 4u);
    // A five-character suffix shows the cut: only 9876 is used.
    KJNetConfig::SetKeySuffix("98765");
    memset(key, 0, sizeof(key));
    KJCMNETComm::CreateRandomKey(key);
    // The suffix is a static setting, so it is cleared again for the tests that follow.
    KJNetConfig::SetKeySuffix(nullptr);
    EXPECT_EQ(std::string(key), "17040672009876");
    EXPECT_EQ(key[15], 0);
}
