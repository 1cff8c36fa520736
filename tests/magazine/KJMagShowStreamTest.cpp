// The reading screen while its issue streams in: the real worker with the real handlers fetches a
// demo issue from the local service as the store page asks for it, the screen is opened on the
// cover-only file as the cover arrives, and the answers reach it through the dispatcher and the
// application singleton as in the reader. The screen's requests go back to the same worker.
#include "core/IMagNet.h"
#include "core/IRootBoard.h"
#include "core/KJCommList.h"
#include "core/KJGStatus.h"
#include "core/KJLoadList.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJScreenImage.h"
#include "core/KJScreenLock.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "magazine/KJMag.h"
#include "magazine/KJMagMainMenu.h"
#include "magazine/KJMagReader.h"
#include "magazine/KJMagShow.h"
#include "net/KJNetDef.h"
#include "tests/magazine/KJMagFiles.h"
#include "tests/net/KJServiceWorker.h"
#include "tests/support/KJGuiApp.h"
#include "tests/support/KJRootBoardScope.h"
#include "tests/support/KJSyntheticSkin.h"
#include "tests/support/KJSyntheticText.h"
#include "ui/UIFlash.h"
#include "ui/UIMsgID.h"
#include "ui/UIRootBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
constexpr uint32_t kIssue = 30102;
constexpr uint16_t kPages = 6;
// Under the device root, as the card root text names it.
const char kFile[] = "/mmc/mmca1/Korvalen/save/mag/Tidewater2026-12, 2.tpub";
// Three yuan, five jiao: what the store asks for the issue.
constexpr uint32_t kPrice = (3 << 8) | 5;

// The reader's network side over the test's worker; the file names as the store page enters them.
class WorkerNet final : public IMagNet {
public:
    WorkerNet(KJCommTransaction* transaction) : m_transaction(transaction) { Install(this); }
    ~WorkerNet() { Install(nullptr); }
    WorkerNet(const WorkerNet&) = delete;
    WorkerNet& operator=(const WorkerNet&) = delete;

    void SetMagLoaded(uint32_t id, uint8_t flag) override { m_transaction->SetMagLoaded(id, flag); }
    uint32_t PostMsg(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) override {
        {
            std::lock_guard<std::mutex> lock(m_postedLock);
            m_posted.push_back(id);
        }
        return m_transaction->PostMsg(id, p1, p2, priority);
    }
    size_t Posted(uint32_t id) const {
        std::lock_guard<std::mutex> lock(m_postedLock);
        return static_cast<size_t>(std::count(m_posted.begin(), m_posted.end(), id));
    }
    void SetPagePriority(uint16_t index) override { m_transaction->SetPagePriority(index); }
    void SetList2File(KJCommList* list, uint8_t kind) override {
        m_transaction->SetList2File(list, kind);
    }
    int GetMagFullName(uint32_t, kjchar* out) override {
        out[0] = 0;
        return 0;
    }
    int GetMagName(uint32_t, uint8_t, kjchar* out) override {
        const std::u16string name = u"Tidewater2026-12, 2.tpub";
        memcpy(out, name.c_str(), (name.size() + 1) * sizeof(kjchar));
        return 1;
    }

private:
    KJCommTransaction* m_transaction;
    mutable std::mutex m_postedLock;
    std::vector<uint32_t> m_posted;
};

