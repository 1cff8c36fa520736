// The transaction object's download-list forwarders: they reach the common handler's operations
// with their arguments, and the real handler's list stays sound while the dispatcher uses the
// forwarders and the worker runs the mission loop and deletions at the same time.
#include "core/KJCommList.h"
#include "core/KJLoadList.h"
#include "core/KJProcessValues.h"
#include "core/KJQueue.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "net/CCommonLogicHandler.h"
#include "net/KJCommTransaction.h"
#include "net/KJLoadListFile.h"
#include "net/KJNetDef.h"
#include "tests/net/KJFakeNetHandlers.h"
#include "tests/support/KJProgramDirFixture.h"
#include "tests/support/KJRecordingHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The transaction is handed the address of a builder function that takes nothing but a translate
// pointer, so the log and the protocol reach the builders through these two pointers. They are
// borrowed from the fixture and must be set before a transaction is built.
KJNetCallLog* g_log = nullptr;
KJFakeProtocol* g_protocol = nullptr;

KJNetHandlers Recording(IThreadTranslate*) {
    KJNetHandlers h;
    h.common = std::make_unique<KJFakeCommonHandler>(*g_log);
    h.protocol = g_protocol;
    return h;
}

KJNetHandlers RealList(IThreadTranslate* translate) {
    KJNetHandlers h;
    h.common = std::make_unique<CCommonLogicHandler>(translate);
    h.protocol = g_protocol;
    return h;
}

_MAG_LOAD_LIST* Record(uint32_t id, uint8_t kind) {
    auto* r = KJCommList::NewValue<_MAG_LOAD_LIST>();
    r->magId = id;
    r->title[0] = u'T';
    // The letter repeats after 26 ids: 1 and 27 both give 'b'. With 40 records just the magId
    // tells two of them apart.
    r->issue[0] = static_cast<kjchar>(u'a' + id % 26);
    r->missionKind = kind;
    return r;
}
} // namespace

class KJLoadForwardTest : public KJProgramDirFixture {
protected:
    void SetUp() override {
        KJProgramDirFixture::SetUp();
        fs::create_directories(Root() + "/mmc/mmca1");
        KJUserInfo::GetInst()->SetUserID(77);
        KJQueue::SetApplicationQueue(&ui);
        g_log = &log;
        g_protocol = &protocol;
    }
    // The transaction goes first, while the queue, the list and the log it was built around are
    // still there. The list belongs to the process, not to the fixture, so it is emptied for the
    // next test.
    void TearDown() override {
        transaction.reset();
        KJQueue::SetApplicationQueue(nullptr);
        KJTulVe::GetInst()->GetLoadList()->DeleteList();
        g_log = nullptr;
        g_protocol = nullptr;
        KJProgramDirFixture::TearDown();
    }

    // The order of these members counts: ui is given the address of handler and protocol is given
    // log, so each must be built after what it uses. Members are destroyed in reverse order.
    KJRecordingHandler handler;
    KJQueue ui{&handler};
    KJNetCallLog log;
    KJFakeProtocol protocol{log};
    std::unique_ptr<KJCommTransaction> transaction;
};

