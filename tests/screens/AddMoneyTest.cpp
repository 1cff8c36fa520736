// The top-up and subscription screen on the real root board and text fields, opened from the main
// screen, with a network side that takes the requests as the transaction does.
#include "core/INetEntry.h"
#include "core/IPayService.h"
#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "net/KJMoneyPackets.h"
#include "net/KJNetDef.h"
#include "screens/main/AddMoney.h"
#include "screens/main/KJAccountFrame.h"
#include "screens/main/KJMain.h"
#include "screens/main/KJMainMenu.h"
#include "screens/main/KJNavID.h"
#include "tests/screens/KJFakeSectionBoards.h"
#include "tests/screens/KJEditorWindow.h"
#include "tests/screens/KJMainFixture.h"
#include "tests/support/KJRecordingSeams.h"
#include "ui/BottomTimer.h"
#include "ui/KJEditor.h"
#include "ui/UICheckBox.h"
#include "ui/UIMenu.h"
#include "ui/UIMessage.h"
#include "ui/UIMsgID.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// Narrows 16-bit text to its low bytes, which suits the plain test strings. A null pointer gives
// an empty string, so a missing tip compares equal to "".
std::string Ascii(const kjchar* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out.push_back(static_cast<char>(*text));
    }
    return out;
}

// The form in which numbered texts show up in these tests: Tip(160) is "Tip160".
std::string Tip(int n) { return "Tip" + std::to_string(n); }

// Takes the requests as the transaction does: a queued card record is copied, the poster's own
// stays the poster's.
class KJTakingNet final : public INetEntry {
public:
    struct Post {
        uint32_t id;
        uint32_t priority;
        // Tells whether record was filled from the request; otherwise it stays zeroed.
        bool card;
        _PAYMENT_BY_CARD record;
    };
    // Installed for as long as the object lives. As a fixture member it is in place before SetUp()
    // and is removed after TearDown().
    KJTakingNet() { INetEntry::Install(this); }
    ~KJTakingNet() { INetEntry::Install(nullptr); }
    void StartTransaction() override {}
    void SetUserData(uint8_t, uint32_t, const char*, const char*) override {}
    void ActiveSessionKey() override {}
    void GetLoadMission() override {}
    void HeartbeatConnectPro() override {}
    void SetUrlClassID(const char*) override {}
    void StopStreamLoad() override {}
    uint32_t ModifyUserInfo(const char*, const char*, const kjchar*) override { return 0; }
    uint32_t SetNominateFriendData(const kjchar*, uint8_t, const char*) override { return 0; }
    uint32_t PostMsg(uint32_t id, uintptr_t p1, intptr_t, uint32_t priority) override {
        Post post{id, priority, id == REQ_PAY_BY_CARD, {}};
        if (post.card) {
            auto* card = reinterpret_cast<_PAYMENT_BY_CARD*>(p1);
            // Copies the bytes as they are, including the unused ones, which the card test
            // inspects. The poster's own record is neither kept nor freed here.
            memcpy(&post.record, card, sizeof(post.record));
        }
        posts.push_back(post);
        return result;
    }
    std::vector<Post> posts;
    // What PostMsg() returns: 1 stands for an accepted request, and a test sets 0 to have the next
    // one refused.
    uint32_t result = 1;
};

