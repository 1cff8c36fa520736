// The service protocol: turns the worker's protocol requests into packets on the right server
// link, matches each reply to the request it answers, turns replies into protocol answers for the
// logic handlers and keeps what is still unanswered (wait lists, resend record, the requests
// parked until a login, the feed requests in flight, the account requests to ask again). The
// reader's instance is a process-long singleton (GetInst) until the process reset; tests make
// their own with scripted transports. Requests, replies and links run on the network worker;
// SetUserData on the dispatcher or the GUI thread (start-up), SetUrlClassID on the dispatcher,
// HeartbeatConnectPro on the GUI thread; the account data, the wait lists and the bought list are
// locked. It is also the keeper of the magazine files (KJMagFiles).
#pragma once

#include "core/KJCriSection.h"
#include "core/KJTypes.h"
#include "core/XT_HEAD.h"
#include "net/IProtocol.h"
#include "net/IServerLinkFactory.h"
#include "net/KJCommMsgQueue.h"
#include "net/KJMagFiles.h"
#include "net/KJMoneyPackets.h"
#include "net/KJServerLinks.h"
#include "net/KJWaitLists.h"
#include "net/KJXtSequence.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CRecvPacket;
class IThreadTranslate;
class KJCommList;

class KJCommProtocol : public IProtocol, public KJMagFiles {
public:
    static constexpr uint32_t kNetBufferSize = 256000;
    static constexpr uint32_t kPlainSize = 1024;
    static constexpr uint32_t kBodySize = 2048;
    static constexpr uint32_t kKeyBytes = 16;
    static constexpr uint32_t kPasswordBytes = 32;
    static constexpr uint32_t kMobileBytes = 16;
    static constexpr uint32_t kMaxBought = 100;
    static constexpr uint32_t kClassIdBytes = 20;
    static constexpr uint32_t kFeedUrlBytes = 256;
    // An account request that failed on the way is asked again after this long, doubled at each
    // further failure up to the cap.
    static constexpr uint32_t kRetryFirstMs = 2000;
    static constexpr uint32_t kRetryMaxMs = 30000;

    // Made at the first call with the reader's transports.
    static KJCommProtocol* GetInst();

    // Reads the address files and completes the settings record's client identifier.
    explicit KJCommProtocol(IServerLinkFactory* factory);
    ~KJCommProtocol() override;
    KJCommProtocol(const KJCommProtocol&) = delete;
    KJCommProtocol& operator=(const KJCommProtocol&) = delete;

    // Sends one protocol request, parks it until a login, or answers its failure.
    uint32_t ProcessMessage(_zTMSG* msg) override;
    void SetThreadTranslatePointer(IThreadTranslate* translate) override;
    // One poll of every link; 1 when a reply was handled.
    uint32_t CheckIfAnyNetworkData() override;
    uint32_t IsWaitingForResp() override;
    bool WaitForNetworkData(uint32_t ms) override;
    void ClearAllWaitMsg() override;
    void AnalyseWaitTimeOut() override;

    // The account data of the next account request (kind LOGINKIND_); posts REQ_ACCOUNT unless
    // the reader is online. Dispatcher or GUI thread.
    void SetUserData(uint8_t kind, uint32_t userId, const char* password, const char* mobile);
    // The clock's heartbeat step: the service keeps sessions by continue-session requests, so it
    // sends nothing.
    void HeartbeatConnectPro() {}

    // Fills the head the next Pack puts in front of a body; the sequence number is chosen here.
    void SetXTHead(uint8_t start, uint16_t version, uint16_t command, uint32_t userId,
                   uint32_t bodyLength);
    // Frames and sends body on the transport of port; 1 sent, 0 failed or no transport.
    uint32_t Pack(uint32_t ip, uint32_t port, const uint8_t* body, int32_t length);
    // Handles one reply whose body (head->bodyLength bytes) follows; 1 when it succeeded.
    uint32_t UnpackData(const XT_HEAD* head, const uint8_t* body);
    // 1 when the result code means success; sets the last network error and follows redirects.
    uint32_t CheckRet(uint8_t code, const uint8_t* body, uint32_t length);
    // Posts one parked request once logged in; 0 while not logged in.
    uint32_t ResendWaitMessage();
    // Parks a request until the login; 0 for ids that cannot wait.
    uint32_t PushToWaitQueue(const _zTMSG& msg);
    // What a request taken as lost becomes.
    void ResendMsg(const KJWaitRecord& lost);

