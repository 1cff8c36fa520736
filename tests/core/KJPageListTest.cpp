/*
 * Tests the per-issue page lists: small files recording which pages of a magazine are wanted and
 * which are loaded, together with the shared copy held by KJGStatus. A list is created from the
 * magazine's own file, read from the card or the phone, and merged back by mode. Where a call
 * takes a list buffer, null means the shared cache, while a caller's malloc'd image leaves that
 * cache alone. A fake network side supplies magazine names and records the posts and notices that
 * the tests compare.
 */
#include "core/KJCommList.h"
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJLoadList.h"
#include "core/KJMsgID.h"
#include "core/KJPath.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "tests/support/KJFakeMagNet.h"
#include "tests/support/KJProgramDirFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr uint32_t kIssue = 4242;
constexpr uint32_t kUser = 77;

using Entries = std::vector<std::tuple<uint32_t, uint8_t, uint8_t>>;

// Builds the stored form: a 4-byte issue id, a 2-byte count, then 6 bytes per entry (4-byte page
// id, wanted, loaded), in the machine's byte order. Three entries make 6 + 3 * 6 = 24 bytes.
std::string ListBytes(uint32_t id, const Entries& entries) {
    std::string out(6, '\0');
    uint16_t count = static_cast<uint16_t>(entries.size());
    memcpy(&out[0], &id, 4);
    memcpy(&out[4], &count, 2);
    for (const auto& [pageId, wanted, loaded] : entries) {
        char e[6];
        memcpy(e, &pageId, 4);
        e[4] = static_cast<char>(wanted);
        e[5] = static_cast<char>(loaded);
        out.append(e, 6);
    }
    return out;
}

// A malloc'd image, as the page lists hand them out.
char* Image(uint32_t id, const Entries& entries) {
    std::string bytes = ListBytes(id, entries);
    char* image = static_cast<char*>(malloc(bytes.size()));
    memcpy(image, bytes.data(), bytes.size());
    return image;
}

std::string Fixture(const std::string& name) {
    return KJReadFile(std::string(KJ_STORED_FIXTURES) + "/" + name);
}
} // namespace

class KJPageListTest : public KJProgramDirFixture {
protected:
    void SetUp() override {
        KJProgramDirFixture::SetUp();
        // The card folder has to exist before the first card path is asked for, because the probe
        // result is kept; the lists also lie in a per-user folder, which has no path without a
        // user id.
        fs::create_directories(Root() + "/mmc/mmca1");
        KJUserInfo::GetInst()->SetUserID(kUser);
        status = KJGStatus::GetInst();
    }

