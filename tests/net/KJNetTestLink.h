// A transport connected to a scripted loopback peer, with a frozen clock, a receive buffer of the
// protocol's size and helpers that poll the way the protocol does.
#pragma once

#include "core/XT_HEAD.h"
#include "net/KJCMNETComm.h"
#include "tests/support/KJFakeClock.h"
#include "tests/support/KJLoopbackPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// A reply packet: head with the given body length and a body of fill bytes.
std::string ReplyPacket(uint32_t bodyLen, char fill = 'b', uint8_t start = XT_START_REPLY);

// True once the transport reports something to read (a whole kept reply or socket data).
template <typename Comm>
bool WaitForData(Comm& comm, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (comm.IsAnyDataForRecv() == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

template <typename Comm> class KJNetTestLink : public ::testing::Test {
protected:
    static constexpr int64_t kStart = 1704067200000; // 2024-01-01 00:00:00 UTC

    void SetUp() override {
        ASSERT_EQ(comm.Connect(KJLoopbackPeer::Address(), peer.Port()), 1);
        ASSERT_TRUE(peer.Accept());
    }

    // One poll once data is there: the receive the protocol would make.
    int Poll() {
        len = 0;
        EXPECT_TRUE(WaitForData(comm));
        return comm.Recv(buf.data(), len);
    }
    // Polls until a reply comes out (a big reply may take several polls); false on time-out.
    bool PollReply(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (WaitForData(comm, timeout) && comm.Recv(buf.data(), len) == 1) {
                return true;
            }
        }
        return false;
    }
    std::string Received() const {
        return std::string(reinterpret_cast<const char*>(buf.data()), len);
    }

    KJFakeClock clock{kStart};
    KJLoopbackPeer peer;
    Comm comm;
    std::vector<uint8_t> buf = std::vector<uint8_t>(KJCMNETComm::kRecvBufferSize);
    uint32_t len = 0;
};
