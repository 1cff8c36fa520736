// The login and registration board on the real root board with the real text fields (over a
// shown window), the recording network side and stand-ins for the main screen.
#include "core/KJGStatus.h"
#include "core/KJCommList.h"
#include "core/KJUserInfo.h"
#include "core/KJMsgID.h"
#include "core/KJTulVe.h"
#include "net/KJNetDef.h"
#include "platform/ZApplication.h"
#include "screens/main/KJNavID.h"
#include "screens/main/KJUserReg.h"
#include "screens/main/SelNetBoard.h"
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
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Drives one board at a time: Build makes it, Click, Key, Sys and Type act on it, and the tests
// then read its state, its fields, the recorded calls or the drawn texts. Each of these steps ends
// in Settle, because the fields do part of their work through Qt's event queue.
class KJUserRegBoard : public KJUiFixture {
protected:
    void SetUp() override {
        // The last argument keeps a platform that the environment already names. Qt chooses its
        // platform plugin when the application object is made, so this has to come first.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app = std::make_unique<ZApplication>(argc, argv);
        KJUiFixture::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(240, 320);
        editor = KJEditor::Create(window.get());
        window->show();
        window->activateWindow();
        // An edit field gets the keyboard focus just in an active window, and many tests read the
        // focused field. A failed assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Takes things down against the order of SetUp: the board first, while the root and the editor
    // still exist, and the application last, because a widget must not outlive it.
    void TearDown() override {
        Drop();
        KJGStatus::GetInst()->DeleteScreens();
        KJUiFixture::TearDown();
        window.reset();
        app.reset();
    }
    // The root's message route and child list are emptied before the board is deleted, so the root
    // keeps no pointer to it. The board can also be the system message receiver, so that role is
    // cleared as well. Does no harm when no board exists.
    void Drop() {
        root->Root()->SetUserMsgHandle(nullptr);
        root->Root()->RemoveAllUI();
        board.reset();
        KJTulVe::GetInst()->SetSysMSGHandle(nullptr);
    }
    // Drops the board before, so tests can call this in a loop without two boards ever sharing the
    // root and the editor.
    void Build(uint8_t type, int32_t switchPos) {
        Drop();
        board = std::make_unique<KJUserReg>(type, switchPos, nullptr);
        Settle();
    }
    // Lets the fields' queued changes and focus events happen.
    void Settle() {
        QElapsedTimer clock;
        clock.start();
        // Runs the event loop for 50 ms instead of a single pass, because handling one event can
        // queue another.
        while (clock.elapsed() < 50) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    // Hands the board the message of a pressed button directly, so the button itself need not
    // exist or be visible.
    void Click(uint32_t id) {
        board->OnUserMSGHandle({UMSG_BUTTON_CLICKED, id, 0, 0});
        Settle();
    }
    // The result is the board's own answer, taken before queued events run: non-zero when it used
    // the key.
    int Key(uint32_t key) {
        int handled = board->MSGHandle({MSG_KEY_UP, key, 0, 0});
        Settle();
        return handled;
    }
    // Calls the board directly and not through KJTulVe, so the message arrives whoever holds the
    // receiver role at that moment.
    int Sys(uintptr_t id, uintptr_t p1 = 0, uintptr_t p2 = 0) {
        int handled = board->OnSysMSGHandle({id, p1, p2, 0});
        Settle();
        return handled;
    }
    // Replaces the field's whole text in one step instead of typing key by key.
    void Type(uint8_t field, const std::string& text) {
        editor->SetEditText(field, U(text).c_str());
        Settle();
    }
    std::u16string Field(uint8_t field) {
        // A null text reads as an empty one, so an expected u"" does not prove that the field
        // exists; GetFieldCount does that.
        const kjchar* t = editor->GetEditText(field);
        return t != nullptr ? std::u16string(t) : std::u16string();
    }
    // The texts a whole-screen repaint draws.
    std::vector<std::u16string> Drawn() {
        // Without this the texts of earlier repaints would still be among the results.
        surface.Clear();
        root->Root()->RePaint({0, 0, 240, 320});
        return surface.Texts();
    }
    // Captions are drawn a piece at a time: the pieces are searched together.
    bool Draws(const std::string& text) {
        // A substring search over the joined pieces: "T12" would also be found inside "T125", so a
        // caption has to be given with its full number. Shows compares whole pieces instead.
        std::u16string all;
        for (const std::u16string& piece : Drawn()) {
            all += piece;
        }
        return all.find(U(text)) != std::u16string::npos;
    }
    // Appends and does not replace, so a test that calls this repeatedly has to empty the list in
    // between.
    static void StoreIds(const std::vector<uint32_t>& ids) {
        KJCommList* list = KJTulVe::GetInst()->GetUserList();
        for (uint32_t id : ids) {
            auto* value = KJCommList::NewValue<uint32_t>();
            *value = id;
            list->Append(value);
        }
    }
    // Finds a text that was drawn as one piece and equals the given one, so u"4711" is not found
    // inside a longer text.
    bool Shows(const std::u16string& text) {
        std::vector<std::u16string> drawn = Drawn();
        return std::find(drawn.begin(), drawn.end(), text) != drawn.end();
    }
    // A fresh device's board after the service created account 10077 with password 4711.
    void Registered() {
        Build(REGTYPE_START, 1);
        // Stored before the answer arrives, because the success page takes the account and
        // password from the record. A failed assertion here leaves just this helper, not the
        // calling test.
        ASSERT_TRUE(KJStoreUser(10077, "4711", 0));
        ASSERT_EQ(Sys(ANS_REGISTERED), 1);
        ASSERT_EQ(board->GetState(), REGSTATE_AUTO_REG_DONE);
    }
    static void StoreContact(const char* mobile) {
        KJUserInfo::GetInst()->ChangePrivateIni([mobile](_zTPRIVATEINI& ini) {
            // Clears the array first, so a shorter number leaves nothing of an earlier one behind.
            // strnlen stops at the array's size, so a text that fills it is stored without a
            // terminator.
            memset(ini.mobile, 0, sizeof(ini.mobile));
            memcpy(ini.mobile, mobile, strnlen(mobile, sizeof(ini.mobile)));
        });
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

    // Qt keeps referring to argc and argv as long as the application lives, so they are members,
    // declared before it and therefore destroyed after it.
    int argc = 1;
    char name[8] = "kjtests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<ZApplication> app;
    std::unique_ptr<QWidget> window;
    // Not deleted here: it is created on the window and not used once the window is gone.
    KJEditor* editor = nullptr;
    KJRecordingNet net;
    KJFakeScreens screens;
    std::unique_ptr<KJUserReg> board;
};

TEST_F(KJUserRegBoard, CreatorsChooseTheFirstStateAndSaveTheNetworkUseMode) {
    // Of these creators just the user switch saves the mode it finds and sets NETMODE_NONE; for
    // the rest, saved is the kNoSavedMode marker and the mode stays as it was.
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
    // Counted over all five rows: the start board with the switch at 1 is the single one that
    // sends.
    EXPECT_EQ(net.Count("SetUserData 3 0"), 1u) << "the automatic registration started";
    // The board is still the last row's mobile form, and Init with REGSTATE_NONE must leave it
    // there.
    board->Init(REGSTATE_NONE);
    EXPECT_EQ(board->GetState(), REGSTATE_MOBILE_FORM);
    EXPECT_EQ(board->OnUserMSGHandle({UMSG_BUTTON_CLICKED, KJUserReg::kOkId, 0, 0}), 0)
        << "the change forms take their own input";
}

TEST_F(KJUserRegBoard, LoginFormChecksTheIdAndPasswordBeforeSending) {
    // The limits from both sides: 9999 is too small and 10000 passes, two characters are too short
    // and three pass. 4294967295 is the largest 32-bit id. 4294977296 is 2^32 + 10000 and would
    // wrap to the valid 10000 if the check came after the conversion.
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
        // Drops what building the board recorded, so the list below holds the answer to OK alone.
        net.Take();
        LogIn(c.id, c.password);
        std::vector<std::string> calls = net.Take();
        if (c.sent[0] != 0) {
            EXPECT_EQ(calls, std::vector<std::string>{c.sent}) << c.id;
            EXPECT_EQ(board->GetState(), REGSTATE_LOGIN_SENDING);
            // While the request is out the board has no edit fields and offers just the back key,
            // so an arrow key finds nothing to move and is left unhandled.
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
    // idAfter shows what the form keeps: the id stays after a wrong password and after the
    // unlisted code 244, but goes when the user is unknown or rejected. The password is emptied in
    // every row.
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
        // The box for a rejected account has two different answers: right gives the form back,
        // while left quits, as the end of this test shows. The other boxes are closed with the
        // left one.
        const uintptr_t answer = c.code == LOGINFAIL_REJECTED ? MSGBOX_RIGHT : MSGBOX_LEFT;
        EXPECT_EQ(board->OnUserMSGHandle({UMSG_MSGBOX_RESULT, answer, KJUserReg::kBoardId, 0}), 1);
        Settle();
        EXPECT_EQ(board->GetState(), REGSTATE_LOGIN_FORM) << c.text;
        EXPECT_EQ(Field(0), c.idAfter) << c.text;
        EXPECT_EQ(Field(1), u"");
        // The focus goes to the first empty field: the id when it was emptied, otherwise the
        // password.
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
    // The board reports the progress message as unhandled and still reacts to it by stopping the
    // load.
    EXPECT_EQ(Sys(ANS_FRONT_PROGRESS, 77, 3), 0);
    EXPECT_EQ(net.Count("StopStreamLoad"), 1u) << "no download runs in front of this board";
    EXPECT_EQ(Sys(ANS_LOGGED_IN), 1);
    EXPECT_EQ(screens.Take(), std::vector<std::string>{"new main#1 flag 1"});
}

TEST_F(KJUserRegBoard, OfflineLoginChecksTheStoredRecordOnly) {
    // The row without a record has to come first, as nothing in the loop removes a record once it
    // is stored.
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
        // Set after Build, so each row starts from the same mode, whatever a successful row before
        // it left behind.
        SetNetMode(NETMODE_NONE);
        // Switches the offline box on, which makes OK compare with the stored record instead of
        // asking the service.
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
        // A match sets the offline mode and still makes the SetUserData call; a mismatch leaves
        // both the mode and the network side untouched.
        EXPECT_EQ(NetMode(), NETMODE_OFFLINE);
        EXPECT_EQ(net.Take(), std::vector<std::string>{"SetUserData 1 10000 demo1234 -"});
        EXPECT_EQ(screens.Take(), std::vector<std::string>{"new main#1 flag 1"});
    }
}

TEST_F(KJUserRegBoard, RegistrationFormChecksPasswordsAndTheMobileNumber) {
    // A short password or an unequal confirmation stops the request. The mobile number does not:
    // an empty one, or one starting with 2, is sent as an empty text, and the form's hint T124
    // appears although the registration goes out.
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
        // The start board opens as a login form here; the switch turns it into the registration
        // form with its three fields.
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
    // The answer brings no account data of its own, so the page can get 10042 just from this
    // record.
    ASSERT_TRUE(KJStoreUser(10042, "secret", 0));
    EXPECT_EQ(Sys(ANS_REGISTERED), 1);
    EXPECT_EQ(board->GetState(), REGSTATE_REG_DONE);
    std::vector<std::u16string> drawn = Drawn();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), u"10042"), drawn.end());
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), u"secret"), drawn.end()) << "masked";
    screens.Take();
    // The login that follows a registration must not open the main screen by itself: the user
    // would lose the page with the new id. Leaving it takes the OK below.
    EXPECT_EQ(Sys(ANS_LOGGED_IN), 0);
    EXPECT_EQ(board->GetState(), REGSTATE_REG_DONE);
    Click(KJUserReg::kOkId);
    EXPECT_EQ(screens.Take(), std::vector<std::string>{"new main#1 flag 1"});
}

