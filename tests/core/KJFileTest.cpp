/*
 * Exercises KJFile on real files under a temporary device root, checking return values together
 * with what is then on disk. Files are prepared and read back by the fixture's own helpers, so a
 * KJFile error cannot hide itself. Reading integers through a KJFile is covered too, as are the
 * two clocks, which run on a fake time source. Failures are reported by return value, mostly 0,
 * and many tests check that a failed call leaves the old state alone.
 */
#include "core/KJFile.h"
#include "core/ReadInt.h"
#include "tests/support/KJFakeClock.h"
#include "tests/support/KJProgramDirFixture.h"
#include "tests/support/KJTestText.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {
// True for folders as well as files, since stat succeeds on both.
bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// Keeps only the nine read, write and execute bits. The zeroed structure makes a missing path come
// out as 0.
uint32_t PermissionsOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
}
} // namespace

class KJFileTest : public KJDeviceRootFixture {
protected:
    // The 8-bit form is for the C library and the fixture helpers; KJFile takes the 16-bit form
    // from Path.
    std::string HostPath(const std::string& name) const { return Root() + "/" + name; }
    std::u16string Path(const std::string& name) const { return KJU16(HostPath(name)); }
    void Put(const std::string& name, const std::string& bytes) const {
        WriteDeviceFile("/" + name, bytes);
    }
};

TEST_F(KJFileTest, OpenModeTable) {
    // By this table 1 and 32 create or empty the file, 16 and 64 create it but keep its content,
    // 2, 4 and 8 need an existing file, and 0, 3 and 128 open nothing.
    struct Case {
        uint8_t mode;
        int opensMissing; // result on a missing file (which is created when it opens)
        int opensExisting;
        const char* after; // content of "abcdef" after opening it
    } cases[] = {
        {0, 0, 0, "abcdef"},  {1, 1, 1, ""},         {2, 0, 1, "abcdef"},  {3, 0, 0, "abcdef"},
        {4, 0, 1, "abcdef"},  {8, 0, 1, "abcdef"},   {16, 1, 1, "abcdef"}, {32, 1, 1, ""},
        {64, 1, 1, "abcdef"}, {128, 0, 0, "abcdef"},
    };
    for (const auto& c : cases) {
        // The mode is part of the name, so no case meets a file left by an earlier one.
        std::string missing = "missing" + std::to_string(c.mode);
        KJFile a;
        EXPECT_EQ(a.open(Path(missing).c_str(), c.mode), c.opensMissing) << int(c.mode);
        // A refused open must not leave an empty file behind.
        EXPECT_EQ(Exists(HostPath(missing)), c.opensMissing == 1) << int(c.mode);

        std::string existing = "existing" + std::to_string(c.mode);
        Put(existing, "abcdef");
        KJFile b;
        EXPECT_EQ(b.open(Path(existing).c_str(), c.mode), c.opensExisting) << int(c.mode);
        EXPECT_EQ(KJReadFile(HostPath(existing)), c.after) << int(c.mode);
    }
}

TEST_F(KJFileTest, WritesGoWhereTheModeSays) {
    Put("append", "abc");
    Put("rw", "abcdef");
    {
        // The inner block destroys all three objects before the contents are read back.
        KJFile f;
        ASSERT_EQ(f.open(Path("append").c_str(), KJFILE_APPEND), 1);
        EXPECT_EQ(f.write("XY", 2), 2);
        KJFile g;
        ASSERT_EQ(g.open(Path("rw").c_str(), KJFILE_READ_WRITE), 1);
        // Writing starts at the beginning and replaces in place: two bytes over "abcdef" give
        // "XYcdef".
        EXPECT_EQ(g.write("XY", 2), 2);
        KJFile r;
        ASSERT_EQ(r.open(Path("rw").c_str(), KJFILE_READ), 1);
        // A write on a file opened for reading gives -1, unlike the 0 of a file that is not open.
        EXPECT_EQ(r.write("XY", 2), -1);
    }
    EXPECT_EQ(KJReadFile(HostPath("append")), "abcXY");
    EXPECT_EQ(KJReadFile(HostPath("rw")), "XYcdef");
}

