/*
 * Feeds messages to a CCommonLogicHandler and compares its posts and return codes with expected
 * ones. Requests and protocol answers enter through ProcessMessage; a KJCapturingTranslate records
 * what is posted in reply, and Take hands the record over and clears it, so a test must drain
 * earlier posts before checking new ones. Cache checks go through IsAvailMsg, which weighs a
 * file's modification time against the login time; a fake clock keeps both under control.
 * Settings, account and lists are shared singletons, so looped cases set them again before relying
 * on them.
 */
#include "core/KJClock.h"
#include "core/KJCommList.h"
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "net/CCommonLogicHandler.h"
#include "net/KJCatalogPackets.h"
#include "net/KJListCache.h"
#include "net/KJNetDef.h"
#include "tests/net/KJCatalogBodies.h"
#include "tests/net/KJScriptedLinks.h"
#include "tests/support/KJFakeClock.h"
#include "tests/support/KJProgramDirFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// In a protocol answer this first word marks failure, and the second word then carries the error
// code.
constexpr uintptr_t kFail = KJ_WORD_FAILED;
constexpr uint32_t kUI = KJCapturingTranslate::kToScreens;

class CommonHandler : public KJProgramDirFixture {
protected:
    void SetUp() override {
        KJProgramDirFixture::SetUp();
        // The parent directory comes first, as mkdir makes one level at a time. The handler is
        // created last because its constructor reads the saved user list from the device files.
        mkdir((Root() + "/mmc").c_str(), 0777);
        mkdir((Root() + "/mmc/mmca1").c_str(), 0777);
        SetIni([&](_zTTULVEINI& ini) { ini.netMode = NETMODE_NONE; });
        handler = std::make_unique<CCommonLogicHandler>(&translate);
    }
    static _zTTULVEINI Ini() { return KJGStatus::GetInst()->GetTulveIni(); }
    template <typename Change> static void SetIni(Change&& change) {
        KJGStatus::GetInst()->ChangeTulveIni(change);
    }

    void Handle(uint32_t id, uintptr_t p1 = 0, uintptr_t p2 = 0) {
        _zTMSG msg{id, p1, p2, 0};
        handler->ProcessMessage(&msg);
    }
    // The result is 0 when the request needs no sending, 1 when nothing usable is cached and it
    // must be sent, and 2 when a cached copy exists but is stale.
    uint32_t Avail(uint32_t id, uintptr_t p1, uintptr_t p2) {
        return handler->IsAvailMsg(_zTMSG{id, p1, p2, PRIO_NORMAL});
    }
    // Logs in at the current (frozen) time.
    void LogIn() {
        // The ID must be set before the answer arrives, since the handler then puts the current
        // user into the list. Take drops the ANS_LOGGED_IN post so that it does not show up in a
        // later comparison.
        KJUserInfo::GetInst()->SetUserID(10001);
        Handle(PANS_LOGIN, 1, 0);
        translate.Take();
    }
    // Writes a device file and sets its modification time (seconds since the epoch).
    static void WriteAt(const kjchar* path, const std::string& bytes, int64_t when) {
        ASSERT_TRUE(KJListCache::WriteFile(path, reinterpret_cast<const uint8_t*>(bytes.data()),
                                           static_cast<uint32_t>(bytes.size())));
        utimbuf t{static_cast<time_t>(when), static_cast<time_t>(when)};
        ASSERT_EQ(utime(KJFile::ToLocalPath(path).c_str(), &t), 0);
    }
    static void Cover(uint32_t magId) {
        kjchar path[KJPath::kFullUnits];
        KJListCache::CoverPath(magId, LOC_CARD, path, 1);
        // The bytes are no real picture; for the cover checks here the file's presence is enough.
        WriteAt(path, "jpeg", KJClock::Now());
    }
    // The fee list holds exactly these titles' fees.
    static void Fees(const std::vector<uint32_t>& ids) {
        KJCommList* fees = KJTulVe::GetInst()->GetMagFeeList();
        fees->DeleteList();
        for (uint32_t id : ids) {
            _MAG_FEE_INFO* fee = KJCommList::NewValue<_MAG_FEE_INFO>();
            fee->magId = id;
            fees->Append(fee);
        }
    }
    std::vector<uint32_t> Users() {
        std::vector<uint32_t> ids;
        KJCommList* users = KJTulVe::GetInst()->GetUserList();
        for (uint16_t i = 0; i < users->Length(); ++i) {
            ids.push_back(*static_cast<uint32_t*>(users->Value(i)));
        }
        return ids;
    }

