// The protocol on its real transports against the local service, directly and through the WAP
// gateway. The test thread plays the network worker, and the few steps of the common handler that
// chain the account requests.
#include "core/KJGStatus.h"
#include "core/KJQueue.h"
#include "core/KJUserInfo.h"
#include "net/IThreadTranslate.h"
#include "net/KJCommProtocol.h"
#include "net/KJCommTransaction.h"
#include "net/KJNetDef.h"
#include "net/KJServerLinkFactory.h"
#include "tests/net/KJFakeNetHandlers.h"
#include "tests/net/KJScriptedLinks.h"
#include "tests/support/KJLocalService.h"
#include "tests/support/KJProgramDirFixture.h"
#include "tests/support/KJRecordingHandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uintptr_t kFail = KJ_WORD_FAILED;
constexpr const char* kPassword = "483920";

// Captures every post; protocol requests queue for the next turn, and the account answers are
// chained as the common handler does (no user ids: register; registered: log in).
class Worker : public IThreadTranslate {
public:
    // Plays both the queue and the common handler. It records the post and puts follow-up work
    // into queue instead of calling back into the protocol, which may be the caller; RunUntil
    // hands it over on a later turn. With chainAccount off, account answers are recorded and
    // nothing follows from them.
    uint32_t PostMsg(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) override {
        posts.push_back({id, p1, p2, priority});
        if (id == REQ_ACCOUNT) {
            // Indexed by p1 of REQ_ACCOUNT: 1 logs in, 2 registers and 3 asks for the user ids.
            // Entry 0 is a filler that the range check below keeps from being used.
            const uint32_t kinds[] = {0, PREQ_LOGIN, PREQ_REGISTER, PREQ_GET_ALL_USER_ID};
            if (chainAccount && p1 >= 1 && p1 <= 3) {
                Queue(kinds[p1]);
            }
        } else if (id >= PREQ_REGISTER && id <= PREQ_GET_PAYMENT_INFO) {
            // The range test above relies on the protocol request ids lying between PREQ_REGISTER
            // and PREQ_GET_PAYMENT_INFO.
            queue.push_back({id, p1, static_cast<uintptr_t>(p2), priority});
        } else if (chainAccount && id == PANS_ALL_USER_ID && KJWord32(p1) == KJ_WORD_FAILED) {
            Queue(PREQ_REGISTER);
        } else if (chainAccount && id == PANS_REGISTER && p1 == 1) {
            Queue(PREQ_LOGIN);
        }
        return 1;
    }
    uint32_t PostMessageToUI(uint32_t id, uintptr_t p1, intptr_t p2) override {
        screens.push_back({id, p1, static_cast<uintptr_t>(p2), 0});
        return 1;
    }
    // Leaves no entry in posts, so Count sees what was posted through PostMsg and not what a test
    // queued itself.
    void Queue(uint32_t id) { queue.push_back({id, 0, 0, PRIO_NORMAL}); }

    struct Post {
        uint32_t id;
        uintptr_t p1;
        intptr_t p2;
        uint32_t priority;
    };
    // The first post with id; null when none came.
    const Post* Find(uint32_t id) const {
        // The pointer aims into posts and can go stale with the next post or clear, so it is used
        // before the worker takes another turn.
        for (const Post& p : posts) {
            if (p.id == id) {
                return &p;
            }
        }
        return nullptr;
    }
    size_t Count(uint32_t id) const {
        size_t n = 0;
        for (const Post& p : posts) {
            n += p.id == id ? 1 : 0;
        }
        return n;
    }

    std::vector<Post> posts;
    std::vector<_zTMSG> screens;
    std::deque<_zTMSG> queue;
    bool chainAccount = true;
};

// One way to reach the service. gateway starts the WAP gateway beside it, and access is the
// reader's own choice of route.
struct Mode {
    const char* name;
    bool gateway;
    uint8_t access;
    const char* transport; // as the service logs it
};

void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }

