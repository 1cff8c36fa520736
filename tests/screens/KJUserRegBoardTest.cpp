// The login and registration board on the real root board with the real text fields (over a
// shown window), the recording network side and stand-ins for the main screen.
#include "core/KJGStatus.h"
#include "core/KJCommList.h"
#include "core/KJMsgID.h"
#include "core/KJTulVe.h"
#include "net/KJNetDef.h"
#include "platform/ZApplication.h"
#include "screens/main/KJUserReg.h"
#include "tests/support/KJFakeScreens.h"
#include "tests/support/KJRecordingSeams.h"
#include "tests/support/KJStoredUser.h"
#include "tests/support/KJUiFixture.h"
#include "ui/KJEditor.h"
#include "ui/UIListBox.h"
#include "ui/UIMsgID.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class KJUserRegBoard : public KJUiFixture {
protected:
    void SetUp() override {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app = std::make_unique<ZApplication>(argc, argv);
        KJUiFixture::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(240, 320);
        editor = KJEditor::Create(window.get());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        Drop();
        KJGStatus::GetInst()->DeleteScreens();
        KJUiFixture::TearDown();
        window.reset();
        app.reset();
    }
    void Drop() {
        root->Root()->SetUserMsgHandle(nullptr);
        root->Root()->RemoveAllUI();
        board.reset();
        KJTulVe::GetInst()->SetSysMSGHandle(nullptr);
    }
    void Build(uint8_t type, int32_t switchPos) {
        Drop();
        board = std::make_unique<KJUserReg>(type, switchPos, nullptr);
        Settle();
    }
    // Lets the fields' queued changes and focus events happen.
    void Settle() {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 50) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    void Click(uint32_t id) {
        board->OnUserMSGHandle({UMSG_BUTTON_CLICKED, id, 0, 0});
        Settle();
    }
    int Key(uint32_t key) {
        int handled = board->MSGHandle({MSG_KEY_UP, key, 0, 0});
        Settle();
        return handled;
    }
    int Sys(uintptr_t id, uintptr_t p1 = 0, uintptr_t p2 = 0) {
        int handled = board->OnSysMSGHandle({id, p1, p2, 0});
        Settle();
        return handled;
    }
    void Type(uint8_t field, const std::string& text) {
        editor->SetEditText(field, U(text).c_str());
        Settle();
    }
    std::u16string Field(uint8_t field) {
        const kjchar* t = editor->GetEditText(field);
        return t != nullptr ? std::u16string(t) : std::u16string();
    }
    // The texts a whole-screen repaint draws.
    std::vector<std::u16string> Drawn() {
        surface.Clear();
        root->Root()->RePaint({0, 0, 240, 320});
        return surface.Texts();
    }
    // Captions are drawn a piece at a time: the pieces are searched together.
    bool Draws(const std::string& text) {
        std::u16string all;
        for (const std::u16string& piece : Drawn()) {
            all += piece;
        }
        return all.find(U(text)) != std::u16string::npos;
    }
    static void StoreIds(const std::vector<uint32_t>& ids) {
        KJCommList* list = KJTulVe::GetInst()->GetUserList();
        for (uint32_t id : ids) {
            auto* value = KJCommList::NewValue<uint32_t>();
            *value = id;
            list->Append(value);
        }
    }
    static uint8_t NetMode() { return KJGStatus::GetInst()->GetTulveIni().netMode; }
    static void SetNetMode(uint8_t mode) {
        KJGStatus::GetInst()->ChangeTulveIni([mode](_zTTULVEINI& ini) { ini.netMode = mode; });
    }
    // The login form with both fields typed and OK pressed.
    void LogIn(const std::string& id, const std::string& password) {
        Type(0, id);
        Type(1, password);
        Click(KJUserReg::kOkId);
    }

    int argc = 1;
    char name[8] = "kjtests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<ZApplication> app;
    std::unique_ptr<QWidget> window;
    KJEditor* editor = nullptr;
    KJRecordingNet net;
    KJFakeScreens screens;
    std::unique_ptr<KJUserReg> board;
};

