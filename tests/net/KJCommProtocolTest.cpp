/*
 * Runs the protocol layer against scripted links and a clock moved by hand. Typically a test
 * builds the protocol, sends a request, places an answer on the link that was opened, polls once
 * and compares the posts taken from the translator with an exact list. Taking the posts also
 * empties that list, so a take before an action discards earlier ones. Requests made before login
 * are parked; the login answer supplies the business address, after which balance requests travel
 * on the business link. Several tests preset the shared network error to see which code ends up in
 * an answer.
 */
#include "core/CSendPacket.h"
#include "core/KJCommList.h"
#include "core/KJProcessValues.h"
#include "core/KJUserInfo.h"
#include "net/KJAccountPackets.h"
#include "net/KJNetDef.h"
#include "tests/net/KJProtocolFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Stands first in a failed answer where a successful one has 1. The value after it is then the
// error, except for a magazine page, where it is the first parameter of the request.
constexpr uintptr_t kFail = KJ_WORD_FAILED;
constexpr uint32_t kUI = KJCapturingTranslate::kToScreens;

using Protocol = KJProtocolFixture;

TEST_F(Protocol, CheckRetFollowsTheResultCodeTable) {
    struct Case {
        uint8_t code;
        uint32_t result;
        uint32_t error; // 77: left as it was
        uint8_t buy;    // 2: left as it was
    };
    // Codes below 128 fail except 0, while 128 to 134 succeed and still leave an error behind. The
    // last three distinct codes without a row of their own, 10, 139 and 255, all end as error 241.
    const Case cases[] = {
        {0, 1, 77, 1},    {1, 0, 77, 2},    {2, 0, 2, 2},     {3, 0, 3, 2},     {4, 0, 4, 2},
        {5, 0, 5, 2},     {6, 0, 6, 2},     {7, 0, 7, 2},     {8, 0, 8, 2},     {9, 0, 9, 2},
        {16, 0, 16, 2},   {17, 0, 17, 2},   {20, 0, 20, 2},   {32, 0, 32, 2},   {33, 0, 33, 2},
        {128, 1, 128, 3}, {129, 1, 129, 2}, {130, 1, 130, 0}, {131, 1, 131, 2}, {134, 1, 134, 2},
        {135, 0, 135, 2}, {138, 0, 138, 2}, {10, 0, 241, 2},  {139, 0, 241, 2}, {255, 0, 241, 2},
    };
    Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        const uint8_t body[1] = {c.code};
        // Code 129 puts the buy result at 2, as its own row shows, so each case starts from the
        // same value and a 2 afterwards means the code did not touch it.
        protocol->CheckRet(129, body, 1);
        // Has to follow the call above, which itself sets the error to 129. For codes 0 and 1 the
        // 77 must survive the check.
        SetNetError(77);
        translate.Take();
        EXPECT_EQ(protocol->CheckRet(c.code, body, 1), c.result);
        EXPECT_EQ(GetNetError(), c.error);
        EXPECT_EQ(protocol->GetBuyResult(), c.buy);
        std::vector<KJPost> expected;
        // Code 20 is the one row that also posts something to the screens; every other row must
        // leave the translator empty.
        if (c.code == 20) {
            expected.push_back({ANS_ERROR, 20, 20, kUI});
        }
        EXPECT_EQ(translate.Take(), expected);
    }
}

TEST_F(Protocol, RedirectReplacesTheServerAddressWithoutConnecting) {
    Make();
    // The body is the result code 1, a byte choosing the server (2 for media, 1 for business) and
    // the four address bytes, here 10.0.0.5.
    std::string media = Hex("01 02 0A 00 00 05");
    EXPECT_EQ(protocol->CheckRet(1, reinterpret_cast<const uint8_t*>(media.data()), 6), 0u);
    EXPECT_EQ(protocol->Links().MediaAddress(), KJIp(10, 0, 0, 5));
    std::string business = Hex("01 01 0A 00 00 06");
    protocol->CheckRet(1, reinterpret_cast<const uint8_t*>(business.data()), 6);
    EXPECT_EQ(protocol->Links().BusinessAddress(), KJIp(10, 0, 0, 6));
    // Server kind 3 matches neither address, and the next body stops after two of the four address
    // bytes. Both must leave the addresses set before them as they are.
    std::string other = Hex("01 03 0A 00 00 07");
    protocol->CheckRet(1, reinterpret_cast<const uint8_t*>(other.data()), 6);
    std::string shortBody = Hex("01 02 0A 00");
    protocol->CheckRet(1, reinterpret_cast<const uint8_t*>(shortBody.data()), 4);
    EXPECT_EQ(protocol->Links().MediaAddress(), KJIp(10, 0, 0, 5));
    EXPECT_EQ(protocol->Links().BusinessAddress(), KJIp(10, 0, 0, 6));
    EXPECT_TRUE(factory.attempts.empty());
}

