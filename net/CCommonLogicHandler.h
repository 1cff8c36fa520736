// The logic handler of everything but the magazine stream: the account (registration, login,
// keep-alive, the device's user list), the catalogue lists and their covers, and the feed files.
// It turns the screens' requests into protocol requests and the protocol's answers into answers
// for the screens, and decides before a request is queued whether the cache files on the card
// already answer it; the shared lists the screens show are always loaded from those files.
// Owned by the transaction object. ProcessMessage runs on the network worker; IsAvailMsg on the
// posting thread; UpdateMagList, Url2Path and CreateXMLFile on the dispatcher; ActiveSessionKey on
// the GUI thread's clock.
#pragma once

#include "core/KJFile.h"
#include "core/KJPath.h"
#include "core/KJTypes.h"
#include "net/ICommonLogicHandler.h"
#include "net/KJLoadMissions.h"
#include "net/KJMoneyPackets.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class IThreadTranslate;
class KJCommList;

// Whether a cache file may answer a request.
enum class KJCacheState : uint8_t { None, Stale, Valid };

class CCommonLogicHandler : public ICommonLogicHandler, public KJLoadMissions {
public:
    static constexpr uint32_t kMaxUsers = 8;
    // Keep-alive: after this many minutes the session is continued, after the second a new login
    // is made.
    static constexpr uint32_t kContinueAfterMin = 16;
    static constexpr uint32_t kLoginAfterMin = 26;

    // Loads the device's user list and the download list and makes sure the card's save/mag
    // folder exists. The magazine files are the protocol's.
    explicit CCommonLogicHandler(IThreadTranslate* translate);
    ~CCommonLogicHandler() override = default;
    CCommonLogicHandler(const CCommonLogicHandler&) = delete;
    CCommonLogicHandler& operator=(const CCommonLogicHandler&) = delete;

    uint32_t ProcessMessage(_zTMSG* msg) override;
    uint32_t IsAvailMsg(const _zTMSG& msg) override;
    void LoopUpdate() override;
    void LoopActRec() override {}
    void ActiveSessionKey() override;
    uint32_t UpdateMagList(uint32_t answerId, uint32_t p1, uint32_t p2) override;
    uint32_t Url2Path(const char* url, kjchar* path, uint8_t create) override;
    uint32_t CreateXMLFile(const char* name, const uint8_t* data, uint32_t length,
                           uint8_t kind) override;

    // Puts a user id at the head of the device's user list (at most kMaxUsers) and writes
    // "UserList.dat".
    void SetUsersList(uint32_t userId);
    // Loads a list cache into its shared list: by type and sub (sub 4: the categories of the
    // type), or the class list of a class id.
    KJCacheState IsAvailMagList(uint8_t type, uint8_t sub);
    KJCacheState IsAvailClassList(uint16_t classId);
    // Whether a cache file may answer: always while offline; else when it was written at or
    // after the reference time (the login, or now with useNow) less minutes; never before a login.
    KJCacheState IsAvailFile(const kjchar* path, uint32_t minutes, bool useNow);
    // Whether every title of the catalogue list has its cover on the card.
    bool CoversPresent();
    // The magazine ids of the first most catalogue titles, copied in one step of its lock.
    std::vector<uint32_t> CatalogueIds(size_t most);

    // The user's data change: each text given (cut to its field), or the stored one; queues the
    // change. 0 (nothing queued) when all three are null. Any thread.
    uint32_t ModifyUserInfo(const char* mobile, const char* password, const kjchar* nick) override;
    // A recommendation to a friend: the name (at most 25 units) and count are needed, the number
    // goes into each of the count slots (at most 3). 0 when nothing is queued. Any thread.
    uint32_t SetNominateFriendData(const kjchar* name, uint8_t count,
                                   const char* number) override;
    // A copy of the fee record of a magazine; false when the fee list has none. Any thread.
    bool GetMagFee(uint32_t magId, _MAG_FEE_INFO* fee) override;

    // Seconds since the epoch of the last successful login (0: none yet) and of the session.
    int64_t LoginTime() const { return m_loginTime.load(); }
    int64_t SessionTime() const { return m_sessionTime.load(); }

private:
    uint32_t Request(const _zTMSG& msg);
    uint32_t Answer(const _zTMSG& msg);
    void Account(uint32_t kind);
    void LoggedIn();
    void LoginFailed(uint32_t err);
    void UsersFound(const _zTMSG& msg);
    void ListAnswer(const _zTMSG& msg);
    void PicsAnswer(const _zTMSG& msg);
    uint32_t MoneyRequest(const _zTMSG& msg);
    uint32_t MoneyAnswer(const _zTMSG& msg);
    // An answer without data: its screen answer, or ANS_ERROR (err, request) when it failed.
    void Done(uintptr_t p1, uint32_t answer, uint32_t err, uint32_t request);
    void FeeAnswer(const _zTMSG& msg);
    void UserModified();
    void ApplyVIPAck(const _zTMSG& msg);
    // The fees of a list (kind, id), unless the account is never charged.
    void AskFees(uint8_t kind, uintptr_t id);
    bool FeesMissing();
    void LoadUsers();
    void WriteUsers();
    KJCacheState CacheOf(const kjchar* path, uint8_t form);
    KJCacheState FeedState(const char* name, uint8_t kind);
    void Post(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority);
    void ToScreens(uint32_t id, uintptr_t p1, intptr_t p2);

    IThreadTranslate* m_translate;
    KJCommList* m_catalog;
    KJCommList* m_classes;
    KJCommList* m_users;
    // Written by the worker at login and keep-alive answers, read by the clock.
    std::atomic<int64_t> m_loginTime{0};
    std::atomic<int64_t> m_sessionTime{0};
    std::atomic<int64_t> m_lastCheck{0};
    // An automatic registration is under way (user ids asked, or registering).
    std::atomic<bool> m_autoRegBusy{false};
    // Set by a balance answer, cleared at login: a balance request without force is then
    // answered by what is held.
    std::atomic<bool> m_balanceKnown{false};
    // The last user change asked for (stored when its answer arrives) and the last
    // recommendation; each request carries a copy of its own.
    std::mutex m_userInfoLock;
    _USERINFO m_userInfo{};
    _NOMINATE m_nominate{};
};