TEST_F(KJLoadForwardTest, ForwardersReachTheCommonHandlerWithTheirArguments) {
    transaction = std::make_unique<KJCommTransaction>(&Recording);
    KJCommList* list = KJTulVe::GetInst()->GetLoadList();
    transaction->AddMagToLoadingList(5, 2);
    transaction->SetMagReaded(5, 1);
    transaction->SetMagLoaded(5, 1);
    transaction->DelLoadMission(5);
    transaction->StartLoadMission(5, 1);
    transaction->SwapUp(3);
    transaction->SwapDown(4);
    EXPECT_EQ(transaction->SetList2File(list, 1), 1);
    EXPECT_EQ(transaction->GetList4File(list, 1), 1);
    transaction->StopStreamLoad();
    transaction->SetPagePriority(6);
    std::vector<std::string> who;
    std::vector<std::pair<uintptr_t, uintptr_t>> args;
    // The fake handler also logs ClearAllWaitMsg, which is none of the calls made above; dropping
    // it keeps the two vectors in step with the forwarders.
    for (const KJNetCall& c : log.Calls()) {
        if (c.who != "ClearAllWaitMsg") {
            who.push_back(c.who);
            args.emplace_back(c.msg.p1, c.msg.p2);
        }
    }
    EXPECT_EQ(who, (std::vector<std::string>{"Add", "Readed", "Loaded", "DelMission",
                                             "StartMission", "SwapUp", "SwapDown", "SetList2File",
                                             "GetList4File", "StopStream", "PagePriority"}));
    // The log holds arguments as integers, so the list pointer is compared as one. An argument
    // that a call does not have stands as 0, and the page priority is found in p2, which gives {0,
    // 6}.
    auto l = reinterpret_cast<uintptr_t>(list);
    EXPECT_EQ(args, (std::vector<std::pair<uintptr_t, uintptr_t>>{
                        {5, 2}, {5, 1}, {5, 1}, {5, 0}, {5, 1}, {3, 0}, {4, 0}, {l, 1}, {l, 1},
                        {0, 0}, {0, 6}}));
}

TEST_F(KJLoadForwardTest, ListStaysSoundWhileTheWorkerRunsMissions) {
    KJCommList* list = KJTulVe::GetInst()->GetLoadList();
    constexpr uint32_t kRecords = 40;
    for (uint32_t id = 1; id <= kRecords; ++id) {
        // Ids divisible by 3 get kind 1, which makes 13 of them, and the other 27 get kind 2.
        list->Append(Record(id, id % 3 == 0 ? 1 : 2));
    }
    // Saved before the real handler is built, so that reading the stored list at that point finds
    // these 40 records and not an empty list.
    KJLoadListFile::Save(list);
    transaction = std::make_unique<KJCommTransaction>(&RealList);
    KJUserInfo::GetInst()->ChangePrivateIni([](_zTPRIVATEINI& ini) { ini.downloading = 1; });
    SetDownNow(1);
    // The lambda holds the transaction and the constants by reference, so the thread must be
    // joined before this function lets go of them.
    std::thread dispatcher([&] {
        for (uint32_t round = 0; round < 200; ++round) {
            uint32_t id = 1 + round % kRecords;
            transaction->AddMagToLoadingList(id, 2);
            transaction->SetMagReaded(id, 1);
            transaction->SwapUp(static_cast<int32_t>(round % kRecords));
            transaction->SwapDown(static_cast<int32_t>(round % 7));
            transaction->SetMagLoaded(id, round % 2);
            // True for rounds 0, 25, up to 175, which is 8 deletions. Round 25 has id 26 and
            // deletes 40 + 1 - 26 = 15; the eight ids 40, 15, 30, 5, 20, 35, 10 and 25 are all
            // different.
            if (round % 25 == 0) {
                transaction->PostMsg(REQ_DELETE_MAG, kRecords + 1 - id, 0, PRIO_NORMAL);
            }
        }
    });
    for (int tick = 0; tick < 50; ++tick) {
        transaction->GetLoadMission();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The order matters: the dispatcher still calls the transaction until it is joined, and the
    // list is read here only after the transaction is gone too.
    dispatcher.join();
    SetDownNow(0);
    transaction.reset();
    // Every record is whole and there once; the file holds the list.
    std::vector<uint32_t> ids;
    for (const _MAG_LOAD_LIST& r : list->Copies<_MAG_LOAD_LIST>()) {
        ids.push_back(r.magId);
    }
    // The swaps leave the ids in no fixed order, and adjacent_find sees a duplicate only when the
    // two stand side by side.
    std::sort(ids.begin(), ids.end());
    EXPECT_TRUE(std::adjacent_find(ids.begin(), ids.end()) == ids.end());
    // Eight different ids were deleted, so at least 32 records must remain. It is a lower bound
    // because a deletion may come before or after the other calls for the same id.
    EXPECT_GE(ids.size(), kRecords - 8);
    KJCommList reread;
    ASSERT_EQ(KJLoadListFile::Load(&reread), 1);
    EXPECT_EQ(reread.Length(), list->Length());
}
