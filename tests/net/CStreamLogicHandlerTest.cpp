/*
 * Runs CStreamLogicHandler through whole issue downloads with a message queue in place of the
 * threads and the server. What the handler posts lands in CapturingTranslate; Drain takes the
 * queue in order, gives server requests to Serve, which writes the data into the files and feeds
 * back the matching PANS_ message, and returns other messages to the handler unchanged. A test
 * sets the scene with Store and faults, begins with Start and then compares asked, sent and
 * screens. Start alone does not drain, so a test can stop with a request still unanswered.
 */
#include "core/KJCommList.h"
#include "tests/net/KJPeekLoadRecord.h"
#include "core/KJGStatus.h"
#include "core/KJLoadList.h"
#include "core/KJMsgID.h"
#include "core/KJPageList.h"
#include "core/KJProcessValues.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "net/CStreamLogicHandler.h"
#include "net/IThreadTranslate.h"
#include "net/KJMagFiles.h"
#include "net/KJNetDef.h"
#include "tests/net/KJFakeNetHandlers.h"
#include "tests/support/KJFakeMagNet.h"
#include "tests/support/KJProgramDirFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
constexpr uint32_t kIssue = 7001;
// Must agree with index.bin and with the fixtures rec1.bin to rec6.bin; page 1 is the cover, so a
// full download asks for pages 2 to 6 only.
constexpr uint16_t kPages = 6;
// Relative to Root(). The file name has to match net.magName in SetUp, otherwise Stored() looks at
// a different file from the one the handler writes.
const std::string kCardMag = "/mmc/mmca1/Korvalen/save/mag/TideNo.1.tpub";

std::string Fixture(const std::string& name) {
    return KJReadFile(std::string(KJ_CONTAINER_FIXTURES) + "/" + name);
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
uint32_t Size(const std::string& s) { return static_cast<uint32_t>(s.size()); }

struct Msg {
    uint32_t id;
    uintptr_t p1;
    intptr_t p2;
    bool operator==(const Msg& o) const { return id == o.id && p1 == o.p1 && p2 == o.p2; }
};

// Lets gtest print a readable message when a comparison fails: the id in hex, the parameters in
// decimal. Switching back to std::dec also keeps later output on the stream out of hex.
std::ostream& operator<<(std::ostream& os, const Msg& m) {
    return os << std::hex << "{0x" << m.id << ", " << std::dec << m.p1 << ", " << m.p2 << "}";
}

// The transaction object as the handler sees it: requests queue up here in order, answers to
// the screens are kept.
class CapturingTranslate : public IThreadTranslate {
public:
    // The message goes into two lists because Drain empties queue, while sent keeps the full
    // history for counting afterwards. The priority is dropped, so order is strictly first in,
    // first out.
    uint32_t PostMsg(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t /*priority*/) override {
        queue.push_back({id, p1, p2});
        sent.push_back({id, p1, p2});
        return 1;
    }
    // Screen answers never enter the queue, so they cannot come back to the handler.
    uint32_t PostMessageToUI(uint32_t id, uintptr_t p1, intptr_t p2) override {
        screens.push_back({id, p1, p2});
        return 1;
    }
    std::deque<Msg> queue;
    std::vector<Msg> sent;
    std::vector<Msg> screens;
};

// Serve treats whatever is not cover, session or index as a page request, so an id added here also
// needs its own branch there, both for success and for the failed answer.
bool IsServerRequest(uint32_t id) {
    return id == PREQ_GET_COVER || id == PREQ_APPLY_SESSION || id == PREQ_GET_PAGE_INDEX ||
           id == PREQ_GET_MAGAZINE;
}

} // namespace

// The handler over the real magazine files and page lists of a temporary device root; the test
// plays the media server and the protocol by writing the answers with the real writers.
class CStreamLogicHandlerTest : public KJProgramDirFixture {
protected:
    void SetUp() override {
        // Comes first because the lines below build on Root().
        KJProgramDirFixture::SetUp();
        fs::create_directories(Root() + "/mmc/mmca1");
        KJGStatus::GetInst()->SetScrArea(240, 320);
        KJUserInfo::GetInst()->SetUserID(77);
        auto* record = KJCommList::NewValue<_MAG_LOAD_LIST>();
        record->magId = kIssue;
        // Eight bytes are the four UTF-16 units of the literal; the terminator is not copied.
        memcpy(record->title, u"Tide", 8);
        memcpy(record->issue, u"No.1", 8);
        KJTulVe::GetInst()->GetLoadList()->Append(record);
        net.magName = u"TideNo.1.tpub";
        // The common handler writes its calls to log, which is how a test can see DelMission being
        // called.
        handler.PutCommonLogicHandlerPointer(&common);
    }
    void TearDown() override {
        files.ClearMagFileHandle();
        // The load list belongs to a singleton that outlives the test, so its records would
        // otherwise show up in the next one. A test may already have emptied it.
        KJTulVe::GetInst()->GetLoadList()->DeleteList();
        KJProgramDirFixture::TearDown();
    }