TEST_F(KJUserRegBoard, StoredIdsFillTheDropDown) {
    for (size_t n : {0u, 1u, 3u}) {
        std::vector<uint32_t> ids{20001, 20002, 20003};
        // Cuts the three sample ids down to none, one or three.
        ids.resize(n);
        // StoreIds appends, so without this the ids of earlier rounds would add up.
        KJTulVe::GetInst()->GetUserList()->DeleteList();
        StoreIds(ids);
        Build(REGTYPE_START, 0);
        EXPECT_EQ(Field(0), n == 0 ? u"" : u"20001");
        EXPECT_TRUE(Draws(n == 0 ? "T94" : "T127")) << n;
        EXPECT_EQ(editor->GetEditIdx(), 0);
        // The select key counts as handled with an empty list too, but the drop-down opens just
        // when there is an id to choose.
        EXPECT_EQ(Key(KEY_SELECT), 1);
        EXPECT_EQ(board->IsDropDownOpen(), n > 0 ? 1 : 0) << n;
        if (n == 3) {
            // The index counts from 0, so 2 picks the third id.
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
    // The form is still empty, so the first back already leaves the board.
    Click(KJUserReg::kBackId);
    EXPECT_EQ(NetMode(), NETMODE_OFFLINE) << "the mode found is restored";
    EXPECT_EQ(screens.Take(), std::vector<std::string>{"new main#1 flag 1"});

    Build(REGTYPE_START, 0);
    Type(0, "12345");
    // With text in the field, back takes two presses: the first empties the field and keeps the
    // form, the second leaves.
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
    // kNoField is reported for the offline box as well as for the switch, so the index alone
    // cannot tell them apart; the keys that follow do.
    EXPECT_EQ(editor->GetEditIdx(), KJUserReg::kNoField) << "the offline box has the focus";
    EXPECT_EQ(Key(KEY_SELECT), 1);
    EXPECT_EQ(Key(KEY_UP), 1);
    EXPECT_EQ(editor->GetEditIdx(), 1);
    EXPECT_EQ(Key(KEY_UP), 1);
    // Going up runs from the offline box through fields 1 and 0 and then on to the switch, which
    // stands before the first field.
    EXPECT_EQ(Key(KEY_UP), 1);
    EXPECT_EQ(editor->GetEditIdx(), KJUserReg::kNoField) << "the switch has the focus";
    EXPECT_EQ(Key(KEY_LEFT), 1) << "at index 0 nothing happens, still handled";
    EXPECT_EQ(board->GetState(), REGSTATE_LOGIN_FORM);
    // On the switch, right moves it to 1 and changes the form; the focus then starts again at the
    // first field.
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
    // A rectangle of 20 by 10 that touches no caption: a single fill and no text may come out of
    // it.
    board->StaticShow(&surface, {0, 0}, {10, 200, 20, 10});
    EXPECT_TRUE(surface.Texts().empty());
    EXPECT_EQ(surface.CallsOf("fill").size(), 1u);
    surface.Clear();
    board->StaticShow(&surface, {0, 0}, {0, 0, 240, 320});
    EXPECT_FALSE(surface.Texts().empty());
}

TEST_F(KJUserRegBoard, AutomaticRegistrationAnswers) {
    // An ANS_ERROR counts as this registration's failure just when p2 names REQ_ACCOUNT; the same
    // code for REQ_MODIFY_USER changes nothing. For ANS_USERS_FOUND p1 decides: 0 keeps the
    // registration running and 1 opens the login form.
    const struct {
        uintptr_t id;
        uintptr_t p1;
        uintptr_t p2;
        int handled;
        uint16_t state;
        const char* shown;
    } table[] = {{ANS_USERS_FOUND, 0, 0, 0, REGSTATE_AUTO_REG, "T140"},
                 {ANS_USERS_FOUND, 1, 0, 1, REGSTATE_LOGIN_FORM, "T127"},
                 {ANS_REGISTERED, 0, 0, 1, REGSTATE_AUTO_REG_DONE, "T70"},
                 {ANS_ERROR, 6, REQ_ACCOUNT, 1, REGSTATE_REG_FORM, "T136"},
                 {ANS_ERROR, 6, REQ_MODIFY_USER, 0, REGSTATE_AUTO_REG, "T146"},
                 {ANS_LOGGED_IN, 0, 0, 0, REGSTATE_AUTO_REG, "T146"}};
    // Stored once for all rows. The ids are therefore also there in the first row, whose p1 of 0
    // still keeps the board away from the login form.
    StoreIds({20001, 20002});
    ASSERT_TRUE(KJStoreUser(10077, "4711", 0));
    for (const auto& c : table) {
        Build(REGTYPE_START, 1);
        EXPECT_TRUE(Draws("T63")) << "the title";
        EXPECT_TRUE(Draws("T146"));
        EXPECT_TRUE(Draws("T128"));
        EXPECT_TRUE(Draws("Tip0")) << "the busy animation";
        // The automatic page has no form to confirm, so back is the one key it offers.
        EXPECT_EQ(board->GetKeyMask(), KJUserReg::KEYS_BACK);
        EXPECT_EQ(Sys(c.id, c.p1, c.p2), c.handled) << std::hex << c.id;
        EXPECT_EQ(board->GetState(), c.state) << std::hex << c.id;
        EXPECT_TRUE(Draws(c.shown)) << std::hex << c.id << " " << c.shown;
        if (c.state == REGSTATE_LOGIN_FORM) {
            EXPECT_EQ(Field(0), u"20001") << "the first id known for the device";
            EXPECT_EQ(board->GetSwitchPos(), 0);
        }
        if (c.state == REGSTATE_REG_FORM) {
            EXPECT_EQ(board->GetSwitchPos(), 1);
            EXPECT_EQ(board->GetFieldCount(), 3);
        }
    }
}

// The user must learn the generated password: this page alone shows it readable.
TEST_F(KJUserRegBoard, TheSuccessPageShowsTheGeneratedPasswordAndOffersTheChange) {
    net.Take();
    Registered();
    // The password in the request is the one the board generated. The page below shows 4711
    // instead, which proves that it reads the stored record and not its own copy.
    EXPECT_EQ(net.Take(), std::vector<std::string>{"SetUserData 3 0 " +
                                                   std::string(board->GetPassword()) + " "})
        << "a register with user 0";
    EXPECT_TRUE(Shows(u"10077"));
    EXPECT_TRUE(Shows(u"4711"));
    EXPECT_FALSE(Draws("T65")) << "no mobile line";
    EXPECT_TRUE(Draws("T93"));
    EXPECT_EQ(Sys(ANS_LOGGED_IN), 0);
    EXPECT_EQ(board->GetState(), REGSTATE_AUTO_REG_DONE);
    // On this page the back button does not leave the board but opens the form for a password
    // change.
    Click(KJUserReg::kBackId);
    EXPECT_EQ(board->GetState(), REGSTATE_PWD_FORM);
    EXPECT_EQ(board->GetFieldCount(), 2);
    EXPECT_TRUE(Draws("T141"));
    EXPECT_FALSE(Shows(u"4711"));
    EXPECT_EQ(Field(0), u"");
}

TEST_F(KJUserRegBoard, BackOnTheAutomaticPageOpensTheLoginFormForGood) {
    Build(REGTYPE_START, 1);
    Click(KJUserReg::kBackId);
    EXPECT_EQ(board->GetState(), REGSTATE_LOGIN_FORM);
    EXPECT_EQ(board->GetSwitchPos(), 0);
    // With a record in place, a late answer that was wrongly accepted would bring 4711 onto the
    // screen, which the last check would catch.
    ASSERT_TRUE(KJStoreUser(10077, "4711", 0));
    // The request was already out when the user went back, so its answers can still arrive; both
    // must be refused and leave the form as it is.
    EXPECT_EQ(Sys(ANS_REGISTERED), 0);
    EXPECT_EQ(Sys(ANS_USERS_FOUND, 1), 0);
    EXPECT_EQ(board->GetState(), REGSTATE_LOGIN_FORM);
    EXPECT_FALSE(Shows(u"4711"));
}

TEST_F(KJUserRegBoard, ChangeFormsCheckBeforeSendingOneValue) {
    // A mobile number needs eleven digits starting with 1: 1391234567 has ten, and 23912345678
    // starts with 2. Unlike on the registration form, a bad number stops the request here. The
    // call carries the one changed value and "-" in the other places.
    const struct {
        uint8_t type;
        const char* first;
        const char* second;
        const char* sent; // "" when nothing goes out
        const char* hint;
    } table[] = {{REGTYPE_EDIT_MOBILE, "1391234567", "", "", "T124"},
                 {REGTYPE_EDIT_MOBILE, "23912345678", "", "", "T124"},
                 {REGTYPE_EDIT_MOBILE, "13912345678", "", "ModifyUserInfo 13912345678 - -", ""},
                 {REGTYPE_EDIT_PASSWORD, "ab", "ab", "", "T125"},
                 {REGTYPE_EDIT_PASSWORD, "abc", "abd", "", "T126"},
                 {REGTYPE_EDIT_PASSWORD, "abc", "abc", "ModifyUserInfo - abc -", ""},
                 {REGTYPE_EDIT_PASSWORD, "sixteen-chars-ok", "sixteen-chars-ok",
                  "ModifyUserInfo - sixteen-chars-ok -", ""}};
    for (const auto& c : table) {
        Build(c.type, 0);
        EXPECT_TRUE(Draws(c.type == REGTYPE_EDIT_MOBILE ? "T142" : "T141"));
        Type(0, c.first);
        // The mobile form has a single field, so there is nothing to confirm.
        if (c.type == REGTYPE_EDIT_PASSWORD) {
            Type(1, c.second);
        }
        net.Take();
        Click(KJUserReg::kOkId);
        std::vector<std::string> calls = net.Take();
        if (c.sent[0] == 0) {
            EXPECT_TRUE(calls.empty()) << c.first;
            EXPECT_EQ(board->GetState(), c.type == REGTYPE_EDIT_MOBILE ? REGSTATE_MOBILE_FORM
                                                                       : REGSTATE_PWD_FORM);
            EXPECT_TRUE(Draws(c.hint)) << c.first << " " << c.hint;
            continue;
        }
        EXPECT_EQ(calls, std::vector<std::string>{c.sent});
        EXPECT_EQ(board->GetState(), c.type == REGTYPE_EDIT_MOBILE ? REGSTATE_MOBILE_SENDING
                                                                   : REGSTATE_PWD_SENDING);
        // The fields go while the request is out, so the value cannot be changed under it.
        EXPECT_EQ(board->GetFieldCount(), 0);
        EXPECT_TRUE(Draws("Tip4"));
    }
}

TEST_F(KJUserRegBoard, AcceptedChangeShowsTheAccountFromTheRecords) {
    Registered();
    Click(KJUserReg::kBackId);
    Type(0, "n3w");
    Type(1, "n3w");
    Click(KJUserReg::kOkId);
    ASSERT_EQ(board->GetState(), REGSTATE_PWD_SENDING);
    // Written before the answer, in the order the board relies on: it fills its page from the
    // records when ANS_USER_MODIFIED arrives.
    ASSERT_TRUE(KJStoreUser(10077, "n3w", 0));
    StoreContact("13912345678");
    EXPECT_EQ(Sys(ANS_USER_MODIFIED), 1);
    EXPECT_EQ(board->GetState(), REGSTATE_EDIT_DONE);
    EXPECT_EQ(board->GetKeyMask(), KJUserReg::KEYS_OK);
    EXPECT_TRUE(Draws("T103"));
    EXPECT_TRUE(Shows(u"10077"));
    EXPECT_TRUE(Shows(u"13912345678")) << "the stored mobile number";
    // One star for each of the three characters of n3w, drawn as one piece.
    EXPECT_TRUE(Shows(u"***")) << "the new password, masked";
    EXPECT_FALSE(Shows(u"n3w"));
    screens.Take();
    Click(KJUserReg::kOkId);
    EXPECT_EQ(screens.Take(), std::vector<std::string>{"new main#1 flag 1"});
}

TEST_F(KJUserRegBoard, RefusedChangeShowsItsBoxThenAnEmptyForm) {
    for (uint8_t type : {REGTYPE_EDIT_PASSWORD, REGTYPE_EDIT_MOBILE}) {
        const bool password = type == REGTYPE_EDIT_PASSWORD;
        Build(type, 0);
        Type(0, password ? "secret" : "13912345678");
        // Needed for the password form, whose two fields must agree.
        Type(1, "secret");
        Click(KJUserReg::kOkId);
        // The error code is the same in both calls; the request named in p2 decides whether the
        // board takes it as its own failure.
        EXPECT_EQ(Sys(ANS_ERROR, 6, REQ_ACCOUNT), 0) << "not this request's answer";
        EXPECT_EQ(Sys(ANS_ERROR, 6, REQ_MODIFY_USER), 1);
        EXPECT_EQ(board->GetState(), password ? REGSTATE_PWD_FAILED : REGSTATE_MOBILE_FAILED);
        EXPECT_TRUE(Draws("T135"));
        EXPECT_EQ(board->OnUserMSGHandle({UMSG_MSGBOX_RESULT, MSGBOX_LEFT, KJUserReg::kBoardId, 0}),
                  1);
        Settle();
        EXPECT_EQ(board->GetState(), password ? REGSTATE_PWD_FORM : REGSTATE_MOBILE_FORM);
        // Unlike the login form, which can keep the id, a refused change gives nothing back to
        // edit.
        EXPECT_EQ(Field(0), u"");
        if (password) {
            EXPECT_EQ(Field(1), u"");
        }
    }
}

TEST_F(KJUserRegBoard, BackOnTheChangeFormsEmptiesThenLeavesWithoutARequest) {
    for (uint8_t type : {REGTYPE_EDIT_PASSWORD, REGTYPE_EDIT_MOBILE}) {
        Build(type, 0);
        net.Take();
        screens.Take();
        Type(0, "139");
        Click(KJUserReg::kBackId);
        EXPECT_EQ(Field(0), u"");
        EXPECT_TRUE(screens.Take().empty());
        Click(KJUserReg::kBackId);
        std::vector<std::string> made = screens.Take();
        ASSERT_EQ(made.size(), 1u) << int(type);
        // rfind with position 0 matches at the very start or not at all, so this tests the
        // beginning and leaves the number and flag behind it open.
        EXPECT_EQ(made[0].rfind("new main#", 0), 0u) << made[0];
        EXPECT_TRUE(net.Take().empty());
        // The board goes first and then the screens made in this round, so the second type starts
        // without either.
        Drop();
        KJGStatus::GetInst()->DeleteScreens();
    }
}

} // namespace

namespace {

// The board in a state that waits for the network: 8 a login, 11 the automatic registration,
// 13 and 16 a change.
struct Waiting {
    uint8_t type;
    int32_t switchPos;
    uint16_t state;
};

// Adds the network chooser that opens over a waiting board: Reach brings the board into a state,
// LinkDown makes the chooser appear, and Closed reports how it ended.
class KJUserRegChooser : public KJUserRegBoard {
protected:
    // The automatic registration and the plain login form come from Build alone and need no
    // branch; the assertion at the end catches a state that was not reached.
    void Reach(const Waiting& w) {
        Build(w.type, w.switchPos);
        if (w.state == REGSTATE_LOGIN_SENDING) {
            LogIn("10000", "secret");
        } else if (w.state == REGSTATE_PWD_SENDING) {
            Type(0, "abc");
            Type(1, "abc");
            Click(KJUserReg::kOkId);
        } else if (w.state == REGSTATE_MOBILE_SENDING) {
            Type(0, "13912345678");
            Click(KJUserReg::kOkId);
        }
        ASSERT_EQ(board->GetState(), w.state);
    }
    // The link failed: the chooser comes up over the board.
    void LinkDown(uintptr_t id) {
        // Opening the chooser changes four things together: the board is hidden, the modal flag is
        // set, the chooser becomes the receiver, and the board stops drawing. Closed checks that
        // they are undone.
        ASSERT_EQ(Sys(id), 1);
        ASSERT_NE(board->GetNetSel(), nullptr);
        EXPECT_FALSE(board->IsVisible());
        EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 1);
        EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), board->GetNetSel());
        EXPECT_TRUE(Draws("Tip107"));
        EXPECT_FALSE(Draws("T63")) << "the board draws nothing under the chooser";
    }
    // The chooser's close as the chooser reports it (the receiver role back first).
    int Closed(uintptr_t result, uintptr_t access) {
        // The close message is made by hand here, so the role that LinkDown left with the chooser
        // has to be given back by hand too.
        KJTulVe::GetInst()->SetSysMSGHandle(board.get());
        const int handled = Sys(NAV_NETSEL_CLOSED, result, access);
        EXPECT_EQ(board->GetNetSel(), nullptr);
        EXPECT_TRUE(board->IsVisible());
        EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 0);
        EXPECT_FALSE(Draws("Tip107"));
        return handled;
    }
};

