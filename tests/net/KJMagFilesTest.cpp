/*
 * Plays scripted downloads through the real writers of KJMagFiles and compares the stored issue
 * file with prepared bytes, then checks how such files are judged, copied, named and read. Run
 * turns one line of a steps fixture into writer calls, and RunCase repeats the first few lines to
 * bring the file to a known stage. The writers find the file's name through the issue's record in
 * the download list, so that record must exist first. Files stay open between calls, so a test
 * that starts a download again closes them before it removes the old file. The last tests make the
 * system refuse a write and check what is left behind.
 */
#include "core/KJCommList.h"
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJLoadList.h"
#include "core/KJMsgID.h"
#include "core/KJProcessValues.h"
#include "core/KJStoredMag.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "core/kjstr.h"
#include "net/KJMagFiles.h"
#include "net/KJNetDef.h"
#include "tests/support/KJFakeMagNet.h"
#include "tests/support/KJPostSink.h"
#include "tests/support/KJProgramDirFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr uint32_t kIssue = 7001;
constexpr uint32_t kUser = 77;
// Fixed paths below the fixture's root. kName is the title and the issue of the record added in
// SetUp, joined and given the file ending; kCardPages contains the numbers of kUser and kIssue.
const std::string kCardMag = "/mmc/mmca1/Korvalen/save/mag/";
const std::string kPhoneMag = "/ezxlocal/download/mystuff/Korvalen/save/mag/";
const std::string kName = "TideNo.1.tpub";
const std::string kCardPages = "/mmc/mmca1/Korvalen/77/magini/7001.ini";

std::string Fixture(const std::string& name) {
    return KJReadFile(std::string(KJ_CONTAINER_FIXTURES) + "/" + name);
}

// One step per line, in download order. The fixture whose name ends in _k holds the file as it is
// after line k, counted from 0, so running 5 steps gives the same bytes as the one ending in _4.
std::vector<std::string> Steps(const std::string& name) {
    std::istringstream in(Fixture(name + ".steps"));
    std::vector<std::string> steps;
    for (std::string line; std::getline(in, line);) {
        steps.push_back(line);
    }
    return steps;
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

uint32_t Size(const std::string& s) { return static_cast<uint32_t>(s.size()); }

uint32_t Word(const std::string& s, size_t at) {
    // This value stays when the string is too short for four bytes at that offset, so a cut file
    // makes a comparison fail instead of reading past the end.
    uint32_t v = 0xDEADBEEF;
    if (at + 4 <= s.size()) {
        memcpy(&v, s.data() + at, 4);
    }
    return v;
}

// Equal files, or where they part.
::testing::AssertionResult SameBytes(const std::string& got, const std::string& want) {
    if (got == want) {
        return ::testing::AssertionSuccess();
    }
    // Only the sizes and the first differing offset are reported, since the files are binary. If
    // one is the start of the other, the offset is the length of the shorter.
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) {
        ++i;
    }
    return ::testing::AssertionFailure() << "sizes " << got.size() << " and " << want.size()
                                         << ", first difference at " << i;
}

// Entries are 9 bytes apart and pages count from 1, so the offset of page 1 is stored at 56, that
// of page 2 at 65 and that of page 3 at 74.
uint32_t EntryOffset(const std::string& file, uint16_t n) { return Word(file, 47 + 9 * n); }

void PutText(kjchar* field, const std::u16string& text) {
    // No terminator is copied: the field must be longer than the text and already hold zeros
    // behind it.
    memcpy(field, text.data(), text.size() * sizeof(kjchar));
}
} // namespace

class KJMagFilesTest : public KJProgramDirFixture {
protected:
    void SetUp() override {
        KJProgramDirFixture::SetUp();
        fs::create_directories(Root() + "/mmc/mmca1");
        KJGStatus::GetInst()->SetScrArea(240, 320);
        KJUserInfo::GetInst()->SetUserID(kUser);
        AddRecord(kIssue, u"Tide", u"No.1");
        // The same name that the record's title and issue give, so both sources lead to one file.
        net.magName = u"TideNo.1.tpub";
    }
    void TearDown() override {
        // Open files are closed before the base class takes the program folder down.
        files.ClearMagFileHandle();
        KJTulVe::GetInst()->GetLoadList()->DeleteList();
        KJTulVe::GetInst()->GetLocalMagList()->DeleteList();
        KJProgramDirFixture::TearDown();
    }

