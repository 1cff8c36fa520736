/*
 * Tests the worker that takes posted requests from a queue, brings the link up and hands each
 * request to one of several handlers, all of them fakes here that write their calls to a shared
 * log. The tests post from their own thread and wait on that log or on answers in the screen queue
 * rather than guessing at timing. To examine the queue at rest, a blocker request holds the worker
 * until the log is released. Log counts and collected answers keep growing through a test, so
 * expected numbers include what happened earlier, the blocker among them. Mode settings live in a
 * shared status object and are put back at the end.
 */
#include "net/KJCommTransaction.h"
#include "core/IPayService.h"
#include "core/KJGStatus.h"
#include "core/KJProcessValues.h"
#include "core/KJQueue.h"
#include "net/KJMoneyPackets.h"
#include "net/KJNetDef.h"
#include "net/KJQueuedText.h"
#include "platform/DeviceRoot.h"
#include "tests/net/KJFakeNetHandlers.h"
#include "tests/support/KJFakeClock.h"
#include "tests/support/KJRecordingHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <cstring>

using namespace std::chrono_literals;

namespace {

constexpr int64_t kStart = 1704067200000; // 2024-01-01 00:00:00 UTC

// The handler factory is a plain function pointer and can capture nothing, so it reaches the
// running test through a static pointer. That pointer must be set before a transaction is started.
class Transaction : public ::testing::Test {
protected:
    void SetUp() override {
        s_current = this;
        KJQueue::SetApplicationQueue(&ui);
    }
    void TearDown() override {
        // Comes first because a worker still held in the blocker could not finish, and ending the
        // transaction needs it to. The static pointer goes last, once nothing can use it.
        log.Release();
        transaction.reset();
        s_current = nullptr;
    }

    void Start() { transaction = std::make_unique<KJCommTransaction>(&Transaction::Factory); }
    // Starts and waits until the worker went idle for the first time (one save and clearing).
    void StartIdle() {
        Start();
        ASSERT_TRUE(log.WaitFor("ClearAllWaitMsg", 1));
    }

    static KJNetHandlers Factory(IThreadTranslate*) {
        Transaction* t = s_current;
        KJNetHandlers h;
        auto common = std::make_unique<KJFakeCommonHandler>(t->log);
        auto stream = std::make_unique<KJFakeStreamHandler>(t->log);
        // The raw pointers are taken before the moves below. They stay usable as long as the
        // transaction, which then owns the handlers, exists.
        t->common = common.get();
        t->stream = stream.get();
        h.common = std::move(common);
        h.stream = std::move(stream);
        h.update = std::make_unique<KJFakeUpdateHandler>(t->log);
        // The protocol is passed as a bare pointer and remains a member of the test, unlike the
        // other handlers.
        h.protocol = &t->protocol;
        return h;
    }

    // Leaves common, stream and update empty, to see how the transaction gets on without them.
    static KJNetHandlers ProtocolOnly(IThreadTranslate*) {
        KJNetHandlers h;
        h.protocol = &s_current->protocol;
        return h;
    }

    // Holds the worker inside a blocker request, so what is posted next stays queued.
    void HoldWorker() {
        ASSERT_EQ(transaction->PostMsg(KJNetCallLog::kBlocker, 0, 0, PRIO_NORMAL), 1u);
        // Waits until the blocker has left the queue. Otherwise it would still take a slot and the
        // size checks and fill loops would be off by one.
        ASSERT_TRUE(log.WaitFor("common", 1));
    }

    // p1 of every request the common handler took, in order, without the blocker.
    std::vector<uintptr_t> Handled(size_t expected) {
        // The number expected counts the blocker too, though the list returned leaves it out. With
        // the blocker and two requests a caller passes 3 and gets two values.
        EXPECT_TRUE(log.WaitFor("common", expected));
        std::vector<uintptr_t> p1s;
        for (const KJNetCall& c : log.Calls()) {
            if (c.who == "common" && KJWord32(c.msg.id) != KJNetCallLog::kBlocker) {
                p1s.push_back(c.msg.p1);
            }
        }
        return p1s;
    }

    std::vector<_zTMSG> Answers(uint32_t id) {
        // Moves whatever the screens were sent into the recorder, then searches all messages
        // recorded so far. A second call therefore finds the earlier answers again along with the
        // new ones.
        EXPECT_TRUE(recorder.Drain(ui));
        std::vector<_zTMSG> found;
        for (const _zTMSG& m : recorder.Messages()) {
            if (KJWord32(m.id) == id) {
                found.push_back(m);
            }
        }
        return found;
    }

