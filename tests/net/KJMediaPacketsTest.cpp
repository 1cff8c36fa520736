/*
 * Checks the media packet writers and readers on plain buffers, without a link or a file. The
 * writers return the body length, with 0 for a request that cannot be made. The readers return
 * false for a malformed body and otherwise fill a structure whose pointers lead into the caller's
 * buffer, so that buffer has to outlive the result.
 */
#include "core/CSendPacket.h"
#include "net/KJMediaPackets.h"
#include "tests/net/KJScriptedLinks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Body(const uint8_t* buf, uint32_t n) {
    return std::string(reinterpret_cast<const char*>(buf), n);
}

// A pushed-pages body of the given length with the count and offsets as given; each chunk's
// page number is its position plus 2.
std::vector<uint8_t> PushBody(uint32_t length, uint8_t count, std::vector<uint16_t> offsets) {
    std::vector<uint8_t> body(length, 0xAB);
    CSendPacket p(body.data(), length);
    // Length bounds the writer as well, so a body of 12 holds the 10-byte head, while its count of
    // 2 asks for a table up to byte 14.
    p << uint8_t{0} << uint32_t{0} << uint32_t{4711} << count;
    for (uint16_t o : offsets) {
        p << o;
    }
    for (size_t i = 0; i < offsets.size(); ++i) {
        // Keeps the helper inside its own vector when a case gives an offset past the end: 1801 +
        // 2 is more than 1800, so no page number is written.
        if (offsets[i] + 2u <= length) {
            body[offsets[i]] = static_cast<uint8_t>(i + 2);
            body[offsets[i] + 1u] = 0;
        }
    }
    return body;
}

TEST(MediaPackets, RequestBodiesAreLaidOutFieldByField) {
    uint8_t buf[64];
    const uint16_t one = 1;
    const uint16_t pages[2] = {7, 0x0102};
    // Numbers go out low byte first: 10001 is 0x2711 and becomes 11 27 00 00, 30101 is 0x7595 and
    // becomes 95 75 00 00. The page count is one byte and each page two.
    uint32_t n = KJMediaPackets::GetSeqPage(buf, sizeof buf, 10001, 30101, 1, &one);
    EXPECT_EQ(Body(buf, n), KJHex("11270000 95750000 01 0100"));
    // The closing 01 is no argument here; the writer adds it itself.
    n = KJMediaPackets::GetSessionID(buf, sizeof buf, 10001, 9, 30101);
    EXPECT_EQ(Body(buf, n), KJHex("11270000 09000000 95750000 01"));
    n = KJMediaPackets::GetPageIndexSe(buf, sizeof buf, 0xA1B2C3D4, 10001, 30101);
    EXPECT_EQ(Body(buf, n), KJHex("D4C3B2A1 11270000 95750000"));
    n = KJMediaPackets::GetMagazine(buf, sizeof buf, 0xA1B2C3D4, 10001, 30101, 2, pages);
    EXPECT_EQ(Body(buf, n), KJHex("D4C3B2A1 11270000 95750000 02 0700 0201"));
}

TEST(MediaPackets, NothingToAskForOrNoRoomGivesNoBody) {
    uint8_t buf[64];
    const uint16_t one = 1;
    EXPECT_EQ(KJMediaPackets::GetSeqPage(buf, sizeof buf, 1, 2, 0, &one), 0u);
    EXPECT_EQ(KJMediaPackets::GetMagazine(buf, sizeof buf, 1, 2, 3, 0, &one), 0u);
    // One page needs 4 + 4 + 4 + 1 + 2 = 15 bytes, so 14 is one too few. The session request below
    // needs 13 and gets 12. Both give 0 and not a shortened body.
    EXPECT_EQ(KJMediaPackets::GetMagazine(buf, 14, 1, 2, 3, 1, &one), 0u);
    EXPECT_EQ(KJMediaPackets::GetSessionID(buf, 12, 1, 2, 3), 0u);
}

TEST(MediaPackets, ChunksSpanFromTheirOffsetToTheNextAndTheLastToTheEnd) {
    std::vector<uint8_t> body = PushBody(1800, 2, {20, 1000});
    KJMediaPages pages{};
    ASSERT_TRUE(KJMediaPackets::ReadPushedPages(body.data(), 1800, &pages));
    EXPECT_EQ(pages.issue, 4711u);
    ASSERT_EQ(pages.count, 2);
    // The page number is taken off the front of the chunk, so the record starts two bytes after
    // the offset: 20 becomes 22, and 1000 - 22 = 978. The last chunk ends with the body: 1800 -
    // 1002 = 798. The unused bytes between the table's end at 14 and the first chunk are accepted.
    EXPECT_EQ(pages.chunks[0].page, 2);
    EXPECT_EQ(pages.chunks[0].record, body.data() + 22);
    EXPECT_EQ(pages.chunks[0].length, 978u);
    EXPECT_EQ(pages.chunks[1].page, 3);
    EXPECT_EQ(pages.chunks[1].record, body.data() + 1002);
    EXPECT_EQ(pages.chunks[1].length, 798u);
}

