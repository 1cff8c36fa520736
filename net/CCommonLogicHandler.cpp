/*
 * Stands between the screens, the message queue and the network protocol: requests go in as queued
 * protocol work, and the protocol's answers come out as messages to the UI. ProcessMessage splits
 * the two directions by message id, and both handlers pass ids they don't know to a money and
 * account handler that answers 0 for unknown ones. Before asking the network, a caller can use
 * IsAvailMsg, which loads a cached list into the shared lists and tells whether it is fresh
 * enough. Freshness is measured from the last login, so LoggedIn must set the times before the
 * checks can find a file valid while online. Pending user and friend records are stored under
 * m_userInfoLock first and posted afterwards, because the request handler copies them from there.
 */
#include "net/CCommonLogicHandler.h"

#include "core/KJClock.h"
#include "core/KJCommList.h"
#include "core/KJGStatus.h"
#include "core/KJProcessValues.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "core/kjstr.h"
#include "net/IThreadTranslate.h"
#include "net/KJCatalogPackets.h"
#include "net/KJCommProtocol.h"
#include "net/KJListCache.h"
#include "net/KJNetDef.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// The value an answer carries in p1 when it failed. Most handlers then take the error code from
// p2, while the VIP and card answers ask GetNetError for it.
constexpr uint32_t kFailed = KJ_WORD_FAILED;
constexpr uint8_t kFormByType = 0;
constexpr uint8_t kFormCategories = 1;
constexpr uint8_t kFormByClass = 2;
// Marks a class list in price and picture requests, where list kinds such as 1, 2 and 5 stand for
// the other lists. PicsAnswer and FeeAnswer look for it in p1 to choose ANS_CLASS_LIST instead of
// a message about a typed list.
constexpr uint8_t kClassListKind = 7;
constexpr uint32_t kReqHotCoop = 0x400F;
constexpr const char16_t* kUserListName = u"UserList.dat";

bool Failed(uintptr_t p1) { return KJWord32(p1) == kFailed; }

// The settings record: a copy to read, and changes made in one step.
_zTTULVEINI Ini() { return KJGStatus::GetInst()->GetTulveIni(); }
// Ini() returns a copy, so writing to its result changes nothing. Lasting changes have to go
// through this function, whose callable receives the record by reference.
template <typename Change> void ChangeIni(Change&& change) {
    KJGStatus::GetInst()->ChangeTulveIni(change);
}

// The kind sits in bits 16 to 23 of p2: 0x00030000 gives 3. Lower bits may differ without changing
// it, which Request relies on for its stamp.
uint8_t FeedKind(uintptr_t p2) { return static_cast<uint8_t>((p2 >> 16) & 0xFF); }

// Seconds since the epoch of a file time (device local time).
int64_t EpochOf(const _KJTIME& t) {
    // tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    tm parts{};
    parts.tm_year = t.year - 1900;
    parts.tm_mon = t.month - 1;
    parts.tm_mday = t.day;
    parts.tm_hour = t.hour;
    parts.tm_min = t.minute;
    parts.tm_sec = t.second;
    // A negative value lets mktime decide whether summer time applied at that moment; a fixed 0 or
    // 1 could move the result by an hour.
    parts.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&parts));
}

// Refills a shared list in one step of its lock: a screen walking it sees the old list or the new.
template <typename T> void Refill(KJCommList* list, const std::vector<T>& records) {
    if (list != nullptr) {
        list->Refill(records.data(), records.size());
    }
}

} // namespace

// The list pointers are fetched once and kept, and later code tests them for null. Loading the
// users here lets the first LOGINKIND_AUTO find a known user without going to the network.
CCommonLogicHandler::CCommonLogicHandler(IThreadTranslate* translate)
    : KJLoadMissions(translate, KJCommProtocol::GetInst()), m_translate(translate), m_catalog(KJTulVe::GetInst()->GetMagCatalogList()),
      m_classes(KJTulVe::GetInst()->GetMagClassList()), m_users(KJTulVe::GetInst()->GetUserList()) {
    kjchar path[KJPath::kFullUnits];
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_CARD, FOLDER_MAG, u"", path, 1);
    LoadUsers();
}

// The way towards the queue and the protocol; ToScreens is the way to the UI. Without a translator
// both drop the message silently, so callers get no sign of it.
void CCommonLogicHandler::Post(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) {
    if (m_translate != nullptr) {
        m_translate->PostMsg(id, p1, p2, priority);
    }
}

void CCommonLogicHandler::ToScreens(uint32_t id, uintptr_t p1, intptr_t p2) {
    // For ANS_ERROR, p1 is the error code and p2 the id of the request that failed, so a screen
    // can tell which of its requests to give up.
    if (id == ANS_ERROR) {
        printf("CCommonLogicHandler : ANS_ERROR %u for 0x%x\n", KJWord32(p1),
               KJWord32(static_cast<uintptr_t>(p2)));
    }
    if (m_translate != nullptr) {
        m_translate->PostMessageToUI(id, p1, p2);
    }
}

// ---- requests and answers ------------------------------------------------------------------

uint32_t CCommonLogicHandler::ProcessMessage(_zTMSG* msg) {
    if (msg == nullptr) {
        return 0;
    }
    uint32_t id = KJWord32(msg->id);
    // Ids from 0x4C00 up are answers and lower ones requests: 0x400F goes to Request. A new
    // message id must fall on the right side of this border to reach its handler.
    return id >= 0x4C00 ? Answer(*msg) : Request(*msg);
}

