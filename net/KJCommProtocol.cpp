/*
 * Runs the client side of the server protocol. ProcessMessage looks a request up in a table, parks
 * it while no login stands, or connects its link and sends it: SendSession and SendPreLogin
 * encrypt m_plain into m_body, set m_head and call Pack. CheckIfAnyNetworkData reads at most one
 * reply into m_net, and Dispatch and UnpackData match it to its wait record, apply it and post the
 * answer. The buffers are shared, so a packet must be sent before the next is built. m_accountLock
 * guards the account fields, m_boughtLock the bought list.
 */
#include "net/KJCommProtocol.h"

#include "core/CRecvPacket.h"
#include "core/KJCommList.h"
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJProcessObject.h"
#include "core/KJProcessReset.h"
#include "core/KJProcessValues.h"
#include "core/KJTea.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "core/kjstr.h"
#include "net/IThreadTranslate.h"
#include "net/KJAccountPackets.h"
#include "net/KJCMNETComm.h"
#include "net/KJCatalogPackets.h"
#include "net/KJListCache.h"
#include "net/KJMediaPackets.h"
#include "net/KJMoneyPackets.h"
#include "net/KJNetConfig.h"
#include "net/KJNetDef.h"
#include "net/KJQueuedText.h"
#include "net/KJServerLinkFactory.h"

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

namespace {

constexpr uint32_t kFailed = KJ_WORD_FAILED;
// A stored client id shorter than this is replaced by a random one in the constructor.
constexpr uint32_t kMinClientId = 9;
// The result code, one byte at index 1 and a 4-byte address from index 2: 1 + 1 + 4.
constexpr uint32_t kRedirectBytes = 6;
// The links a poll reads, in its order.
constexpr uint8_t kPolledLinks[] = {LINK_ACCOUNT, LINK_BUSINESS, LINK_MEDIA, LINK_FEED};

// How a failure answer carries the reason.
// Issue: the failure answer of a media request, p1 0xFFFFFFFF and p2 the request's issue.
enum class Reason : uint8_t { None, Error, Zero, Issue };

// A lost request's failure answer, where it has one of this form.
struct LostAnswer {
    uint32_t request;
    // Posted with kFailed as its p1.
    uint32_t answer;
    // Decides p2 of the failure answer: Error puts the network error there, Zero puts 0, Issue the
    // issue of the request.
    Reason reason;
};

// ResendMsg searches this table first, and a request found here does not reach its switch. A
// request whose failure needs another shape or a second try belongs in the switch instead.
constexpr LostAnswer kLostAnswers[] = {
    {PREQ_GET_MAG_LIST, PANS_MAG_LIST, Reason::Error},
    {PREQ_GET_MAG_PICS, PANS_MAG_PICS, Reason::Error},
    {PREQ_GET_MAG_CLASS, PANS_MAG_CLASS, Reason::Error},
    {PREQ_GET_LIST_BY_CLASS, PANS_LIST_BY_CLASS, Reason::Error},
    {PREQ_BUY_MAG, PANS_BUY_MAG, Reason::Error},
    {PREQ_GET_BALANCE, PANS_BALANCE, Reason::Error},
    {PREQ_MODIFY_USER, PANS_MODIFY_USER, Reason::Error},
    {PREQ_NOMINATE_FRIEND, PANS_NOMINATE_FRIEND, Reason::Error},
    {PREQ_GET_MAG_PRICE, PANS_MAG_PRICE, Reason::Error},
    {PREQ_GET_ALL_USER_ID, PANS_ALL_USER_ID, Reason::Error},
    {PREQ_APPLY_VIP, PANS_APPLY_VIP, Reason::Zero},
    {PREQ_PAY_BY_CARD, PANS_PAY_BY_CARD, Reason::Zero},
    {PREQ_CANCEL_VIP, PANS_CANCEL_VIP, Reason::Zero},
};

// Decides which requests outlive a missing login. An id in a gap of these ranges, 0x4A15 for
// instance, is not parked unless it is the payment request listed by name.
bool IsParkedAccountId(uint32_t id) {
    return (id >= 0x4A03 && id <= 0x4A09) || (id >= 0x4A10 && id <= 0x4A14) ||
           (id >= 0x4A16 && id <= 0x4A19) || id == 0x4A20 || id == 0x4A21 ||
           id == PREQ_GET_PAYMENT_INFO;
}

// The protocol answers of the media requests.
constexpr LostAnswer kMediaAnswers[] = {
    {PREQ_GET_COVER, PANS_COVER, Reason::Issue},
    {PREQ_APPLY_SESSION, PANS_SESSION, Reason::Issue},
    {PREQ_GET_PAGE_INDEX, PANS_PAGE_INDEX, Reason::Issue},
    {PREQ_GET_MAGAZINE, PANS_MAGAZINE, Reason::Issue},
};

bool IsParkedMediaId(uint32_t id) { return id >= 0x4A30 && id <= 0x4A37; }

// The cover and session requests carry the login alone, no media session: refused as a lost
// session, they mean the service has forgotten the login (it was restarted).
bool LoginForgotten(uint32_t request, uint32_t err) {
    return (request == PREQ_GET_COVER || request == PREQ_APPLY_SESSION) &&
           (err == NETERR_SESSION_LOST_9 || err == NETERR_SESSION_LOST_17);
}

// These three go out without a login, and they are the ones AccountFailed asks again. Each needs a
// row in the request table, because ProcessMessage uses the row without testing it.
bool IsLoginRequest(uint32_t id) {
    return id == PREQ_GET_ALL_USER_ID || id == PREQ_REGISTER || id == PREQ_LOGIN;
}


// Message words carry small fields in their low bits: of 0x10305 this keeps 0x05, and Low16 keeps
// 0x0305.
uint8_t Low8(uintptr_t v) { return static_cast<uint8_t>(v & 0xFF); }
uint16_t Low16(uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFF); }

// Copies a text into a fixed field, always terminated.
void CopyText(char* field, uint32_t size, const char* text) {
    // Clearing first makes a null text an empty field and supplies the terminator that strncpy
    // leaves out when the text fills all size - 1 bytes.
    memset(field, 0, size);
    if (text != nullptr) {
        strncpy(field, text, size - 1);
    }
}

// Reads the network error as it stands at the call, so a caller with a reason of its own must call
// SetNetError before this.
intptr_t ErrorWord() { return static_cast<intptr_t>(GetNetError()); }

KJProcessObject<KJCommProtocol> g_protocol;

} // namespace

// One row of the request table: the link, the builder, the wait list joined after a successful
// send (0: none) and the failure answer with its priority.
struct KJCommProtocol::Request {
    uint32_t id;
    uint8_t link;
    // Null in rows whose request is built by Build, and in rows that merely connect the link;
    // takesMsg tells the two apart.
    Builder builder;
    // The list need not be that of the sending link: the update request goes out on LINK_UPDATE
    // and waits with the business requests.
    uint8_t waitLink;
    // 0 goes together with Reason::None, which makes PostFailure return without posting.
    uint32_t failId;
    Reason reason;
    uint32_t failPriority;
    // The builder takes the request's fields (Build), not only the server.
    bool takesMsg = false;
};