    // A stored file of the issue with the cover, the index and the given further pages.
    void Store(std::vector<uint16_t> pages, bool withIndex = true) {
        std::string cover = Fixture("rec1.bin");
        ASSERT_EQ(files.CreateCoverMag(kIssue, Bytes(cover), Size(cover)), 1u);
        // Without the index the file stays a bare cover and pages is ignored. A failed ASSERT here
        // leaves only Store, not the calling test.
        if (withIndex) {
            ASSERT_EQ(files.CreateMagFile(kIssue), 1u);
            std::string block = Fixture("index.bin");
            ASSERT_EQ(files.WriteMagIndexBlock(kIssue, Bytes(block), Size(block)), 1u);
            for (uint16_t n : pages) {
                std::string rec = Fixture("rec" + std::to_string(n) + ".bin");
                ASSERT_EQ(files.AppendMagPage(kIssue, n, Bytes(rec), Size(rec)), 1u);
            }
        }
        // Drops the handle used for writing, so the handler starts from the stored file and not
        // from a handle left open here.
        files.ClearMagFileHandle();
    }

    // What the server does with one request.
    void Serve(const Msg& m) {
        const auto issue = static_cast<uint32_t>(m.p1);
        auto fault = faults.find(m.id);
        // Each fault is used up by one request: {1, err} refuses the first and serves the second,
        // while {100, err} outlasts the handler's retries.
        if (fault != faults.end() && fault->second.times != 0) {
            --fault->second.times;
            // The answer itself carries only KJ_WORD_FAILED, so the reason has to be in place
            // before Feed runs the handler.
            SetNetError(fault->second.err);
            uint32_t answer = m.id == PREQ_GET_COVER        ? PANS_COVER
                              : m.id == PREQ_APPLY_SESSION  ? PANS_SESSION
                              : m.id == PREQ_GET_PAGE_INDEX ? PANS_PAGE_INDEX
                                                            : PANS_MAGAZINE;
            Feed({answer, KJ_WORD_FAILED, static_cast<intptr_t>(issue)});
            return;
        }
        // Clears the error of an earlier refusal, so that a good answer is not handled with an old
        // reason still set.
        SetNetError(NETERR_NONE);
        if (m.id == PREQ_GET_COVER) {
            std::string cover = Fixture("rec1.bin");
            files.CreateCoverMag(issue, Bytes(cover), Size(cover));
            Feed({PANS_COVER, 0, static_cast<intptr_t>(issue)});
        } else if (m.id == PREQ_APPLY_SESSION) {
            // The session is stored before its answer is fed, because the handler may go on to the
            // next step within that call.
            files.SetCurSessionID(0x5E55);
            Feed({PANS_SESSION, 0, static_cast<intptr_t>(issue)});
        } else if (m.id == PREQ_GET_PAGE_INDEX) {
            std::string block = Fixture("index.bin");
            ASSERT_EQ(files.WriteMagIndexBlock(issue, Bytes(block), Size(block)), 1u);
            Feed({PANS_PAGE_INDEX, 1, static_cast<intptr_t>(issue)});
        } else {
            // For a page request p2 is the page number; in the session request it carries the
            // value given to Start.
            const auto page = static_cast<uint16_t>(m.p2);
            std::string rec = Fixture("rec" + std::to_string(page) + ".bin");
            ASSERT_EQ(files.AppendMagPage(issue, page, Bytes(rec), Size(rec)), 1u);
            // Refused requests return earlier, so asked lists pages actually delivered, not every
            // attempt. Use Count on sent for attempts.
            asked.push_back(page);
            Feed({PANS_MAGAZINE, page, static_cast<intptr_t>(issue)});
        }
    }