    // The last argument asks for missing folders to be made, so merely computing a path creates
    // its directories; the tests check for the files themselves.
    static std::string Path(uint8_t root, uint8_t folder, const std::u16string& name) {
        kjchar path[KJPath::kFullUnits];
        KJUserInfo::GetInst()->GetFullPathFileName(root, folder, name.c_str(), path, 1);
        return KJFile::ToLocalPath(path);
    }
    static std::string CardList(uint32_t id = kIssue) {
        return Path(LOC_CARD, FOLDER_USER_MAGINI, std::u16string(u"") + Decimal(id) + u".ini");
    }
    static std::string PhoneList(uint32_t id = kIssue) {
        return Path(LOC_PHONE, FOLDER_USER_MAGINI, std::u16string(u"") + Decimal(id) + u".ini");
    }
    static std::u16string Decimal(uint32_t id) {
        std::string s = std::to_string(id);
        return std::u16string(s.begin(), s.end());
    }
    static void Put(const std::string& path, const std::string& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    // The builder's file stored on the card (or phone) under the name the network side knows.
    void StoreMag(const std::string& fixture, uint8_t root = LOC_CARD) {
        net.magName = u"WeeklyNo.5.tpub";
        Put(Path(root, FOLDER_MAG, net.magName), Fixture(fixture));
    }
    static Entries Cached() {
        Entries out;
        KJGStatus* s = KJGStatus::GetInst();
        for (uint16_t i = 0; i < s->GetDPageListLen(nullptr); ++i) {
            KJPageEntry e{};
            EXPECT_EQ(s->GetDPageListValue(i, e, nullptr), 1);
            out.emplace_back(e.pageId, e.wanted, e.loaded);
        }
        return out;
    }

    KJFakeMagNet net;
    KJGStatus* status = nullptr;
};

TEST_F(KJPageListTest, CreatedFromTheMagazineFileOnceOnly) {
    StoreMag("good.tpub");
    EXPECT_EQ(status->CreateDownPageList(kIssue, nullptr), 3);
    const std::string expected = ListBytes(kIssue, {{11, 1, 0}, {12, 1, 0}, {13, 1, 0}});
    EXPECT_EQ(expected.size(), 24u);
    EXPECT_EQ(KJReadFile(CardList()), expected);
    EXPECT_EQ(status->GetDPageListMagID(nullptr), kIssue);
    EXPECT_EQ(Cached(), (Entries{{11, 1, 0}, {12, 1, 0}, {13, 1, 0}}));
    EXPECT_EQ(net.nameLists, std::vector<uint8_t>{2});

    // Clears a wanted flag in the cache alone. The second create finds the list in place, returns
    // 0 and leaves the file with its old flags.
    status->SetDPageListValue(0, 0, nullptr);
    EXPECT_EQ(status->CreateDownPageList(kIssue, nullptr), 0);
    EXPECT_EQ(KJReadFile(CardList()), expected);
}

TEST_F(KJPageListTest, CreateIntoACallersBufferLeavesTheCache) {
    StoreMag("good.tpub", LOC_PHONE);
    // The image has room for one entry and comes back with three, so the buffer behind the pointer
    // is replaced and the caller frees what it points to afterwards.
    char* mine = Image(1, {{5, 0, 0}});
    EXPECT_EQ(status->CreateDownPageList(kIssue, &mine), 3);
    EXPECT_EQ(status->GetDPageListLen(mine), 3);
    EXPECT_EQ(status->GetDPageListValueID(2, mine), 13u);
    EXPECT_EQ(status->GetDPageListLen(nullptr), 0);
    free(mine);
}

TEST_F(KJPageListTest, CreateTakesTheFoundFileFirst) {
    std::string full = Root() + "/elsewhere/x.tpub";
    Put(full, Fixture("good.tpub"));
    net.fullName = std::u16string(full.begin(), full.end());
    EXPECT_EQ(status->CreateDownPageList(kIssue, nullptr), 3);
    EXPECT_TRUE(net.nameLists.empty());
}

TEST_F(KJPageListTest, CreateFailsWithoutPages) {
    EXPECT_EQ(status->CreateDownPageList(kIssue, nullptr), 0) << "no magazine file";
    StoreMag("no_pages.tpub");
    EXPECT_EQ(status->CreateDownPageList(kIssue, nullptr), 0);
    EXPECT_FALSE(fs::exists(CardList()));
}

TEST_F(KJPageListTest, PageIdsPastTheReadHeadAreZero) {
    StoreMag("many_pages.tpub");
    ASSERT_EQ(status->CreateDownPageList(kIssue, nullptr), 600);
    // The id of entry k lies at 64 + 9k: inside the first 5120 bytes up to k = 561.
    EXPECT_EQ(status->GetDPageListValueID(561, nullptr), 100u + 561);
    // Entry 561 has its id at 64 + 9 * 561 = 5113 and the 4 bytes end within the head; that of
    // entry 562 would start at 5122. The page still counts as an entry, with id 0.
    EXPECT_EQ(status->GetDPageListValueID(562, nullptr), 0u);
    EXPECT_EQ(status->GetDPageListValueID(599, nullptr), 0u);
    EXPECT_EQ(KJReadFile(CardList()).size(), 6u + 6 * 600);
}

TEST_F(KJPageListTest, DamagedFilesReadAsMissing) {
    std::string count100(12, '\0');
    count100[4] = 100;
    // Two files shorter than the 6-byte header, one whose count of 100 would need 606 bytes, and
    // one a byte short of its two entries (17 of 18).
    const std::vector<std::string> damaged = {
        "\x01\x02\x03", std::string(5, '\0'), count100,
        ListBytes(kIssue, {{1, 1, 0}, {2, 1, 0}}).substr(0, 17)};
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        Put(CardList(), bytes);
        char* out = nullptr;
        EXPECT_EQ(status->ReadDownPageList(kIssue, &out, 1), 0);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(status->ReadDownPageList(kIssue, nullptr, 1), 0);
        EXPECT_EQ(status->GetDPageListLen(nullptr), 0);
    }
}