// Returns 1 once the id is recognised, even if nothing was posted. Ids without a case here are
// tried in MoneyRequest, which returns 0 when it has none either.
uint32_t CCommonLogicHandler::Request(const _zTMSG& msg) {
    uintptr_t p1 = msg.p1;
    intptr_t p2 = static_cast<intptr_t>(msg.p2);
    switch (KJWord32(msg.id)) {
    case REQ_ACCOUNT:
        Account(KJWord32(p1));
        return 1;
    case REQ_LIST_BY_TYPE:
        Post(PREQ_GET_MAG_LIST, p1, p2, PRIO_NORMAL);
        return 1;
    case REQ_CONTINUE_SESSION:
        Post(PREQ_CONTINUE_SESSION, 0, 0, PRIO_NORMAL);
        return 1;
    case REQ_CLASS_LIST:
        Post(PREQ_GET_MAG_CLASS, p1, 0, PRIO_FIRST);
        return 1;
    case REQ_LIST_BY_CLASS:
        Post(PREQ_GET_LIST_BY_CLASS, p1, p2, PRIO_NORMAL);
        return 1;
    case REQ_WAKE:
        return 1;
    case REQ_XML_FILE:
    case REQ_FEED_FILE: {
        // A news item asked again is a new request: the second, in bits the answer does not
        // carry, keeps the queue from taking it for the one before.
        uintptr_t stamp = FeedKind(msg.p2) == XMLREQ_ITEM
                              ? (static_cast<uintptr_t>(KJClock::Now() % 60) << 8)
                              : 0;
        // At clock second 75 the stamp is 75 % 60 = 15, shifted to 0x0F00. The largest, 59, gives
        // 0x3B00 and stays below bit 16, so FeedKind reads the same kind from the stamped value.
        Post(PREQ_GET_XML, p1, static_cast<intptr_t>(msg.p2 | stamp), PRIO_NORMAL);
        return 1;
    }
    case REQ_MAG_PICS:
        Post(PREQ_GET_MAG_PICS, p1, p2, PRIO_NORMAL);
        return 1;
    default:
        return MoneyRequest(msg);
    }
}

void CCommonLogicHandler::Account(uint32_t kind) {
    switch (kind) {
    case LOGINKIND_LOGIN:
        Post(PREQ_LOGIN, 0, 0, PRIO_FIRST);
        return;
    case LOGINKIND_REGISTER:
        Post(PREQ_REGISTER, 0, 0, PRIO_FIRST);
        return;
    case LOGINKIND_AUTO:
        // A device with known users needs no search and no new account; the screens are told 1 at
        // once and nothing is posted.
        if (m_users != nullptr && m_users->Length() > 0) {
            ToScreens(ANS_USERS_FOUND, 1, 0);
            return;
        }
        // The worker posts the automatic registration again when the link comes up; a second
        // search would register a second account.
        if (m_autoRegBusy.exchange(true)) {
            // The exchange tests and sets the flag in one atomic step, so of two overlapping
            // requests just one posts the search. The flag is released when users are found or
            // when a registration ends.
            return;
        }
        Post(PREQ_GET_ALL_USER_ID, 0, 0, PRIO_FIRST);
        return;
    default:
        return;
    }
}

uint32_t CCommonLogicHandler::Answer(const _zTMSG& msg) {
    uintptr_t p1 = msg.p1;
    intptr_t p2 = static_cast<intptr_t>(msg.p2);
    switch (KJWord32(msg.id)) {
    case PANS_REGISTER:
        if (Failed(p1)) {
            // A registration that failed for good frees the flag, so that a later automatic login
            // may start over. An error of a request still on the way does not, as that
            // registration may yet succeed.
            if (!NetErrorOnTheWay(KJWord32(static_cast<uintptr_t>(p2)))) {
                m_autoRegBusy.store(false);
            }
            ToScreens(ANS_ERROR, static_cast<uintptr_t>(p2), REQ_ACCOUNT);
            return 1;
        }
        m_autoRegBusy.store(false);
        ToScreens(ANS_REGISTERED, 0, 0);
        // Registering does not log in by itself. The login is posted as a second request, and its
        // answer leads to LoggedIn.
        Post(PREQ_LOGIN, 0, 0, PRIO_FIRST);
        return 1;
    case PANS_LOGIN:
        if (Failed(p1)) {
            LoginFailed(KJWord32(static_cast<uintptr_t>(p2)));
        } else {
            LoggedIn();
        }
        return 1;
    case PANS_CONTINUE_SESSION:
        // A failure is not shown to the screens. The session time stays old, so ActiveSessionKey
        // keeps counting from it and tries again in a later minute, turning to a full login once
        // enough minutes have passed.
        if (!Failed(p1)) {
            m_sessionTime.store(KJClock::Now());
        }
        return 1;
    case PANS_ALL_USER_ID:
        UsersFound(msg);
        return 1;
    case PANS_MAG_LIST:
    case PANS_MAG_CLASS:
    case PANS_LIST_BY_CLASS:
        ListAnswer(msg);
        return 1;
    case PANS_MAG_PICS:
        PicsAnswer(msg);
        return 1;
    case PANS_XML:
        if (Failed(p1)) {
            ToScreens(ANS_ERROR, static_cast<uintptr_t>(p2), REQ_FEED_FILE);
        } else {
            ToScreens(ANS_FEED_FILE, p1, p2);
        }
        return 1;
    default:
        return MoneyAnswer(msg);
    }
}

