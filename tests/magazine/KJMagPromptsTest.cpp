// The reading screen's boxes: bookmark boxes with the real text fields, the message boxes and
// their answers, prices and purchases, tips and the recommend box.
#include "core/KJGStatus.h"
#include "core/KJQueue.h"
#include "core/KJUserInfo.h"
#include "magazine/KJMagAddMark.h"
#include "magazine/KJMagDelMark.h"
#include "magazine/KJMagInfo.h"
#include "magazine/KJMagMarkMenu.h"
#include "magazine/KJMagReadMode.h"
#include "net/KJNetDef.h"
#include "core/IPayService.h"
#include "tests/magazine/KJMagShowFixture.h"
#include "ui/KJEditor.h"
#include "ui/UIButton.h"
#include "ui/UICheckBox.h"
#include "ui/UIFlash.h"
#include "ui/UIMessage.h"
#include "ui/UIMsgID.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
// Title ID put in the download record. It differs from the issue ID, so the tests can tell which
// of the two a request carries.
constexpr uint32_t kTitle = 0x77;

// The text fields need a widget application; it stays for the rest of the process, and the
// other tests draw with it as with their own.
void EnsureWidgetApp() {
    // Static because QApplication keeps references to argc and argv, which must live as long as
    // the application does.
    static int argc = 1;
    static char arg0[] = "kjtest";
    static char* argv[] = {arg0, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        new QApplication(argc, argv);
    }
}

// Turns null into a visible marker, so that a missing text fails a comparison and does not crash
// the string constructor.
std::u16string Str(const kjchar* t) {
    return t == nullptr ? u"<null>" : std::u16string(t);
}

// Adds the text fields to the reading-screen fixture, with helpers that walk the menus by taps at
// fixed pixels. A change to a menu's position or row height must be followed in MainItem and
// MarkItem.
class KJMagPromptsTest : public KJMagShowTest {
protected:
    void SetUp() override {
        // Comes first, since a QWidget cannot be made before the application exists.
        EnsureWidgetApp();
        KJMagShowTest::SetUp();
        window = std::make_unique<QWidget>();
        editor = KJEditor::Create(window.get());
    }
    void TearDown() override {
        // The base teardown destroys the screen while the window given to the editor still exists;
        // the window goes last.
        KJMagShowTest::TearDown();
        window.reset();
    }
    // The ten-page issue at page 3, in the download list.
    void OpenListed() {
        Close();
        Open("ten.tpub", 3);
        // The issue ID is known only from an open screen, so the issue is opened once to get it,
        // recorded, then opened again.
        AddRecord(show->GetIssueId(), kTitle);
        Reopen();
    }
    // Made again so that the screen reads the record (title word, bookmarks).
    void Reopen() {
        Close();
        // Uses the path left by the last Open(), so a test must have opened an issue before.
        OpenPath(3);
    }
    // Main-menu item n by taps.
    void MainItem(int n) {
        Tap(3, 3);
        // Rows are 24 pixels high and item 0 starts at y 24, below the bar tapped first: item 4 is
        // tapped at y 125, item 5 at y 149.
        Tap(40, 24 * (n + 1) + 5);
    }
    // Bookmark-menu item n: the main menu's item 4 opens the bookmark menu.
    void MarkItem(int n) {
        MainItem(4);
        // A failed ASSERT here ends only this helper and the test runs on, so the tests check for
        // the box they expect themselves.
        ASSERT_TRUE(show->IsMarkMenuOpen());
        // The bookmark menu starts at x 81, y 120, beside the main menu's item 4: its item 1 is
        // tapped at (101, 149).
        Tap(81 + 20, 120 + 24 * n + 5);
    }
    // Hands the message to the screen's system handler directly, not through the root board as
    // keys and taps go.
    void Sys(uint32_t id, uintptr_t p1 = 0, uintptr_t p2 = 0) { show->OnSysMSGHandle({id, p1, p2, 0}); }
    uint16_t Marks() { return KJGStatus::GetInst()->GetMarkCount(show->GetIssueId()); }
    std::u16string MarkText(uint16_t i) {
        return Str(KJGStatus::GetInst()->GetMarkText(show->GetIssueId(), i));
    }
    // Returns copies in posting order, which stay valid when a test clears net.posts.
    std::vector<KJFakeMagNet::Post> Posts(uint32_t id) const {
        std::vector<KJFakeMagNet::Post> out;
        for (const KJFakeMagNet::Post& p : net.posts) {
            if (p.id == id) {
                out.push_back(p);
            }
        }
        return out;
    }
    bool Quit() {
        for (const _zTMSG& m : sink->Take()) {
            if (m.id == MSG_QUIT) {
                return true;
            }
        }
        return false;
    }
    // Sets the two parts of the balance; a price is compared with their sum.
    void Balance(uint32_t a, uint32_t b) { KJUserInfo::GetInst()->SetUserAccount(a, b, {}, 0); }
    static const kjchar* Tip(int16_t n) { return KJGStatus::GetInst()->GetTiShi(n); }