TEST(MediaPackets, HostileOffsetTablesDropTheAnswer) {
    struct Case {
        const char* name;
        uint32_t length;
        uint8_t count;
        std::vector<uint16_t> offsets;
    };
    // Both frame cases leave 8 bytes for the record (1800 - 1790 - 2 and 30 - 20 - 2), which is
    // too short. The long one gives 270000 - 22 = 269978 bytes, which is over the limit. Equal
    // offsets would leave a chunk no room even for its page number.
    const Case cases[] = {
        {"count above two", 1800, 3, {20, 600, 1000}},
        {"table past the body", 12, 2, {}},
        {"chunk inside the table", 1800, 2, {12, 1000}},
        {"offsets falling", 1800, 2, {1000, 20}},
        {"offsets equal", 1800, 2, {20, 20}},
        {"offset past the end", 1800, 1, {1801}},
        {"last chunk without a record frame", 1800, 1, {1790}},
        {"chunk without a record frame", 1800, 2, {20, 30}},
        {"record longer than a record may be", 270000, 1, {20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> body = PushBody(c.length, c.count, c.offsets);
        KJMediaPages pages{};
        // A marker that no accepted answer could leave behind: it must survive, so a refused body
        // does not touch the caller's count.
        pages.count = 0xEE;
        EXPECT_FALSE(KJMediaPackets::ReadPushedPages(body.data(), c.length, &pages));
        EXPECT_EQ(pages.count, 0xEE);
    }
}

TEST(MediaPackets, CoverAnswerTakesOneChunkAtMostAndZeroIsNoPage) {
    uint8_t body[64] = {};
    CSendPacket p(body, sizeof body);
    // The offset 8 leads to the page number and the record follows at 10, leaving 64 - 10 = 54
    // bytes.
    p << uint8_t{0} << uint32_t{30101} << uint8_t{1} << uint16_t{8} << uint16_t{1};
    KJMediaPages pages{};
    ASSERT_TRUE(KJMediaPackets::ReadPageBySeq(body, sizeof body, &pages));
    EXPECT_EQ(pages.issue, 30101u);
    ASSERT_EQ(pages.count, 1);
    EXPECT_EQ(pages.chunks[0].record, body + 10);
    EXPECT_EQ(pages.chunks[0].length, 54u);

    // Byte 5 is the count, behind the result and the issue. Zero is a valid answer with no chunks,
    // which callers must tell from the false that a count of 2 gives.
    body[5] = 0;
    ASSERT_TRUE(KJMediaPackets::ReadPageBySeq(body, sizeof body, &pages));
    EXPECT_EQ(pages.count, 0);
    body[5] = 2;
    EXPECT_FALSE(KJMediaPackets::ReadPageBySeq(body, sizeof body, &pages));
}

TEST(MediaPackets, SessionIndexAndPriceAnswers) {
    // The session sits in bytes 1 to 4, so a body cut to 4 bytes lacks its last byte and is
    // refused.
    const std::string session = KJHex("00 D4C3B2A1 00");
    uint32_t value = 0;
    ASSERT_TRUE(KJMediaPackets::ReadSession(reinterpret_cast<const uint8_t*>(session.data()),
                                            static_cast<uint32_t>(session.size()), &value));
    EXPECT_EQ(value, 0xA1B2C3D4u);
    EXPECT_FALSE(KJMediaPackets::ReadSession(reinterpret_cast<const uint8_t*>(session.data()), 4,
                                             &value));

    // The issue is the second word, after a zero one. The index block begins at 1 + 4 + 4 = 9 and
    // takes the rest, here 4 bytes; a body of just 9 has an empty block and is refused.
    const std::string index = KJHex("00 00000000 95750000 0600 FFFF");
    KJMediaIndex block{};
    const auto* raw = reinterpret_cast<const uint8_t*>(index.data());
    ASSERT_TRUE(KJMediaPackets::ReadPageIndex(raw, static_cast<uint32_t>(index.size()), &block));
    EXPECT_EQ(block.issue, 30101u);
    EXPECT_EQ(block.block, raw + 9);
    EXPECT_EQ(block.length, 4u);
    EXPECT_FALSE(KJMediaPackets::ReadPageIndex(raw, 9, &block));

    // Here the result is 0x83 and not 0, and the price still reads from bytes 1 to 4.
    const std::string price = KJHex("83 05030000");
    ASSERT_TRUE(KJMediaPackets::ReadPrice(reinterpret_cast<const uint8_t*>(price.data()), 5,
                                          &value));
    EXPECT_EQ(value, 0x0305u);
}

} // namespace