    static constexpr int64_t kLogin = 1798279200; // 2026-12-26 09:20:00 UTC
    // The clock counts milliseconds, kLogin seconds. translate is declared before handler because
    // the handler posts through its address, so the handler must be destroyed first.
    KJFakeClock clock{kLogin * 1000};
    KJCapturingTranslate translate;
    std::unique_ptr<CCommonLogicHandler> handler;
};

const std::vector<KJTestTitle> kTitles = {{301, "Tidewater"}, {302, "Hearth", 1}};

// ---- local checks --------------------------------------------------------------------------

enum class Cache { None, Before, After, LastYear };

TEST_F(CommonHandler, ListChecksFollowTheCacheStateAndTheMode) {
    struct Case {
        const char* name;
        uint32_t id;
        uintptr_t p1, p2;
        Cache cache;
        uint8_t mode;
        bool covers;
        uint32_t result;
        std::vector<KJPost> queued;
    };
    // A valid cache gives 0 and, if a cover is missing, also queues a picture request; a stale one
    // gives 2, a missing one 1. Offline, the file written before the login counts as valid. Type 4
    // and tab 0 give 0 with no file at all, while sub-list 1 gives 1 whatever the file time.
    const std::vector<Case> cases = {
        {"hot list, none", REQ_LIST_BY_TYPE, 2, 2, Cache::None, NETMODE_ONLINE, true, 1, {}},
        {"hot list, before login", REQ_LIST_BY_TYPE, 2, 2, Cache::Before, NETMODE_ONLINE, true, 2,
         {}},
        {"hot list, after login", REQ_LIST_BY_TYPE, 2, 2, Cache::After, NETMODE_ONLINE, true, 0,
         {}},
        {"hot list, after login, a cover missing", REQ_LIST_BY_TYPE, 2, 2, Cache::After,
         NETMODE_ONLINE, false, 0, {{PREQ_GET_MAG_PICS, 2, 2, PRIO_NORMAL}}},
        {"hot list, last year", REQ_LIST_BY_TYPE, 2, 2, Cache::LastYear, NETMODE_ONLINE, true, 2,
         {}},
        {"hot list, offline", REQ_LIST_BY_TYPE, 2, 2, Cache::Before, NETMODE_OFFLINE, true, 0, {}},
        {"p list is never cached", REQ_LIST_BY_TYPE, 2, 1, Cache::After, NETMODE_ONLINE, true, 1,
         {}},
        {"type 4", REQ_LIST_BY_TYPE, 4, 2, Cache::None, NETMODE_ONLINE, true, 0, {}},
        {"categories, none", REQ_CLASS_LIST, 1, 0, Cache::None, NETMODE_ONLINE, true, 1, {}},
        {"categories, stale", REQ_CLASS_LIST, 1, 0, Cache::Before, NETMODE_ONLINE, true, 2, {}},
        {"categories, valid", REQ_CLASS_LIST, 1, 0, Cache::After, NETMODE_ONLINE, true, 0, {}},
        {"categories of tab 0", REQ_CLASS_LIST, 0, 0, Cache::None, NETMODE_ONLINE, true, 0, {}},
        {"class list, valid, kind 3", REQ_LIST_BY_CLASS, 12, 3, Cache::After, NETMODE_ONLINE,
         false, 0, {{PREQ_GET_MAG_PICS, 7, 12, PRIO_NORMAL}}},
        {"class list, stale", REQ_LIST_BY_CLASS, 12, 3, Cache::Before, NETMODE_ONLINE, false, 2,
         {}},
        {"balance and others are sent", REQ_BALANCE, 0, 0, Cache::None, NETMODE_ONLINE, true, 1,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts logged out and logs in at the same frozen second, so the login time is
        // kLogin throughout and the file times below are measured against it.
        SetIni([&](_zTTULVEINI& ini) { ini.netMode = NETMODE_NONE; });
        LogIn();
        kjchar path[KJPath::kFullUnits];
        for (uint32_t id : {301u, 302u}) {
            KJListCache::CoverPath(id, LOC_CARD, path, 1);
            KJFile::DelFile(path);
        }
        std::string body;
        if (c.id == REQ_LIST_BY_CLASS) {
            KJListCache::ClassPath(static_cast<uint16_t>(c.p1), path, 1);
            body = KJClassListBody(3, 12, kTitles);
        } else if (c.id == REQ_CLASS_LIST) {
            KJListCache::ListPath(static_cast<uint8_t>(c.p1), LISTSUB_CLASS, path, 1);
            body = KJCategoryBody(1, {{1, "Magazines", {{11, "Sea"}, {12, "Food"}}}});
        } else {
            KJListCache::ListPath(static_cast<uint8_t>(c.p1), static_cast<uint8_t>(c.p2), path,
                                  1);
            body = KJListBody(2, 2, kTitles);
        }
        // Indexed by Cache, so the order must match the enum. The last entry is exactly 365 days
        // before the valid one, at the same day and minute of the year: a comparison that left out
        // the year would take it as fresh.
        const int64_t when[] = {0, kLogin - 60, kLogin + 60, kLogin + 60 - 365 * 86400};
        if (c.cache != Cache::None && path[0] != 0) {
            WriteAt(path, body, when[static_cast<int>(c.cache)]);
        }
        if (c.covers) {
            Cover(301);
            Cover(302);
        }
        // With both fees known, no price request joins the queue.
        Fees({301, 302});
        // Set after the login, which itself switches the mode to online.
        SetIni([&](_zTTULVEINI& ini) { ini.netMode = c.mode; });
        EXPECT_EQ(Avail(c.id, c.p1, c.p2), c.result);
        EXPECT_EQ(translate.Take(), c.queued);
        if (path[0] != 0) {
            KJFile::DelFile(path);
        }
    }
}

TEST_F(CommonHandler, AValidCacheFillsTheSharedListsAndAMissingOneEmptiesThem) {
    LogIn();
    kjchar path[KJPath::kFullUnits];
    KJListCache::ListPath(2, 2, path, 1);
    WriteAt(path, KJListBody(2, 2, kTitles), kLogin + 5);
    ASSERT_EQ(Avail(REQ_LIST_BY_TYPE, 2, 2), 0u);
    KJCommList* catalog = KJTulVe::GetInst()->GetMagCatalogList();
    ASSERT_EQ(catalog->Length(), 2u);
    auto* hearth = static_cast<_MAG_CATALOG_ITEM*>(catalog->Value(1));
    EXPECT_EQ(hearth->magId, 302u);
    EXPECT_EQ(hearth->bought, 1u);
    // Type 3 has no file: the result is 1 and the titles of type 2 are cleared from the shared
    // list, so a screen does not show them under the wrong type.
    EXPECT_EQ(Avail(REQ_LIST_BY_TYPE, 3, 2), 1u);
    EXPECT_EQ(catalog->Length(), 0u);

    KJListCache::ListPath(1, LISTSUB_CLASS, path, 1);
    WriteAt(path, KJCategoryBody(1, {{1, "Magazines", {{11, "Sea"}, {12, "Food"}}}}), kLogin + 5);
    ASSERT_EQ(Avail(REQ_CLASS_LIST, 1, 0), 0u);
    KJCommList* classes = KJTulVe::GetInst()->GetMagClassList();
    ASSERT_EQ(classes->Length(), 1u);
    EXPECT_EQ(static_cast<_MAG_CLASS_INFO*>(classes->Value(0))->entries[1].classId, 12u);
    // The screens reload the list through the answer they got.
    EXPECT_EQ(handler->UpdateMagList(ANS_LIST, 1, LISTSUB_CLASS), 1u);
    EXPECT_EQ(handler->UpdateMagList(ANS_LIST, 3, LISTSUB_HOT), 0u);
}

TEST_F(CommonHandler, AScreenReadingTheSharedListsSeesTheOldListOrTheNewWhileTheyAreRefilled) {
    LogIn();
    const std::vector<KJTestTitle> five = {
        {401, "A"}, {402, "B"}, {403, "C"}, {404, "D"}, {405, "E"}};
    kjchar path[KJPath::kFullUnits];
    KJListCache::ListPath(2, 2, path, 1);
    WriteAt(path, KJListBody(2, 2, kTitles), kLogin + 5);
    KJListCache::ListPath(3, 2, path, 1);
    WriteAt(path, KJListBody(3, 2, five), kLogin + 5);
    // Filled once before the thread starts, so the reader's first look already finds a complete
    // list. The login has likewise put one user into the user list.
    ASSERT_EQ(Avail(REQ_LIST_BY_TYPE, 2, 2), 0u);
    translate.Take();
    const std::set<uint32_t> two{301, 302};
    const std::set<uint32_t> fiveIds{401, 402, 403, 404, 405};
    // Even rounds load the five titles and odd ones the two. Twelve user IDs go round through a
    // list that holds eight, so SetUsersList keeps inserting and dropping while the reader looks.
    std::thread worker([&] {
        for (uint32_t round = 0; round < 300; ++round) {
            handler->UpdateMagList(ANS_LIST, round % 2 == 0 ? 3 : 2, LISTSUB_HOT);
            handler->SetUsersList(1 + round % 12);
        }
    });
    // The screen thread walks the lists as the main screen does, one step of each lock.
    KJCommList* catalog = KJTulVe::GetInst()->GetMagCatalogList();
    KJCommList* users = KJTulVe::GetInst()->GetUserList();
    int torn = 0;
    for (int look = 0; look < 2000; ++look) {
        // Copies takes the list in one call; walking it by Length and Value would let a refill
        // come between two steps.
        std::vector<_MAG_CATALOG_ITEM> titles = catalog->Copies<_MAG_CATALOG_ITEM>();
        std::set<uint32_t> ids;
        for (const _MAG_CATALOG_ITEM& t : titles) {
            ids.insert(t.magId);
        }
        torn += ids != two && ids != fiveIds ? 1 : 0;
        std::vector<uint32_t> known = users->Copies<uint32_t>();
        std::sort(known.begin(), known.end());
        // The users must number one to eight with no repeats; sorting brings equal IDs side by
        // side for adjacent_find.
        torn += known.empty() || known.size() > 8 ||
                        std::adjacent_find(known.begin(), known.end()) != known.end()
                    ? 1
                    : 0;
    }
    worker.join();
    EXPECT_EQ(torn, 0);
    handler->UpdateMagList(ANS_LIST, 3, LISTSUB_HOT);
    EXPECT_EQ(catalog->Length(), 5u);
}

TEST_F(CommonHandler, ACacheIsNeverValidBeforeALogin) {
    kjchar path[KJPath::kFullUnits];
    KJListCache::ListPath(2, 2, path, 1);
    WriteAt(path, KJListBody(2, 2, kTitles), kLogin + 60);
    // The file is newer than kLogin, but with no login there is no time to measure it by. Passing
    // true as the last argument accepts it all the same, and so does offline mode.
    EXPECT_EQ(handler->IsAvailFile(path, 0, false), KJCacheState::Stale);
    EXPECT_EQ(handler->IsAvailFile(path, 0, true), KJCacheState::Valid);
    SetIni([&](_zTTULVEINI& ini) { ini.netMode = NETMODE_OFFLINE; });
    EXPECT_EQ(handler->IsAvailFile(path, 0, false), KJCacheState::Valid);
}

TEST_F(CommonHandler, FeedChecksByKind) {
    struct Case {
        uint8_t kind;
        const char* name;
        bool present;
        int64_t written;
        uint32_t result;
    };
    // For the directory the login time decides: one second after it gives 0, one second before
    // gives 2. A channel or news list is stale even when newer, and an item written 99 seconds
    // before the login is still valid.
    const Case cases[] = {
        {XMLREQ_DIRECTORY, "http://feed.k.invalid/main.xml", false, 0, 1},
        {XMLREQ_DIRECTORY, "http://feed.k.invalid/main.xml", true, kLogin + 1, 0},
        {XMLREQ_DIRECTORY, "http://feed.k.invalid/main.xml", true, kLogin - 1, 2},
        {XMLREQ_CHANNEL, "coast", true, kLogin + 1, 2},
        {XMLREQ_NEWS_LIST, "http://feed.k.invalid/rss/coast/harbour.xml", true, kLogin + 1, 2},
        {XMLREQ_ITEM, "http://feed.k.invalid/rss/coast/2001.xml", true, kLogin - 99, 0},
        {XMLREQ_PICTURE, "http://feed.k.invalid/pics/boats.jpg", false, 0, 1},
        {XMLREQ_MSGLIST, "http://feed.k.invalid/msg", true, kLogin + 1, 0},
        {XMLREQ_SYSMSG, "77", true, kLogin - 1, 2},
    };
    LogIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.name);
        kjchar path[KJPath::kFullUnits];
        ASSERT_EQ(KJListCache::FeedPath(c.name, c.kind, path, 1), 1u);
        // The directory rows share one path, so a file left by an earlier row is removed first.
        KJFile::DelFile(path);
        if (c.present) {
            WriteAt(path, "<?xml version=\"1.0\"?><a/>", c.written);
        }
        EXPECT_EQ(Avail(REQ_FEED_FILE, reinterpret_cast<uintptr_t>(c.name),
                        static_cast<uintptr_t>(c.kind) << 16),
                  c.result);
    }
}