class AddMoneyTest : public KJMainFixture {
protected:
    void SetUp() override {
        // The fields' window is started before the main fixture, and the editor is attached once
        // that fixture is up; TearDown() undoes this in the opposite order.
        fields.Start();
        KJMainFixture::SetUp();
        editor = fields.Attach();
        // Orders for the payment service are expected to carry this user number.
        KJUserInfo::GetInst()->SetUserID(10042);
    }
    void TearDown() override {
        KJMainFixture::TearDown();
        fields.End();
    }
    // The main screen on tab, the account record set, then the screen in mode.
    void Open(int16_t mode, uint8_t subscribed = 0, uint8_t cancellable = 0, uint8_t tab = TAB_MAGAZINE,
              uint8_t netMode = NETMODE_ONLINE) {
        KJGStatus::GetInst()->ChangeTulveIni([&](_zTTULVEINI& ini) {
            ini.netMode = netMode;
            ini.accountMode = 1;
        });
        SetAccount(subscribed, cancellable);
        Build(tab);
        main->GotoBaoYue(mode);
        // Drops what building and opening have posted and logged, so a test sees just the effects
        // of its own steps.
        sink->Take();
        boards.Take();
    }
    void SetAccount(uint8_t subscribed, uint8_t cancellable, uint32_t kind = 5, uint32_t word56 = 0) {
        // Starts from zeros and replaces the whole record, so a flag from an earlier call cannot
        // linger.
        _GET_BALANCE_ACK account{};
        account.smsSubscribed = subscribed;
        account.cancellable = cancellable;
        account.subscriptionKind = kind;
        account.word56 = word56;
        // The whole part sits above the low byte and the fraction in it: 12 and 5 make 3077, which
        // the paid box shows as "12.5".
        account.topUpAmount = (12u << 8) | 5;
        KJUserInfo::GetInst()->SetUserAccount(account);
    }
    AddMoney* Screen() const { return main->GetTopUpBoard(); }
    UIBoard* Root() const { return root->Root(); }
    bool OnRoot(const UIBase* part) const {
        for (uint32_t i = 0; i < Root()->GetUICount(); ++i) {
            if (Root()->GetUIByIndex(i) == part) {
                return true;
            }
        }
        return false;
    }
    // Handled within the call, so the effects can be checked on the next line.
    void Key(uint32_t key) { Root()->MSGHandle({MSG_KEY_UP, key, 0, 0}); }
    std::string ShownTip() const { return Ascii(Screen()->GetTip()); }
    std::string RightLabel() const { return Tip(Screen()->Frame()->RightLabel()); }
    // Enters through the application's dispatcher, as opposed to calling the screen directly, so
    // the answer also depends on which handler is registered there.
    void Answer(uint32_t id, uintptr_t p1 = 0, uintptr_t p2 = 0) {
        KJTulVe::GetInst()->HandleMSG({id, p1, p2, 0});
    }
    // The orders posted for the payment service, taken over (and freed) here.
    std::vector<_USER_PAYMENT> Orders() {
        std::vector<_USER_PAYMENT> out;
        // Take() empties the sink, so messages other than orders are dropped as well, and a second
        // call does not return the same orders again.
        for (const _zTMSG& m : sink->Take()) {
            if (m.id == PAYMSG_START) {
                auto* order = reinterpret_cast<_USER_PAYMENT*>(m.p2);
                out.push_back(*order);
                // The message carries a heap pointer and the test stands in for the receiver, so
                // the order is freed here once it has been copied.
                delete order;
            }
        }
        return out;
    }
    std::string BoxText() {
        UIMessage* box = Screen()->GetMessageBox();
        if (box == nullptr) {
            return "";
        }
        // Gathers the text of a fresh repaint of the whole root board, not just the box, so
        // callers search the result for a part instead of comparing it whole.
        surface.Clear();
        Root()->RePaint();
        std::string all;
        for (const std::u16string& t : surface.Texts()) {
            all += Ascii(t.c_str());
        }
        return all;
    }
    void Type(uint8_t field, const char16_t* text) {
        editor->SetEditText(field, text);
        editor->SetFocus(field, 1);
        // The change notice is sent by hand after the text and the focus are set, so the screen
        // reacts, for instance by switching the right label, as it would to typing.
        KJTulVe::GetInst()->HandleMSG({UMSG_EDIT_CHANGED, field, field, 0});
    }

    KJEditorWindow fields;
    KJEditor* editor = nullptr;
    KJTakingNet net;
    KJCallLog boards;
    // Keeps a pointer to the call log, which therefore has to be declared before it.
    KJFakeSectionMaker maker{&boards};
};