TEST_F(KJUserRegBoard, CreatorsChooseTheFirstStateAndSaveTheNetworkUseMode) {
    const struct {
        uint8_t type;
        int32_t switchPos;
        uint16_t state;
        uint8_t saved;
    } table[] = {{REGTYPE_START, 0, REGSTATE_LOGIN_FORM, KJUserReg::kNoSavedMode},
                 {REGTYPE_START, 1, REGSTATE_AUTO_REG, KJUserReg::kNoSavedMode},
                 {REGTYPE_SWITCH_USER, 0, REGSTATE_LOGIN_FORM, NETMODE_ONLINE},
                 {REGTYPE_EDIT_PASSWORD, 0, REGSTATE_PWD_FORM, KJUserReg::kNoSavedMode},
                 {REGTYPE_EDIT_MOBILE, 0, REGSTATE_MOBILE_FORM, KJUserReg::kNoSavedMode}};
    for (const auto& c : table) {
        SetNetMode(NETMODE_ONLINE);
        Build(c.type, c.switchPos);
        EXPECT_EQ(board->GetState(), c.state) << int(c.type) << " " << c.switchPos;
        EXPECT_EQ(board->GetSavedNetMode(), c.saved) << int(c.type);
        EXPECT_EQ(NetMode(), c.saved == KJUserReg::kNoSavedMode ? NETMODE_ONLINE : NETMODE_NONE);
    }
    EXPECT_EQ(net.Count("SetUserData 3 0"), 1u) << "the automatic registration started";
    board->Init(REGSTATE_NONE);
    EXPECT_EQ(board->GetState(), REGSTATE_MOBILE_FORM);
    EXPECT_EQ(board->OnUserMSGHandle({UMSG_BUTTON_CLICKED, KJUserReg::kOkId, 0, 0}), 0)
        << "the change forms take their own input";
}

TEST_F(KJUserRegBoard, LoginFormChecksTheIdAndPasswordBeforeSending) {
    const struct {
        const char* id;
        const char* password;
        const char* sent;    // the SetUserData call, or "" when nothing goes out
        const char* hint;    // a hint the form then shows, or ""
    } table[] = {{"9999", "secret", "", "T134"},
                 {"10000", "ab", "", "T125"},
                 {"10000", "abc", "SetUserData 1 10000 abc -", ""},
                 {"4294967295", "sixteen-chars-ok", "SetUserData 1 4294967295 sixteen-chars-ok -", ""},
                 {"4294977296", "secret", "", "T134"}};
    for (const auto& c : table) {
        Build(REGTYPE_START, 0);
        net.Take();
        LogIn(c.id, c.password);
        std::vector<std::string> calls = net.Take();
        if (c.sent[0] != 0) {
            EXPECT_EQ(calls, std::vector<std::string>{c.sent}) << c.id;
            EXPECT_EQ(board->GetState(), REGSTATE_LOGIN_SENDING);
            EXPECT_EQ(board->GetFieldCount(), 0);
            EXPECT_EQ(board->GetKeyMask(), KJUserReg::KEYS_BACK);
            EXPECT_EQ(Key(KEY_UP), 0) << "no managed fields";
            continue;
        }
        EXPECT_TRUE(calls.empty()) << c.id << " " << c.password;
        EXPECT_EQ(board->GetState(), REGSTATE_LOGIN_FORM);
        EXPECT_TRUE(Draws(c.hint)) << c.id << " " << c.password;
    }
}