// ---- account -------------------------------------------------------------------------------

TEST_F(CommonHandler, LoginSetsTheOnlineStateAndPutsTheUserFirst) {
    // Both fields start out non-zero, so finding 0 below shows that the login cleared them.
    SetIni([&](_zTTULVEINI& ini) { ini.traffic = 999; });
    SetIni([&](_zTTULVEINI& ini) { ini.smsSubscribed = 1; });
    KJUserInfo::GetInst()->SetUserID(10001);
    Handle(PANS_LOGIN, 1, 0);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{ANS_LOGGED_IN, 0, 0, kUI}}));
    EXPECT_EQ(Ini().netMode, NETMODE_ONLINE);
    EXPECT_EQ(Ini().traffic, 0u);
    EXPECT_EQ(Ini().smsSubscribed, 0u);
    EXPECT_EQ(KJUserInfo::GetInst()->GetUserAccount().valueC, 0xFFFFFFFFu);
    EXPECT_EQ(handler->LoginTime(), kLogin);
    EXPECT_EQ(Users(), (std::vector<uint32_t>{10001}));
    kjchar path[KJPath::kFullUnits];
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_CARD, FOLDER_SYSTEM, u"UserList.dat", path, 0);
    // 10001 is 0x2711, stored as the little-endian bytes 11 27 00 00. The explicit length keeps
    // the two zero bytes in the expected string.
    EXPECT_EQ(KJReadFile(KJFile::ToLocalPath(path)), std::string("\x11\x27\0\0", 4));
}

