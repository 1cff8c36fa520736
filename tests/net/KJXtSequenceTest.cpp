/*
 * Checks how packets get their 16-bit sequence numbers from a millisecond clock and how such a
 * number lands in a packet head. The number is the clock's whole second cut to 16 bits, or one
 * more when that would repeat the number given last. The fixture puts a settable clock behind the
 * sequence, so a test moves time by changing g_now before it calls Next. The last test reads the
 * system clock itself.
 */
#include "net/KJXtSequence.h"

#include "core/CSendPacket.h"
#include "net/KJNetDef.h"

#include <gtest/gtest.h>

#include <ctime>
#include <vector>

namespace {
uint32_t g_now = 0;
uint32_t FakeClock() { return g_now; }

class KJXtSequenceTest : public ::testing::Test {
protected:
    void SetUp() override { KJXtSequence::SetClock(&FakeClock); }
    void TearDown() override { KJXtSequence::SetClock(nullptr); }
};
} // namespace

TEST_F(KJXtSequenceTest, PacketsOfOneSecondGetTAndTPlusOneAndTheThirdTAgain) {
    KJXtSequence sequence;
    // Second 1234567 cut to 16 bits is 54919. The 10 ms and the 900 added later stay within that
    // second, while the 2000 after that reach second 1234569, hence t + 2.
    g_now = 1234567u * 1000u + 10;
    const uint16_t t = static_cast<uint16_t>(1234567u);
    EXPECT_EQ(sequence.Next(), t);
    g_now += 900;
    EXPECT_EQ(sequence.Next(), t + 1);
    EXPECT_EQ(sequence.Next(), t);
    EXPECT_EQ(sequence.Current(), t);
    g_now += 2000;
    EXPECT_EQ(sequence.Next(), t + 2);
}

TEST_F(KJXtSequenceTest, TheFirstPacketAtSecondZeroStillDiffersFromTheStartValue) {
    // The number starts at 0, so a clock at second 65536 * k gives 1 for the first packet.
    KJXtSequence sequence;
    // Second 65536 cut to 16 bits is 0, equal to the start value, so the first packet gets 1. The
    // next compares 0 with 1 and may take 0.
    g_now = 65536u * 1000u;
    EXPECT_EQ(sequence.Next(), 1);
    EXPECT_EQ(sequence.Next(), 0);
}

TEST_F(KJXtSequenceTest, TheNumberIsCutTo16Bits) {
    KJXtSequence sequence;
    g_now = 0xFFFFFFFFu; // 4294967 whole seconds
    EXPECT_EQ(sequence.Next(), static_cast<uint16_t>(4294967u));
}

TEST_F(KJXtSequenceTest, HeadOfABalanceRequestFromUser258) {
    KJXtSequence sequence;
    // The clock's second is 0x1A2B, which stands in the head as 2B 1A. User 258 is 0x0102, so 02
    // 01 00 00, and the final 16 is 10 00 00 00.
    g_now = 0x1A2Bu * 1000u;
    const XT_HEAD head = {XT_START_REQUEST, XT_VERSION, CMD_GET_BALANCE, sequence.Next(), 258, 16};
    uint8_t bytes[XT_HEAD_SIZE];
    CSendPacket packet(bytes, sizeof(bytes));
    packet.SetXtHead(head);
    ASSERT_EQ(packet.GetSize(), XT_HEAD_SIZE);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + XT_HEAD_SIZE),
              (std::vector<uint8_t>{0xF1, 0x01, 0x00, 0x21, 0x81, 0x2B, 0x1A, 0x02, 0x01, 0x00,
                                    0x00, 0x10, 0x00, 0x00, 0x00}));
}

TEST(KJXtSequence, SystemClockIsTheEpochSecondsTimes1000CutTo32Bits) {
    const uint64_t before = static_cast<uint64_t>(time(nullptr));
    const uint32_t now = KJXtSequence::SystemClock();
    const uint64_t after = static_cast<uint64_t>(time(nullptr));
    // The second may turn between the two time calls, so either one's value is right.
    EXPECT_TRUE(now == static_cast<uint32_t>(before * 1000u) ||
                now == static_cast<uint32_t>(after * 1000u));
}
