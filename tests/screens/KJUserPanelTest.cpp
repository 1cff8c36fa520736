// The bookcase's user-information panel on a board of its own, filled from account records and
// settings records set as the balance answer and the login leave them.
#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "core/SysMSGInterface.h"
#include "screens/content/KJUserPanel.h"
#include "screens/main/KJNavID.h"
#include "tests/screens/KJPanelFixture.h"
#include "tests/support/KJUiFixture.h"
#include "ui/UIBoard.h"
#include "ui/UIButton.h"
#include "ui/UIList.h"
#include "ui/UIStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Despite its name, IsDisable gives non-zero for a control that can take the focus and 0 for one
// that cannot, as the list's check below shows. Turning this comparison round would invert the
// button expectations of the tests.
bool Usable(const UIBase* control) { return control->IsDisable() != 0 && control->IsVisible() != 0; }
} // namespace

class KJUserPanelTest : public KJPanelFixture {
protected:
    void SetUp() override {
        // Captions by text number, repeated in the expected rows. 114 to 117 surround the parts of
        // the date: 2027, "-", 1, "-", 31, "" and " due".
        uiTexts = {{48, "Nick:"}, {49, "ID:"}, {51, "A:"}, {52, "B:"}, {53, "Traffic:"},
                   {108, "Count:"}, {114, "-"}, {115, "-"}, {116, ""}, {117, " due"}};
        KJPanelFixture::SetUp();
        tabList.AdjustArea(_zTSIZE{63, 200});
        board.AddUI({1, 5}, &tabList, 0, 1);
        KJUserInfo::GetInst()->SetUserID(10000);
        KJUserInfo::GetInst()->SetUserNick(u"Demo reader");
        Settings(NETMODE_ONLINE, 0, 0, 3500000);
    }

    // Sets the four settings the tests vary. The panel does not follow by itself, so the tests
    // call AddUserInfo afterwards to refill it.
    static void Settings(uint8_t netMode, uint32_t accountMode, uint8_t sms, uint32_t traffic) {
        KJGStatus::GetInst()->ChangeTulveIni([&](_zTTULVEINI& ini) {
            ini.netMode = netMode;
            ini.accountMode = accountMode;
            ini.smsSubscribed = sms;
            ini.traffic = traffic;
            return 0;
        });
    }

    static void Account(uint8_t subscribed, uint8_t cancellable, uint32_t kind = 1,
                        uint32_t count = 7) {
        _GET_BALANCE_ACK account{};
        // The high byte stands before the point and the low byte after it: 0x15 is 21 and 0x05 is
        // 5, shown as 21.5. In the same way 0x0302 shows as 3.2.
        account.valueA = 0x1505;
        account.valueB = 0x0302;
        account.date = _KJTIME{2027, 1, 31, 0, 0, 0};
        account.valueC = count;
        account.smsSubscribed = subscribed;
        account.cancellable = cancellable;
        account.subscriptionKind = kind;
        KJUserInfo::GetInst()->SetUserAccount(account);
    }

    // Narrow keeps one byte per character, which is enough for the ASCII captions and nickname set
    // above.
    std::vector<std::string> ListRows() const {
        std::vector<std::string> rows;
        for (int16_t i = 0; i < panel.List()->GetListCount(); ++i) {
            rows.push_back(Narrow(panel.List()->GetItem(i)->text));
        }
        return rows;
    }

    UIBoard tabList{7013, 0, 0, _zTCOLOR{0, 0, 0, 0}, 0};
    // The board belongs to the base class, so it exists before the panel takes its address and is
    // destroyed after the panel.
    KJUserPanel panel{&board, [] {}};
};

TEST_F(KJUserPanelTest, RowsFromTheAccountRecordAndTheTrafficCounter) {
    Account(0, 0);
    panel.AddUserInfo(true);
    // The traffic of 3500000 is divided by 1024 and cut to 3417K, and once more by 1024 to 3M.
    EXPECT_EQ(ListRows(), (std::vector<std::string>{"Nick:Demo reader", "ID:10000", "A:21.5",
                                                   "B:3.2", "(2027-1-31 due)", "Count:7",
                                                   "Traffic:3M(3417K)"}));
    // A count of 0xFFFFFFFF marks the account values as absent: the A, B and count rows keep just
    // their captions although A and B are still set in the record, while the date row stays
    // complete.
    Account(0, 0, 1, 0xFFFFFFFF);
    Settings(NETMODE_ONLINE, 0, 0, 0);
    panel.AddUserInfo(true);
    EXPECT_EQ(ListRows(), (std::vector<std::string>{"Nick:Demo reader", "ID:10000", "A:", "B:",
                                                   "(2027-1-31 due)", "Count:",
                                                   "Traffic:0M(0K)"}))
        << "without the account values only the captions";
    EXPECT_EQ(panel.List()->IsDisable(), 0) << "the rows take no focus";
}