    std::unique_ptr<QWidget> window;
    KJEditor* editor = nullptr;
};

TEST_F(KJMagPromptsTest, AddBoxWarnsStoresAndCancels) {
    OpenListed();
    MarkItem(0);
    ASSERT_NE(show->GetAddMark(), nullptr);
    EXPECT_EQ(Str(editor->GetEditText(0)), u"3T16") << "page index and UI text 16";
    // While the box is open it takes the root board's user messages. The screen gets them back
    // when the box closes, as checked further down.
    EXPECT_EQ(UIBoard::GetGlobalBoard()->GetUserMsgHandle(), show->GetAddMark());
    EXPECT_EQ(SlotAt(5, 300), 249) << "OK, focused";
    EXPECT_EQ(SlotAt(235, 300), 246) << "Cancel face";

    editor->SetEditText(0, u"");
    Key(KEY_SOFT_LEFT);
    ASSERT_NE(show->GetAddMark(), nullptr) << "an empty name keeps the box";
    EXPECT_EQ(show->GetAddMark()->IsWarning(), 1);
    // The warning is the last rounded fill drawn, so back() picks it out of whatever was painted
    // before.
    auto warning = surface.CallsOf("fillround");
    ASSERT_FALSE(warning.empty());
    EXPECT_EQ(warning.back().args, "38,105,161,25 4x4 #32.173.229");
    EXPECT_EQ(Marks(), 0);

    editor->SetEditText(0, u"Harbour lights");
    Key(KEY_SOFT_LEFT);
    EXPECT_EQ(show->GetAddMark(), nullptr);
    ASSERT_EQ(Marks(), 1);
    EXPECT_EQ(MarkText(0), u"Harbour lights");
    EXPECT_EQ(KJGStatus::GetInst()->GetPageIndex(show->GetIssueId(), 0), 3);
    // The menu counts two fixed items and one for each bookmark, so 3 means the new bookmark is in
    // it.
    EXPECT_EQ(show->GetMarkMenu()->GetTotalCount(), 3) << "the menu is made again";
    EXPECT_EQ(UIBoard::GetGlobalBoard()->GetUserMsgHandle(), show.get());
    EXPECT_FALSE(net.saves.empty());

    MarkItem(0);
    ASSERT_NE(show->GetAddMark(), nullptr);
    Tap(200, 310); // Cancel
    EXPECT_EQ(show->GetAddMark(), nullptr);
    EXPECT_EQ(Marks(), 1);
}

// Without a record in the download list there is nowhere to keep a bookmark: OK still closes the
// box, but the count stays 0 and the menu keeps its two fixed items.
TEST_F(KJMagPromptsTest, AddBoxStoresNothingForAnIssueOutsideTheList) {
    Open("ten.tpub", 2);
    MarkItem(0);
    ASSERT_NE(show->GetAddMark(), nullptr);
    Tap(20, 310); // OK with the default name
    EXPECT_EQ(show->GetAddMark(), nullptr);
    EXPECT_EQ(Marks(), 0);
    EXPECT_EQ(show->GetMarkMenu()->GetTotalCount(), 2);
}