// A linear search over a table built on the first call. An id without a row yields null, which
// ProcessMessage turns into a network error once a login stands.
const KJCommProtocol::Request* KJCommProtocol::FindRequest(uint32_t id) {
    static const Request kRequests[] = {
        {PREQ_GET_ALL_USER_ID, LINK_ACCOUNT, &KJCommProtocol::GetAllUserID, LINK_ACCOUNT,
         PANS_ALL_USER_ID, Reason::Error, PRIO_FIRST},
        {PREQ_REGISTER, LINK_ACCOUNT, &KJCommProtocol::Register, LINK_ACCOUNT, PANS_REGISTER,
         Reason::Error, PRIO_NORMAL},
        {PREQ_LOGIN, LINK_ACCOUNT, &KJCommProtocol::Login, LINK_ACCOUNT, PANS_LOGIN, Reason::Error,
         PRIO_NORMAL},
        {PREQ_CONTINUE_SESSION, LINK_ACCOUNT, &KJCommProtocol::ContinueSession, LINK_ACCOUNT,
         PANS_CONTINUE_SESSION, Reason::Error, PRIO_FIRST},
        {PREQ_HEARTBEAT, LINK_ACCOUNT, &KJCommProtocol::Heartbeat, LINK_ACCOUNT, 0, Reason::None,
         PRIO_FIRST},
        {PREQ_CONNECT_BUSINESS, LINK_BUSINESS, nullptr, 0, 0, Reason::None, PRIO_FIRST},
        {PREQ_NO_REPLY, LINK_BUSINESS, nullptr, 0, 0, Reason::None, PRIO_FIRST},
        {PREQ_GET_BALANCE, LINK_BUSINESS, &KJCommProtocol::GetBalanceInfo, LINK_BUSINESS,
         PANS_BALANCE, Reason::Error, PRIO_FIRST},
        {PREQ_GET_MAG_LIST, LINK_BUSINESS, nullptr, LINK_BUSINESS, PANS_MAG_LIST, Reason::Error,
         PRIO_FIRST, true},
        {PREQ_GET_MAG_PICS, LINK_BUSINESS, nullptr, LINK_BUSINESS, PANS_MAG_PICS, Reason::Error,
         PRIO_FIRST, true},
        {PREQ_GET_MAG_CLASS, LINK_BUSINESS, nullptr, LINK_BUSINESS, PANS_MAG_CLASS, Reason::Error,
         PRIO_FIRST, true},
        {PREQ_GET_LIST_BY_CLASS, LINK_BUSINESS, nullptr, LINK_BUSINESS, PANS_LIST_BY_CLASS,
         Reason::Error, PRIO_FIRST, true},
        {PREQ_GET_XML, LINK_FEED, nullptr, 0, PANS_XML, Reason::Error, PRIO_FIRST, true},
        {PREQ_GET_COVER, LINK_MEDIA, nullptr, LINK_MEDIA, PANS_COVER, Reason::Issue, PRIO_NORMAL,
         true},
        {PREQ_APPLY_SESSION, LINK_MEDIA, nullptr, LINK_MEDIA, PANS_SESSION, Reason::Issue,
         PRIO_NORMAL, true},
        {PREQ_GET_PAGE_INDEX, LINK_MEDIA, nullptr, LINK_MEDIA, PANS_PAGE_INDEX, Reason::Issue,
         PRIO_NORMAL, true},
        {PREQ_GET_MAGAZINE, LINK_MEDIA, nullptr, LINK_MEDIA, PANS_MAGAZINE, Reason::Issue,
         PRIO_NORMAL, true},
        {PREQ_GET_MAG_PRICE, LINK_BUSINESS, nullptr, LINK_BUSINESS, PANS_MAG_PRICE,
         Reason::Error, PRIO_FIRST, true},
        {PREQ_BUY_MAG, LINK_BUSINESS, nullptr, LINK_BUSINESS, PANS_BUY_MAG, Reason::Error,
         PRIO_FIRST, true},
        {PREQ_MODIFY_USER, LINK_BUSINESS, nullptr, LINK_BUSINESS, PANS_MODIFY_USER,
         Reason::Error, PRIO_FIRST, true},
        {PREQ_NOMINATE_FRIEND, LINK_BUSINESS, nullptr, LINK_BUSINESS, PANS_NOMINATE_FRIEND,
         Reason::Error, PRIO_FIRST, true},
        {PREQ_APPLY_VIP, LINK_BUSINESS, &KJCommProtocol::ApplyVIP, LINK_BUSINESS, PANS_APPLY_VIP,
         Reason::Zero, PRIO_FIRST},
        {PREQ_CANCEL_VIP, LINK_BUSINESS, &KJCommProtocol::CancelVIP, LINK_BUSINESS,
         PANS_CANCEL_VIP, Reason::Zero, PRIO_FIRST},
        {PREQ_PAY_BY_CARD, LINK_BUSINESS, nullptr, LINK_BUSINESS, PANS_PAY_BY_CARD, Reason::Zero,
         PRIO_FIRST, true},
        {PREQ_GET_PAYMENT_INFO, LINK_BUSINESS, nullptr, LINK_BUSINESS, PANS_PAYMENT_INFO,
         Reason::Zero, PRIO_FIRST, true},
        {PREQ_GET_UPDATE, LINK_UPDATE, &KJCommProtocol::GetUpdatePacket, LINK_BUSINESS, 0,
         Reason::None, PRIO_FIRST},
    };
    for (const Request& row : kRequests) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

KJCommProtocol* KJCommProtocol::GetInst() {
    // Static, so that a protocol made again after Reset works with the same factory.
    static KJServerLinkFactory factory;
    return g_protocol.Get([] {
        KJProcessReset::Add(&KJCommProtocol::Reset);
        return new KJCommProtocol(&factory);
    });
}

void KJCommProtocol::Reset() { delete g_protocol.Take(); }

KJCommProtocol::KJCommProtocol(IServerLinkFactory* factory)
    : m_links(factory, &m_waits), m_net(kNetBufferSize) {
    // Both locks are created before anything else here, since the methods below take them without
    // asking whether they exist.
    m_accountLock.CreateCriSection();
    m_boughtLock.CreateCriSection();
    char key[sizeof(_zTTULVEINI::clientId)] = {};
    KJCMNETComm::CreateRandomKey(key);
    KJGStatus::GetInst()->ChangeTulveIni([&key](_zTTULVEINI& ini) {
        // An id of 8 characters is replaced and one of 9 stays, so a usable id survives restarts.
        // strnlen bounds the look at the field, which may be filled to its last byte without a
        // terminator. The key is made before the settings are changed and dropped when it is not
        // needed.
        if (strnlen(ini.clientId, sizeof ini.clientId) < kMinClientId) {
            memcpy(ini.clientId, key, sizeof ini.clientId);
        }
    });
}

// Parked messages hold copies of their records, made by PushToWaitQueue, so whatever is still
// parked has to be released here. The count is asked before each Pop because Pop waits when the
// ring is empty.
KJCommProtocol::~KJCommProtocol() {
    for (KJCommMsgQueue* parked : {&m_parkedAccount, &m_parkedMedia}) {
        while (parked->GetCount() > 0) {
            _zTMSG msg{};
            parked->Pop(msg);
            KJQueuedText::Release(msg);
        }
    }
}

void KJCommProtocol::SetThreadTranslatePointer(IThreadTranslate* translate) {
    m_translate = translate;
}

// Does nothing until SetThreadTranslatePointer has supplied a receiver, and does not tell the
// caller when the receiver refuses the message. Code that must know, as ReqPaymentInfoAck does,
// calls PostMsg itself.
void KJCommProtocol::Post(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) {
    if (m_translate != nullptr) {
        m_translate->PostMsg(id, p1, p2, priority);
    }
}

void KJCommProtocol::ToScreens(uint32_t id, uintptr_t p1, intptr_t p2) {
    if (m_translate != nullptr) {
        m_translate->PostMessageToUI(id, p1, p2);
    }
}

// Takes m_accountLock itself. Code here that already holds the lock reads m_userId directly.
uint32_t KJCommProtocol::GetUserID() {
    KJCriLock lock(m_accountLock);
    return m_userId;
}

void KJCommProtocol::SetUserData(uint8_t kind, uint32_t userId, const char* password,
                                 const char* mobile) {
    // Without a password nothing changes: the earlier account stays complete instead of being half
    // replaced.
    if (password == nullptr) {
        return;
    }
    {
        KJCriLock lock(m_accountLock);
        // A registration starts without an id; RegisterAck fills it in from the answer. The id,
        // password and mobile change under one lock, so a packet is built from one account and not
        // from a mix of two.
        m_userId = kind == LOGINKIND_REGISTER ? 0 : userId;
        CopyText(m_password, sizeof m_password, password);
        CopyText(m_mobile, sizeof m_mobile, mobile);
        // While this is 1, UnpackData drops registration answers.
        m_loginRegistration = kind == LOGINKIND_LOGIN ? 1 : 0;
    }
    // Unless the mode is already online, the stored account is followed by a request to act on it.
    // In online mode the data are just kept for the next login.
    if (KJGStatus::GetInst()->GetTulveIni().netMode != NETMODE_ONLINE) {
        Post(REQ_ACCOUNT, kind, 0, PRIO_SESSION);
    }
}

// ---- sending -------------------------------------------------------------------------------

uint32_t KJCommProtocol::ProcessMessage(_zTMSG* msg) {
    // The order of the tests matters. A request already waiting for its reply is not sent twice;
    // the login requests pass next, because the login test below would park them behind
    // themselves; everything else must get through that test before a link is connected.
    if (m_waits.IsWaiting(*msg)) {
        return 1;
    }
    uint32_t id = KJWord32(msg->id);
    const Request* row = FindRequest(id);
    if (IsLoginRequest(id)) {
        return SendAccountRequest(*msg, *row);
    }
    if (m_loggedIn.load() == 0) {
        // A login asked again later counts as under way: asking at once would defeat its delay.
        if (m_loginPending.load() == 0 && !RetryScheduled()) {
            Post(PREQ_LOGIN, 0, 0, PRIO_NORMAL);
        }
        PushToWaitQueue(*msg);
        return 1;
    }
    if (row == nullptr) {
        // No server link serves this id.
        SetNetError(NETERR_CONNECTING);
        return 0;
    }
    // The server is chosen before ConnectServ, which would otherwise connect to the one of an
    // earlier issue. The other media requests keep the server chosen last.
    if (id == PREQ_GET_COVER || id == PREQ_APPLY_SESSION) {
        // Each issue names its own media server.
        m_links.SetMediaSrvIP(KJWord32(msg->p1));
    }
    if (m_links.ConnectServ(row->link) == 0) {
        // The screen must hear of it, or it waits for an answer that never comes.
        PostFailure(*row, msg->p1);
        return 0;
    }
    return SendRequest(*msg, *row);
}

uint32_t KJCommProtocol::SendAccountRequest(const _zTMSG& msg, const Request& row) {
    // The three login requests share this path. Whatever step fails, AccountFailed hears of it and
    // decides by the error whether the request is asked again later.
    if (m_links.ConnectServ(LINK_ACCOUNT) == 0) {
        // Only the user id request gets its own failure answer at this point; for registration and
        // login the screens are sent a general error instead.
        if (row.id == PREQ_GET_ALL_USER_ID) {
            PostFailure(row, msg.p1);
        } else {
            ToScreens(ANS_ERROR, NETERR_CONNECT_FAILED, 0);
        }
        AccountFailed(row.id, msg.p1, msg.p2, NETERR_CONNECT_FAILED);
        return 0;
    }
    if ((this->*row.builder)(ServerAddress(LINK_ACCOUNT), KJServerLinks::kAccountPort) == 0) {
        PostFailure(row, msg.p1);
        AccountFailed(row.id, msg.p1, msg.p2, GetNetError());
        return 0;
    }
    // Asking for the user ids or registering ends the present login at once. A repeated login
    // leaves the state alone until its answer is there.
    if (row.id != PREQ_LOGIN) {
        m_loggedIn.store(0);
    }
    // From here ProcessMessage posts no second login. The flag is cleared by the login and user id
    // answers and by ResendMsg, so a request lost on the way must end in one of them.
    m_loginPending.store(1);
    // Current is the number SetXTHead has just put into this packet. It has to be noted before
    // another packet is built, or the reply would be matched to the wrong request.
    m_waits.Append(msg, LINK_ACCOUNT, m_sequence.Current());
    return 1;
}

uint32_t KJCommProtocol::SendRequest(const _zTMSG& msg, const Request& row) {
    // For a row with neither a builder nor takesMsg, connecting the link was the whole job, and
    // ProcessMessage has done that.
    if (row.builder == nullptr && !row.takesMsg) {
        return 1;
    }
    // The default serves the links that are not named below, business and update.
    uint32_t port = KJServerLinks::kBusinessPort;
    if (row.link == LINK_ACCOUNT) {
        port = KJServerLinks::kAccountPort;
    } else if (row.link == LINK_MEDIA) {
        port = KJServerLinks::kMediaPort;
    } else if (row.link == LINK_FEED) {
        port = KJServerLinks::kFeedPort;
    }
    uint32_t built = row.takesMsg ? Build(row, msg, ServerAddress(row.link), port)
                                  : (this->*row.builder)(ServerAddress(row.link), port);
    // A builder returns 0 when nothing went out, 1 when the packet was sent, and in two cases 2,
    // when there was nothing to ask for. Only the first is answered as a failure; the two cases of
    // 2 leave before the wait list is joined, since no reply will come.
    if (built == 0) {
        PostFailure(row, msg.p1);
        return 0;
    }
    if (row.id == PREQ_GET_MAG_PICS && built == 2) {
        // Every cover is here already: answered as if the server had.
        Post(PANS_MAG_PICS, Low8(msg.p1), Low16(msg.p2), PRIO_NORMAL);
        return 1;
    }
    if (row.id == PREQ_GET_MAG_PRICE && built == 2) {
        // Every fee is known: nothing was asked, so nothing is awaited.
        return 1;
    }
    // Feed requests have 0 here: ReqXML keeps them in m_feeds, because their replies carry no
    // sequence number.
    if (row.waitLink != 0) {
        m_waits.Append(msg, row.waitLink, m_sequence.Current());
    }
    return 1;
}

uint32_t KJCommProtocol::Build(const Request& row, const _zTMSG& msg, uint32_t ip, uint32_t port) {
    // Unpacks the message words into the arguments of each builder. A row with takesMsg needs a
    // case here; without one it falls to the default, and the 0 is answered as a failure.
    switch (row.id) {
    case PREQ_GET_MAG_LIST:
        return GetMagInfoList(ip, port, Low8(msg.p1), Low8(msg.p2));
    case PREQ_GET_MAG_PICS:
        return GetMagPicsEx(ip, port, Low8(msg.p1), Low16(msg.p2));
    case PREQ_GET_MAG_CLASS:
        return GetMagClass(ip, port, Low8(msg.p1));
    case PREQ_GET_LIST_BY_CLASS:
        return GetMagListByClass(ip, port, Low16(msg.p1), Low8(msg.p2));
    case PREQ_GET_XML:
        // p2 holds two fields: 0x00030002 means kind 3 and index 2.
        return ReqXML(ip, port, reinterpret_cast<const char*>(msg.p1),
                      static_cast<uint8_t>((msg.p2 >> 16) & 0xFF), Low8(msg.p2));
    case PREQ_GET_COVER: {
        // The cover is asked for as a page list with the single sequence number 1.
        const uint16_t first = 1;
        return GetSeqPage(ip, port, KJWord32(msg.p1), 1, &first);
    }
    case PREQ_APPLY_SESSION:
        return GetSessionID(ip, port, KJWord32(msg.p1), KJWord32(msg.p2));
    case PREQ_GET_PAGE_INDEX:
        return GetPageIndexSe(ip, port, KJWord32(msg.p1));
    case PREQ_GET_MAGAZINE: {
        const uint16_t page = Low16(msg.p2);
        return GetMagazine(ip, port, KJWord32(msg.p1), 1, &page);
    }
    case PREQ_GET_MAG_PRICE:
        return GetMagFeeEx(ip, port, Low8(msg.p1), Low16(msg.p2));
    case PREQ_BUY_MAG:
        return UserBuyMag(ip, port, KJWord32(msg.p1));
    case PREQ_MODIFY_USER:
        return ModifyUser(ip, port, reinterpret_cast<_USERINFO*>(msg.p1));
    case PREQ_NOMINATE_FRIEND:
        // A null pointer sends the data that an earlier SetNominate stored.
        if (const auto* nominate = reinterpret_cast<const _NOMINATE*>(msg.p1)) {
            SetNominate(*nominate);
        }
        return NominateFriend(ip, port);
    case PREQ_PAY_BY_CARD:
        return PaymentByCard(ip, port, reinterpret_cast<_PAYMENT_BY_CARD*>(msg.p1));
    case PREQ_GET_PAYMENT_INFO:
        // The order comes in p2, whereas the other requests with a record carry it in p1.
        return GetPaymentInfo(ip, port, reinterpret_cast<_USER_PAYMENT*>(msg.p2));
    default:
        return 0;
    }
}

// Asked anew for each packet, so an address set by a login answer, or a media server set for an
// issue, applies from the next send on. Links not listed use the business server.
uint32_t KJCommProtocol::ServerAddress(uint8_t link) const {
    switch (link) {
    case LINK_ACCOUNT:
        return m_links.ConnectionAddress();
    case LINK_MEDIA:
        return m_links.MediaAddress();
    case LINK_FEED:
        return m_links.FeedAddress();
    case LINK_UPDATE:
        return m_links.UpdateAddress();
    default:
        return m_links.BusinessAddress();
    }
}

void KJCommProtocol::PostFailure(const Request& row, uintptr_t issue) {
    if (row.reason == Reason::None) {
        return;
    }
    // A media failure names its issue in p2 in place of an error code, so the receiver can tell
    // which of several issues failed.
    if (row.reason == Reason::Issue) {
        Post(row.failId, kFailed, static_cast<intptr_t>(KJWord32(issue)), row.failPriority);
        return;
    }
    // The posted payment answer carries 0 as its reason, so the screens are told the error
    // separately, and before the answer itself.
    if (row.id == PREQ_GET_PAYMENT_INFO) {
        ToScreens(ANS_ERROR, static_cast<uintptr_t>(ErrorWord()), PAYMSG_START);
    }
    Post(row.failId, kFailed, row.reason == Reason::Error ? ErrorWord() : 0, row.failPriority);
}

void KJCommProtocol::SetXTHead(uint8_t start, uint16_t version, uint16_t command, uint32_t userId,
                               uint32_t bodyLength) {
    m_head.start = start;
    m_head.version = version;
    m_head.command = command;
    // Each call uses up a sequence number, so it is made once per packet, after the cipher length
    // is known. The wait lists read the same number back through Current.
    m_head.sequence = m_sequence.Next();
    m_head.userId = userId;
    m_head.bodyLength = bodyLength;
}

// Lays a packet out in m_net as HTTP head, protocol head and body, and sends it in one call. The
// HTTP head is there only on HTTP links, the protocol head on all but feed requests. body must not
// point into m_net, which is cleared before body is copied. The result is 1 when the link took the
// packet, else 0.
uint32_t KJCommProtocol::Pack(uint32_t ip, uint32_t port, const uint8_t* body, int32_t length) {
    if (body == nullptr || length <= 0) {
        return 0;
    }
    memset(m_net.data(), 0, m_net.size());
    IServerLink* link = m_links.ForPort(port);
    if (link == nullptr) {
        return 0;
    }
    uint32_t bodyLength = static_cast<uint32_t>(length);
    bool feed = port == KJServerLinks::kFeedPort;
    // The HTTP head states this length, so it has to be known first. It covers what follows the
    // HTTP head: protocol head and body, or the bare body for a feed.
    uint32_t framed = feed ? bodyLength : bodyLength + XT_HEAD_SIZE;
    char* out = reinterpret_cast<char*>(m_net.data());
    uint32_t used = 0;
    if (link->IsHttp()) {
        uint16_t port16 = static_cast<uint16_t>(port);
        // The account server is addressed by its host name, and so is the feed server unless the
        // links are direct. The remaining cases use the address the caller passed.
        if (port == KJServerLinks::kAccountPort) {
            used = link->WriteHttpHead(KJNetConfig::ConnectionHost(), port16, framed, out, kNetBufferSize);
        } else if (feed && !m_links.IsDirect()) {
            used = link->WriteHttpHead(KJNetConfig::FeedHost(), port16, framed, out, kNetBufferSize);
        } else {
            used = link->WriteHttpHead(ip, port16, framed, out, kNetBufferSize);
        }
        if (used == 0) {
            return 0;
        }
    }
    // The room left is compared before anything is copied. Testing used + framed against the size
    // instead could wrap for a very large body.
    if (framed > kNetBufferSize - used) {
        return 0;
    }
    if (!feed) {
        memcpy(m_net.data() + used, &m_head, XT_HEAD_SIZE);
        used += XT_HEAD_SIZE;
    }
    memcpy(m_net.data() + used, body, bodyLength);
    return link->Send(m_net.data(), used + bodyLength) != 0 ? 1 : 0;
}

uint32_t KJCommProtocol::SendPreLogin(uint32_t ip, uint32_t port, uint16_t command,
                                      uint32_t headUser, uint32_t plainLength) {
    // The packet builders return 0 when the body could not be written; that passes through here as
    // a send that did not happen.
    if (plainLength == 0) {
        return 0;
    }
    // The key travels in clear in front of the cipher text; that is the wire format.
    uint8_t key[kKeyBytes] = {};
    KJCMNETComm::CreateRandomKey(reinterpret_cast<char*>(key));
    // The body is the key followed by the cipher text. The stated length covers both: 24 bytes of
    // cipher text give kKeyBytes + 24.
    memcpy(m_body, key, kKeyBytes);
    int32_t cipherLength = 0;
    if (KJTea::xTEAEncryptWithKey(m_plain, static_cast<int32_t>(plainLength), key,
                                  m_body + kKeyBytes, &cipherLength) == 0) {
        return 0;
    }
    uint32_t length = static_cast<uint32_t>(cipherLength) + kKeyBytes;
    SetXTHead(XT_START_REQUEST, XT_VERSION, command, headUser, length);
    return Pack(ip, port, m_body, static_cast<int32_t>(length));
}

uint32_t KJCommProtocol::SendSession(uint32_t ip, uint32_t port, uint16_t command,
                                     uint32_t plainLength) {
    if (plainLength == 0) {
        return 0;
    }
    int32_t cipherLength = 0;
    uint32_t userId = 0;
    {
        // Id and session key are taken under one lock, so the head names the user whose key
        // encrypted the body, even when the account changes meanwhile. The packet is sent after
        // the lock is released.
        KJCriLock lock(m_accountLock);
        userId = m_userId;
        if (KJTea::xTEAEncryptWithKey(m_plain, static_cast<int32_t>(plainLength), m_sessionKey,
                                      m_body, &cipherLength) == 0) {
            // Leaving before SetXTHead means that a failed encryption uses up no sequence number.
            return 0;
        }
    }
    SetXTHead(XT_START_REQUEST, XT_VERSION, command, userId, static_cast<uint32_t>(cipherLength));
    return Pack(ip, port, m_body, cipherLength);
}

uint32_t KJCommProtocol::Register(uint32_t ip, uint32_t port) {
    KJGStatus* status = KJGStatus::GetInst();
    const _zTTULVEINI ini = status->GetTulveIni();
    // One byte longer than the field: an id that fills the field completely still ends in a zero.
    char clientId[sizeof ini.clientId + 1] = {};
    memcpy(clientId, ini.clientId, sizeof ini.clientId);
    uint32_t n = 0;
    {
        // The packet is built inside the lock because it reads m_password, which SetUserData may
        // replace from outside.
        KJCriLock lock(m_accountLock);
        n = KJAccountPackets::Register(m_plain, kPlainSize, clientId, status->GetClientType(),
                                       m_password, ini.channel);
    }
    // The head carries user 0, as the account has no id before the answer.
    return SendPreLogin(ip, port, CMD_REGISTER, 0, n);
}

uint32_t KJCommProtocol::Login(uint32_t ip, uint32_t port) {
    const _zTTULVEINI ini = KJGStatus::GetInst()->GetTulveIni();
    char clientId[sizeof ini.clientId + 1] = {};
    memcpy(clientId, ini.clientId, sizeof ini.clientId);
    uint32_t n = 0;
    uint32_t userId = 0;
    {
        KJCriLock lock(m_accountLock);
        // The same copy of the id goes into the body and later into the head, so the two agree
        // even if SetUserData runs in between.
        userId = m_userId;
        KJLoginFields fields{userId,          ini.channel,     ini.version, m_loginValue,
                             ini.screenClass, ini.accessPoint, m_password,  clientId};
        n = KJAccountPackets::Login(m_plain, kPlainSize, fields);
    }
    return SendPreLogin(ip, port, CMD_LOGIN, userId, n);
}

uint32_t KJCommProtocol::ContinueSession(uint32_t ip, uint32_t port) {
    return SendSession(ip, port, CMD_CONTINUE_SESSION,
                       KJAccountPackets::UserIdOnly(m_plain, kPlainSize, GetUserID()));
}

uint32_t KJCommProtocol::GetSeqPage(uint32_t ip, uint32_t port, uint32_t issue, uint8_t count,
                                    const uint16_t* sequence) {
    return SendSession(ip, port, CMD_GET_PAGE_BY_SEQ,
                       KJMediaPackets::GetSeqPage(m_plain, kPlainSize, GetUserID(), issue, count,
                                                  sequence));
}

uint32_t KJCommProtocol::GetSessionID(uint32_t ip, uint32_t port, uint32_t issue,
                                      uint32_t parameter) {
    // Note the order of the last two arguments: the packet takes the parameter before the issue,
    // this method takes the issue first.
    return SendSession(ip, port, CMD_APPLY_SESSION,
                       KJMediaPackets::GetSessionID(m_plain, kPlainSize, GetUserID(), parameter,
                                                    issue));
}

uint32_t KJCommProtocol::GetPageIndexSe(uint32_t ip, uint32_t port, uint32_t issue) {
    // An index is asked for only while the issue has a current magazine file. Otherwise 0 goes
    // back and the request is answered as failed for this issue. The cover and session requests
    // have no such condition.
    if (GetCurMagFile(issue) == nullptr) {
        return 0;
    }
    return SendSession(ip, port, CMD_GET_PAGE_INDEX_SE,
                       KJMediaPackets::GetPageIndexSe(m_plain, kPlainSize, GetMagSessionID(issue),
                                                      GetUserID(), issue));
}

uint32_t KJCommProtocol::GetMagazine(uint32_t ip, uint32_t port, uint32_t issue, uint8_t count,
                                     const uint16_t* pages) {
    // The same condition as for the index. The session put into the packet is looked up by issue,
    // not taken from the caller.
    if (GetCurMagFile(issue) == nullptr) {
        return 0;
    }
    return SendSession(ip, port, CMD_GET_MAGAZINE,
                       KJMediaPackets::GetMagazine(m_plain, kPlainSize, GetMagSessionID(issue),
                                                   GetUserID(), issue, count, pages));
}

uint32_t KJCommProtocol::GetBalanceInfo(uint32_t ip, uint32_t port) {
    return SendSession(ip, port, CMD_GET_BALANCE,
                       KJAccountPackets::UserIdOnly(m_plain, kPlainSize, GetUserID()));
}

uint32_t KJCommProtocol::GetAllUserID(uint32_t ip, uint32_t port) {
    const _zTTULVEINI ini = KJGStatus::GetInst()->GetTulveIni();
    char clientId[sizeof ini.clientId + 1] = {};
    memcpy(clientId, ini.clientId, sizeof ini.clientId);
    // Sent with user 0: the client id alone tells the server which device is asking.
    return SendPreLogin(ip, port, CMD_GET_ALL_USER_ID, 0,
                        KJAccountPackets::GetAllUserID(m_plain, kPlainSize, clientId));
}

uint32_t KJCommProtocol::Heartbeat(uint32_t ip, uint32_t port) {
    return SendPreLogin(ip, port, CMD_HEARTBEAT, 0, KJAccountPackets::Heartbeat(m_plain, kPlainSize));
}

// ---- parked requests -------------------------------------------------------------------------

uint32_t KJCommProtocol::PushToWaitQueue(const _zTMSG& msg) {
    // Requests are parked in two rings so that ResendWaitMessage can let the account and catalogue
    // requests go ahead of the media ones. An id that belongs to neither ring is not kept, and the
    // result is 0.
    uint32_t id = KJWord32(msg.id);
    KJCommMsgQueue* parked = IsParkedAccountId(id) ? &m_parkedAccount
                             : IsParkedMediaId(id) ? &m_parkedMedia
                                                   : nullptr;
    if (parked == nullptr) {
        return 0;
    }
    // The worker frees the request's record once this turn is over: the parked one keeps a copy.
    const _zTMSG owned = KJQueuedText::Own(msg);
    // A full ring or an equal request already parked leaves the copy with this method, so it is
    // released here. A stored copy belongs to the ring until it is popped.
    if (parked->PushInBack(owned) != KJCommMsgQueue::kPushStored) {
        KJQueuedText::Release(owned);
        return 0;
    }
    return 1;
}

// Posts at most one parked request per call, and one from the media ring only when the account
// ring is empty. With two account requests and one media request parked, three calls are needed
// and the media request goes last.
uint32_t KJCommProtocol::ResendWaitMessage() {
    if (m_loggedIn.load() == 0) {
        return 0;
    }
    for (KJCommMsgQueue* parked : {&m_parkedAccount, &m_parkedMedia}) {
        if (parked->GetCount() > 0) {
            _zTMSG msg{};
            parked->Pop(msg);
            // The record is released after the post, because the post still reads it. The message
            // keeps the priority it was parked with.
            Post(KJWord32(msg.id), msg.p1, static_cast<intptr_t>(msg.p2), KJWord32(msg.p3));
            KJQueuedText::Release(msg);
            break;
        }
    }
    return 1;
}

uint32_t KJCommProtocol::IsWaitingForResp() {
    // A request asked again later keeps the worker turning until it goes out.
    if (RetryScheduled() || !m_feeds.empty()) {
        return 1;
    }
    // While logged out, parked requests do not count: they cannot leave before the login is
    // answered, so the pending login alone decides.
    if (m_loggedIn.load() == 0) {
        return m_loginPending.load();
    }
    if (m_parkedAccount.GetCount() > 0 || m_parkedMedia.GetCount() > 0) {
        return 1;
    }
    return m_links.AnyWaiting() ? 1 : 0;
}

// ---- lost requests -------------------------------------------------------------------------

void KJCommProtocol::ResendMsg(const KJWaitRecord& lost) {
    // The reason is read once, before the steps below run. Callers therefore set the network error
    // first.
    intptr_t err = ErrorWord();
    intptr_t p2 = static_cast<intptr_t>(lost.p2);
    for (const LostAnswer& a : kLostAnswers) {
        if (a.request == lost.id) {
            // The user id request is in the table but is a login request too: the pending flag
            // must fall and a later try be arranged before its failure is posted.
            if (lost.id == PREQ_GET_ALL_USER_ID) {
                m_loginPending.store(0);
                AccountFailed(lost.id, lost.p1, lost.p2, GetNetError());
            }
            Post(a.answer, kFailed, a.reason == Reason::Error ? err : 0, PRIO_FIRST);
            return;
        }
    }
    _zTMSG page{lost.id, lost.p1, lost.p2, 0};
    switch (lost.id) {
    case PREQ_REGISTER:
    case PREQ_LOGIN:
        // Left pending, the lost login would park every later request for good.
        m_loginPending.store(0);
        AccountFailed(lost.id, lost.p1, lost.p2, GetNetError());
        Post(lost.id == PREQ_LOGIN ? PANS_LOGIN : PANS_REGISTER, kFailed, err, PRIO_NORMAL);
        return;
    case PREQ_GET_COVER:
        Post(PANS_COVER, kFailed, static_cast<intptr_t>(lost.p1), PRIO_FIRST);
        return;
    // Sent again by the stream handler, which knows how often is enough.
    case PREQ_GET_MAG_INFO:
        Post(PANS_MAG_INFO, kFailed, static_cast<intptr_t>(lost.p1), PRIO_FIRST);
        return;
    case PREQ_APPLY_SESSION:
        Post(PANS_SESSION, kFailed, static_cast<intptr_t>(lost.p1), PRIO_FIRST);
        return;
    case PREQ_GET_PAGE_INDEX:
        Post(PANS_PAGE_INDEX, kFailed, static_cast<intptr_t>(lost.p1), PRIO_FIRST);
        return;
    case PREQ_GET_MAGAZINE:
        // A lost page is posted again as long as the wait lists allow it, and the try is noted
        // there each time. Once they refuse, the note is removed, so a later request for the page
        // starts afresh, and the failure is posted.
        if (m_waits.IsReSendMsg(page)) {
            m_waits.AppendReSendMsg(page);
            Post(lost.id, lost.p1, p2, PRIO_NORMAL);
            return;
        }
        m_waits.DelReSendMsg(page);
        Post(PANS_MAGAZINE, kFailed, static_cast<intptr_t>(lost.p1), PRIO_FIRST);
        return;
    case PREQ_GET_AD_PAGE:
        // The two ad answers fail the other way round: p1 keeps the request's value and p2 is -1.
        Post(PANS_AD_PAGE, lost.p1, -1, PRIO_FIRST);
        return;
    case PREQ_GET_AD_UPDATE_LIST:
        Post(PANS_AD_UPDATE_LIST, lost.p1, -1, PRIO_FIRST);
        return;
    case PREQ_GET_PAYMENT_INFO:
        ToScreens(ANS_ERROR, static_cast<uintptr_t>(err), PAYMSG_START);
        Post(PANS_PAYMENT_INFO, kFailed, 0, PRIO_FIRST);
        return;
    case PREQ_CONTINUE_SESSION:
        Post(PANS_CONTINUE_SESSION, kFailed, err, PRIO_FIRST);
        return;
    // Requests such as the heartbeat and the update have no failure answer and end here silently.
    default:
        return;
    }
}

void KJCommProtocol::ClearAllWaitMsg() {
    // Every request still waiting ends here with its failure; forgotten, a screen would wait for
    // it for good.
    KJWaitRecord r{};
    while (m_waits.TakeLast(LINK_ACCOUNT, &r) || m_waits.TakeLast(LINK_BUSINESS, &r)) {
        // Set again for each record, since the work done for the one before may have changed the
        // error that ResendMsg reads.
        SetNetError(NETERR_RECV_FAILED);
        ResendMsg(r);
    }
    // The account and business lists are drained above, the last request first. ClearAll deals
    // with what is left, and a record it hands back is failed like the others.
    if (m_waits.ClearAll(&r)) {
        ResendMsg(r);
    }
    // Feed requests are in none of the wait lists, so they are failed separately.
    FailFeeds(NETERR_RECV_FAILED);
}

void KJCommProtocol::AnalyseWaitTimeOut() {
    // One reading of the clock serves both loops, so all requests are judged at the same moment.
    uint32_t now = KJFile::GetTime();
    for (const KJWaitRecord& lost : m_waits.TakeTimedOut(now)) {
        SetNetError(NETERR_RECV_FAILED);
        ResendMsg(lost);
    }
    // Feed requests have no wait list: they time out as the business server's do.
    while (!m_feeds.empty() && now - m_feeds.front().sentMs >= KJWaitLists::kServerWaitFrom * 1000u) {
        // The front is the oldest request, so the loop may stop at the first one still in time.
        // The unsigned difference stays right when the clock wraps: sent at 0xFFFFFF00 and looked
        // at when it reads 0x100, the age is 512 ms.
        m_feeds.pop_front();
        SetNetError(NETERR_RECV_FAILED);
        Post(PANS_XML, kFailed, NETERR_RECV_FAILED, PRIO_FIRST);
    }
}

// ---- account retries -------------------------------------------------------------------------

void KJCommProtocol::AccountFailed(uint32_t id, uintptr_t p1, uintptr_t p2, uint32_t err) {
    // Keeps one retry entry per request id, with a delay that grows with each failure. Other
    // requests are ignored here, as their failure was already answered.
    if (!IsLoginRequest(id)) {
        return;
    }
    auto it = std::find_if(m_retries.begin(), m_retries.end(),
                           [id](const Retry& r) { return r.id == id; });
    // Only an error on the way is worth another try. Any other error drops the entry, and with it
    // the count of failures.
    if (!NetErrorOnTheWay(err)) {
        if (it != m_retries.end()) {
            m_retries.erase(it);
        }
        return;
    }
    if (it == m_retries.end()) {
        // The parameters come from the first failure. A later one finds the entry and leaves them
        // alone, which matters because UnpackData reports its failures with zeros.
        m_retries.push_back(Retry{id, p1, p2, 0, 0});
        it = m_retries.end() - 1;
    }
    ++it->failures;
    // The delay doubles from kRetryFirstMs: the first failure shifts by 0, the second by 1, and
    // from the sixth on by 5, 32 times the first delay, unless kRetryMaxMs is reached earlier.
    uint32_t shift = it->failures - 1 < 5 ? it->failures - 1 : 5;
    uint32_t delay = std::min<uint32_t>(kRetryFirstMs << shift, kRetryMaxMs);
    it->dueMs = KJFile::GetTime() + delay;
    // 0 in dueMs means "not scheduled", so a due time that happens to fall on 0 is moved by one
    // millisecond.
    if (it->dueMs == 0) {
        it->dueMs = 1;
    }
    printf("KJCommProtocol : 0x%x failed (%u), asked again in %u ms\n", id, err, delay);
}

// Removing the entry also forgets its failures, so the next failure starts again with the shortest
// delay.
void KJCommProtocol::AccountAnswered(uint32_t id) {
    m_retries.erase(std::remove_if(m_retries.begin(), m_retries.end(),
                                   [id](const Retry& r) { return r.id == id; }),
                    m_retries.end());
}

void KJCommProtocol::PostDueRetries() {
    uint32_t now = KJFile::GetTime();
    for (Retry& r : m_retries) {
        // The signed difference works across the clock's wrap: due at 0xFFFFFFF0 and checked at
        // 0x10, it is 32, hence due.
        if (r.dueMs != 0 && static_cast<int32_t>(now - r.dueMs) >= 0) {
            // The entry stays with its count of failures; only the date is cleared. The request is
            // thus posted once, and its next failure gets the longer delay.
            r.dueMs = 0;
            Post(r.id, r.p1, static_cast<intptr_t>(r.p2), PRIO_NORMAL);
        }
    }
}

// An entry with date 0 has been posted and awaits its outcome, so it does not count as scheduled.
bool KJCommProtocol::RetryScheduled() {
    return std::any_of(m_retries.begin(), m_retries.end(),
                       [](const Retry& r) { return r.dueMs != 0; });
}

// ---- receiving -----------------------------------------------------------------------------

uint32_t KJCommProtocol::CheckIfAnyNetworkData() {
    // One turn of the worker: overdue logins are posted first, then one parked request, then the
    // links are read until one of them has delivered a reply. As the loop stops there, a link
    // earlier in kPolledLinks is served before the later ones, and m_net holds one reply at a
    // time.
    PostDueRetries();
    ResendWaitMessage();
    uint32_t handled = 0;
    bool done = false;
    for (uint8_t link : kPolledLinks) {
        PollLink(link, &handled, &done);
        if (done) {
            break;
        }
    }
    return handled;
}

// False means there was no socket to wait on and no time has passed. True covers the rest: data at
// hand, data arriving, and the time running out.
bool KJCommProtocol::WaitForNetworkData(uint32_t ms) {
    // Only the transports the poll reads: a socket nobody reads would end every wait at once.
    pollfd fds[std::size(kPolledLinks)]{};
    nfds_t n = 0;
    for (uint8_t link : kPolledLinks) {
        IServerLink* t = m_links.Transport(link);
        if (t == nullptr) {
            continue;
        }
        // Data a transport already reports ends the wait before it begins, even if its socket
        // stays silent.
        if (t->IsAnyDataForRecv() != 0) {
            return true;
        }
        const int socket = t->Socket();
        if (socket >= 0) {
            fds[n++] = pollfd{socket, POLLIN, 0};
        }
    }
    if (n == 0) {
        return false;
    }
    // An interrupted wait only ends the turn's pause early.
    poll(fds, n, static_cast<int>(ms));
    return true;
}

void KJCommProtocol::PollLink(uint8_t link, uint32_t* handled, bool* done) {
    IServerLink* t = m_links.Transport(link);
    if (t == nullptr) {
        return;
    }
    if (link != LINK_FEED) {
        // Handed over on each poll, even when there is nothing to read, so the wait lists know the
        // link's last traffic. Feed requests have no wait list to tell.
        m_waits.SetExchangeTime(link, t->GetLastExchangeTime());
    }
    if (t->IsAnyDataForRecv() == 0) {
        return;
    }
    // Only an error of this receive counts, not one an earlier failure left behind.
    uint32_t before = GetNetError();
    SetNetError(NETERR_NONE);
    uint32_t length = 0;
    int got = t->Recv(m_net.data(), length);
    uint32_t err = GetNetError();
    if (err == NETERR_NONE) {
        // A receive that set no error puts the earlier one back, so polling an idle or healthy
        // link does not wipe a reason that someone may still ask for.
        SetNetError(before);
    }
    if (got != 0 && length > 0) {
        *done = true;
        // A feed reply has no protocol head and would fail the checks in Dispatch, so it goes
        // straight to its handler. It ends the poll but leaves handled as it was.
        if (link == LINK_FEED) {
            ReqXMLAck(m_net.data(), length);
            return;
        }
        *handled = Dispatch(link, length);
        return;
    }
    if (got != 0 && t->IsHttp()) {
        // An empty HTTP body is no reply: the request it answers failed.
        FailLink(link, NETERR_BAD_HEADER);
        return;
    }
    // After other errors the request stays in its wait list, where the reply can still arrive or
    // the time limit ends it.
    if (err == NETERR_RECV_FAILED || err == NETERR_BAD_HEADER || err == NETERR_HTTP_STATUS) {
        // The reply is lost for good (cut, malformed or refused): so is the request.
        FailLink(link, err);
    }
}

void KJCommProtocol::FailLink(uint8_t link, uint32_t err) {
    // The error is set before anything else because ResendMsg takes its reason from it.
    SetNetError(err);
    if (link == LINK_FEED) {
        FailFeeds(err);
        return;
    }
    KJWaitRecord r{};
    // Without a readable head there is no sequence number to match, so the request the link's wait
    // list gives out last is taken to be the one that failed.
    if (m_waits.TakeLast(link, &r)) {
        ResendMsg(r);
    }
}

void KJCommProtocol::FailFeeds(uint32_t err) {
    // One failure is posted for each feed request, so the receiver gets as many answers as it
    // asked for.
    while (!m_feeds.empty()) {
        m_feeds.pop_front();
        Post(PANS_XML, kFailed, static_cast<intptr_t>(err), PRIO_FIRST);
    }
}

uint32_t KJCommProtocol::Dispatch(uint8_t link, uint32_t length) {
    XT_HEAD head{};
    // The head is copied out of the byte buffer, which need not be aligned for it. It stays zeroed
    // when too few bytes came.
    if (length >= XT_HEAD_SIZE) {
        memcpy(&head, m_net.data(), XT_HEAD_SIZE);
    }
    // The tests run from left to right. bodyLength is limited to the buffer before it is added to
    // the head size, so a value such as 0xFFFFFFFF is refused instead of wrapping to a small sum.
    // Bytes behind the stated body are tolerated.
    if (length < XT_HEAD_SIZE || head.start != XT_START_REPLY || head.bodyLength > kNetBufferSize ||
        length < head.bodyLength + XT_HEAD_SIZE) {
        FailLink(link, NETERR_BAD_HEADER);
        return 0;
    }
    return UnpackData(&head, m_net.data() + XT_HEAD_SIZE) != 0 ? 1 : 0;
}

uint32_t KJCommProtocol::UnpackData(const XT_HEAD* head, const uint8_t* body) {
    KJWaitRecord matched{};
    // The record is taken out first, so the request no longer waits however its answer turns out.
    // When no request has this number, matched keeps its zeros.
    m_waits.TakeBySequence(head->sequence, &matched);
    uint32_t length = head->bodyLength;
    switch (head->command) {
    case CMD_REGISTER_ACK: {
        bool forLogin = false;
        {
            KJCriLock lock(m_accountLock);
            forLogin = m_loginRegistration != 0;
        }
        // The account was set for a login, so a registration answer arriving now must not
        // overwrite its id.
        if (forLogin) {
            return 0;
        }
        uint32_t ok = RegisterAck(body, length);
        if (ok != 0) {
            AccountAnswered(PREQ_REGISTER);
        } else {
            AccountFailed(PREQ_REGISTER, 0, 0, GetNetError());
        }
        Post(PANS_REGISTER, ok != 0 ? 1 : kFailed, ok != 0 ? 0 : ErrorWord(), PRIO_NORMAL);
        return ok;
    }
    case CMD_LOGIN_ACK: {
        uint32_t ok = LoginAck(body, length);
        // Cleared for both outcomes and before AccountFailed, so that a later login can be posted
        // again.
        m_loginPending.store(0);
        if (ok != 0) {
            AccountAnswered(PREQ_LOGIN);
            // Set after LoginAck has stored the session key and the business address: from here on
            // requests pass the login test and use both.
            m_loggedIn.store(1);
            // The list was gathered under the earlier login; it fills again from the list caches
            // and from purchases.
            EmptyBoughtList();
            // The account link is closed after a login and after a continued session. The requests
            // that need it connect it again through ConnectServ.
            m_links.DisConnectServ(LINK_ACCOUNT);
            Post(PANS_LOGIN, 1, 0, PRIO_NORMAL);
            return 1;
        }
        AccountFailed(PREQ_LOGIN, 0, 0, GetNetError());
        // In online mode a failed login does not shut requests out: the state stays logged in with
        // the stored user's id. The failure is posted all the same.
        if (KJGStatus::GetInst()->GetTulveIni().netMode == NETMODE_ONLINE) {
            m_loggedIn.store(1);
            KJCriLock lock(m_accountLock);
            m_userId = KJUserInfo::GetInst()->GetUserID();
        }
        Post(PANS_LOGIN, kFailed, ErrorWord(), PRIO_NORMAL);
        return 0;
    }
    case CMD_CONTINUE_SESSION_ACK:
        // The result is not looked at: the session counts as continued whatever code the answer
        // carries.
        ReqContinueSessionKeyAck(body, length);
        m_links.DisConnectServ(LINK_ACCOUNT);
        Post(PANS_CONTINUE_SESSION, 1, 0, PRIO_NORMAL);
        return 1;
    case CMD_GET_ALL_USER_ID_ACK: {
        uint32_t ok = ReqAllUserIDAck(body, length);
        m_loginPending.store(0);
        if (ok != 0) {
            AccountAnswered(PREQ_GET_ALL_USER_ID);
            Post(PANS_ALL_USER_ID, 1, 0, PRIO_NORMAL);
        } else {
            AccountFailed(PREQ_GET_ALL_USER_ID, 0, 0, GetNetError());
            Post(PANS_ALL_USER_ID, kFailed, ErrorWord(), PRIO_FIRST);
        }
        return ok;
    }
    case CMD_HEARTBEAT_ACK:
        return HeartbeatAck(body, length);
    case CMD_GET_MAG_LIST_ACK:
        return ReqMagListAck(body, length);
    case CMD_GET_MAG_CLASS_ACK:
        return ReqMagClassAck(body, length);
    case CMD_GET_LIST_BY_CLASS_ACK:
        return ReqMagInfoByNameAck(body, length);
    case CMD_GET_MAG_PRICE_ACK:
        return ReqMagPriceAck(body, length, matched);
    // The answer is handled together with its request, because the issue that was bought is taken
    // from there.
    case CMD_BUY_MAG_ACK:
        return ReqBuyMagAck(body, length, matched);
    case CMD_GET_BALANCE_ACK:
        // Balance, subscription and card payment share one answer layout and differ in the id that
        // is posted.
        return ReqBalanceInfoAck(body, length, PANS_BALANCE);
    case CMD_APPLY_VIP_ACK:
        return ReqBalanceInfoAck(body, length, PANS_APPLY_VIP);
    case CMD_PAY_BY_CARD_ACK:
        return ReqBalanceInfoAck(body, length, PANS_PAY_BY_CARD);
    case CMD_CANCEL_VIP_ACK:
        return CancelVIPAck(body, length);
    case CMD_MODIFY_USER_ACK:
        return ReqModifyUserAck(body, length);
    case CMD_NOMINATE_FRIEND_ACK:
        return ReqNominateFriendAck(body, length);
    case CMD_GET_PAYMENT_INFO_ACK:
        return ReqPaymentInfoAck(body, length);
    case CMD_GET_UPDATE_ACK:
        // Server data go into the update archive only when the reader asked for them.
        return matched.id == PREQ_GET_UPDATE ? ReqUpdatePacketAck(body, length) : 0;
    case CMD_GET_MAG_PICS_ACK: {
        uint32_t ok = ReqMagPicsAck(body, length);
        if (ok != 0) {
            // Which list the covers belong to is known from the request alone, so its kind and id
            // are posted back.
            Post(PANS_MAG_PICS, Low8(matched.p1), Low16(matched.p2), PRIO_NORMAL);
        } else {
            Post(PANS_MAG_PICS, kFailed, ErrorWord(), PRIO_NORMAL);
        }
        return ok;
    }
    case CMD_GET_PAGE_BY_SEQ_ACK:
        return MediaAnswer(ReqPageBySeqAck(body, length), PANS_COVER, 0, matched);
    case CMD_APPLY_SESSION_ACK:
        return MediaAnswer(ApplySessionAck(body, length), PANS_SESSION, 0, matched);
    case CMD_GET_PAGE_INDEX_SE_ACK:
        // A success id of 0 tells MediaAnswer that the handler has posted its own success; a
        // failure is still posted by MediaAnswer.
        return MediaAnswer(ReplacedPageIndexAck(body, length), 0, 0, matched);
    case CMD_PUSH_MAGAZINE:
        return MediaAnswer(ReqPushMagAck(body, length, matched), 0, 0, matched);
    default:
        return 0;
    }
}

uint32_t KJCommProtocol::MediaAnswer(uint32_t ok, uint32_t okId, uintptr_t okP1,
                                     const KJWaitRecord& waiting) {
    if (waiting.id == 0) {
        // The request was given up, and its failure answered, already.
        return ok;
    }
    const auto issue = static_cast<intptr_t>(KJWord32(waiting.p1));
    if (ok != 0 && okId != 0) {
        Post(okId, okP1, issue, PRIO_NORMAL);
    }
    if (ok != 0) {
        return ok;
    }
    // Dropping the login comes before the failure is posted, so a receiver that asks again at once
    // finds its request parked behind a new login.
    if (LoginForgotten(waiting.id, GetNetError())) {
        ReLogin();
    }
    for (uint32_t i = 0; i < sizeof kMediaAnswers / sizeof kMediaAnswers[0]; ++i) {
        // Finds the failure answer that belongs to the request. A waiting request that is not in
        // the table ends without one.
        if (kMediaAnswers[i].request == waiting.id) {
            Post(kMediaAnswers[i].answer, kFailed, issue, PRIO_NORMAL);
        }
    }
    return 0;
}

void KJCommProtocol::ReLogin() {
    // The next request then parks and asks for the login; the parked ones follow it out.
    m_loggedIn.store(0);
}

// Sorts a result code into go on (1) or stop (0). Several codes go on although they set a network
// error: they are outcomes of a purchase or subscription, with more to read behind them. A result
// of 1 therefore does not mean that there is no error.
uint32_t KJCommProtocol::CheckRet(uint8_t code, const uint8_t* body, uint32_t length) {
    switch (code) {
    case NETERR_NONE:
        // Set for any answer with this code, whatever it answers. ReqBuyMagAck reads the value
        // directly after its own check.
        m_buyResult = BUYRES_BOUGHT;
        return 1;
    case 1: {
        // A redirect names its target in byte 1 and the address in bytes 2 to 5. A shorter body is
        // ignored. Either way the request counts as failed, and no network error is set here.
        if (body != nullptr && length >= kRedirectBytes) {
            uint32_t ip = 0;
            memcpy(&ip, body + 2, sizeof ip);
            m_links.Redirect(body[1], ip);
        }
        return 0;
    }
    case NETERR_ID_REJECTED:
        SetNetError(code);
        ToScreens(ANS_ERROR, NETERR_ID_REJECTED, NETERR_ID_REJECTED);
        return 0;
    case NETERR_SRV_128:
        SetNetError(code);
        m_buyResult = BUYRES_3;
        return 1;
    case NETERR_SRV_129:
        SetNetError(code);
        m_buyResult = BUYRES_2;
        return 1;
    case NETERR_SRV_130:
        SetNetError(code);
        m_buyResult = BUYRES_0;
        return 1;
    case NETERR_SRV_131:
    case NETERR_ALREADY_SUBSCRIBED:
        SetNetError(code);
        return 1;
    case NETERR_SRV_2:
    case NETERR_SRV_3:
    case NETERR_LOGIN_NO_USER_4:
    case NETERR_LOGIN_NO_USER_5:
    case NETERR_LOGIN_BAD_PASSWORD:
    case NETERR_SRV_7:
    case NETERR_PUSH_END_8:
    case NETERR_SESSION_LOST_9:
    case NETERR_SRV_16:
    case NETERR_SESSION_LOST_17:
    case NETERR_PUSH_END_32:
    case NETERR_SRV_33:
    case NETERR_CARD_135:
    case NETERR_CARD_136:
    case NETERR_CARD_137:
    case NETERR_CARD_138:
        SetNetError(code);
        return 0;
    default:
        // Codes not listed are not passed on; they are reported under this common error.
        SetNetError(NETERR_SEND_FAILED);
        return 0;
    }
}

// ---- account answers ---------------------------------------------------------------------

uint32_t KJCommProtocol::Passed(CRecvPacket& in, const uint8_t* body, uint32_t length) {
    uint8_t code = 0;
    in >> code;
    // The length test keeps an empty body from passing: no code can be read from it, and the 0
    // left in code would look like success. On return the cursor stands behind the code, where the
    // readers go on, while CheckRet gets the whole body for its redirect bytes.
    return length > 0 && CheckRet(code, body, length) != 0 ? 1 : 0;
}

void KJCommProtocol::StoreUser(uint32_t userId, const kjchar* nick) {
    char password[kPasswordBytes] = {};
    {
        KJCriLock lock(m_accountLock);
        // The password is copied under the lock, and the record is written after the lock is
        // released, so the file is not written while others wait for the account.
        memcpy(password, m_password, sizeof password);
    }
    KJUserInfo* user = KJUserInfo::GetInst();
    _zBaseUserInof record{};
    // The stored record is read first and changed in place, so the fields not touched below keep
    // their values.
    user->GetBasicUserInfo(record);
    // A password the record cannot store leaves the stored one.
    if (strnlen(password, sizeof password) <= KJUserInfo::kMaxPassword) {
        memcpy(record.password, password, sizeof record.password);
    }
    record.userId = userId;
    // No nick leaves the stored one. A nick of kNickUnits units or more is cut to one less, and
    // the cleared field ends it with a zero.
    if (nick != nullptr) {
        memset(record.nick, 0, sizeof record.nick);
        memcpy(record.nick, nick,
               std::min(kjstrlen(nick), KJUserInfo::kNickUnits - 1) * sizeof(kjchar));
    }
    user->SetBasicUserInfo(record);
    user->WriteBaseUserInfo();
}

uint32_t KJCommProtocol::RegisterAck(const uint8_t* body, uint32_t length) {
    CRecvPacket in(body, length);
    if (Passed(in, body, length) == 0) {
        return 0;
    }
    // A 4-byte user id and the login value must be left behind the code.
    if (in.Left() < 4 + kKeyBytes) {
        SetNetError(NETERR_BAD_HEADER);
        return 0;
    }
    KJRegisterAnswer answer{};
    KJAccountPackets::ReadRegister(in, &answer);
    {
        KJCriLock lock(m_accountLock);
        m_userId = answer.userId;
        // Login puts this value into its packet, so it is stored together with the id it belongs
        // to.
        memcpy(m_loginValue, answer.loginValue, kKeyBytes);
    }
    // Called after the lock is released, because StoreUser takes the same lock.
    StoreUser(answer.userId, answer.nick);
    return 1;
}

uint32_t KJCommProtocol::LoginAck(const uint8_t* body, uint32_t length) {
    CRecvPacket in(body, length);
    if (Passed(in, body, length) == 0) {
        return 0;
    }
    // Without its session key and business server the answer is no login.
    if (in.Left() < kKeyBytes + 8 + 2 + 1) {
        // Nothing has been stored at this point, so a short answer leaves the earlier key and
        // addresses in use.
        SetNetError(NETERR_BAD_HEADER);
        return 0;
    }
    KJLoginAnswer answer{};
    KJAccountPackets::ReadLogin(in, &answer);
    // An offered update stores its version and server, a lower flag clears the pending mark, and a
    // higher one leaves all three alone. The server in force afterwards is handed back from the
    // same step, so it agrees with the settings just written.
    const uint32_t updateServer = KJGStatus::GetInst()->ChangeTulveIni([&answer](_zTTULVEINI& ini) {
        if (answer.updateFlag == KJAccountPackets::kUpdateOffered) {
            ini.newVersion = answer.newVersion;
            ini.updateServer = answer.updateServer;
        } else if (answer.updateFlag < KJAccountPackets::kUpdateOffered) {
            ini.updatePending = 0;
        }
        ini.accountMode = answer.accountMode;
        return ini.updateServer;
    });
    m_links.SetBusinessAddress(answer.business);
    m_links.SetUpdateAddress(updateServer);
    {
        KJCriLock lock(m_accountLock);
        memcpy(m_sessionKey, answer.sessionKey, kKeyBytes);
    }
    // The login answer brings no user id, so the one the login was sent with is stored again
    // beside the new nick.
    StoreUser(GetUserID(), answer.nick);
    return 1;
}

uint32_t KJCommProtocol::ReqContinueSessionKeyAck(const uint8_t* body, uint32_t length) {
    if (length > 0) {
        // Called for its effects, a redirect or a network error, not for its result.
        CheckRet(body[0], body, length);
    }
    return 1;
}

uint32_t KJCommProtocol::ReqAllUserIDAck(const uint8_t* body, uint32_t length) {
    CRecvPacket in(body, length);
    if (Passed(in, body, length) == 0) {
        return 0;
    }
    uint32_t ids[KJAccountPackets::kMaxUserIds] = {};
    // Looks at the count without moving the cursor: length minus what is left is the index of the
    // next unread byte. ReadUserIds then reads the count again itself.
    uint8_t stated = in.Left() > 0 ? *(body + length - in.Left()) : 0;
    // A count of 3 needs 1 + 12 = 13 bytes. Above kMaxUserIds only that many ids are demanded.
    if (in.Left() < 1 + 4u * std::min<uint32_t>(stated, KJAccountPackets::kMaxUserIds)) {
        SetNetError(NETERR_BAD_HEADER);
        return 0;
    }
    uint8_t n = KJAccountPackets::ReadUserIds(in, ids);
    if (n == 0) {
        // The service knows no account of this device: an answer, not a failure on the way.
        SetNetError(NETERR_NONE);
        return 0;
    }
    // Without a list to fill, the answer still counts as a success.
    if (m_users != nullptr) {
        // Replaced in one step: a screen never reads the list empty or half filled.
        m_users->Refill(ids, std::min<size_t>(n, KJAccountPackets::kMaxUserIds));
    }
    return 1;
}

uint32_t KJCommProtocol::HeartbeatAck(const uint8_t* body, uint32_t length) {
    return KJAccountPackets::HeartbeatEchoed(body, length) ? 1 : 0;
}

// ---- catalogue requests --------------------------------------------------------------------

uint32_t KJCommProtocol::GetMagInfoList(uint32_t ip, uint32_t port, uint8_t type, uint8_t sub) {
    return SendSession(ip, port, CMD_GET_MAG_LIST,
                       KJCatalogPackets::MagList(m_plain, kPlainSize, GetUserID(), type, sub));
}

uint32_t KJCommProtocol::GetMagPicsEx(uint32_t ip, uint32_t port, uint8_t kind, uint16_t id) {
    // With no usable cached list there is no cover to ask for, and 2 makes SendRequest answer as
    // if all were present.
    if (GetMagIssueIDFromFile(kind, id) == 0) {
        return 2;
    }
    uint32_t missing[KJCatalogPackets::kMaxPictureIds];
    uint8_t n = 0;
    for (uint32_t magId : m_collected) {
        // Covers beyond the limit are left out: of 130 missing ones 100 are asked for. The other
        // 30 still have no cover file, so a later call finds them.
        if (!KJListCache::HasCover(magId) && n < KJCatalogPackets::kMaxPictureIds) {
            missing[n++] = magId;
        }
    }
    if (n == 0) {
        return 2;
    }
    return GetMagPics(ip, port, missing, n);
}

uint32_t KJCommProtocol::GetMagPics(uint32_t ip, uint32_t port, const uint32_t* ids, uint8_t n) {
    return SendSession(ip, port, CMD_GET_MAG_PICS,
                       KJCatalogPackets::MagPics(m_plain, kPlainSize, GetUserID(), ids, n));
}

uint32_t KJCommProtocol::GetMagClass(uint32_t ip, uint32_t port, uint8_t type) {
    return SendSession(ip, port, CMD_GET_MAG_CLASS,
                       KJCatalogPackets::MagClass(m_plain, kPlainSize, GetUserID(), type));
}

uint32_t KJCommProtocol::GetMagListByClass(uint32_t ip, uint32_t port, uint16_t classId,
                                           uint8_t kind) {
    return SendSession(
        ip, port, CMD_GET_LIST_BY_CLASS,
        KJCatalogPackets::ListByClass(m_plain, kPlainSize, GetUserID(), kind, classId));
}

// Fills m_collected with the title ids of a cached list, for the cover and fee requests that
// follow. It is cleared first, so a missing or unreadable cache leaves it empty. 1 means there is
// at least one id.
uint32_t KJCommProtocol::GetMagIssueIDFromFile(uint8_t kind, uint16_t id) {
    m_collected.clear();
    kjchar path[KJPath::kFullUnits];
    KJListForm form = KJListForm::ByType;
    // Kind 7 makes id a class. Otherwise id picks the file: 0 takes the list 0 with sub 5, 1 to 3
    // the hot list of that type, and anything higher has none.
    if (kind == 7) {
        KJListCache::ClassPath(id, path, 0);
        form = KJListForm::ByClass;
    } else if (id == 0) {
        KJListCache::ListPath(0, 5, path, 0);
    } else if (id <= 3) {
        KJListCache::ListPath(static_cast<uint8_t>(id), LISTSUB_HOT, path, 0);
    } else {
        return 0;
    }
    std::vector<uint8_t> bytes;
    std::vector<_MAG_CATALOG_ITEM> items;
    KJListHead head{};
    if (!KJListCache::ReadFile(path, &bytes) ||
        !KJCatalogPackets::ReadList(bytes.data(), static_cast<uint32_t>(bytes.size()), form, &head,
                                    &items, nullptr) ||
        head.result != 0 || head.count > KJCatalogPackets::kMaxClassRecords) {
        return 0;
    }
    for (const _MAG_CATALOG_ITEM& item : items) {
        m_collected.push_back(item.magId);
        // Reading the cache also refreshes the bought list, which a login empties.
        if (item.bought == 1) {
            SetBuyState(item.magId);
        }
    }
    return m_collected.empty() ? 0 : 1;
}

uint32_t KJCommProtocol::ListAnswer(const uint8_t* body, uint32_t length, uint8_t form,
                                    uint32_t failId) {
    KJListHead head{};
    KJListForm f = static_cast<KJListForm>(form);
    // Common path of the three list answers: check the code, check the whole body, write it to the
    // cache, post. The answer that is posted names just the list; the records are to be read from
    // the cache, so the file is written before the post.
    if (length == 0 || CheckRet(body[0], body, length) == 0) {
        Post(failId, kFailed, ErrorWord(), PRIO_NORMAL);
        return 0;
    }
    // Both outputs are null, so the records are checked and then dropped; the cache keeps the raw
    // body.
    if (!KJCatalogPackets::ReadList(body, length, f, &head, nullptr, nullptr)) {
        // Over its caps or cut short: nothing of it is kept.
        SetNetError(NETERR_BAD_HEADER);
        Post(failId, kFailed, ErrorWord(), PRIO_NORMAL);
        return 0;
    }
    switch (f) {
    case KJListForm::ByType:
        KJListCache::CreateMagListCache(head.kind, head.sub, body, length);
        Post(PANS_MAG_LIST, head.kind, head.sub, PRIO_NORMAL);
        break;
    case KJListForm::Categories:
        KJListCache::CreateMagListCache(head.kind, LISTSUB_CLASS, body, length);
        Post(PANS_MAG_CLASS, head.kind, 0, PRIO_NORMAL);
        break;
    case KJListForm::ByClass:
        KJListCache::CreateMagListCache(head.classId, body, length);
        Post(PANS_LIST_BY_CLASS, head.classId, head.kind, PRIO_NORMAL);
        break;
    }
    return 1;
}

uint32_t KJCommProtocol::ReqMagListAck(const uint8_t* body, uint32_t length) {
    return ListAnswer(body, length, static_cast<uint8_t>(KJListForm::ByType), PANS_MAG_LIST);
}

uint32_t KJCommProtocol::ReqMagClassAck(const uint8_t* body, uint32_t length) {
    return ListAnswer(body, length, static_cast<uint8_t>(KJListForm::Categories), PANS_MAG_CLASS);
}

uint32_t KJCommProtocol::ReqMagInfoByNameAck(const uint8_t* body, uint32_t length) {
    return ListAnswer(body, length, static_cast<uint8_t>(KJListForm::ByClass), PANS_LIST_BY_CLASS);
}

uint32_t KJCommProtocol::ReqMagPicsAck(const uint8_t* body, uint32_t length) {
    std::vector<KJCoverPicture> pictures;
    if (length == 0 || CheckRet(body[0], body, length) == 0) {
        return 0;
    }
    if (!KJCatalogPackets::ReadPictures(body, length, &pictures)) {
        SetNetError(NETERR_BAD_HEADER);
        return 0;
    }
    for (const KJCoverPicture& p : pictures) {
        // A picture of length 0 may yield no file without harm. A failed write of real data is
        // taken as a storage problem: the mode changes to offline, the screens are told, and the
        // remaining pictures are not tried. Those written before it stay.
        if (KJListCache::CreateCoverCache(p.magId, p.data, p.length) == 0 && p.length > 0) {
            SetNetError(NETERR_STORE_WRITE);
            KJGStatus::GetInst()->ChangeTulveIni(
                [](_zTTULVEINI& ini) { ini.netMode = NETMODE_OFFLINE; });
            ToScreens(MSG_STORE_WRITE_FAILED, 0, 0);
            return 0;
        }
    }
    return 1;
}

// ---- feeds ----------------------------------------------------------------------------------

void KJCommProtocol::SetUrlClassID(const char* classId) {
    KJCriLock lock(m_accountLock);
    memset(m_classId, 0, sizeof m_classId);
    // A class id that does not fit with its terminator leaves the field empty instead of being cut
    // to a different id.
    if (classId != nullptr && strnlen(classId, sizeof m_classId) < sizeof m_classId) {
        strcpy(m_classId, classId);
    }
}

std::string KJCommProtocol::FeedRequestText(const char* name, uint8_t kind) {
    // An empty text means there is nothing to send, and ReqXML turns it into 0.
    if (name == nullptr) {
        return {};
    }
    // At most kFeedUrlBytes - 1 bytes are looked at. ReqXML cuts the name at the same length for
    // its record, so the text sent and the url kept agree.
    std::string n(name, strnlen(name, kFeedUrlBytes - 1));
    if (n.empty()) {
        return {};
    }
    switch (kind) {
    case XMLREQ_CHANNEL:
        return "channelList?ClassID=" + n;
    case XMLREQ_SYSMSG:
        return "MSGCONTENT?ID=" + n;
    case XMLREQ_DIRECTORY:
        return n + "?type=main";
    case XMLREQ_NEWS_LIST: {
        // SetUrlClassID may replace the id at any time, so the text is put together under the
        // lock.
        KJCriLock lock(m_accountLock);
        return n + "?reqRSS=" + m_classId;
    }
    case XMLREQ_MSGLIST:
        return n + "?USRID=" + std::to_string(GetUserID());
    default:
        return n;
    }
}

uint32_t KJCommProtocol::ReqXML(uint32_t ip, uint32_t port, const char* name, uint8_t kind,
                                uint8_t index) {
    std::string text = FeedRequestText(name, kind);
    if (text.empty()) {
        return 0;
    }
    if (Pack(ip, port, reinterpret_cast<const uint8_t*>(text.data()),
             static_cast<int32_t>(text.size())) == 0) {
        return 0;
    }
    // Joined only after the send succeeded. The order of this queue is what pairs replies with
    // requests, so an entry for something never sent would shift the replies that follow.
    m_feeds.push_back(FeedWait{std::string(name, strnlen(name, kFeedUrlBytes - 1)), kind, index,
                               KJFile::GetTime()});
    return 1;
}

void KJCommProtocol::ReqXMLAck(const uint8_t* body, uint32_t length) {
    if (m_feeds.empty()) {
        // A reply that no request waits for is dropped, since neither its name nor its kind is
        // known.
        return;
    }
    // The oldest request gets the reply. It is taken out before the length is judged, so that a
    // reply too short to keep still uses up its request.
    FeedWait w = m_feeds.front();
    m_feeds.pop_front();
    if (length < KJListCache::kMinFeedBytes) {
        Post(PANS_XML, kFailed, NETERR_BAD_HEADER, PRIO_FIRST);
        return;
    }
    KJListCache::CreateXMLFile(w.url.c_str(), body, length, w.kind);
    Post(PANS_XML, w.kind, w.index, PRIO_NORMAL);
}

// ---- bought list ----------------------------------------------------------------------------

void KJCommProtocol::SetBuyState(uint32_t issueId) {
    KJCriLock lock(m_boughtLock);
    // Each issue is held once, and at kMaxBought entries further ones are not added.
    if (std::find(m_bought.begin(), m_bought.end(), issueId) == m_bought.end() &&
        m_bought.size() < kMaxBought) {
        m_bought.push_back(issueId);
    }
}

// A linear search under the lock; 0 means that the issue is not in this list, which starts empty
// after each login.
uint32_t KJCommProtocol::GetBuyState(uint32_t issueId) {
    KJCriLock lock(m_boughtLock);
    return std::find(m_bought.begin(), m_bought.end(), issueId) != m_bought.end() ? 1 : 0;
}

void KJCommProtocol::EmptyBoughtList() {
    KJCriLock lock(m_boughtLock);
    m_bought.clear();
}

// ---- media answers ---------------------------------------------------------------------------

uint32_t KJCommProtocol::ReqPageBySeqAck(const uint8_t* body, uint32_t length) {
    CRecvPacket in(body, length);
    if (Passed(in, body, length) == 0) {
        return 0;
    }
    KJMediaPages pages{};
    // Reads from the start of the body again, code included, and not from the cursor that Passed
    // moved.
    if (!KJMediaPackets::ReadPageBySeq(body, length, &pages)) {
        SetNetError(NETERR_BAD_HEADER);
        return 0;
    }
    // The cover file is written only from an answer with exactly one page.
    if (pages.count == 1) {
        // An existing non-empty file stays as it is.
        CreateCoverMag(pages.issue, pages.chunks[0].record, pages.chunks[0].length);
    }
    // The store opens the cover file next: without one the answer is no success.
    if (AnalyseMagFile(pages.issue, 0) == MAGFILE_NONE) {
        SetNetError(NETERR_STORE_WRITE);
        return 0;
    }
    return 1;
}

uint32_t KJCommProtocol::ApplySessionAck(const uint8_t* body, uint32_t length) {
    CRecvPacket in(body, length);
    uint32_t session = 0;
    // The session is read only after the code has passed.
    if (Passed(in, body, length) == 0 || !KJMediaPackets::ReadSession(body, length, &session)) {
        return 0;
    }
    // Stored before MediaAnswer posts the success, so whoever reacts to that post finds the new
    // session in place.
    SetCurSessionID(session);
    return 1;
}

uint32_t KJCommProtocol::ReplacedPageIndexAck(const uint8_t* body, uint32_t length) {
    CRecvPacket in(body, length);
    KJMediaIndex index{};
    if (Passed(in, body, length) == 0 || !KJMediaPackets::ReadPageIndex(body, length, &index)) {
        return 0;
    }
    // The block is written to the magazine before the success is posted, because the receiver may
    // turn to the index at once.
    if (WriteMagIndexBlock(index.issue, index.block, index.length) == 0) {
        SetNetError(NETERR_BAD_HEADER);
        return 0;
    }
    Post(PANS_PAGE_INDEX, 1, static_cast<intptr_t>(index.issue), PRIO_NORMAL);
    return 1;
}

uint32_t KJCommProtocol::ReqPushMagAck(const uint8_t* body, uint32_t length,
                                       const KJWaitRecord& waiting) {
    CRecvPacket in(body, length);
    // The pushed answer is tied to its request through the wait record: the issue comes from p1,
    // and the page from p2 when the server has no more to send. When nothing waits, the issue is
    // 0.
    const uint32_t issue = KJWord32(waiting.p1);
    if (Passed(in, body, length) == 0) {
        const uint32_t err = GetNetError();
        // Only a waiting page request names the page that has ended, so without one these two
        // codes count as an ordinary failure.
        if (waiting.id == PREQ_GET_MAGAZINE &&
            (err == NETERR_PUSH_END_8 || err == NETERR_PUSH_END_32)) {
            // The server has nothing more for the page: it counts as arrived.
            const uint16_t page = Low16(waiting.p2);
            // The index is marked before the page is posted as arrived, in the same order as for a
            // page that came with data.
            WriteMagIndex(issue, page);
            Post(PANS_MAGAZINE, page, static_cast<intptr_t>(issue), PRIO_NORMAL);
            return 1;
        }
        return 0;
    }
    // This code passes CheckRet, but a price follows it and no pages. The screens are asked, and
    // the 0 returned makes MediaAnswer also post a failure for the waiting page.
    if (body[0] == KJMediaPackets::kMustBuy) {
        uint32_t price = 0;
        KJMediaPackets::ReadPrice(body, length, &price);
        ToScreens(ANS_PRICE_PROMPT, price, static_cast<intptr_t>(issue));
        return 0;
    }
    KJMediaPages pages{};
    if (!KJMediaPackets::ReadPushedPages(body, length, &pages)) {
        SetNetError(NETERR_BAD_HEADER);
        return 0;
    }
    for (uint8_t i = 0; i < pages.count; ++i) {
        const KJMediaChunk& c = pages.chunks[i];
        if (AppendMagPage(pages.issue, c.page, c.record, c.length) == 0) {
            // Pages stored before the failing one have been posted already, so the answer as a
            // whole counts as a success: when the third of three fails, two are posted and 1 goes
            // back. Only a failure at the first page is reported as one.
            return i == 0 ? 0 : 1;
        }
        Post(PANS_MAGAZINE, c.page, static_cast<intptr_t>(pages.issue), PRIO_NORMAL);
    }
    return pages.count != 0 ? 1 : 0;
}
// ---- money and account changes -------------------------------------------------------------

namespace {
// For code that is already inside WithLock, such as the merge in ReqMagPriceAck. HasFee takes the
// lock on its own.
bool HasFeeLocked(const KJCommList::Locked& fees, uint32_t magId) {
    return fees.FindIf<_MAG_FEE_INFO>(
               [magId](const _MAG_FEE_INFO& fee) { return fee.magId == magId; }) != nullptr;
}

bool HasFee(KJCommList* fees, uint32_t magId) {
    // A missing list counts as "fee unknown", so the title is asked for.
    return fees != nullptr &&
           fees->WithLock([magId](KJCommList::Locked& l) { return HasFeeLocked(l, magId); });
}
} // namespace

uint32_t KJCommProtocol::GetMagFeeEx(uint32_t ip, uint32_t port, uint8_t kind, uint16_t id) {
    // Unlike the cover request, a fee request without a cached list is a failure: 0 here leads to
    // the failure answer.
    if (GetMagIssueIDFromFile(kind, id) == 0) {
        return 0;
    }
    KJCommList* fees = KJTulVe::GetInst()->GetMagFeeList();
    uint32_t missing[KJCatalogPackets::kMaxPictureIds];
    uint8_t n = 0;
    for (uint32_t magId : m_collected) {
        // At most kMaxPictureIds fees are asked for at a time. The others stay unknown and are
        // found by a later call.
        if (!HasFee(fees, magId) && n < KJCatalogPackets::kMaxPictureIds) {
            missing[n++] = magId;
        }
    }
    if (n == 0) {
        return 2;
    }
    return GetMagPrice(ip, port, missing, n);
}

uint32_t KJCommProtocol::GetMagPrice(uint32_t ip, uint32_t port, const uint32_t* ids, uint8_t n) {
    return SendSession(ip, port, CMD_GET_MAG_PRICE,
                       KJMoneyPackets::MagPrice(m_plain, kPlainSize, GetUserID(), ids, n));
}

uint32_t KJCommProtocol::UserBuyMag(uint32_t ip, uint32_t port, uint32_t id) {
    return SendSession(ip, port, CMD_BUY_MAG,
                       KJMoneyPackets::BuyMag(m_plain, kPlainSize, GetUserID(), id));
}

uint32_t KJCommProtocol::ModifyUser(uint32_t ip, uint32_t port, _USERINFO* info) {
    if (info == nullptr) {
        return 0;
    }
    uint32_t n = KJMoneyPackets::ModifyUser(m_plain, kPlainSize, GetUserID(), *info);
    // The caller's record is cleared once it is packed, even when packing or sending fails.
    // Another try needs the data filled in again.
    memset(info, 0, sizeof *info);
    return SendSession(ip, port, CMD_MODIFY_USER, n);
}

// Keeps a copy, so the caller's record need not live until NominateFriend sends it.
void KJCommProtocol::SetNominate(const _NOMINATE& nominate) {
    KJCriLock lock(m_accountLock);
    m_nominate = nominate;
}

uint32_t KJCommProtocol::NominateFriend(uint32_t ip, uint32_t port) {
    _NOMINATE nominate{};
    {
        // Copied out under the lock; the packet is then built and sent without it, as SendSession
        // takes the same lock.
        KJCriLock lock(m_accountLock);
        nominate = m_nominate;
    }
    return SendSession(ip, port, CMD_NOMINATE_FRIEND,
                       KJMoneyPackets::NominateFriend(m_plain, kPlainSize, GetUserID(), nominate));
}

uint32_t KJCommProtocol::ApplyVIP(uint32_t ip, uint32_t port) {
    return SendSession(ip, port, CMD_APPLY_VIP,
                       KJMoneyPackets::ApplyVIP(m_plain, kPlainSize, GetUserID()));
}

uint32_t KJCommProtocol::CancelVIP(uint32_t ip, uint32_t port) {
    return SendSession(ip, port, CMD_CANCEL_VIP,
                       KJMoneyPackets::CancelVIP(m_plain, kPlainSize, GetUserID()));
}

uint32_t KJCommProtocol::PaymentByCard(uint32_t ip, uint32_t port, _PAYMENT_BY_CARD* card) {
    if (card == nullptr) {
        return 0;
    }
    uint32_t n = KJMoneyPackets::PayByCard(m_plain, kPlainSize, GetUserID(), *card);
    // The card's password is not kept past its packet.
    memset(card, 0, sizeof *card);
    return SendSession(ip, port, CMD_PAY_BY_CARD, n);
}

uint32_t KJCommProtocol::GetPaymentInfo(uint32_t ip, uint32_t port, _USER_PAYMENT* order) {
    if (order == nullptr) {
        return 0;
    }
    return SendSession(ip, port, CMD_GET_PAYMENT_INFO,
                       KJMoneyPackets::PaymentInfo(m_plain, kPlainSize, GetUserID(), *order));
}

uint32_t KJCommProtocol::ReqMagPriceAck(const uint8_t* body, uint32_t length,
                                        const KJWaitRecord& matched) {
    CRecvPacket in(body, length);
    std::vector<_MAG_FEE_INFO> fees;
    if (Passed(in, body, length) == 0) {
        // This method posts its own failures, with the error that Passed or the line before has
        // set, so UnpackData just returns the result.
        Post(PANS_MAG_PRICE, kFailed, ErrorWord(), PRIO_NORMAL);
        return 0;
    }
    if (!KJMoneyPackets::ReadFees(in, &fees)) {
        SetNetError(NETERR_BAD_HEADER);
        Post(PANS_MAG_PRICE, kFailed, ErrorWord(), PRIO_NORMAL);
        return 0;
    }
    KJCommList* list = KJTulVe::GetInst()->GetMagFeeList();
    if (list != nullptr) {
        // Checked and added in one step: two answers never add one title twice.
        list->WithLock([&fees](KJCommList::Locked& l) {
            for (const _MAG_FEE_INFO& fee : fees) {
                if (HasFeeLocked(l, fee.magId)) {
                    continue;
                }
                _MAG_FEE_INFO* value = KJCommList::NewValue<_MAG_FEE_INFO>();
                if (value == nullptr) {
                    // Without memory the merge ends. The fees added so far stay in the list, and
                    // the answer is still posted below.
                    return;
                }
                *value = fee;
                if (l.Append(value) == 0) {
                    // A value belongs to the list once Append has accepted it. Refused, it is
                    // freed here, and the merge ends.
                    free(value);
                    return;
                }
            }
        });
    }
    // The answer names the list the fees were asked for, taken from the request.
    Post(PANS_MAG_PRICE, Low8(matched.p1), Low16(matched.p2), PRIO_NORMAL);
    return 1;
}

uint32_t KJCommProtocol::ReqBuyMagAck(const uint8_t* body, uint32_t length,
                                      const KJWaitRecord& matched) {
    uint32_t issueId = KJWord32(matched.p1);
    CRecvPacket in(body, length);
    if (Passed(in, body, length) == 0) {
        Post(PANS_BUY_MAG, kFailed, ErrorWord(), PRIO_NORMAL);
        return 0;
    }
    // This code comes without account values, so the stored account stays as it is and no body is
    // demanded.
    if (body[0] != NETERR_SRV_128) {
        KJBuyAnswer answer{};
        if (!KJMoneyPackets::ReadBuy(in, &answer)) {
            SetNetError(NETERR_BAD_HEADER);
            Post(PANS_BUY_MAG, kFailed, ErrorWord(), PRIO_NORMAL);
            return 0;
        }
        KJUserInfo::GetInst()->SetUserAccount(answer.valueA, answer.valueB, answer.date,
                                              answer.valueC);
    }
    // BUYRES_2 counts as owned too, although CheckRet sets a network error with it.
    if (m_buyResult == BUYRES_BOUGHT || m_buyResult == BUYRES_2) {
        SetBuyState(issueId);
    }
    Post(PANS_BUY_MAG, m_buyResult, static_cast<intptr_t>(issueId), PRIO_NORMAL);
    return 1;
}

uint32_t KJCommProtocol::ReqBalanceInfoAck(const uint8_t* body, uint32_t length,
                                           uint32_t answerId) {
    // The failure of the subscription and card answers carries no reason; the balance's does.
    intptr_t reason = answerId == PANS_BALANCE ? 1 : 0;
    CRecvPacket in(body, length);
    uint8_t code = length > 0 ? body[0] : 0;
    // CheckRet would let this code pass, as it is an outcome of a purchase; here it is a failure,
    // so it is caught before Passed is called.
    if (code == NETERR_SRV_128) {
        SetNetError(code);
        Post(answerId, kFailed, reason != 0 ? ErrorWord() : 0, PRIO_NORMAL);
        return 0;
    }
    _GET_BALANCE_ACK account{};
    bool passed = Passed(in, body, length) != 0;
    if (passed && !KJMoneyPackets::ReadBalance(in, code, &account)) {
        SetNetError(NETERR_BAD_HEADER);
        // A malformed body joins the failure path below, so the account is changed only by an
        // answer that was read completely.
        passed = false;
    }
    if (!passed) {
        Post(answerId, kFailed, reason != 0 ? ErrorWord() : 0, PRIO_NORMAL);
        return 0;
    }
    KJUserInfo::GetInst()->SetUserAccount(account);
    KJGStatus::GetInst()->ChangeTulveIni(
        [&](_zTTULVEINI& ini) { ini.smsSubscribed = account.smsSubscribed; });
    // The code goes along in p2, so the receiver can tell a plain success from one with a remark,
    // such as a subscription that already existed.
    Post(answerId, 1, code, PRIO_NORMAL);
    return 1;
}

uint32_t KJCommProtocol::CancelVIPAck(const uint8_t* body, uint32_t length) {
    CRecvPacket in(body, length);
    uint32_t ok = Passed(in, body, length);
    // The failure carries no reason, as for the other requests listed with Reason::Zero.
    Post(PANS_CANCEL_VIP, ok != 0 ? 1 : kFailed, 0, PRIO_NORMAL);
    return ok;
}

uint32_t KJCommProtocol::ReqModifyUserAck(const uint8_t* body, uint32_t length) {
    CRecvPacket in(body, length);
    uint32_t ok = Passed(in, body, length);
    Post(PANS_MODIFY_USER, ok != 0 ? 1 : kFailed, ok != 0 ? 0 : ErrorWord(), PRIO_NORMAL);
    return ok;
}

uint32_t KJCommProtocol::ReqNominateFriendAck(const uint8_t* body, uint32_t length) {
    CRecvPacket in(body, length);
    uint32_t ok = Passed(in, body, length);
    // Success is 0 in p1 here, not 1 as in the answers around it; receivers must compare with
    // kFailed.
    Post(PANS_NOMINATE_FRIEND, ok != 0 ? 0 : kFailed, ok != 0 ? 0 : ErrorWord(), PRIO_NORMAL);
    return ok;
}

uint32_t KJCommProtocol::ReqPaymentInfoAck(const uint8_t* body, uint32_t length) {
    CRecvPacket in(body, length);
    _USER_PAYMENT_ACK* config = nullptr;
    if (Passed(in, body, length) != 0) {
        config = KJMoneyPackets::ReadPaymentInfo(in);
        if (config == nullptr) {
            SetNetError(NETERR_BAD_HEADER);
        }
    }
    // A refused code and an unreadable body end the same way: the error goes to the screens and a
    // failure without a reason is posted.
    if (config == nullptr) {
        ToScreens(ANS_ERROR, static_cast<uintptr_t>(ErrorWord()), PAYMSG_START);
        Post(PANS_PAYMENT_INFO, kFailed, 0, PRIO_NORMAL);
        return 0;
    }
    // The record is the payment service's once it is on its way; refused, it is ours to free.
    KJPayConfig owned(config);
    if (m_translate == nullptr ||
        m_translate->PostMsg(PANS_PAYMENT_INFO, 0, reinterpret_cast<intptr_t>(config),
                             PRIO_ALWAYS) == 0) {
        return 0;
    }
    // Given up only after the message was accepted. Releasing earlier would leak a refused record,
    // and not releasing at all would free one that the receiver still uses.
    owned.release();
    return 1;
}

namespace {
// The download grows under this name and gets the second one when it is complete, so a file with
// the final name is not one still being filled.
constexpr const char16_t* kPartialArchive = u"linuxtmp.tar";
constexpr const char16_t* kUpdateArchive = u"linuxupdate.tar.gz";

// An empty path means the place is not available; callers test path[0] before they use it.
void ArchivePath(const char16_t* name, kjchar* path) {
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_CARD, FOLDER_INSTALL, name, path, 1);
}
} // namespace