    static void AddRecord(uint32_t id, const std::u16string& title, const std::u16string& issue,
                          uint8_t other = 0) {
        auto* record = KJCommList::NewValue<_MAG_LOAD_LIST>();
        record->magId = id;
        PutText(record->title, title);
        PutText(record->issue, issue);
        record->otherEdition = other;
        KJTulVe::GetInst()->GetLoadList()->Append(record);
    }

    std::string Path(const std::string& folder = kCardMag) const {
        return Root() + folder + kName;
    }
    std::string Stored(const std::string& folder = kCardMag) const {
        return KJReadFile(Path(folder));
    }

    // Runs one step of a fixture's download on the real writers.
    void Run(const std::string& step) {
        std::string word = step.substr(0, step.find(' '));
        // "page 3" splits into the word and 3. A step with no number, such as "head", is as long
        // as its word, so n is 0 and stoi is not called on an empty text.
        uint16_t n = word.size() < step.size()
                         ? static_cast<uint16_t>(std::stoi(step.substr(word.size() + 1)))
                         : 0;
        if (word == "cover") {
            std::string cover = Fixture("rec1.bin");
            ASSERT_EQ(files.CreateCoverMag(kIssue, Bytes(cover), Size(cover)), 1u);
        } else if (word == "head") {
            // The head needs two calls in this order: the first opens the file for the issue, the
            // second writes into it.
            ASSERT_EQ(files.CreateMagFile(kIssue), 1u);
            ASSERT_EQ(files.AddMagHead(kIssue), 1u);
        } else if (word == "index") {
            std::string block = Fixture("index.bin");
            ASSERT_EQ(files.WriteMagIndexBlock(kIssue, Bytes(block), Size(block)), 1u);
        } else if (word == "page") {
            // Each page's bytes come from the record fixture with the same number, so a page
            // stored under a wrong number shows up in the comparison.
            std::string record = Fixture("rec" + std::to_string(n) + ".bin");
            ASSERT_EQ(files.AppendMagPage(kIssue, n, Bytes(record), Size(record)), 1u);
        } else if (word == "mark") {
            ASSERT_EQ(files.WriteMagIndex(kIssue, n), 1u);
        }
    }

    // Downloads the fixture's case up to (not including) step count.
    void RunCase(const std::string& name, size_t count) {
        std::vector<std::string> steps = Steps(name);
        // A count beyond the number of lines simply runs the whole script.
        for (size_t k = 0; k < count && k < steps.size(); ++k) {
            Run(steps[k]);
        }
    }

    std::vector<KJPageEntry> PageList() {
        char* list = nullptr;
        std::vector<KJPageEntry> entries;
        KJGStatus* status = KJGStatus::GetInst();
        // The call allocates the list and hands it over through the pointer, so it is released
        // with free below. With a count of 0 the loop is skipped and the result is empty.
        int n = status->ReadDownPageList(kIssue, &list, 1);
        for (int i = 0; i < n; ++i) {
            KJPageEntry e{};
            status->GetDPageListValue(static_cast<uint16_t>(i), e, list);
            entries.push_back(e);
        }
        free(list);
        return entries;
    }

    KJFakeMagNet net;
    KJMagFiles files;
};

TEST_F(KJMagFilesTest, EveryStepWritesTheBuildersBytes) {
    for (const std::string name : {"cover", "empty"}) {
        // The previous case left the same issue's file open and on disk. It is closed before the
        // removal, because an open handle would keep writing to the removed file.
        files.ClearMagFileHandle();
        fs::remove(Path());
        std::vector<std::string> steps = Steps(name);
        ASSERT_FALSE(steps.empty());
        for (size_t k = 0; k < steps.size(); ++k) {
            Run(steps[k]);
            // An assert, because every later step builds on these bytes and would only repeat the
            // first difference.
            ASSERT_TRUE(SameBytes(Stored(), Fixture(name + "_" + std::to_string(k) + ".bin")))
                << name << " after " << steps[k];
        }
    }
}