TEST_F(CommonHandler, EveryLoginFailureReachesTheScreens) {
    struct Case {
        uint8_t mode;
        uint32_t err;
        uint8_t modeAfter;
    };
    // A refused password or an unknown user turns NETMODE_NONE into NETMODE_LOGIN_FAILED, while
    // server and receive errors leave it alone. The same refusal during an online session does not
    // end that session. The screens get the same kind of report in all rows.
    const Case cases[] = {
        {NETMODE_NONE, NETERR_LOGIN_BAD_PASSWORD, NETMODE_LOGIN_FAILED},
        {NETMODE_NONE, NETERR_LOGIN_NO_USER_4, NETMODE_LOGIN_FAILED},
        {NETMODE_NONE, NETERR_SRV_2, NETMODE_NONE},
        {NETMODE_NONE, NETERR_RECV_FAILED, NETMODE_NONE},
        {NETMODE_ONLINE, NETERR_LOGIN_BAD_PASSWORD, NETMODE_ONLINE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        SetIni([&](_zTTULVEINI& ini) { ini.netMode = c.mode; });
        Handle(PANS_LOGIN, kFail, c.err);
        EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{ANS_ERROR, c.err, REQ_ACCOUNT, kUI}}));
        EXPECT_EQ(Ini().netMode, c.modeAfter);
    }
}