TEST_F(KJUserRegBoard, LoginAnswersShowTheirBoxAndGiveTheFormBack) {
    const struct {
        uintptr_t p1;
        uintptr_t p2;
        uint8_t code;
        const char* text;
        std::u16string idAfter;
    } table[] = {{NETERR_LOGIN_BAD_PASSWORD, REQ_ACCOUNT, LOGINFAIL_BAD_PASSWORD, "T97", u"10000"},
                 {NETERR_LOGIN_NO_USER_4, REQ_ACCOUNT, LOGINFAIL_NO_USER, "T101", u""},
                 {NETERR_ID_REJECTED, NETERR_ID_REJECTED, LOGINFAIL_REJECTED, "Tip201", u""},
                 {244, 0, LOGINFAIL_OTHER, "T135", u"10000"}};
    for (const auto& c : table) {
        Build(REGTYPE_START, 0);
        LogIn("10000", "secret");
        ASSERT_EQ(board->GetState(), REGSTATE_LOGIN_SENDING);
        EXPECT_EQ(Sys(ANS_ERROR, c.p1, c.p2), 1);
        EXPECT_EQ(board->GetState(), REGSTATE_LOGIN_FAILED);
        EXPECT_EQ(board->GetStatusByte(), c.code);
        EXPECT_TRUE(Draws(c.text)) << c.text;
        const uintptr_t answer = c.code == LOGINFAIL_REJECTED ? MSGBOX_RIGHT : MSGBOX_LEFT;
        EXPECT_EQ(board->OnUserMSGHandle({UMSG_MSGBOX_RESULT, answer, KJUserReg::kBoardId, 0}), 1);
        Settle();
        EXPECT_EQ(board->GetState(), REGSTATE_LOGIN_FORM) << c.text;
        EXPECT_EQ(Field(0), c.idAfter) << c.text;
        EXPECT_EQ(Field(1), u"");
        EXPECT_EQ(editor->GetEditIdx(), c.idAfter.empty() ? 0 : 1) << c.text;
    }
    Build(REGTYPE_START, 0);
    LogIn("10000", "secret");
    Sys(ANS_ERROR, NETERR_ID_REJECTED, NETERR_ID_REJECTED);
    board->OnUserMSGHandle({UMSG_MSGBOX_RESULT, MSGBOX_LEFT, KJUserReg::kBoardId, 0});
    EXPECT_TRUE(sink->WaitForQuit()) << "a rejected account ends the program";
}

TEST_F(KJUserRegBoard, LoggedInOpensTheMainScreen) {
    Build(REGTYPE_SWITCH_USER, 0);
    LogIn("10000", "secret");
    screens.Take();
    EXPECT_EQ(Sys(ANS_FRONT_PROGRESS, 77, 3), 0);
    EXPECT_EQ(net.Count("StopStreamLoad"), 1u) << "no download runs in front of this board";
    EXPECT_EQ(Sys(ANS_LOGGED_IN), 1);
    EXPECT_EQ(screens.Take(), std::vector<std::string>{"new main#1 flag 1"});
}

TEST_F(KJUserRegBoard, OfflineLoginChecksTheStoredRecordOnly) {
    const struct {
        bool stored;
        const char* id;
        const char* password;
        const char* text; // the failure box, or "" when the main screen opens
    } table[] = {{false, "10000", "demo1234", "T144"},
                 {true, "10001", "demo1234", "T144"},
                 {true, "10000", "demo123", "T97"},
                 {true, "10000", "demo1234", ""}};
    for (const auto& c : table) {
        Build(REGTYPE_START, 0);
        if (c.stored) {
            ASSERT_TRUE(KJStoreUser(10000, "demo1234", 0));
        }
        SetNetMode(NETMODE_NONE);
        board->OnUserMSGHandle({UMSG_CHECK_ON, 0, 0, 0});
        net.Take();
        screens.Take();
        LogIn(c.id, c.password);
        if (c.text[0] != 0) {
            EXPECT_TRUE(net.Take().empty()) << c.id;
            EXPECT_EQ(board->GetState(), REGSTATE_LOGIN_FAILED);
            EXPECT_TRUE(Draws(c.text)) << c.text;
            EXPECT_EQ(NetMode(), NETMODE_NONE);
            continue;
        }
        EXPECT_EQ(NetMode(), NETMODE_OFFLINE);
        EXPECT_EQ(net.Take(), std::vector<std::string>{"SetUserData 1 10000 demo1234 -"});
        EXPECT_EQ(screens.Take(), std::vector<std::string>{"new main#1 flag 1"});
    }
}

