// What the start-up, the clock work and the registration screen call on the network side: the
// transaction object (request queue and worker) and the protocol object's account data. The
// composition root installs the network side's implementation before the application starts;
// tests install a recording fake. Never owned by the caller.
#pragma once

#include "core/KJTypes.h"

#include <atomic>
#include <cstdint>
#include <vector>

// The kind of SetUserData, also p1 of the account request it posts.
constexpr uint8_t LOGINKIND_LOGIN = 1;
constexpr uint8_t LOGINKIND_REGISTER = 2;
constexpr uint8_t LOGINKIND_AUTO = 3;

class INetEntry {
public:
    static void Install(INetEntry* net) { s_installed.store(net); }
    static INetEntry* Installed() { return s_installed.load(); }

    // Creates the transaction object on first use, which starts the network worker.
    virtual void StartTransaction() = 0;
    // Hands the account data to the protocol object, which posts the account request of that
    // kind. The texts are copied; mobile may be null. Dispatcher or GUI thread.
    virtual void SetUserData(uint8_t kind, uint32_t userId, const char* password,
                             const char* mobile) = 0;
    // The clock work's three steps, on the GUI thread with the screen lock held: keep the service
    // session alive when due, the download bookkeeping, the protocol's heartbeat step.
    virtual void ActiveSessionKey() = 0;
    virtual void GetLoadMission() = 0;
    virtual void HeartbeatConnectPro() = 0;
    // Queues a request for the worker: 0 when it is not queued (local files answer it, or the
    // network-use mode forbids it), 1 queued with nothing usable yet, 2 queued while cached or
    // partly downloaded data can be used at once. Dispatcher thread.
    virtual uint32_t PostMsg(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) = 0;
    // The channel whose news lists the next feed requests ask for (copied). Dispatcher thread.
    virtual void SetUrlClassID(const char* classId) = 0;
    // The catalogue screens' calls; a network side without shared lists keeps them as here.
    // Reloads the list that answer (answerId, p1, p2) names from its cache into the shared list:
    // 1 when it did. Dispatcher thread.
    virtual uint32_t UpdateMagList(uint32_t /*answerId*/, uint32_t /*p1*/, uint32_t /*p2*/) {
        return 0;
    }
    // A title's fee word (units in bits 8 and up, tenths in the low byte); false without one.
    virtual bool GetMagFee(uint32_t /*magId*/, uint32_t& /*fee*/) { return false; }
    // The download list's operations for the bookcase; a network side without a download list
    // keeps them as here. Dispatcher thread.
    // Switches the background download on (1) for the issue, or off (0).
    virtual void StartLoadMission(uint32_t /*id*/, uint8_t /*on*/) {}
    // Swaps the record at that place of the download list with the nearest earlier (later)
    // unfinished mission.
    virtual void SwapUp(int32_t /*index*/) {}
    virtual void SwapDown(int32_t /*index*/) {}
    // The issue is no longer queued for download.
    virtual void DelLoadMission(uint32_t /*id*/) {}
    // The fee word and the charge word (0: the title costs nothing) of a title; false without a
    // fee record.
    virtual bool GetMagCharge(uint32_t /*magId*/, uint32_t& /*charge*/, uint32_t& /*fee*/) {
        return false;
    }
    // 1 when the title was bought in this run (or the lists said it is owned).
    virtual uint32_t GetBuyState(uint32_t /*magId*/) { return 0; }
    // Puts an issue on the download list (kind 2: background download); the answer is
    // ANS_ADDED_TO_LIST. Dispatcher thread.
    virtual void AddMagToLoadingList(uint32_t /*issue*/, uint8_t /*kind*/) {}
    // The cover picture stored in the magazine file; false when there is none.
    virtual bool GetCoverFromMag(uint32_t /*issue*/, std::vector<uint8_t>& /*bytes*/) {
        return false;
    }
    // Ends the foreground download; its file keeps what arrived. Dispatcher thread.
    virtual void StopStreamLoad() = 0;
    // Sends a change of the user's account; a null value keeps the stored one. 0 when all are
    // null (nothing sent). Dispatcher thread.
    virtual uint32_t ModifyUserInfo(const char* mobile, const char* password,
                                    const kjchar* nick) = 0;
    // Sends a recommendation of the reader to count friends of that name and number (copied);
    // 0 when it is refused (no name, no friend, a name too long): nothing is sent then.
    // Dispatcher thread.
    virtual uint32_t SetNominateFriendData(const kjchar* name, uint8_t count,
                                           const char* number) = 0;

protected:
    ~INetEntry() = default;

private:
    inline static std::atomic<INetEntry*> s_installed{nullptr};
};