TEST_F(AddMoneyTest, OpensInPlaceOfTheTabViewAndTakesTheAnswers) {
    Open(ADDMONEY_VIP_APPLY);
    AddMoney* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetID(), AddMoney::kBoardId);
    EXPECT_EQ(screen->GetBoard(), Root());
    // While the screen is open it receives the system messages, which is how network answers get
    // to it.
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), screen);
    EXPECT_EQ(main->GetViewState(), MAINSTATE_FULLSCREEN);
    EXPECT_FALSE(OnRoot(main->GetMenuBar()));
    EXPECT_FALSE(OnRoot(main->GetTabBar()));
    UIBase* left = screen->GetUI(KJAccountFrame::kLeftButtonId);
    UIBase* right = screen->GetUI(KJAccountFrame::kRightButtonId);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->GetRect().x, 0);
    EXPECT_EQ(left->GetRect().y, 296);
    EXPECT_EQ(right->GetRect().x, 180);
    // The list of choices belongs to the SMS modes; in this mode there is none.
    EXPECT_EQ(screen->GetChoice(), nullptr);
    surface.Clear();
    Root()->RePaint();
    std::string drawn;
    for (const std::u16string& t : surface.Texts()) {
        drawn += Ascii(t.c_str());
    }
    // Checks that these texts are drawn somewhere on the board; their order and position are left
    // open.
    for (int n : {151, 152, 153, 196, 197}) {
        EXPECT_NE(drawn.find(Tip(n)), std::string::npos) << n << " in " << drawn;
    }
}

TEST_F(AddMoneyTest, ChoiceListInTheSmsModes) {
    Open(ADDMONEY_SMS_MONTHLY);
    ASSERT_NE(Screen()->GetChoice(), nullptr);
    EXPECT_EQ(Screen()->GetChoice()->GetRect().y, 240);
    // Row 0 starts out both highlighted and checked; a later test moves the two apart.
    EXPECT_EQ(Screen()->GetChoice()->GetIndex(), 0);
    EXPECT_EQ(Screen()->GetChoice()->GetCheckStatus(0), 1);
    // Opens the other SMS mode within the same test; its list sits 30 pixels higher.
    Open(ADDMONEY_SMS_TOPUP);
    EXPECT_EQ(Screen()->GetChoice()->GetRect().y, 210);
}

struct ActionRow {
    int16_t mode;
    uint8_t netMode;
    uint8_t subscribed;
    uint8_t cancellable;
    // Matters to the SMS cancel rows: with 2 the order carries choice 0, with 1 it carries choice
    // 1.
    uint32_t word56;
    // Expected: the tip, the request posted (0 none), the SMS order's operation (0 none) and choice.
    std::string tip;
    uint32_t request;
    uint8_t operation;
    uint16_t choice;
};

