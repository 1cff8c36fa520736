/*
 * Starts the real registration and main screens on the real root board and checks which of them a
 * given stored user, remembered tab or creator argument leads to. The outcome is read from three
 * places: the children of the root board, the current system message receiver and the account
 * calls kept by the recording network side. SetUp has to install the screen factory and the root
 * board before a test starts a screen, and TearDown takes both out again before the base fixture
 * goes. Posted messages wait in the sink until a test delivers them, so a test can look at the
 * state before and after delivery.
 */
#include "core/IRootBoard.h"
#include "core/IScreenFactory.h"
#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJProcessValues.h"
#include "core/KJStats.h"
#include "core/KJTulVe.h"
#include "screens/main/KJMain.h"
#include "screens/main/KJScreenFactory.h"
#include "screens/main/KJUserReg.h"
#include "tests/support/KJRecordingSeams.h"
#include "tests/support/KJStoredUser.h"
#include "tests/support/KJUiFixture.h"
#include "ui/UIBoard.h"
#include "ui/UIRootBoard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {
using Calls = std::vector<std::string>;

// The real main and registration screens on the real root board, switched by the real global
// state; the network side records.
class KJScreens : public KJUiFixture {
protected:
    void SetUp() override {
        KJUiFixture::SetUp();
        std::filesystem::create_directories(Root() + "/mmc/mmca1");
        KJScreenFactory::Install();
        UIRootBoard::Install();
    }
    void TearDown() override {
        // The installed factory and root board are reached through static calls and would outlive
        // this fixture, so they are cleared before the base fixture ends what they work on.
        IScreenFactory::Install(nullptr);
        IRootBoard::Install(nullptr);
        KJUiFixture::TearDown();
    }

    // Null both when the root has no child with this id and when that child is of another type, so
    // tests use it for presence as well as for access.
    KJUserReg* Registration() const {
        return dynamic_cast<KJUserReg*>(root->Root()->GetUI(KJUserReg::kBoardId));
    }
    void Dispatch() {
        for (const _zTMSG& msg : sink->Take()) {
            KJTulVe::GetInst()->HandleMSG(msg);
        }
    }
    // The one account call, split: kind, id, password, mobile.
    std::vector<std::string> AccountCall() {
        Calls calls = net.Take();
        EXPECT_EQ(calls.size(), 1u);
        std::vector<std::string> words;
        // With another number of calls the list stays empty, and the callers' size assertion then
        // stops the test before it indexes a word.
        if (calls.size() == 1) {
            size_t from = 0;
            // Cuts at every single space, so a trailing space yields an empty last word:
            // "SetUserData 3 0 4711 " gives five words, the fifth being "".
            for (size_t space = calls[0].find(' '); space != std::string::npos;
                 from = space + 1, space = calls[0].find(' ', from)) {
                words.push_back(calls[0].substr(from, space - from));
            }
            words.push_back(calls[0].substr(from));
        }
        return words;
    }

    KJRecordingNet net;
};

TEST_F(KJScreens, NoStoredUserRegistersAutomaticallyWithOneRequest) {
    KJTulVe::GetInst()->Start(nullptr);
    KJUserReg* reg = Registration();
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->GetState(), REGSTATE_AUTO_REG);
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), static_cast<SysMSGInterface*>(reg));
    std::vector<std::string> call = AccountCall();
    ASSERT_EQ(call.size(), 5u);
    EXPECT_EQ(call[0], "SetUserData");
    EXPECT_EQ(call[1], "3");
    EXPECT_EQ(call[2], "0");
    // One digit from 1 to 9 and two to nine more make three to ten digits without a leading zero.
    EXPECT_TRUE(std::regex_match(call[3], std::regex("[1-9][0-9]{2,9}"))) << call[3];
    EXPECT_EQ(call[4], "");
}

