/*
 * Drives the protocol object over scripted links and checks what a media answer leads to: the
 * return value of CheckIfAnyNetworkData, the posts made and the bytes of the magazine file. A test
 * sends a request, queues the reply with Answer and then polls, since the reply is handled in that
 * poll. Take empties the captured posts, so a comparison covers only what came after the previous
 * Take. Page tests first call OpenWithIndex, which makes the cover, gets the session, opens the
 * file and writes the index in that order. The parameterised tests at the end sort out which
 * refusals cost the login.
 */
#include "core/CSendPacket.h"
#include "core/KJCommList.h"
#include "core/KJLoadList.h"
#include "core/KJTulVe.h"
#include "net/KJNetDef.h"
#include "tests/net/KJProtocolFixture.h"
#include "tests/support/KJFakeMagNet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr uintptr_t kFail = KJ_WORD_FAILED;
constexpr uint32_t kIssue = 7001;
constexpr uint32_t kSession = 0x5E55;
const std::string kFile = "/mmc/mmca1/Korvalen/save/mag/TideNo.1.tpub";

std::string Fixture(const std::string& name) {
    return KJReadFile(std::string(KJ_CONTAINER_FIXTURES) + "/" + name);
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
uint32_t Size(const std::string& s) { return static_cast<uint32_t>(s.size()); }

// Copies four bytes in host order; memcpy lets the offset be unaligned, as with the index entry at
// 65. Nothing checks the range, so at + 4 must not go past the end of s.
uint32_t Word(const std::string& s, size_t at) {
    uint32_t v = 0;
    memcpy(&v, s.data() + at, 4);
    return v;
}

// A pushed-pages body of length bytes: chunks at offsets, page number i + 2 each, records of
// filler behind a record frame.
std::string PushBody(uint32_t length, uint8_t count, const std::vector<uint16_t>& offsets) {
    // The head takes 10 bytes (result 1, a zero word 4, issue 4, count 1) and the offset table 2
    // more per chunk. Two chunks make 14 bytes and three make 16, so a first chunk at 20 clears
    // the table. The count is a separate argument and is not checked against the offsets.
    std::string body(length, '\x5A');
    uint8_t head[64] = {};
    CSendPacket p(head, sizeof head);
    p << uint8_t{0} << uint32_t{0} << kIssue << count;
    for (uint16_t o : offsets) {
        p << o;
    }
    body.replace(0, p.GetSize(), reinterpret_cast<const char*>(head), p.GetSize());
    // Stops at the first offset without room for a page number and the four-byte frame mark.
    // Offset 1795 in a body of 1800 gives 1801, so nothing is written there and the body keeps its
    // filler.
    for (size_t i = 0; i < offsets.size() && offsets[i] + 6u < length; ++i) {
        body[offsets[i]] = static_cast<char>(i + 2);
        body[offsets[i] + 1u] = 0;
        body.replace(offsets[i] + 2u, 4, "PAGE");
    }
    return body;
}

class MediaAnswer : public KJProtocolFixture {
protected:
    void SetUp() override {
        KJProtocolFixture::SetUp();
        std::filesystem::create_directories(Root() + "/mmc/mmca1");
        auto* record = KJCommList::NewValue<_MAG_LOAD_LIST>();
        record->magId = kIssue;
        // Eight bytes are four two-byte characters. Title and issue joined give the "TideNo.1" of
        // the file name that the fake names and kFile use, so the three must be changed together.
        memcpy(record->title, u"Tide", 8);
        memcpy(record->issue, u"No.1", 8);
        KJTulVe::GetInst()->GetLoadList()->Append(record);
        names.magName = u"TideNo.1.tpub";
        Make();
        LogIn();
        // Drops the posts of the login, so that a test's first comparison sees only its own.
        translate.Take();
    }
    void TearDown() override {
        // The protocol is destroyed before the list is emptied. The list is reached through
        // GetInst and not owned by this fixture, so the record added in SetUp has to be taken out
        // here.
        protocol.reset();
        KJTulVe::GetInst()->GetLoadList()->DeleteList();
        KJProtocolFixture::TearDown();
    }
    // A session (which also names the media server) and the file open with cover and index.
    void OpenWithIndex() {
        std::string cover = Fixture("rec1.bin");
        ASSERT_EQ(protocol->CreateCoverMag(kIssue, Bytes(cover), Size(cover)), 1u);
        Send(PREQ_APPLY_SESSION, kIssue, 0);
        // Result 0, then the session in little-endian order: 55 5E 00 00 reads as 0x5E55, which is
        // kSession.
        Answer(LINK_MEDIA, CMD_APPLY_SESSION_ACK, Hex("00 555E0000 00"));
        ASSERT_EQ(protocol->CheckIfAnyNetworkData(), 1u);
        ASSERT_EQ(translate.Take(), (std::vector<KJPost>{{PANS_SESSION, 0, kIssue, PRIO_NORMAL}}));
        ASSERT_EQ(protocol->CreateMagFile(kIssue), 1u);
        EXPECT_EQ(protocol->GetMagSessionID(kIssue), kSession);
        std::string block = Fixture("index.bin");
        ASSERT_EQ(protocol->WriteMagIndexBlock(kIssue, Bytes(block), Size(block)), 1u);
    }
    std::string Stored() const { return KJReadFile(Root() + kFile); }
    KJScriptedLink* Media() { return LinkOf(LINK_MEDIA); }

    KJFakeMagNet names;
};

TEST_F(MediaAnswer, PagesAreAskedWithTheSessionAndTwoChunksAreAppendedByTheirOffsets) {
    OpenWithIndex();
    const std::string before = Stored();
    Send(PREQ_GET_MAGAZINE, kIssue, 2);
    ASSERT_NE(Media(), nullptr);
    const uint16_t command = KJSentHead(Media()->sent.back()).command;
    ASSERT_EQ(command, CMD_GET_MAGAZINE);
    Answer(LINK_MEDIA, CMD_PUSH_MAGAZINE, PushBody(1800, 2, {20, 1000}));
    EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 1u);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PANS_MAGAZINE, 2, kIssue, PRIO_NORMAL},
                                                     {PANS_MAGAZINE, 3, kIssue, PRIO_NORMAL}}));
    const std::string after = Stored();
    // Each chunk loses its two-byte page number when stored: 1000 - 20 - 2 = 978 bytes, and 1800 -
    // 1000 - 2 = 798 for the last one, which runs to the end of the body.
    ASSERT_EQ(after.size(), before.size() + 978 + 798);
    // The entry of page n starts at 47 + 9n, so page 2 is at 65 and page 3 at 74. It holds the
    // file position of the record: the first went to the old end of the file, the second 978 bytes
    // further on.
    EXPECT_EQ(Word(after, 47 + 9 * 2), before.size());
    EXPECT_EQ(Word(after, 47 + 9 * 3), before.size() + 978);
}