// A failed or cancelled chooser is the failure of the request the board waits for.
TEST_F(KJUserRegChooser, AFailedOrCancelledCloseIsTheWaitedRequestsFailure) {
    // The automatic registration falls back to the registration form, and the other requests go to
    // their own failure state, just as with an error answer from the service.
    const struct {
        Waiting at;
        uintptr_t result;
        uint16_t after;
    } table[] = {
        {{REGTYPE_START, 1, REGSTATE_AUTO_REG}, NETSEL_CANCELLED, REGSTATE_REG_FORM},
        {{REGTYPE_START, 1, REGSTATE_AUTO_REG}, NETSEL_FAILED, REGSTATE_REG_FORM},
        {{REGTYPE_START, 0, REGSTATE_LOGIN_SENDING}, NETSEL_CANCELLED, REGSTATE_LOGIN_FAILED},
        {{REGTYPE_EDIT_PASSWORD, 0, REGSTATE_PWD_SENDING}, NETSEL_FAILED, REGSTATE_PWD_FAILED},
        {{REGTYPE_EDIT_MOBILE, 0, REGSTATE_MOBILE_SENDING}, NETSEL_CANCELLED,
         REGSTATE_MOBILE_FAILED},
    };
    for (const auto& c : table) {
        Reach(c.at);
        // Both link messages open the chooser, so the rows share them out between the two results.
        LinkDown(c.result == NETSEL_FAILED ? ANS_NET_FAILED : ANS_NET_DOWN);
        net.Take();
        EXPECT_EQ(Closed(c.result, 0), 1);
        EXPECT_EQ(board->GetState(), c.after) << c.at.state;
        EXPECT_TRUE(net.Take().empty()) << "nothing is sent again";
    }
}

