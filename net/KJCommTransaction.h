// The network side's entry point and its worker. Requests wait in a priority ring and the worker
// thread takes one per turn, routes it to a logic handler or the protocol and polls the server
// links between requests; it also carries out the clock's periodic network work and the idle
// save. Only the worker reaches the handlers' requests, the protocol's wait lists and the
// transports.
// Other threads: PostMsg runs on the poster's thread (screens, handlers, the protocol) with the
// common handler's local check; the 5-second clock on the GUI thread, holding the screen lock,
// calls ActiveSessionKey, which runs the common handler's keep-alive there, and GetLoadMission,
// which only queues. The reader's instance is a process-long singleton (GetInst) until the
// process reset; tests make their own, and deleting one stops its worker and frees what is still
// queued.
#pragma once

#include "core/KJThread.h"
#include "core/KJTypes.h"
#include "net/IThreadTranslate.h"
#include "net/KJCommMsgQueue.h"
#include "net/KJNetHandlers.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>

class KJCommList;

constexpr uint32_t LINKSTATE_DOWN = 0;
constexpr uint32_t LINKSTATE_UP = 2;

// The clock's periodic work, handed to the worker; never counts as network activity.
constexpr uint32_t REQ_LOAD_MISSION = 0x40FE;

struct _MAG_FEE_INFO;

class KJCommTransaction : public IThreadTranslate {
public:
    static constexpr uint32_t kTurnSleepMs = 50;
    // Background work resumes only after this long without requests (unless downloads are
    // wanted now).
    static constexpr uint32_t kIdleForLoopsMs = 120000;

    // The first call builds the singleton with the installed factory.
    static KJCommTransaction* GetInst();
    // Installed once by the start-up, before the first GetInst.
    static void SetHandlerFactory(KJNetHandlerFactory factory);

    explicit KJCommTransaction(KJNetHandlerFactory factory);
    ~KJCommTransaction() override;
    KJCommTransaction(const KJCommTransaction&) = delete;
    KJCommTransaction& operator=(const KJCommTransaction&) = delete;

    uint32_t PostMsg(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) override;
    uint32_t PostMessageToUI(uint32_t id, uintptr_t p1, intptr_t p2) override;

    // The worker's side of the request queue.
    uint32_t GetMessageSize();
    void TryWaitForNewMessage();
    uint32_t GetMsg(_zTMSG& msg);
    // The result of the handler that takes the id; 0 when none does. Worker thread.
    uint32_t ProcessMessage(_zTMSG* msg);
    uint32_t CheckIfAnyNetworkData();
    // The clock's session keep-alive: the common handler's, run at once on the caller's thread
    // (the GUI thread, with the screen lock held).
    void ActiveSessionKey();
    // The clock's periodic work: queued for the worker; returns at once.
    void GetLoadMission();
    // Forwarded to the common handler on the caller's thread; 0 without one.
    uint32_t UpdateMagList(uint32_t answerId, uint32_t p1, uint32_t p2);
    uint32_t Url2Path(const char* url, kjchar* path, uint8_t create);
    uint32_t CreateXMLFile(const char* name, const uint8_t* data, uint32_t length, uint8_t kind);
    uint32_t ModifyUserInfo(const char* mobile, const char* password, const kjchar* nick);
    uint32_t SetNominateFriendData(const kjchar* name, uint8_t count, const char* number);
    // A copy of a title's fee record; false without one (or without a common handler).
    bool GetMagFee(uint32_t magId, _MAG_FEE_INFO* fee);
    // Foreground requests pause the background download. Worker thread, as it takes a request.
    void PauseLoadMission(const _zTMSG& msg);

    // The download list's operations, forwarded to the common handler; nothing happens in a build
    // without one. Dispatcher thread.
    void AddMagToLoadingList(uint32_t id, uint8_t kind) {
        Loads([&](ILoadMissions& l) { l.AddMagToLoadingList(id, kind); });
    }
    void SetMagReaded(uint32_t id, uint8_t mark) {
        Loads([&](ILoadMissions& l) { l.SetMagReaded(id, mark); });
    }
    void SetMagLoaded(uint32_t id, uint8_t flag) {
        Loads([&](ILoadMissions& l) { l.SetMagLoaded(id, flag); });
    }
    void DelLoadMission(uint32_t id) { Loads([&](ILoadMissions& l) { l.DelLoadMission(id); }); }
    void StartLoadMission(uint32_t id, uint8_t on) {
        Loads([&](ILoadMissions& l) { l.StartLoadMission(id, on); });
    }
    void SwapUp(int32_t index) { Loads([&](ILoadMissions& l) { l.SwapUp(index); }); }
    void SwapDown(int32_t index) { Loads([&](ILoadMissions& l) { l.SwapDown(index); }); }
    int SetList2File(KJCommList* list, uint8_t kind) {
        int done = 0;
        Loads([&](ILoadMissions& l) { done = l.SetList2File(list, kind); });
        return done;
    }
    int GetList4File(KJCommList* list, uint8_t kind) {
        int done = 0;
        Loads([&](ILoadMissions& l) { done = l.GetList4File(list, kind); });
        return done;
    }
    void StopStreamLoad() { Loads([](ILoadMissions& l) { l.StopStreamLoad(); }); }
    void SetPagePriority(uint16_t index) {
        Loads([&](ILoadMissions& l) { l.SetPagePriority(index); });
    }

private:
    template <typename Call> void Loads(Call&& call) {
        if (m_handlers.common) {
            call(*m_handlers.common);
        }
    }
    // Stops and deletes the singleton and forgets the factory (KJProcessReset).
    static void Reset();
    // A request for a handler this build lacks is dropped with a console line.
    static uint32_t Hand(IHandler* handler, _zTMSG* msg);
    // Pushes msg with its own copy of any text it points at (see KJQueuedText); the copy is
    // freed at once when the queue does not store it. The push result.
    int Queue(const _zTMSG& msg);
    // Takes every queued request, freeing the texts they own.
    void DropQueued();
    static void TransactionThreadFunc(void* self);
    void Run();
    // The pause that starts every turn.
    void Pause();
    void Turn();
    void GoIdle();
    void BringLinkUp();
    void TakeRequest();
    void RunLoadMission();

    // A feed request's text, kept for the life of the process: the poster's buffer may die
    // before the request is sent, and equal texts stay one request in the queue.
    uintptr_t KeepText(uintptr_t text);

    KJNetHandlers m_handlers;
    std::mutex m_textsMutex;
    std::set<std::string> m_texts;
    std::unique_ptr<KJCommMsgQueue> m_queue;
    std::atomic<uint8_t> m_autoRegPending{0};
    // Worker thread only from here on.
    uint32_t m_linkState = LINKSTATE_DOWN;
    uint32_t m_lastActivity = 0;
    // Set by every request taken; the idle save and clearing run once after each busy spell.
    bool m_busySinceIdle = true;

    std::atomic<bool> m_stop{false};
    // The worker's last act is to set m_stopped under the lock; after that it touches nothing.
    std::mutex m_stopMutex;
    std::condition_variable m_stopCond;
    bool m_stopped = false;
    KJThread m_thread;
};
