// The access-point chooser on the real root board, opened over a stand-in opener, with the
// recording network side; what it posts to the opener arrives in the fixture's sink.
#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJTulVe.h"
#include "net/KJNetDef.h"
#include "screens/main/KJNavID.h"
#include "screens/main/SelNetBoard.h"
#include "tests/support/KJDeviceRootFixture.h"
#include "tests/support/KJFileUnder.h"
#include "tests/support/KJRecordingSeams.h"
#include "tests/support/KJUiFixture.h"
#include "ui/UIButton.h"
#include "ui/UICheckBox.h"
#include "ui/UIMsgID.h"
#include "ui/UIStatus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Serves as an address to compare with the current message receiver. It keeps nothing it is sent,
// so the tests read posted messages from the sink.
class Opener final : public SysMSGInterface {
public:
    int OnSysMSGHandle(_zTMSG) override { return 1; }
};

// The values index the ids array in Send, so the order here and the order there must change
// together. The three user inputs come first because Send handles them before it reaches that
// array.
enum Event : uint8_t { CONFIRM, BACK_BUTTON, SOFT_RIGHT, NET_DOWN, NET_FAILED, NET_UP, RETRY_OK, TICK };

class SelNetBoardTest : public KJUiFixture {
protected:
    void SetUp() override {
        KJUiFixture::SetUp();
        openerBoard = std::make_unique<UIBoard>(3088, 240, 320, _zTCOLOR{0, 0, 0, 0}, 0);
        root->Root()->AddUI({0, 0}, openerBoard.get(), 0, 1);
        // Puts the highlight and the check mark on CMWAP when the chooser opens, which the
        // expected "1 1" answers rely on.
        KJGStatus::GetInst()->ChangeTulveIni([](_zTTULVEINI& ini) { ini.accessPoint = ACCESS_CMWAP; });
    }
    void TearDown() override {
        // Tests may end with the chooser open or already closed, so this also runs with a null
        // pointer. The chooser goes before the opener board it covers, and the root lets go of its
        // boards before openerBoard is destroyed. The receiver is cleared because opener is a
        // member and dies with the fixture.
        SelNetBoard::Close(chooser, openerBoard.get(), nullptr);
        root->Root()->RemoveAllUI();
        openerBoard.reset();
        KJTulVe::GetInst()->SetSysMSGHandle(nullptr);
        KJUiFixture::TearDown();
    }
    void Open() {
        // Passing the present pointer matters: Open hands back a chooser that is already there
        // instead of making a new one. A test that wants a fresh one has to call Close first,
        // which sets the pointer to null.
        chooser = SelNetBoard::Open(chooser, &opener, openerBoard.get(), nullptr);
        // Drops what opening itself sent or posted, so later checks see just the effects of the
        // event under test.
        net.Take();
        sink->Take();
    }
    // Brings a fresh chooser into a state: 0 as opened, 2 confirmed, 5 confirmed and failed.
    void Reach(uint8_t state) {
        Open();
        // State 5 is reached through 2: confirm first, then report the network down. NET_DOWN
        // straight from 0 would also lead to 5, but without a confirmed choice.
        if (state != SelNetBoard::STATE_CHOOSING) {
            Send(CONFIRM);
        }
        if (state == SelNetBoard::STATE_FAILED) {
            Send(NET_DOWN);
        }
        // A failed ASSERT leaves Reach but not the calling test, which then carries on in the
        // wrong state.
        ASSERT_EQ(chooser->GetState(), state);
        net.Take();
        sink->Take();
    }
    void Send(Event e) {
        switch (e) {
        case CONFIRM:
            chooser->OnUserMSGHandle({UMSG_BUTTON_CLICKED, SelNetBoard::kLeftId, 0, 0});
            return;
        case BACK_BUTTON:
            chooser->OnUserMSGHandle({UMSG_BUTTON_CLICKED, SelNetBoard::kRightId, 0, 0});
            return;
        case SOFT_RIGHT:
            // Goes through the root like a real key, while BACK_BUTTON hands the board a click
            // message. The two are separate events because a failed chooser answers them
            // differently.
            root->Root()->MSGHandle({MSG_KEY_UP, KEY_SOFT_RIGHT, 0, 0});
            return;
        default:
            break;
        }
        // Indexed by the event's value. The three leading zeros stand for the inputs that returned
        // above and are not sent.
        const uintptr_t ids[] = {0, 0, 0, ANS_NET_DOWN, ANS_NET_FAILED, ANS_NET_UP, ANS_NET_RETRY_OK,
                                 MSG_TIMER_FIRED};
        EXPECT_EQ(chooser->OnSysMSGHandle({ids[e], e == TICK ? TIMER_TICK : 0u, 0, 0}), 1);
    }
    // The NAV_NETSEL_CLOSED messages posted since the last look, as "p1 p2".
    std::vector<std::string> Closed() {
        std::vector<std::string> out;
        // Taking empties the sink, and messages with other ids are dropped, so a second call
        // without new events gives an empty list.
        for (const _zTMSG& m : sink->Take()) {
            if (m.id == NAV_NETSEL_CLOSED) {
                out.push_back(std::to_string(m.p1) + " " + std::to_string(m.p2));
            }
        }
        return out;
    }
    std::vector<std::string> Retries() {
        std::vector<std::string> calls = net.Take();
        // A prefix test: rfind from position 0 can match at the start alone. Other recorded
        // network calls are dropped, and the record is empty afterwards.
        calls.erase(std::remove_if(calls.begin(), calls.end(),
                                   [](const std::string& c) { return c.rfind("PostMsg", 0) != 0; }),
                    calls.end());
        return calls;
    }
    // Lists draw a character at a time: the pieces are searched together.
    bool Draws(const std::u16string& text) {
        // Without the clear, text drawn by an earlier state would still be found, and the checks
        // that a text is gone would fail.
        surface.Clear();
        root->Root()->RePaint({0, 0, 240, 320});
        std::u16string all;
        for (const std::u16string& piece : surface.Texts()) {
            all += piece;
        }
        return all.find(text) != std::u16string::npos;
    }