void CCommonLogicHandler::LoggedIn() {
    ChangeIni([](_zTTULVEINI& ini) {
        ini.netMode = NETMODE_ONLINE;
        ini.smsSubscribed = 0;
        ini.traffic = 0;
    });
    // One clock reading serves all three times, so the session starts with an age of 0 minutes and
    // cached files are judged against the same moment.
    int64_t now = KJClock::Now();
    m_loginTime.store(now);
    m_sessionTime.store(now);
    m_lastCheck.store(now);
    // Forgets the balance of the previous login, so that IsAvailMsg lets the next REQ_BALANCE go
    // out.
    m_balanceKnown.store(false);
    _GET_BALANCE_ACK account{};
    account.valueC = 0xFFFFFFFFu;
    KJUserInfo* user = KJUserInfo::GetInst();
    user->SetUserAccount(account);
    // Moves this user to the front of the device's list and writes the list to its file.
    SetUsersList(user->GetUserID());
    // The user's folder may have changed.
    GetList4File(LoadList(), 1);
    ToScreens(ANS_LOGGED_IN, 0, 0);
}

void CCommonLogicHandler::LoginFailed(uint32_t err) {
    bool refused = err == NETERR_LOGIN_NO_USER_4 || err == NETERR_LOGIN_NO_USER_5 ||
                   err == NETERR_LOGIN_BAD_PASSWORD;
    ChangeIni([refused](_zTTULVEINI& ini) {
        // A login repeated during a running session, such as the one ActiveSessionKey posts, does
        // not take the device out of online mode when refused. Failures other than the three
        // refusals leave the mode as it was too.
        if (ini.netMode != NETMODE_ONLINE && refused) {
            ini.netMode = NETMODE_LOGIN_FAILED;
        }
    });
    // Every failure reaches the screens, or a login from the form waits for good.
    ToScreens(ANS_ERROR, err, REQ_ACCOUNT);
}

void CCommonLogicHandler::UsersFound(const _zTMSG& msg) {
    if (!Failed(msg.p1)) {
        // The search is over and no registration follows, so the flag is released here. The list
        // that the protocol filled is then written out for the next start.
        m_autoRegBusy.store(false);
        WriteUsers();
        ToScreens(ANS_USERS_FOUND, 1, 0);
        return;
    }
    uint32_t err = KJWord32(msg.p2);
    if (NetErrorOnTheWay(err)) {
        // The search did not get through; it is asked again, and no account is made blindly.
        ToScreens(ANS_ERROR, err, REQ_ACCOUNT);
        return;
    }
    // The search got through and found nobody, so an account is made. The busy flag stays set
    // meanwhile, and the answer to this registration releases it.
    ToScreens(ANS_USERS_FOUND, 0, 0);
    Post(PREQ_REGISTER, 0, 0, PRIO_FIRST);
}

// Passes a list that has arrived on to the screens first, then asks for its fees and covers. A
// screen can thus show the titles early and is told again when the rest is there.
void CCommonLogicHandler::ListAnswer(const _zTMSG& msg) {
    uint32_t id = KJWord32(msg.id);
    uintptr_t p1 = msg.p1;
    uintptr_t p2 = msg.p2;
    if (Failed(p1)) {
        uint32_t request = id == PANS_MAG_LIST    ? REQ_LIST_BY_TYPE
                           : id == PANS_MAG_CLASS ? REQ_CLASS_LIST
                                                  : REQ_LIST_BY_CLASS;
        ToScreens(ANS_ERROR, p2, request);
        return;
    }
    // Categories have neither prices nor covers to ask for, so the answer ends here.
    if (id == PANS_MAG_CLASS) {
        ToScreens(ANS_LIST, p1, LISTSUB_CLASS);
        return;
    }
    if (id == PANS_LIST_BY_CLASS) {
        ToScreens(ANS_CLASS_LIST, p1, static_cast<intptr_t>(p2));
        AskFees(kClassListKind, p1);
        // Covers of a class list are fetched just when p2 is 3; IsAvailMsg tests the same value
        // when the list comes from the cache.
        if (KJWord32(p2) == 3) {
            Post(PREQ_GET_MAG_PICS, kClassListKind, static_cast<intptr_t>(p1), PRIO_NORMAL);
        }
        return;
    }
    uint32_t sub = KJWord32(p2);
    if (sub == LISTSUB_P || sub == LISTSUB_HOT || sub == 5) {
        ToScreens(ANS_LIST, p1, static_cast<intptr_t>(sub));
    }
    // The two values change places: the list answer has the type in p1 and the sub-list in p2,
    // while fee and picture requests take the sub-list first. Type 2 with sub-list 5 becomes kind
    // 5 with id 2, the order in which PicsAnswer and FeeAnswer read them.
    AskFees(static_cast<uint8_t>(sub), p1);
    Post(PREQ_GET_MAG_PICS, sub, static_cast<intptr_t>(p1), PRIO_NORMAL);
}

// p1 is the list kind and p2 the type or class id. The extra flag in the message to the screens
// tells "pictures have come" from "the list has come", though both concern the same list.
void CCommonLogicHandler::PicsAnswer(const _zTMSG& msg) {
    if (Failed(msg.p1)) {
        ToScreens(ANS_ERROR, msg.p2, REQ_MAG_PICS);
        return;
    }
    intptr_t id = static_cast<intptr_t>(msg.p2);
    switch (KJWord32(msg.p1)) {
    case 1:
        ToScreens(ANS_LIST_PICS, static_cast<uintptr_t>(id), LISTSUB_EXTRA_FLAG + 1);
        return;
    case 2:
        ToScreens(ANS_LIST_PICS, static_cast<uintptr_t>(id), LISTSUB_EXTRA_FLAG + 2);
        return;
    case 5:
        ToScreens(ANS_LIST_PICS, static_cast<uintptr_t>(id), LISTSUB_EXTRA_FLAG + 5);
        return;
    case kClassListKind:
        // With p2 at 0, a screen that hands these values to UpdateMagList gets the list checked
        // without another picture request, which p2 at 3 could start.
        ToScreens(ANS_CLASS_LIST, static_cast<uintptr_t>(id), 0);
        return;
    default:
        return;
    }
}

