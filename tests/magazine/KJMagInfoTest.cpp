/*
 * Drives the per-user magazine records through KJMagInfo and checks both what its calls return and
 * what they leave in maginfo.dat. SetUp fixes the user ID and works out the file's path. The tests
 * then add and change records through info, and read them back decoded with Record() or raw with
 * Bytes(). Records lie back to back, so a file size in multiples of sizeof(_zTMAGINI) counts them.
 */
#include "core/KJGStatus.h"
#include "core/KJPath.h"
#include "core/KJUserInfo.h"
#include "magazine/KJMagInfo.h"
#include "tests/magazine/KJMagFiles.h"
#include "tests/support/KJProgramDirFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {
class KJMagInfoTest : public KJDeviceRootFixture {
protected:
    void SetUp() override {
        KJDeviceRootFixture::SetUp();
        KJUserInfo::GetInst()->SetUserID(77);
        kjchar path[KJPath::kFullUnits] = {};
        KJUserInfo::GetInst()->GetFullPathFileName(1, 8, u"maginfo.dat", path, 0);
        // Narrows each 16-bit unit to one char, which is right only while the path is plain ASCII.
        file = std::string(path, path + std::char_traits<char16_t>::length(path));
    }
    std::string Bytes() const { return KJReadFile(file); }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; a missing
    // record comes back zeroed and the field checks then fail too.
    _zTMAGINI Record(uint32_t id) {
        _zTMAGINI r{};
        EXPECT_EQ(info.GetValue(id, &r), 1);
        return r;
    }
    KJMagInfo info;
    std::string file;
};

