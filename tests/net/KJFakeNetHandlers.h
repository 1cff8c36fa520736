// Recording stand-ins for the logic handlers and the protocol, for tests of the transaction
// object. Every call is logged under one lock (the worker and the test thread both call); the
// common handler holds the worker inside a blocker request until the test releases it, so a test
// can line up the request queue.
#pragma once

#include "net/ICommonLogicHandler.h"
#include "net/IProtocol.h"
#include "net/IStreamLogicHandler.h"
#include "net/KJNetHandlers.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct KJNetCall {
    std::string who;
    _zTMSG msg;
    // The text the call was given, read while the call ran.
    std::u16string text;
};

class KJNetCallLog {
public:
    // The request id the common handler blocks on.
    static constexpr uint32_t kBlocker = 0x4019;

    void Add(const std::string& who, const _zTMSG& msg = _zTMSG{}, std::u16string text = {});
    std::vector<KJNetCall> Calls() const;
    size_t Count(const std::string& who) const;
    // Waits until who was called count times.
    bool WaitFor(const std::string& who, size_t count,
                 std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;
    // Blocks the caller (the worker inside the blocker request) until Release.
    void Hold();
    void Release();

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cond;
    std::vector<KJNetCall> m_calls;
    bool m_released = false;
};

class KJFakeCommonHandler : public ICommonLogicHandler {
public:
    explicit KJFakeCommonHandler(KJNetCallLog& log) : m_log(log) {}
    uint32_t ProcessMessage(_zTMSG* msg) override;
    uint32_t IsAvailMsg(const _zTMSG& msg) override;
    void LoopUpdate() override { m_log.Add("LoopUpdate"); }
    void LoopLoadMag() override { m_log.Add("LoopLoadMag"); }
    void LoopActRec() override { m_log.Add("LoopActRec"); }
    void ActiveSessionKey() override { m_log.Add("ActiveSessionKey"); }
    uint32_t DeleteMag(uint32_t issueId, const kjchar* name) override;
    uint32_t UpdateMagList(uint32_t, uint32_t, uint32_t) override { return 0; }
    uint32_t Url2Path(const char*, kjchar*, uint8_t) override { return 0; }
    uint32_t CreateXMLFile(const char*, const uint8_t*, uint32_t, uint8_t) override { return 0; }
    // The download list's operations are logged with their arguments in p1 and p2.
    void AddMagToLoadingList(uint32_t id, uint8_t kind) override { Log("Add", id, kind); }
    void SetMagReaded(uint32_t id, uint8_t mark) override { Log("Readed", id, mark); }
    void SetMagLoaded(uint32_t id, uint8_t flag) override { Log("Loaded", id, flag); }
    void DelLoadMission(uint32_t id) override { Log("DelMission", id, 0); }
    void StartLoadMission(uint32_t id, uint8_t on) override { Log("StartMission", id, on); }
    void SwapUp(int32_t index) override { Log("SwapUp", static_cast<uintptr_t>(index), 0); }
    void SwapDown(int32_t index) override { Log("SwapDown", static_cast<uintptr_t>(index), 0); }
    int SetList2File(KJCommList* list, uint8_t kind) override {
        Log("SetList2File", reinterpret_cast<uintptr_t>(list), kind);
        return 1;
    }
    int GetList4File(KJCommList* list, uint8_t kind) override {
        Log("GetList4File", reinterpret_cast<uintptr_t>(list), kind);
        return 1;
    }
    void StopStreamLoad() override { Log("StopStream", 0, 0); }
    void SetPagePriority(uint16_t index) override { Log("PagePriority", 0, index); }
    uint32_t ModifyUserInfo(const char*, const char*, const kjchar*) override { return 0; }
    uint32_t SetNominateFriendData(const kjchar*, uint8_t, const char*) override { return 0; }
    bool GetMagFee(uint32_t, _MAG_FEE_INFO*) override { return false; }

    // What the local check answers.
    std::atomic<uint32_t> avail{1};

private:
    void Log(const char* who, uintptr_t p1, uintptr_t p2) { m_log.Add(who, _zTMSG{0, p1, p2, 0}); }

    KJNetCallLog& m_log;
};

class KJFakeStreamHandler : public IStreamLogicHandler {
public:
    explicit KJFakeStreamHandler(KJNetCallLog& log) : m_log(log) {}
    uint32_t ProcessMessage(_zTMSG* msg) override;
    void PutCommonLogicHandlerPointer(ICommonLogicHandler* common) override;
    void SetBackgroundPause(uint8_t paused) override;

    std::atomic<ICommonLogicHandler*> common{nullptr};

private:
    KJNetCallLog& m_log;
};

class KJFakeUpdateHandler : public IHandler {
public:
    explicit KJFakeUpdateHandler(KJNetCallLog& log) : m_log(log) {}
    uint32_t ProcessMessage(_zTMSG* msg) override;

private:
    KJNetCallLog& m_log;
};

class KJFakeProtocol : public IProtocol {
public:
    explicit KJFakeProtocol(KJNetCallLog& log) : m_log(log) {}
    uint32_t ProcessMessage(_zTMSG* msg) override;
    void SetThreadTranslatePointer(IThreadTranslate* translate) override;
    uint32_t CheckIfAnyNetworkData() override;
    uint32_t IsWaitingForResp() override { return waiting.load(); }
    // Logged; a readable link ends the wait at once, none leaves the worker to sleep.
    bool WaitForNetworkData(uint32_t ms) override;
    void ClearAllWaitMsg() override { m_log.Add("ClearAllWaitMsg"); }
    void AnalyseWaitTimeOut() override { m_log.Add("AnalyseWaitTimeOut"); }

    std::atomic<uint32_t> waiting{0};
    std::atomic<uint32_t> polls{0};
    std::atomic<bool> readable{false};
    std::atomic<IThreadTranslate*> translate{nullptr};

private:
    KJNetCallLog& m_log;
};

// The value every fake ProcessMessage returns, so that routing results can be told from 0.
constexpr uint32_t kFakeHandled = 7;