TEST_F(Protocol, RequestParkedBeforeLoginTriggersOneLoginAndGoesOutAfterIt) {
    Make();
    protocol->SetUserData(LOGINKIND_LOGIN, kUser, "secret", nullptr);
    translate.Take();
    // There is no session yet, so the balance request is kept back and a login request is posted
    // in its place. No link is tried until that login is actually sent.
    Send(PREQ_GET_BALANCE, 0, 0, PRIO_NORMAL);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PREQ_LOGIN, 0, 0, PRIO_NORMAL}}));
    EXPECT_TRUE(factory.attempts.empty());

    Send(PREQ_LOGIN);
    EXPECT_TRUE(protocol->IsLoginPending());
    // Parked behind the login now in progress. It is sent later than the balance request but has
    // the session priority, which is why it comes out first below.
    Send(PREQ_CONTINUE_SESSION, 0, 0, PRIO_SESSION);
    EXPECT_TRUE(translate.Of(PREQ_LOGIN).empty()) << "a pending login is not asked for again";

    // The business address handed over here is the one the connection attempt further down must
    // use.
    Answer(LINK_ACCOUNT, CMD_LOGIN_ACK, LoginAnswer(BusinessIp()));
    EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 1u);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PANS_LOGIN, 1, 0, PRIO_NORMAL}}));
    EXPECT_EQ(LinkOf(LINK_ACCOUNT), nullptr) << "the account link closes after the login";

    // One parked request per poll, in priority order, each with its own priority.
    protocol->CheckIfAnyNetworkData();
    EXPECT_EQ(translate.Take(),
              (std::vector<KJPost>{{PREQ_CONTINUE_SESSION, 0, 0, PRIO_SESSION}}));
    protocol->CheckIfAnyNetworkData();
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PREQ_GET_BALANCE, 0, 0, PRIO_NORMAL}}));

    // The posts above are just requests handed back to the queue, so the test sends this one
    // itself. With a session present it opens the business link and leaves as one packet.
    Send(PREQ_GET_BALANCE, 0, 0, PRIO_NORMAL);
    KJScriptedLink* business = LinkOf(LINK_BUSINESS);
    ASSERT_NE(business, nullptr);
    EXPECT_EQ(factory.attempts.back(), "tcp 127.0.0.3:8083");
    ASSERT_EQ(business->sent.size(), 1u);
    XT_HEAD head = KJSentHead(business->sent[0]);
    EXPECT_EQ(+head.command, CMD_GET_BALANCE);
    EXPECT_EQ(+head.userId, kUser);
    EXPECT_EQ(KJSessionPlain(business->sent[0], kSessionKey), Hex("11 27 00 00"));
}

TEST_F(Protocol, RequestAlreadyWaitingIsNotSentAgain) {
    Make();
    LogIn();
    Send(PREQ_GET_BALANCE);
    Send(PREQ_GET_BALANCE);
    // A different first parameter makes this another request, so three sends produce two packets:
    // one for the first two, one for this.
    Send(PREQ_GET_BALANCE, 1);
    EXPECT_EQ(LinkOf(LINK_BUSINESS)->sent.size(), 2u);
}

TEST_F(Protocol, UnmatchedReplyIsStillParsed) {
    Make();
    protocol->SetUserData(LOGINKIND_LOGIN, kUser, "secret", nullptr);
    Send(PREQ_LOGIN);
    XT_HEAD sent = KJSentHead(LinkOf(LINK_ACCOUNT)->sent[0]);
    LinkOf(LINK_ACCOUNT)->replies.push_back(
        {KJReplyPacket(CMD_LOGIN_ACK, static_cast<uint16_t>(sent.sequence + 7),
                       LoginAnswer(BusinessIp()))});
    translate.Take();
    EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 1u);
    EXPECT_EQ(translate.Of(PANS_LOGIN), (std::vector<KJPost>{{PANS_LOGIN, 1, 0, PRIO_NORMAL}}));
    EXPECT_TRUE(protocol->IsLoggedIn());
    EXPECT_EQ(protocol->Links().BusinessAddress(), BusinessIp());
}