    KJRecordingNet net;
    Opener opener;
    std::unique_ptr<UIBoard> openerBoard;
    SelNetBoard* chooser = nullptr;
};

TEST_F(SelNetBoardTest, OpeningCoversTheOpenerAndClosingGivesItBack) {
    Open();
    EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 1);
    EXPECT_FALSE(openerBoard->IsVisible());
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), chooser);
    EXPECT_TRUE(chooser->IsFocus());
    EXPECT_EQ(chooser->GetChoice()->GetIndex(), 0);
    EXPECT_EQ(chooser->GetChoice()->GetCheckStatus(0), 1);
    EXPECT_TRUE(chooser->GetChoice()->IsFocus());
    EXPECT_FALSE(chooser->GetStatusLabel()->IsVisible());
    for (const char16_t* text : {u"CMWAP", u"CMNET", u"Tip107", u"Tip196", u"Tip197"}) {
        const std::u16string t(text);
        // The texts are plain ASCII, so narrowing them character by character for the failure
        // message loses nothing.
        EXPECT_TRUE(Draws(t)) << std::string(t.begin(), t.end());
    }
    EXPECT_EQ(SelNetBoard::Open(chooser, &opener, openerBoard.get(), nullptr), chooser)
        << "a second failure opens no second chooser";
    SelNetBoard::Close(chooser, openerBoard.get(), nullptr);
    EXPECT_EQ(chooser, nullptr);
    EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 0);
    EXPECT_TRUE(openerBoard->IsVisible());
    // The opener board is the one left on the root, so the chooser has been taken off it.
    EXPECT_EQ(root->Root()->GetUICount(), 1u);
}

