// The network side as the core runtime reaches it (start-up, clock work, registration screen, page
// lists and bookmarks): the transaction object with the protocol behind it. One process-long
// instance, installed by kjreader's main; GUI and dispatcher threads and the worker call it.
#pragma once

#include "core/IMagNet.h"
#include "core/INetEntry.h"

class KJCommTransaction;

class KJNetEntry : public INetEntry, public IMagNet {
public:
    static KJNetEntry* GetInst();

    void StartTransaction() override;
    void SetUserData(uint8_t kind, uint32_t userId, const char* password,
                     const char* mobile) override;
    void ActiveSessionKey() override;
    void GetLoadMission() override;
    void HeartbeatConnectPro() override;
    uint32_t PostMsg(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) override;
    void SetUrlClassID(const char* classId) override;
    uint32_t UpdateMagList(uint32_t answerId, uint32_t p1, uint32_t p2) override;
    bool GetMagFee(uint32_t magId, uint32_t& fee) override;
    bool GetMagCharge(uint32_t magId, uint32_t& charge, uint32_t& fee) override;
    uint32_t GetBuyState(uint32_t magId) override;
    void AddMagToLoadingList(uint32_t issue, uint8_t kind) override;
    bool GetCoverFromMag(uint32_t issue, std::vector<uint8_t>& bytes) override;
    void StopStreamLoad() override;
    void StartLoadMission(uint32_t id, uint8_t on) override;
    void SwapUp(int32_t index) override;
    void SwapDown(int32_t index) override;
    void DelLoadMission(uint32_t id) override;
    uint32_t ModifyUserInfo(const char* mobile, const char* password, const kjchar* nick) override;
    uint32_t SetNominateFriendData(const kjchar* name, uint8_t count, const char* number) override;

    // PostMsg above serves the page lists too.
    void SetMagLoaded(uint32_t id, uint8_t flag) override;
    void SetPagePriority(uint16_t index) override;
    void SetList2File(KJCommList* list, uint8_t kind) override;
    int GetMagFullName(uint32_t id, kjchar* out) override;
    int GetMagName(uint32_t id, uint8_t lists, kjchar* out) override;

private:
    KJNetEntry() = default;
    static KJCommTransaction* Transaction();
};