TEST_F(KJFileTest, CreatedFilesAreNotExecutableOrWorldWritableUnderTheUmask) {
    // A umask of 022 removes write permission for group and others, so the expected results do not
    // depend on the user's settings. It applies to the whole process and is put back before the
    // checks.
    mode_t old = umask(022);
    KJFile f;
    ASSERT_EQ(f.open(Path("plain").c_str(), KJFILE_WRITE_NEW), 1);
    KJFile p;
    ASSERT_EQ(p.open(Path("private").c_str(), KJFILE_READ_WRITE_CREATE, 0, KJFile::kPrivatePerm),
              1);
    ASSERT_EQ(KJFile::CreateDirectory(Path("folder").c_str()), 1);
    umask(old);
    EXPECT_EQ(PermissionsOf(HostPath("plain")), 0644u);
    EXPECT_EQ(PermissionsOf(HostPath("private")), 0600u);
    EXPECT_EQ(PermissionsOf(HostPath("folder")), 0755u);
    // Neither an existing folder nor one whose parent is missing counts as created.
    EXPECT_EQ(KJFile::CreateDirectory(Path("folder").c_str()), 0);
    EXPECT_EQ(KJFile::CreateDirectory(Path("no/parent").c_str()), 0);
}

TEST_F(KJFileTest, SeekCountsFromStartEndAndCurrent) {
    Put("data", "0123456789");
    KJFile f;
    ASSERT_EQ(f.open(Path("data").c_str(), KJFILE_READ), 1);
    char c[2] = {};
    // Four back from the end of ten bytes is 6; reading one byte moves to 7, and three back from
    // there is 4.
    EXPECT_EQ(f.seek(-4, KJSEEK_END), 1);
    EXPECT_EQ(f.GetPosition(), 6u);
    EXPECT_EQ(f.read(c, 1), 1);
    EXPECT_EQ(c[0], '6');
    EXPECT_EQ(f.seek(-3, KJSEEK_CURRENT), 1);
    EXPECT_EQ(f.GetPosition(), 4u);
    EXPECT_EQ(f.seek(2, KJSEEK_BEGIN), 1);
    EXPECT_EQ(f.GetLength(), 10u);
    // Asking for the length must not move the position.
    EXPECT_EQ(f.GetPosition(), 2u);
    // An unknown origin and a target before the start are both refused, and the position stays at
    // 2.
    EXPECT_EQ(f.seek(0, 3), 0);
    EXPECT_EQ(f.seek(-11, KJSEEK_END), 0);
    EXPECT_EQ(f.GetPosition(), 2u);
}

TEST_F(KJFileTest, ClosedOrNeverOpenedFilesDoNothing) {
    Put("data", "abc");
    KJFile f;
    char buf[4] = {};
    EXPECT_EQ(f.read(buf, 3), 0);
    EXPECT_EQ(f.write("x", 1), 0);
    EXPECT_EQ(f.seek(0, KJSEEK_BEGIN), 0);
    EXPECT_EQ(f.GetLength(), 0u);
    ASSERT_EQ(f.open(Path("data").c_str(), KJFILE_READ), 1);
    // Asking for more than is left returns what there is, 3 of 4 bytes, and the next read returns
    // 0.
    EXPECT_EQ(f.read(buf, 4), 3);
    EXPECT_EQ(f.read(buf, 4), 0);
    EXPECT_EQ(f.close(), 1);
    // Closing a file that is already closed still reports success.
    EXPECT_EQ(f.close(), 1);
    EXPECT_EQ(f.read(buf, 3), 0);
    EXPECT_EQ(f.open(nullptr, KJFILE_READ), 0);
}