TEST_F(Protocol, PageRequestLostFourTimesFailsOnlyAtTheFourth) {
    Make();
    const KJWaitRecord page{PREQ_GET_MAGAZINE, 77, 5, 0};
    // Losses one to three put the same page request back for another try. The fourth turns into a
    // failed answer carrying 77, the magazine's number, instead of an error code.
    for (int loss = 1; loss <= 3; ++loss) {
        protocol->ResendMsg(page);
        EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PREQ_GET_MAGAZINE, 77, 5, PRIO_NORMAL}}))
            << "loss " << loss;
    }
    protocol->ResendMsg(page);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PANS_MAGAZINE, kFail, 77, PRIO_FIRST}}));
    // Another page in between starts its own count.
    protocol->ResendMsg(page);
    // Page 6 lies between two losses of page 5, so neither page gathers the four losses in a row
    // that a failure needs, and the failed answer stays away.
    protocol->ResendMsg({PREQ_GET_MAGAZINE, 77, 6, 0});
    protocol->ResendMsg(page);
    EXPECT_EQ(translate.Of(PANS_MAGAZINE).size(), 0u);
}

TEST_F(Protocol, FailedAccountConnectionTellsTheScreens) {
    factory.accept = [](bool, uint32_t, uint16_t) { return false; };
    Make();
    protocol->SetUserData(LOGINKIND_LOGIN, kUser, "secret", nullptr);
    translate.Take();
    // Login and registration report a dead connection as a general error for the screens, while
    // the user id query below answers in its own failure form. None of the three may leave the
    // login pending.
    Send(PREQ_LOGIN);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{ANS_ERROR, 244, 0, kUI}}));
    Send(PREQ_REGISTER);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{ANS_ERROR, 244, 0, kUI}}));
    Send(PREQ_GET_ALL_USER_ID);
    EXPECT_EQ(translate.Take(),
              (std::vector<KJPost>{{PANS_ALL_USER_ID, kFail, NETERR_SEND_FAILED, PRIO_FIRST}}));
    EXPECT_FALSE(protocol->IsLoginPending());
}

TEST_F(Protocol, SilentBusinessLinkFailsItsOldestRequestInsideTheWindowOnly) {
    Make();
    LogIn();
    Send(PREQ_GET_BALANCE, 0);
    Send(PREQ_GET_BALANCE, 1);
    // Gives the link a last exchange at the present instant; the poll that follows lets the
    // protocol pick this time up, and the later ages are counted from it.
    LinkOf(LINK_BUSINESS)->exchange = KJFile::GetTime();
    protocol->CheckIfAnyNetworkData();
    SetNetError(NETERR_RECV_FAILED);

    // The age is 50 s here and 60 s after the next step. The first is too early; at the second one
    // request is given up, the one with first parameter 0, while the other keeps waiting.
    clock.Advance(50000);
    protocol->AnalyseWaitTimeOut();
    EXPECT_TRUE(translate.Take().empty());
    clock.Advance(10000);
    protocol->AnalyseWaitTimeOut();
    EXPECT_EQ(translate.Take(),
              (std::vector<KJPost>{{PANS_BALANCE, kFail, NETERR_RECV_FAILED, PRIO_FIRST}}));
    protocol->AnalyseWaitTimeOut();
    EXPECT_TRUE(translate.Take().empty()) << "the exchange time was used up";

    // The poll makes the link's exchange time known again. It still dates from the start, so with
    // 41 s more the age is 60 + 41 = 101 s, beyond the window, and the second request stays in the
    // waiting list.
    protocol->CheckIfAnyNetworkData();
    clock.Advance(41000);
    protocol->AnalyseWaitTimeOut();
    EXPECT_TRUE(translate.Take().empty()) << "past 99 s a tick does nothing";
    EXPECT_TRUE(protocol->Waits().IsWaiting({PREQ_GET_BALANCE, 1, 0, 0}));
}