// ---- the device's users --------------------------------------------------------------------

void CCommonLogicHandler::LoadUsers() {
    if (m_users == nullptr) {
        return;
    }
    std::vector<uint8_t> bytes;
    // The card is tried before the phone memory and the first file that can be read wins; the two
    // are not merged.
    for (uint8_t root : {LOC_CARD, LOC_PHONE}) {
        kjchar path[KJPath::kFullUnits];
        KJUserInfo::GetInst()->GetFullPathFileName(root, FOLDER_SYSTEM, kUserListName, path, 0);
        if (KJListCache::ReadFile(path, &bytes)) {
            break;
        }
        // Drops whatever a failed read left behind, so that it is not taken for user ids after the
        // loop.
        bytes.clear();
    }
    // The file is a plain row of 4-byte ids without a header. A length such as 10 bytes means it
    // is damaged, and then the list is left as it is. No file at all gives length 0, which passes
    // and empties the list.
    if (bytes.size() % 4 != 0) {
        return;
    }
    std::vector<uint32_t> ids;
    for (size_t at = 0; at < bytes.size() && ids.size() < kMaxUsers; at += 4) {
        uint32_t id = 0;
        // memcpy rather than a cast, as a byte buffer must not be read through a pointer to
        // another type.
        memcpy(&id, bytes.data() + at, 4);
        ids.push_back(id);
    }
    Refill(m_users, ids);
}

void CCommonLogicHandler::SetUsersList(uint32_t userId) {
    if (m_users == nullptr) {
        return;
    }
    // Read and refilled in one step: the protocol fills the same list on the worker.
    m_users->WithLock([userId](KJCommList::Locked& users) {
        // The current user comes first and the others follow in their old order, without a second
        // entry for the same id. With 7, 5, 9 stored and user 5 logging in, the list becomes 5, 7,
        // 9. When it is full, the last one drops out.
        std::vector<uint32_t> ids{userId};
        for (uint16_t i = 0; i < users.Length() && ids.size() < kMaxUsers; ++i) {
            auto* value = static_cast<const uint32_t*>(users.Value(i));
            if (value != nullptr && *value != userId) {
                ids.push_back(*value);
            }
        }
        // The lock is already held here, hence the variant for a locked list. The ids were
        // gathered in a vector first, because refilling replaces the entries that Value points to.
        KJCommList::RefillLocked(users, ids.data(), ids.size());
    });
    // Called after the lock is released, so the file is not written while other threads wait for
    // the list.
    WriteUsers();
}