TEST_F(KJMagPromptsTest, CommandsTheMenuDisablesDoNothing) {
    OpenListed();
    MarkItem(1);
    EXPECT_EQ(show->GetDelMark(), nullptr) << "nothing to delete";
    for (const char16_t* t : {u"one", u"two", u"six"}) {
        // Set behind the screen's back, so the menu knows of these bookmarks only after Reopen().
        KJGStatus::GetInst()->SetMark(show->GetIssueId(), t, 4);
    }
    Reopen();
    MarkItem(0);
    EXPECT_EQ(show->GetAddMark(), nullptr) << "no fourth bookmark";
    EXPECT_EQ(Marks(), 3);
}

// The box opens with each bookmark checked and OK deletes the checked ones. Select toggles the
// focused row, at first the top one, so unchecking it leaves just "one".
TEST_F(KJMagPromptsTest, DeleteBox) {
    struct Case {
        const char* name;
        bool uncheckFirst;
        std::vector<std::u16string> left;
    } cases[] = {{"all checked", false, {}}, {"first unchecked", true, {u"one"}}};
    for (const Case& c : cases) {
        // The download list outlives the screen. Without this the second round would add another
        // record for the same issue beside the one from the first round.
        KJTulVe::GetInst()->GetLoadList()->DeleteList();
        OpenListed();
        for (const char16_t* t : {u"one", u"two", u"six"}) {
            KJGStatus::GetInst()->SetMark(show->GetIssueId(), t, 4);
        }
        Reopen();
        MarkItem(1);
        ASSERT_NE(show->GetDelMark(), nullptr) << c.name;
        EXPECT_EQ(show->GetDelMark()->GetList()->GetListCount(), 3);
        if (c.uncheckFirst) {
            Key(KEY_SELECT);
            EXPECT_EQ(show->GetDelMark()->GetList()->GetCheckStatus(0), 0) << c.name;
        }
        Key(KEY_SOFT_LEFT);
        EXPECT_EQ(show->GetDelMark(), nullptr) << c.name;
        std::vector<std::u16string> left;
        for (uint16_t i = 0; i < Marks(); ++i) {
            left.push_back(MarkText(i));
        }
        EXPECT_EQ(left, c.left) << c.name;
        EXPECT_EQ(show->GetMarkMenu()->GetTotalCount(), 2 + c.left.size()) << c.name;
    }
}

TEST_F(KJMagPromptsTest, ExitPromptAnswers) {
    KJUserInfo::GetInst()->SetUserID(77);
    OpenListed();
    // The last page is written only into a record that exists, so leaving needs this one to have
    // something to update.
    KJMagInfo().AddNewMag(show->GetIssueId(), u"Ten", 0, 0);
    MainItem(5);
    ASSERT_NE(show->GetMsgBox(), nullptr);
    EXPECT_EQ(show->GetBoxKind(), KJMagShow::BOX_EXIT);
    EXPECT_FALSE(show->IsMainMenuOpen());
    Key(KEY_SOFT_RIGHT);
    EXPECT_EQ(show->GetMsgBox(), nullptr);
    EXPECT_FALSE(Quit());
    EXPECT_EQ(Page(), 3) << "declining keeps reading";

    MainItem(5);
    Key(KEY_SOFT_LEFT);
    EXPECT_EQ(show->GetMsgBox(), nullptr);
    EXPECT_TRUE(sink->WaitForQuit());
    _zTMAGINI record{};
    ASSERT_EQ(KJMagInfo().GetValue(show->GetIssueId(), &record), 1);
    // Leaving stores the page index in two places: the issue's own record and the user's private
    // settings, which also name the issue to continue with.
    EXPECT_EQ(record.lastPage, 3u);
    _zTPRIVATEINI ini = KJUserInfo::GetInst()->GetPrivateIni();
    EXPECT_EQ(ini.continueMagId, show->GetIssueId());
    EXPECT_EQ(ini.continuePage, 3);
}