TEST_F(KJUserPanelTest, TheSubscriptionButtonTheAccountAllows) {
    // Online with a known balance and account mode 0, an account without a subscription gets the
    // apply button whatever cancellable says, a cancellable subscription gets the cancel button,
    // and one that cannot be cancelled gets neither. Account mode 2, an unknown balance and the
    // two other network modes take both buttons away.
    const struct {
        uint8_t netMode;
        uint32_t accountMode;
        bool balanceKnown;
        uint8_t subscribed;
        uint8_t cancellable;
        bool apply;
        bool cancel;
    } cases[] = {
        {NETMODE_ONLINE, 0, true, 0, 0, true, false},
        {NETMODE_ONLINE, 0, true, 0, 1, true, false},
        {NETMODE_ONLINE, 0, true, 1, 1, false, true},
        {NETMODE_ONLINE, 0, true, 1, 0, false, false},
        {NETMODE_ONLINE, 1, true, 1, 1, false, true},
        {NETMODE_ONLINE, 2, true, 0, 0, false, false},
        {NETMODE_ONLINE, 2, true, 1, 1, false, false},
        {NETMODE_ONLINE, 0, false, 0, 0, false, false},
        {NETMODE_OFFLINE, 0, true, 0, 0, false, false},
        {NETMODE_LOGIN_FAILED, 0, true, 1, 1, false, false},
    };
    // The same panel is refilled for each row, so a button left over from the row before shows up
    // as a failure.
    for (const auto& c : cases) {
        Settings(c.netMode, c.accountMode, 0, 0);
        Account(c.subscribed, c.cancellable);
        panel.AddUserInfo(c.balanceKnown);
        const std::string where = std::to_string(c.netMode) + " " + std::to_string(c.accountMode) +
                                  " " + std::to_string(c.balanceKnown) + " " +
                                  std::to_string(c.subscribed) + std::to_string(c.cancellable);
        EXPECT_EQ(Usable(panel.ApplyButton()), c.apply) << where;
        EXPECT_EQ(Usable(panel.CancelButton()), c.cancel) << where;
        const bool online = c.netMode == NETMODE_ONLINE;
        // Visibility is checked by itself because Usable cannot tell a hidden button from a
        // disabled one: without a connection the password button stays on show but takes no input.
        EXPECT_NE(panel.PasswordButton()->IsVisible(), 0) << where;
        EXPECT_EQ(Usable(panel.PasswordButton()), online) << where;
        EXPECT_EQ(Usable(panel.MobileButton()), online) << where;
    }
}

TEST_F(KJUserPanelTest, TheVipLabelOnlineWithAnSmsSubscription) {
    Account(1, 1);
    Settings(NETMODE_ONLINE, 0, 1, 0);
    panel.AddUserInfo(true);
    ASSERT_NE(panel.VipLabel(), nullptr);
    EXPECT_NE(panel.VipLabel()->IsVisible(), 0);
    // The SMS flag stays 1, so it is the network mode alone that hides the label here.
    Settings(NETMODE_OFFLINE, 0, 1, 0);
    panel.AddUserInfo(true);
    EXPECT_EQ(panel.VipLabel()->IsVisible(), 0);
    // Brings the label back first, so that its disappearance below is the work of
    // SetNUserInfoDisable.
    Settings(NETMODE_ONLINE, 0, 1, 0);
    panel.AddUserInfo(true);
    panel.SetNUserInfoDisable();
    EXPECT_EQ(panel.VipLabel()->IsVisible(), 0);
    EXPECT_EQ(panel.List()->IsVisible(), 0);
    for (UIButton* b : {panel.PasswordButton(), panel.MobileButton(), panel.ApplyButton(),
                        panel.CancelButton()}) {
        EXPECT_FALSE(Usable(b));
    }
}