TEST_F(MediaAnswer, CountThreeOrHostileOffsetsWriteNothingAndFail) {
    OpenWithIndex();
    const std::string before = Stored();
    // The first body has well-ordered offsets and fails by its count alone. In the second the next
    // offset lies before the current one, so no length can be taken from the pair. In the third
    // only 5 bytes are left for page number and record.
    const std::string bodies[] = {PushBody(1800, 3, {20, 600, 1000}), PushBody(1800, 2, {1000, 20}),
                                  PushBody(1800, 1, {1795})};
    for (const std::string& body : bodies) {
        // All bodies go through the same protocol object, so this also shows that a refused answer
        // does not block the next request.
        Send(PREQ_GET_MAGAZINE, kIssue, 2);
        Answer(LINK_MEDIA, CMD_PUSH_MAGAZINE, body);
        EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 0u);
        EXPECT_EQ(translate.Take(),
                  (std::vector<KJPost>{{PANS_MAGAZINE, kFail, kIssue, PRIO_NORMAL}}));
        EXPECT_EQ(Stored(), before);
    }
}

TEST_F(MediaAnswer, MustBuyShowsThePriceAndEndOfPushCountsThePageAsArrived) {
    OpenWithIndex();
    const std::string before = Stored();
    Send(PREQ_GET_MAGAZINE, kIssue, 2);
    // The result byte 0x83 is followed by the price, 05 03 00 00, which is 0x0305. It goes to the
    // screens, while the download gets a separate failed post for the same request.
    Answer(LINK_MEDIA, CMD_PUSH_MAGAZINE, Hex("83 05030000"));
    protocol->CheckIfAnyNetworkData();
    EXPECT_EQ(translate.Take(),
              (std::vector<KJPost>{{ANS_PRICE_PROMPT, 0x0305, kIssue, KJCapturingTranslate::kToScreens},
                                   {PANS_MAGAZINE, kFail, kIssue, PRIO_NORMAL}}));
    EXPECT_EQ(Stored(), before);

    Send(PREQ_GET_MAGAZINE, kIssue, 4);
    // This answer is a single byte without a page number, so the 4 in the post can only come from
    // the request. The index entry of page 4, at 83, must then not read 0xFFFFFFFF, even though no
    // record came.
    Answer(LINK_MEDIA, CMD_PUSH_MAGAZINE, Hex("08"));
    EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 1u);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PANS_MAGAZINE, 4, kIssue, PRIO_NORMAL}}));
    EXPECT_NE(Word(Stored(), 47 + 9 * 4), 0xFFFFFFFFu);
}

TEST_F(MediaAnswer, WithoutAnOpenFileNoIndexOrPageRequestGoesOut) {
    // Sent first so that there is a media link whose sent requests can be counted. The two
    // requests below must leave that count alone and post their failures at once, without a poll.
    Send(PREQ_APPLY_SESSION, kIssue, 0);
    const size_t sent = Media()->sent.size();
    translate.Take();
    Send(PREQ_GET_MAGAZINE, kIssue, 2);
    Send(PREQ_GET_PAGE_INDEX, kIssue, 0);
    EXPECT_EQ(Media()->sent.size(), sent);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PANS_MAGAZINE, kFail, kIssue, PRIO_NORMAL},
                                                     {PANS_PAGE_INDEX, kFail, kIssue, PRIO_NORMAL}}));
}