TEST_F(KJMagPromptsTest, ReadFailedPromptAnswers) {
    OpenListed();
    Sys(ANS_READ_FAILED, show->GetIssueId());
    ASSERT_NE(show->GetMsgBox(), nullptr);
    EXPECT_EQ(show->GetBoxKind(), KJMagShow::BOX_READ_FAILED);
    Key(KEY_SOFT_LEFT);
    auto reads = Posts(REQ_READ_MAG);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].p1, show->GetIssueId());
    // A retry carries 0 here, where the read after a purchase carries the title ID (see
    // BuyResults).
    EXPECT_EQ(reads[0].p2, 0);
    EXPECT_EQ(reads[0].priority, 3u);
    // The two answers leave different marks: -1 after a retry, 0 after declining.
    EXPECT_EQ(show->GetReadFailed(), -1);

    Sys(ANS_READ_FAILED, show->GetIssueId());
    Key(KEY_SOFT_RIGHT);
    EXPECT_EQ(show->GetMsgBox(), nullptr);
    EXPECT_EQ(show->GetReadFailed(), 0);
    ASSERT_NE(show->GetRightButton(), nullptr) << "a next-page button in place of the animation";
    // Declining the retry does not stop the download, unlike declining a price.
    EXPECT_TRUE(Posts(REQ_STOP_FRONT).empty());
}

// A price holds whole units above its low byte and tenths in it: 0x0A05 is 10 and 5, shown as
// 10.5. The left key buys only if a + b reaches the price, and otherwise just closes the box. The
// right key stops the download and keeps the issue as the one to continue.
TEST_F(KJMagPromptsTest, PricePromptAnswers) {
    struct Case {
        const char* name;
        // The sum must be taken in 64 bits. 0xFFFFFFFF + 0x0A05 would wrap to 0x0A04 in 32 bits,
        // one below the price, and the purchase would be refused.
        uint32_t a, b;
        uint32_t answer;
        bool buys, leaves;
    } cases[] = {
        {"exactly enough", 0x0A00, 0x05, KEY_SOFT_LEFT, true, false},
        {"short by one", 0x0A00, 0x04, KEY_SOFT_LEFT, false, false},
        {"sum past 32 bits", 0xFFFFFFFF, 0x0A05, KEY_SOFT_LEFT, true, false},
        {"declined", 0x0A00, 0x05, KEY_SOFT_RIGHT, false, true},
    };
    for (const Case& c : cases) {
        KJTulVe::GetInst()->GetLoadList()->DeleteList();
        OpenListed();
        // Keeps the counts below to this round's requests.
        net.posts.clear();
        Balance(c.a, c.b);
        Sys(ANS_PRICE_PROMPT, 0x0A05, show->GetIssueId());
        ASSERT_NE(show->GetMsgBox(), nullptr) << c.name;
        EXPECT_EQ(show->GetBoxKind(), KJMagShow::BOX_PRICE);
        std::u16string text = Str(Tip(100)) + u"10.5" + Str(Tip(56));
        // With too little money the text also gets a comma and two more entries of the table.
        if (c.a + uint64_t{c.b} < 0x0A05) {
            text += u"," + Str(Tip(101)) + Str(Tip(102));
        }
        EXPECT_EQ(Str(show->GetPriceText()), text) << c.name;
        Key(c.answer);
        auto buys = Posts(REQ_BUY_MAG);
        EXPECT_EQ(buys.size(), c.buys ? 1u : 0u) << c.name;
        if (c.buys && !buys.empty()) {
            EXPECT_EQ(buys[0].p1, kTitle) << "the magazine id";
        }
        EXPECT_EQ(Posts(REQ_STOP_FRONT).size(), c.leaves ? 1u : 0u) << c.name;
        if (c.leaves) {
            EXPECT_EQ(KJGStatus::GetInst()->GetContinueReadID(), show->GetIssueId());
        }
    }
}

