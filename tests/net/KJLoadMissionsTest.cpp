/*
 * Drives the mission list operations on the process-wide download list and checks four results:
 * the order of the ids, the fields of the records, the messages caught by the translate object and
 * the list file read back from disk. KJLoadMissions loads the stored list when it is built, so a
 * test that plants a file for that first load writes it beforehand, while records are appended
 * afterwards. The list outlives a test, which is why the fixture empties it on both sides.
 * Captured messages are taken in steps, so each comparison sees just what was posted since the
 * last one.
 */
#include "core/KJCommList.h"
#include "core/KJGStatus.h"
#include "core/KJLoadList.h"
#include "core/KJMsgID.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "net/KJLoadListFile.h"
#include "net/KJLoadMissions.h"
#include "net/KJMagFiles.h"
#include "net/KJNetDef.h"
#include "tests/net/KJScriptedLinks.h"
#include "tests/support/KJFakeMagNet.h"
#include "tests/support/KJProgramDirFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The number is also spelled out in the path of kList and in the file names used by the tests, so
// they must change together. The device paths are relative to the fixture's root.
constexpr uint32_t kUser = 77;
const std::string kCard = "/mmc/mmca1/Korvalen/";
const std::string kPhone = "/ezxlocal/download/mystuff/Korvalen/";
const std::string kList = kCard + "77/system/LoadList.dat";

// These overwrite bytes in the machine's own order and do not grow the string, so it must already
// reach past the written field.
void Put16(std::string& s, size_t at, uint16_t v) { memcpy(&s[at], &v, 2); }
void Put32(std::string& s, size_t at, uint32_t v) { memcpy(&s[at], &v, 4); }

// A record as the file holds it, laid out by offset.
std::string RecordBytes(uint32_t id, const std::string& title, uint8_t kind, uint8_t complete) {
    // A record takes 336 bytes, zero where nothing is put. The golden test ties some offsets to
    // fields: edition is at 8, pagesTotal at 198, missionKind at 203, complete at 205 and the
    // first markPage at 328.
    std::string r(336, '\0');
    Put32(r, 0, id);
    Put32(r, 4, id + 1000);
    Put32(r, 8, 0x0100007F);
    for (size_t i = 0; i < title.size(); ++i) {
        // A title unit is two bytes wide and its high byte stays zero from the fill, so "Week"
        // lands at 16, 18, 20 and 22. This works for plain ASCII titles.
        r[16 + 2 * i] = title[i];
    }
    r[76] = '7';
    Put16(r, 196, 3);
    Put16(r, 198, 9);
    Put16(r, 200, 512);
    r[202] = 1;
    r[203] = static_cast<char>(kind);
    r[204] = 1;
    r[205] = static_cast<char>(complete);
    Put16(r, 206, 1);
    r[208] = 'm';
    Put16(r, 328, 4);
    return r;
}

// Builds the record in memory for tests that need no exact file bytes. The issue text stays unset,
// so a test that depends on the stored file's name must fill in title and issue itself.
_MAG_LOAD_LIST* Record(uint32_t id, uint8_t kind, uint8_t complete = 0) {
    auto* r = KJCommList::NewValue<_MAG_LOAD_LIST>();
    r->magId = id;
    r->title[0] = static_cast<kjchar>(u'A' + id % 26);
    r->missionKind = kind;
    r->complete = complete;
    return r;
}
} // namespace

class KJLoadMissionsTest : public KJProgramDirFixture {
protected:
    void SetUp() override {
        KJProgramDirFixture::SetUp();
        fs::create_directories(Root() + "/mmc/mmca1");
        KJUserInfo::GetInst()->SetUserID(kUser);
        list()->DeleteList();
    }
    void TearDown() override {
        list()->DeleteList();
        KJProgramDirFixture::TearDown();
    }

    // This is the same list the missions object works on, so a record appended here is visible to
    // it at once, and a change it makes shows up in Order and Find.
    static KJCommList* list() { return KJTulVe::GetInst()->GetLoadList(); }

    std::vector<uint32_t> Order() const {
        std::vector<uint32_t> ids;
        for (uint16_t i = 0; i < list()->Length(); ++i) {
            ids.push_back(static_cast<_MAG_LOAD_LIST*>(list()->Value(i))->magId);
        }
        return ids;
    }
    // The pointer leads to the record inside the list. It must not be used after the record is
    // deleted or the list is read again.
    const _MAG_LOAD_LIST* Find(uint32_t id) const { return KJFindLoadRecord(list(), id); }

    KJCapturingTranslate translate;
    KJMagFiles files;
};