    // Builders: the server's address and port, then the request's fields; 1 handed on.
    uint32_t Register(uint32_t ip, uint32_t port);
    uint32_t Login(uint32_t ip, uint32_t port);
    uint32_t ContinueSession(uint32_t ip, uint32_t port);
    uint32_t GetAllUserID(uint32_t ip, uint32_t port);
    uint32_t Heartbeat(uint32_t ip, uint32_t port);
    uint32_t GetBalanceInfo(uint32_t ip, uint32_t port);
    // Media requests; the index and page requests need the issue's file open and carry its
    // session.
    uint32_t GetSeqPage(uint32_t ip, uint32_t port, uint32_t issue, uint8_t count,
                        const uint16_t* sequence);
    uint32_t GetSessionID(uint32_t ip, uint32_t port, uint32_t issue, uint32_t parameter);
    uint32_t GetPageIndexSe(uint32_t ip, uint32_t port, uint32_t issue);
    uint32_t GetMagazine(uint32_t ip, uint32_t port, uint32_t issue, uint8_t count,
                         const uint16_t* pages);
    uint32_t GetMagInfoList(uint32_t ip, uint32_t port, uint8_t type, uint8_t sub);
    // 1 sent, 2 every cover of the list is here already, 0 failure.
    uint32_t GetMagPicsEx(uint32_t ip, uint32_t port, uint8_t kind, uint16_t id);
    uint32_t GetMagPics(uint32_t ip, uint32_t port, const uint32_t* ids, uint8_t n);
    uint32_t GetMagClass(uint32_t ip, uint32_t port, uint8_t type);
    uint32_t GetMagListByClass(uint32_t ip, uint32_t port, uint16_t classId, uint8_t kind);
    // The feed request text of a name (or URL) for a kind (XMLREQ_); 1 handed on.
    uint32_t ReqXML(uint32_t ip, uint32_t port, const char* name, uint8_t kind, uint8_t index);
    // The text ReqXML sends for a name and kind; empty when nothing is to be sent.
    std::string FeedRequestText(const char* name, uint8_t kind);

    // Parsers of the reply bodies (result byte first, except the heartbeat's); 1 success.
    uint32_t RegisterAck(const uint8_t* body, uint32_t length);
    uint32_t LoginAck(const uint8_t* body, uint32_t length);
    uint32_t ReqContinueSessionKeyAck(const uint8_t* body, uint32_t length);
    uint32_t ReqAllUserIDAck(const uint8_t* body, uint32_t length);
    uint32_t HeartbeatAck(const uint8_t* body, uint32_t length);
    // The list answers store the whole body as their cache and post their own answer.
    uint32_t ReqMagListAck(const uint8_t* body, uint32_t length);
    uint32_t ReqMagClassAck(const uint8_t* body, uint32_t length);
    uint32_t ReqMagInfoByNameAck(const uint8_t* body, uint32_t length);
    uint32_t ReqMagPicsAck(const uint8_t* body, uint32_t length);
    // Media answers, written into the issue's file. The first page succeeds only when the cover
    // file exists afterwards; the index and pushed-pages answers post their own protocol
    // answers; pushed pages answer the waiting page request.
    uint32_t ReqPageBySeqAck(const uint8_t* body, uint32_t length);
    uint32_t ApplySessionAck(const uint8_t* body, uint32_t length);
    uint32_t ReplacedPageIndexAck(const uint8_t* body, uint32_t length);
    uint32_t ReqPushMagAck(const uint8_t* body, uint32_t length, const KJWaitRecord& waiting);
    // A feed answer of the oldest feed request still outstanding.
    void ReqXMLAck(const uint8_t* body, uint32_t length);

