#include "net/KJCMWAPComm.h"
#include "tests/net/KJNetTestLink.h"
#include "tests/net/KJScriptedLinks.h"
#include "tests/support/KJLocalService.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A continue-session request of user 42, sequence 0x1234, with a 16-byte body: the service knows
// no session for the user and answers result 9 (session lost) without deciphering anything.
const std::string kRequest = KJHex("f1 0100 0780 3412 2a000000 10000000") + std::string(16, '\0');
const std::string kReply = KJHex("f0 0100 0880 3412 2a000000 01000000 09");

// Wraps the request for the given target as the protocol does and reads the unwrapped reply.
template <typename Target>
std::string Exchange(KJCMWAPComm& comm, Target target, uint16_t port) {
    comm.SetHttpHead(target, port, static_cast<uint32_t>(kRequest.size()));
    std::string wire(KJCMWAPComm::kHeadBufferSize, '\0');
    wire.resize(comm.AddHttpHead(&wire[0], static_cast<uint32_t>(wire.size())));
    wire += kRequest;
    EXPECT_EQ(comm.Send(reinterpret_cast<const uint8_t*>(wire.data()),
                        static_cast<uint32_t>(wire.size())),
              1);
    std::vector<uint8_t> buf(KJCMNETComm::kRecvBufferSize);
    uint32_t len = 0;
    for (int polls = 0; polls < 100; ++polls) {
        if (WaitForData(comm) && comm.Recv(buf.data(), len) == 1) {
            return std::string(reinterpret_cast<char*>(buf.data()), len);
        }
    }
    return std::string();
}

} // namespace

TEST(KJGateway, WrappedPacketReachesTheServiceAndTheReplyComesBackUnwrapped) {
    KJLocalService::Options options;
    options.gateway = true;
    KJLocalService service(options);
    KJCMWAPComm comm;
    ASSERT_EQ(comm.Connect(service.AddressWord(), service.GatewayPort()), 1);
    EXPECT_EQ(Exchange(comm, service.AddressWord(), KJLocalService::kAccountPort), kReply);
    // The same connection carries the next request, here to the service's host name.
    EXPECT_EQ(Exchange(comm, "account.korvalen.invalid", KJLocalService::kAccountPort), kReply);
    EXPECT_EQ(comm.GetRepliesReceived(), 2u);
}