TEST_F(CommonHandler, AutomaticRegistrationSearchesOnceAndRegistersOnlyWhenTheServiceKnowsNone) {
    // The second request adds nothing while the first search is open, so one query goes out.
    Handle(REQ_ACCOUNT, LOGINKIND_AUTO);
    Handle(REQ_ACCOUNT, LOGINKIND_AUTO);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PREQ_GET_ALL_USER_ID, 0, 0, PRIO_FIRST}}));
    // Lost on the way: the screens hear of it, the protocol asks again, no account is made.
    Handle(PANS_ALL_USER_ID, kFail, NETERR_RECV_FAILED);
    EXPECT_EQ(translate.Take(),
              (std::vector<KJPost>{{ANS_ERROR, NETERR_RECV_FAILED, REQ_ACCOUNT, kUI}}));
    // The failed transfer did not end the search, so asking again queues nothing.
    Handle(REQ_ACCOUNT, LOGINKIND_AUTO);
    EXPECT_TRUE(translate.Take().empty());
    // Failure with error 0 means the service answered and knows no user. That, unlike the receive
    // error above, leads to PREQ_REGISTER, and a successful registration leads on to PREQ_LOGIN.
    Handle(PANS_ALL_USER_ID, kFail, 0);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{ANS_USERS_FOUND, 0, 0, kUI},
                                                     {PREQ_REGISTER, 0, 0, PRIO_FIRST}}));
    Handle(PANS_REGISTER, 1, 0);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{ANS_REGISTERED, 0, 0, kUI},
                                                     {PREQ_LOGIN, 0, 0, PRIO_FIRST}}));
    LogIn();
    Handle(REQ_ACCOUNT, LOGINKIND_AUTO);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{ANS_USERS_FOUND, 1, 0, kUI}}));
}

TEST_F(CommonHandler, ANinthUserDropsTheOldest) {
    // IDs go in at the front, so 9 pushes 1 out of the eight places. Adding 5 again below moves it
    // to the front, and nobody is dropped.
    for (uint32_t id = 1; id <= 9; ++id) {
        handler->SetUsersList(id);
    }
    EXPECT_EQ(Users(), (std::vector<uint32_t>{9, 8, 7, 6, 5, 4, 3, 2}));
    handler->SetUsersList(5);
    EXPECT_EQ(Users(), (std::vector<uint32_t>{5, 9, 8, 7, 6, 4, 3, 2}));
    // A new start reads them back.
    KJTulVe::GetInst()->GetUserList()->DeleteList();
    CCommonLogicHandler again(&translate);
    EXPECT_EQ(Users(), (std::vector<uint32_t>{5, 9, 8, 7, 6, 4, 3, 2}));
}