TEST_F(KJFileTest, OverlongPathDoesNotOpen) {
    // The name alone has kPathUnits characters, so with the root in front the path is over the
    // limit.
    std::u16string longPath = Path(std::string(KJFile::kPathUnits, 'a'));
    KJFile f;
    EXPECT_EQ(f.open(Path("x").c_str(), KJFILE_WRITE_NEW), 1);
    // The object already has a file open here. The failed open still drops that file and clears
    // its name, and the object can be opened again afterwards.
    EXPECT_EQ(f.open(longPath.c_str(), KJFILE_WRITE_NEW), 0);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(KJU8(f.GetFileName()), "");
    std::u16string fits = Path("x");
    EXPECT_EQ(f.open(fits.c_str(), KJFILE_WRITE_NEW), 1);
    EXPECT_EQ(KJU8(f.GetFileName()), HostPath("x"));
}

TEST_F(KJFileTest, MoveFileCopiesExactlyOverALongerFile) {
    std::string source(3000, '\0');
    for (size_t i = 0; i < source.size(); ++i) {
        // The values wrap at 256, so the source contains zero bytes and bytes above 127 that text
        // handling would spoil.
        source[i] = static_cast<char>(i * 7);
    }
    Put("src", source);
    Put("dst", std::string(5000, 'z'));
    EXPECT_EQ(KJFile::MoveFile(Path("src").c_str(), Path("dst").c_str()), 1);
    // The target was 2000 bytes longer; without truncation its tail of "z" would remain.
    EXPECT_EQ(KJReadFile(HostPath("dst")), source);
    // Despite its name, MoveFile leaves the source in place.
    EXPECT_EQ(KJReadFile(HostPath("src")), source);
}

TEST_F(KJFileTest, MoveFileFromAMissingSourceFailsAndTouchesNothing) {
    EXPECT_EQ(KJFile::MoveFile(Path("nothing").c_str(), Path("dst").c_str()), 0);
    EXPECT_FALSE(Exists(HostPath("dst")));
    Put("old", "keep");
    // The source has to be opened before the target is touched, or a missing source would empty
    // the old file.
    EXPECT_EQ(KJFile::MoveFile(Path("nothing").c_str(), Path("old").c_str()), 0);
    EXPECT_EQ(KJReadFile(HostPath("old")), "keep");
    Put("src", "abc");
    EXPECT_EQ(KJFile::MoveFile(Path("src").c_str(), Path("no/folder/dst").c_str()), 0);
    EXPECT_EQ(KJFile::MoveFile(nullptr, Path("dst").c_str()), 0);
}

TEST_F(KJFileTest, FolderAndFileHelpers) {
    Put("a", "1");
    EXPECT_EQ(KJFile::RenameFile(Path("a").c_str(), Path("b").c_str()), 1);
    EXPECT_EQ(KJReadFile(HostPath("b")), "1");
    EXPECT_EQ(KJFile::DelFile(Path("b").c_str()), 1);
    EXPECT_EQ(KJFile::DelFile(Path("b").c_str()), 0);
    ASSERT_EQ(KJFile::CreateDirectory(Path("d").c_str()), 1);
    Put("d/f", "x");
    // A folder that still holds a file is not deleted; it goes once the file is gone.
    EXPECT_EQ(KJFile::DelDirectory(Path("d").c_str()), 0);
    KJFile::DelFile(Path("d/f").c_str());
    EXPECT_EQ(KJFile::DelDirectory(Path("d").c_str()), 1);
    EXPECT_EQ(KJFile::RenameFile(nullptr, Path("x").c_str()), 0);
}

TEST_F(KJFileTest, NonAsciiNamesOpenAndMakeFolders) {
    std::u16string folder = Path("\xe6\x9d\x82\xe5\xbf\x97");
    ASSERT_EQ(KJFile::CreateDirectory(folder.c_str()), 1);
    // KJFile gets 16-bit units and the disk holds UTF-8: the unit 0x5468 is the three bytes e5 91
    // a8 in the name read back below.
    std::u16string file = folder + u"/\x5468\x520a.tpub";
    KJFile f;
    ASSERT_EQ(f.open(file.c_str(), KJFILE_WRITE_NEW), 1);
    EXPECT_EQ(f.write("ok", 2), 2);
    EXPECT_EQ(KJReadFile(HostPath("\xe6\x9d\x82\xe5\xbf\x97/\xe5\x91\xa8\xe5\x88\x8a.tpub")), "ok");
}