    void Feed(const Msg& m) {
        // Calls the handler directly on the test's own stack. Whatever it posts meanwhile waits in
        // the queue, so messages are not nested.
        _zTMSG msg{m.id, m.p1, static_cast<uintptr_t>(m.p2), 0};
        handler.ProcessMessage(&msg);
    }

    // Runs the queue until nothing is left (or limit messages were taken).
    void Drain(size_t limit = 200) {
        // The limit ends the loop if the handler keeps posting forever, so a test that must show
        // the handler stopped by itself also checks that the queue is empty.
        for (size_t i = 0; i < limit && !translate.queue.empty(); ++i) {
            // Copied and popped before dispatch, since the handler appends to this same deque
            // while the message is processed.
            Msg m = translate.queue.front();
            translate.queue.pop_front();
            if (IsServerRequest(m.id)) {
                Serve(m);
            } else {
                Feed(m);
            }
        }
    }

    void Start(uint32_t id, uint32_t p2 = 0) {
        Feed({id, kIssue, static_cast<intptr_t>(p2)});
    }

    size_t Count(const std::vector<Msg>& v, uint32_t id) const {
        size_t n = 0;
        for (const Msg& m : v) {
            n += m.id == id ? 1 : 0;
        }
        return n;
    }

    std::vector<Msg> ScreensOf(uint32_t id) const {
        std::vector<Msg> out;
        for (const Msg& m : translate.screens) {
            if (m.id == id) {
                out.push_back(m);
            }
        }
        return out;
    }

    std::string Stored() const { return KJReadFile(Root() + kCardMag); }

    // Keyed by request id in faults; times counts the refusals still to come and err is what
    // SetNetError receives.
    struct Fault {
        size_t times;
        uint32_t err;
    };

    KJFakeMagNet net;
    KJMagFiles files;
    // Declaration order matters from here: common takes a reference to log, and handler takes the
    // addresses of translate and files, so those must be built first and destroyed last.
    KJNetCallLog log;
    KJFakeCommonHandler common{log};
    CapturingTranslate translate;
    CStreamLogicHandler handler{&translate, &files};
    std::map<uint32_t, Fault> faults;
    std::vector<uint16_t> asked;
};

TEST_F(CStreamLogicHandlerTest, ReadingAnIssueNotOnTheCardFetchesCoverIndexAndEveryPage) {
    Start(REQ_READ_MAG, 9);
    Drain();
    EXPECT_EQ(translate.sent[0], (Msg{PREQ_GET_COVER, kIssue, 0}));
    // The 9 given to Start travels through the cover step and comes out in the session request.
    EXPECT_EQ(translate.sent[1], (Msg{PREQ_APPLY_SESSION, kIssue, 9}));
    EXPECT_EQ(asked, (std::vector<uint16_t>{2, 3, 4, 5, 6}));
    // The index answer carries the page total, 6, and sits between progress 1 for the cover and
    // progress 2 for the first fetched page.
    std::vector<Msg> want = {{ANS_COVER, kIssue, 0},        {ANS_FRONT_PROGRESS, kIssue, 1},
                             {ANS_PAGE_INDEX, kIssue, kPages}, {ANS_FRONT_PROGRESS, kIssue, 2},
                             {ANS_FRONT_PROGRESS, kIssue, 3}, {ANS_FRONT_PROGRESS, kIssue, 4},
                             {ANS_FRONT_PROGRESS, kIssue, 5}, {ANS_FRONT_PROGRESS, kIssue, 6},
                             {ANS_FRONT_DONE, kIssue, 0}};
    EXPECT_EQ(translate.screens, want);
    EXPECT_EQ(handler.Mode(), STREAMMODE_IDLE);
    EXPECT_EQ(files.AnalyseMagFile(kIssue, 0), MAGFILE_COMPLETE);
    const _MAG_LOAD_LIST* r = PeekLoadRecord(KJTulVe::GetInst()->GetLoadList(), kIssue);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->pagesLoaded, kPages);
    EXPECT_EQ(r->pagesTotal, kPages);
    // A finished foreground read leaves 1 here; the background test below expects 2.
    EXPECT_EQ(r->readMark, 1);
}