TEST_F(AddMoneyTest, ConfirmRefusesOrActsByModeAndAccount) {
    // The text shown once a request or an order is on its way. It lacks the "Tip" form, so it
    // cannot be mistaken for a refusal.
    const std::string wait = "T118";
    // Applying is refused with Tip 160 when both flags are set; with flags 1 and 0 the VIP request
    // still goes out. Cancelling is refused with Tip 161 when neither flag is set. SMS top-up goes
    // ahead although both flags are set. SMS modes post an order to the payment service, VIP modes
    // a network request. Card top-up without a card number stops at Tip 199, and the info mode
    // does nothing.
    const ActionRow rows[] = {
        {ADDMONEY_SMS_MONTHLY, NETMODE_ONLINE, 0, 0, 0, wait, 0, PAYOP_SMS_MONTHLY, 1},
        {ADDMONEY_SMS_MONTHLY, NETMODE_ONLINE, 1, 1, 0, Tip(160), 0, 0, 0},
        {ADDMONEY_SMS_TOPUP, NETMODE_ONLINE, 1, 1, 0, wait, 0, PAYOP_SMS_TOPUP, 1},
        {ADDMONEY_SMS_MONTHLY_CANCEL, NETMODE_ONLINE, 0, 0, 0, Tip(161), 0, 0, 0},
        {ADDMONEY_SMS_MONTHLY_CANCEL, NETMODE_ONLINE, 1, 1, 2, wait, 0, PAYOP_SMS_MONTHLY_CANCEL, 0},
        {ADDMONEY_SMS_MONTHLY_CANCEL, NETMODE_ONLINE, 1, 1, 1, wait, 0, PAYOP_SMS_MONTHLY_CANCEL, 1},
        {ADDMONEY_VIP_APPLY, NETMODE_ONLINE, 1, 1, 0, Tip(160), 0, 0, 0},
        {ADDMONEY_VIP_APPLY, NETMODE_ONLINE, 1, 0, 0, wait, REQ_APPLY_VIP, 0, 0},
        {ADDMONEY_VIP_APPLY, NETMODE_ONLINE, 0, 0, 0, wait, REQ_APPLY_VIP, 0, 0},
        {ADDMONEY_VIP_CANCEL, NETMODE_ONLINE, 0, 0, 0, Tip(161), 0, 0, 0},
        {ADDMONEY_VIP_CANCEL, NETMODE_ONLINE, 1, 0, 0, wait, REQ_CANCEL_VIP, 0, 0},
        {ADDMONEY_INFO_ONLY, NETMODE_ONLINE, 0, 0, 0, "", 0, 0, 0},
        {ADDMONEY_CARD_TOPUP, NETMODE_ONLINE, 0, 0, 0, Tip(199), 0, 0, 0},
    };
    for (const ActionRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " flags "
                                        << int(row.subscribed) << int(row.cancellable) << " word56 "
                                        << row.word56);
        Open(row.mode, row.subscribed, row.cancellable);
        // Open() leaves word56 at 0, so the record is set again with the row's value. The screen
        // is open by then, so the press has to work from the current account.
        SetAccount(row.subscribed, row.cancellable, 5, row.word56);
        // The list grows across rows, so it is emptied before the press whose requests are
        // counted.
        net.posts.clear();
        Key(KEY_SOFT_LEFT);
        EXPECT_EQ(ShownTip(), row.tip);
        // Taken once and kept, because the call empties the sink.
        const std::vector<_USER_PAYMENT> orders = Orders();
        // Must stop the test on a mismatch, since orders[0] is read next.
        ASSERT_EQ(orders.size(), row.operation != 0 ? 1u : 0u);
        if (row.operation != 0) {
            EXPECT_EQ(orders[0].userId, 10042u);
            EXPECT_EQ(orders[0].choice, row.choice);
            EXPECT_EQ(orders[0].operation, row.operation);
            EXPECT_EQ(orders[0].netMode, 1);
            for (kjchar unit : orders[0].text) {
                EXPECT_EQ(unit, 0);
            }
        }
        ASSERT_EQ(net.posts.size(), row.request != 0 ? 1u : 0u);
        if (row.request != 0) {
            EXPECT_EQ(net.posts[0].id, row.request);
            EXPECT_EQ(net.posts[0].priority, 3u);
        }
    }
    // Offline every confirming press says so and sends nothing.
    for (int16_t mode = ADDMONEY_SMS_MONTHLY; mode <= ADDMONEY_INFO_ONLY; ++mode) {
        // The loop steps through the modes by number, so it covers just the values between these
        // two constants. Even the info mode, which shows nothing online, is expected to give the
        // offline tip.
        Open(mode, 1, 0, TAB_MAGAZINE, NETMODE_OFFLINE);
        net.posts.clear();
        if (mode == ADDMONEY_CARD_TOPUP) {
            // An empty card field has a refusal of its own, Tip 199 in the table above; with a
            // number set, the press gets past it to the offline answer.
            editor->SetEditText(0, u"88001234567");
        }
        Key(KEY_SOFT_LEFT);
        EXPECT_EQ(ShownTip(), Tip(162)) << mode;
        EXPECT_TRUE(Orders().empty());
        EXPECT_TRUE(net.posts.empty());
    }
}