TEST_F(KJFileTest, IntegersReadLittleEndian) {
    // The reads of 2, 4, 4 and 1 bytes use up all eleven, so the next one meets the end of the
    // file.
    Put("ints", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\xff", 11));
    KJFile f;
    ASSERT_EQ(f.open(Path("ints").c_str(), KJFILE_READ), 1);
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    int8_t i8 = 0;
    EXPECT_EQ(ReadUInt16(&f, u16), 2);
    EXPECT_EQ(u16, 0x0201);
    EXPECT_EQ(ReadUInt32(&f, u32), 4);
    EXPECT_EQ(u32, 0x06050403u);
    EXPECT_EQ(ReadUInt32(&f, u32), 4);
    EXPECT_EQ(u32, 0x0a090807u);
    EXPECT_EQ(ReadInt8(&f, i8), 1);
    EXPECT_EQ(i8, -1);
    // A failed read returns 0 and leaves the caller's variable as it was.
    EXPECT_EQ(ReadUInt16(&f, u16), 0);
    EXPECT_EQ(u16, 0x0201);
    KJFile closed;
    EXPECT_EQ(ReadUInt32(&closed, u32), 0);
    EXPECT_EQ(ReadUInt32(nullptr, u32), 0);
}

TEST(KJFileTime, ServiceHourIsEightAheadWithoutMovingTheDate) {
    // Eight hours are added modulo 24 and the date is left alone: 16 becomes 0 but the day stays
    // 29 February, where a true time zone shift would give 1 March.
    struct Case {
        int deviceHour;
        int serviceHour;
    } cases[] = {{16, 0}, {23, 7}, {0, 8}, {9, 17}};
    for (const auto& c : cases) {
        KJFakeClock clock(KJFakeClock::Utc(2024, 2, 29, c.deviceHour, 41, 7));
        _KJTIME t = KJFile::KJGetLocalTime();
        EXPECT_EQ(t.hour, c.serviceHour) << c.deviceHour;
        EXPECT_EQ(t.year, 2024);
        EXPECT_EQ(t.month, 2);
        EXPECT_EQ(t.day, 29);
        EXPECT_EQ(t.minute, 41);
        EXPECT_EQ(t.second, 7);
    }
}

TEST(KJFileTime, MillisecondClockCountsWholeSeconds) {
    KJFakeClock clock(1700000000999);
    uint32_t start = KJFile::GetTime();
    // The 999 milliseconds are dropped first, and the product is then cut to 32 bits.
    EXPECT_EQ(start, static_cast<uint32_t>(1700000000ull * 1000));
    clock.Advance(1);
    // One millisecond completes the second, so the clock jumps by 1000. Unsigned subtraction gives
    // the right difference even if the counter wraps.
    EXPECT_EQ(KJFile::GetTime() - start, 1000u);
}

TEST_F(KJFileTest, FileTimeIsTheModificationTimeUnshifted) {
    KJFakeClock clock(0);
    Put("t", "x");
    struct timespec times[2] = {};
    // Utc returns milliseconds, while tv_sec takes seconds.
    times[0].tv_sec = times[1].tv_sec = KJFakeClock::Utc(2023, 12, 31, 22, 5, 9) / 1000;
    ASSERT_EQ(utimensat(AT_FDCWD, HostPath("t").c_str(), times, 0), 0);
    KJFile f;
    ASSERT_EQ(f.open(Path("t").c_str(), KJFILE_READ), 1);
    _KJTIME t = f.KJGetFileTime();
    EXPECT_EQ(t.year, 2023);
    EXPECT_EQ(t.month, 12);
    EXPECT_EQ(t.day, 31);
    // An eight-hour shift would have given 6 here.
    EXPECT_EQ(t.hour, 22);
    EXPECT_EQ(t.minute, 5);
}