TEST_F(SelNetBoardTest, ConfirmTakesTheHighlightedRowNotTheCheckMark) {
    const struct {
        bool down;
        uint32_t key;
        uint8_t access;
    } rows[] = {{false, KEY_SOFT_LEFT, ACCESS_CMWAP}, {true, KEY_SOFT_LEFT, ACCESS_CMNET},
                {true, 0, ACCESS_CMNET}, {false, 0, ACCESS_CMWAP}};
    for (const auto& row : rows) {
        // Clears the stored choice before each row; otherwise the value left by the previous row
        // could make a confirm that stores nothing look right.
        KJGStatus::GetInst()->ChangeTulveIni([](_zTTULVEINI& ini) { ini.accessPoint = 0; });
        Open();
        if (row.down) {
            root->Root()->MSGHandle({MSG_KEY_UP, KEY_DOWN, 0, 0});
            ASSERT_EQ(chooser->GetChoice()->GetIndex(), 1);
        }
        ASSERT_EQ(chooser->GetChoice()->GetCheckStatus(0), 1) << "the mark stays on CMWAP";
        // A key of 0 means the confirm comes as a click on the left button, so both ways in are
        // tried for both access points.
        if (row.key != 0) {
            root->Root()->MSGHandle({MSG_KEY_UP, row.key, 0, 0});
        } else {
            Send(CONFIRM);
        }
        EXPECT_EQ(KJGStatus::GetInst()->GetTulveIni().accessPoint, row.access);
        EXPECT_EQ(KJGStatus::GetInst()->GetNetType(), row.access);
        // Reads the settings file back from the card, which shows that confirming writes the
        // choice out and does not just change it in memory. The size check guards the read at
        // 0x34.
        const std::vector<uint8_t> ini = KJFileUnder(KJDeviceRootFixture::Root(), "mainini.dat");
        ASSERT_GT(ini.size(), 0x34u);
        EXPECT_EQ(ini[0x34], row.access);
        // Comparing the whole list also shows that one confirm posts one retry and not several.
        EXPECT_EQ(Retries(), std::vector<std::string>{"PostMsg 0x4080 0 0 1"});
        EXPECT_EQ(chooser->GetState(), SelNetBoard::STATE_CONNECTING);
        EXPECT_FALSE(chooser->GetLeftButton()->IsVisible());
        EXPECT_EQ(chooser->IsFlashRunning(), 1);
        EXPECT_TRUE(Draws(u"T94"));
        SelNetBoard::Close(chooser, openerBoard.get(), nullptr);
    }
}

