// The real worker with the real handlers and protocol streaming a demo issue from the local
// service, directly and through the WAP gateway: the screens hear of every step, the stored file's
// index points at the record of each page, a cut connection resumes, a sold issue asks for the
// price and writes nothing.
#include "core/KJCommList.h"
#include "core/KJGStatus.h"
#include "core/KJLoadList.h"
#include "core/KJTulVe.h"
#include "net/CStreamLogicHandler.h"
#include "net/KJNetDef.h"
#include "tests/net/KJServiceWorker.h"
#include "tests/support/KJFakeMagNet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kIssue = 30102;
constexpr uint16_t kPages = 6;
const std::string kFile = "/mmc/mmca1/Korvalen/save/mag/TidewaterNo.2.tpub";

uint32_t Word(const std::string& s, size_t at) {
    uint32_t v = 0;
    if (at + 4 <= s.size()) {
        memcpy(&v, s.data() + at, 4);
    }
    return v;
}

class StreamService : public KJServiceWorker,
                       public ::testing::WithParamInterface<KJServiceMode> {
protected:
    void SetUp() override {
        KJServiceWorker::SetUp();
        names.magName = u"TidewaterNo.2.tpub";
    }
    void TearDown() override {
        KJServiceWorker::TearDown();
        KJTulVe::GetInst()->GetLoadList()->DeleteList();
    }
    void Start(std::vector<std::string> faults = {}) {
        KJLocalService::Options options;
        options.content = kDemo;
        options.gateway = GetParam().gateway;
        options.faults = std::move(faults);
        KJServiceWorker::Start(options, GetParam().access);
        EnterTidewaterNo2();
    }
    // The stream answers to the screens, in order.
    std::vector<std::pair<uint32_t, uintptr_t>> StreamAnswers() const {
        std::vector<std::pair<uint32_t, uintptr_t>> out;
        for (const _zTMSG& m : recorder.Messages()) {
            uint32_t id = KJWord32(m.id);
            if (id == ANS_COVER || id == ANS_FRONT_PROGRESS || id == ANS_PAGE_INDEX ||
                id == ANS_FRONT_DONE) {
                out.emplace_back(id, static_cast<uintptr_t>(m.p2));
            }
        }
        return out;
    }
    // Every index entry points at a page record of its page id inside the file.
    void ExpectIndexPointsAtRecords(const std::string& file) {
        ASSERT_GT(file.size(), 4556u);
        ASSERT_EQ(file[20], kPages);
        for (uint16_t n = 1; n <= kPages; ++n) {
            SCOPED_TRACE(n);
            uint32_t at = Word(file, 47 + 9 * n);
            uint32_t id = Word(file, 47 + 9 * n + 4);
            ASSERT_LT(at + 17u, file.size());
            std::string tag = file.substr(at, 4);
            EXPECT_TRUE(tag == "PAGE" || tag == "CONT") << tag;
            EXPECT_LE(at + 8u + Word(file, at + 4), file.size());
            EXPECT_EQ(Word(file, at + 8), id);
        }
    }

    // The page lists find the issue's file through the network side's names.
    KJFakeMagNet names;
};


TEST_P(StreamService, ReadingADemoIssueStreamsCoverIndexAndEveryPage) {
    Start();
    ASSERT_EQ(transaction->PostMsg(REQ_READ_MAG, kIssue, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_FRONT_DONE, kIssue, 0));
    std::vector<std::pair<uint32_t, uintptr_t>> want = {
        {ANS_COVER, 0},          {ANS_FRONT_PROGRESS, 1}, {ANS_PAGE_INDEX, kPages},
        {ANS_FRONT_PROGRESS, 2}, {ANS_FRONT_PROGRESS, 3}, {ANS_FRONT_PROGRESS, 4},
        {ANS_FRONT_PROGRESS, 5}, {ANS_FRONT_PROGRESS, 6}, {ANS_FRONT_DONE, 0}};
    EXPECT_EQ(StreamAnswers(), want);
    ExpectIndexPointsAtRecords(KJReadFile(Root() + kFile));
    EXPECT_EQ(protocol->AnalyseMagFile(kIssue, 0), MAGFILE_COMPLETE);
    EXPECT_EQ(Logged("get-magazine"), kPages - 1u);
}

TEST_P(StreamService, AConnectionCutMidIssueResumes) {
    Start({"get-magazine:close,skip=2,times=1"});
    ASSERT_EQ(transaction->PostMsg(REQ_READ_MAG, kIssue, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_FRONT_DONE, kIssue, 0));
    ExpectIndexPointsAtRecords(KJReadFile(Root() + kFile));
    EXPECT_EQ(protocol->AnalyseMagFile(kIssue, 0), MAGFILE_COMPLETE);
}

TEST_P(StreamService, ALostSessionOnAPageLeadsToANewSessionAndTheRestOfTheIssue) {
    Start({"get-magazine:result=17,skip=1,times=1"});
    ASSERT_EQ(transaction->PostMsg(REQ_READ_MAG, kIssue, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_FRONT_DONE, kIssue, 0));
    EXPECT_EQ(Logged("apply-session"), 2u);
    EXPECT_EQ(Logged("get-page-index-se"), 1u);
    ExpectIndexPointsAtRecords(KJReadFile(Root() + kFile));
}

TEST_P(StreamService, ASoldIssueShowsThePriceAndWritesNoPage) {
    Start({"get-magazine:result=131,price=773"});
    ASSERT_EQ(transaction->PostMsg(REQ_READ_MAG, kIssue, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_PRICE_PROMPT, 773, kIssue));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Count(ANS_FRONT_PROGRESS, kIssue, 2), 0u);
    EXPECT_EQ(Count(ANS_READ_FAILED, kIssue, 0), 0u);
    EXPECT_EQ(protocol->AnalyseMagFile(kIssue, 0), MAGFILE_NO_CATALOG);
}

TEST_P(StreamService, ARefusingServerEndsTheReadAfterThreeRetries) {
    Start({"apply-session:result=2"});
    ASSERT_EQ(transaction->PostMsg(REQ_READ_MAG, kIssue, 0, PRIO_NORMAL), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_READ_FAILED, kIssue, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Logged("apply-session"), 1u + CStreamLogicHandler::kMaxRetries);
}

INSTANTIATE_TEST_SUITE_P(Modes, StreamService, ::testing::ValuesIn(KJServiceModes()),
                         KJServiceModeName);

} // namespace