    // A balance request is refused, with priority 1 it goes out, and a deletion is queued (once)
    // although the result says it was not.
    void CheckOnlyPriorityOnePasses(uint8_t mode) {
        SetMode(mode);
        StartIdle();
        EXPECT_EQ(transaction->PostMsg(REQ_BALANCE, 1, 0, PRIO_NORMAL), 0u);
        EXPECT_EQ(transaction->GetMessageSize(), 0u);
        EXPECT_EQ(transaction->PostMsg(REQ_BALANCE, 2, 0, PRIO_ALWAYS), 1u);
        // The result is 0 like a refusal, yet the deletion runs: the waits below would fail if it
        // had not been queued.
        EXPECT_EQ(transaction->PostMsg(REQ_DELETE_MAG, 9, 0, PRIO_NORMAL), 0u);
        ASSERT_TRUE(log.WaitFor("DeleteMag", 1));
        // The first clearing belongs to the idle start, so the second proves the worker has
        // finished with both accepted requests.
        ASSERT_TRUE(log.WaitFor("ClearAllWaitMsg", 2));
        EXPECT_EQ(log.Count("DeleteMag"), 1u);
        EXPECT_EQ(Handled(1), (std::vector<uintptr_t>{2}));
        // The mode outlives this test, and a later one that posts ordinary requests would have
        // them refused.
        SetMode(NETMODE_NONE);
    }

