// The whole threading of the reader at once, for ThreadSanitizer: the real network worker with the
// real protocol and transports registers, logs in and keeps its session with the local service,
// while the dispatcher switches screens and the GUI thread's event loop runs the clock work.
#include "core/INetEntry.h"
#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJPath.h"
#include "core/KJProcessReset.h"
#include "core/KJQueue.h"
#include "core/KJTulVe.h"
#include "net/ICommonLogicHandler.h"
#include "net/IThreadTranslate.h"
#include "net/KJCommProtocol.h"
#include "net/KJCommTransaction.h"
#include "net/KJNetDef.h"
#include "net/KJServerLinkFactory.h"
#include "tests/support/KJFakeClock.h"
#include "tests/support/KJFakeScreens.h"
#include "tests/support/KJLocalService.h"
#include "tests/support/KJQtAppFixture.h"
#include "tests/support/KJSyntheticSkin.h"
#include "tests/support/KJSyntheticText.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

namespace {
constexpr const char* kPassword = "483920";
// Asks the dispatcher for the next screen switch.
constexpr uint32_t kSwitch = 0x7F01;
constexpr int kSwitches = 24;

// The common handler's account steps as far as this run needs them (on the worker), and its
// keep-alive (on the GUI thread): a new device registers, logs in, then continues its session at
// each clock tick. A failed step is tried again.
class AccountSteps : public ICommonLogicHandler {
public:
    explicit AccountSteps(IThreadTranslate* translate) : m_translate(translate) {}

    uint32_t ProcessMessage(_zTMSG* msg) override {
        const bool ok = KJWord32(msg->p1) == 1;
        switch (KJWord32(msg->id)) {
        case REQ_ACCOUNT:
            Post(PREQ_GET_ALL_USER_ID);
            break;
        case PANS_ALL_USER_ID:
            Post(ok ? PREQ_LOGIN : PREQ_REGISTER);
            break;
        case PANS_REGISTER:
            Post(ok ? PREQ_LOGIN : PREQ_REGISTER);
            break;
        case PANS_LOGIN:
            ok ? loggedIn.store(true) : Post(PREQ_LOGIN);
            break;
        default:
            break;
        }
        return 1;
    }
    uint32_t IsAvailMsg(const _zTMSG&) override { return 1; }
    void LoopUpdate() override {}
    void LoopLoadMag() override {}
    void LoopActRec() override {}
    uint32_t DeleteMag(uint32_t, const kjchar*) override { return 0; }
    uint32_t UpdateMagList(uint32_t, uint32_t, uint32_t) override { return 0; }
    uint32_t Url2Path(const char*, kjchar*, uint8_t) override { return 0; }
    uint32_t CreateXMLFile(const char*, const uint8_t*, uint32_t, uint8_t) override { return 0; }
    uint32_t ModifyUserInfo(const char*, const char*, const kjchar*) override { return 0; }
    uint32_t SetNominateFriendData(const kjchar*, uint8_t, const char*) override { return 0; }
    bool GetMagFee(uint32_t, _MAG_FEE_INFO*) override { return false; }
    // The download list is not part of this run.
    void AddMagToLoadingList(uint32_t, uint8_t) override {}
    void SetMagReaded(uint32_t, uint8_t) override {}
    void SetMagLoaded(uint32_t, uint8_t) override {}
    void DelLoadMission(uint32_t) override {}
    void StartLoadMission(uint32_t, uint8_t) override {}
    void SwapUp(int32_t) override {}
    void SwapDown(int32_t) override {}
    int SetList2File(KJCommList*, uint8_t) override { return 0; }
    int GetList4File(KJCommList*, uint8_t) override { return 0; }
    void StopStreamLoad() override {}
    void SetPagePriority(uint16_t) override {}
    void ActiveSessionKey() override {
        if (loggedIn.load()) {
            Post(PREQ_CONTINUE_SESSION);
        }
    }

    std::atomic<bool> loggedIn{false};

private:
    void Post(uint32_t id) { m_translate->PostMsg(id, 0, 0, PRIO_NORMAL); }

    IThreadTranslate* m_translate;
};

// The network side as the clock work and the screens reach it: one transaction object with the
// account steps and a protocol on the reader's own transports.
class Network final : public INetEntry {
public:
    Network() : m_protocol(&m_links) {
        s_building = this;
        m_transaction = std::make_unique<KJCommTransaction>(&Network::Handlers);
    }

    void StartTransaction() override {}
    void SetUserData(uint8_t kind, uint32_t userId, const char* password,
                     const char* mobile) override {
        m_protocol.SetUserData(kind, userId, password, mobile);
    }
    void ActiveSessionKey() override { m_transaction->ActiveSessionKey(); }
    uint32_t ModifyUserInfo(const char* mobile, const char* password, const kjchar* nick) override {
        return m_transaction->ModifyUserInfo(mobile, password, nick);
    }
    uint32_t SetNominateFriendData(const kjchar* name, uint8_t count, const char* number) override {
        return m_transaction->SetNominateFriendData(name, count, number);
    }
    void GetLoadMission() override { m_transaction->GetLoadMission(); }
    void HeartbeatConnectPro() override { m_protocol.HeartbeatConnectPro(); }
    uint32_t PostMsg(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) override {
        return m_transaction->PostMsg(id, p1, p2, priority);
    }
    void SetUrlClassID(const char* classId) override { m_protocol.SetUrlClassID(classId); }
    void StopStreamLoad() override { m_transaction->StopStreamLoad(); }