TEST_F(Protocol, AccountLinkTimesOutAfterThirtyOneSeconds) {
    Make();
    protocol->SetUserData(LOGINKIND_LOGIN, kUser, "secret", nullptr);
    // Parked, as no one is logged in yet. It stays behind when the login is lost and is the reason
    // a new login is asked for later.
    Send(PREQ_CONTINUE_SESSION);
    Send(PREQ_LOGIN);
    LinkOf(LINK_ACCOUNT)->exchange = KJFile::GetTime();
    protocol->CheckIfAnyNetworkData();
    translate.Take();
    // 30 s is still within the limit; the single second added afterwards brings the age to 31 s
    // and the login is given up.
    clock.Advance(30000);
    protocol->AnalyseWaitTimeOut();
    EXPECT_TRUE(translate.Take().empty());
    clock.Advance(1000);
    // The error in force when the timeout check runs is the one the failed login answer carries.
    SetNetError(NETERR_RECV_FAILED);
    protocol->AnalyseWaitTimeOut();
    // The lost login clears the pending state and says so; the parked request then asks for a
    // new login instead of waiting for good.
    EXPECT_EQ(translate.Take(),
              (std::vector<KJPost>{{PANS_LOGIN, kFail, NETERR_RECV_FAILED, PRIO_NORMAL}}));
    EXPECT_FALSE(protocol->IsLoginPending());
    // It is asked again later, not at once: a parked request does not hurry it.
    EXPECT_EQ(protocol->IsWaitingForResp(), 1u);
    Send(PREQ_GET_BALANCE);
    EXPECT_TRUE(translate.Take().empty());
    // Another parked request did not bring the login forward, but once the first retry delay has
    // passed an ordinary poll asks for it.
    clock.Advance(KJCommProtocol::kRetryFirstMs);
    protocol->CheckIfAnyNetworkData();
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PREQ_LOGIN, 0, 0, PRIO_NORMAL}}));
}

TEST_F(Protocol, LostAccountRequestsClearThePendingLogin) {
    struct Case {
        uint32_t request;
        KJPost answer;
    };
    const Case cases[] = {
        {PREQ_REGISTER, {PANS_REGISTER, kFail, 243, PRIO_NORMAL}},
        {PREQ_LOGIN, {PANS_LOGIN, kFail, 243, PRIO_NORMAL}},
        {PREQ_GET_ALL_USER_ID, {PANS_ALL_USER_ID, kFail, 243, PRIO_FIRST}},
    };
    Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // Registration and the user id query count as a pending login too, not just the login
        // itself. Each turn of the loop starts clean because the loss in the turn before cleared
        // that state.
        Send(c.request);
        ASSERT_TRUE(protocol->IsLoginPending());
        translate.Take();
        // The value 243 must come back unchanged in the failed answer, which shows that the code
        // is taken from the shared error when the loss is handled.
        SetNetError(243);
        protocol->ResendMsg({c.request, 0, 0, 0});
        EXPECT_EQ(translate.Take(), std::vector<KJPost>{c.answer});
        EXPECT_FALSE(protocol->IsLoginPending());
    }
}

TEST_F(Protocol, FailedConnectionOfALoggedInRequestAnswersItsFailure) {
    Make();
    LogIn();
    // Replaced after the login, since the login itself needs a link that opens. From here on each
    // new connection is refused.
    factory.accept = [](bool, uint32_t, uint16_t) { return false; };
    Send(PREQ_GET_BALANCE);
    EXPECT_EQ(translate.Take(),
              (std::vector<KJPost>{{PANS_BALANCE, kFail, NETERR_CONNECTING, PRIO_FIRST}}));
    // A request whose connection failed must leave the waiting list; otherwise sending it again
    // would be taken for a repeat and dropped.
    EXPECT_FALSE(protocol->Waits().IsWaiting({PREQ_GET_BALANCE, 0, 0, 0}));
    // A request with no answer form stays silent, and one with no link is refused.
    Send(PREQ_CONNECT_BUSINESS);
    Send(PREQ_GET_SEQ_PAGE, 1, 1);
    EXPECT_TRUE(translate.Take().empty());
    EXPECT_EQ(GetNetError(), NETERR_CONNECTING);
}

TEST_F(Protocol, PackWithoutATransportFails) {
    Make();
    const uint8_t body[4] = {1, 2, 3, 4};
    // No business link has been opened yet, so there is nothing to send through, whichever port is
    // named.
    EXPECT_EQ(protocol->Pack(BusinessIp(), 8083, body, 4), 0u);
    EXPECT_EQ(protocol->Pack(BusinessIp(), 9999, body, 4), 0u);
    LogIn();
    // Opens the business link without any body of its own to confuse the check. The same call to
    // Pack then succeeds, whereas a length of 0 or a null body is still refused.
    Send(PREQ_CONNECT_BUSINESS);
    EXPECT_EQ(protocol->Pack(BusinessIp(), 8083, body, 4), 1u);
    EXPECT_EQ(protocol->Pack(BusinessIp(), 8083, body, 0), 0u);
    EXPECT_EQ(protocol->Pack(BusinessIp(), 8083, nullptr, 4), 0u);
}