TEST_F(KJMagFilesTest, CoverOnlyFileIsTheBlockAndTheCover) {
    std::string cover = Fixture("rec1.bin");
    ASSERT_EQ(files.CreateCoverMag(kIssue, Bytes(cover), Size(cover)), 1u);
    std::string file = Stored();
    ASSERT_EQ(file.size(), KJMagFiles::kBlockBytes + cover.size());
    EXPECT_EQ(file.substr(0, 4), "KJAG");
    EXPECT_EQ(Word(file, 4), kIssue);
    EXPECT_TRUE(SameBytes(file.substr(KJMagFiles::kBlockBytes), cover));
    // The cover follows the index block directly, so its entry holds the size of the block. The
    // other pages have no place in the file yet.
    EXPECT_EQ(EntryOffset(file, 1), KJMagFiles::kBlockBytes);
    EXPECT_EQ(EntryOffset(file, 2), KJMagFiles::kNotLoaded);
    // No temporary file may stay behind once the cover has its final name.
    EXPECT_FALSE(fs::exists(Path() + ".tmp"));
    EXPECT_EQ(files.AnalyseMagFile(kIssue, 1), MAGFILE_COVER_ONLY);
    // A file that is there is left alone.
    std::string other = Fixture("rec2.bin");
    // The answer 0 means nothing was written: a second cover must not replace a file that may
    // already hold pages.
    EXPECT_EQ(files.CreateCoverMag(kIssue, Bytes(other), Size(other)), 0u);
    EXPECT_TRUE(SameBytes(Stored(), file));
}

TEST_F(KJMagFilesTest, AfterTheIndexOnlyTheCoverEntryIsSet) {
    RunCase("cover", 3);
    std::string file = Stored();
    // The page count is the low 16 bits of this word; the mask removes the two bytes that follow
    // it.
    EXPECT_EQ(Word(file, 20) & 0xFFFF, 6u);
    EXPECT_EQ(EntryOffset(file, 1), KJMagFiles::kBlockBytes);
    for (uint16_t n = 2; n <= 6; ++n) {
        EXPECT_EQ(EntryOffset(file, n), KJMagFiles::kNotLoaded) << n;
    }
}

TEST_F(KJMagFilesTest, PageThreeFirstInAnEmptyIssueChangesOnlyItsEntry) {
    RunCase("empty", 2);
    std::string before = Stored();
    // An issue begun without a cover is the bare block, so page 3 becomes the first record behind
    // it.
    ASSERT_EQ(before.size(), KJMagFiles::kBlockBytes);
    EXPECT_EQ(EntryOffset(before, 1), KJMagFiles::kNotLoaded);
    Run("page 3");
    std::string after = Stored();
    std::vector<size_t> changed;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            changed.push_back(i);
        }
    }
    // The entry of page 3 begins at 47 + 9 * 3 = 74 and its offset takes four bytes. No other byte
    // of the block may change when a page arrives out of order.
    EXPECT_EQ(changed, (std::vector<size_t>{74, 75, 76, 77}));
    EXPECT_EQ(EntryOffset(after, 3), KJMagFiles::kBlockBytes);
    EXPECT_TRUE(SameBytes(after.substr(KJMagFiles::kBlockBytes), Fixture("rec3.bin")));
}