TEST_F(KJPageListTest, EmptyFileIsDeletedAndLongerOneRead) {
    Put(CardList(), "");
    EXPECT_EQ(status->ReadDownPageList(kIssue, nullptr, 1), 0);
    EXPECT_FALSE(fs::exists(CardList()));

    // The card file is gone now, so the read falls through to the phone. Bytes after the counted
    // entries are ignored.
    Put(PhoneList(), ListBytes(kIssue, {{7, 1, 1}}) + "tail");
    EXPECT_EQ(status->ReadDownPageList(kIssue, nullptr, 1), 1);
    EXPECT_EQ(Cached(), (Entries{{7, 1, 1}}));
}

TEST_F(KJPageListTest, CacheOfTheIssueIsUsedUnlessForced) {
    Put(CardList(), ListBytes(kIssue, {{1, 1, 0}, {2, 1, 0}}));
    ASSERT_EQ(status->ReadDownPageList(kIssue, nullptr, 0), 2);
    Put(CardList(), ListBytes(kIssue, {{9, 0, 0}}));
    EXPECT_EQ(status->ReadDownPageList(kIssue, nullptr, 0), 2);
    EXPECT_EQ(status->ReadDownPageList(kIssue, nullptr, 1), 1);
    char* out = nullptr;
    EXPECT_EQ(status->ReadDownPageList(kIssue, &out, 0), 1) << "a buffer always reads";
    free(out);
}

TEST_F(KJPageListTest, AccessorsOutOfRange) {
    KJPageEntry e{1, 1, 1};
    EXPECT_EQ(status->GetDPageListValue(0, e, nullptr), 0);
    EXPECT_EQ(status->GetDPageListLen(nullptr), 0);
    EXPECT_EQ(status->GetDPageListMagID(nullptr), 0u);
    char* mine = Image(3, {{5, 1, 0}});
    EXPECT_EQ(status->GetDPageListValue(1, e, mine), 0);
    EXPECT_EQ(status->GetDPageListValueID(1, mine), 0u);
    // Entry 0 is wanted but not loaded, so the 1 shows that this getter reports the wanted flag.
    EXPECT_EQ(status->GetDPageListValueisLoad(0, mine), 1);
    EXPECT_EQ(status->GetDPageListValueisLoad(1, mine), 0);
    // Index 1 is past the single entry and changes nothing; index 0 then clears the wanted flag,
    // and the whole 12-byte image is compared to catch a stray write.
    status->SetDPageListValue(1, 0, mine);
    status->SetDPageListValue(0, 0, mine);
    EXPECT_EQ(std::string(mine, 12), ListBytes(3, {{5, 0, 0}}));
    free(mine);
}

struct WriteCase {
    uint8_t mode;
    Entries written;
};

class KJPageListWriteTest : public KJPageListTest,
                            public ::testing::WithParamInterface<WriteCase> {};

TEST_P(KJPageListWriteTest, MergesByMode) {
    Put(CardList(), ListBytes(kIssue, {{11, 1, 0}, {12, 1, 1}}));
    char* list = Image(kIssue, {{11, 0, 0}, {12, 0, 0}, {13, 1, 1}});
    EXPECT_EQ(status->WriteDownPageList(kIssue, list, GetParam().mode), 3);
    EXPECT_EQ(KJReadFile(CardList()), ListBytes(kIssue, GetParam().written));
    free(list);
}

// The stored file knows pages 11 and 12, and the new list adds 13. Mode 0 writes the list as
// given, mode 1 keeps a stored loaded flag (12 stays loaded), mode 2 keeps the stored wanted flags
// (11 and 12 stay wanted), and mode 3 clears the loaded flags, that of 13 included.
INSTANTIATE_TEST_SUITE_P(
    Modes, KJPageListWriteTest,
    ::testing::Values(WriteCase{0, {{11, 0, 0}, {12, 0, 0}, {13, 1, 1}}},
                      WriteCase{1, {{11, 0, 0}, {12, 0, 1}, {13, 1, 1}}},
                      WriteCase{2, {{11, 1, 0}, {12, 1, 0}, {13, 1, 1}}},
                      WriteCase{3, {{11, 0, 0}, {12, 0, 0}, {13, 1, 0}}}),
    [](const ::testing::TestParamInfo<WriteCase>& info) {
        return "Mode" + std::to_string(info.param.mode);
    });