TEST_F(KJScreens, StoredUserWithAutomaticLoginLogsInOnceIntoTheMainScreen) {
    ASSERT_TRUE(KJStoreUser(4242, "pw9", 1));
    // Set beforehand so that the 0 read at the end shows that the way into the main screen resets
    // it.
    KJGStatus::GetInst()->SetModal(1);
    KJTulVe::GetInst()->Start(nullptr);
    EXPECT_EQ(net.Take(), (Calls{"SetUserData 1 4242 pw9 -"}));
    EXPECT_EQ(Registration(), nullptr);
    EXPECT_NE(root->Root()->GetUI(KJMain::kRightArrowId), nullptr);
    EXPECT_NE(root->Root()->GetUI(KJMain::kLeftArrowId), nullptr);
    EXPECT_NE(dynamic_cast<KJMain*>(KJTulVe::GetInst()->GetSysMSGHandle()), nullptr);
    EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 0);
    // The remembered tab is the bookcase, which wants its downloads now.
    EXPECT_EQ(GetDownNow(), 1);
}

// With automatic login off, the stored password is not sent: a transaction starts, but no
// SetUserData goes out until the user confirms the form.
TEST_F(KJScreens, StoredUserWithoutAutomaticLoginGetsTheLoginForm) {
    ASSERT_TRUE(KJStoreUser(4242, "pw9", 0));
    KJTulVe::GetInst()->Start(nullptr);
    EXPECT_EQ(net.Take(), (Calls{"StartTransaction"}));
    ASSERT_NE(Registration(), nullptr);
    EXPECT_EQ(Registration()->GetState(), REGSTATE_LOGIN_FORM);
}

TEST_F(KJScreens, LeavingTheRegistrationDeletesItThroughItsMessage) {
    KJTulVe::GetInst()->Start(nullptr);
    net.Take();
    KJGStatus::GetInst()->GotoMain(nullptr, 0, 0, 1);
    // The board has already left the root here, before a posted message is delivered.
    EXPECT_EQ(Registration(), nullptr);
    Dispatch();
    // The main screen's background, soft-key bar, arrows and tab bar.
    EXPECT_EQ(root->Root()->GetUICount(), 5u);
    EXPECT_NE(dynamic_cast<KJMain*>(KJTulVe::GetInst()->GetSysMSGHandle()), nullptr);
    EXPECT_TRUE(net.Take().empty());
}

TEST_F(KJScreens, MenuVisibilityHidesAndShowsTheArrows) {
    // With TAB_BOOK remembered the main screen opens with GetDownNow at 0, in contrast to the 1
    // after the stored user's start.
    KJGStatus::GetInst()->GetStats()->SetLastTopIdx(TAB_BOOK);
    KJGStatus::GetInst()->GotoMain(nullptr, 0, 0, 1);
    EXPECT_EQ(GetDownNow(), 0);
    // Drops the repaints of the opening, so the four counted below come from SetMenuVisiable
    // alone.
    root->TakeFlushes();
    KJGStatus::GetInst()->SetMenuVisiable(0);
    EXPECT_EQ(root->Root()->GetUI(KJMain::kRightArrowId)->IsVisible(), 0);
    EXPECT_EQ(root->Root()->GetUI(KJMain::kLeftArrowId)->IsVisible(), 0);
    EXPECT_EQ(root->TakeFlushes().size(), 4u) << "the soft-key bar, the tab bar and both arrows";
    KJGStatus::GetInst()->SetMenuVisiable(1);
    EXPECT_EQ(root->Root()->GetUI(KJMain::kRightArrowId)->IsVisible(), 1);
}

// The creator's two arguments, then the state expected and whether the board saves the network
// mode it finds and puts NETMODE_NONE in its place.
struct BoardCase {
    uint8_t type;
    int32_t switchPos;
    uint16_t state;
    bool savesMode;
};

// GoogleTest finds this by the argument's type; without it a failing row is printed as raw bytes.
// The cast makes the type appear as a number, as a uint8_t streams as a character.
void PrintTo(const BoardCase& c, std::ostream* os) {
    *os << "type " << int(c.type) << " switch " << c.switchPos;
}