TEST_F(KJUserRegBoard, RegistrationFormChecksPasswordsAndTheMobileNumber) {
    const struct {
        const char* password;
        const char* confirm;
        const char* mobile;
        const char* sent;
        const char* hint;
    } table[] = {{"ab", "ab", "", "", "T125"},
                 {"abc", "abd", "", "", "T126"},
                 {"abc", "abc", "", "SetUserData 2 0 abc ", "T124"},
                 {"abc", "abc", "13800000000", "SetUserData 2 0 abc 13800000000", ""},
                 {"abc", "abc", "23800000000", "SetUserData 2 0 abc ", "T124"},
                 // The field keeps printable ASCII only.
                 {"ab\u00e9c", "abc", "", "SetUserData 2 0 abc ", "T124"}};
    for (const auto& c : table) {
        Build(REGTYPE_START, 0);
        Click(KJUserReg::kSwitchClicked);
        ASSERT_EQ(board->GetState(), REGSTATE_REG_FORM);
        ASSERT_EQ(board->GetFieldCount(), 3);
        net.Take();
        Type(0, c.password);
        Type(1, c.confirm);
        Type(2, c.mobile);
        Click(KJUserReg::kOkId);
        std::vector<std::string> calls = net.Take();
        if (c.sent[0] != 0) {
            EXPECT_EQ(calls, std::vector<std::string>{c.sent}) << c.mobile;
            EXPECT_EQ(board->GetState(), REGSTATE_REG_SENDING);
        } else {
            EXPECT_TRUE(calls.empty()) << c.password << " " << c.confirm;
            EXPECT_EQ(board->GetState(), REGSTATE_REG_FORM);
        }
        if (c.hint[0] != 0) {
            EXPECT_TRUE(Draws(c.hint)) << c.password << " " << c.confirm << " " << c.mobile;
        }
    }
}

TEST_F(KJUserRegBoard, RegisteredShowsTheAccountAndALaterLoginChangesNothing) {
    Build(REGTYPE_START, 0);
    Click(KJUserReg::kSwitchClicked);
    Type(0, "secret");
    Type(1, "secret");
    Click(KJUserReg::kOkId);
    ASSERT_EQ(board->GetState(), REGSTATE_REG_SENDING);
    ASSERT_TRUE(KJStoreUser(10042, "secret", 0));
    EXPECT_EQ(Sys(ANS_REGISTERED), 1);
    EXPECT_EQ(board->GetState(), REGSTATE_REG_DONE);
    std::vector<std::u16string> drawn = Drawn();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), u"10042"), drawn.end());
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), u"secret"), drawn.end()) << "masked";
    screens.Take();
    EXPECT_EQ(Sys(ANS_LOGGED_IN), 0);
    EXPECT_EQ(board->GetState(), REGSTATE_REG_DONE);
    Click(KJUserReg::kOkId);
    EXPECT_EQ(screens.Take(), std::vector<std::string>{"new main#1 flag 1"});
}

TEST_F(KJUserRegBoard, StoredIdsFillTheDropDown) {
    for (size_t n : {0u, 1u, 3u}) {
        std::vector<uint32_t> ids{20001, 20002, 20003};
        ids.resize(n);
        KJTulVe::GetInst()->GetUserList()->DeleteList();
        StoreIds(ids);
        Build(REGTYPE_START, 0);
        EXPECT_EQ(Field(0), n == 0 ? u"" : u"20001");
        EXPECT_TRUE(Draws(n == 0 ? "T94" : "T127")) << n;
        EXPECT_EQ(editor->GetEditIdx(), 0);
        EXPECT_EQ(Key(KEY_SELECT), 1);
        EXPECT_EQ(board->IsDropDownOpen(), n > 0 ? 1 : 0) << n;
        if (n == 3) {
            board->OnUserMSGHandle({UMSG_LISTBOX_CHOSEN, 2, 0, 0});
            Settle();
            EXPECT_EQ(board->IsDropDownOpen(), 0);
            EXPECT_EQ(Field(0), u"20003");
        }
    }
}