TEST_F(AddMoneyTest, TheOrderFollowsTheHighlightedRowNotTheCheckMark) {
    Open(ADDMONEY_SMS_TOPUP);
    // Moves the highlight to row 1 while the check mark stays on row 0, as the next line confirms.
    Screen()->GetChoice()->SetIndex(1, 0);
    ASSERT_EQ(Screen()->GetChoice()->GetCheckStatus(0), 1);
    Key(KEY_SOFT_LEFT);
    const std::vector<_USER_PAYMENT> orders = Orders();
    ASSERT_EQ(orders.size(), 1u);
    // In the table above the untouched row 0 gives choice 1, so 0 here can only come from the
    // highlighted row 1.
    EXPECT_EQ(orders[0].choice, 0);
}

TEST_F(AddMoneyTest, CardFieldsAndTheCardRecord) {
    Open(ADDMONEY_CARD_TOPUP);
    EXPECT_EQ(editor->GetLastGetFocusIdx(), AddMoney::kCardField);
    // The letter is dropped and the rest cut after eleven digits: 8800 and 1234567 stay, 890 is
    // lost.
    editor->SetEditText(0, u"8800a1234567890");
    editor->SetEditText(1, u"4321");
    // Digits only, eleven at most.
    EXPECT_EQ(Ascii(editor->GetEditText(0)), "88001234567");
    Key(KEY_SOFT_LEFT);
    ASSERT_EQ(net.posts.size(), 1u);
    const KJTakingNet::Post& post = net.posts[0];
    EXPECT_EQ(post.id, REQ_PAY_BY_CARD);
    EXPECT_EQ(post.priority, 3u);
    EXPECT_EQ(post.record.zero, 0u);
    EXPECT_STREQ(post.record.card, "88001234567");
    EXPECT_STREQ(post.record.password, "4321");
    // Reads the record as raw bytes to pin its layout: a 4-byte zero, the card number at offset 4
    // and the password at offset 69.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&post.record);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 4)), "88001234567");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 69)), "4321");
    // Eleven digits and their terminator fill bytes 4 to 15, so the rest of the card field, from
    // 16 to 68, has to be zero and not left-over memory.
    for (size_t i = 4 + 12; i < 69; ++i) {
        EXPECT_EQ(bytes[i], 0) << i;
    }
    EXPECT_EQ(bytes[86], 0);
    EXPECT_EQ(bytes[87], 0);
    EXPECT_EQ(ShownTip(), "T118");
    // The fields are hidden, which empties them.
    EXPECT_EQ(editor->GetEditText(0), nullptr);
    // An empty field reads as a null pointer, not as an empty string.
    EXPECT_EQ(editor->GetEditText(1), nullptr);
}

TEST_F(AddMoneyTest, ARefusedCardPostIsFreedAndTheFieldsComeBack) {
    Open(ADDMONEY_CARD_TOPUP);
    // Makes the network side refuse the request. The screen then shows the same tip as it does
    // offline.
    net.result = 0;
    editor->SetEditText(0, u"88001234567");
    Key(KEY_SOFT_LEFT);
    ASSERT_EQ(net.posts.size(), 1u);
    EXPECT_EQ(ShownTip(), Tip(162));
    // When the fields come back the focus ends on the password field, whereas a newly opened
    // screen starts on the card field.
    EXPECT_EQ(editor->GetLastGetFocusIdx(), AddMoney::kPasswordField);
}