TEST_F(KJUserPanelTest, FocusMovesBetweenTheTabListAndTheButtons) {
    Account(0, 0);
    panel.AddUserInfo(true);
    board.SetFocusToUI(&tabList, 1);
    EXPECT_TRUE(panel.MoveFocus(KEY_RIGHT, &tabList));
    EXPECT_NE(panel.PasswordButton()->IsFocus(), 0);
    EXPECT_TRUE(panel.MoveFocus(KEY_RIGHT, &tabList));
    EXPECT_NE(panel.MobileButton()->IsFocus(), 0);
    // Down and up are not opposites here: down from the mobile button reaches the apply button,
    // but up from there goes to the password button.
    EXPECT_TRUE(panel.MoveFocus(KEY_DOWN, &tabList));
    EXPECT_NE(panel.ApplyButton()->IsFocus(), 0);
    EXPECT_TRUE(panel.MoveFocus(KEY_UP, &tabList));
    EXPECT_NE(panel.PasswordButton()->IsFocus(), 0);
    EXPECT_TRUE(panel.MoveFocus(KEY_LEFT, &tabList));
    EXPECT_NE(tabList.IsFocus(), 0);

    // With a cancellable subscription the cancel button takes the apply button's place in the
    // focus order, and left leads from it straight to the tab list.
    Account(1, 1);
    panel.AddUserInfo(true);
    board.SetFocusToUI(panel.MobileButton(), 1);
    EXPECT_TRUE(panel.MoveFocus(KEY_DOWN, &tabList));
    EXPECT_NE(panel.CancelButton()->IsFocus(), 0) << "the cancel button when it is the one shown";
    EXPECT_TRUE(panel.MoveFocus(KEY_LEFT, &tabList));
    EXPECT_NE(tabList.IsFocus(), 0);

    // Subscribed but not cancellable: neither button is usable, so the move has no target and
    // MoveFocus must report false.
    Account(1, 0);
    panel.AddUserInfo(true);
    board.SetFocusToUI(panel.PasswordButton(), 1);
    EXPECT_FALSE(panel.MoveFocus(KEY_DOWN, &tabList)) << "no subscription button to go to";

    Settings(NETMODE_OFFLINE, 0, 0, 0);
    panel.AddUserInfo(true);
    board.SetFocusToUI(&tabList, 1);
    EXPECT_FALSE(panel.MoveFocus(KEY_RIGHT, &tabList)) << "offline the buttons take no focus";
    EXPECT_NE(tabList.IsFocus(), 0);
}

TEST_F(KJUserPanelTest, AccountButtonsGoToTheMainScreenSubscriptionButtonsToTheBookcase) {
    panel.AddUserInfo(true);
    // Drops what was posted while the panel was filled, so that each press below can be counted
    // alone.
    sink->Take();
    // The two account buttons post the same message and differ in p2; the two subscription buttons
    // differ in p1. handedOver tells whether the press also makes the main screen the system
    // message receiver.
    const struct {
        uint32_t id;
        uint32_t message;
        uintptr_t p1;
        uintptr_t p2;
        bool handedOver;
    } cases[] = {{KJUserPanel::kPasswordId, NAV_EDIT_ACCOUNT, 0, 0, true},
                 {KJUserPanel::kMobileId, NAV_EDIT_ACCOUNT, 0, 1, true},
                 {KJUserPanel::kApplyId, BMSG_OPEN_BAOYUE, 0, 0, false},
                 {KJUserPanel::kCancelId, BMSG_OPEN_BAOYUE, 1, 0, false}};
    for (const auto& c : cases) {
        // Without this reset the receiver left by the mobile button's row would still be the main
        // screen in the apply button's row.
        KJTulVe::GetInst()->SetSysMSGHandle(nullptr);
        EXPECT_TRUE(panel.OnButton(c.id, &mainScreen));
        const std::vector<_zTMSG> posted = sink->Take();
        ASSERT_EQ(posted.size(), 1u) << c.id;
        EXPECT_EQ(KJWord32(posted[0].id), c.message);
        EXPECT_EQ(posted[0].p1, c.p1);
        EXPECT_EQ(posted[0].p2, c.p2);
        EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle() == &mainScreen, c.handedOver);
    }
    // An id that belongs to none of the four buttons is refused and posts nothing.
    EXPECT_FALSE(panel.OnButton(7008, &mainScreen));
    EXPECT_TRUE(sink->Take().empty());
}

TEST_F(KJUserPanelTest, TheTopUpModeIsDecidedOnceFromTheSubscriptionKind) {
    // For which 0 the kind makes no difference between 1 and 5, both giving mode 4. For which 1
    // the kind decides: 1 gives 3, 5 gives 5, and the kinds 0 and 2 give 0.
    const struct {
        uintptr_t which;
        uint32_t kind;
        int32_t mode;
    } cases[] = {{0, 1, 4}, {0, 5, 4}, {1, 1, 3}, {1, 5, 5}, {1, 0, 0}, {1, 2, 0}};
    for (const auto& c : cases) {
        Account(1, 1, c.kind);
        EXPECT_EQ(KJUserPanel::BaoYueMode(c.which), c.mode) << c.which << " " << c.kind;
    }
}