class ProtocolService : public KJProgramDirFixture {
protected:
    void StartService(bool gateway) {
        KJLocalService::Options options;
        options.gateway = gateway;
        options.addressFolder = ModuleDir() + "/icon";
        service = std::make_unique<KJLocalService>(options);
    }
    // The settings are written before the protocol is built. Called a second time it replaces the
    // protocol with a new one, as a restart of the reader would, while worker keeps its posts and
    // queue.
    void MakeProtocol(uint8_t access) {
        KJGStatus::GetInst()->ChangeTulveIni([&](_zTTULVEINI& ini) { ini.accessPoint = access; });
        KJGStatus::GetInst()->ChangeTulveIni([&](_zTTULVEINI& ini) { ini.netMode = NETMODE_NONE; });
        protocol = std::make_unique<KJCommProtocol>(&factory);
        protocol->SetThreadTranslatePointer(&worker);
    }
    // Turns of the worker until done holds (false after 15 s).
    bool RunUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            // A turn handles at most one queued request, then polls once and asks done. The poll
            // may queue further requests, which wait for a later turn, and done is asked even when
            // nothing was queued.
            if (!worker.queue.empty()) {
                _zTMSG msg = worker.queue.front();
                worker.queue.pop_front();
                protocol->ProcessMessage(&msg);
            }
            protocol->CheckIfAnyNetworkData();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    bool RunUntilPosted(uint32_t id) {
        return RunUntil([this, id] { return worker.Find(id) != nullptr; });
    }
    // The service's log lines of one command.
    std::vector<std::string> Logged(const std::string& command) const {
        std::vector<std::string> out;
        for (const std::string& line : service->LogLines()) {
            // The closing quote is part of the search, so a command whose name merely begins with
            // the given one is not matched.
            if (line.find("\"command\": \"" + command + "\"") != std::string::npos) {
                out.push_back(line);
            }
        }
        return out;
    }
    // A new device registers and logs in on its own.
    void RegisterAutomatically() {
        // Nothing is queued by hand. The chain in Worker::PostMsg carries it on: the request for
        // user ids fails on a new device, which queues the registration, and its answer of 1
        // queues the login. The wait looks for the first PANS_LOGIN, so posts must not hold an
        // older one.
        protocol->SetUserData(LOGINKIND_AUTO, 0, kPassword, nullptr);
        ASSERT_TRUE(RunUntilPosted(PANS_LOGIN));
        ASSERT_EQ(worker.Find(PANS_LOGIN)->p1, 1u);
        ASSERT_TRUE(protocol->IsLoggedIn());
    }

    KJServerLinkFactory factory;
    Worker worker;
    std::unique_ptr<KJLocalService> service;
    std::unique_ptr<KJCommProtocol> protocol;
};

class ProtocolServiceMode : public ProtocolService, public ::testing::WithParamInterface<Mode> {};

TEST_P(ProtocolServiceMode, NewDeviceRegistersLogsInKeepsTheSessionAndBeats) {
    StartService(GetParam().gateway);
    MakeProtocol(GetParam().access);
    RegisterAutomatically();

    const std::string transport = std::string("\"transport\": \"") + GetParam().transport + "\"";
    std::vector<std::string> ids = Logged("get-all-user-id");
    ASSERT_EQ(ids.size(), 1u);
    // No user exists yet, so the request goes out with user 0, as the registration below does.
    EXPECT_NE(ids[0].find("\"user\": 0,"), std::string::npos) << ids[0];
    EXPECT_EQ(worker.Find(PANS_ALL_USER_ID)->p1, kFail) << "a new device has no user ids";
    std::vector<std::string> reg = Logged("register");
    ASSERT_EQ(reg.size(), 1u);
    const std::string& r = reg[0];
    EXPECT_NE(r.find(transport), std::string::npos) << r;
    EXPECT_NE(r.find("\"user\": 0,"), std::string::npos) << r;
    std::string clientId(KJGStatus::GetInst()->GetTulveIni().clientId);
    EXPECT_NE(r.find("\"client_id\": \"" + clientId + "\""), std::string::npos) << r;
    EXPECT_NE(r.find("\"password_sha256\": \""), std::string::npos) << r;
    EXPECT_NE(r.find("\"value08\": "), std::string::npos) << r;
    EXPECT_EQ(r.find("problems"), std::string::npos) << r;
    // Through the gateway the server is named by host and port, which the service logs, so this is
    // checked for the WAP mode alone.
    if (GetParam().gateway) {
        EXPECT_NE(r.find("\"online_host\": \"account.korvalen.invalid:8082\""), std::string::npos)
            << r;
    }

    uint32_t user = protocol->GetUserID();
    EXPECT_GT(user, 0u);
    std::vector<std::string> login = Logged("login");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_NE(login[0].find("\"user\": " + std::to_string(user) + ","), std::string::npos);
    EXPECT_NE(login[0].find("\"login_value_known\": true"), std::string::npos) << login[0];
    EXPECT_NE(login[0].find("\"result\": 0"), std::string::npos) << login[0];
    // The business server's address comes out of the login answer, so it must equal the service's
    // own.
    EXPECT_EQ(protocol->Links().BusinessAddress(), service->AddressWord());

    // The user record is on the phone with the password enciphered.
    std::string stored = KJReadFile(Root() + "/ezxlocal/download/mystuff/Korvalen/login/login.dat");
    ASSERT_EQ(stored.size(), 168u);
    // The plain password must not appear in the file's bytes, yet ParseUserRecord gets it back
    // below, which checks both directions of the cipher.
    EXPECT_EQ(stored.find(kPassword), std::string::npos);
    _zBaseUserInof record{};
    ASSERT_EQ(KJUserInfo::ParseUserRecord(reinterpret_cast<const uint8_t*>(stored.data()), 168,
                                          record),
              1);
    EXPECT_EQ(record.userId, user);
    EXPECT_STREQ(record.password, kPassword);
    EXPECT_EQ(record.nick[0], u'R');

    worker.Queue(PREQ_CONTINUE_SESSION);
    ASSERT_TRUE(RunUntilPosted(PANS_CONTINUE_SESSION));
    EXPECT_EQ(worker.Find(PANS_CONTINUE_SESSION)->p1, 1u);
    std::vector<std::string> cont = Logged("continue-session");
    ASSERT_EQ(cont.size(), 1u);
    EXPECT_NE(cont[0].find("\"result\": 0"), std::string::npos) << cont[0];
    EXPECT_EQ(cont[0].find("problems"), std::string::npos) << cont[0];

    worker.Queue(PREQ_HEARTBEAT);
    // Two things are waited for, since a logged request alone does not show that the protocol has
    // taken the answer; the empty list of waits does.
    ASSERT_TRUE(RunUntil([this] { return !Logged("heartbeat").empty() && protocol->Waits().Empty(); }));
    // A heartbeat carries user 0 even after the login.
    EXPECT_NE(Logged("heartbeat")[0].find("\"user\": 0,"), std::string::npos);
    EXPECT_TRUE(worker.screens.empty());
}