TEST_F(MediaAnswer, TheFirstPageSucceedsOnlyWithTheCoverFileThere) {
    std::string cover = Fixture("rec1.bin");
    uint8_t head[16] = {};
    CSendPacket p(head, sizeof head);
    // The offset 8 is counted from the start of the body (1 + 4 + 1 + 2) and points at the page
    // number 1; the cover record follows at 10.
    p << uint8_t{0} << kIssue << uint8_t{1} << uint16_t{8} << uint16_t{1};
    std::string body = std::string(reinterpret_cast<const char*>(head), p.GetSize()) + cover;
    // Six bytes keep the result, the issue and the count; setting byte 5, the count, to 0 makes it
    // an answer without a page.
    std::string none = body.substr(0, 6);
    none[5] = 0;

    Send(PREQ_GET_COVER, kIssue, 0);
    Answer(LINK_MEDIA, CMD_GET_PAGE_BY_SEQ_ACK, none);
    EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 0u);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PANS_COVER, kFail, kIssue, PRIO_NORMAL}}));
    EXPECT_FALSE(std::filesystem::exists(Root() + kFile));

    Send(PREQ_GET_COVER, kIssue, 0);
    Answer(LINK_MEDIA, CMD_GET_PAGE_BY_SEQ_ACK, body);
    EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 1u);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PANS_COVER, 0, kIssue, PRIO_NORMAL}}));
    // The cover record starts at byte 4556 and is the last thing in the file. The next step
    // depends on this file being there: the same empty answer that failed above now succeeds.
    EXPECT_EQ(Stored().substr(4556), cover);

    // A cover answer with no page for an issue already on the card is a success.
    Send(PREQ_GET_COVER, kIssue, 0);
    Answer(LINK_MEDIA, CMD_GET_PAGE_BY_SEQ_ACK, none);
    EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 1u);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PANS_COVER, 0, kIssue, PRIO_NORMAL}}));
}

// One refused request: reply and result are what the service sends back, answer is the post that
// must carry the failure, and loginGone tells whether the login is lost with it.
struct RefusalCase {
    const char* name;
    uint32_t request;
    uint16_t page;
    uint16_t reply;
    uint8_t result;
    uint32_t answer;
    bool loginGone;
};

class MediaRefusal : public MediaAnswer, public ::testing::WithParamInterface<RefusalCase> {};

// A lost session on the cover or session request means the service forgot the login: the next
// request waits for a new one. On a page it is the media session, which the session request
// brings back.
TEST_P(MediaRefusal, ALostSessionOnTheRequestsOfTheLoginAloneLogsInAgain) {
    const RefusalCase& c = GetParam();
    OpenWithIndex();
    translate.Take();
    Send(c.request, kIssue, c.page);
    Answer(LINK_MEDIA, c.reply, std::string(1, static_cast<char>(c.result)));
    EXPECT_EQ(protocol->CheckIfAnyNetworkData(), 0u);
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{c.answer, kFail, kIssue, PRIO_NORMAL}}));
    EXPECT_EQ(protocol->IsLoggedIn(), !c.loginGone);

    // Counted before the second request, because whether that request reaches the link is what
    // tells the two outcomes apart.
    const size_t sent = Media()->sent.size();
    Send(PREQ_APPLY_SESSION, kIssue, 0);
    if (!c.loginGone) {
        EXPECT_EQ(Media()->sent.size(), sent + 1);
        return;
    }
    EXPECT_EQ(Media()->sent.size(), sent) << "parked until the login";
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PREQ_LOGIN, 0, 0, PRIO_NORMAL}}));
    LogIn();
    translate.Take();
    // The parked request is not sent by the login itself; this poll posts it again with its issue.
    protocol->CheckIfAnyNetworkData();
    EXPECT_EQ(translate.Take(), (std::vector<KJPost>{{PREQ_APPLY_SESSION, kIssue, 0, PRIO_NORMAL}}));
}

// Session9 and Page9 carry the same result and differ in the request, so the result alone does not
// decide about the login. SessionRefused shows the reverse: the same request with another result
// keeps it. The names become part of the test names, where GoogleTest takes only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Results, MediaRefusal,
    ::testing::Values(
        RefusalCase{"Session9", PREQ_APPLY_SESSION, 0, CMD_APPLY_SESSION_ACK,
                    NETERR_SESSION_LOST_9, PANS_SESSION, true},
        RefusalCase{"Cover17", PREQ_GET_COVER, 0, CMD_GET_PAGE_BY_SEQ_ACK,
                    NETERR_SESSION_LOST_17, PANS_COVER, true},
        RefusalCase{"SessionRefused", PREQ_APPLY_SESSION, 0, CMD_APPLY_SESSION_ACK, NETERR_SRV_2,
                    PANS_SESSION, false},
        RefusalCase{"Page9", PREQ_GET_MAGAZINE, 2, CMD_PUSH_MAGAZINE, NETERR_SESSION_LOST_9,
                    PANS_MAGAZINE, false}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

} // namespace
