/*
 * Checks the bounds of the memory reader, the memory writer and the file reader on small buffers
 * with results worked out by hand. The memory classes work all or nothing: a value that does not
 * fit is refused and the position stays. The file reader instead reports how many bytes it got and
 * stores a partial value. Reads move the position, so the order of calls within a test matters.
 */
#include "magazine/KJFileReader.h"
#include "magazine/KJMemReader.h"
#include "magazine/KJMemWrite.h"
#include "tests/magazine/KJMagFiles.h"
#include "tests/support/KJDeviceRootFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {
struct SeekCase {
    int32_t from;
    int32_t offset;
    uint8_t mode;
    int32_t expected;
};

class KJMemSeekTest : public ::testing::TestWithParam<SeekCase> {};

TEST_P(KJMemSeekTest, MovesOnlyWhereAllowed) {
    const SeekCase& c = GetParam();
    uint8_t bytes[10] = {};
    KJMemReader r(bytes, sizeof bytes);
    r.Seek(c.from, KJMEM_FROM_START);
    r.Seek(c.offset, c.mode);
    EXPECT_EQ(static_cast<int32_t>(r.Position()), c.expected);
}

// In a window of ten, a relative move must land on 1 to 9: 6 + 4 = 10 and 6 - 6 = 0 are refused, 5
// + 4 = 9 is taken. From the start, 0 to 10 are allowed. From the end, 4 means 10 - 4 = 6, which
// moves the reader forward from 2 but not back from 8. A refused move or an unknown mode leaves
// the position alone.
INSTANTIATE_TEST_SUITE_P(Window10, KJMemSeekTest,
                         ::testing::Values(SeekCase{6, 4, KJMEM_RELATIVE, 6},
                                           SeekCase{5, 4, KJMEM_RELATIVE, 9},
                                           SeekCase{6, -6, KJMEM_RELATIVE, 6},
                                           SeekCase{7, -6, KJMEM_RELATIVE, 1},
                                           SeekCase{0, 10, KJMEM_FROM_START, 10},
                                           SeekCase{3, 11, KJMEM_FROM_START, 3},
                                           SeekCase{3, -1, KJMEM_FROM_START, 3},
                                           SeekCase{2, 4, KJMEM_FROM_END, 6},
                                           SeekCase{6, 4, KJMEM_FROM_END, 6},
                                           SeekCase{8, 4, KJMEM_FROM_END, 8},
                                           SeekCase{2, -4, KJMEM_FROM_END, 2},
                                           SeekCase{1, INT32_MAX, KJMEM_RELATIVE, 1},
                                           SeekCase{4, 2, 7, 4}));

TEST(KJMemReaderTest, ReadsLittleEndianAndYieldsZerosPastTheWindow) {
    uint8_t bytes[7] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
    KJMemReader r(bytes, sizeof bytes);
    uint32_t word = 0;
    EXPECT_EQ(r.ReadDigit(word), 1);
    EXPECT_EQ(word, 0x04030201u);
    uint16_t half = 0;
    EXPECT_EQ(r.ReadDigit(half), 1);
    EXPECT_EQ(half, 0x0605);
    // One byte remains at position 6. The failed read zeroes its variable and consumes nothing, so
    // that last byte can still be read below.
    EXPECT_EQ(r.ReadDigit(word), 0);
    EXPECT_EQ(word, 0u);
    EXPECT_EQ(r.Position(), 6u);
    uint8_t byte = 0;
    EXPECT_EQ(r.ReadDigit(byte), 1);
    EXPECT_EQ(byte, 0x07);
    EXPECT_EQ(r.ReadDigit(byte), 0);
    EXPECT_EQ(byte, 0);
}

TEST(KJMemReaderTest, ARectangleNeedsEightBytes) {
    uint8_t bytes[7] = {1, 2, 3, 4, 5, 6, 7};
    KJMemReader r(bytes, sizeof bytes);
    _zTRECT rect{9, 9, 9, 9};
    EXPECT_EQ(r.ReadRECT(rect), 0);
    EXPECT_EQ(rect.x + rect.y + rect.w + rect.h, 0);
    EXPECT_EQ(r.Position(), 0u);
}