    // Waits until count answers with id reached the screens.
    bool WaitAnswers(uint32_t id, size_t count) {
        // Bounds the wait at five seconds, so a missing answer becomes a failed check and not an
        // endless loop.
        auto deadline = std::chrono::steady_clock::now() + 5s;
        while (Answers(id).size() < count) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

    static void SetMode(uint8_t mode) {
        KJGStatus::GetInst()->ChangeTulveIni([&](_zTTULVEINI& ini) { ini.netMode = mode; });
    }

    static Transaction* s_current;

    KJFakeClock clock{kStart};
    KJRecordingHandler recorder;
    KJQueue ui{&recorder};
    KJNetCallLog log;
    KJFakeProtocol protocol{log};
    KJFakeCommonHandler* common = nullptr;
    KJFakeStreamHandler* stream = nullptr;
    std::unique_ptr<KJCommTransaction> transaction;
};

Transaction* Transaction::s_current = nullptr;

} // namespace

TEST_F(Transaction, ConstructionWiresTheHandlersTogether) {
    Start();
    EXPECT_EQ(protocol.translate.load(), transaction.get());
    EXPECT_EQ(stream->common.load(), common);
}

TEST_F(Transaction, IdenticalRequestIsQueuedOnce) {
    Start();
    HoldWorker();
    EXPECT_EQ(transaction->PostMsg(REQ_BALANCE, 1, 0, PRIO_NORMAL), 1u);
    // A repeat reports success to its poster although the queue does not grow. With another
    // priority the same request counts as a new one and the size becomes 2.
    EXPECT_EQ(transaction->PostMsg(REQ_BALANCE, 1, 0, PRIO_NORMAL), 1u);
    EXPECT_EQ(transaction->GetMessageSize(), 1u);
    EXPECT_EQ(transaction->PostMsg(REQ_BALANCE, 1, 0, PRIO_SESSION), 1u);
    EXPECT_EQ(transaction->GetMessageSize(), 2u);
    log.Release();
    EXPECT_EQ(Handled(3).size(), 2u);
}

TEST_F(Transaction, RequestsAreTakenByPriorityThenInPostingOrder) {
    Start();
    HoldWorker();
    transaction->PostMsg(REQ_BALANCE, 1, 0, PRIO_NORMAL);
    transaction->PostMsg(REQ_BALANCE, 2, 0, PRIO_SESSION);
    transaction->PostMsg(REQ_BALANCE, 3, 0, PRIO_NORMAL);
    // Posted last and taken first. Requests 1 and 3 share a priority and keep their order, which
    // gives 4, 2, 1, 3.
    transaction->PostMsg(REQ_BALANCE, 4, 0, PRIO_FIRST);
    log.Release();
    EXPECT_EQ(Handled(5), (std::vector<uintptr_t>{4, 2, 1, 3}));
}

TEST_F(Transaction, TwentyFirstQueuedRequestIsRefused) {
    Start();
    HoldWorker();
    for (uintptr_t i = 0; i < KJCommMsgQueue::kCapacity; ++i) {
        ASSERT_EQ(transaction->PostMsg(REQ_BALANCE, i, 0, PRIO_NORMAL), 1u);
    }
    // Even the most urgent priority finds no room, so the refused request must also be missing
    // from what the handler receives.
    EXPECT_EQ(transaction->PostMsg(REQ_BALANCE, 99, 0, PRIO_FIRST), 0u);
    log.Release();
    EXPECT_EQ(Handled(KJCommMsgQueue::kCapacity + 1).size(), KJCommMsgQueue::kCapacity);
}

TEST_F(Transaction, LocalCheckDecidesTheResult) {
    Start();
    // Any result of the local check other than 0 goes back to the poster as it is and the request
    // is queued; 0 refuses it. Only the first of the two posts is therefore handled, though both
    // are checked.
    common->avail = 2;
    EXPECT_EQ(transaction->PostMsg(REQ_BALANCE, 1, 0, PRIO_NORMAL), 2u);
    common->avail = 0;
    EXPECT_EQ(transaction->PostMsg(REQ_BALANCE, 2, 0, PRIO_NORMAL), 0u);
    EXPECT_EQ(Handled(1), (std::vector<uintptr_t>{1}));
    EXPECT_EQ(log.Count("IsAvailMsg"), 2u);
}

TEST_F(Transaction, OfflineLetsOnlyPriorityOneThrough) { CheckOnlyPriorityOnePasses(NETMODE_OFFLINE); }

TEST_F(Transaction, FailedLoginLetsOnlyPriorityOneThrough) {
    CheckOnlyPriorityOnePasses(NETMODE_LOGIN_FAILED);
}

TEST_F(Transaction, DeletionIsQueuedOnceWithItsOwnCopyOfTheName) {
    SetMode(NETMODE_ONLINE);
    Start();
    HoldWorker();
    {
        // The poster's buffer is gone before the worker takes the request.
        std::u16string name(u"/mmc/mmca1/Korvalen/save/mag/issue.tpub");
        EXPECT_EQ(transaction->PostMsg(REQ_DELETE_MAG, 9, reinterpret_cast<intptr_t>(name.c_str()),
                                       PRIO_NORMAL),
                  1u);
    }
    EXPECT_EQ(transaction->GetMessageSize(), 1u);
    log.Release();
    ASSERT_TRUE(log.WaitFor("DeleteMag", 1));
    ASSERT_TRUE(log.WaitFor("ClearAllWaitMsg", 1));
    EXPECT_EQ(log.Count("DeleteMag"), 1u);
    for (const KJNetCall& c : log.Calls()) {
        if (c.who == "DeleteMag") {
            EXPECT_EQ(c.msg.p1, 9u);
            EXPECT_EQ(c.text, u"/mmc/mmca1/Korvalen/save/mag/issue.tpub");
        }
    }
    SetMode(NETMODE_NONE);
}

// The leak checker of the sanitizer build sees a copy that a refusal or a clearing kept.
TEST_F(Transaction, RefusedAndClearedDeletionsFreeTheirNames) {
    // Going idle first gives one clearing, so the wait for the second one below stands for the end
    // of this test's own work.
    StartIdle();
    HoldWorker();
    const kjchar name[] = u"issue.tpub";
    const auto text = reinterpret_cast<intptr_t>(name);
    ASSERT_EQ(transaction->PostMsg(REQ_DELETE_MAG, 1, text, PRIO_NORMAL), 1u);
    // Adds kCapacity - 2 requests. With the deletion before and the clearing request after, the
    // queue is exactly full and the second deletion is refused.
    for (uintptr_t i = 0; i + 2 < KJCommMsgQueue::kCapacity; ++i) {
        ASSERT_EQ(transaction->PostMsg(REQ_BALANCE, i, 0, PRIO_NORMAL), 1u);
    }
    // Needs the first priority: it has to be taken ahead of the queued deletion, or that deletion
    // would run and the last check would find it.
    ASSERT_EQ(transaction->PostMsg(REQ_CLEAR_QUEUE, 0, 0, PRIO_FIRST), 1u);
    EXPECT_EQ(transaction->PostMsg(REQ_DELETE_MAG, 2, text, PRIO_NORMAL), 0u);
    log.Release();
    ASSERT_TRUE(WaitAnswers(ANS_QUEUE_CLEARED, 1));
    ASSERT_TRUE(log.WaitFor("ClearAllWaitMsg", 2));
    EXPECT_EQ(log.Count("DeleteMag"), 0u);
}

// The money requests' records, as their posters hold them.
struct MoneyRecords {
    _USERINFO user{};
    _NOMINATE nominate{};
    _PAYMENT_BY_CARD card{};
    _USER_PAYMENT order{};
};

// Posts each money request with its record; the results of PostMsg.
std::vector<uint32_t> PostMoney(KJCommTransaction& t, const MoneyRecords& r) {
    auto at = [](const void* record) { return reinterpret_cast<uintptr_t>(record); };
    return {t.PostMsg(REQ_PAY_BY_CARD, at(&r.card), 0, PRIO_NORMAL),
            t.PostMsg(PREQ_PAY_BY_CARD, at(&r.card), 0, PRIO_NORMAL),
            t.PostMsg(PREQ_MODIFY_USER, at(&r.user), 0, PRIO_NORMAL),
            t.PostMsg(PREQ_NOMINATE_FRIEND, at(&r.nominate), 0, PRIO_NORMAL),
            t.PostMsg(PREQ_GET_PAYMENT_INFO, 0, static_cast<intptr_t>(at(&r.order)), PRIO_NORMAL)};
}

// The leak checker of the sanitizer build sees a record copy that a clearing, a refusal or the
// end of the worker kept.
TEST_F(Transaction, QueuedMoneyRecordsAreFreedWhenClearedRefusedOrLeftAtTheEnd) {
    SetMode(NETMODE_ONLINE);
    StartIdle();
    MoneyRecords records;
    HoldWorker();
    // All five are accepted, then dropped by the clearing request, which is taken before them. The
    // handler log still shows a single entry, the blocker.
    EXPECT_EQ(PostMoney(*transaction, records), (std::vector<uint32_t>(5, 1u)));
    ASSERT_EQ(transaction->PostMsg(REQ_CLEAR_QUEUE, 0, 0, PRIO_FIRST), 1u);
    log.Release();
    ASSERT_TRUE(WaitAnswers(ANS_QUEUE_CLEARED, 1));
    ASSERT_TRUE(log.WaitFor("ClearAllWaitMsg", 2));
    EXPECT_EQ(log.Count("common"), 1u);

    HoldWorker();
    // Filled by its measured size rather than by a fixed count. After that all five money requests
    // come back as 0, and the copies made for them have no queue entry to belong to.
    for (uintptr_t i = 0; transaction->GetMessageSize() < KJCommMsgQueue::kCapacity; ++i) {
        ASSERT_EQ(transaction->PostMsg(REQ_BALANCE, i, 0, PRIO_NORMAL), 1u);
    }
    EXPECT_EQ(PostMoney(*transaction, records), (std::vector<uint32_t>(5, 0u)));
    log.Release();
    ASSERT_TRUE(log.WaitFor("ClearAllWaitMsg", 3));

    // Left in the queue when the transaction ends.
    HoldWorker();
    // Nothing releases the worker here on purpose: these five are still queued when the fixture
    // ends the transaction, which then has to free their copies.
    EXPECT_EQ(PostMoney(*transaction, records), (std::vector<uint32_t>(5, 1u)));
    SetMode(NETMODE_NONE);
}

TEST_F(Transaction, AQueuedRecordIsTheRequestsOwnCopy) {
    _PAYMENT_BY_CARD card{};
    strcpy(card.card, "8800123456789");
    const _zTMSG posted{PREQ_PAY_BY_CARD, reinterpret_cast<uintptr_t>(&card), 0, PRIO_NORMAL};
    // The copy is made outside any queue, so the test must release it itself. In the queue,
    // taking, clearing or ending does that.
    const _zTMSG owned = KJQueuedText::Own(posted);
    ASSERT_NE(owned.p1, posted.p1);
    // Wiping the source tells a real copy from a second pointer to the same record.
    memset(&card, 0, sizeof card);
    EXPECT_STREQ(reinterpret_cast<const _PAYMENT_BY_CARD*>(owned.p1)->card, "8800123456789");
    KJQueuedText::Release(owned);
    // This id carries a number in p1, not an address. It must pass through unchanged, as treating
    // 7 as a pointer would crash.
    const _zTMSG plain{REQ_BALANCE, 7, 0, PRIO_NORMAL};
    EXPECT_EQ(KJQueuedText::Own(plain).p1, 7u);
}

TEST_F(Transaction, FirstRequestBringsTheLinkUpOnceAndRepostsTheAutomaticRegistration) {
    Start();
    ASSERT_EQ(transaction->PostMsg(REQ_ACCOUNT, LOGINKIND_AUTO, 0, PRIO_SESSION), 1u);
    // The count of 2 comes from one post: the handler gets the registration with the session
    // priority, and then again as the worker's own repeat with the normal one.
    ASSERT_TRUE(log.WaitFor("common", 2));
    ASSERT_EQ(transaction->PostMsg(REQ_BALANCE, 1, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(log.WaitFor("common", 3));
    std::vector<_zTMSG> ups = Answers(ANS_NET_UP);
    // The balance request found the link already up, so the screens were told once for both posts.
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_EQ(ups[0].p1, 0u);
    EXPECT_EQ(ups[0].p2, 0u);
    std::vector<KJNetCall> calls = log.Calls();
    std::vector<uintptr_t> accountPriorities;
    for (const KJNetCall& c : calls) {
        if (c.who == "common" && KJWord32(c.msg.id) == REQ_ACCOUNT) {
            EXPECT_EQ(c.msg.p1, LOGINKIND_AUTO);
            accountPriorities.push_back(c.msg.p3);
        }
    }
    EXPECT_EQ(accountPriorities, (std::vector<uintptr_t>{PRIO_SESSION, PRIO_NORMAL}));
}

TEST_F(Transaction, IdleWorkerSavesClearsAndSleepsUntilTheNextRequest) {
    const std::string saved =
        DeviceRoot::Map("/ezxlocal/download/mystuff/Korvalen/system/mainini.dat");
    // Makes sure that the file found after the start was written by this worker and not left by an
    // earlier test.
    ASSERT_FALSE(std::filesystem::exists(saved));
    Start();
    ASSERT_TRUE(log.WaitFor("ClearAllWaitMsg", 1));
    EXPECT_EQ(std::filesystem::file_size(saved), sizeof(_zTTULVEINI));
    // Removed so that another save during the quiet period would show as the file coming back.
    std::filesystem::remove(saved);
    EXPECT_EQ(log.Count("WaitForNetworkData"), 0u) << "nothing is awaited: turns sleep";
    const uint32_t polls = protocol.polls.load();
    // Long enough for several turns if the worker kept running. The poll count, the clearing count
    // and the missing file all have to stay as they were.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(protocol.polls.load(), polls);
    EXPECT_EQ(log.Count("ClearAllWaitMsg"), 1u);
    EXPECT_FALSE(std::filesystem::exists(saved));

    transaction->PostMsg(REQ_BALANCE, 1, 0, PRIO_NORMAL);
    ASSERT_TRUE(log.WaitFor("ClearAllWaitMsg", 2));
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_GT(protocol.polls.load(), polls);
    EXPECT_EQ(log.Count("WaitForNetworkData"), 0u) << "a turn taking a request keeps its pause";
}

TEST_F(Transaction, WhileAnswersAreAwaitedAnEmptyQueuesTurnWaitsOnTheLinksBeforeItsPoll) {
    // Set before the start, because the worker begins its turns right away and would otherwise go
    // idle first.
    protocol.waiting = 1;
    protocol.readable = true;
    Start();
    // Each wait comes before its poll, so when the third wait is logged at least two polls are
    // complete. The third may still be on its way.
    ASSERT_TRUE(log.WaitFor("WaitForNetworkData", 3));
    EXPECT_GE(protocol.polls.load(), 2u);
    protocol.waiting = 0;
    ASSERT_TRUE(log.WaitFor("ClearAllWaitMsg", 1));
}

TEST_F(Transaction, WorkerKeepsPollingWhileAnswersAreOutstanding) {
    protocol.waiting = 1;
    Start();
    const uint32_t first = protocol.polls.load();
    std::this_thread::sleep_for(400ms);
    EXPECT_GE(protocol.polls.load(), first + 2);
    EXPECT_EQ(log.Count("ClearAllWaitMsg"), 0u);
    // With nothing outstanding any more the worker may go idle, which it could not do during the
    // whole pause above.
    protocol.waiting = 0;
    EXPECT_TRUE(log.WaitFor("ClearAllWaitMsg", 1));
}

TEST_F(Transaction, PeriodicWorkResumesDownloadsOnlyAfterTwoMinutesIdle) {
    StartIdle();
    // Activity is counted from this request. The fake clock stands still, so the times below are
    // exact however slowly the test runs.
    transaction->PostMsg(REQ_BALANCE, 1, 0, PRIO_NORMAL);
    ASSERT_TRUE(log.WaitFor("ClearAllWaitMsg", 2));

    // 100 s after the request is short of the two minutes. The timeout check runs all the same,
    // but no download loop does.
    clock.Advance(100000);
    transaction->GetLoadMission();
    ASSERT_TRUE(log.WaitFor("AnalyseWaitTimeOut", 1));
    EXPECT_EQ(log.Count("LoopUpdate"), 0u);

    // Now 100 + 21 = 121 s have passed, and the three loops run in a fixed order: update,
    // magazine, action record.
    clock.Advance(21000);
    transaction->GetLoadMission();
    ASSERT_TRUE(log.WaitFor("LoopActRec", 1));
    std::vector<std::string> loops;
    for (const KJNetCall& c : log.Calls()) {
        if (c.who.rfind("Loop", 0) == 0) {
            loops.push_back(c.who);
        }
    }
    EXPECT_EQ(loops, (std::vector<std::string>{"LoopUpdate", "LoopLoadMag", "LoopActRec"}));

    // The periodic work is no activity of its own, and it does not wake the idle save.
    transaction->GetLoadMission();
    ASSERT_TRUE(log.WaitFor("LoopActRec", 2));
    EXPECT_EQ(log.Count("ClearAllWaitMsg"), 2u);
    EXPECT_TRUE(Answers(ANS_NET_UP).size() == 1u);
}

TEST_F(Transaction, PeriodicWorkWaitsForOutstandingAnswersAndHonoursDownloadNow) {
    StartIdle();
    transaction->PostMsg(REQ_BALANCE, 1, 0, PRIO_NORMAL);
    ASSERT_TRUE(log.WaitFor("ClearAllWaitMsg", 2));
    // Stands in for the two minutes of quiet: the loops run although the clock has not moved since
    // the request.
    SetDownNow(1);
    transaction->GetLoadMission();
    ASSERT_TRUE(log.WaitFor("LoopActRec", 1));
    // Outstanding answers hold the loops back even with 200 s gone by and the download flag set,
    // so the count stays at 1.
    protocol.waiting = 1;
    clock.Advance(200000);
    transaction->GetLoadMission();
    ASSERT_TRUE(log.WaitFor("AnalyseWaitTimeOut", 2));
    EXPECT_EQ(log.Count("LoopUpdate"), 1u);
    SetDownNow(0);
}

TEST_F(Transaction, PeriodicWorkBeforeAnyRequestLeavesTheLinkDown) {
    StartIdle();
    // No request has come yet, and in that state the loops run without the two minutes. They must
    // not bring up the link; the balance request below does.
    transaction->GetLoadMission();
    ASSERT_TRUE(log.WaitFor("LoopActRec", 1));
    EXPECT_TRUE(Answers(ANS_NET_UP).empty());
    transaction->PostMsg(REQ_BALANCE, 1, 0, PRIO_NORMAL);
    ASSERT_TRUE(log.WaitFor("common", 1));
    EXPECT_EQ(Answers(ANS_NET_UP).size(), 1u);
}

// The link check fails once: the queue is dropped and the screens hear it; the retry brings the
// link up and the dropped automatic registration reaches the handler once.
TEST_F(Transaction, AFailedLinkCheckDropsTheQueueAndTheRetrySendsTheRegistrationOnce) {
    // Written before the start so that the very first link check meets it. The value allows one
    // failure, after which the retry succeeds.
    std::ofstream(DeviceRoot::Map("/device.conf")) << "link_check_failures=1\n";
    StartIdle();
    transaction->PostMsg(REQ_ACCOUNT, LOGINKIND_AUTO, 0, PRIO_NORMAL);
    ASSERT_TRUE(WaitAnswers(ANS_NET_DOWN, 1));
    EXPECT_TRUE(Answers(ANS_NET_UP).empty());
    EXPECT_EQ(transaction->GetMessageSize(), 0u);
    transaction->PostMsg(REQ_NET_RETRY, 0, 0, 1);
    ASSERT_TRUE(WaitAnswers(ANS_NET_RETRY_OK, 1));
    // The registration was dropped together with the queue and never reached the handler, so this
    // single entry comes from the retry.
    EXPECT_EQ(Handled(1), std::vector<uintptr_t>{LOGINKIND_AUTO});
    EXPECT_EQ(Answers(ANS_NET_DOWN).size(), 1u);
    EXPECT_EQ(Answers(ANS_NET_UP).size(), 2u) << "the link coming up, then the retry's answer";
}

TEST_F(Transaction, LinkRequestsAnswerTheScreens) {
    StartIdle();
    transaction->PostMsg(REQ_BALANCE, 1, 0, PRIO_NORMAL);
    ASSERT_TRUE(log.WaitFor("common", 1));
    // The link is up already, yet the retry is answered with success and a second link-up message;
    // with the one from the balance request that makes two.
    transaction->PostMsg(REQ_NET_RETRY, 0, 0, PRIO_NORMAL);
    transaction->PostMsg(REQ_NET_CANCEL, 0, 0, PRIO_NORMAL);
    ASSERT_TRUE(WaitAnswers(ANS_NET_CANCELLED, 1));
    EXPECT_EQ(Answers(ANS_NET_RETRY_OK).size(), 1u);
    EXPECT_EQ(Answers(ANS_NET_CANCELLED).size(), 1u);
    EXPECT_EQ(Answers(ANS_NET_UP).size(), 2u);
    // Cancelled: the next request brings the link up again.
    transaction->PostMsg(REQ_BALANCE, 2, 0, PRIO_NORMAL);
    ASSERT_TRUE(log.WaitFor("common", 2));
    EXPECT_EQ(Answers(ANS_NET_UP).size(), 3u);
}

TEST_F(Transaction, ClearingTheQueueDropsWhatWaits) {
    StartIdle();
    HoldWorker();
    transaction->PostMsg(REQ_BALANCE, 1, 0, PRIO_NORMAL);
    transaction->PostMsg(REQ_BALANCE, 2, 0, PRIO_LOW);
    // Taken before the two balance requests in spite of being posted after them, so both are
    // dropped and the handler sees nothing but the blocker.
    transaction->PostMsg(REQ_CLEAR_QUEUE, 0, 0, PRIO_FIRST);
    log.Release();
    ASSERT_TRUE(WaitAnswers(ANS_QUEUE_CLEARED, 1));
    ASSERT_TRUE(log.WaitFor("ClearAllWaitMsg", 2));
    EXPECT_TRUE(Handled(1).empty());
}

TEST_F(Transaction, RoutingTableSendsEachIdToItsHandler) {
    Start();
    struct Route {
        uint32_t id;
        const char* who;
    };
    // A null handler name marks ids that fall in gaps of the table. They must return 0 and leave
    // the log as it was, even between two neighbours that are routed.
    const Route routes[] = {
        {0x3089, "common"},   {0x308A, nullptr},    {0x308B, "common"},   {0x4001, "common"},
        {0x4002, "common"},   {0x4003, "stream"},   {0x4007, "stream"},   {0x4008, "common"},
        {0x4009, nullptr},    {0x400C, "common"},   {0x400D, "update"},   {0x4010, "common"},
        {0x4011, nullptr},    {0x4016, nullptr},    {0x401A, "stream"},   {0x401F, "common"},
        {0x4021, nullptr},    {0x4022, "stream"},   {0x4080, nullptr},    {0x4A01, "protocol"},
        {0x4A09, "protocol"}, {0x4A0A, nullptr},    {0x4A19, "protocol"}, {0x4A1A, nullptr},
        {0x4A22, "protocol"}, {0x4A23, nullptr},    {0x4A30, "protocol"}, {0x4A37, "protocol"},
        {0x4A38, nullptr},    {0x4A80, "stream"},   {0x4A81, "stream"},   {0x4A82, "protocol"},
        {0x4C01, "common"},   {0x4C06, "stream"},   {0x4C0A, nullptr},    {0x4C15, "update"},
        {0x4C17, nullptr},    {0x4C22, "common"},   {0x4C30, "stream"},   {0x4C33, "common"},
        {0x4C34, "stream"},   {0x4C35, "common"},   {0x4C37, "stream"},   {0x4C38, nullptr},
    };
    for (const Route& r : routes) {
        const size_t before = log.Calls().size();
        _zTMSG msg{r.id, 5, 6, PRIO_NORMAL};
        // Called directly instead of through the queue, which gives the test the handler's own
        // result. kFakeHandled coming back shows it is passed on unchanged.
        const uint32_t result = transaction->ProcessMessage(&msg);
        const std::vector<KJNetCall> calls = log.Calls();
        if (r.who == nullptr) {
            EXPECT_EQ(result, 0u) << std::hex << r.id;
            EXPECT_EQ(calls.size(), before) << std::hex << r.id;
            continue;
        }
        EXPECT_EQ(result, kFakeHandled) << std::hex << r.id;
        ASSERT_EQ(calls.size(), before + 1) << std::hex << r.id;
        EXPECT_EQ(calls.back().who, r.who) << std::hex << r.id;
        EXPECT_EQ(calls.back().msg.p1, 5u);
    }
    _zTMSG del{REQ_DELETE_MAG, 12, 0, PRIO_NORMAL};
    // A deletion returns 0 just as an unknown id does, so the log has to show that the handler was
    // reached.
    EXPECT_EQ(transaction->ProcessMessage(&del), 0u);
    EXPECT_EQ(log.Calls().back().who, "DeleteMag");
}

TEST_F(Transaction, AProtocolOnlyBuildDropsTheMissingHandlersRequests) {
    transaction = std::make_unique<KJCommTransaction>(&Transaction::ProtocolOnly);
    // No local check to ask: the request is queued as one to send.
    EXPECT_EQ(transaction->PostMsg(0x4C30, 0, 0, PRIO_NORMAL), 1u);
    // One id for each missing handler and a deletion as well: all give 0 instead of calling
    // through an empty pointer.
    for (uint32_t id : {0x4001u, 0x4003u, 0x400Du, 0x4C01u, REQ_DELETE_MAG}) {
        _zTMSG msg{id, 1, 0, PRIO_NORMAL};
        EXPECT_EQ(transaction->ProcessMessage(&msg), 0u) << std::hex << id;
    }
    _zTMSG toProtocol{0x4A01, 1, 0, PRIO_NORMAL};
    EXPECT_EQ(transaction->ProcessMessage(&toProtocol), kFakeHandled);
    // The clock's calls and the periodic work find no handler to reach and do nothing.
    transaction->PauseLoadMission(_zTMSG{0x4001, 0, 0, 0});
    transaction->ActiveSessionKey();
    transaction->GetLoadMission();
    // The protocol is present, so the timeout check of the periodic work still runs. Waiting for
    // it also proves that the worker got through the missing handlers.
    EXPECT_TRUE(log.WaitFor("AnalyseWaitTimeOut", 1));
}

TEST_F(Transaction, ClockKeepAliveGoesToTheCommonHandler) {
    Start();
    transaction->ActiveSessionKey();
    EXPECT_EQ(log.Count("ActiveSessionKey"), 1u);
}

TEST_F(Transaction, ForegroundRequestsPauseTheBackgroundDownload) {
    Start();
    const uint32_t foreground[] = {PAYMSG_START, PAYMSG_CANCEL, 0x4001, 0x4004, 0x400A, 0x400B,
                                   0x400E,       0x4012,        0x4014, 0x4015, 0x4017, 0x4019,
                                   0x401B,       0x401F};
    const uint32_t background[] = {0x4005, 0x4008, 0x400C, 0x400D, 0x4010, 0x4013,
                                   0x401A, 0x4020, 0x4A31, 0x4C30, 0x3088};
    for (uint32_t id : foreground) {
        const size_t before = log.Count("pause");
        transaction->PauseLoadMission(_zTMSG{id, 0, 0, 0});
        // Exactly one pause per foreground id, compared with the count from just before, since the
        // log is not emptied between ids.
        EXPECT_EQ(log.Count("pause"), before + 1) << std::hex << id;
    }
    const size_t paused = log.Count("pause");
    for (uint32_t id : background) {
        transaction->PauseLoadMission(_zTMSG{id, 0, 0, 0});
    }
    EXPECT_EQ(log.Count("pause"), paused);
}

TEST_F(Transaction, WaitingUpdateArchiveMarksTheSettingsRecord) {
    const std::string archive = DeviceRoot::Map("/mmc/mmca1/Korvalen/install/linuxupdate.tar.gz");
    // The folder is created first because opening the archive for writing does not create missing
    // folders.
    std::filesystem::create_directories(std::filesystem::path(archive).parent_path());
    std::ofstream(archive) << "archive";
    // Cleared before the start, so the 1 found afterwards comes from seeing the archive. The check
    // needs no waiting: the mark is already set when construction returns.
    KJGStatus::GetInst()->ChangeTulveIni([&](_zTTULVEINI& ini) { ini.updatePending = 0; });
    Start();
    EXPECT_EQ(KJGStatus::GetInst()->GetTulveIni().updatePending, 1);
}

TEST_F(Transaction, NoUpdateArchiveLeavesTheRecordAlone) {
    KJGStatus::GetInst()->ChangeTulveIni([&](_zTTULVEINI& ini) { ini.updatePending = 0; });
    Start();
    EXPECT_EQ(KJGStatus::GetInst()->GetTulveIni().updatePending, 0);
}

namespace {
// Both objects are created with new and never freed, because the singleton keeps using them until
// the process ends. The log is defined first, as the protocol takes a reference to it while being
// built.
KJNetCallLog* g_instLog = new KJNetCallLog();
KJFakeProtocol* g_instProtocol = new KJFakeProtocol(*g_instLog);

KJNetHandlers LeakedHandlers(IThreadTranslate*) {
    KJNetHandlers h;
    h.common = std::make_unique<KJFakeCommonHandler>(*g_instLog);
    h.stream = std::make_unique<KJFakeStreamHandler>(*g_instLog);
    h.update = std::make_unique<KJFakeUpdateHandler>(*g_instLog);
    h.protocol = g_instProtocol;
    return h;
}
} // namespace

TEST(KJCommTransaction, SingletonIsBuiltOnceWithTheInstalledHandlers) {
    // Has to come before the first GetInst: the factory is used when the instance is built, and
    // later calls return that same instance.
    KJCommTransaction::SetHandlerFactory(&LeakedHandlers);
    KJCommTransaction* inst = KJCommTransaction::GetInst();
    EXPECT_EQ(KJCommTransaction::GetInst(), inst);
    EXPECT_EQ(g_instProtocol->translate.load(), inst);
    inst->PostMsg(REQ_BALANCE, 1, 0, PRIO_NORMAL);
    EXPECT_TRUE(g_instLog->WaitFor("common", 1));
}