uint32_t KJCommProtocol::GetUpdatePacket(uint32_t ip, uint32_t port) {
    kjchar path[KJPath::kFullUnits];
    ArchivePath(kPartialArchive, path);
    KJFile partial;
    // The open mode creates the file, so a first download starts with a length of 0 instead of
    // failing.
    if (path[0] == 0 || partial.open(path, KJFILE_READ_CREATE) != 1) {
        return 0;
    }
    // The bytes already stored go into the request, which lets an interrupted download continue
    // where it stopped.
    uint32_t have = partial.GetLength();
    partial.close();
    const _zTTULVEINI ini = KJGStatus::GetInst()->GetTulveIni();
    const uint16_t values[3] = {ini.channel, ini.version, ini.newVersion};
    return SendSession(ip, port, CMD_GET_UPDATE,
                       KJMoneyPackets::UpdatePacket(m_plain, kPlainSize, GetUserID(), values, have));
}

uint32_t KJCommProtocol::ReqUpdatePacketAck(const uint8_t* body, uint32_t length) {
    CRecvPacket in(body, length);
    KJUpdateChunk chunk{};
    if (Passed(in, body, length) == 0) {
        return 0;
    }
    // Passed has made sure that there is at least the code byte, so length - 1 cannot wrap. The
    // chunk is read from behind that byte.
    if (!KJMoneyPackets::ReadUpdate(body + 1, length - 1, &chunk)) {
        SetNetError(NETERR_BAD_HEADER);
        return 0;
    }
    kjchar path[KJPath::kFullUnits];
    ArchivePath(kPartialArchive, path);
    KJFile partial;
    if (path[0] == 0 || partial.open(path, KJFILE_READ_WRITE_CREATE) != 1) {
        SetNetError(NETERR_STORE_WRITE);
        return 0;
    }
    if (chunk.offset <= partial.GetLength() && chunk.length > 0 &&
        (partial.seek(static_cast<int32_t>(chunk.offset), KJSEEK_BEGIN) != 1 ||
         partial.write(chunk.data, chunk.length) != static_cast<int32_t>(chunk.length))) {
        SetNetError(NETERR_STORE_WRITE);
        return 0;
    }
    // Closed before the rename below, so the file is moved with its data written out and no handle
    // open on it.
    partial.close();
    // More is to come: the file keeps its temporary name and the update is not yet marked as
    // pending.
    if (chunk.remaining != 0) {
        return 1;
    }
    kjchar done[KJPath::kFullUnits];
    ArchivePath(kUpdateArchive, done);
    if (done[0] == 0 || KJFile::RenameFile(path, done) != 1) {
        SetNetError(NETERR_STORE_WRITE);
        return 0;
    }
    // Set after the rename succeeded and then saved, so the mark survives a restart and stands for
    // an archive that is there under its final name.
    KJGStatus::GetInst()->ChangeTulveIni([](_zTTULVEINI& ini) { ini.updatePending = 1; });
    KJGStatus::GetInst()->WriteTulveIni();
    return 1;
}
