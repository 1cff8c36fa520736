/*
 * Checks the numbered text tables: how entries are found in a block of bytes, and what a caller
 * gets for a bad number or damaged data. Entry and Table build such blocks in memory and Make
 * loads them with Assign, so that each kind of damage can be appended to sound entries. A table
 * without data answers null, whereas one with data answers an unreadable entry with a fixed error
 * text. The last test goes through KJGStatus and real files.
 */
#include "core/KJTextTable.h"
#include "core/KJGStatus.h"
#include "core/KJPath.h"
#include "tests/support/KJProgramDirFixture.h"
#include "tests/support/KJTestText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {
// One entry as the table files hold it: u16 byte length, UTF-16LE text, zero unit.
std::string Entry(const std::u16string& text) {
    std::string e;
    // The length counts the zero unit but not its own two bytes: "a" gives 4 and takes 6 bytes in
    // all. It has to fit 16 bits, so a text may have at most 32766 units.
    uint16_t length = static_cast<uint16_t>((text.size() + 1) * 2);
    e.push_back(static_cast<char>(length & 0xFF));
    e.push_back(static_cast<char>(length >> 8));
    for (char16_t c : text) {
        e.push_back(static_cast<char>(c & 0xFF));
        e.push_back(static_cast<char>(c >> 8));
    }
    e.append(2, '\0');
    return e;
}

std::string Table(std::initializer_list<std::u16string> texts) {
    std::string t;
    for (const auto& s : texts) {
        t += Entry(s);
    }
    return t;
}

// Callers pass temporaries that are gone by the time they call Get, so the table must not depend
// on these bytes after Assign.
KJTextTable Make(const std::string& bytes) {
    KJTextTable table;
    table.Assign(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return table;
}

const std::string kError = "Get TextRes Error";
} // namespace

// Negative numbers answer with entry 0, numbers past the end with the error text. The extremes of
// int16_t are included to catch a wrap in the index.
TEST(KJTextTable, ThreeEntries) {
    KJTextTable table = Make(Table({u"zero", u"\x4e00 one", u"two"}));
    struct Case {
        int16_t n;
        std::string text;
    } cases[] = {{0, "zero"},  {1, "\xe4\xb8\x80 one"}, {2, "two"},     {3, kError}, {100, kError},
                 {-1, "zero"}, {-32768, "zero"},        {32767, kError}};
    for (const auto& c : cases) {
        EXPECT_EQ(KJU8(table.Get(c.n)), c.text) << c.n;
    }
    EXPECT_EQ(table.Count(), 3u);
}

// The entries take 6 and 8 bytes, so the second ends exactly at byte 14, the table's size. A
// bounds check that is off by one would reject it.
TEST(KJTextTable, TableEndingExactlyAtItsLastEntry) {
    std::string bytes = Table({u"a", u"bb"});
    KJTextTable table = Make(bytes);
    EXPECT_EQ(table.Size(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(KJU8(table.Get(1)), "bb");
    EXPECT_EQ(KJU8(table.Get(2)), kError);
}

TEST(KJTextTable, EmptyOrMissingTableGivesNull) {
    EXPECT_EQ(Make("").Get(0), nullptr);
    KJTextTable missing;
    EXPECT_EQ(missing.Get(0), nullptr);
    EXPECT_EQ(missing.Load(u"/nonexistent/textres.dat"), 0);
    EXPECT_EQ(missing.Get(5), nullptr);
}

TEST(KJTextTable, DamagedEntriesAnswerWithTheErrorText) {
    std::string good = Table({u"first", u"second"});
    // The literal is split because an 'a' right after \x00 would be read as another hex digit. The
    // length is given since the data contains zeros. Here 16 bytes are announced and 4 follow.
    std::string overrun = good + std::string("\x10\x00"
                                             "a\0b\0",
                                             6);
    std::string noZero = good + std::string("\x04\x00"
                                            "a\0b\0",
                                            6);
    std::string oddLength = good + std::string("\x03\x00"
                                               "a\0\0",
                                               5);
    // A sound entry follows the empty one, yet number 3 must give the error text too: nothing
    // behind a damaged entry can be reached.
    std::string zeroLength = good + std::string("\x00\x00", 2) + Entry(u"after");
    std::string strayByte = good + std::string("\x01", 1);
    for (const std::string& bytes : {overrun, noZero, oddLength, zeroLength, strayByte}) {
        KJTextTable table = Make(bytes);
        EXPECT_EQ(KJU8(table.Get(0)), "first");
        EXPECT_EQ(KJU8(table.Get(1)), "second");
        EXPECT_EQ(KJU8(table.Get(2)), kError);
        EXPECT_EQ(KJU8(table.Get(3)), kError);
    }
    // Two bytes are enough for the table not to count as empty, so the answer is the error text
    // and not null.
    KJTextTable allDamaged = Make(std::string("\xff\xff", 2));
    EXPECT_EQ(KJU8(allDamaged.Get(0)), kError);
}

TEST(KJTextTable, EntriesPastTheOffsetLimitAreDamaged) {
    std::string bytes;
    std::u16string big(4000, u'x');
    int16_t whole = 0;
    // Each entry takes 2 + 8002 = 8004 bytes. The loop adds those that end within kMaxBytes, and
    // one more then crosses the limit. Number whole - 1 is thus the last readable entry and number
    // whole the first damaged one.
    while (bytes.size() + Entry(big).size() <= KJTextTable::kMaxBytes) {
        bytes += Entry(big);
        ++whole;
    }
    bytes += Entry(big);
    KJTextTable table = Make(bytes);
    EXPECT_EQ(KJU8(table.Get(static_cast<int16_t>(whole - 1))), KJU8(big.c_str()));
    EXPECT_EQ(KJU8(table.Get(whole)), kError);
}

class KJGStatusTables : public KJProgramDirFixture {};

// The files are written before the singleton is first asked for. The empty help file gives null,
// as an empty table in memory does.
TEST_F(KJGStatusTables, TheThreeTablesComeFromTheProgramDirectory) {
    WriteModuleFile("icon/textres.dat", Table({u"text0", u"text1"}));
    WriteModuleFile("icon/tip.txt", Table({u"tip0"}));
    WriteModuleFile("icon/help.txt", "");
    KJGStatus* status = KJGStatus::GetInst();
    EXPECT_EQ(KJU8(status->GetText(1)), "text1");
    EXPECT_EQ(KJU8(status->GetTiShi(0)), "tip0");
    EXPECT_EQ(KJU8(status->GetTiShi(1)), kError);
    EXPECT_EQ(status->GetHelp(0), nullptr);
}