TEST_F(Protocol, SendFailureAnswersTheBuilderFailure) {
    Make();
    LogIn();
    Send(PREQ_CONNECT_BUSINESS);
    // The link is already open, so the failure comes from sending and not from connecting. The
    // answer still carries the connecting error, replacing the send error set on the next line.
    LinkOf(LINK_BUSINESS)->sendOk = false;
    SetNetError(NETERR_SEND_FAILED);
    Send(PREQ_GET_BALANCE);
    EXPECT_EQ(translate.Take(),
              (std::vector<KJPost>{{PANS_BALANCE, kFail, NETERR_CONNECTING, PRIO_FIRST}}));
}

// Repeats requests over the proxy kind of access. The access is chosen before the protocol is
// built and the login runs through the proxy as well, so the first recorded attempt is already an
// HTTP one.
class WapProtocol : public KJProtocolFixture {
protected:
    void SetUp() override {
        KJProtocolFixture::SetUp();
        SetAccess(ACCESS_CMWAP);
        Make();
        LogIn();
    }
};

TEST_F(WapProtocol, RequestsGoThroughTheProxyToTheirServer) {
    EXPECT_FALSE(protocol->Links().IsDirect());
    EXPECT_EQ(factory.attempts.front(), "http 127.0.0.1:80");
    Send(PREQ_GET_BALANCE);
    KJScriptedLink* business = LinkOf(LINK_BUSINESS);
    ASSERT_NE(business, nullptr);
    EXPECT_TRUE(business->IsHttp());
    // The connection goes to the proxy while the HTTP target names the business server, and the
    // enciphered body is the same as on a direct link.
    EXPECT_EQ(business->httpTargets, std::vector<std::string>{"127.0.0.3:8083"});
    EXPECT_EQ(KJSessionPlain(business->sent[0], kSessionKey), Hex("11 27 00 00"));
}

TEST_F(WapProtocol, EmptyReplyBodyFailsTheRequestOfThatLink) {
    Send(PREQ_GET_BALANCE);
    // A reply that arrives without any bytes counts as a bad header here. On a direct link the
    // empty reply with a receive error keeps that error instead.
    LinkOf(LINK_BUSINESS)->replies.push_back({""});
    EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 0u);
    EXPECT_EQ(translate.Take(),
              (std::vector<KJPost>{{PANS_BALANCE, kFail, NETERR_BAD_HEADER, PRIO_FIRST}}));
    EXPECT_FALSE(protocol->Waits().IsWaiting({PREQ_GET_BALANCE, 0, 0, 0}));
}

TEST_F(Protocol, ClosedConnectionOrAReplyThatIsNoPacketFailsTheWaitingRequest) {
    struct Case {
        KJScriptedLink::Reply reply;
        uint32_t err;
    };
    for (const Case& c : {Case{{"", NETERR_RECV_FAILED}, NETERR_RECV_FAILED},
                          Case{{std::string(20, 'x')}, NETERR_BAD_HEADER}}) {
        // A new protocol per case, so the fault of the first link and its failed request cannot
        // reach the second case.
        Make();
        LogIn();
        Send(PREQ_GET_BALANCE);
        LinkOf(LINK_BUSINESS)->replies.push_back(c.reply);
        EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 0u);
        // Sent again at once, it would meet the same fault again and again.
        EXPECT_EQ(translate.Take(),
                  (std::vector<KJPost>{{PANS_BALANCE, kFail, c.err, PRIO_FIRST}}));
        EXPECT_FALSE(protocol->Waits().IsWaiting({PREQ_GET_BALANCE, 0, 0, 0}));
    }
}

TEST_F(Protocol, IdleClearingFailsWhatStillWaitsAndLosesTheLastMediaRequest) {
    Make();
    // Two media requests and one business request wait. Clearing fails the balance request, puts
    // the later media request back as lost, and drops the earlier one without a post.
    protocol->Waits().Append({PREQ_GET_MAG_INFO, 9, 0, 0}, LINK_MEDIA, 1);
    protocol->Waits().Append({PREQ_GET_MAGAZINE, 9, 2, 0}, LINK_MEDIA, 2);
    protocol->Waits().Append({PREQ_GET_BALANCE, 0, 0, 0}, LINK_BUSINESS, 3);
    protocol->ClearAllWaitMsg();
    EXPECT_EQ(translate.Take(),
              (std::vector<KJPost>{{PANS_BALANCE, kFail, NETERR_RECV_FAILED, PRIO_FIRST},
                                   {PREQ_GET_MAGAZINE, 9, 2, PRIO_NORMAL}}));
    EXPECT_TRUE(protocol->Waits().Empty());
}

