/*
 * Pins the byte layout of the account request bodies and the reading of the answers, without any
 * network. Requests are built into a local buffer and compared with hex text; answers are prepared
 * as raw bytes and read back through CRecvPacket.
 */
#include "core/CSendPacket.h"
#include "net/KJAccountPackets.h"
#include "tests/net/KJScriptedLinks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the length explicitly because the bodies contain zero bytes, which would end a plain C
// string.
std::string Body(const uint8_t* buf, uint32_t n) { return std::string(reinterpret_cast<const char*>(buf), n); }

TEST(AccountPackets, RegisterAndLoginBodiesAreLaidOutFieldByField) {
    uint8_t buf[128];
    uint32_t n = KJAccountPackets::Register(buf, sizeof buf, "CID", 7, "pw", 1029);
    // Numbers are little-endian and a text is preceded by a 16-bit length that counts its
    // terminator: "CID" gives 0400 43494400, and 1029, which is 0x0405, gives 0504.
    EXPECT_EQ(Body(buf, n), KJHex("0400 43494400 07000000 0300 707700 0504"));

    const uint8_t value[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    n = KJAccountPackets::Login(buf, sizeof buf, {10001, 1029, 259, value, 2, 1, "pw", "CID"});
    EXPECT_EQ(Body(buf, n), KJHex("11270000 0504 0301 0102030405060708090A0B0C0D0E0F10 02 01 "
                                "0300 707700 0400 43494400"));

    n = KJAccountPackets::GetAllUserID(buf, sizeof buf, "CID");
    EXPECT_EQ(Body(buf, n), KJHex("0400 43494400"));
    n = KJAccountPackets::Heartbeat(buf, sizeof buf);
    EXPECT_EQ(Body(buf, n), KJHex("42484A4B"));
}

TEST(AccountPackets, BodyThatDoesNotFitIsNotHandedOnHalfWritten) {
    uint8_t buf[12];
    // The first text takes 6 bytes and the number 4, leaving 2 of 12; the password needs 11, so
    // the overflow happens midway and the result must be 0.
    EXPECT_EQ(KJAccountPackets::Register(buf, sizeof buf, "CID", 7, "password", 1029), 0u);
    EXPECT_EQ(KJAccountPackets::UserIdOnly(buf, 3, 5), 0u);
}

TEST(AccountPackets, LoginAnswerWithAnOverlongNicknameKeepsTheFieldsBehindIt) {
    uint8_t buf[512] = {};
    CSendPacket p(buf, sizeof buf);
    p.WritePacket("0123456789abcdef", 16);
    p << uint64_t{0x1122334405000A7Fu} << uint16_t{9} << uint8_t{1} << KJGap{10};
    kjchar empty[1] = {0};
    p << empty;
    kjchar longNick[70];
    for (kjchar& c : longNick) {
        c = u'n';
    }
    // 69 characters and a terminator: too long for the answer's field, so the nickname reads empty
    // while the value behind it must still be found.
    longNick[69] = 0;
    p << longNick << uint32_t{2};
    CRecvPacket in(buf, p.GetSize());
    KJLoginAnswer answer{};
    KJAccountPackets::ReadLogin(in, &answer);
    // Only the low 32 bits of the 64-bit value written above.
    EXPECT_EQ(answer.business, 0x05000A7Fu);
    EXPECT_EQ(answer.nick[0], 0);
    EXPECT_EQ(answer.accountMode, 2u);
    EXPECT_EQ(in.Left(), 0u);
}

TEST(AccountPackets, UserIdAnswerKeepsAtMostEightAndReportsTheStatedCount) {
    // States three ids but holds two, so the count returned is 3 while the third slot stays 0.
    std::string body = KJHex("03 01000000 02000000");
    CRecvPacket in(body.data(), static_cast<uint32_t>(body.size()));
    uint32_t ids[KJAccountPackets::kMaxUserIds] = {};
    EXPECT_EQ(KJAccountPackets::ReadUserIds(in, ids), 3);
    EXPECT_EQ(ids[0], 1u);
    EXPECT_EQ(ids[1], 2u);
    EXPECT_EQ(ids[2], 0u) << "a missing id reads 0";
}

} // namespace
