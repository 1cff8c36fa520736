// The network side as the core runtime reaches it (start-up, clock work, registration screen):
// the transaction object with the protocol behind it. One process-long instance, installed by
// kjreader's main; GUI and dispatcher threads call it.
#pragma once

#include "core/INetEntry.h"

class KJCommTransaction;

class KJNetEntry : public INetEntry {
public:
    static KJNetEntry* GetInst();

    void StartTransaction() override;
    void SetUserData(uint8_t kind, uint32_t userId, const char* password,
                     const char* mobile) override;
    void ActiveSessionKey() override;
    void GetLoadMission() override;
    void HeartbeatConnectPro() override;
    uint32_t PostMsg(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) override;

private:
    KJNetEntry() = default;
    static KJCommTransaction* Transaction();
};
