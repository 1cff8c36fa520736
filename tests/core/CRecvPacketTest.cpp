#include "core/CRecvPacket.h"
#include "core/CSendPacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace {
CRecvPacket Over(const Bytes& bytes) {
    return CRecvPacket(bytes.data(), static_cast<uint32_t>(bytes.size()));
}
} // namespace

TEST(CRecvPacket, ReadsBackWhatTheWriterWrote) {
    uint8_t buffer[64];
    CSendPacket out(buffer, sizeof(buffer));
    out << uint8_t{7} << uint16_t{0xBEEF} << uint32_t{0xDEADBEEFu} << uint64_t{0x0123456789ABCDEFull}
        << "name" << u"wide" << KJGap{3} << uint8_t{9};
    CRecvPacket in(buffer, out.GetSize());
    uint8_t a = 0;
    uint16_t b = 0;
    uint32_t c = 0;
    uint64_t d = 0;
    char name[8] = {};
    kjchar wide[8] = {};
    uint8_t last = 0;
    in >> a >> b >> c >> d >> name >> wide >> KJGap{3} >> last;
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 0xBEEF);
    EXPECT_EQ(c, 0xDEADBEEFu);
    EXPECT_EQ(d, 0x0123456789ABCDEFull);
    EXPECT_STREQ(name, "name");
    EXPECT_EQ(std::u16string(wide), u"wide");
    EXPECT_EQ(last, 9);
    EXPECT_EQ(in.Left(), 0u);
    EXPECT_EQ(in.GetSize(), out.GetSize());
}

TEST(CRecvPacket, ShortIntegerReadsYieldZeroAndDoNotAdvance) {
    const Bytes one = {0x55};
    CRecvPacket in = Over(one);
    uint16_t u16 = 0xFFFF;
    uint32_t u32 = 0xFFFFFFFFu;
    uint64_t u64 = ~0ull;
    in >> u16 >> u32 >> u64;
    EXPECT_EQ(u16, 0);
    EXPECT_EQ(u32, 0u);
    EXPECT_EQ(u64, 0u);
    EXPECT_EQ(in.Left(), 1u);
    uint8_t u8 = 0;
    in >> u8;
    EXPECT_EQ(u8, 0x55);
    u8 = 0xFF;
    in >> u8;
    EXPECT_EQ(u8, 0);
}

TEST(CRecvPacket, GapSkipsOnlyWhenTheBytesAreThere) {
    const Bytes bytes = {1, 2, 3};
    CRecvPacket in = Over(bytes);
    in >> KJGap{4};
    EXPECT_EQ(in.Left(), 3u);
    in >> KJGap{0xFFFFFFFFu};
    EXPECT_EQ(in.Left(), 3u);
    in >> KJGap{2};
    EXPECT_EQ(in.Left(), 1u);
}

// Each malformed string: nothing is copied and the next read starts right after the length word.
TEST(CRecvPacket, MalformedStringsAreNotCopied) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool wide;
        uint32_t capacity;
        uint32_t leftAfter;
    };
    const Case cases[] = {
        {"no zero byte", {3, 0, 'a', 'b', 'c', 0x77}, false, 8, 4},
        {"runs past the end", {5, 0, 'a', 'b', 0}, false, 8, 3},
        {"longer than the target", {4, 0, 'a', 'b', 'c', 0}, false, 3, 4},
        {"zero length", {0, 0, 'a', 0}, false, 8, 2},
        {"length word cut short", {3}, false, 8, 1},
        {"no zero unit", {2, 0, 'a', 0, 'b', 0}, true, 8, 4},
        {"only the high byte of the last unit is zero", {1, 0, 'a', 0}, true, 8, 2},
        {"units past the end", {3, 0, 'a', 0, 0, 0}, true, 8, 4},
        {"more units than the target", {3, 0, 'a', 0, 'b', 0, 0, 0}, true, 2, 6},
    };
    for (const Case& c : cases) {
        CRecvPacket in = Over(c.bytes);
        char narrow[8];
        kjchar wide[8];
        memset(narrow, 'Z', sizeof(narrow));
        memset(wide, 'Z', sizeof(wide));
        if (c.wide) {
            in.ReadString(wide, c.capacity);
        } else {
            in.ReadString(narrow, c.capacity);
        }
        EXPECT_EQ(in.Left(), c.leftAfter) << c.what;
        EXPECT_EQ(narrow[0], 'Z') << c.what;
        EXPECT_EQ(wide[0], u'\u5A5A') << c.what;
    }
}