TEST_F(KJUserRegChooser, AConnectedCloseStartsTheAutomaticRegistrationAgain) {
    Reach({REGTYPE_START, 1, REGSTATE_AUTO_REG});
    // Read before the link fails, so the repeated request can be compared with the password of the
    // first one.
    const std::string first = board->GetPassword();
    net.Take();
    LinkDown(ANS_NET_DOWN);
    EXPECT_EQ(Closed(NETSEL_CONNECTED, NETSEL_CMNET), 1);
    EXPECT_EQ(board->GetState(), REGSTATE_AUTO_REG);
    // NETSEL_CMNET is kept as access point 2; the last test gets 1 for NETSEL_CMWAP.
    EXPECT_EQ(board->GetAccessPoint(), 2);
    EXPECT_EQ(net.Take(), std::vector<std::string>{"SetUserData 3 0 " + first + " "})
        << "the password the dropped request carried";
    EXPECT_TRUE(Draws("Tip122"));
    EXPECT_TRUE(Draws("T146"));
    ASSERT_TRUE(KJStoreUser(10077, first.c_str(), 0));
    EXPECT_EQ(Sys(ANS_REGISTERED), 1);
    EXPECT_EQ(board->GetState(), REGSTATE_AUTO_REG_DONE);
}

// The worker sends the dropped registration again as the link comes up; its answer may beat the
// chooser's close.
TEST_F(KJUserRegChooser, ARegistrationDoneUnderTheChooserIsNotStartedAgain) {
    Reach({REGTYPE_START, 1, REGSTATE_AUTO_REG});
    LinkDown(ANS_NET_DOWN);
    KJTulVe::GetInst()->SetSysMSGHandle(board.get());
    ASSERT_TRUE(KJStoreUser(10077, "4711", 0));
    // The chooser is still open here, and the board must accept the answer all the same.
    EXPECT_EQ(Sys(ANS_REGISTERED), 1);
    // Drops the first request, so that a second one sent by the close would be noticed.
    net.Take();
    EXPECT_EQ(Closed(NETSEL_CONNECTED, NETSEL_CMWAP), 1);
    EXPECT_EQ(board->GetState(), REGSTATE_AUTO_REG_DONE);
    EXPECT_TRUE(net.Take().empty());
    EXPECT_TRUE(Shows(u"4711"));
}

TEST_F(KJUserRegChooser, AConnectedCloseElsewhereOnlyGivesTheBoardBack) {
    // A login form waits for no request, so there is nothing to repeat when the connection is
    // back.
    Reach({REGTYPE_SWITCH_USER, 0, REGSTATE_LOGIN_FORM});
    LinkDown(ANS_NET_DOWN);
    net.Take();
    EXPECT_EQ(Closed(NETSEL_CONNECTED, NETSEL_CMWAP), 1);
    EXPECT_EQ(board->GetState(), REGSTATE_LOGIN_FORM);
    EXPECT_EQ(board->GetAccessPoint(), 1);
    EXPECT_TRUE(net.Take().empty());
    EXPECT_TRUE(Draws("T31"));
}

} // namespace