TEST_F(CStreamLogicHandlerTest, ACompleteFileAnswersAtOnceWithoutTrafficAndASecondReadChangesNothing) {
    Store({2, 3, 4, 5, 6});
    Start(REQ_READ_MAG);
    // There is no Drain: the answer has to be given within the Start call itself.
    EXPECT_TRUE(translate.sent.empty());
    EXPECT_EQ(translate.screens, (std::vector<Msg>{{ANS_FRONT_DONE, kIssue, 0}}));
    std::string before = Stored();
    Start(REQ_READ_MAG);
    // Still the one ANS_FRONT_DONE of the first read, so the repeat is not even answered.
    EXPECT_EQ(translate.screens.size(), 1u);
    EXPECT_EQ(Stored(), before);
}

TEST_F(CStreamLogicHandlerTest, SecondReadOfTheIssueBeingReadAndBackgroundStartsChangeNothing) {
    Store({2});
    Start(REQ_READ_MAG);
    // The session request stays unanswered on purpose, which keeps the read running while the
    // further starts arrive, one of them for a different issue.
    ASSERT_EQ(translate.sent.size(), 1u);
    Start(REQ_READ_MAG);
    Start(REQ_LOAD_BACK);
    Feed({REQ_LOAD_BACK, 7002, 0});
    EXPECT_EQ(translate.sent.size(), 1u);
    EXPECT_EQ(handler.Mode(), STREAMMODE_READ);
}

TEST_F(CStreamLogicHandlerTest, ACoverOnlyFileAsksForPageTwoFirstAndMarksTheCover) {
    Store({}, false);
    Start(REQ_READ_MAG);
    Drain();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), 2);
    // The cover is already on the card, so only session, index and the remaining pages are
    // requested.
    EXPECT_EQ(Count(translate.sent, PREQ_GET_COVER), 0u);
    EXPECT_EQ(files.AnalyseMagFile(kIssue, 0), MAGFILE_COMPLETE);
}

TEST_F(CStreamLogicHandlerTest, APageOtherThanTheRequestedOneChangesNothing) {
    Store({2});
    Start(REQ_READ_MAG);
    // Session known to nobody: the request, then its answer by hand.
    translate.queue.clear();
    // Fed by hand in place of Drain, to stop exactly where a page is requested but not delivered.
    // Page 2 is stored, so that page is 3.
    Feed({PANS_SESSION, 0, kIssue});
    Feed({PREQ_BEGIN_PAGES, kIssue, 0});
    ASSERT_EQ(handler.RequestedPage(), 3);
    size_t screens = translate.screens.size();
    size_t sent = translate.sent.size();
    // Page 5 belongs to the issue but is not the one awaited; neither a screen message nor a new
    // request may follow.
    Feed({PANS_MAGAZINE, 5, kIssue});
    EXPECT_EQ(translate.screens.size(), screens);
    EXPECT_EQ(translate.sent.size(), sent);
    EXPECT_EQ(handler.RequestedPage(), 3);
}

TEST_F(CStreamLogicHandlerTest, AfterAPageTheHotPageComesNextUpToTheLastThenTheGapsBehindIt) {
    Store({2});
    Start(REQ_READ_MAG);
    Feed({PREQ_SET_HOT_PAGE, 0, 5});
    Drain();
    // The hot page is set before any page request, yet 3 still comes first: it takes effect after
    // a page has arrived. Then 5 and 6 run to the end, and 4 is picked up last.
    EXPECT_EQ(asked, (std::vector<uint16_t>{3, 5, 6, 4}));
    EXPECT_EQ(ScreensOf(ANS_PAGE_ARRIVED), (std::vector<Msg>{{ANS_PAGE_ARRIVED, kIssue, 5}}));
    EXPECT_EQ(ScreensOf(ANS_FRONT_DONE).size(), 1u);
}

TEST_F(CStreamLogicHandlerTest, HotPageTwoArrivingPostsNoPageArrived) {
    Start(REQ_READ_MAG);
    Feed({PREQ_SET_HOT_PAGE, 0, 2});
    Drain();
    EXPECT_EQ(asked.front(), 2);
    // Page 2 is both hot and delivered here, yet it is not announced the way page 5 is in the test
    // above.
    EXPECT_TRUE(ScreensOf(ANS_PAGE_ARRIVED).empty());
}