    // Money and account changes. GetMagFeeEx asks the fees of the titles of a cached list that
    // the fee list lacks: 1 sent, 2 none is missing (nothing sent), 0 failure. The user-change,
    // recommendation, card and order records belong to the queued request (KJQueuedText); the
    // builders wipe the passwords in them once the packet is made.
    uint32_t GetMagFeeEx(uint32_t ip, uint32_t port, uint8_t kind, uint16_t id);
    uint32_t GetMagPrice(uint32_t ip, uint32_t port, const uint32_t* ids, uint8_t n);
    uint32_t UserBuyMag(uint32_t ip, uint32_t port, uint32_t id);
    uint32_t ModifyUser(uint32_t ip, uint32_t port, _USERINFO* info);
    uint32_t NominateFriend(uint32_t ip, uint32_t port);
    uint32_t ApplyVIP(uint32_t ip, uint32_t port);
    uint32_t CancelVIP(uint32_t ip, uint32_t port);
    uint32_t PaymentByCard(uint32_t ip, uint32_t port, _PAYMENT_BY_CARD* card);
    uint32_t GetPaymentInfo(uint32_t ip, uint32_t port, _USER_PAYMENT* order);
    // The update request: measures (creating it when missing) the partial archive on the card.
    uint32_t GetUpdatePacket(uint32_t ip, uint32_t port);
    // The recommendation the next recommend request sends; any thread.
    void SetNominate(const _NOMINATE& nominate);

    // Parsers of the money answers (result byte first); each posts its protocol answer.
    uint32_t ReqMagPriceAck(const uint8_t* body, uint32_t length, const KJWaitRecord& matched);
    uint32_t ReqBuyMagAck(const uint8_t* body, uint32_t length, const KJWaitRecord& matched);
    // The balance, subscription and card answers: the account state is replaced; answerId is
    // posted with 1 and, in p2, the answer's result code.
    uint32_t ReqBalanceInfoAck(const uint8_t* body, uint32_t length, uint32_t answerId);
    uint32_t CancelVIPAck(const uint8_t* body, uint32_t length);
    uint32_t ReqModifyUserAck(const uint8_t* body, uint32_t length);
    uint32_t ReqNominateFriendAck(const uint8_t* body, uint32_t length);
    uint32_t ReqPaymentInfoAck(const uint8_t* body, uint32_t length);
    // A piece of the update archive, written into the partial archive; the last one renames it
    // for the launcher and marks the update pending. Only an answer to an update request the
    // protocol sent reaches it.
    uint32_t ReqUpdatePacketAck(const uint8_t* body, uint32_t length);

    // The class-id text of news-list requests; one of kClassIdBytes or more leaves it empty.
    // Dispatcher thread.
    void SetUrlClassID(const char* classId);
    // Collects the magazine ids of a cached list (kind 7: the class list of id, else the hot list
    // of type id, 0 the cooperation list); titles marked bought join the bought list. 1 when any.
    uint32_t GetMagIssueIDFromFile(uint8_t kind, uint16_t id);
    const std::vector<uint32_t>& CollectedIds() const { return m_collected; }

    // The issues the user owns, as the purchases and the lists told; any thread.
    void SetBuyState(uint32_t issueId);
    uint32_t GetBuyState(uint32_t issueId);

    // The device's user list that the user-id answer fills (heap u32 values); not owned.
    void SetUserList(KJCommList* users) { m_users = users; }

    KJServerLinks& Links() { return m_links; }
    KJWaitLists& Waits() { return m_waits; }
    bool IsLoggedIn() const { return m_loggedIn.load() != 0; }
    bool IsLoginPending() const { return m_loginPending.load() != 0; }
    uint32_t GetUserID();
    uint8_t GetBuyResult() const { return m_buyResult; }
    const XT_HEAD& CurrentHead() const { return m_head; }

private:
    // Deletes the singleton (KJProcessReset); the transaction using it has stopped first.
    static void Reset();
    struct Request;
    using Builder = uint32_t (KJCommProtocol::*)(uint32_t ip, uint32_t port);