// Each state and event: the next state, or what the opener is told (p1 result, p2 access point
// as stored: CMWAP here, 1).
TEST_F(SelNetBoardTest, StatesAndEvents) {
    // The 24 rows pair each of the three states with each of the eight events. In state 5 the
    // right button tells "0 1" but the soft key "0 0"; in state 0 both tell "3 0", and in state 2
    // both go back to choosing. No row moves the highlight, so a confirm stores CMWAP again and
    // later rows still see 1.
    const struct {
        uint8_t state;
        Event event;
        int next; // -1: closed
        const char* told;
    } table[] = {
        {0, CONFIRM, 2, nullptr},    {0, BACK_BUTTON, -1, "3 0"}, {0, SOFT_RIGHT, -1, "3 0"},
        {0, NET_DOWN, 5, nullptr},   {0, NET_FAILED, 5, nullptr}, {0, NET_UP, -1, "1 1"},
        {0, RETRY_OK, -1, "1 1"},    {0, TICK, 0, nullptr},       {2, CONFIRM, 2, nullptr},
        {2, BACK_BUTTON, 0, nullptr}, {2, SOFT_RIGHT, 0, nullptr}, {2, NET_DOWN, 5, nullptr},
        {2, NET_FAILED, 5, nullptr}, {2, NET_UP, -1, "1 1"},      {2, RETRY_OK, -1, "1 1"},
        {2, TICK, 2, nullptr},       {5, CONFIRM, 2, nullptr},    {5, BACK_BUTTON, -1, "0 1"},
        {5, SOFT_RIGHT, -1, "0 0"},  {5, NET_DOWN, 5, nullptr},   {5, NET_FAILED, 5, nullptr},
        {5, NET_UP, -1, "1 1"},      {5, RETRY_OK, -1, "1 1"},    {5, TICK, 5, nullptr},
    };
    for (const auto& c : table) {
        // Reach leaves both records empty, so whatever Closed and Retries find below comes from
        // the single event sent next.
        Reach(c.state);
        Send(c.event);
        const std::string where = std::to_string(c.state) + " event " + std::to_string(c.event);
        if (c.next < 0) {
            EXPECT_EQ(Closed(), std::vector<std::string>{c.told}) << where;
            // The opener is the receiver again as soon as the chooser reports its result, before
            // Close is called.
            EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), &opener) << where;
        } else {
            EXPECT_EQ(chooser->GetState(), c.next) << where;
            EXPECT_TRUE(Closed().empty()) << where;
            EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), chooser) << where;
            // The three signs tell the states apart: the status label shows in 5 alone, the left
            // button is hidden in 2 alone, and the animation runs in 2 alone.
            EXPECT_EQ(chooser->GetStatusLabel()->IsVisible() != 0, c.next == 5) << where;
            EXPECT_EQ(chooser->GetLeftButton()->IsVisible() != 0, c.next != 2) << where;
            EXPECT_EQ(chooser->IsFlashRunning(), c.next == 2 ? 1 : 0) << where;
        }
        // Confirming posts the retry that the confirm test checks; no other event may post one.
        if (c.event != CONFIRM) {
            EXPECT_TRUE(Retries().empty()) << where;
        }
        // Needed after the closing rows too, since the pointer is still set then and the next Open
        // would return the old chooser.
        SelNetBoard::Close(chooser, openerBoard.get(), nullptr);
    }
}

TEST_F(SelNetBoardTest, BackWhileConnectingTellsNobodyAndALaterLinkStillCloses) {
    Open();
    root->Root()->MSGHandle({MSG_KEY_UP, KEY_DOWN, 0, 0});
    root->Root()->MSGHandle({MSG_KEY_UP, KEY_SOFT_LEFT, 0, 0});
    EXPECT_EQ(Retries().size(), 1u);
    // Going back here returns to the choice without a word to the network side or the opener. The
    // attempt under way is not called off.
    root->Root()->MSGHandle({MSG_KEY_UP, KEY_SOFT_RIGHT, 0, 0});
    EXPECT_EQ(chooser->GetState(), SelNetBoard::STATE_CHOOSING);
    EXPECT_TRUE(Retries().empty());
    EXPECT_TRUE(Closed().empty());
    EXPECT_TRUE(Draws(u"T10"));
    EXPECT_EQ(chooser->GetLeftButton()->IsVisible(), 1);
    // The board is choosing again, yet a link that comes up still closes it. The result is 1 and
    // the access point 2, the CMNET stored by the earlier confirm.
    Send(NET_UP);
    EXPECT_EQ(Closed(), std::vector<std::string>{"1 2"}) << "connected, with CMNET as chosen";
}

TEST_F(SelNetBoardTest, FailedStateShowsItsTipAndOffersTheRetryAgain) {
    Reach(SelNetBoard::STATE_FAILED);
    EXPECT_TRUE(Draws(u"Tip111"));
    EXPECT_TRUE(Draws(u"T10"));
    Send(CONFIRM);
    EXPECT_EQ(Retries(), std::vector<std::string>{"PostMsg 0x4080 0 0 1"});
    EXPECT_FALSE(Draws(u"Tip111"));
    EXPECT_TRUE(Draws(u"Tip109")) << "the busy animation's text";
}

} // namespace