TEST_P(ProtocolServiceMode, WrongPasswordIsRefused) {
    StartService(GetParam().gateway);
    MakeProtocol(GetParam().access);
    RegisterAutomatically();
    uint32_t user = protocol->GetUserID();
    // Without this the wait below would end at once on the PANS_LOGIN of the first login.
    worker.posts.clear();
    protocol->SetUserData(LOGINKIND_LOGIN, user, "not-it", nullptr);
    ASSERT_TRUE(RunUntilPosted(PANS_LOGIN));
    // A refusal has KJ_WORD_FAILED in p1 and the reason in p2, and it also ends the pending login.
    EXPECT_EQ(worker.Find(PANS_LOGIN)->p1, kFail);
    EXPECT_EQ(worker.Find(PANS_LOGIN)->p2, static_cast<intptr_t>(NETERR_LOGIN_BAD_PASSWORD));
    EXPECT_FALSE(protocol->IsLoginPending());
}

// In Direct mode no gateway is running, so a success there cannot have gone round through it.
INSTANTIATE_TEST_SUITE_P(Modes, ProtocolServiceMode,
                         ::testing::Values(Mode{"Direct", false, ACCESS_CMNET, "tcp"},
                                           Mode{"Wap", true, ACCESS_CMWAP, "http"}),
                         [](const ::testing::TestParamInfo<Mode>& info) { return info.param.name; });

TEST_F(ProtocolService, WapChoiceFallsBackToDirectWhenTheGatewayIsDown) {
    StartService(false);
    MakeProtocol(ACCESS_CMWAP);
    RegisterAutomatically();
    // The login has succeeded by now, so the protocol changed its route on its own while
    // connecting.
    EXPECT_TRUE(protocol->Links().IsDirect());
    EXPECT_NE(Logged("register")[0].find("\"transport\": \"tcp\""), std::string::npos);
}

TEST_F(ProtocolService, DirectChoiceFallsBackToTheGatewayWhenTheDirectPortIsDown) {
    StartService(true);
    // The connection server's direct address answers nothing; the gateway still reaches the
    // service by its host name.
    WriteModuleFile("icon/ipconfig.ini", KJUtf16("CONIP: 127.1.0.1\r\n"));
    // The protocol is made after the address file has been rewritten, so it starts with the
    // address that does not answer.
    MakeProtocol(ACCESS_CMNET);
    RegisterAutomatically();
    EXPECT_FALSE(protocol->Links().IsDirect());
    EXPECT_NE(Logged("register")[0].find("\"transport\": \"http\""), std::string::npos);
}