TEST_F(KJMagFilesTest, HostileNumbersAndBlocksLeaveTheFileUnchanged) {
    RunCase("cover", 4);
    std::string before = Stored();
    std::string block = Fixture("index.bin");
    std::string record = Fixture("rec2.bin");
    // Overwrites the count in the first two bytes and can lengthen the block with zeros, so that a
    // count can be tested without the length being wrong too.
    auto withCount = [&](uint16_t count, size_t extra) {
        std::string b = block + std::string(extra, '\0');
        memcpy(&b[0], &count, 2);
        return b;
    };
    // In order: one byte short for its 6 pages, no pages, too many pages, and too short to hold a
    // count. The extra 9 * 500 bytes give the 501 entries enough room, so that block has to be
    // refused for its count.
    for (const std::string& bad : {block.substr(0, block.size() - 1), withCount(0, 0),
                                    withCount(501, 9 * 500), block.substr(0, 1)}) {
        EXPECT_EQ(files.WriteMagIndexBlock(kIssue, Bytes(bad), Size(bad)), 0u);
    }
    // The issue has pages 1 to 6, so these are just below, just above and far outside the range.
    // Both writers must refuse them, or an entry outside the index would be overwritten.
    for (uint16_t n : {0, 7, 500, 0xFFFF}) {
        EXPECT_EQ(files.AppendMagPage(kIssue, n, Bytes(record), Size(record)), 0u) << n;
        EXPECT_EQ(files.WriteMagIndex(kIssue, n), 0u) << n;
    }
    EXPECT_EQ(files.AppendMagPage(kIssue + 1, 2, Bytes(record), Size(record)), 0u);
    // The string claims 5 units, which is 10 bytes, but only 2 bytes follow. The explicit length 2
    // keeps the zero byte of the count, where a plain literal would end.
    std::string strings = std::string("\x05\x00", 2) + "ab";
    EXPECT_EQ(files.AppendMagStrings(kIssue, Bytes(strings), Size(strings)), 0u);
    EXPECT_TRUE(SameBytes(Stored(), before));
}