TEST_F(KJMagPromptsTest, APriceWaitsForNoBox) {
    OpenListed();
    Balance(0, 0);
    // The largest price 32 bits can hold, against an empty balance.
    Sys(ANS_PRICE_PROMPT, 0xFFFFFFFF, show->GetIssueId());
    ASSERT_NE(show->GetMsgBox(), nullptr);
    Sys(ANS_PRICE_PROMPT, 0x0105, show->GetIssueId());
    EXPECT_EQ(show->GetBoxKind(), KJMagShow::BOX_PRICE) << "a second price waits for none";
    Sys(ANS_PRICE_PROMPT, 0x0105, show->GetIssueId() + 1);
    EXPECT_EQ(show->GetBoxKind(), KJMagShow::BOX_PRICE);
}

TEST_F(KJMagPromptsTest, OtherIssuesPricesAreIgnoredAndAutomaticBuyingSkipsTheBox) {
    OpenListed();
    Sys(ANS_PRICE_PROMPT, 0x0105, show->GetIssueId() + 1);
    EXPECT_EQ(show->GetMsgBox(), nullptr);
    MainItem(5);
    ASSERT_NE(show->GetMsgBox(), nullptr);
    // With this flag set the price is accepted without asking: the purchase is posted at once and
    // the open exit box stays as it was.
    KJGStatus::GetInst()->ChangeTulveIni([](_zTTULVEINI& ini) { ini.smsSubscribed = 1; });
    Sys(ANS_PRICE_PROMPT, 0x0105, show->GetIssueId());
    auto buys = Posts(REQ_BUY_MAG);
    ASSERT_EQ(buys.size(), 1u) << "at once, also with a box up";
    EXPECT_EQ(buys[0].p1, kTitle);
    EXPECT_EQ(show->GetBoxKind(), KJMagShow::BOX_EXIT);
}

TEST_F(KJMagPromptsTest, BuyResults) {
    OpenListed();
    // This result shows a tip and reads nothing. The result 1 below makes the screen ask for the
    // issue again, now with the title ID.
    Sys(ANS_BUY_RESULT, BUYRES_3, kTitle);
    EXPECT_EQ(show->IsTipShown(), 1);
    EXPECT_EQ(show->GetTipText(), Tip(29));
    EXPECT_TRUE(Posts(REQ_READ_MAG).empty());
    Sys(ANS_BUY_RESULT, 1, kTitle);
    auto reads = Posts(REQ_READ_MAG);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].p1, show->GetIssueId());
    EXPECT_EQ(reads[0].p2, static_cast<intptr_t>(kTitle));
    // The third value names the request that failed, which is how an error is matched to its tip.
    Sys(ANS_ERROR, 3, REQ_BUY_MAG);
    EXPECT_EQ(show->GetTipText(), Tip(48));
}

// Each box answer acts on the box it answers, whatever arrived while it was up.
TEST_F(KJMagPromptsTest, AnswersFollowTheOpenBox) {
    OpenListed();
    MainItem(5);
    Sys(ANS_READ_FAILED, show->GetIssueId());
    EXPECT_EQ(show->GetBoxKind(), KJMagShow::BOX_READ_FAILED) << "the exit box becomes the retry";
    Key(KEY_SOFT_LEFT);
    EXPECT_FALSE(Quit()) << "retry does not quit";
    EXPECT_EQ(Posts(REQ_READ_MAG).size(), 1u);

    net.posts.clear();
    Sys(ANS_READ_FAILED, show->GetIssueId());
    // A failure of another issue must not change what the open retry box does: the left key still
    // posts one read, and the right key still stops nothing.
    Sys(ANS_READ_FAILED, show->GetIssueId() + 1);
    Key(KEY_SOFT_LEFT);
    EXPECT_TRUE(Posts(REQ_BUY_MAG).empty()) << "retry is no purchase";
    EXPECT_EQ(Posts(REQ_READ_MAG).size(), 1u);
    Sys(ANS_READ_FAILED, show->GetIssueId());
    Sys(ANS_READ_FAILED, show->GetIssueId() + 1);
    Key(KEY_SOFT_RIGHT);
    EXPECT_TRUE(Posts(REQ_STOP_FRONT).empty()) << "declining the retry keeps the reader";

    MainItem(5);
    // A purchase result closes whatever box is open, here the exit box, and resets the kind. If
    // the exit kind stayed behind, the right key on the next price box could be taken as an answer
    // to the exit prompt.
    Sys(ANS_BUY_RESULT, 1, kTitle);
    EXPECT_EQ(show->GetMsgBox(), nullptr);
    EXPECT_EQ(show->GetBoxKind(), KJMagShow::BOX_NONE);
    Balance(0, 0);
    Sys(ANS_PRICE_PROMPT, 0x0105, show->GetIssueId());
    Key(KEY_SOFT_RIGHT);
    EXPECT_EQ(Posts(REQ_STOP_FRONT).size(), 1u) << "a declined price leaves, no exit flag left";
}