TEST_F(CStreamLogicHandlerTest, ALostSessionAsksForANewOneAndResumesFromThePageList) {
    faults[PREQ_GET_MAGAZINE] = {1, NETERR_SESSION_LOST_17};
    Start(REQ_READ_MAG);
    Drain();
    // One session for the start and one after the loss. The index is asked for once, because the
    // stored page list already tells which pages are needed.
    EXPECT_EQ(Count(translate.sent, PREQ_APPLY_SESSION), 2u);
    EXPECT_EQ(Count(translate.sent, PREQ_GET_PAGE_INDEX), 1u);
    EXPECT_EQ(asked, (std::vector<uint16_t>{2, 3, 4, 5, 6}));
    EXPECT_EQ(ScreensOf(ANS_FRONT_DONE).size(), 1u);
    EXPECT_EQ(files.AnalyseMagFile(kIssue, 0), MAGFILE_COMPLETE);
}

TEST_F(CStreamLogicHandlerTest, RefusalsAreAskedAgainThreeTimesThenTheTaskFails) {
    struct Case {
        const char* name;
        uint32_t request;
        uint8_t mode;
        uint32_t err;
        Msg failure;
    };
    const Case cases[] = {
        {"session, reading", PREQ_APPLY_SESSION, STREAMMODE_READ, NETERR_SRV_2,
         {ANS_READ_FAILED, kIssue, 0}},
        {"index, reading", PREQ_GET_PAGE_INDEX, STREAMMODE_READ, NETERR_SRV_2,
         {ANS_READ_FAILED, kIssue, 0}},
        {"page lost, reading", PREQ_GET_MAGAZINE, STREAMMODE_READ, NETERR_SESSION_LOST_9,
         {ANS_READ_FAILED, kIssue, 0}},
        {"session, customisation", PREQ_APPLY_SESSION, STREAMMODE_CUSTOMIZE, NETERR_SRV_2,
         {ANS_ERROR, NETERR_SRV_2, REQ_INDIVIDUATION}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning into the existing object empties the lists but keeps its address, which the
        // handler holds. Files are not reset, so later cases find what earlier ones stored.
        translate = CapturingTranslate{};
        faults.clear();
        faults[c.request] = {100, c.err};
        Start(c.mode == STREAMMODE_READ ? REQ_READ_MAG : REQ_INDIVIDUATION);
        Drain();
        EXPECT_EQ(Count(translate.sent, c.request), 1u + CStreamLogicHandler::kMaxRetries);
        EXPECT_EQ(translate.screens.back(), c.failure);
        EXPECT_EQ(handler.Mode(), STREAMMODE_IDLE);
        // Shows that the handler gave up by itself and was not merely cut off by the limit in
        // Drain.
        EXPECT_TRUE(translate.queue.empty());
    }
}

TEST_F(CStreamLogicHandlerTest, AFailedCoverClearsABackgroundTaskSoItCanStartAgain) {
    faults[PREQ_GET_COVER] = {1, NETERR_RECV_FAILED};
    Start(REQ_LOAD_BACK);
    Drain();
    EXPECT_EQ(handler.Mode(), STREAMMODE_IDLE);
    EXPECT_EQ(translate.screens.back(), (Msg{ANS_ERROR, NETERR_RECV_FAILED, REQ_COVER}));
    Start(REQ_LOAD_BACK);
    // One request from each start: a failed cover is not retried by itself, and the second start
    // is not blocked by a leftover task.
    EXPECT_EQ(Count(translate.sent, PREQ_GET_COVER), 2u);
}

TEST_F(CStreamLogicHandlerTest, WithThePauseFlagABackgroundTaskFetchesOnePagePerStart) {
    Store({2});
    Start(REQ_LOAD_BACK);
    Drain();
    // Page 2 is stored, so the first start brings 3 and goes idle; the second brings 4.
    EXPECT_EQ(asked, (std::vector<uint16_t>{3}));
    EXPECT_EQ(handler.Mode(), STREAMMODE_IDLE);
    EXPECT_EQ(ScreensOf(ANS_BACK_PROGRESS), (std::vector<Msg>{{ANS_BACK_PROGRESS, kIssue, 3}}));
    Start(REQ_LOAD_BACK);
    Drain();
    EXPECT_EQ(asked, (std::vector<uint16_t>{3, 4}));

    // Lifts the one-page limit and also resumes the download: 5 and 6 arrive without another
    // start.
    Feed({REQ_BACK_SWITCH, kIssue, 1});
    Drain();
    EXPECT_EQ(asked, (std::vector<uint16_t>{3, 4, 5, 6}));
    EXPECT_EQ(ScreensOf(ANS_BACK_DONE).size(), 1u);
    const _MAG_LOAD_LIST* r = PeekLoadRecord(KJTulVe::GetInst()->GetLoadList(), kIssue);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->readMark, 2);
}

