#include "core/CSendPacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
// A writer over a buffer pre-filled with 0xEE, so bytes the writer must not touch stand out.
struct Sink {
    explicit Sink(uint32_t capacity) : bytes(capacity + 8, 0xEE), packet(bytes.data(), capacity) {}
    std::vector<uint8_t> Written() const {
        return {bytes.begin(), bytes.begin() + packet.GetSize()};
    }
    std::vector<uint8_t> bytes;
    CSendPacket packet;
};

using Bytes = std::vector<uint8_t>;
} // namespace

TEST(CSendPacket, IntegersAreLittleEndian) {
    Sink s(15);
    s.packet << uint8_t{0x01} << uint16_t{0x0302} << uint32_t{0x07060504u}
             << uint64_t{0x0F0E0D0C0B0A0908ull};
    EXPECT_EQ(s.Written(), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST(CSendPacket, AValueThatDoesNotFitIsDroppedWholeAndTheNextSmallerOneStillFits) {
    Sink s(4);
    s.packet << uint8_t{0xAA};
    s.packet << uint32_t{0x11223344u} << uint8_t{0xBB};
    EXPECT_EQ(s.Written(), (Bytes{0xAA, 0xBB}));
    s.packet << uint64_t{1} << uint16_t{0x0201};
    EXPECT_EQ(s.Written(), (Bytes{0xAA, 0xBB, 0x01, 0x02}));
    s.packet << uint8_t{0xCC};
    EXPECT_EQ(s.packet.GetSize(), 4u);
    EXPECT_EQ(s.bytes[4], 0xEE);
}

TEST(CSendPacket, NullStringsWriteNothingEmptyStringsWriteTheirTerminator) {
    Sink s(32);
    s.packet << static_cast<const char*>(nullptr) << static_cast<const kjchar*>(nullptr);
    EXPECT_EQ(s.packet.GetSize(), 0u);
    s.packet << "" << u"";
    EXPECT_EQ(s.Written(), (Bytes{1, 0, 0, 1, 0, 0, 0}));
}

TEST(CSendPacket, StringLengthsCountBytesOrUnitsIncludingTheTerminator) {
    Sink s(32);
    s.packet << "AB" << u"AB";
    EXPECT_EQ(s.Written(), (Bytes{3, 0, 'A', 'B', 0, 3, 0, 0x41, 0, 0x42, 0, 0, 0}));
}

TEST(CSendPacket, AStringIsWrittenOnlyWhenLengthWordAndAllItsBytesFit) {
    struct Case {
        uint32_t capacity;
        bool wide;
        uint32_t expected;
    };
    // "abc" needs 2 + 4 bytes, u"abc" 2 + 8.
    const Case cases[] = {{5, false, 0}, {6, false, 6}, {9, true, 0}, {10, true, 10}};
    for (const Case& c : cases) {
        Sink s(c.capacity);
        if (c.wide) {
            s.packet << u"abc";
        } else {
            s.packet << "abc";
        }
        EXPECT_EQ(s.packet.GetSize(), c.expected) << c.capacity;
    }
}

TEST(CSendPacket, AStringTooLongForItsLengthWordIsNotWritten) {
    std::vector<char> text(0x10000, 'x');
    text.back() = 0; // 65535 characters: with the terminator one more than a u16 counts
    std::vector<uint8_t> buffer(0x20000);
    CSendPacket packet(buffer.data(), static_cast<uint32_t>(buffer.size()));
    packet << text.data();
    EXPECT_EQ(packet.GetSize(), 0u);
    text[0xFFFE] = 0;
    packet << text.data();
    EXPECT_EQ(packet.GetSize(), 2u + 0xFFFF);
}

TEST(CSendPacket, GapLeavesTheBufferAsItIsAndCanBePatchedLater) {
    Sink s(8);
    s.packet << KJGap{4} << uint8_t{1};
    EXPECT_EQ(s.Written(), (Bytes{0xEE, 0xEE, 0xEE, 0xEE, 1}));
    s.packet << KJGap{4};
    EXPECT_EQ(s.packet.GetSize(), 5u);
    s.packet << KJGap{0xFFFFFFFFu};
    EXPECT_EQ(s.packet.GetSize(), 5u);
    CSendPacket patch(s.bytes.data(), 4);
    patch << uint32_t{0x04030201u};
    EXPECT_EQ(s.Written(), (Bytes{1, 2, 3, 4, 1}));
}

TEST(CSendPacket, CountedDataAndRawBytes) {
    Sink s(13);
    const char data[] = {'x', 'y', 'z', 'u', 'v'};
    s.packet.WriteData(data, 3).WritePacket(data, 2);
    EXPECT_EQ(s.Written(), (Bytes{3, 0, 0, 0, 'x', 'y', 'z', 'x', 'y'}));
    s.packet.WriteData(data, 1).WritePacket(data, 5);
    EXPECT_EQ(s.packet.GetSize(), 9u);
    s.packet.WriteData(data, 0).WritePacket(data, 1);
    EXPECT_EQ(s.Written(), (Bytes{3, 0, 0, 0, 'x', 'y', 'z', 'x', 'y', 0, 0, 0, 0}));
}

TEST(CSendPacket, HeadOfABalanceRequestFromUser258) {
    const XT_HEAD head = {XT_START_REQUEST, XT_VERSION, 0x8121, 0xBEEF, 258, 16};
    Sink s(16);
    s.packet.SetXtHead(head);
    const Bytes expected = {0xF1, 0x01, 0x00, 0x21, 0x81, 0xEF, 0xBE, 0x02,
                            0x01, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00};
    EXPECT_EQ(s.Written(), expected);
    // The record is the wire form itself: the protocol copies it as 15 raw bytes.
    Bytes raw(sizeof(head));
    memcpy(raw.data(), &head, sizeof(head));
    EXPECT_EQ(raw, expected);
    Sink tooSmall(14);
    tooSmall.packet.SetXtHead(head);
    EXPECT_EQ(tooSmall.packet.GetSize(), 0u);
}