class KJMagShowStreamTest : public KJServiceWorker {
protected:
    void SetUp() override {
        KJServiceWorker::SetUp();
        KJGuiApp::Ensure();
        KJWriteSyntheticSkin(IconDir());
        KJWriteSyntheticTextTables(IconDir(), 300, {});
        KJGStatus::GetInst()->GetMainRes()->LoadMainRes();
        root = std::make_unique<KJRootBoardScope>(&surface);
        UIRootBoard::Install();
        KJMagReader::Install();
        // The dispatcher hands every message on as the reader's does.
        recorder.OnMessage([](const _zTMSG& msg) { KJTulVe::GetInst()->HandleMSG(msg); });
    }
    void TearDown() override {
        {
            std::lock_guard<std::mutex> lock(KJScreenLock::Get());
            KJGStatus::GetInst()->DeleteMag();
        }
        recorder.Drain(ui);
        recorder.OnMessage(nullptr);
        net.reset();
        KJServiceWorker::TearDown();
        IRootBoard::Install(nullptr);
        root.reset();
        KJTulVe::GetInst()->GetLoadList()->DeleteList();
    }
    // Each page answer waits, so that the screen reads while the issue arrives.
    void StartSlow() {
        KJLocalService::Options options;
        options.content = kDemo;
        options.faults = {"get-magazine:delay=600"};
        Start(options, ACCESS_CMNET);
        net = std::make_unique<WorkerNet>(transaction.get());
        EnterTidewaterNo2();
    }
    // As the store page does when the cover arrives: the screen on the cover-only file.
    void OpenOnCover() {
        ASSERT_EQ(transaction->PostMsg(REQ_READ_MAG, kIssue, 0, PRIO_NORMAL), 1u);
        ASSERT_TRUE(WaitForScreens(ANS_COVER, kIssue, 0));
        const std::u16string file = KJText(Root() + kFile);
        std::lock_guard<std::mutex> lock(KJScreenLock::Get());
        KJGStatus::GetInst()->GotoMag(file.c_str(), 1, 0, 0, {240, 320});
        ASSERT_NE(Screen(), nullptr);
    }
    // The open reading screen; call with the screen lock held.
    static KJMagShow* Screen() {
        return dynamic_cast<KJMagShow*>(KJTulVe::GetInst()->GetSysMSGHandle());
    }
    // Reads the screen under its lock.
    template <typename F>
    auto Look(F f) {
        std::lock_guard<std::mutex> lock(KJScreenLock::Get());
        return f(Screen());
    }
    int Page() {
        return Look(
            [](KJMagShow* s) { return s == nullptr ? -1 : s->GetMag()->GetwCurrPageIndex(); });
    }
    // A key as the main window posts it, handled before this returns.
    void Key(uint32_t key) {
        PostMSG({MSG_KEY_UP, key, 0, 0});
        ASSERT_TRUE(recorder.Drain(ui));
    }
    // The pages the service was asked for, in order.
    std::vector<int> AskedPages() const {
        std::vector<int> pages;
        const std::string key = "\"pages\": [";
        for (const std::string& line : service->LogLines()) {
            size_t at = line.find(key);
            if (line.find("\"command\": \"get-magazine\"") == std::string::npos ||
                at == std::string::npos) {
                continue;
            }
            pages.push_back(std::stoi(line.substr(at + key.size())));
        }
        return pages;
    }

    // The demo service with the issue on sale: every page request answers the price until the
    // title is bought.
    void StartPriced() {
        namespace fs = std::filesystem;
        const fs::path folder = Root() + "/priced-service";
        fs::copy(kDemo, folder, fs::copy_options::recursive);
        const fs::path data = fs::path(kDemo).parent_path();
        std::string catalogue = KJReadFile(std::string(kDemo) + "/catalogue.json");
        const std::string relative = "\"../tidewater.json\", \"../hearth.json\"";
        const size_t at = catalogue.find(relative);
        ASSERT_NE(at, std::string::npos);
        catalogue.replace(at, relative.size(),
                          "\"" + (data / "tidewater.json").string() + "\", \"" +
                              (data / "hearth.json").string() + "\"");
        catalogue.insert(catalogue.find('{') + 1,
                         "\"prices\": {\"" + std::to_string(kIssue) + "\": " +
                             std::to_string(kPrice) + "},");
        KJWriteFile((folder / "catalogue.json").string(), catalogue);
        KJLocalService::Options options;
        options.content = folder.string();
        options.faults = {"get-magazine:delay=600"};
        Start(options, ACCESS_CMNET);
        net = std::make_unique<WorkerNet>(transaction.get());
        EnterTidewaterNo2();
    }
    // Waits for the price and lets the screen put up its box.
    void AwaitPriceBox() {
        ASSERT_TRUE(WaitForScreens(ANS_PRICE_PROMPT, kPrice, kIssue));
        ASSERT_TRUE(recorder.Drain(ui));
        ASSERT_EQ(Look([](KJMagShow* s) { return s->GetBoxKind(); }), KJMagShow::BOX_PRICE);
        ASSERT_NE(Look([](KJMagShow* s) { return s->GetMsgBox(); }), nullptr);
    }
    size_t Logged(const std::string& command) const {
        const std::string key = "\"command\": \"" + command + "\"";
        const std::vector<std::string> lines = service->LogLines();
        return static_cast<size_t>(
            std::count_if(lines.begin(), lines.end(),
                          [&](const std::string& line) { return line.find(key) != line.npos; }));
    }

    KJScreenImage surface{240, 320};
    std::unique_ptr<KJRootBoardScope> root;
    std::unique_ptr<WorkerNet> net;
};