TEST_F(KJPageListTest, NothingToWriteLeavesTheFile) {
    EXPECT_EQ(status->WriteDownPageList(kIssue, nullptr, 0), 0);
    // A list with a header and no entries is turned down like null, so it cannot wipe the stored
    // one.
    char* empty = Image(kIssue, {});
    Put(CardList(), ListBytes(kIssue, {{1, 1, 0}}));
    EXPECT_EQ(status->WriteDownPageList(kIssue, empty, 0), 0);
    EXPECT_EQ(KJReadFile(CardList()), ListBytes(kIssue, {{1, 1, 0}}));
    free(empty);
    EXPECT_EQ(status->DelDownPageIni(kIssue), 1);
    EXPECT_FALSE(fs::exists(CardList()));
}

TEST_F(KJPageListTest, MergeKeepsTheStoredWantedFlagsOfARememberedIssue) {
    status->ModifyPageListMSG(kIssue, 99);
    EXPECT_EQ(net.loaded, (std::vector<std::pair<uint32_t, uint8_t>>{{kIssue, 0}, {99, 0}}));
    ASSERT_EQ(net.posts.size(), 1u);
    EXPECT_EQ(net.posts[0].id, REQ_WAKE);
    EXPECT_EQ(net.posts[0].priority, PRIO_BACKGROUND);

    // The cache is loaded from the first version and the file is then replaced. The merge takes
    // wanted from the file and loaded from the cache: page 1 gives {1, 0, 1}, and page 3, which
    // the file lacks, is kept as cached.
    Put(CardList(), ListBytes(kIssue, {{1, 1, 1}, {2, 1, 0}, {3, 1, 0}}));
    ASSERT_EQ(status->ReadDownPageList(kIssue, nullptr, 1), 3);
    Put(CardList(), ListBytes(kIssue, {{1, 0, 0}, {2, 1, 0}}));
    status->UpdateDownPageList(kIssue);
    const Entries merged = {{1, 0, 1}, {2, 1, 0}, {3, 1, 0}};
    EXPECT_EQ(Cached(), merged);
    EXPECT_EQ(KJReadFile(CardList()), ListBytes(kIssue, merged));

    Put(CardList(), ListBytes(kIssue, {{1, 1, 1}}));
    status->UpdateDownPageList(kIssue);
    EXPECT_EQ(KJReadFile(CardList()), ListBytes(kIssue, {{1, 1, 1}})) << "the pair is forgotten";
}

TEST_F(KJPageListTest, MergeNeverWritesAnotherIssuesCache) {
    status->ModifyPageListMSG(0, 0);
    EXPECT_TRUE(net.posts.empty());
    Put(CardList(), ListBytes(kIssue, {{1, 1, 0}}));
    // The cache belongs to kIssue while issue 5 is the remembered one, so the update has no
    // entries of issue 5 to write.
    ASSERT_EQ(status->ReadDownPageList(kIssue, nullptr, 1), 1);
    status->ModifyPageListMSG(5, 0);
    status->UpdateDownPageList(5);
    EXPECT_FALSE(fs::exists(CardList(5)));
}

class KJPageListRequestTest : public KJPageListTest {
protected:
    void SetUp() override {
        KJPageListTest::SetUp();
        auto* record = KJCommList::NewValue<_MAG_LOAD_LIST>();
        record->magId = kIssue;
        record->titleId = 900;
        // The list takes over the record. Its title id 900 is what the posted message must carry
        // as p2.
        KJTulVe::GetInst()->GetLoadList()->Append(record);
        Put(CardList(), ListBytes(kIssue, {{11, 1, 1}, {12, 0, 0}, {13, 0, 0}}));
    }
    void Request(std::vector<uint32_t> ids) {
        status->UpdateDownPageList(kIssue, ids.data(), static_cast<uint8_t>(ids.size()));
    }
    // hotPage is the position of the first requested page in the list, not its id: page 12 is
    // entry 1. The records are cleared so that the next request is checked on its own.
    void ExpectOneReadPost(uint16_t hotPage) {
        ASSERT_EQ(net.posts.size(), 1u);
        EXPECT_EQ(net.posts[0].id, REQ_READ_MAG);
        EXPECT_EQ(net.posts[0].p1, kIssue);
        EXPECT_EQ(net.posts[0].p2, 900);
        EXPECT_EQ(net.posts[0].priority, PRIO_NORMAL);
        EXPECT_EQ(net.hotPages, std::vector<uint16_t>{hotPage});
        net.posts.clear();
        net.hotPages.clear();
    }
};