// ---- account requests ------------------------------------------------------------------------

TEST_F(Protocol, RegisterGoesOutInThePreLoginFormAndItsAnswerWritesTheUserRecord) {
    Make();
    // Copied after construction, because building the protocol may still extend the stored
    // identifier, and the expected body below needs the finished one.
    std::string clientId(Ini()->clientId);
    EXPECT_GE(clientId.size(), 9u) << "construction completes the client identifier";
    protocol->SetUserData(LOGINKIND_REGISTER, 555, "pw1234", "13800000000");
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{REQ_ACCOUNT, 2, 0, PRIO_SESSION}}));
    Send(PREQ_REGISTER);
    KJScriptedLink* account = LinkOf(LINK_ACCOUNT);
    ASSERT_EQ(account->sent.size(), 1u);
    const std::string& packet = account->sent[0];
    XT_HEAD head = KJSentHead(packet);
    EXPECT_EQ(+head.start, XT_START_REQUEST);
    EXPECT_EQ(+head.command, CMD_REGISTER);
    // The number 555 given with the registration does not travel: both the header and the body use
    // 0 until the server assigns an id.
    EXPECT_EQ(+head.userId, 0u);
    EXPECT_EQ(+head.bodyLength, packet.size() - XT_HEAD_SIZE);
    uint8_t plain[128];
    // The expected text comes from the same builder the protocol may use, so this proves the
    // enciphering and framing around the body, not the layout inside it.
    uint32_t n = KJAccountPackets::Register(plain, sizeof plain, clientId.c_str(), 0, "pw1234",
                                            Ini()->channel);
    EXPECT_EQ(KJPreLoginPlain(packet), std::string(reinterpret_cast<char*>(plain), n));

    uint8_t body[64] = {};
    CSendPacket p(body, sizeof body);
    kjchar nick[] = {'N', 'i', 'c', 'k', 0};
    // The answer is the result code 0, the new id, a login value of exactly 16 bytes and the
    // nickname. WritePacket adds those 16 bytes as they are, without a terminator.
    p << uint8_t{0} << uint32_t{4242};
    p.WritePacket("login-value-0123", 16);
    p << nick;
    Answer(LINK_ACCOUNT, CMD_REGISTER_ACK, std::string(reinterpret_cast<char*>(body), p.GetSize()));
    EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 1u);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PANS_REGISTER, 1, 0, PRIO_NORMAL}}));
    EXPECT_EQ(protocol->GetUserID(), 4242u);
    // Read back through the parser rather than compared byte by byte, since the password must come
    // out readable there although the file does not show it.
    std::string stored = KJReadFile(Root() + "/ezxlocal/download/mystuff/Korvalen/login/login.dat");
    _zBaseUserInof record{};
    ASSERT_EQ(KJUserInfo::ParseUserRecord(reinterpret_cast<const uint8_t*>(stored.data()),
                                          static_cast<uint32_t>(stored.size()), record),
              1);
    EXPECT_EQ(record.userId, 4242u);
    EXPECT_STREQ(record.password, "pw1234");
    EXPECT_EQ(stored.find("pw1234"), std::string::npos) << "the file holds it enciphered";

    // The login that follows carries the new id and the login value.
    Send(PREQ_LOGIN);
    const std::string& login = LinkOf(LINK_ACCOUNT)->sent.back();
    EXPECT_EQ(+KJSentHead(login).userId, 4242u);
    EXPECT_NE(KJPreLoginPlain(login).find("login-value-0123"), std::string::npos);
}

TEST_F(Protocol, RegisterAnswerIsIgnoredWhileTheAccountDataAreForALogin) {
    Make();
    protocol->SetUserData(LOGINKIND_LOGIN, kUser, "secret", nullptr);
    Send(PREQ_REGISTER);
    translate.Take();
    // A well-formed success with id 0x99. Accepting it would replace kUser, so the unchanged id
    // afterwards proves the whole answer was passed over.
    Answer(LINK_ACCOUNT, CMD_REGISTER_ACK, Hex("00 99 00 00 00") + std::string(16, 'v'));
    EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 0u);
    EXPECT_TRUE(translate.Take().empty());
    EXPECT_EQ(protocol->GetUserID(), kUser);
}