void CCommonLogicHandler::WriteUsers() {
    // Works on a copy of the ids and writes them in the format LoadUsers reads. An empty list
    // gives an empty file. The target is the card, where LoadUsers looks first.
    const std::vector<uint32_t> ids = m_users->Copies<uint32_t>();
    std::vector<uint8_t> bytes(ids.size() * 4);
    if (!ids.empty()) {
        memcpy(bytes.data(), ids.data(), bytes.size());
    }
    kjchar path[KJPath::kFullUnits];
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_CARD, FOLDER_SYSTEM, kUserListName, path, 1);
    KJListCache::WriteFile(path, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// ---- local checks --------------------------------------------------------------------------

KJCacheState CCommonLogicHandler::IsAvailFile(const kjchar* path, uint32_t minutes, bool useNow) {
    // None means there is no file that can be opened, Stale that it is older than allowed, and
    // Valid that it may be used without asking the network.
    KJFile file;
    if (path == nullptr || path[0] == 0 || file.open(path, KJFILE_READ) == 0) {
        return KJCacheState::None;
    }
    // Offline there is no way to get a newer file, so whatever is present counts as valid
    // regardless of its age.
    if (Ini().netMode == NETMODE_OFFLINE) {
        return KJCacheState::Valid;
    }
    int64_t reference = useNow ? KJClock::Now() : m_loginTime.load();
    // Nobody has logged in since the start, so there is no moment to compare with. The file is
    // usable but should be asked for again.
    if (reference == 0) {
        return KJCacheState::Stale;
    }
    int64_t written = EpochOf(file.KJGetFileTime());
    // With a reference of 1000000 and 10 minutes, a file written at 999400 is still valid and one
    // from 999399 is stale. With 0 minutes it must have been written at or after the reference.
    // Minutes are widened before multiplying so the product cannot wrap.
    return written >= reference - static_cast<int64_t>(minutes) * 60 ? KJCacheState::Valid
                                                                     : KJCacheState::Stale;
}

// More than a check: it loads the file into the shared list before judging its age. A stale list
// is therefore already on hand for the screens while the new one is being fetched.
KJCacheState CCommonLogicHandler::CacheOf(const kjchar* path, uint8_t form) {
    std::vector<uint8_t> bytes;
    bool categories = form == kFormCategories;
    if (!KJListCache::ReadFile(path, &bytes)) {
        // Without a file the list is emptied, or a screen would go on showing the entries of the
        // list loaded before. Just the list that belongs to the form is touched.
        if (categories) {
            Refill(m_classes, std::vector<_MAG_CLASS_INFO>{});
        } else {
            Refill(m_catalog, std::vector<_MAG_CATALOG_ITEM>{});
        }
        return KJCacheState::None;
    }
    std::vector<_MAG_CATALOG_ITEM> items;
    std::vector<_MAG_CLASS_INFO> classes;
    KJListForm f = form == kFormByType     ? KJListForm::ByType
                   : form == kFormByClass  ? KJListForm::ByClass
                                           : KJListForm::Categories;
    // A damaged cache fills nothing (the list is emptied) and answers nothing.
    bool sound = KJCatalogPackets::ReadList(bytes.data(), static_cast<uint32_t>(bytes.size()), f,
                                            nullptr, &items, &classes);
    if (categories) {
        Refill(m_classes, classes);
    } else {
        Refill(m_catalog, items);
    }
    if (!sound) {
        return KJCacheState::None;
    }
    // 0 minutes and no use of the clock: online, the list has to have been written since the last
    // login.
    return IsAvailFile(path, 0, false);
}

KJCacheState CCommonLogicHandler::IsAvailMagList(uint8_t type, uint8_t sub) {
    kjchar path[KJPath::kFullUnits];
    path[0] = 0;
    // Sub-list 5 is looked up for any type, including 0, while the hot and category lists need a
    // type from 1 to 3. For other pairs the path stays empty and CacheOf gets no file name.
    bool typed = type >= 1 && type <= 3;
    if ((sub == LISTSUB_HOT || sub == LISTSUB_CLASS) && typed) {
        KJListCache::ListPath(type, sub, path, 0);
    } else if (sub == 5) {
        KJListCache::ListPath(type, sub, path, 0);
    }
    return CacheOf(path, sub == LISTSUB_CLASS ? kFormCategories : kFormByType);
}

KJCacheState CCommonLogicHandler::IsAvailClassList(uint16_t classId) {
    kjchar path[KJPath::kFullUnits];
    KJListCache::ClassPath(classId, path, 0);
    return CacheOf(path, kFormByClass);
}

std::vector<uint32_t> CCommonLogicHandler::CatalogueIds(size_t most) {
    std::vector<uint32_t> ids;
    if (m_catalog == nullptr) {
        return ids;
    }
    // The ids are copied out under the lock so that callers can look into files or the fee list
    // afterwards without holding it.
    m_catalog->WithLock([&ids, most](KJCommList::Locked& list) {
        for (uint16_t i = 0; i < list.Length() && ids.size() < most; ++i) {
            auto* item = static_cast<const _MAG_CATALOG_ITEM*>(list.Value(i));
            if (item != nullptr) {
                ids.push_back(item->magId);
            }
        }
    });
    return ids;
}

bool CCommonLogicHandler::CoversPresent() {
    if (m_catalog == nullptr) {
        return true;
    }
    // Stops at the first missing cover, as the picture request is for the list as a whole. An
    // empty or absent catalogue counts as complete, so nothing is asked for it. At most the first
    // 255 entries are looked at.
    for (uint32_t id : CatalogueIds(255)) {
        if (!KJListCache::HasCover(id)) {
            return false;
        }
    }
    return true;
}

KJCacheState CCommonLogicHandler::FeedState(const char* name, uint8_t kind) {
    kjchar path[KJPath::kFullUnits];
    if (KJListCache::FeedPath(name, kind, path, 0) == 0) {
        return KJCacheState::None;
    }
    KJFile file;
    if (file.open(path, KJFILE_READ) == 0) {
        return KJCacheState::None;
    }
    // Opening was just a test of existence. The file is closed before IsAvailFile opens the same
    // path again.
    file.close();
    // Channels and news lists change all the time, so a saved one can be shown but is always asked
    // for again.
    if (kind == XMLREQ_CHANNEL || kind == XMLREQ_NEWS_LIST) {
        return KJCacheState::Stale;
    }
    // Items and the kinds up to 9 stay valid whatever their age; kinds that match neither test are
    // measured against the login time.
    if (kind >= XMLREQ_ITEM && kind <= 9) {
        return KJCacheState::Valid;
    }
    return IsAvailFile(path, 0, false);
}

// 0 means the network need not be asked, 1 that there is nothing local to use, and 2 that there is
// something to show but a new copy should be fetched. List requests also load the shared list and
// may post requests for fees and covers on the way.
uint32_t CCommonLogicHandler::IsAvailMsg(const _zTMSG& msg) {
    uint32_t id = KJWord32(msg.id);
    KJCacheState state = KJCacheState::None;
    switch (id) {
    case REQ_LIST_BY_TYPE: {
        uint32_t type = KJWord32(msg.p1);
        uint32_t sub = KJWord32(msg.p2);
        // Type 0 passes because sub-list 5 takes any type. The test comes before the cast to 8
        // bits, where 257 would otherwise turn into 1.
        if (type > 3) {
            return 0;
        }
        state = IsAvailMagList(static_cast<uint8_t>(type), static_cast<uint8_t>(sub));
        // A valid cache means that no list answer will come, and ListAnswer is what normally asks
        // for fees and covers. Missing ones are therefore asked for here; for a stale list this is
        // left to the answer.
        if (state == KJCacheState::Valid && FeesMissing()) {
            AskFees(static_cast<uint8_t>(sub), type);
        }
        if (state == KJCacheState::Valid && !CoversPresent()) {
            Post(PREQ_GET_MAG_PICS, sub, static_cast<intptr_t>(type), PRIO_NORMAL);
        }
        break;
    }
    case REQ_CLASS_LIST: {
        uint32_t type = KJWord32(msg.p1);
        if (type < 1 || type > 3) {
            return 0;
        }
        state = IsAvailMagList(static_cast<uint8_t>(type), LISTSUB_CLASS);
        break;
    }
    case REQ_LIST_BY_CLASS: {
        uint16_t classId = static_cast<uint16_t>(msg.p1 & 0xFFFF);
        state = IsAvailClassList(classId);
        if (state == KJCacheState::Valid && FeesMissing()) {
            AskFees(kClassListKind, classId);
        }
        if (state == KJCacheState::Valid && KJWord32(msg.p2) == 3 && !CoversPresent()) {
            Post(PREQ_GET_MAG_PICS, kClassListKind, classId, PRIO_NORMAL);
        }
        break;
    }
    case REQ_XML_FILE:
    case REQ_FEED_FILE:
        // p1 is a pointer to the name here, so the text must stay alive for the length of this
        // call.
        state = FeedState(reinterpret_cast<const char*>(msg.p1), FeedKind(msg.p2));
        break;
    case REQ_COVER:
    case REQ_READ_MAG:
        return IsAvailMagMsg(msg);
    case REQ_BALANCE:
        // The known balance is enough only while p1 is 0; any other value forces a new request
        // even when the balance is known.
        return m_balanceKnown.load() && KJWord32(msg.p1) == 0 ? 0 : 1;
    default:
        return 1;
    }
    switch (state) {
    case KJCacheState::None:
        return 1;
    case KJCacheState::Stale:
        return 2;
    case KJCacheState::Valid:
        return 0;
    }
    return 1;
}

// Turns an answer back into the request that leads to it, so that IsAvailMsg can load the same
// list from its file. Answers 1 when that result is 0; a stale list gives 0 although it has been
// loaded.
uint32_t CCommonLogicHandler::UpdateMagList(uint32_t answerId, uint32_t p1, uint32_t p2) {
    _zTMSG request{};
    if (answerId == ANS_LIST) {
        if (p2 == LISTSUB_P || p2 == LISTSUB_HOT || p2 == 5) {
            request = _zTMSG{REQ_LIST_BY_TYPE, p1, p2, PRIO_NORMAL};
        } else if (p2 == LISTSUB_CLASS) {
            request = _zTMSG{REQ_CLASS_LIST, p1, 0, PRIO_NORMAL};
        } else if (p2 == 6) {
            request = _zTMSG{kReqHotCoop, p1, p2, PRIO_NORMAL};
        } else {
            return 0;
        }
    } else if (answerId == ANS_CLASS_LIST) {
        request = _zTMSG{REQ_LIST_BY_CLASS, p1, p2, PRIO_NORMAL};
    } else {
        return 0;
    }
    return IsAvailMsg(request) == 0 ? 1 : 0;
}

// ---- periodic work -------------------------------------------------------------------------

void CCommonLogicHandler::ActiveSessionKey() {
    int64_t session = m_sessionTime.load();
    // Without a login in this run there is no session to keep alive.
    if (m_loginTime.load() == 0) {
        return;
    }
    int64_t now = KJClock::Now();
    // Lets one check through per clock minute, however often this is called: seconds 60 and 119
    // both divide to 1 and count as the same minute, 120 is the next.
    if (now / 60 == m_lastCheck.load() / 60) {
        return;
    }
    // Stored before the decision below, so a minute that needed nothing is not examined again and
    // one that did posts a single request.
    m_lastCheck.store(now);
    // Elapsed minutes, so that midnight does not count as a day.
    int64_t minutes = (now - session) / 60;
    // A young session is left alone, a middle-aged one is prolonged, and beyond kLoginAfterMin a
    // new login replaces it. A successful answer resets the session time and so starts the count
    // anew.
    if (minutes < kContinueAfterMin) {
        return;
    }
    if (minutes < kLoginAfterMin) {
        // This goes out as a screen-level request and comes back through Request, which posts the
        // protocol one; the login below is posted to the protocol directly.
        Post(REQ_CONTINUE_SESSION, 0, 0, PRIO_SESSION);
        return;
    }
    Post(PREQ_LOGIN, 0, 0, PRIO_SESSION);
}

void CCommonLogicHandler::LoopUpdate() {
    const _zTTULVEINI ini = Ini();
    // A version of 0 offers nothing.
    if (ini.updatePending == 0 && ini.newVersion != 0 && ini.newVersion != ini.version) {
        Post(REQ_UPDATE_CHECK, 0, 0, PRIO_LOW);
    }
}

// ---- feed files ----------------------------------------------------------------------------

uint32_t CCommonLogicHandler::Url2Path(const char* url, kjchar* path, uint8_t create) {
    return path == nullptr ? 0 : KJListCache::Url2Path(url, path, create);
}

uint32_t CCommonLogicHandler::CreateXMLFile(const char* name, const uint8_t* data, uint32_t length,
                                            uint8_t kind) {
    return KJListCache::CreateXMLFile(name, data, length, kind);
}

// ---- money and account changes -------------------------------------------------------------

namespace {
bool NeverCharged() { return Ini().accountMode == 2; }

// A copy of a record, taken under its lock: the request carries its own, so a later change cannot
// alter one on its way.
template <typename T> T Copy(std::mutex& lock, const T& record) {
    // The returned copy is complete before the guard is destroyed, so the whole record is read
    // under the lock.
    std::lock_guard<std::mutex> hold(lock);
    return record;
}

// Posts a record as p1 of a request; the queue keeps a copy of its own (KJQueuedText).
template <typename T> void PostRecord(IThreadTranslate* translate, uint32_t id, const T* record) {
    if (translate != nullptr) {
        translate->PostMsg(id, reinterpret_cast<uintptr_t>(record), 0, PRIO_FIRST);
    }
}

template <size_t N> void CopyField(char (&field)[N], const char* text) {
    // Clears the whole field, then copies at most N - 1 bytes, so the last byte stays 0. A field
    // of 4 given "12345" holds "123" and a zero. The text must not be null.
    memset(field, 0, N);
    memcpy(field, text, strnlen(text, N - 1));
}
} // namespace

void CCommonLogicHandler::AskFees(uint8_t kind, uintptr_t id) {
    // In account mode 2 no price request leaves the device, whichever caller asks, so callers need
    // no test of their own.
    if (!NeverCharged()) {
        Post(PREQ_GET_MAG_PRICE, kind, static_cast<intptr_t>(id), PRIO_FIRST);
    }
}

bool CCommonLogicHandler::FeesMissing() {
    // The catalogue is copied first: the two list locks are never held together.
    for (uint32_t id : CatalogueIds(KJCommList::kNotFound)) {
        // One magazine without a known fee is enough, since fees are requested for a whole list.
        // An empty catalogue has none missing.
        _MAG_FEE_INFO fee{};
        if (!GetMagFee(id, &fee)) {
            return true;
        }
    }
    return false;
}

bool CCommonLogicHandler::GetMagFee(uint32_t magId, _MAG_FEE_INFO* fee) {
    KJCommList* fees = KJTulVe::GetInst()->GetMagFeeList();
    if (fees == nullptr || fee == nullptr) {
        return false;
    }
    // The fee is copied out inside the callback, so no pointer into the list is used after the
    // call. When no entry matches, the caller's record is left untouched.
    return fees->FindAndChange<_MAG_FEE_INFO>(
        [magId](const _MAG_FEE_INFO& f) { return f.magId == magId; }, false,
        [fee](const _MAG_FEE_INFO& f) {
            *fee = f;
            return true;
        });
}

uint32_t CCommonLogicHandler::MoneyRequest(const _zTMSG& msg) {
    uintptr_t p1 = msg.p1;
    switch (KJWord32(msg.id)) {
    case REQ_BALANCE:
        Post(PREQ_GET_BALANCE, 0, 0, PRIO_FIRST);
        return 1;
    case REQ_FEES:
        AskFees(static_cast<uint8_t>(p1 & 0xFF), msg.p2);
        return 1;
    case REQ_BUY_MAG:
        Post(PREQ_BUY_MAG, p1, 0, PRIO_NORMAL);
        return 1;
    case REQ_MODIFY_USER: {
        // The message itself carries no data: ModifyUserInfo stored the record before posting it.
        // The copy lives on this stack frame, which suffices because the queue takes its own.
        _USERINFO info = Copy(m_userInfoLock, m_userInfo);
        PostRecord(m_translate, PREQ_MODIFY_USER, &info);
        // The clearing has to come after the post, which reads the record during the call.
        memset(&info, 0, sizeof info);
        return 1;
    }
    case REQ_NOMINATE_FRIEND: {
        const _NOMINATE nominate = Copy(m_userInfoLock, m_nominate);
        PostRecord(m_translate, PREQ_NOMINATE_FRIEND, &nominate);
        return 1;
    }
    case REQ_APPLY_VIP:
        Post(PREQ_APPLY_VIP, 0, 0, PRIO_FIRST);
        return 1;
    case REQ_CANCEL_VIP:
        Post(PREQ_CANCEL_VIP, p1, 0, PRIO_FIRST);
        return 1;
    case REQ_PAY_BY_CARD:
        PostRecord(m_translate, PREQ_PAY_BY_CARD, reinterpret_cast<const _PAYMENT_BY_CARD*>(p1));
        return 1;
    case PAYMSG_START:
    case PAYMSG_CANCEL:
        // The payment service runs on the dispatcher, where the application singleton hands
        // these to it.
        ToScreens(KJWord32(msg.id), msg.p1, static_cast<intptr_t>(msg.p2));
        return 1;
    default:
        return 0;
    }
}

uint32_t CCommonLogicHandler::MoneyAnswer(const _zTMSG& msg) {
    uintptr_t p1 = msg.p1;
    uintptr_t p2 = msg.p2;
    // p2 is an error code just when p1 marks a failure; otherwise it belongs to the answer and err
    // stays 0.
    uint32_t err = Failed(p1) ? KJWord32(p2) : 0;
    switch (KJWord32(msg.id)) {
    case PANS_MAG_PRICE:
        FeeAnswer(msg);
        return 1;
    case PANS_BALANCE:
        if (Failed(p1)) {
            ToScreens(ANS_ERROR, err, REQ_BALANCE);
            return 1;
        }
        // From here IsAvailMsg answers 0 for a balance request with p1 at 0, until the next login
        // resets the flag.
        m_balanceKnown.store(true);
        ToScreens(ANS_BALANCE, 0, 0);
        return 1;
    case PANS_BUY_MAG:
        if (Failed(p1)) {
            ToScreens(ANS_ERROR, err, REQ_BUY_MAG);
        } else if (KJWord32(p1) <= BUYRES_3) {
            ToScreens(ANS_BUY_RESULT, p1, static_cast<intptr_t>(p2));
        }
        return 1;
    case PANS_MODIFY_USER:
        if (Failed(p1)) {
            ToScreens(ANS_ERROR, err, REQ_MODIFY_USER);
            return 1;
        }
        // The local user data is updated before the screens hear of it, so a screen that reads it
        // on this message gets the new values.
        UserModified();
        ToScreens(ANS_USER_MODIFIED, 0, 0);
        return 1;
    case PANS_NOMINATE_FRIEND:
        Done(p1, ANS_FRIEND_NOMINATED, err, REQ_NOMINATE_FRIEND);
        return 1;
    case PANS_APPLY_VIP:
        ApplyVIPAck(msg);
        return 1;
    // Their failures carry no reason: the last network error tells it.
    case PANS_CANCEL_VIP:
        Done(p1, ANS_VIP_CANCELLED, GetNetError(), REQ_CANCEL_VIP);
        return 1;
    case PANS_PAY_BY_CARD:
        Done(p1, ANS_CARD_PAID, GetNetError(), REQ_PAY_BY_CARD);
        return 1;
    case PANS_PAYMENT_INFO:
        ToScreens(PAYMSG_CONFIG, p1, static_cast<intptr_t>(p2));
        return 1;
    default:
        return 0;
    }
}

// Shared ending for answers without data of their own: success is reported with two zeros, failure
// with the error and the request it belongs to.
void CCommonLogicHandler::Done(uintptr_t p1, uint32_t answer, uint32_t err, uint32_t request) {
    if (Failed(p1)) {
        ToScreens(ANS_ERROR, err, request);
    } else {
        ToScreens(answer, 0, 0);
    }
}

void CCommonLogicHandler::FeeAnswer(const _zTMSG& msg) {
    if (Failed(msg.p1)) {
        ToScreens(ANS_ERROR, msg.p2, REQ_FEES);
        return;
    }
    intptr_t id = static_cast<intptr_t>(msg.p2);
    // p1 is the kind and p2 the id, in the order AskFees sent them. Kinds without a case are
    // dropped, as no screen message stands for them.
    switch (KJWord32(msg.p1)) {
    case 1:
        ToScreens(ANS_LIST, static_cast<uintptr_t>(id), 1);
        return;
    case 2:
        ToScreens(ANS_LIST, static_cast<uintptr_t>(id), 18);
        return;
    case 5:
        ToScreens(ANS_LIST, static_cast<uintptr_t>(id), 21);
        return;
    case kClassListKind:
        ToScreens(ANS_CLASS_LIST, static_cast<uintptr_t>(id), 0);
        return;
    default:
        return;
    }
}

void CCommonLogicHandler::ApplyVIPAck(const _zTMSG& msg) {
    if (Failed(msg.p1)) {
        ToScreens(ANS_ERROR, GetNetError(), REQ_APPLY_VIP);
        return;
    }
    // The answer's own result code: 0, or a code the server sends with success (134: held).
    ToScreens(ANS_VIP_APPLIED, msg.p2, 0);
}

void CCommonLogicHandler::UserModified() {
    _USERINFO info{};
    {
        // The lock covers just the copy; the settings and files below are written without holding
        // it.
        std::lock_guard<std::mutex> lock(m_userInfoLock);
        info = m_userInfo;
    }
    KJUserInfo* user = KJUserInfo::GetInst();
    user->ChangePrivateIni([&](_zTPRIVATEINI& ini) {
        memcpy(ini.mobile, info.mobile, sizeof ini.mobile);
        // The copy fills the whole field and may leave no terminator, so the last byte is forced
        // to 0.
        ini.mobile[sizeof ini.mobile - 1] = 0;
    });
    user->WritePrivateIni();
    // One element longer than the field and zeroed, so a password that fills the field completely
    // still ends in a zero. The nick below is treated the same way, counted in characters rather
    // than bytes.
    char password[sizeof info.password + 1] = {};
    memcpy(password, info.password, sizeof info.password);
    user->SetPassWord(password);
    kjchar nick[sizeof info.nick / sizeof info.nick[0] + 1] = {};
    memcpy(nick, info.nick, sizeof info.nick);
    user->SetUserNick(nick);
    user->WriteBaseUserInfo();
}

uint32_t CCommonLogicHandler::ModifyUserInfo(const char* mobile, const char* password,
                                             const kjchar* nick) {
    // A null argument means "keep the stored value", so a call with three nulls would change
    // nothing and is refused.
    if (mobile == nullptr && password == nullptr && nick == nullptr) {
        return 0;
    }
    KJUserInfo* user = KJUserInfo::GetInst();
    _USERINFO info{};
    const _zTPRIVATEINI ini = user->GetPrivateIni();
    char storedMobile[sizeof ini.mobile + 1] = {};
    memcpy(storedMobile, ini.mobile, sizeof ini.mobile);
    // Both strings are kept in named variables because the c_str() pointers taken below must stay
    // valid until the fields are filled.
    const std::string storedPassword = user->GetPassWord();
    const std::u16string storedNick = user->GetUserNick();
    CopyField(info.mobile, mobile != nullptr ? mobile : storedMobile);
    CopyField(info.password, password != nullptr ? password : storedPassword.c_str());
    kjstrcpy(info.nick, nick != nullptr ? nick : reinterpret_cast<const kjchar*>(storedNick.c_str()),
             sizeof info.nick / sizeof info.nick[0]);
    {
        // The record is stored before the request is posted, as the handler may run on another
        // thread at once and copies it from m_userInfo.
        std::lock_guard<std::mutex> lock(m_userInfoLock);
        m_userInfo = info;
    }
    if (m_translate != nullptr) {
        m_translate->PostMsg(REQ_MODIFY_USER, 0, 0, PRIO_NORMAL);
    }
    return 1;
}

uint32_t CCommonLogicHandler::SetNominateFriendData(const kjchar* name, uint8_t count,
                                                    const char* number) {
    if (name == nullptr || count == 0 || kjstrlen(name) > KJMoneyPackets::kMaxNominateName) {
        return 0;
    }
    _NOMINATE nominate{};
    kjstrcpy(nominate.name, name, sizeof nominate.name / sizeof nominate.name[0]);
    // Too high a count is cut to the maximum instead of being refused, which bounds the loop over
    // the numbers. A name that is too long is refused above, as cutting it would change it.
    nominate.count = count < KJMoneyPackets::kMaxNominateNumbers
                         ? count
                         : KJMoneyPackets::kMaxNominateNumbers;
    for (uint8_t i = 0; i < nominate.count; ++i) {
        CopyField(nominate.numbers[i], number != nullptr ? number : "");
    }
    {
        // The record is built in full first and then stored in one step under the lock, so the
        // request handler cannot copy a half-filled one.
        std::lock_guard<std::mutex> lock(m_userInfoLock);
        m_nominate = nominate;
    }
    if (m_translate != nullptr) {
        m_translate->PostMsg(REQ_NOMINATE_FRIEND, 0, 0, PRIO_NORMAL);
    }
    return 1;
}