// Each row sends one payment message and names the tip it must bring up. The same code can mean
// different tips depending on the request in p2: PAYERR_NO_SERVICE_NUMBER gives 163 for
// REQ_CANCEL_VIP and 170 without a request, and code 5 gives 163 or no tip at all.
TEST_F(KJMagPromptsTest, MoneyResultsToTips) {
    struct Row {
        uint32_t id;
        uint32_t p1, p2;
        // Matter for the cancel messages: in these rows tip 179 comes up for an account still
        // subscribed and not cancellable, and 159 for the other combinations.
        uint8_t subscribed, cancellable;
        int tip; // -1: none
    } rows[] = {
        {ANS_ERROR, PAYERR_TIMEOUT, 0, 0, 0, 183},
        {ANS_ERROR, PAYERR_SMS_FAILED, REQ_PAY_BY_CARD, 0, 0, 156},
        {ANS_ERROR, PAYERR_REFUSED_2, 0, 0, 0, 160},
        {ANS_ERROR, PAYERR_REFUSED_1, 0, 0, 0, 101},
        {ANS_ERROR, 135, REQ_PAY_BY_CARD, 0, 0, 180},
        {ANS_ERROR, 136, REQ_PAY_BY_CARD, 0, 0, 184},
        {ANS_ERROR, 137, REQ_PAY_BY_CARD, 0, 0, 181},
        {ANS_ERROR, 138, REQ_PAY_BY_CARD, 0, 0, 185},
        {ANS_ERROR, 139, REQ_PAY_BY_CARD, 0, 0, 178},
        {ANS_ERROR, 128, REQ_APPLY_VIP, 0, 0, 29},
        {ANS_ERROR, 129, REQ_APPLY_VIP, 0, 0, 177},
        {ANS_ERROR, 5, REQ_CANCEL_VIP, 0, 0, 163},
        {ANS_ERROR, PAYERR_NO_SERVICE_NUMBER, REQ_CANCEL_VIP, 0, 0, 163},
        {ANS_ERROR, PAYERR_NO_SERVICE_NUMBER, 0, 0, 0, 170},
        {ANS_ERROR, 5, 0, 0, 0, -1},
        {ANS_VIP_APPLIED, 134, 0, 0, 0, 160},
        {ANS_VIP_APPLIED, 0, 0, 0, 0, 174},
        {ANS_VIP_CANCELLED, 0, 0, 1, 0, 179},
        {ANS_VIP_CANCELLED, 0, 0, 1, 1, 159},
        {ANS_VIP_CANCELLED, 0, 0, 0, 0, 159},
        {ANS_CARD_PAID, 0, 0, 0, 0, 173},
        {ANS_PAY_DONE, PAYOP_SMS_MONTHLY, 0, 0, 0, 157},
        {ANS_PAY_DONE, PAYOP_SMS_TOPUP, 0, 0, 0, 158},
        {ANS_PAY_DONE, PAYOP_SMS_MONTHLY_CANCEL, 0, 1, 0, 179},
        {ANS_PAY_DONE, PAYOP_SMS_MONTHLY_CANCEL, 0, 0, 1, 159},
        {ANS_PAY_DONE, 9, 0, 0, 0, -1},
    };
    Open("ten.tpub", 1);
    for (const Row& r : rows) {
        Key(KEY_DOWN); // hides the tip of the row before
        ASSERT_EQ(show->IsTipShown(), 0);
        _GET_BALANCE_ACK account{};
        account.smsSubscribed = r.subscribed;
        account.cancellable = r.cancellable;
        // Must come before the message, since the tip for a cancellation depends on the account's
        // flags at that moment.
        KJUserInfo::GetInst()->SetUserAccount(account);
        show->AddMoneyMSG({r.id, r.p1, r.p2, 0});
        std::string row = std::to_string(r.id) + "/" + std::to_string(r.p1) + "/" +
                          std::to_string(r.p2);
        if (r.tip < 0) {
            EXPECT_EQ(show->IsTipShown(), 0) << row;
            continue;
        }
        EXPECT_EQ(show->IsTipShown(), 1) << row;
        EXPECT_EQ(show->GetTipText(), Tip(static_cast<int16_t>(r.tip))) << row;
    }
    // A done payment replaces a shown tip.
    show->AddMoneyMSG({ANS_CARD_PAID, 0, 0, 0});
    // Tip 173 from the card payment is still up here, and 158 must take its place.
    show->AddMoneyMSG({ANS_PAY_DONE, PAYOP_SMS_TOPUP, 0, 0});
    EXPECT_EQ(show->GetTipText(), Tip(158));
}