TEST_F(Protocol, LoginAnswerSetsSessionAddressesAndSettings) {
    struct Case {
        uint8_t flag;
        uint8_t pendingAfter;
        uint16_t newVersion;
        uint32_t updateServer;
    };
    // Flags 0 and 1 clear the update mark, 2 and 5 keep it. Of these, flag 2 also brings a
    // version, 300, and an update address; the others leave both at 0.
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 1, 300, KJIp(127, 0, 0, 9)}, {5, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flag));
        // Starts at 1 so that clearing it can be seen. The version and address start at 0 for the
        // opposite reason, and so nothing carries over from the case before.
        Ini()->updatePending = 1;
        Ini()->newVersion = 0;
        Ini()->updateServer = 0;
        Make();
        protocol->SetUserData(LOGINKIND_LOGIN, kUser, "secret", nullptr);
        Send(PREQ_LOGIN);
        Answer(LINK_ACCOUNT, CMD_LOGIN_ACK, LoginAnswer(BusinessIp(), c.flag));
        ASSERT_EQ(protocol->CheckIfAnyNetworkData(), 1u);
        EXPECT_EQ(Ini()->updatePending, c.pendingAfter);
        EXPECT_EQ(Ini()->newVersion, c.newVersion);
        EXPECT_EQ(Ini()->updateServer, c.updateServer);
        EXPECT_EQ(protocol->Links().UpdateAddress(), c.updateServer);
        EXPECT_EQ(Ini()->accountMode, 2u);
        EXPECT_EQ(protocol->Links().BusinessAddress(), BusinessIp());
        EXPECT_EQ(KJUserInfo::GetInst()->GetUserID(), kUser);
        EXPECT_EQ(std::u16string(KJUserInfo::GetInst()->GetUserNick()), u"Reader");
    }
}

TEST_F(Protocol, RefusedLoginFailsAndOnlineKeepsTheStoredUser) {
    Make();
    protocol->SetUserData(LOGINKIND_LOGIN, kUser, "wrong", nullptr);
    Send(PREQ_LOGIN);
    translate.Take();
    Answer(LINK_ACCOUNT, CMD_LOGIN_ACK, Hex("06"));
    EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 0u);
    EXPECT_EQ(translate.Take(),
              (std::vector<KJPost>{{PANS_LOGIN, kFail, NETERR_LOGIN_BAD_PASSWORD, PRIO_NORMAL}}));
    EXPECT_FALSE(protocol->IsLoggedIn());
    EXPECT_FALSE(protocol->IsLoginPending());

    // Prepares the stored user that online mode falls back on: the same refusal that failed above
    // now ends logged in, with id 777 in place of kUser.
    KJUserInfo::GetInst()->SetUserID(777);
    Ini()->netMode = NETMODE_ONLINE;
    Send(PREQ_LOGIN);
    Answer(LINK_ACCOUNT, CMD_LOGIN_ACK, Hex("06"));
    protocol->CheckIfAnyNetworkData();
    EXPECT_TRUE(protocol->IsLoggedIn());
    EXPECT_EQ(protocol->GetUserID(), 777u);
}

TEST_F(Protocol, UserIdAnswerFillsTheUserListWithAtMostEight) {
    KJCommList users;
    Make();
    protocol->SetUserList(&users);
    Send(PREQ_GET_ALL_USER_ID);
    // Result code 0 and a count of 12, followed by twelve ids of four bytes each. The list takes
    // ids 1 to 8 and the last four are left out.
    std::string body = Hex("00 0C");
    for (uint32_t id = 1; id <= 12; ++id) {
        body += std::string(reinterpret_cast<const char*>(&id), 4);
    }
    Answer(LINK_ACCOUNT, CMD_GET_ALL_USER_ID_ACK, body);
    translate.Take();
    EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 1u);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PANS_ALL_USER_ID, 1, 0, PRIO_NORMAL}}));
    ASSERT_EQ(users.Length(), 8u);
    EXPECT_EQ(*static_cast<uint32_t*>(users.Value(0)), 1u);
    EXPECT_EQ(*static_cast<uint32_t*>(users.Value(7)), 8u);

    Send(PREQ_GET_ALL_USER_ID);
    // A leftover error that must not appear in the answer: a count of 0 reports error 0, and the
    // eight ids from before stay in the list.
    SetNetError(77);
    Answer(LINK_ACCOUNT, CMD_GET_ALL_USER_ID_ACK, Hex("00 00"));
    EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 0u);
    // No account on this device is an answer (error 0), not a failure on the way.
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PANS_ALL_USER_ID, kFail, 0, PRIO_FIRST}}));
    EXPECT_EQ(users.Length(), 8u);
}