TEST_F(AddMoneyTest, BackEmptiesTheLastFieldBeforeItCloses) {
    Open(ADDMONEY_CARD_TOPUP);
    // The right label depends on the text being edited: Tip 196 while the field is empty, when the
    // key closes the screen, and Tip 198 once there is something to delete.
    EXPECT_EQ(RightLabel(), Tip(196));
    Type(0, u"8");
    EXPECT_EQ(RightLabel(), Tip(198));
    Type(0, u"88");
    EXPECT_EQ(RightLabel(), Tip(198));
    Type(1, u"1");
    // Clears the password field, which Type() has given the focus. The card number stays, yet the
    // label already returns to Tip 196.
    Key(KEY_SOFT_RIGHT);
    EXPECT_EQ(editor->GetEditText(1), nullptr);
    EXPECT_EQ(Ascii(editor->GetEditText(0)), "88");
    EXPECT_EQ(RightLabel(), Tip(196));
    EXPECT_TRUE(sink->Take().empty());
    // Moves the focus back to the card field, so the next press empties that one and still does
    // not close the screen.
    editor->SetFocus(0, 1);
    Key(KEY_SOFT_RIGHT);
    EXPECT_EQ(editor->GetEditText(0), nullptr);
    EXPECT_TRUE(sink->Take().empty());
    Type(0, u"");
    EXPECT_EQ(RightLabel(), Tip(196));
    // With nothing left to delete, this third press closes. The notice carries the mode in p1, and
    // the main screen is the system message handler again.
    Key(KEY_SOFT_RIGHT);
    const std::vector<_zTMSG> posted = sink->Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, NAV_TOPUP_CLOSED);
    EXPECT_EQ(posted[0].p1, static_cast<uintptr_t>(ADDMONEY_CARD_TOPUP));
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), main.get());
}

TEST_F(AddMoneyTest, CardAnswersOnTheScreen) {
    Open(ADDMONEY_CARD_TOPUP);
    editor->SetEditText(0, u"88001234567");
    Key(KEY_SOFT_LEFT);
    // The payment confirmation replaces the waiting tip with a message box.
    Answer(ANS_CARD_PAID);
    ASSERT_NE(Screen()->GetMessageBox(), nullptr);
    EXPECT_EQ(Screen()->GetMessageBox()->GetTag(), AddMoney::kBoxTag);
    EXPECT_EQ(Screen()->GetTip(), nullptr);
    // Tip 173 followed by the amount 12.5 from the account record, with nothing in between.
    EXPECT_NE(BoxText().find("Tip17312.5"), std::string::npos);
    // A second top-up shows a text of the same form, not appended to the first.
    Answer(ANS_CARD_PAID);
    const std::string second = BoxText();
    EXPECT_NE(second.find("Tip17312.5"), std::string::npos);
    // Had the second text been added to the first, another "Tip" would follow directly after the
    // amount.
    EXPECT_EQ(second.find("Tip17312.5Tip"), std::string::npos);
    // The clock is muted while the box is up.
    BottomTimer* clock = Screen()->Frame()->Clock();
    const std::string before = Ascii(clock->GetTimeText());
    // The tick stands for 3:07, or for 4:07 if the clock already shows 3:07. It therefore differs
    // from the displayed time, and an unchanged clock proves the muting.
    Screen()->SetTimerAddMoney({MSG_CLOCK_TICK, 7, before == "3:07" ? 4u : 3u, 0});
    EXPECT_EQ(Ascii(clock->GetTimeText()), before);
    // Closed by the box's own button: the fields are back, empty.
    Screen()->OnUserMSGHandle({UMSG_MSGBOX_RESULT, MSGBOX_LEFT, AddMoney::kBoxTag, 0});
    EXPECT_EQ(Screen()->GetMessageBox(), nullptr);
    EXPECT_EQ(editor->GetEditText(0), nullptr);
    // The same tick as above, now that the box is gone and the clock takes the time again.
    main->SetTime({MSG_CLOCK_TICK, 7, before == "3:07" ? 4u : 3u, 0});
    EXPECT_NE(Ascii(clock->GetTimeText()), before);
    // Closed by the left soft key, which is then not consumed.
    Answer(ANS_CARD_PAID);
    ASSERT_NE(Screen()->GetMessageBox(), nullptr);
    // The result 0 means the key was not consumed. It closes the box but posts nothing: the count
    // below is still the one request from the first press.
    EXPECT_EQ(Screen()->MSGHandle({MSG_KEY_UP, KEY_SOFT_LEFT, 0, 0}), 0);
    EXPECT_EQ(Screen()->GetMessageBox(), nullptr);
    EXPECT_TRUE(net.posts.size() == 1u);
    // A refused card: its tip, and the fields back for another try.
    editor->SetEditText(0, u"1");
    // An error answer carries the error code in p1 and the failed request in p2.
    Answer(ANS_ERROR, NETERR_CARD_135, REQ_PAY_BY_CARD);
    EXPECT_EQ(ShownTip(), Tip(180));
    EXPECT_EQ(editor->GetEditText(0), nullptr);
    EXPECT_EQ(editor->GetLastGetFocusIdx(), AddMoney::kPasswordField);
}