TEST_F(KJMagFilesTest, JudgmentsFollowTheFileAndSyncThePageList) {
    struct Case {
        const char* name;
        size_t steps;
        uint8_t result;
        std::vector<uint8_t> loaded;
    };
    // Pages 2 and 3 are this issue's catalogue. After 5 steps page 3 is still absent, so the file
    // counts as having no catalogue; after 7 both are there and only page 5 is open, which makes
    // it partial. The last column is the loaded flag of each page, and a cover alone yields no
    // page list.
    const Case cases[] = {
        {"cover", 1, MAGFILE_COVER_ONLY, {}},
        {"cover", 4, MAGFILE_NO_CATALOG, {1, 0, 0, 1, 0, 0}},
        {"cover", 5, MAGFILE_NO_CATALOG, {1, 1, 0, 1, 0, 0}},
        {"cover", 7, MAGFILE_PARTIAL, {1, 1, 1, 1, 0, 1}},
        {"cover", 8, MAGFILE_COMPLETE, {1, 1, 1, 1, 1, 1}},
        {"empty", 8, MAGFILE_COMPLETE, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        files.ClearMagFileHandle();
        fs::remove(Path());
        // The page list of the previous case is removed too, so that the flags read below must
        // come from the judgment of this case's file.
        fs::remove(Root() + kCardPages);
        RunCase(c.name, c.steps);
        EXPECT_EQ(files.AnalyseMagFile(kIssue, 1), c.result) << c.name << " " << c.steps;
        std::vector<uint8_t> loaded;
        for (const KJPageEntry& e : PageList()) {
            loaded.push_back(e.loaded);
        }
        EXPECT_EQ(loaded, c.loaded) << c.name << " " << c.steps;
    }
}

TEST_F(KJMagFilesTest, UselessFilesCountAsNoneAndGoWithTheDeleteFlag) {
    std::string whole = Fixture("cover_7.bin");
    // Changes one 32-bit word of an otherwise complete file, so each case has a single reason to
    // be refused.
    auto poked = [&](size_t at, uint32_t value) {
        std::string f = whole;
        memcpy(&f[at], &value, 4);
        return f;
    };
    // In order: a block without any record, the number of another issue, and page counts that are
    // too high and zero.
    const std::string cases[] = {whole.substr(0, KJMagFiles::kBlockBytes), poked(4, kIssue + 1),
                                 poked(20, 1001), poked(20, 0)};
    for (const std::string& bytes : cases) {
        WriteDeviceFile(kCardMag + kName, bytes);
        // Without the delete flag the file is judged useless but left in place; the same judgment
        // with the flag removes it.
        EXPECT_EQ(files.AnalyseMagFile(kIssue, 0), MAGFILE_NONE);
        EXPECT_TRUE(fs::exists(Path()));
        EXPECT_EQ(files.AnalyseMagFile(kIssue, 1), MAGFILE_NONE);
        EXPECT_FALSE(fs::exists(Path()));
    }
    // The user's own file, found on the card, is never deleted.
    WriteDeviceFile("/mmc/mmca1/mine.tpub", cases[1]);
    auto* found = KJCommList::NewValue<_LOCAL_MAG_FILE>();
    std::u16string mine = u"";
    for (char c : Root() + "/mmc/mmca1/mine.tpub") {
        mine += static_cast<char16_t>(c);
    }
    found->magId = kIssue;
    // The extra unit, zeroed by calloc, ends the path, since the copy below brings no terminator.
    found->fullPath = static_cast<kjchar*>(calloc(mine.size() + 1, sizeof(kjchar)));
    memcpy(found->fullPath, mine.data(), mine.size() * sizeof(kjchar));
    KJTulVe::GetInst()->GetLocalMagList()->Append(found);
    EXPECT_EQ(files.AnalyseMagFile(kIssue, 1), MAGFILE_NONE);
    EXPECT_TRUE(fs::exists(Root() + "/mmc/mmca1/mine.tpub"));
    // The test allocated the path, so it frees it here. The pointer is cleared because the entry
    // stays in the list until TearDown.
    free(found->fullPath);
    found->fullPath = nullptr;
}

TEST_F(KJMagFilesTest, RealFiveHundredPageIssueIsNotTakenForACover) {
    std::string file = Fixture("cover_0.bin");
    // Entry 2 of a 500-page index that has page 2.
    uint32_t at = static_cast<uint32_t>(file.size());
    file += Fixture("rec2.bin");
    memcpy(&file[47 + 9 * 2], &at, 4);
    WriteDeviceFile(kCardMag + kName, file);
    // The index block of a cover-only file has the highest page count too, so the count alone
    // cannot tell the two apart. The set entry of page 2 has to decide.
    EXPECT_NE(files.AnalyseMagFile(kIssue, 0), MAGFILE_COVER_ONLY);
}

TEST_F(KJMagFilesTest, StorageSwitchLosesNoPage) {
    std::string complete = Fixture("cover_7.bin");
    std::string partial = Fixture("cover_4.bin");
    WriteDeviceFile(kCardMag + kName, complete);
    WriteDeviceFile(kPhoneMag + kName, partial);
    KJGStatus::GetInst()->GetTulveIni()->storageLocation = STORAGE_CARD;
    EXPECT_EQ(files.AnalyseMagFile(kIssue, 1), MAGFILE_COMPLETE);
    // The setting decides which copy is judged: the card's is complete, the phone's lacks its
    // catalogue. Neither may be written over the other, although they belong to the same issue.
    KJGStatus::GetInst()->GetTulveIni()->storageLocation = STORAGE_PHONE;
    EXPECT_EQ(files.AnalyseMagFile(kIssue, 1), MAGFILE_NO_CATALOG);
    EXPECT_TRUE(SameBytes(Stored(kCardMag), complete));
    EXPECT_TRUE(SameBytes(Stored(kPhoneMag), partial));
    // A partial file only outside the storage place is copied there.
    fs::remove(Path(kPhoneMag));
    fs::remove(Root() + kCardPages);
    WriteDeviceFile(kCardMag + kName, partial);
    EXPECT_EQ(files.AnalyseMagFile(kIssue, 1), MAGFILE_NO_CATALOG);
    // The copy on the card stays as well, so the copying cannot lose pages.
    EXPECT_TRUE(SameBytes(Stored(kPhoneMag), partial));
    EXPECT_TRUE(SameBytes(Stored(kCardMag), partial));
}

TEST_F(KJMagFilesTest, CatalogueRangeOfTheOpenFile) {
    // Both start at a value that is not expected below, so a result of 0 or 2 must have been
    // written by the call.
    uint8_t first = 9;
    uint8_t last = 9;
    EXPECT_EQ(files.GetCatalogPageIndex(kIssue, first, last), 0);
    EXPECT_EQ(first, 0);
    RunCase("cover", 3);
    // The range is read from the open file, so the file is opened before the question. The answer
    // 2 comes with the range from 2 to 3.
    ASSERT_EQ(files.CreateMagFile(kIssue), 1u);
    EXPECT_EQ(files.GetCatalogPageIndex(kIssue, first, last), 2);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
}

TEST_F(KJMagFilesTest, CoverPictureComesOutWhole) {
    RunCase("cover", 3);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    // Shorter than 5120 bytes.
    EXPECT_EQ(files.GetCoverFromMag(kIssue, data, length), 0u);
    // The short file is closed and removed before the complete download starts from its first
    // step.
    files.ClearMagFileHandle();
    fs::remove(Path());
    RunCase("cover", 8);
    ASSERT_EQ(files.GetCoverFromMag(kIssue, data, length), 1u);
    std::string picture(reinterpret_cast<char*>(data), length);
    // On success the caller owns the picture and releases it with delete[]. The pointer is stale
    // from here until the next call, which sets it to null when it fails.
    delete[] data;
    EXPECT_TRUE(SameBytes(picture, Fixture("cover.png")));
    EXPECT_EQ(files.GetCoverFromMag(kIssue + 1, data, length), 0u);
    EXPECT_EQ(data, nullptr);
}

TEST_F(KJMagFilesTest, TenOpenFilesAndSlotReuse) {
    for (uint32_t id = 1; id <= 11; ++id) {
        if (id != kIssue) {
            // The issues share a title, so the letter, from 'b' for 1 to 'l' for 11, is what gives
            // each its own file.
            AddRecord(id, u"T", std::u16string(1, static_cast<char16_t>(u'a' + id)));
        }
    }
    for (uint32_t id = 1; id <= 10; ++id) {
        EXPECT_EQ(files.CreateMagFile(id), 1u) << id;
    }
    // Ten files fill the slots, so the eleventh is refused. Issue 3 still succeeds next, because
    // it already has a slot and needs no new one.
    EXPECT_EQ(files.CreateMagFile(11), 0u);
    EXPECT_EQ(files.CreateMagFile(3), 1u);
    files.CloseMagFile(3);
    EXPECT_EQ(files.GetCurMagFile(3), nullptr);
    // Closing 3 freed its slot, which 11 can now take.
    EXPECT_EQ(files.CreateMagFile(11), 1u);
    EXPECT_NE(files.GetCurMagFile(11), nullptr);
    // The session goes to the file opened last, which is 11. A closed issue answers 0.
    files.SetCurSessionID(55);
    EXPECT_EQ(files.GetMagSessionID(11), 55u);
    EXPECT_EQ(files.GetMagSessionID(3), 0u);
}

TEST_F(KJMagFilesTest, NamesAreOnePlainFileName) {
    struct Case {
        std::u16string title;
        std::u16string issue;
        uint8_t other;
        std::u16string name;
    };
    // Separators, control characters and pairs of dots each become one underscore, while a single
    // dot stays. "../.." and "/etc" join to two pairs and two slashes, hence four underscores. In
    // the last case the pair arises only where "x." meets ".y", so the cleaning must follow the
    // joining. The flag adds an L before the ending.
    const Case cases[] = {
        {u"Week", u"No.5", 1, u"WeekNo.5L.tpub"},
        {u"Week", u"No.5", 0, u"WeekNo.5.tpub"},
        {u"../..", u"/etc", 0, u"____etc.tpub"},
        {u"a\\b", u"c\u0001d..", 0, u"a_bc_d_.tpub"},
        {u"x.", u".y", 0, u"x_y.tpub"},
    };
    kjchar out[KJMagFiles::kNameUnits];
    for (const Case& c : cases) {
        // The cases share the number 5, so the record of the previous one has to go first.
        KJTulVe::GetInst()->GetLoadList()->DeleteList();
        AddRecord(5, c.title, c.issue, c.other);
        ASSERT_EQ(files.GetMagName(5, 1, out), 1);
        EXPECT_EQ(std::u16string(out), c.name);
    }
    // An issue without a record answers 0 but still fills in a usable default name.
    EXPECT_EQ(files.GetMagName(6, 2, out), 0);
    EXPECT_EQ(std::u16string(out), u"untitle.tpub");
    EXPECT_EQ(files.GetMagName(0, 2, out), 0);
}

TEST_F(KJMagFilesTest, StringsBlockIsAppendedWithItsOffsets) {
    RunCase("cover", 3);
    uint32_t end = static_cast<uint32_t>(Stored().size());
    // Three strings, each a 16-bit unit count followed by its units: "Wk" takes 6 bytes, "N" takes
    // 4 and the empty one 2. The length 12 is given because the literal contains zero bytes.
    std::string strings("\x02\x00W\x00k\x00\x01\x00N\x00\x00\x00", 12);
    ASSERT_EQ(files.AppendMagStrings(kIssue, Bytes(strings), Size(strings)), 1u);
    std::string file = Stored();
    EXPECT_TRUE(SameBytes(file.substr(end), strings));
    EXPECT_EQ(Word(file, 4), kIssue);
    // Each of the three words points at a string's count: the first starts at the old end, the
    // second 6 bytes later and the third after 4 more.
    EXPECT_EQ(Word(file, 8), end);
    EXPECT_EQ(Word(file, 12), end + 6);
    EXPECT_EQ(Word(file, 16), end + 10);
}

TEST_F(KJMagFilesTest, FailedWriteGoesOfflineAndTellsTheScreens) {
    KJPostSink sink;
    RunCase("cover", 3);
    std::string before = Stored();
    std::string record = Fixture("rec2.bin");
    // Going over the size limit raises this signal, which would end the test program. When it is
    // ignored, the write fails with an error instead.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit limit = old;
    // Room for 10 more bytes lets the record begin and then cuts it. Only the soft limit is
    // lowered, so the old one can be set again without special rights.
    limit.rlim_cur = before.size() + 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    uint32_t result = files.AppendMagPage(kIssue, 2, Bytes(record), Size(record));
    // Restored before any check, because the limit holds for the whole process and would hit every
    // other file it writes.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(GetNetError(), NETERR_STORE_WRITE);
    EXPECT_EQ(KJGStatus::GetInst()->GetTulveIni()->netMode, NETMODE_OFFLINE);
    std::vector<_zTMSG> posted = sink.Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, MSG_STORE_WRITE_FAILED);
    // The entry was not patched: the cut record counts as not downloaded.
    EXPECT_EQ(EntryOffset(Stored(), 2), KJMagFiles::kNotLoaded);
    // Only the old length is compared, since the first bytes of the cut record may remain behind
    // it.
    EXPECT_TRUE(SameBytes(Stored().substr(0, before.size()), before));
}

TEST_F(KJMagFilesTest, FailedCoverLeavesNoFile) {
    KJPostSink sink;
    fs::create_directories(Root() + kCardMag);
    // The cover is first written under the temporary name. The link sends those bytes to a device
    // that refuses writes as if the disk were full, so the final name must never appear.
    fs::create_symlink("/dev/full", Path() + ".tmp");
    std::string cover = Fixture("rec1.bin");
    EXPECT_EQ(files.CreateCoverMag(kIssue, Bytes(cover), Size(cover)), 0u);
    EXPECT_FALSE(fs::exists(Path()));
    EXPECT_EQ(GetNetError(), NETERR_STORE_WRITE);
    EXPECT_EQ(sink.Take().size(), 1u);
}