TEST_F(CommonHandler, KeepAliveContinuesAfterSixteenMinutesAndLogsInAfterTwentySix) {
    struct Case {
        int64_t loginAt;
        int64_t after;
        std::vector<KJPost> queued;
    };
    // This is 600 seconds before a UTC midnight, so 20 and 30 minutes later fall on the next day.
    // Elapsed time has to be worked out across the change of date, not from the time of day.
    const int64_t beforeMidnight = 1798329000; // 2026-12-26 23:10:00 UTC
    const std::vector<Case> cases = {
        {kLogin, 15 * 60, {}},
        {kLogin, 20 * 60, {{REQ_CONTINUE_SESSION, 0, 0, PRIO_SESSION}}},
        {kLogin, 30 * 60, {{PREQ_LOGIN, 0, 0, PRIO_SESSION}}},
        {beforeMidnight, 20 * 60, {{REQ_CONTINUE_SESSION, 0, 0, PRIO_SESSION}}},
        {beforeMidnight, 30 * 60, {{PREQ_LOGIN, 0, 0, PRIO_SESSION}}},
    };
    handler->ActiveSessionKey();
    EXPECT_TRUE(translate.Take().empty()) << "nothing before the first login";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.loginAt) + " +" + std::to_string(c.after));
        KJClock::SetNowMs(c.loginAt * 1000);
        LogIn();
        KJClock::Advance(c.after * 1000);
        handler->ActiveSessionKey();
        EXPECT_EQ(translate.Take(), c.queued);
        handler->ActiveSessionKey();
        EXPECT_TRUE(translate.Take().empty()) << "once a minute";
    }
    // An answered keep-alive starts the count again.
    KJClock::Advance(60000);
    // The login is 31 minutes old here and 32 at the final call, which by itself would post
    // PREQ_LOGIN. The answer restarts the count, leaving one minute. The two 60-second steps also
    // get past the once-a-minute limit, so the silence comes from the count.
    Handle(PANS_CONTINUE_SESSION, 1, 0);
    KJClock::Advance(60000);
    handler->ActiveSessionKey();
    EXPECT_TRUE(translate.Take().empty());
}