TEST_F(KJLoadMissionsTest, GoldenFileRoundTripsByteForByte) {
    std::string golden = RecordBytes(11, "Week", 2, 0) + RecordBytes(12, "Tide", 1, 1);
    WriteDeviceFile(kList, golden);
    KJLoadMissions missions(&translate, &files);
    ASSERT_EQ(Order(), (std::vector<uint32_t>{11, 12}));
    const _MAG_LOAD_LIST* week = Find(11);
    EXPECT_EQ(std::u16string(week->title), u"Week");
    EXPECT_EQ(week->edition, 0x0100007Fu);
    EXPECT_EQ(week->pagesTotal, 9);
    EXPECT_EQ(week->missionKind, LOADKIND_DOWNLOAD);
    EXPECT_EQ(week->markPage[0], 4);
    EXPECT_EQ(Find(12)->complete, 1);
    // With the planted file gone, the bytes compared below can only come from SetList2File. The
    // same bytes must come back, including those at offsets with no check of their own.
    fs::remove(Root() + kList);
    ASSERT_EQ(missions.SetList2File(list(), 1), 1);
    EXPECT_EQ(KJReadFile(Root() + kList), golden);
    EXPECT_FALSE(fs::exists(Root() + kList + ".tmp"));
}

TEST_F(KJLoadMissionsTest, ListIsReadFromCardThenPhoneThenProgramAndWholeRecordsOnly) {
    std::string one = RecordBytes(21, "P", 1, 0);
    // The copies are planted from the last place to the first, so each read shows that the newer
    // one wins: the program folder gives 23, then the phone copy gives 21.
    WriteModuleFile("77/system/LoadList.dat", RecordBytes(23, "M", 1, 0));
    KJLoadMissions missions(&translate, &files);
    EXPECT_EQ(Order(), (std::vector<uint32_t>{23}));
    WriteDeviceFile(kPhone + "77/system/LoadList.dat", one);
    EXPECT_EQ(missions.GetList4File(list(), 1), 1);
    EXPECT_EQ(Order(), (std::vector<uint32_t>{21}));
    // 700 bytes are not whole records: the list stays as it is.
    WriteDeviceFile(kList, std::string(700, 'x'));
    // Two records take 672 bytes, so 700 leaves 28 over. The answer is 0 although the phone still
    // has a good copy: a damaged file on the card does not make the read move on to the next
    // place.
    EXPECT_EQ(missions.GetList4File(list(), 1), 0);
    EXPECT_EQ(Order(), (std::vector<uint32_t>{21}));
    fs::remove(Root() + kList);
    fs::remove(Root() + kPhone + "77/system/LoadList.dat");
    fs::remove(ModuleDir() + "/77/system/LoadList.dat");
    // No file in any of the three places is not a failure. The answer is 1 and the list becomes
    // empty, unlike the damaged file above, which kept the old records.
    EXPECT_EQ(missions.GetList4File(list(), 1), 1);
    EXPECT_TRUE(Order().empty());
}

TEST_F(KJLoadMissionsTest, AddingAKnownIssueAnswersWhatItIs) {
    KJLoadMissions missions(&translate, &files);
    list()->Append(Record(1, LOADKIND_READ));
    list()->Append(Record(2, LOADKIND_DOWNLOAD));
    list()->Append(Record(3, LOADKIND_DOWNLOAD, 1));
    // Three situations in turn: 2 is an unfinished download and answers 1, 3 is a finished one and
    // answers 2, and 1 was kept for reading only, so it becomes a download and answers 0.
    for (uint32_t id : {2u, 3u, 1u}) {
        missions.AddMagToLoadingList(id, LOADKIND_DOWNLOAD);
    }
    // Asking for reading on an issue that is already a download gives no answer, so the count
    // below stays at three, and no record loses its download.
    missions.AddMagToLoadingList(2, LOADKIND_READ);
    std::vector<KJPost> answers = translate.Of(ANS_ADDED_TO_LIST);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].p1, 1u);
    EXPECT_EQ(answers[1].p1, 2u);
    EXPECT_EQ(answers[2].p1, 0u);
    EXPECT_EQ(Find(1)->missionKind, LOADKIND_DOWNLOAD);
    // The switch to a download is in the file.
    KJCommList reread;
    ASSERT_EQ(KJLoadListFile::Load(&reread), 1);
    EXPECT_EQ(static_cast<_MAG_LOAD_LIST*>(reread.Value(0))->missionKind, LOADKIND_DOWNLOAD);
}