TEST_F(ProtocolService, RequestParkedBeforeLoginCompletesAfterIt) {
    StartService(false);
    MakeProtocol(ACCESS_CMNET);
    RegisterAutomatically();
    uint32_t user = protocol->GetUserID();

    // A new run of the reader with the stored user: the first request comes before any login.
    MakeProtocol(ACCESS_CMNET);
    // With chaining off, the login has to come from the protocol itself: the parked request makes
    // it post PREQ_LOGIN, which Worker still queues. That is why one PREQ_LOGIN is counted among
    // the posts below.
    worker.chainAccount = false;
    worker.posts.clear();
    protocol->SetUserData(LOGINKIND_LOGIN, user, kPassword, nullptr);
    worker.Queue(PREQ_CONTINUE_SESSION);
    ASSERT_TRUE(RunUntilPosted(PANS_CONTINUE_SESSION));
    EXPECT_EQ(worker.Find(PANS_CONTINUE_SESSION)->p1, 1u);
    EXPECT_EQ(worker.Count(PREQ_LOGIN), 1u);
    const Worker::Post* login = worker.Find(PANS_LOGIN);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->p1, 1u);
    // Both pointers lie in posts, so their offsets give the order in time: the login was answered
    // before the parked request was.
    EXPECT_LT(login - worker.posts.data(), worker.Find(PANS_CONTINUE_SESSION) - worker.posts.data());
    std::vector<std::string> cont = Logged("continue-session");
    ASSERT_EQ(cont.size(), 1u);
    EXPECT_NE(cont[0].find("\"user\": " + std::to_string(user) + ","), std::string::npos);
    EXPECT_EQ(cont[0].find("problems"), std::string::npos) << cont[0];
}

// The protocol on the real network worker: requests posted from this thread go out on the
// worker, the answers reach the (recording) common handler, and the worker's idle clearing and
// time-out pass run against what the test thread does.
class ProtocolOnWorker : public ProtocolService {
protected:
    void SetUp() override {
        ProtocolService::SetUp();
        // Factory is passed as a plain function and gets no fixture, so it finds the running one
        // through this static.
        s_current = this;
        KJQueue::SetApplicationQueue(&ui);
    }
    void TearDown() override {
        // The transaction goes first because its handlers hold a raw pointer to the protocol and
        // write to log.
        transaction.reset();
        s_current = nullptr;
        ProtocolService::TearDown();
    }
    static KJNetHandlers Factory(IThreadTranslate*) {
        ProtocolOnWorker* t = s_current;
        KJNetHandlers h;
        h.common = std::make_unique<KJFakeCommonHandler>(t->log);
        h.stream = std::make_unique<KJFakeStreamHandler>(t->log);
        h.update = std::make_unique<KJFakeUpdateHandler>(t->log);
        // The protocol is lent, not given: the fixture keeps ownership, and MakeProtocol has to
        // have run by the time this is called.
        h.protocol = t->protocol.get();
        return h;
    }
    // The first answer with id that the common handler took; its p1, or 0 after 15 s.
    uintptr_t AnswerOf(uint32_t id) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const KJNetCall& c : log.Calls()) {
                if (c.who == "common" && KJWord32(c.msg.id) == id) {
                    return c.msg.p1;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A time-out looks the same as an answer whose p1 is 0, so callers compare with a non-zero
        // value.
        return 0;
    }

    static ProtocolOnWorker* s_current;
    KJRecordingHandler recorder;
    KJQueue ui{&recorder};
    KJNetCallLog log;
    std::unique_ptr<KJCommTransaction> transaction;
};

ProtocolOnWorker* ProtocolOnWorker::s_current = nullptr;

TEST_F(ProtocolOnWorker, RegistersAndLogsInThroughTheWorker) {
    StartService(false);
    MakeProtocol(ACCESS_CMNET);
    transaction = std::make_unique<KJCommTransaction>(&ProtocolOnWorker::Factory);

    protocol->SetUserData(LOGINKIND_REGISTER, 0, kPassword, nullptr);
    ASSERT_EQ(transaction->PostMsg(PREQ_REGISTER, 0, 0, PRIO_NORMAL), 1u);
    ASSERT_EQ(AnswerOf(PANS_REGISTER), 1u);
    uint32_t user = protocol->GetUserID();
    EXPECT_GT(user, 0u);
    // Parked while the registration still counts as the pending login, sent after the login.
    ASSERT_EQ(transaction->PostMsg(PREQ_CONTINUE_SESSION, 0, 0, PRIO_NORMAL), 1u);
    protocol->SetUserData(LOGINKIND_LOGIN, user, kPassword, nullptr);
    ASSERT_EQ(transaction->PostMsg(PREQ_LOGIN, 0, 0, PRIO_NORMAL), 1u);
    ASSERT_EQ(AnswerOf(PANS_LOGIN), 1u);
    ASSERT_EQ(AnswerOf(PANS_CONTINUE_SESSION), 1u);
    // One log line shows that the parked request was sent once, not once before and once again
    // after the login.
    EXPECT_EQ(Logged("continue-session").size(), 1u);
    // The clock's work runs on the worker while the next request goes out.
    transaction->GetLoadMission();
    ASSERT_EQ(transaction->PostMsg(PREQ_HEARTBEAT, 0, 0, PRIO_NORMAL), 1u);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The service's log is polled here, with the same 15 s limit as AnswerOf, and the count below
    // then demands exactly one heartbeat.
    while (Logged("heartbeat").empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(Logged("heartbeat").size(), 1u);
}

} // namespace