TEST(KJMemReaderTest, RectangleEdgesBecomeWidthAndHeight) {
    // Edges 10, 20, 30, 25 give width 30 - 10 = 20 and height 25 - 20 = 5. In the second record
    // the last two values, 5 and 8, are smaller than the first two and are kept as width and
    // height.
    uint8_t bytes[16] = {10, 0, 20, 0, 30, 0, 25, 0, 10, 0, 20, 0, 5, 0, 8, 0};
    KJMemReader r(bytes, sizeof bytes);
    _zTRECT a{};
    _zTRECT b{};
    ASSERT_EQ(r.ReadRECT(a), 1);
    ASSERT_EQ(r.ReadRECT(b), 1);
    EXPECT_EQ(a.x, 10);
    EXPECT_EQ(a.y, 20);
    EXPECT_EQ(a.w, 20);
    EXPECT_EQ(a.h, 5);
    EXPECT_EQ(b.w, 5);
    EXPECT_EQ(b.h, 8);
}

TEST(KJMemReaderTest, ColourBytesInOrder) {
    uint8_t bytes[4] = {0x10, 0x20, 0x30, 0x40};
    KJMemReader r(bytes, sizeof bytes);
    _zTCOLOR c{};
    ASSERT_EQ(r.ReadColor(c), 1);
    EXPECT_EQ(c.r, 0x10);
    EXPECT_EQ(c.g, 0x20);
    EXPECT_EQ(c.b, 0x30);
    EXPECT_EQ(c.a, 0x40);
    EXPECT_EQ(r.ReadColor(c), 0);
    EXPECT_EQ(c.r + c.g + c.b + c.a, 0);
}

TEST(KJMemReaderTest, ByteRunsSkipsAndSubWindowsStayInside) {
    uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    KJMemReader r(bytes, sizeof bytes);
    uint8_t out[4] = {};
    EXPECT_EQ(r.ReadByte(out, 11), 0);
    EXPECT_EQ(r.ReadByte(out, -1), 0);
    EXPECT_EQ(r.ReadByte(out, 4), 4);
    EXPECT_EQ(out[3], 3);
    // A skip past the end returns 0 yet leaves the reader at the end, unlike a refused read.
    EXPECT_EQ(r.Skip(0xFFFFFFFFu), 0);
    EXPECT_EQ(r.Position(), 10u);
    // The offset counts from the window's start, not from the position, and the size is cut to the
    // 10 - 6 = 4 bytes left.
    KJMemReader sub = r.Sub(6, 0xFFFFFFF0u);
    EXPECT_EQ(sub.GetSize(), 4u);
    EXPECT_EQ(sub.Begin(), bytes + 6);
    EXPECT_EQ(r.Sub(11, 1).GetSize(), 0u);
}

TEST(KJMemWriteTest, WritesAllOrNothing) {
    uint8_t bytes[5] = {};
    KJMemWrite w(bytes, sizeof bytes);
    const kjchar text[] = u"abc";
    // Three characters take 6 bytes and are refused; two take 4 and return 2, a count of
    // characters. That leaves room for one more byte.
    EXPECT_EQ(w.WriteWchar(text, 3), 0);
    EXPECT_EQ(w.GetSize(), 0u);
    EXPECT_EQ(w.WriteWchar(text, 2), 2);
    uint16_t half = 0x0102;
    EXPECT_EQ(w.WriteDigit(half), 0);
    uint8_t byte = 7;
    EXPECT_EQ(w.WriteDigit(byte), 1);
    EXPECT_EQ(w.GetSize(), 5u);
    EXPECT_EQ(bytes[0], 'a');
    EXPECT_EQ(bytes[4], 7);
    uint32_t word = 1;
    EXPECT_EQ(w.WriteDigit(word), 0);
    EXPECT_EQ(w.WriteByte(&byte, 1), 0);
}

class KJFileReaderTest : public KJDeviceRootFixture {};

TEST_F(KJFileReaderTest, ShortReadsKeepTheRestOfTheVariable) {
    std::string path = Root() + "/f.bin";
    KJWriteFile(path, std::string("\x01\x02\x03\x04\x05\x06\x07", 7));
    KJFileReader r;
    ASSERT_EQ(r.File().open(KJText(path).c_str(), KJFILE_READ), 1);
    uint32_t word = 0;
    EXPECT_EQ(r.ReadDigit(word), 4);
    EXPECT_EQ(word, 0x04030201u);
    word = 0xAAAAAAAA;
    // Three bytes remain, so the low three are replaced and the top 0xAA stays.
    EXPECT_EQ(r.ReadDigit(word), 3);
    EXPECT_EQ(word, 0xAA070605u);
    EXPECT_EQ(r.ReadDigit(word), 0);
    EXPECT_EQ(r.Seek(1, KJSEEK_BEGIN), 1);
    uint16_t half = 0;
    EXPECT_EQ(r.ReadDigit(half), 2);
    EXPECT_EQ(half, 0x0302);
    EXPECT_EQ(r.Seek(0x80000000u, KJSEEK_BEGIN), 0);
}
} // namespace