TEST_F(AddMoneyTest, OtherAnswersOnTheScreen) {
    Open(ADDMONEY_VIP_CANCEL, 1, 1);
    // The server's "already subscribed" gives the same tip as the screen's own check does before
    // it sends a request.
    Answer(ANS_VIP_APPLIED, NETERR_ALREADY_SUBSCRIBED);
    EXPECT_EQ(ShownTip(), Tip(160));
    SetAccount(1, 0);
    Answer(ANS_VIP_CANCELLED);
    ASSERT_NE(Screen()->GetMessageBox(), nullptr);
    EXPECT_NE(BoxText().find(Tip(179)), std::string::npos);
    // Closes the box, so that the next answer is met by the bare screen.
    Key(KEY_SOFT_LEFT);
    Answer(ANS_PAY_DONE, PAYOP_SMS_TOPUP);
    EXPECT_EQ(ShownTip(), Tip(158));
    // Any key takes the tip down.
    Key(KEY_DOWN);
    EXPECT_EQ(Screen()->GetTip(), nullptr);
    // A rejected account is not shown as a tip: a modal box comes up, and it is the main screen
    // that handles its result below.
    Answer(ANS_ERROR, NETERR_ID_REJECTED, REQ_CANCEL_VIP);
    EXPECT_NE(KJGStatus::GetInst()->GetModal(), 0);
    EXPECT_EQ(Screen()->GetTip(), nullptr);
    // The rejected-account box closed by its right answer repaints the screen under it.
    surface.Clear();
    main->OnUserMSGHandle({UMSG_MSGBOX_RESULT, MSGBOX_RIGHT, KJMain::kWrongIdTag, 0});
    Root()->RePaint();
    EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 0);
    // The surface was cleared before the box closed, so text on it shows that the screen was
    // painted again.
    EXPECT_FALSE(surface.Texts().empty());
}

TEST_F(AddMoneyTest, ClosingBringsTheTabViewBack) {
    // The two tabs come back in different ways: the bookcase has its own message receiver, while
    // the newspaper tab returns as a content board on the root.
    for (uint8_t tab : {TAB_BOOKCASE, TAB_NEWSPAPER}) {
        SCOPED_TRACE(int(tab));
        Open(ADDMONEY_INFO_ONLY, 0, 0, tab);
        Key(KEY_SOFT_RIGHT);
        // Closing only posts a message, and the sink holds it back; the loop delivers it so that
        // the main screen can act on it.
        for (const _zTMSG& m : sink->Take()) {
            KJTulVe::GetInst()->HandleMSG(m);
        }
        EXPECT_EQ(main->GetTopUpBoard(), nullptr);
        EXPECT_EQ(main->GetViewState(), MAINSTATE_TABS);
        EXPECT_TRUE(OnRoot(main->GetMenuBar()));
        EXPECT_TRUE(OnRoot(main->GetTabBar()));
        if (tab == TAB_BOOKCASE) {
            ASSERT_NE(main->GetBookcase(), nullptr);
            EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), main->GetBookcase()->Receiver());
        } else {
            ASSERT_NE(main->GetContentBoard(), nullptr);
            EXPECT_TRUE(OnRoot(main->GetContentBoard()->Board()));
        }
        // Opened again on top of an open one, the old one goes.
        main->GotoBaoYue(ADDMONEY_VIP_APPLY);
        // Opened without closing the first screen; the mode shows that the second has taken its
        // place.
        main->GotoBaoYue(ADDMONEY_VIP_CANCEL);
        EXPECT_EQ(main->GetTopUpBoard()->GetMode(), ADDMONEY_VIP_CANCEL);
        // Handed straight to the main screen, without a key press, to close the replacement.
        main->OnSysMSGHandle({NAV_TOPUP_CLOSED, ADDMONEY_VIP_CANCEL, 0, 0});
        EXPECT_EQ(main->GetTopUpBoard(), nullptr);
    }
}