TEST_F(KJLoadMissionsTest, MissionsRunInOrderAndAStartedOneGoesFirst) {
    KJLoadMissions missions(&translate, &files);
    list()->Append(Record(9, LOADKIND_READ));
    list()->Append(Record(1, LOADKIND_DOWNLOAD));
    list()->Append(Record(2, LOADKIND_DOWNLOAD));
    list()->Append(Record(3, LOADKIND_DOWNLOAD));
    KJUserInfo::GetInst()->GetPrivateIni()->downloading = 1;
    // The loop passes over 9, which is not a download, and switches on 1 as the first unfinished
    // one. The chosen record also moves to the front, which turns 9, 1, 2, 3 into 1, 9, 2, 3.
    missions.LoopLoadMag();
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{REQ_BACK_SWITCH, 1, 1, PRIO_BACKGROUND}}));
    EXPECT_EQ(Order(), (std::vector<uint32_t>{1, 9, 2, 3}));
    // Starting by hand posts two switches for the same issue, off and then on, and puts it at the
    // front. Stopping it below posts just the off switch and clears downloading, so the next loop
    // posts nothing.
    missions.StartLoadMission(3, 1);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{REQ_BACK_SWITCH, 3, 0, PRIO_BACKGROUND},
                                                     {REQ_BACK_SWITCH, 3, 1, PRIO_BACKGROUND}}));
    EXPECT_EQ(Order().front(), 3u);
    missions.StartLoadMission(3, 0);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{REQ_BACK_SWITCH, 3, 0, PRIO_BACKGROUND}}));
    EXPECT_EQ(KJUserInfo::GetInst()->GetPrivateIni()->downloading, 0);
    missions.LoopLoadMag();
    EXPECT_TRUE(translate.Take().empty());
    // A finished or unknown issue starts nothing.
    missions.SetMagLoaded(1, 1);
    missions.StartLoadMission(1, 1);
    missions.StartLoadMission(0, 1);
    EXPECT_TRUE(translate.Take().empty());
}

TEST_F(KJLoadMissionsTest, SwapsSkipWhatIsNotAnUnfinishedMission) {
    KJLoadMissions missions(&translate, &files);
    list()->Append(Record(1, LOADKIND_DOWNLOAD));
    list()->Append(Record(2, LOADKIND_READ));
    list()->Append(Record(3, LOADKIND_DOWNLOAD, 1));
    list()->Append(Record(4, LOADKIND_DOWNLOAD));
    // The arguments are positions, not ids. The first two calls find no unfinished download beyond
    // the record in that direction, and -1 and 4 lie outside the four records, so the order stays
    // as it was.
    missions.SwapUp(0);
    missions.SwapDown(3);
    missions.SwapUp(-1);
    missions.SwapDown(4);
    EXPECT_EQ(Order(), (std::vector<uint32_t>{1, 2, 3, 4}));
    // Position 0 trades places with position 3, the nearest unfinished download below it; 2 is for
    // reading and 3 is finished, so both keep their places.
    missions.SwapDown(0);
    EXPECT_EQ(Order(), (std::vector<uint32_t>{4, 2, 3, 1}));
    // Only the partner has to be an unfinished download. Position 2 holds the finished issue 3,
    // yet it moves up, past the reading record at position 1, and trades places with 4.
    missions.SwapUp(2);
    EXPECT_EQ(Order(), (std::vector<uint32_t>{3, 2, 4, 1}));
}