// The unnamed namespace keeps this class apart from the fixture of the same name in
// KJUserRegBoardTest.cpp.
class KJUserRegBoard : public KJScreens, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(KJUserRegBoard, FirstStateAndTheSavedNetworkMode) {
    const BoardCase& c = GetParam();
    // A known mode to start from: a row that saves must report it back and leave NETMODE_NONE in
    // force, and the other rows must leave it untouched.
    KJGStatus::GetInst()->ChangeTulveIni([&](_zTTULVEINI& ini) { ini.netMode = NETMODE_ONLINE; });
    KJGStatus::GetInst()->GotoReg(c.type, c.switchPos);
    KJUserReg* reg = Registration();
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->GetState(), c.state);
    EXPECT_EQ(reg->GetSavedNetMode(), c.savesMode ? uint8_t(NETMODE_ONLINE) : KJUserReg::kNoSavedMode);
    EXPECT_EQ(KJGStatus::GetInst()->GetTulveIni().netMode,
              c.savesMode ? NETMODE_NONE : NETMODE_ONLINE);
    EXPECT_EQ(net.Count("SetUserData 3 "), c.state == REGSTATE_AUTO_REG ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KJUserRegBoard,
    ::testing::Values(BoardCase{REGTYPE_START, 1, REGSTATE_AUTO_REG, false},
                      BoardCase{REGTYPE_START, 0, REGSTATE_LOGIN_FORM, false},
                      BoardCase{REGTYPE_SWITCH_USER, 0, REGSTATE_LOGIN_FORM, true},
                      BoardCase{REGTYPE_EDIT_PASSWORD, 0, REGSTATE_PWD_FORM, false},
                      BoardCase{REGTYPE_EDIT_MOBILE, 0, REGSTATE_MOBILE_FORM, false},
                      BoardCase{REGTYPE_EDIT_PASSWORD, 1, REGSTATE_REG_FORM, true}));

TEST(KJUserRegPassword, AlwaysThreeToTenDigits) {
    // The rows fit one rule: drop the top bit, then add 123 if the rest is below 100. 0x80000063
    // becomes 0x63, which is 99, and so 222; 100 stays as it is, and 0xFFFFFFFF becomes
    // 2147483647, ten digits.
    const std::pair<uint32_t, uint32_t> table[] = {{0, 123},
                                                   {5, 128},
                                                   {99, 222},
                                                   {100, 100},
                                                   {0x7FFFFFFF, 2147483647},
                                                   {0xFFFFFFFF, 2147483647},
                                                   {0x80000063, 222}};
    for (const auto& [random, password] : table) {
        EXPECT_EQ(KJUserReg::AutoPassword(random), password) << random;
    }
}

TEST_F(KJScreens, BoardsMadeInTheSameSecondGetDifferentPasswords) {
    std::set<std::string> passwords;
    for (int i = 0; i < 4; ++i) {
        {
            KJUserReg reg(REGTYPE_EDIT_PASSWORD, 0, nullptr);
            reg.GoAutoLog();
            // Takes the board off the root while it still exists; its destructor runs at the
            // closing brace just below.
            root->Root()->RemoveAllUI();
        }
        std::vector<std::string> call = AccountCall();
        ASSERT_EQ(call.size(), 5u);
        passwords.insert(call[3]);
    }
    // A set drops duplicates, so four entries mean four different passwords.
    EXPECT_EQ(passwords.size(), 4u);
}

TEST_F(KJScreens, AnIdTextPresetsTheUserIdWithinItsTenDigits) {
    KJUserReg reg(REGTYPE_EDIT_PASSWORD, 1, u"123456789012345");
    // Cut to the first ten of the fifteen digits, which still fits into 32 bits.
    EXPECT_EQ(reg.GetUserID(), 1234567890u);
    reg.SendLoginMsg();
    // The two spaces at the end enclose an empty password and are followed by an empty mobile
    // number.
    EXPECT_EQ(net.Take(), (Calls{"SetUserData 2 1234567890  "}));
    root->Root()->RemoveAllUI();
}
} // namespace