    static const Request* FindRequest(uint32_t id);
    uint32_t SendAccountRequest(const _zTMSG& msg, const Request& row);
    uint32_t SendRequest(const _zTMSG& msg, const Request& row);
    uint32_t ServerAddress(uint8_t link) const;
    // The request failed before it went out; issue is its p1.
    void PostFailure(const Request& row, uintptr_t issue);
    uint32_t SendPreLogin(uint32_t ip, uint32_t port, uint16_t command, uint32_t headUser,
                          uint32_t plainLength);
    uint32_t SendSession(uint32_t ip, uint32_t port, uint16_t command, uint32_t plainLength);
    uint32_t Build(const Request& row, const _zTMSG& msg, uint32_t ip, uint32_t port);
    // Posts okId (okP1, the waiting request's issue) on success, else the failure answer of the
    // waiting media request; returns ok.
    uint32_t MediaAnswer(uint32_t ok, uint32_t okId, uintptr_t okP1, const KJWaitRecord& waiting);
    // Counts the login as gone, so that the next request logs in again before it goes out.
    void ReLogin();
    // A list answer: stored whole and answered, or refused whole.
    uint32_t ListAnswer(const uint8_t* body, uint32_t length, uint8_t form, uint32_t failId);
    // The request a link was waiting for failed on the way (err): its failure answer, and for an
    // account request a later retry.
    void FailLink(uint8_t link, uint32_t err);
    // Every feed request still outstanding fails with err.
    void FailFeeds(uint32_t err);
    // What a failed account request does besides its answer: asked again later when it failed
    // on the way, forgotten when the server refused it.
    void AccountFailed(uint32_t id, uintptr_t p1, uintptr_t p2, uint32_t err);
    void AccountAnswered(uint32_t id);
    void PostDueRetries();
    bool RetryScheduled();
    void EmptyBoughtList();
    // Reads the result byte; 1 when CheckRet passes it.
    uint32_t Passed(CRecvPacket& in, const uint8_t* body, uint32_t length);
    // The user record gets the account's password, the id and the nickname, and is written.
    void StoreUser(uint32_t userId, const kjchar* nick);
    void PollLink(uint8_t link, uint32_t* handled, bool* done);
    uint32_t Dispatch(uint8_t link, uint32_t length);
    void Post(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority);
    void ToScreens(uint32_t id, uintptr_t p1, intptr_t p2);

    IThreadTranslate* m_translate = nullptr;
    KJWaitLists m_waits;
    KJServerLinks m_links;
    KJCommMsgQueue m_parkedAccount;
    KJCommMsgQueue m_parkedMedia;
    std::atomic<uint8_t> m_loggedIn{0};
    std::atomic<uint8_t> m_loginPending{0};
    KJCommList* m_users = nullptr;

    // Account data: SetUserData writes them on the dispatcher, the builders read them.
    KJCriSection m_accountLock;
    uint32_t m_userId = 0;
    char m_password[kPasswordBytes] = {};
    char m_mobile[kMobileBytes] = {};
    uint8_t m_loginRegistration = 0;
    uint8_t m_loginValue[kKeyBytes] = {};
    uint8_t m_sessionKey[kKeyBytes] = {};
    uint8_t m_buyResult = 0;
    _NOMINATE m_nominate{};

    std::vector<uint8_t> m_net;
    uint8_t m_plain[kPlainSize] = {};
    uint8_t m_body[kBodySize] = {};
    KJXtSequence m_sequence;
    XT_HEAD m_head{};

    // Feed requests sent and not yet answered, oldest first; worker only.
    struct FeedWait {
        std::string url;
        uint8_t kind;
        uint8_t index;
        uint32_t sentMs;
    };
    std::deque<FeedWait> m_feeds;
    char m_classId[kClassIdBytes] = {};

    // Account requests that failed on the way and are asked again later; worker only.
    struct Retry {
        uint32_t id;
        uintptr_t p1;
        uintptr_t p2;
        uint32_t failures;
        uint32_t dueMs; // 0 once posted again
    };
    std::vector<Retry> m_retries;

    std::vector<uint32_t> m_collected;
    KJCriSection m_boughtLock;
    std::vector<uint32_t> m_bought;
};