    bool LoggedIn() const { return m_steps->loggedIn.load(); }

private:
    // Called by the transaction object's constructor.
    static KJNetHandlers Handlers(IThreadTranslate* translate) {
        KJNetHandlers h;
        auto steps = std::make_unique<AccountSteps>(translate);
        s_building->m_steps = steps.get();
        h.common = std::move(steps);
        h.protocol = &s_building->m_protocol;
        return h;
    }

    inline static Network* s_building = nullptr;
    KJServerLinkFactory m_links;
    KJCommProtocol m_protocol;
    AccountSteps* m_steps = nullptr;
    // Last, so that its worker stops first.
    std::unique_ptr<KJCommTransaction> m_transaction;
};

// The dispatcher: alternates the main and the registration screen on each switch request and
// hands everything else to the application singleton, as the reader's dispatcher does.
class Switcher : public KJMsgHandler {
public:
    void HandleMSG(const _zTMSG& msg) override {
        if (KJWord32(msg.id) != kSwitch) {
            KJTulVe::GetInst()->HandleMSG(msg);
            return;
        }
        KJGStatus* status = KJGStatus::GetInst();
        if (switches.fetch_add(1) % 2 == 0) {
            status->GotoMain(nullptr, 0, 0, 1);
        } else {
            status->GotoReg(0, 0);
        }
    }
    void CloseMainWindow() override {}

    std::atomic<int> switches{0};
};

class KJWorkerAmongScreensTest : public KJQtAppFixture {
protected:
    void SetUp() override {
        KJQtAppFixture::SetUp();
        const std::string module = Root() + "/prog";
        std::filesystem::create_directories(module + "/icon");
        std::filesystem::create_directories(Root() + "/mmc/mmca1");
        KJPath::SetMudulePath(module.c_str());
        KJWriteSyntheticSkin(module + "/icon");
        KJWriteSyntheticTextTables(module + "/icon");
        KJLocalService::Options options;
        options.addressFolder = module + "/icon";
        service = std::make_unique<KJLocalService>(options);
        KJGStatus::GetInst()->SetScrArea(240, 320);
        KJQueue::SetApplicationQueue(&dispatcher);
    }
    void TearDown() override {
        INetEntry::Install(nullptr);
        network.reset();
        dispatcher.Destroy();
        // The screens the test left go while the fakes they reach still exist.
        KJProcessReset::Run();
        service.reset();
        KJQtAppFixture::TearDown();
    }

    size_t Logged(const std::string& command) const {
        const std::vector<std::string> lines = service->LogLines();
        return static_cast<size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
                return l.find("\"command\": \"" + command + "\"") != std::string::npos;
            }));
    }

    KJFakeClock clock{KJFakeClock::Utc(2024, 3, 1, 9, 30, 0)};
    KJFakeScreens screens;
    Switcher switcher;
    KJQueue dispatcher{&switcher};
    std::unique_ptr<KJLocalService> service;
    std::unique_ptr<Network> network;
};
} // namespace

TEST_F(KJWorkerAmongScreensTest, WorkerTalksToTheServiceWhileScreensSwitchAndTheClockTicks) {
    network = std::make_unique<Network>();
    INetEntry::Install(network.get());
    // The registration screen's automatic registration, from the dispatcher.
    PostMSG(kSwitch, 0, 0);
    network->SetUserData(LOGINKIND_AUTO, 0, kPassword, nullptr);

    // The GUI thread's clock, on its event loop: a tick whose clock work is due, then a switch.
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [this] {
        clock.Advance(KJTulVe::kClockIntervalMs);
        KJGStatus::GetInst()->UpdateTimeInfo({MSG_CLOCK_TICK, 30, 9, 0});
        if (switcher.switches.load() < kSwitches) {
            PostMSG(kSwitch, 0, 0);
        }
    });
    ticks.start(100);
    ASSERT_TRUE(SpinUntil(
        [this] { return switcher.switches.load() >= kSwitches && Logged("continue-session") >= 2; },
        45000))
        << "switches " << switcher.switches.load() << ", logged in " << network->LoggedIn();
    ticks.stop();

    EXPECT_EQ(Logged("register"), 1u);
    EXPECT_GE(Logged("login"), 1u);
    const std::vector<std::string> events = screens.Take();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [](const std::string& e) { return e.rfind("time main#", 0) == 0; }));
    // Each screen left was deleted by the dispatcher; only the current one and the one whose
    // deletion may still wait are alive.
    EXPECT_LE(screens.Alive("main") + screens.Alive("reg"), 2);
}