struct SubMenuRow {
    uintptr_t item;
    uint8_t subscribed;
    uint8_t cancellable;
    uint32_t kind;
    int16_t mode; // -1: no screen, the tip instead
    int tip;
};

TEST_F(AddMoneyTest, SubMenuItems) {
    // Items 0 to 2 open their screens directly. Item 3 goes by the account: with both flags at 1,
    // kind 1 leads to the SMS cancel screen and kind 5 to the VIP one. A subscription that cannot
    // be cancelled gives Tip 193. No subscription gives Tip 161, and so does a subscribed value of
    // 2, which shows that being non-zero is not enough.
    const SubMenuRow rows[] = {
        {0, 0, 0, 0, ADDMONEY_SMS_MONTHLY, 0},
        {1, 1, 1, 1, ADDMONEY_SMS_TOPUP, 0},
        {2, 0, 0, 0, ADDMONEY_CARD_TOPUP, 0},
        {3, 1, 1, 1, ADDMONEY_SMS_MONTHLY_CANCEL, 0},
        {3, 1, 1, 5, ADDMONEY_VIP_CANCEL, 0},
        {3, 1, 0, 1, -1, 193},
        {3, 0, 0, 1, -1, 161},
        {3, 2, 1, 1, -1, 161},
    };
    for (const SubMenuRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "item " << row.item << " flags " << int(row.subscribed)
                                        << int(row.cancellable) << " kind " << row.kind);
        KJGStatus::GetInst()->ChangeTulveIni([](_zTTULVEINI& ini) { ini.accountMode = 1; });
        Build(TAB_MAGAZINE);
        // Set after the main screen is built, so the menu choice must go by the account as it
        // stands when the item is chosen.
        SetAccount(row.subscribed, row.cancellable, row.kind);
        main->GetMenuBar()->SetUIPostion();
        // Brings the menu up first; otherwise the check that it is closed after the choice would
        // prove nothing.
        main->GetMenuBar()->AddMenu2AndMenu(2);
        boards.Take();
        main->OnUserMSGHandle({MENU_ITEM_CHOSEN, KJMainMenu::kSubMenuId, row.item, 0});
        EXPECT_EQ(main->GetMenuBar()->IsMenuOpen(), 0);
        if (row.mode < 0) {
            EXPECT_EQ(main->GetTopUpBoard(), nullptr);
            const std::vector<std::string> calls = boards.Take();
            // With no top-up screen the tip goes to the content board, whose fake logs the call as
            // text, for example "content AddTiShi 1 Tip193".
            const std::string tip = "content AddTiShi 1 " + Tip(row.tip);
            // Looks for the line among the logged calls, because the board may have been called
            // for other reasons too.
            EXPECT_NE(std::find(calls.begin(), calls.end(), tip), calls.end());
            continue;
        }
        ASSERT_NE(main->GetTopUpBoard(), nullptr);
        EXPECT_EQ(main->GetTopUpBoard()->GetMode(), row.mode);
        EXPECT_EQ(main->GetViewState(), MAINSTATE_FULLSCREEN);
    }
}
} // namespace