TEST_F(Protocol, ContinueSessionAndHeartbeat) {
    Make();
    LogIn();
    Send(PREQ_CONTINUE_SESSION);
    KJScriptedLink* account = LinkOf(LINK_ACCOUNT);
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(KJSessionPlain(account->sent.back(), kSessionKey), Hex("11 27 00 00"));
    // The answer counts as success whatever its result code says.
    Answer(LINK_ACCOUNT, CMD_CONTINUE_SESSION_ACK, Hex("09"));
    EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 1u);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PANS_CONTINUE_SESSION, 1, 0, PRIO_NORMAL}}));
    EXPECT_EQ(LinkOf(LINK_ACCOUNT), nullptr);

    Send(PREQ_HEARTBEAT);
    // Fetched again because the account link closed after the previous answer, which makes the old
    // pointer useless.
    account = LinkOf(LINK_ACCOUNT);
    XT_HEAD head = KJSentHead(account->sent.back());
    EXPECT_EQ(+head.command, CMD_HEARTBEAT);
    // The heartbeat uses the form from before login, with user id 0 and without the session key,
    // even though a session exists.
    EXPECT_EQ(+head.userId, 0u);
    EXPECT_EQ(KJPreLoginPlain(account->sent.back()), Hex("42 48 4A 4B"));
    Answer(LINK_ACCOUNT, CMD_HEARTBEAT_ACK, Hex("42 48 4A 4B"));
    EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 1u);
    Send(PREQ_HEARTBEAT);
    // An answer that does not repeat the four bytes sent makes the poll return 0, but nothing is
    // posted and the request no longer waits.
    Answer(LINK_ACCOUNT, CMD_HEARTBEAT_ACK, Hex("00 00 00 00"));
    EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 0u);
    EXPECT_TRUE(translate.Take().empty());
    EXPECT_TRUE(protocol->Waits().Empty());
}

TEST_F(Protocol, SetUserDataStoresTheAccountAndAsksUnlessOnline) {
    Make();
    // Without a password there is nothing to log in with, so no account request is posted.
    protocol->SetUserData(LOGINKIND_LOGIN, kUser, nullptr, nullptr);
    EXPECT_TRUE(translate.Take().empty());
    protocol->SetUserData(LOGINKIND_AUTO, 31, "123456", nullptr);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{REQ_ACCOUNT, 3, 0, PRIO_SESSION}}));
    EXPECT_EQ(protocol->GetUserID(), 31u);
    // Online mode still stores the account but no longer asks for it, and the heartbeat call stays
    // silent as well.
    Ini()->netMode = NETMODE_ONLINE;
    protocol->SetUserData(LOGINKIND_LOGIN, kUser, "secret", nullptr);
    EXPECT_TRUE(translate.Take().empty());
    EXPECT_EQ(protocol->GetUserID(), kUser);
    protocol->HeartbeatConnectPro();
    EXPECT_TRUE(translate.Take().empty());
}

TEST_F(Protocol, IsWaitingForRespFollowsTheLoginState) {
    Make();
    EXPECT_EQ(protocol->IsWaitingForResp(), 0u);
    // Even the user id query sets the pending state, and its answer never comes. The login answer
    // alone is enough to end it.
    Send(PREQ_GET_ALL_USER_ID);
    EXPECT_EQ(protocol->IsWaitingForResp(), 1u);
    Send(PREQ_LOGIN);
    Answer(LINK_ACCOUNT, CMD_LOGIN_ACK, LoginAnswer(BusinessIp()));
    protocol->CheckIfAnyNetworkData();
    EXPECT_EQ(protocol->IsWaitingForResp(), 0u);
    Send(PREQ_GET_BALANCE);
    // After the login the link's own state counts: a link with something outstanding makes the
    // result 1 again.
    LinkOf(LINK_BUSINESS)->waiting = true;
    EXPECT_EQ(protocol->IsWaitingForResp(), 1u);
}

} // namespace
