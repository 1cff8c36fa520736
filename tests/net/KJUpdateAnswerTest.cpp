// Update answers on the real protocol over scripted transports: only an answer to an update
// request the reader sent touches the update archive.
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "net/KJNetDef.h"
#include "net/KJServerLinks.h"
#include "tests/net/KJProtocolFixture.h"
#include "tests/net/KJScriptedLinks.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {
// Every test starts logged in, with the card's directories in place under the test root. Make and
// LogIn come last because the reader is built over that tree.
class UpdateAnswer : public KJProtocolFixture {
protected:
    void SetUp() override {
        KJProtocolFixture::SetUp();
        // mkdir makes one level per call, so /mmc has to exist before /mmc/mmca1.
        mkdir((Root() + "/mmc").c_str(), 0777);
        mkdir((Root() + "/mmc/mmca1").c_str(), 0777);
        Make();
        LogIn();
    }
    std::string Install(const std::string& name) const {
        return Root() + "/mmc/mmca1/Korvalen/install/" + name;
    }
    static bool Exists(const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0;
    }
    // Three u16, u32 offset, u32 length, u32 remaining, then the data, behind result 0.
    static std::string Chunk(uint32_t offset, const std::string& data, uint32_t remaining) {
        // Lowest byte first: 3 becomes 03 00 00 00.
        auto u32 = [](uint32_t v) {
            return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                               static_cast<char>((v >> 16) & 0xFF),
                               static_cast<char>(v >> 24)};
        };
        return std::string(1, '\0') + std::string(6, '\0') + u32(offset) +
               u32(static_cast<uint32_t>(data.size())) + u32(remaining) + data;
    }
};
} // namespace

TEST_F(UpdateAnswer, AnUnaskedAnswerWritesNothing) {
    Send(PREQ_GET_BALANCE);
    KJScriptedLink* link = LinkOf(LINK_BUSINESS);
    ASSERT_NE(link, nullptr);
    // The answer is pushed straight onto the link while a balance request is waiting. With offset
    // 0 and nothing remaining it is a whole archive in one piece, so accepting it would leave a
    // file behind or set the pending flag.
    link->replies.push_back({KJReplyPacket(CMD_GET_UPDATE_ACK, 4321, Chunk(0, "PK", 0), kUser)});
    protocol->CheckIfAnyNetworkData();
    EXPECT_FALSE(Exists(Install("linuxtmp.tar")));
    EXPECT_FALSE(Exists(Install("linuxupdate.tar.gz")));
    EXPECT_EQ(Ini()->updatePending, 0);
}

TEST_F(UpdateAnswer, AnAskedArchiveIsWrittenPieceByPieceAndMarkedForTheLauncher) {
    protocol->Links().SetUpdateAddress(BusinessIp());
    Send(PREQ_GET_UPDATE);
    ASSERT_TRUE(Exists(Install("linuxtmp.tar"))) << "measured, so made";
    // Three of six bytes: offset 0, length 3, 3 remaining. The data stays under the temporary name
    // and the pending flag stays 0.
    Answer(LINK_BUSINESS, CMD_GET_UPDATE_ACK, Chunk(0, "abc", 3));
    protocol->CheckIfAnyNetworkData();
    EXPECT_EQ(KJReadFile(Install("linuxtmp.tar")), "abc");
    EXPECT_EQ(Ini()->updatePending, 0);
    Send(PREQ_GET_UPDATE);
    // Offset 3 continues right behind "abc" and 0 remaining ends the archive. The temporary file
    // is gone, the final name holds all six bytes and only now is updatePending 1.
    Answer(LINK_BUSINESS, CMD_GET_UPDATE_ACK, Chunk(3, "def", 0));
    protocol->CheckIfAnyNetworkData();
    EXPECT_FALSE(Exists(Install("linuxtmp.tar")));
    EXPECT_EQ(KJReadFile(Install("linuxupdate.tar.gz")), "abcdef");
    EXPECT_EQ(Ini()->updatePending, 1);
}