TEST_F(CStreamLogicHandlerTest, ASoldIssueEndsTheBackgroundMissionAndWritesNothing) {
    Store({2});
    std::string before = Stored();
    faults[PREQ_GET_MAGAZINE] = {1, NETERR_SRV_131};
    Start(REQ_LOAD_BACK);
    Drain();
    EXPECT_EQ(log.Count("DelMission"), 1u);
    EXPECT_EQ(handler.Mode(), STREAMMODE_IDLE);
    // Compares the whole file with the copy taken before the start, so even a changed page list
    // entry would show.
    EXPECT_EQ(Stored(), before);
}

TEST_F(CStreamLogicHandlerTest, ACutLinkStopsTheDownloadsAndTellsTheScreensSo) {
    // Set to 1 beforehand, so that the 0 expected below can only come from the handler clearing
    // it.
    KJUserInfo::GetInst()->ChangePrivateIni([](_zTPRIVATEINI& ini) { ini.downloading = 1; });
    faults[PREQ_GET_MAGAZINE] = {1, NETERR_RECV_FAILED};
    Start(REQ_LOAD_BACK);
    Drain();
    EXPECT_EQ(handler.Mode(), STREAMMODE_IDLE);
    EXPECT_EQ(KJUserInfo::GetInst()->GetPrivateIni().downloading, 0);
    EXPECT_EQ(ScreensOf(ANS_BACK_STOPPED), (std::vector<Msg>{{ANS_BACK_STOPPED, kIssue, 0}}));
}

// Starts with nothing on the card, so cover, session and index come first. The task then ends with
// pages 4 to 6 still unfetched.
TEST_F(CStreamLogicHandlerTest, CustomisationStopsAtTheCatalogueEnd) {
    Start(REQ_INDIVIDUATION);
    Drain();
    // The fixture's catalogue pages are 2 and 3.
    EXPECT_EQ(asked, (std::vector<uint16_t>{2, 3}));
    EXPECT_EQ(ScreensOf(ANS_INDIVIDUATION).size(), 1u);
    EXPECT_EQ(handler.Mode(), STREAMMODE_IDLE);
}

TEST_F(CStreamLogicHandlerTest, ADownloadRecordRemovedMidIssueIsNoFault) {
    Start(REQ_READ_MAG);
    // Goes one message at a time to stop right after page 2 is delivered. The check for an empty
    // queue keeps the loop from spinning if no page ever comes.
    while (asked.empty() && !translate.queue.empty()) {
        Drain(1);
    }
    // Four pages are still to come, so the handler has to finish them without relying on the
    // record.
    KJTulVe::GetInst()->GetLoadList()->DeleteList();
    Drain();
    EXPECT_EQ(asked, (std::vector<uint16_t>{2, 3, 4, 5, 6}));
    EXPECT_EQ(ScreensOf(ANS_FRONT_DONE).size(), 1u);
}

TEST_F(CStreamLogicHandlerTest, PagesTheChoiceLeftOutAfterTheCatalogueAreNeverFetched) {
    Start(REQ_INDIVIDUATION);
    Drain();
    ASSERT_EQ(asked, (std::vector<uint16_t>{2, 3}));
    // The choice board rewrites the file from its own copy of the list: page 4, the first one
    // still missing, left out.
    KJGStatus* status = KJGStatus::GetInst();
    // ReadDownPageList allocates the list and the test owns it, hence the free below.
    char* list = nullptr;
    ASSERT_EQ(status->ReadDownPageList(kIssue, &list, 1), kPages);
    // The index counts from 0, so 3 is page 4.
    status->SetDPageListValue(3, 0, list);
    ASSERT_EQ(status->WriteDownPageList(kIssue, list, KJPageList::MERGE_KEEP_LOADED), kPages);
    free(list);
    status->ModifyPageListMSG(kIssue, 0);

    Start(REQ_LOAD_BACK);
    // Given before Drain, so the background task is not held to one page per start.
    Feed({REQ_BACK_SWITCH, kIssue, 1});
    Drain();
    EXPECT_EQ(asked, (std::vector<uint16_t>{2, 3, 5, 6}));
    // The task counts as done although page 4 was never fetched.
    EXPECT_EQ(ScreensOf(ANS_BACK_DONE).size(), 1u);
}