TEST_F(KJMagInfoTest, UpdatesChangeNothingWithoutAFile) {
    info.SetReaded(5);
    info.SetLastRead(5, 3);
    info.SetLoadEnd(5);
    EXPECT_EQ(info.AddPage(5, 1, u"x"), 0);
    EXPECT_EQ(info.DelPage(5, 0), 0);
    EXPECT_EQ(info.Remove(5), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(KJMagInfoTest, UpdatesChangeTheIssuesRecordInPlace) {
    ASSERT_EQ(info.AddNewMag(5, u"Five", 0, 9), 1);
    ASSERT_EQ(info.AddNewMag(6, u"Six", 1, 0), 1);
    info.SetReaded(6);
    info.SetLastRead(6, 12);
    // Issue 7 has no record, and the update must not append one: the size below stays at two
    // records.
    info.SetLastRead(7, 4);
    EXPECT_EQ(Bytes().size(), 2 * sizeof(_zTMAGINI));
    _zTMAGINI six = Record(6);
    EXPECT_EQ(six.readed, 1);
    EXPECT_EQ(six.loadEnd, 1);
    EXPECT_EQ(six.lastPage, 12u);
    _zTMAGINI five = Record(5);
    EXPECT_EQ(five.readed, 0);
    EXPECT_EQ(five.value, 9u);
    EXPECT_EQ(std::u16string(five.title), u"Five");
    // The ID is stored first, as a little-endian 32-bit number. The explicit length 4 keeps the
    // zero bytes in the expected string.
    EXPECT_EQ(Bytes().substr(0, 4), std::string("\x05\0\0\0", 4));
}

// The title field has 64 units, the last kept for the terminator: 63 fit, while 64 are refused and
// not cut. IDs 0 and 0xFFFFFFFF are refused too.
TEST_F(KJMagInfoTest, TitlesHoldSixtyThreeUnits) {
    std::u16string ok(63, u'T');
    std::u16string over(64, u'T');
    EXPECT_EQ(info.AddNewMag(5, over.c_str(), 0, 0), 0);
    EXPECT_EQ(info.AddNewMag(5, u"", 0, 0), 0);
    EXPECT_EQ(info.AddNewMag(5, nullptr, 0, 0), 0);
    EXPECT_EQ(info.AddNewMag(0, u"a", 0, 0), 0);
    EXPECT_EQ(info.AddNewMag(0xFFFFFFFFu, u"a", 0, 0), 0);
    ASSERT_EQ(info.AddNewMag(5, ok.c_str(), 0, 0), 1);
    _zTMAGINI r = Record(5);
    EXPECT_EQ(std::u16string(r.title), ok);
    EXPECT_EQ(r.title[63], 0);
}

TEST_F(KJMagInfoTest, ThreeMarksAtMostAndDeletingShiftsTheRest) {
    ASSERT_EQ(info.AddNewMag(5, u"Five", 0, 0), 1);
    EXPECT_EQ(info.AddPage(5, 10, u"first"), 1);
    EXPECT_EQ(info.AddPage(5, 20, u"second mark with more than twenty units"), 1);
    EXPECT_EQ(info.AddPage(5, 30, u"third"), 1);
    EXPECT_EQ(info.AddPage(5, 40, u"fourth"), 0);
    _zTMAGINI r = Record(5);
    EXPECT_EQ(r.markCount, 3);
    // A mark's text is cut to 20 units, where a title that is too long is refused.
    EXPECT_EQ(std::u16string(r.markText[1]), u"second mark with mor");
    EXPECT_EQ(info.DelPage(5, 3), 0);
    EXPECT_EQ(info.DelPage(5, -1), 0);
    // Pages 20 and 30 move down to slots 0 and 1, and the freed slot 2 is zeroed.
    EXPECT_EQ(info.DelPage(5, 0), 1);
    r = Record(5);
    EXPECT_EQ(r.markCount, 2);
    EXPECT_EQ(r.markPage[0], 20);
    EXPECT_EQ(r.markPage[1], 30);
    EXPECT_EQ(r.markPage[2], 0);
    EXPECT_EQ(std::u16string(r.markText[0]), u"second mark with mor");
    EXPECT_EQ(std::u16string(r.markText[1]), u"third");
    EXPECT_EQ(r.markText[2][0], 0);
    // Index 2 is past the two marks left but within the three slots: the call returns 1 and the
    // count stays 2.
    EXPECT_EQ(info.DelPage(5, 2), 1);
    EXPECT_EQ(Record(5).markCount, 2);
}

TEST_F(KJMagInfoTest, AMarkCountBeyondTheRecordCountsAsThree) {
    ASSERT_EQ(info.AddNewMag(5, u"Five", 0, 0), 1);
    _zTMAGINI r = Record(5);
    // A stored count of 1000 is read as 3, so adding fails and deleting slot 2 leaves 2. A count
    // of -4 is read as 0, so the next mark goes into slot 0.
    r.markCount = 1000;
    r.markPage[2] = 7;
    ASSERT_EQ(info.Set(&r), 1);
    EXPECT_EQ(info.AddPage(5, 1, u"x"), 0);
    EXPECT_EQ(info.DelPage(5, 2), 1);
    r = Record(5);
    EXPECT_EQ(r.markCount, 2);
    EXPECT_EQ(r.markPage[2], 0);
    r.markCount = -4;
    ASSERT_EQ(info.Set(&r), 1);
    EXPECT_EQ(info.AddPage(5, 9, u"y"), 1);
    EXPECT_EQ(Record(5).markPage[0], 9);
    EXPECT_EQ(Record(5).markCount, 1);
}

TEST_F(KJMagInfoTest, RemovingTheOnlyRecordLeavesAnEmptyFile) {
    ASSERT_EQ(info.AddNewMag(5, u"Five", 0, 0), 1);
    EXPECT_EQ(info.Remove(6), 0);
    EXPECT_EQ(info.Remove(5), 1);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(Bytes().size(), 0u);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

TEST_F(KJMagInfoTest, RemoveKeepsTheOtherRecordsInOrder) {
    ASSERT_EQ(info.AddNewMag(5, u"Five", 0, 0), 1);
    ASSERT_EQ(info.AddNewMag(6, u"Six", 0, 0), 1);
    ASSERT_EQ(info.AddNewMag(7, u"Seven", 0, 0), 1);
    EXPECT_EQ(info.Remove(6), 1);
    std::string bytes = Bytes();
    ASSERT_EQ(bytes.size(), 2 * sizeof(_zTMAGINI));
    // Compares the low byte of each ID, enough for IDs this small.
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(bytes[sizeof(_zTMAGINI)], 7);
}

TEST_F(KJMagInfoTest, ATrailingPartOfARecordIsIgnored) {
    ASSERT_EQ(info.AddNewMag(5, u"Five", 0, 0), 1);
    // The 100 bytes are less than one record, whose title alone takes 128. The next record must
    // overwrite them, or the file would be longer than two records.
    KJWriteFile(file, Bytes() + std::string(100, '\x06'));
    ASSERT_EQ(info.AddNewMag(6, u"Six", 0, 0), 1);
    EXPECT_EQ(Bytes().size(), 2 * sizeof(_zTMAGINI));
    EXPECT_EQ(Record(6).magId, 6u);
}
} // namespace