TEST_F(KJPageListRequestTest, MarksTheFileAndPostsOnce) {
    Request({12, 13});
    EXPECT_EQ(KJReadFile(CardList()), ListBytes(kIssue, {{11, 1, 1}, {12, 1, 0}, {13, 1, 0}}));
    EXPECT_EQ(net.loaded, (std::vector<std::pair<uint32_t, uint8_t>>{{kIssue, 0}}));
    ExpectOneReadPost(1);

    Request({12, 13});
    EXPECT_EQ(net.loaded.size(), 1u) << "nothing new was marked";
    ExpectOneReadPost(1);
}

TEST_F(KJPageListRequestTest, MarksTheCacheKeepingDownloadedFlags) {
    ASSERT_EQ(status->ReadDownPageList(kIssue, nullptr, 1), 3);
    // Page 13 is loaded in the file but not in the cache; the request sets wanted and brings the
    // file's loaded flag into the cache.
    Put(CardList(), ListBytes(kIssue, {{11, 1, 1}, {12, 0, 0}, {13, 0, 1}}));
    Request({13});
    EXPECT_EQ(Cached(), (Entries{{11, 1, 1}, {12, 0, 0}, {13, 1, 1}}));
    EXPECT_EQ(KJReadFile(CardList()), ListBytes(kIssue, {{11, 1, 1}, {12, 0, 0}, {13, 1, 1}}));
    ExpectOneReadPost(2);
}

TEST_F(KJPageListRequestTest, MarkingStartsAtTheFirstRequestedPage) {
    // Page 13 is entry 2 and marking goes on from there, so page 12 at entry 1 is passed over. Ids
    // have to follow the list order to be marked in one request.
    Request({13, 12});
    EXPECT_EQ(KJReadFile(CardList()), ListBytes(kIssue, {{11, 1, 1}, {12, 0, 0}, {13, 1, 0}}));
    ExpectOneReadPost(2);
}

TEST_F(KJPageListRequestTest, NoIdsMarkNothingAndUnknownIssuesPostNothing) {
    // Without ids no flag changes, but the read message still goes out with position 0.
    status->UpdateDownPageList(kIssue, nullptr, 0);
    EXPECT_TRUE(net.loaded.empty());
    ExpectOneReadPost(0);

    KJTulVe::GetInst()->GetLoadList()->DeleteList();
    Request({12});
    EXPECT_EQ(net.loaded.size(), 1u);
    EXPECT_TRUE(net.posts.empty());
}

TEST_F(KJPageListTest, EditionChoice) {
    EXPECT_EQ(status->GetBigOrSmall2File(kIssue), 0);
    std::string card = Path(LOC_CARD, FOLDER_USER_MAGINI, u"4242.dat");
    // The choice 5 is stored as the single byte 1, and a stored 7 reads as 1, so the value is a
    // flag and not a number; without a file the answer is 0.
    EXPECT_EQ(status->WriteBigOrSmall2File(kIssue, 5), 1);
    EXPECT_EQ(KJReadFile(card), std::string(1, '\x01'));
    EXPECT_EQ(status->GetBigOrSmall2File(kIssue), 1);
    EXPECT_EQ(status->WriteBigOrSmall2File(kIssue, 0), 1);
    EXPECT_EQ(KJReadFile(card), std::string(1, '\0'));
    EXPECT_EQ(status->GetBigOrSmall2File(kIssue), 0);
    fs::remove(card);
    Put(Path(LOC_PHONE, FOLDER_USER_MAGINI, u"4242.dat"), "\x07");
    EXPECT_EQ(status->GetBigOrSmall2File(kIssue), 1);
}

// The worker rereads the cache while the dispatcher reads and marks it.
TEST_F(KJPageListTest, CacheIsSharedSafely) {
    Put(CardList(), ListBytes(kIssue, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
    ASSERT_EQ(status->ReadDownPageList(kIssue, nullptr, 1), 3);
    std::thread worker([this] {
        for (int i = 0; i < 200; ++i) {
            status->ReadDownPageList(kIssue, nullptr, 1);
        }
    });
    for (int i = 0; i < 200; ++i) {
        status->SetDPageListValue(static_cast<uint16_t>(i % 3), 1, nullptr);
        KJPageEntry e{};
        if (status->GetDPageListValue(static_cast<uint16_t>(i % 3), e, nullptr)) {
            // Rereading may undo a wanted flag just set, so the check is on the page id, which is
            // index + 1 however often the list is reloaded.
            EXPECT_EQ(e.pageId, static_cast<uint32_t>(i % 3 + 1));
        }
    }
    worker.join();
}