// The screen opens on the cover, learns the page count from the index, and follows the pages: a
// turn onto a page still on its way asks for it first and shows it when it arrives.
TEST_F(KJMagShowStreamTest, TheScreenFollowsThePagesAsTheyArrive) {
    StartSlow();
    OpenOnCover();
    ASSERT_EQ(Page(), 0);
    ASSERT_TRUE(WaitForScreens(ANS_FRONT_PROGRESS, kIssue, 2));
    Key(KEY_RIGHT);
    ASSERT_EQ(Page(), 1) << "page 2 arrived";
    EXPECT_EQ(Look([](KJMagShow* s) { return s->GetMag()->GetMaxCnt(); }), kPages);
    // Page 3 is on its way: the turn stays on page 2, the busy animation waits in its place.
    ASSERT_EQ(Count(ANS_FRONT_PROGRESS, kIssue, 3), 0u) << "the service answered too soon";
    Key(KEY_RIGHT);
    EXPECT_EQ(Page(), 1);
    EXPECT_TRUE(Look([](KJMagShow* s) { return s->GetFlash() != nullptr; }));
    ASSERT_TRUE(WaitForScreens(ANS_PAGE_ARRIVED, kIssue, 3));
    ASSERT_TRUE(recorder.Drain(ui));
    EXPECT_EQ(Page(), 2) << "the page asked for is shown as it arrives";
    ASSERT_TRUE(WaitForScreens(ANS_FRONT_DONE, kIssue, 0));
    ASSERT_TRUE(recorder.Drain(ui));
    EXPECT_EQ(Look([](KJMagShow* s) { return s->GetMag()->GetPageCnt(); }), kPages);
    EXPECT_EQ(AskedPages(), (std::vector<int>{2, 3, 4, 5, 6})) << "each page asked once";
    for (int index = 3; index < kPages; ++index) {
        Key(KEY_RIGHT);
        EXPECT_EQ(Page(), index) << "every page reads once it is in";
    }
    Key(KEY_RIGHT);
    EXPECT_EQ(Page(), 0) << "from the last page to the cover";
}

// Leaving the screen through the main menu stops the issue's download: no page is asked after.
TEST_F(KJMagShowStreamTest, LeavingStopsTheStream) {
    StartSlow();
    OpenOnCover();
    ASSERT_TRUE(WaitForScreens(ANS_FRONT_PROGRESS, kIssue, 2));
    Key(KEY_SOFT_LEFT);
    ASSERT_TRUE(Look([](KJMagShow* s) { return s->IsMainMenuOpen() != 0; }));
    Key(KEY_SELECT);
    EXPECT_EQ(Look([](KJMagShow* s) { return s; }), nullptr) << "the screen was left";
    const size_t asked = AskedPages().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_LE(AskedPages().size(), asked + 1) << "at most the request on its way";
    EXPECT_EQ(Count(ANS_FRONT_DONE, kIssue, 0), 0u);
    EXPECT_LT(AskedPages().size(), kPages - 1u);
}

// A sold issue: the page request brings the price box; with the balance (A + B) enough, the left
// answer buys the title and the issue streams on.
TEST_F(KJMagShowStreamTest, BuyingFromThePriceBoxOpensTheIssue) {
    StartPriced();
    OpenOnCover();
    // The balance as its answer leaves it (the login cleared it).
    KJUserInfo::GetInst()->SetUserAccount(kPrice - 100, 100, _KJTIME{}, 0);
    AwaitPriceBox();
    EXPECT_EQ(Logged("buy-mag"), 0u);
    Key(KEY_SOFT_LEFT);
    EXPECT_EQ(Look([](KJMagShow* s) { return s->GetMsgBox(); }), nullptr);
    EXPECT_EQ(net->Posted(REQ_BUY_MAG), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_BUY_RESULT, BUYRES_BOUGHT, 301));
    ASSERT_TRUE(recorder.Drain(ui));
    EXPECT_EQ(Logged("buy-mag"), 1u);
    ASSERT_TRUE(WaitForScreens(ANS_FRONT_DONE, kIssue, 0));
    ASSERT_TRUE(recorder.Drain(ui));
    EXPECT_EQ(Count(ANS_PRICE_PROMPT, kPrice, kIssue), 1u) << "asked once, bought once";
    Key(KEY_RIGHT);
    EXPECT_EQ(Page(), 1) << "the bought page reads";
}

// One jiao short: the box's left answer buys nothing.
TEST_F(KJMagShowStreamTest, ThePriceBoxBuysNothingWithTooLittleMoney) {
    StartPriced();
    OpenOnCover();
    KJUserInfo::GetInst()->SetUserAccount(kPrice - 100, 99, _KJTIME{}, 0);
    AwaitPriceBox();
    Key(KEY_SOFT_LEFT);
    EXPECT_EQ(Look([](KJMagShow* s) { return s->GetMsgBox(); }), nullptr);
    EXPECT_EQ(net->Posted(REQ_BUY_MAG), 0u);
    EXPECT_EQ(Logged("buy-mag"), 0u);
    EXPECT_EQ(Page(), 0);
}
} // namespace