TEST_F(KJLoadMissionsTest, ReadMarkMovesTheRecordFirstAndIsSaved) {
    KJLoadMissions missions(&translate, &files);
    list()->Append(Record(1, LOADKIND_READ));
    list()->Append(Record(2, LOADKIND_DOWNLOAD));
    missions.SetMagReaded(2, 2);
    EXPECT_EQ(Order(), (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(Find(2)->readMark, 2);
    // Mark 1 replaces 2, but the second call with 2 does not replace 1, so the stronger mark
    // survives a late call.
    missions.SetMagReaded(2, 1);
    missions.SetMagReaded(2, 2);
    EXPECT_EQ(Find(2)->readMark, 1);
    // Deleting the mission keeps the record: it turns into one for reading, with its mark and its
    // first place intact, and the file shows the same.
    missions.DelLoadMission(2);
    KJCommList reread;
    ASSERT_EQ(KJLoadListFile::Load(&reread), 1);
    ASSERT_EQ(reread.Length(), 2);
    const auto* first = static_cast<_MAG_LOAD_LIST*>(reread.Value(0));
    EXPECT_EQ(first->magId, 2u);
    EXPECT_EQ(first->readMark, 1);
    EXPECT_EQ(first->missionKind, LOADKIND_READ);
}

TEST_F(KJLoadMissionsTest, DeleteRemovesTheIssueEverywhere) {
    KJLoadMissions missions(&translate, &files);
    auto* r = Record(5, LOADKIND_DOWNLOAD);
    // Title and issue are joined to form the stored file's name, so these two letters make the
    // record match W5.tpub below.
    r->title[0] = u'W';
    r->issue[0] = u'5';
    list()->Append(r);
    list()->Append(Record(6, LOADKIND_READ));
    std::vector<std::string> gone;
    // Both storage roots get the issue file and its two page files, six paths in all, because a
    // deletion has to clear the card as well as the phone.
    for (const std::string& root : {kCard, kPhone}) {
        for (const std::string name :
             {"save/mag/W5.tpub", "77/magini/5.ini", "77/magini/5.dat"}) {
            WriteDeviceFile(root + name, "x");
            gone.push_back(Root() + root + name);
        }
    }
    // A neighbour in the same folder shows that single files are removed and not the folder's
    // contents.
    WriteDeviceFile(kCard + "save/mag/keep.tpub", "x");
    EXPECT_EQ(missions.DeleteMag(5, nullptr), 1u);
    for (const std::string& path : gone) {
        EXPECT_FALSE(fs::exists(path)) << path;
    }
    EXPECT_TRUE(fs::exists(Root() + kCard + "save/mag/keep.tpub"));
    EXPECT_EQ(Order(), (std::vector<uint32_t>{6}));
    // A listed issue is deleted without this message; it comes in the unlisted case below.
    EXPECT_TRUE(translate.Of(ANS_MAG_DELETED).empty());
    KJCommList reread;
    ASSERT_EQ(KJLoadListFile::Load(&reread), 1);
    EXPECT_EQ(reread.Length(), 1);
    // An issue not in the list: only the given file goes, and the screens are told.
    std::u16string path;
    // Each byte becomes one 16-bit unit, which is right as long as the path is plain ASCII.
    for (char c : Root() + kCard + "save/mag/keep.tpub") {
        path += static_cast<char16_t>(c);
    }
    EXPECT_EQ(missions.DeleteMag(77, path.c_str()), 1u);
    EXPECT_FALSE(fs::exists(Root() + kCard + "save/mag/keep.tpub"));
    EXPECT_EQ(translate.Of(ANS_MAG_DELETED), (std::vector<KJPost>{
                                                 {ANS_MAG_DELETED, 77, 0,
                                                  KJCapturingTranslate::kToScreens}}));
}

TEST_F(KJLoadMissionsTest, StreamRequestsGoOutWithTheirPriority) {
    KJLoadMissions missions(&translate, &files);
    missions.StopStreamLoad();
    missions.SetPagePriority(6);
    // The page goes out as 7 for the argument 6, one higher than what the caller passed.
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{REQ_STOP_FRONT, 0, 0, PRIO_NORMAL},
                                                     {PREQ_SET_HOT_PAGE, 0, 7, PRIO_NORMAL}}));
}

TEST_F(KJLoadMissionsTest, OpeningAnIssueIsAnsweredFromItsFile) {
    KJFakeMagNet net;
    net.magName = u"TideNo.1.tpub";
    KJLoadMissions missions(&translate, &files);
    auto* r = Record(7001, LOADKIND_READ);
    const std::u16string title = u"TideNo.1";
    // All eight units of "TideNo.1" are copied, and the zero put at index 4 below cuts the title
    // to "Tide". The issue gets the last four units, so the two joined give the stored file's name
    // again.
    memcpy(r->title, title.data(), 8 * sizeof(kjchar));
    memcpy(r->issue, title.data() + 4, 4 * sizeof(kjchar));
    r->title[4] = 0;
    list()->Append(Record(1, LOADKIND_READ));
    list()->Append(r);
    const std::string file = kCard + "save/mag/TideNo.1.tpub";
    auto check = [&](uint32_t id) { return missions.IsAvailMagMsg(_zTMSG{id, 7001, 0, 0}); };
    // An answer of 1 means the stored file cannot serve the request, here because there is none. A
    // message id that is not handled gets 1 as well, as the last check shows.
    EXPECT_EQ(check(REQ_COVER), 1u);
    EXPECT_EQ(check(REQ_READ_MAG), 1u);
    WriteDeviceFile(file, KJReadFile(std::string(KJ_CONTAINER_FIXTURES) + "/cover_4.bin"));
    // This file still lacks pages: the cover request is met with 0, while reading answers 2.
    // Reading also moves the record to the front and sets its read mark, without posting anything.
    EXPECT_EQ(check(REQ_COVER), 0u);
    EXPECT_EQ(check(REQ_READ_MAG), 2u);
    EXPECT_EQ(Order().front(), 7001u);
    EXPECT_EQ(Find(7001)->readMark, 1);
    EXPECT_TRUE(translate.Take().empty());
    WriteDeviceFile(file, KJReadFile(std::string(KJ_CONTAINER_FIXTURES) + "/cover_7.bin"));
    // With the whole issue stored, reading answers 0. The record is marked complete and
    // REQ_MAG_COMPLETE is posted, so the list catches up with a file that was finished without it.
    EXPECT_EQ(check(REQ_READ_MAG), 0u);
    EXPECT_EQ(Find(7001)->complete, 1);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{REQ_MAG_COMPLETE, 7001, 0, PRIO_NORMAL}}));
    EXPECT_EQ(check(REQ_LIST_BY_TYPE), 1u);
}
