// Recording stand-ins for the core's seams to the toolkit's root board, the network side, the
// payment service, the main window and a system-message receiver. The first four install
// themselves for their scope. Every call is written to the object's log ("MSGHandle 0x1005",
// "SetUserData 1 42 secret -"); any thread.
#pragma once

#include "core/IMainWindow.h"
#include "core/INetEntry.h"
#include "core/IPayService.h"
#include "core/IRootBoard.h"
#include "core/SysMSGInterface.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class KJCallLog {
public:
    void Add(const std::string& call);
    // The calls since the last Take.
    std::vector<std::string> Take();
    // How many calls so far begin with prefix (Take does not reset this count).
    size_t Count(const std::string& prefix) const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_all;
    size_t m_taken = 0;
};

// "0x100f"-style hex of a message id.
std::string KJHexId(uintptr_t id);

class KJRecordingRootBoard final : public IRootBoard, public KJCallLog {
public:
    KJRecordingRootBoard() { IRootBoard::Install(this); }
    ~KJRecordingRootBoard() { IRootBoard::Install(nullptr); }
    int MSGHandle(_zTMSG msg) override;
    void RePaint() override { Add("RePaint"); }
    void RemoveAllUI() override { Add("RemoveAllUI"); }
    void ClearUserMsgHandle() override { Add("ClearUserMsgHandle"); }
    UIHint* NewGlobalHint() override { return nullptr; }
    UIFlash* NewGlobalFlash() override { return nullptr; }
};

class KJRecordingNet final : public INetEntry, public KJCallLog {
public:
    KJRecordingNet() { INetEntry::Install(this); }
    ~KJRecordingNet() { INetEntry::Install(nullptr); }
    void StartTransaction() override { Add("StartTransaction"); }
    void SetUserData(uint8_t kind, uint32_t userId, const char* password,
                     const char* mobile) override;
    void ActiveSessionKey() override { Add("ActiveSessionKey"); }
    void GetLoadMission() override { Add("GetLoadMission"); }
    void HeartbeatConnectPro() override { Add("HeartbeatConnectPro"); }
    // Logged as "PostMsg 0x4010 0 0 5", a feed request's p1 as its text ("PostMsg 0x4018 'a'
    // 65536 3"); answers the result set last (0 at first).
    uint32_t PostMsg(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) override;
    // Logged as "ModifyUserInfo 13912345678 - -" (the nickname as ASCII); answers 1.
    uint32_t ModifyUserInfo(const char* mobile, const char* password, const kjchar* nick) override;
    // Logged as "SetNominateFriendData 'Li' 1 13800000001" (a null name as -); answers the
    // result set last (1 at first).
    uint32_t SetNominateFriendData(const kjchar* name, uint8_t count, const char* number) override;
    void SetPostResult(uint32_t result) { m_postResult = result; }
    void SetNominateResult(uint32_t result) { m_nominateResult = result; }
    void SetUrlClassID(const char* classId) override;
    void StopStreamLoad() override { Add("StopStreamLoad"); }
    // Logged as "StartLoadMission 7 1", "SwapUp 2", "DelLoadMission 7".
    void StartLoadMission(uint32_t id, uint8_t on) override;
    void SwapUp(int32_t index) override { Add("SwapUp " + std::to_string(index)); }
    void SwapDown(int32_t index) override { Add("SwapDown " + std::to_string(index)); }
    void DelLoadMission(uint32_t id) override { Add("DelLoadMission " + std::to_string(id)); }
    // Logged as "UpdateMagList 0x3011 1 2"; answers 1.
    uint32_t UpdateMagList(uint32_t answerId, uint32_t p1, uint32_t p2) override;
    // The fee words set here, unlogged.
    bool GetMagFee(uint32_t magId, uint32_t& fee) override;
    bool GetMagCharge(uint32_t magId, uint32_t& charge, uint32_t& fee) override;
    // charge 0: a title that costs nothing.
    void SetFee(uint32_t magId, uint32_t fee, uint32_t charge = 1) {
        m_fees[magId] = fee;
        m_charges[magId] = charge;
    }
    // The titles set bought here, unlogged.
    uint32_t GetBuyState(uint32_t magId) override { return m_bought.count(magId) != 0 ? 1 : 0; }
    void SetBought(uint32_t magId) { m_bought.insert(magId); }
    // Logged as "AddMagToLoadingList 7 2".
    void AddMagToLoadingList(uint32_t issue, uint8_t kind) override;
    // The cover bytes set here, unlogged.
    bool GetCoverFromMag(uint32_t issue, std::vector<uint8_t>& bytes) override;
    void SetCover(uint32_t issue, std::vector<uint8_t> bytes) { m_covers[issue] = std::move(bytes); }
    // Forgets the fees, bought titles and covers set.
    void ClearTitles() {
        m_fees.clear();
        m_charges.clear();
        m_bought.clear();
        m_covers.clear();
    }

private:
    uint32_t m_postResult = 0;
    uint32_t m_nominateResult = 1;
    std::map<uint32_t, uint32_t> m_fees;
    std::map<uint32_t, uint32_t> m_charges;
    std::set<uint32_t> m_bought;
    std::map<uint32_t, std::vector<uint8_t>> m_covers;
};

class KJRecordingPay final : public IPayService, public KJCallLog {
public:
    // The records are dropped once recorded.
    void DoPayStart(KJPayOrder order) override;
    void DoGetConfig(KJPayConfig config) override;
    void Clear() override { Add("Clear"); }
    void OnTimer() override { Add("OnTimer"); }
};

class KJRecordingWindow final : public IMainWindow, public KJCallLog {
public:
    KJRecordingWindow() { IMainWindow::Install(this); }
    ~KJRecordingWindow() { IMainWindow::Install(nullptr); }
    void SetTimer(uint32_t id, uint32_t intervalMs) override;
    void CloseMainWindow() override { Add("CloseMainWindow"); }
};

class KJRecordingReceiver : public SysMSGInterface, public KJCallLog {
public:
    int OnSysMSGHandle(_zTMSG msg) override;
};