// The box grows in steps with the text's length: 5 units give a width of 80, 8 give 100, 11 give
// 145 and 12 give 170. At 15 units the width stays 170 and the height doubles to 40. Fill and
// frame must use the same rectangle.
TEST_F(KJMagPromptsTest, TipBoxSizes) {
    struct Size {
        const char16_t* text;
        const char* rect;
    } sizes[] = {{u"abcde", "70,100,80,20"},
                 {u"abcdefgh", "50,100,100,20"},
                 {u"abcdefghijk", "35,100,145,20"},
                 {u"abcdefghijkl", "25,100,170,20"},
                 {u"abcdefghijklmno", "25,100,170,40"}};
    Open("ten.tpub", 1);
    for (const Size& s : sizes) {
        // Drops earlier drawing, so that the last fill and frame belong to this tip.
        surface.Clear();
        show->AddTip(1, s.text);
        auto fills = surface.CallsOf("fillround");
        ASSERT_FALSE(fills.empty()) << s.rect;
        EXPECT_EQ(fills.back().args, std::string(s.rect) + " 4x4 #32.173.229");
        auto frames = surface.CallsOf("round");
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back().args, std::string(s.rect) + " 4x4 #255.255.255");
    }
    // A text that needs two lines in a short box gets the tall one.
    surface.Clear();
    surface.SetCharWidth(u'M', 20);
    // Only 14 units, but the eleven M's alone take 220 pixels, more than the 170 of the widest
    // box, so the height must come from the measured width and not from the length.
    show->AddTip(1, u"MMM MMM MMM MM");
    auto fills = surface.CallsOf("fillround");
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills.back().args.substr(0, fills.back().args.find(' ')), "25,100,170,40");
    // One of more lines than 40 pixels hold gets a taller box.
    surface.Clear();
    // Each group is 60 pixels wide, so at most two fit in 170 and the seven groups need at least
    // four lines.
    show->AddTip(1, u"MMM MMM MMM MMM MMM MMM MMM");
    fills = surface.CallsOf("fillround");
    ASSERT_FALSE(fills.empty());
    int32_t x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(sscanf(fills.back().args.c_str(), "%d,%d,%d,%d", &x, &y, &w, &h), 4);
    EXPECT_GT(h, 40);

    // While a tip shows the busy animation does not start; a release hides the tip.
    show->StartFlashMagShow();
    EXPECT_TRUE(show->GetFlash() == nullptr || show->GetFlash()->GetRun() == 0);
    Send(MSG_PEN_UP, 120, 150);
    EXPECT_EQ(show->IsTipShown(), 0);
}