TEST_F(KJUserRegBoard, BackEmptiesTheFieldThenLeaves) {
    SetNetMode(NETMODE_OFFLINE);
    Build(REGTYPE_SWITCH_USER, 0);
    EXPECT_EQ(NetMode(), NETMODE_NONE);
    screens.Take();
    Click(KJUserReg::kBackId);
    EXPECT_EQ(NetMode(), NETMODE_OFFLINE) << "the mode found is restored";
    EXPECT_EQ(screens.Take(), std::vector<std::string>{"new main#1 flag 1"});

    Build(REGTYPE_START, 0);
    Type(0, "12345");
    Click(KJUserReg::kBackId);
    EXPECT_EQ(Field(0), u"");
    EXPECT_EQ(board->GetState(), REGSTATE_LOGIN_FORM);
    Click(KJUserReg::kBackId);
    EXPECT_TRUE(sink->WaitForQuit()) << "a start-up board ends the program";
}

TEST_F(KJUserRegBoard, KeysRingThroughTheFieldsAndTheOfflineBox) {
    Build(REGTYPE_START, 0);
    ASSERT_EQ(editor->GetEditIdx(), 0);
    EXPECT_EQ(Key(KEY_DOWN), 1);
    EXPECT_EQ(editor->GetEditIdx(), 1);
    EXPECT_EQ(Key(KEY_DOWN), 1);
    EXPECT_EQ(editor->GetEditIdx(), KJUserReg::kNoField) << "the offline box has the focus";
    EXPECT_EQ(Key(KEY_SELECT), 1);
    EXPECT_EQ(Key(KEY_UP), 1);
    EXPECT_EQ(editor->GetEditIdx(), 1);
    EXPECT_EQ(Key(KEY_UP), 1);
    EXPECT_EQ(Key(KEY_UP), 1);
    EXPECT_EQ(editor->GetEditIdx(), KJUserReg::kNoField) << "the switch has the focus";
    EXPECT_EQ(Key(KEY_LEFT), 1) << "at index 0 nothing happens, still handled";
    EXPECT_EQ(board->GetState(), REGSTATE_LOGIN_FORM);
    EXPECT_EQ(Key(KEY_RIGHT), 1);
    EXPECT_EQ(board->GetState(), REGSTATE_REG_FORM);
    EXPECT_EQ(board->GetSwitchPos(), 1);

    // The registration form has no offline box: past the last field the switch takes the focus.
    ASSERT_EQ(editor->GetEditIdx(), 0);
    for (uint8_t field : {1, 2}) {
        EXPECT_EQ(Key(KEY_DOWN), 1);
        EXPECT_EQ(editor->GetEditIdx(), field);
    }
    EXPECT_EQ(Key(KEY_DOWN), 1);
    EXPECT_EQ(editor->GetEditIdx(), KJUserReg::kNoField);
    EXPECT_EQ(Key(KEY_DOWN), 1);
    EXPECT_EQ(editor->GetEditIdx(), 0) << "from the switch back to the first field";
}

TEST_F(KJUserRegBoard, ASmallRepaintDrawsOnlyTheGreyBehindIt) {
    Build(REGTYPE_START, 0);
    surface.Clear();
    board->StaticShow(&surface, {0, 0}, {10, 200, 20, 10});
    EXPECT_TRUE(surface.Texts().empty());
    EXPECT_EQ(surface.CallsOf("fill").size(), 1u);
    surface.Clear();
    board->StaticShow(&surface, {0, 0}, {0, 0, 240, 320});
    EXPECT_FALSE(surface.Texts().empty());
}

} // namespace