TEST(CRecvPacket, AStringThatExactlyFillsItsTargetIsCopied) {
    const Bytes bytes = {3, 0, 'a', 'b', 0, 2, 0, 'c', 0, 0, 0};
    CRecvPacket in = Over(bytes);
    char narrow[3];
    kjchar wide[2];
    in >> narrow >> wide;
    EXPECT_STREQ(narrow, "ab");
    EXPECT_EQ(std::u16string(wide), u"c");
    EXPECT_EQ(in.Left(), 0u);
}

TEST(CRecvPacket, AStringAfterAMalformedOneIsReadFromBehindItsLengthWord) {
    // The first field claims 3 bytes without a terminator; those 3 bytes then read as a u16 and
    // a u8, as the cursor stays behind the length word.
    const Bytes bytes = {3, 0, 0x34, 0x12, 0x56};
    CRecvPacket in = Over(bytes);
    char text[8] = {};
    uint16_t u16 = 0;
    uint8_t u8 = 0;
    in >> text >> u16 >> u8;
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(u8, 0x56);
}

TEST(CRecvPacket, ReadPacketCopiesAllOrNothing) {
    const Bytes bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    CRecvPacket in = Over(bytes);
    uint8_t target[16];
    memset(target, 0xEE, sizeof(target));
    EXPECT_EQ(in.ReadPacket(target, 16), 0u);
    EXPECT_EQ(target[0], 0xEE);
    EXPECT_EQ(in.Left(), 10u);
    EXPECT_EQ(in.ReadPacket(target, 0), 0u);
    EXPECT_EQ(in.ReadPacket(target, 4), 4u);
    EXPECT_EQ(Bytes(target, target + 4), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(in.ReadPacket(target, 6), 6u);
    EXPECT_EQ(in.Left(), 0u);
}

TEST(CRecvPacket, ReadDataCopiesUpToMaxAndSkipsTheRest) {
    const Bytes bytes = {4, 0, 0, 0, 'a', 'b', 'c', 'd', 0x42};
    CRecvPacket in = Over(bytes);
    char target[8] = {};
    EXPECT_EQ(in.ReadData(target, 2), 2u);
    EXPECT_EQ(std::string(target), "ab");
    uint8_t next = 0;
    in >> next;
    EXPECT_EQ(next, 0x42);

    const Bytes cut = {9, 0, 0, 0, 'a'};
    CRecvPacket short_ = Over(cut);
    memset(target, 0, sizeof(target));
    EXPECT_EQ(short_.ReadData(target, 8), 0u);
    EXPECT_EQ(target[0], 0);
}

TEST(CRecvPacket, HeadReadsFieldByField) {
    const Bytes bytes = {0xF0, 0x01, 0x00, 0x22, 0x81, 0x34, 0x12,
                         0x02, 0x01, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00};
    CRecvPacket in = Over(bytes);
    XT_HEAD head = {};
    in.GetXtHead(head);
    // Packed fields are copied out before comparing; a reference to one would be misaligned.
    const XT_HEAD got = head;
    EXPECT_EQ(uint8_t{got.start}, XT_START_REPLY);
    EXPECT_EQ(uint16_t{got.version}, 1);
    EXPECT_EQ(uint16_t{got.command}, 0x8122);
    EXPECT_EQ(uint16_t{got.sequence}, 0x1234);
    EXPECT_EQ(uint32_t{got.userId}, 258u);
    EXPECT_EQ(uint32_t{got.bodyLength}, 16u);
    EXPECT_EQ(in.Left(), 0u);
}