TEST_F(KJMagPromptsTest, RecommendBox) {
    Open("ten.tpub", 1);
    // Whatever its name says, this message opens the recommend box when it reaches the screen
    // through the root board.
    UIBoard::GetGlobalBoard()->UserMSGHandle({MENU_COMMEND_CLOSE, 0, 0, 0});
    ASSERT_NE(show->GetCommend(), nullptr);
    editor->SetEditText(0, u"1a2b3");
    EXPECT_EQ(Str(editor->GetEditText(0)), u"123") << "digits only";
    const std::u16string message(70, u'x');
    editor->SetEditText(2, message.c_str());
    // Text beyond 64 units is cut off and the rest kept.
    EXPECT_EQ(Str(editor->GetEditText(2)), message.substr(0, 64));
    for (uint32_t key : {KEY_SELECT, KEY_UP, KEY_LEFT}) {
        // The box swallows keys it has no use for: they return 0, leave it open and do not turn
        // the page behind it.
        EXPECT_EQ(Key(key), 0) << key;
        EXPECT_NE(show->GetCommend(), nullptr) << key;
    }
    EXPECT_EQ(Tap(120, 250), 0);
    EXPECT_NE(show->GetCommend(), nullptr);
    EXPECT_EQ(Page(), 1) << "nothing reached the page";

    struct Close {
        const char* name;
        // A key of 0 means the row closes the box by a tap at the given point.
        uint32_t key;
        _zTPOINT tap;
    } closes[] = {{"soft left", KEY_SOFT_LEFT, {}},
                  {"soft right", KEY_SOFT_RIGHT, {}},
                  {"button 0", 0, {10, 300}},
                  {"button 1", 0, {230, 300}}};
    for (const Close& c : closes) {
        // The first round uses the box already open; later rounds open a new one, since each way
        // of closing destroys it.
        if (show->GetCommend() == nullptr) {
            UIBoard::GetGlobalBoard()->UserMSGHandle({MENU_COMMEND_CLOSE, 0, 0, 0});
        }
        ASSERT_NE(show->GetCommend(), nullptr) << c.name;
        c.key != 0 ? Key(c.key) : Tap(c.tap.x, c.tap.y);
        EXPECT_EQ(show->GetCommend(), nullptr) << c.name;
        // 255 means no text field is active, so closing must also put the fields away.
        EXPECT_EQ(editor->GetEditIdx(), 255) << c.name;
    }
    EXPECT_EQ(Page(), 1);
}

TEST_F(KJMagPromptsTest, OpenBoxesGoWithTheScreen) {
    OpenListed();
    MarkItem(0);
    ASSERT_NE(show->GetAddMark(), nullptr);
    // Destroys the screen directly and not through Close(), which would clear the root board's
    // handler first. This way the checks show that the screen itself removes the handler, the open
    // box and its text field.
    show.reset();
    EXPECT_EQ(editor->GetEditIdx(), 255) << "no text field stays on the next screen";
    EXPECT_EQ(UIBoard::GetGlobalBoard()->GetUserMsgHandle(), nullptr) << "the screen's, gone too";
    EXPECT_EQ(UIBoard::GetGlobalBoard()->GetUICount(), 0u);
}

TEST_F(KJMagPromptsTest, ReadModeChooser) {
    Open("ten.tpub", 1);
    // Made directly and not through the menu: the chooser gets its place at once but stays hidden
    // until it is shown.
    show->CreatReadModeMenu(1);
    KJMagReadMode* chooser = show->GetReadModeMenu();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->GetRect().x, 81);
    EXPECT_EQ(chooser->GetRect().y, 24);
    EXPECT_EQ(chooser->GetRect().h, 58);
    EXPECT_EQ(chooser->IsVisible(), 0);
}
} // namespace