TEST_F(CommonHandler, ValidListsWithAFeeMissingAskForTheFeesUnlessNeverCharged) {
    kjchar hot[KJPath::kFullUnits];
    kjchar byClass[KJPath::kFullUnits];
    struct Case {
        const char* name;
        uint32_t id;
        uintptr_t p1, p2;
        uint32_t mode;
        std::vector<KJPost> queued;
    } cases[] = {
        {"hot list", REQ_LIST_BY_TYPE, 2, 2, 0, {{PREQ_GET_MAG_PRICE, 2, 2, PRIO_FIRST}}},
        {"class list", REQ_LIST_BY_CLASS, 12, 1, 0, {{PREQ_GET_MAG_PRICE, 7, 12, PRIO_FIRST}}},
        {"never charged", REQ_LIST_BY_TYPE, 2, 2, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetIni([&](_zTTULVEINI& ini) { ini.netMode = NETMODE_NONE; });
        LogIn();
        KJListCache::ListPath(2, 2, hot, 1);
        WriteAt(hot, KJListBody(2, 2, kTitles), kLogin + 60);
        KJListCache::ClassPath(12, byClass, 1);
        WriteAt(byClass, KJClassListBody(1, 12, kTitles), kLogin + 60);
        Cover(301);
        Cover(302);
        // 302 is left without a fee, which triggers the price request; both covers exist, so no
        // picture request mixes in.
        Fees({301});
        SetIni([&](_zTTULVEINI& ini) { ini.accountMode = c.mode; });
        EXPECT_EQ(Avail(c.id, c.p1, c.p2), 0u);
        EXPECT_EQ(translate.Take(), c.queued);
        // The settings are shared, so the value is put back before the next row.
        SetIni([&](_zTTULVEINI& ini) { ini.accountMode = 0; });
    }
}

// ---- answers -------------------------------------------------------------------------------

TEST_F(CommonHandler, ListAnswersReachTheScreensAndAskForCovers) {
    struct Case {
        uint32_t id;
        uintptr_t p1, p2;
        std::vector<KJPost> posts;
    };
    // A failed answer becomes ANS_ERROR with the error code and the request it belongs to. After a
    // cover answer the screens get its first word plus 16: 2 becomes 18 and 5 becomes 21, but 7
    // stands for a class list, with the class ID in the second word. Sub-list 3 is not announced
    // to the screens, yet its prices and covers are requested. A class list of kind 1 asks for
    // prices but not for covers.
    const std::vector<Case> cases = {
        {PANS_MAG_LIST, 2, 2,
         {{ANS_LIST, 2, 2, kUI},
          {PREQ_GET_MAG_PRICE, 2, 2, PRIO_FIRST},
          {PREQ_GET_MAG_PICS, 2, 2, PRIO_NORMAL}}},
        {PANS_MAG_LIST, 2, 3,
         {{PREQ_GET_MAG_PRICE, 3, 2, PRIO_FIRST}, {PREQ_GET_MAG_PICS, 3, 2, PRIO_NORMAL}}},
        {PANS_MAG_LIST, kFail, 250, {{ANS_ERROR, 250, REQ_LIST_BY_TYPE, kUI}}},
        {PANS_MAG_CLASS, 1, 0, {{ANS_LIST, 1, LISTSUB_CLASS, kUI}}},
        {PANS_MAG_CLASS, kFail, 251, {{ANS_ERROR, 251, REQ_CLASS_LIST, kUI}}},
        {PANS_LIST_BY_CLASS, 12, 3,
         {{ANS_CLASS_LIST, 12, 3, kUI},
          {PREQ_GET_MAG_PRICE, 7, 12, PRIO_FIRST},
          {PREQ_GET_MAG_PICS, 7, 12, PRIO_NORMAL}}},
        {PANS_LIST_BY_CLASS, 12, 1,
         {{ANS_CLASS_LIST, 12, 1, kUI}, {PREQ_GET_MAG_PRICE, 7, 12, PRIO_FIRST}}},
        {PANS_MAG_PICS, 1, 2, {{ANS_LIST_PICS, 2, 17, kUI}}},
        {PANS_MAG_PICS, 2, 2, {{ANS_LIST_PICS, 2, 18, kUI}}},
        {PANS_MAG_PICS, 5, 0, {{ANS_LIST_PICS, 0, 21, kUI}}},
        {PANS_MAG_PICS, 7, 12, {{ANS_CLASS_LIST, 12, 0, kUI}}},
        {PANS_MAG_PICS, 3, 2, {}},
        {PANS_XML, 3, 4, {{ANS_FEED_FILE, 3, 4, kUI}}},
        {PANS_XML, kFail, 251, {{ANS_ERROR, 251, REQ_FEED_FILE, kUI}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.p1));
        Handle(c.id, c.p1, c.p2);
        EXPECT_EQ(translate.Take(), c.posts);
    }
}

TEST_F(CommonHandler, MoneyRequestsAndAnswers) {
    struct Case {
        const char* name;
        uint32_t id;
        uintptr_t p1, p2;
        std::vector<KJPost> posts;
    };
    // The force flag of REQ_BALANCE is not passed on. A fee answer of kind 1 keeps its 1, while 2
    // and 5 gain 16; kind 3 and a purchase result of 4 post nothing. A subscription already held
    // arrives as a success with 134, which the screens receive. A failed PANS_PAYMENT_INFO goes on
    // with its failure mark instead of becoming ANS_ERROR.
    const std::vector<Case> cases = {
        {"balance", REQ_BALANCE, 1, 0, {{PREQ_GET_BALANCE, 0, 0, PRIO_FIRST}}},
        {"fees", REQ_FEES, 2, 3, {{PREQ_GET_MAG_PRICE, 2, 3, PRIO_FIRST}}},
        {"buy", REQ_BUY_MAG, 301, 0, {{PREQ_BUY_MAG, 301, 0, PRIO_NORMAL}}},
        {"apply", REQ_APPLY_VIP, 0, 0, {{PREQ_APPLY_VIP, 0, 0, PRIO_FIRST}}},
        {"cancel", REQ_CANCEL_VIP, 0, 0, {{PREQ_CANCEL_VIP, 0, 0, PRIO_FIRST}}},
        {"payment start goes to the dispatcher", PAYMSG_START, 0, 0, {{PAYMSG_START, 0, 0, kUI}}},
        {"fee answer, kind 1", PANS_MAG_PRICE, 1, 2, {{ANS_LIST, 2, 1, kUI}}},
        {"fee answer, kind 2", PANS_MAG_PRICE, 2, 2, {{ANS_LIST, 2, 18, kUI}}},
        {"fee answer, kind 5", PANS_MAG_PRICE, 5, 0, {{ANS_LIST, 0, 21, kUI}}},
        {"fee answer, kind 7", PANS_MAG_PRICE, 7, 12, {{ANS_CLASS_LIST, 12, 0, kUI}}},
        {"fee answer, kind 3", PANS_MAG_PRICE, 3, 2, {}},
        {"fee failure", PANS_MAG_PRICE, kFail, 243, {{ANS_ERROR, 243, REQ_FEES, kUI}}},
        {"balance answer", PANS_BALANCE, 1, 0, {{ANS_BALANCE, 0, 0, kUI}}},
        {"balance failure", PANS_BALANCE, kFail, 128, {{ANS_ERROR, 128, REQ_BALANCE, kUI}}},
        {"bought", PANS_BUY_MAG, BUYRES_BOUGHT, 301, {{ANS_BUY_RESULT, 1, 301, kUI}}},
        {"buy result 3", PANS_BUY_MAG, BUYRES_3, 301, {{ANS_BUY_RESULT, 3, 301, kUI}}},
        {"buy result above 3", PANS_BUY_MAG, 4, 301, {}},
        {"buy failure", PANS_BUY_MAG, kFail, 2, {{ANS_ERROR, 2, REQ_BUY_MAG, kUI}}},
        {"subscribed", PANS_APPLY_VIP, 1, 0, {{ANS_VIP_APPLIED, 0, 0, kUI}}},
        {"held already", PANS_APPLY_VIP, 1, 134, {{ANS_VIP_APPLIED, 134, 0, kUI}}},
        {"cancelled", PANS_CANCEL_VIP, 1, 0, {{ANS_VIP_CANCELLED, 0, 0, kUI}}},
        {"card paid", PANS_PAY_BY_CARD, 1, 0, {{ANS_CARD_PAID, 0, 0, kUI}}},
        {"recommended", PANS_NOMINATE_FRIEND, 0, 0, {{ANS_FRIEND_NOMINATED, 0, 0, kUI}}},
        {"configuration", PANS_PAYMENT_INFO, kFail, 0, {{PAYMSG_CONFIG, kFail, 0, kUI}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Handle(c.id, c.p1, c.p2);
        EXPECT_EQ(translate.Take(), c.posts);
    }
    // A balance held answers a request without force locally.
    EXPECT_EQ(Avail(REQ_BALANCE, 0, 0), 0u);
    EXPECT_EQ(Avail(REQ_BALANCE, 1, 0), 1u);
    // A new login discards the held balance, so the same unforced request must be sent again.
    LogIn();
    translate.Take();
    EXPECT_EQ(Avail(REQ_BALANCE, 0, 0), 1u);
}

TEST_F(CommonHandler, FeedRequestsGoOutAsTheyCameAndANewsItemStaysUnique) {
    const char* url = "http://feed.k.invalid/rss/x.xml";
    // The second word packs the kind from bit 16 upwards and the answer's index in the low byte. A
    // news list passes through with the pointer and both parts unchanged.
    Handle(REQ_FEED_FILE, reinterpret_cast<uintptr_t>(url), (XMLREQ_NEWS_LIST << 16) + 3);
    std::vector<KJPost> posts = translate.Take();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0], (KJPost{PREQ_GET_XML, reinterpret_cast<uintptr_t>(url),
                                (XMLREQ_NEWS_LIST << 16) + 3, PRIO_NORMAL}));
    // The clock is now 17 seconds past a full minute, and the handler puts 17 into bits 8 to 15,
    // so the low half of p2 is 0x1103. Requests for one item at different seconds of a minute can
    // thus differ.
    KJClock::SetNowMs((kLogin + 17) * 1000);
    Handle(REQ_FEED_FILE, reinterpret_cast<uintptr_t>(url), (XMLREQ_ITEM << 16) + 3);
    posts = translate.Take();
    ASSERT_EQ(posts.size(), 1u);
    // The index the answer carries is untouched.
    EXPECT_EQ(posts[0].p2, static_cast<intptr_t>((XMLREQ_ITEM << 16) + (17 << 8) + 3));
}

TEST_F(CommonHandler, UpdateIsCheckedOnlyWhenANewerVersionIsOffered) {
    // Three states follow in turn: no version offered, 300 offered against 259 installed, and the
    // same offer with an update already pending. Of these, just the second posts a check.
    SetIni([&](_zTTULVEINI& ini) { ini.version = 259; });
    SetIni([&](_zTTULVEINI& ini) { ini.newVersion = 0; });
    handler->LoopUpdate();
    EXPECT_TRUE(translate.Take().empty());
    SetIni([&](_zTTULVEINI& ini) { ini.newVersion = 300; });
    handler->LoopUpdate();
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{REQ_UPDATE_CHECK, 0, 0, PRIO_LOW}}));
    SetIni([&](_zTTULVEINI& ini) { ini.updatePending = 1; });
    handler->LoopUpdate();
    EXPECT_TRUE(translate.Take().empty());
}

} // namespace
