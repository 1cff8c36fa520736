// The transaction object's download-list forwarders reach the common handler's operations with
// their arguments.
#include "core/KJCommList.h"
#include "core/KJQueue.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "net/KJCommTransaction.h"
#include "tests/net/KJFakeNetHandlers.h"
#include "tests/support/KJProgramDirFixture.h"
#include "tests/support/KJRecordingHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {
KJNetCallLog* g_log = nullptr;
KJFakeProtocol* g_protocol = nullptr;

KJNetHandlers Recording(IThreadTranslate*) {
    KJNetHandlers h;
    h.common = std::make_unique<KJFakeCommonHandler>(*g_log);
    h.protocol = g_protocol;
    return h;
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
    void TearDown() override {
        transaction.reset();
        KJQueue::SetApplicationQueue(nullptr);
        KJTulVe::GetInst()->GetLoadList()->DeleteList();
        g_log = nullptr;
        g_protocol = nullptr;
        KJProgramDirFixture::TearDown();
    }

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
    for (const KJNetCall& c : log.Calls()) {
        if (c.who != "ClearAllWaitMsg") {
            who.push_back(c.who);
            args.emplace_back(c.msg.p1, c.msg.p2);
        }
    }
    EXPECT_EQ(who, (std::vector<std::string>{"Add", "Readed", "Loaded", "DelMission",
                                             "StartMission", "SwapUp", "SwapDown", "SetList2File",
                                             "GetList4File", "StopStream", "PagePriority"}));
    auto l = reinterpret_cast<uintptr_t>(list);
    EXPECT_EQ(args, (std::vector<std::pair<uintptr_t, uintptr_t>>{
                        {5, 2}, {5, 1}, {5, 1}, {5, 0}, {5, 1}, {3, 0}, {4, 0}, {l, 1}, {l, 1},
                        {0, 0}, {0, 6}}));
}
