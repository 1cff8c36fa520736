// The soft-key bar, its menus and clock, the exit and delete boxes and the menu choices of the
// main screen, on the real root board with fake section boards and the recording network side.
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJProcessValues.h"
#include "core/KJStats.h"
#include "core/KJTulVe.h"
#include "screens/main/HighLevel.h"
#include "screens/main/KJMain.h"
#include "screens/main/KJMainMenu.h"
#include "screens/main/KJNavID.h"
#include "screens/main/MainTop.h"
#include "tests/screens/KJFakeSectionBoards.h"
#include "tests/screens/KJMainFixture.h"
#include "tests/support/KJFakeScreens.h"
#include "tests/support/KJPostSink.h"
#include "tests/support/KJRecordingSeams.h"
#include "ui/UIBoard.h"
#include "ui/UIButton.h"
#include "ui/UIMenu.h"
#include "ui/UIMessage.h"
#include "ui/UIMsgID.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Calls = std::vector<std::string>;

// Keeps the low 8 bits of each unit, which is right only for plain ASCII such as the clock and the
// text names compared here. Null gives an empty string.
std::string Utf8(const kjchar* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out.push_back(static_cast<char>(*text));
    }
    return out;
}

// Build, Root and Posted hide members of the same names in the base fixtures. Here Root() is the
// root board and not the device folder, and Posted() returns the messages themselves and not a
// count.
class KJMainMenuTest : public KJMainFixture {
protected:
    void Build(uint8_t tab, uint32_t accountMode = 1, uint8_t netMode = NETMODE_ONLINE) {
        // The old main screen goes first, and the modes are written before the new one is built,
        // so that it starts out with them.
        Drop();
        KJGStatus::GetInst()->ChangeTulveIni([&](_zTTULVEINI& ini) { ini.accountMode = accountMode; });
        KJGStatus::GetInst()->ChangeTulveIni([&](_zTTULVEINI& ini) { ini.netMode = netMode; });
        KJMainFixture::Build(tab);
        // Building already makes boards, calls the network side and posts messages. The three logs
        // are emptied so that a test sees only what it causes itself.
        boards.Take();
        net.Take();
        sink->Take();
    }
    KJMainMenu* Menu() const { return main->GetMenuBar(); }
    UIMenu* Popup() const { return Menu()->GetMenu(); }
    UIBoard* Root() const { return root->Root(); }
    // Looks for the very object among the root board's parts; null is on no board.
    bool OnRoot(const UIBase* part) const {
        for (uint32_t i = 0; part != nullptr && i < Root()->GetUICount(); ++i) {
            if (Root()->GetUIByIndex(i) == part) {
                return true;
            }
        }
        return false;
    }
    // Needs both the bar's own state and the pop-up's place on the root board, so a menu that is
    // closed in only one of the two ways counts as closed here.
    bool PopupUp() const { return Menu()->IsMenuOpen() != 0 && OnRoot(Popup()); }
    // Sends just the release of the key, through the root board, so that focus and modal state
    // decide who gets it.
    void Key(uint32_t key) { Root()->MSGHandle({MSG_KEY_UP, key, 0, 0}); }
    // A tap as the window gives it: press and release at one screen point.
    void Tap(int32_t x, int32_t y) {
        Root()->MSGHandle({MSG_PEN_DOWN, static_cast<uintptr_t>(x), static_cast<uintptr_t>(y), 0});
        Root()->MSGHandle({MSG_PEN_UP, static_cast<uintptr_t>(x), static_cast<uintptr_t>(y), 0});
    }
    // What was posted on the UI queue goes to the system-message receiver, as the dispatcher does.
    std::vector<_zTMSG> Dispatch() {
        std::vector<_zTMSG> out = sink->Take();
        // Works on a copy of the queue: what the receivers post in answer stays in the sink for
        // the next call.
        for (const _zTMSG& msg : out) {
            KJTulVe::GetInst()->HandleMSG(msg);
        }
        return out;
    }
    // Menu choices reach the main screen through the root board's chain.
    std::vector<_zTMSG> Posted() { return sink->Take(); }
    UIMessage* Modal() const {
        int16_t i = Root()->GetModalIndex();
        // A negative index means that nothing is modal. The cast also gives null when the modal
        // part is no message box, as with the menu bar while its menu is open.
        return i < 0 ? nullptr : dynamic_cast<UIMessage*>(Root()->GetUIByIndex(static_cast<uint32_t>(i)));
    }
    // The clock's passes as drawn (font 14) by a whole repaint.
    std::string DrawnClock() {
        // Clearing first leaves only the calls of this one repaint in the record.
        surface.Clear();
        Root()->RePaint();
        std::string out;
        for (const KJDrawCall& call : surface.CallsOf("text")) {
            if (call.args.find(" 14#") != std::string::npos) {
                // The passes are joined without a gap, so 8:07 drawn three times reads
                // "8:078:078:07".
                out += Utf8(std::u16string(call.text).c_str());
            }
        }
        return out;
    }
    // Whether a repaint draws this text (texts are drawn a character at a time, in order).
    bool Drawn(const std::string& text) {
        surface.Clear();
        Root()->RePaint();
        std::string all;
        for (const KJDrawCall& call : surface.CallsOf("text")) {
            // The pieces are joined before the search, since a text drawn one character at a time
            // would not be found in any single call.
            all += Utf8(std::u16string(call.text).c_str());
        }
        return all.find(text) != std::string::npos;
    }
    SysMSGInterface* Receiver() const { return KJTulVe::GetInst()->GetSysMSGHandle(); }

    KJRecordingNet net;
    KJCallLog boards;
    // Takes the address of the log, so it is declared after it and uninstalled before the log is
    // destroyed.
    KJFakeSectionMaker maker{&boards};
};

TEST_F(KJMainMenuTest, BarSitsAtTheBottomWithItsButtons) {
    Build(TAB_MAGAZINE);
    ASSERT_TRUE(OnRoot(Menu()));
    EXPECT_EQ(Menu()->GetRect().x, 0);
    // With its height of 24 the bar ends at 296 + 24 = 320.
    EXPECT_EQ(Menu()->GetRect().y, 296);
    EXPECT_EQ(Menu()->GetRect().w, 240u);
    EXPECT_EQ(Menu()->GetRect().h, 24u);
    EXPECT_NE(Menu()->IsOverlay(), 0);
    ASSERT_NE(Menu()->GetUI(KJMainMenu::kMenuButtonId), nullptr);
    EXPECT_EQ(Menu()->GetUI(KJMainMenu::kMenuButtonId)->GetRect().x, 0);
    ASSERT_NE(Menu()->GetUI(KJMainMenu::kExitButtonId), nullptr);
    EXPECT_EQ(Menu()->GetUI(KJMainMenu::kExitButtonId)->GetRect().x, 180);
    // The back button exists only while the menu is open, when it takes the place of the exit
    // button.
    EXPECT_EQ(Menu()->GetUI(KJMainMenu::kBackButtonId), nullptr);
    EXPECT_EQ(Popup()->GetCount(), 6);
    main->SetMenuDis(0);
    EXPECT_EQ(Menu()->IsDisable(), 0);
    main->SetMenuDis(1);
    EXPECT_NE(Menu()->IsDisable(), 0);
    // Account mode 2 gives the reduced menu, which has one item fewer.
    Build(TAB_MAGAZINE, 2);
    EXPECT_EQ(Popup()->GetCount(), 5);
}

TEST_F(KJMainMenuTest, Clock) {
    Build(TAB_BOOK);
    // The bar starts on the local time; step off its minute so every set below is a change.
    Menu()->SetTime(0, 1);
    Menu()->SetTime(9, 5);
    // The hour is written as it is and the minute with two digits.
    EXPECT_EQ(Utf8(Menu()->GetClockText()), "9:05");
    // Empties the record of flushes, so that the count below belongs to the next change alone.
    root->TakeFlushes();
    Menu()->SetTime(10, 0);
    EXPECT_EQ(Utf8(Menu()->GetClockText()), "10:00");
    EXPECT_EQ(root->TakeFlushes().size(), 1u);
    // Only the minute is compared with the one shown. A new hour with the same minute is not taken
    // over, so a test must change the minute to see an effect.
    Menu()->SetTime(11, 0);
    EXPECT_EQ(Utf8(Menu()->GetClockText()), "10:00") << "same minute: nothing";
    EXPECT_TRUE(root->TakeFlushes().empty());

    // OpenMenu redraws the clock from the local time, also within the minute shown.
    _KJTIME now = KJFile::KJGetLocalTime();
    // Two different minutes in a row make sure that the second is taken over. At minute 50 these
    // are 21 and then 20, half an hour away from the local time, so the redraw by OpenMenu must
    // change the text.
    Menu()->SetTime(0, (now.minute + 31u) % 60u);
    Menu()->SetTime(now.hour, (now.minute + 30u) % 60u);
    std::string shown = Utf8(Menu()->GetClockText());
    Menu()->OpenMenu();
    EXPECT_NE(Utf8(Menu()->GetClockText()), shown);

    // The main screen hands the clock record on (p1 minute, p2 hour) unless a box is modal.
    Menu()->SetTime(0, 1);
    main->SetTime({0x5503, 7, 8, 0});
    EXPECT_EQ(Utf8(Menu()->GetClockText()), "8:07");
    KJGStatus::GetInst()->SetModal(1);
    main->SetTime({0x5503, 9, 8, 0});
    // The time that came while a box was modal is dropped and not kept for later: the clock still
    // draws 8:07 after the flag is cleared.
    EXPECT_EQ(Utf8(Menu()->GetClockText()), "8:07");
    KJGStatus::GetInst()->SetModal(0);

    // Drawn in three passes, hidden while the busy animation runs.
    EXPECT_EQ(DrawnClock(), "8:078:078:07");
    main->StartFlashMenu(nullptr);
    // The state is 1 while the animation runs and 2 once it has been stopped.
    EXPECT_EQ(Menu()->GetFlashState(), 1);
    EXPECT_EQ(DrawnClock(), "");
    EXPECT_TRUE(Drawn("T118")) << "the waiting text";
    // One step of the animation must not end it.
    main->RunFlashMenu();
    EXPECT_EQ(Menu()->GetFlashState(), 1);
    main->StopFlashMenu();
    EXPECT_EQ(Menu()->GetFlashState(), 2);
    EXPECT_EQ(DrawnClock(), "8:078:078:07");
}

// Every way of opening and closing the menus, in both account modes.
TEST_F(KJMainMenuTest, MenusOpenAndClose) {
    // Mode 2 has the reduced menu. The steps are the same in both modes until the sub-menu, which
    // only the full menu has.
    for (uint32_t mode : {1u, 2u}) {
        SCOPED_TRACE(mode);
        Build(TAB_MAGAZINE, mode);
        // The reduced menu is one row of 21 shorter and ends at the same height, so it starts at
        // 170 + 21 = 191.
        const int32_t menuY = mode == 2 ? 191 : 170;
        UIBase* menuButton = Menu()->GetUI(KJMainMenu::kMenuButtonId);
        menuButton->SendUserMsg({UMSG_BUTTON_CLICKED, KJMainMenu::kMenuButtonId, 0, 0});
        ASSERT_TRUE(PopupUp());
        EXPECT_EQ(Popup()->GetRect().y, menuY);
        EXPECT_EQ(Popup()->IsFocus(), 1);
        // The bar is the modal part, not the pop-up, so keys and taps reach the bar first and it
        // can close the menu.
        EXPECT_EQ(Root()->GetUIByIndex(static_cast<uint32_t>(Root()->GetModalIndex())), Menu());
        UIBase* back = Menu()->GetUI(KJMainMenu::kBackButtonId);
        // Looked up only after opening, because the button is made when the menu opens.
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(Menu()->GetUI(KJMainMenu::kExitButtonId), nullptr);
        EXPECT_TRUE(Drawn("Tip67")) << "online";
        EXPECT_TRUE(Drawn("Tip195") == false) << "the back button replaces the exit button";
        EXPECT_TRUE(Drawn("Tip196"));

        back->SendUserMsg({UMSG_BUTTON_CLICKED, KJMainMenu::kBackButtonId, 0, 0});
        EXPECT_FALSE(PopupUp());
        EXPECT_LT(Root()->GetModalIndex(), 0);
        EXPECT_NE(Menu()->GetUI(KJMainMenu::kExitButtonId), nullptr);
        EXPECT_EQ(Menu()->GetRect().y, 296);
        // Closing must hand the focus back to the part that had it, or the next key would go
        // nowhere useful.
        EXPECT_EQ(Bar()->IsFocus(), 1) << "the focus back where it was";

        Key(KEY_SOFT_LEFT);
        ASSERT_TRUE(PopupUp());
        Key(KEY_SOFT_RIGHT);
        EXPECT_FALSE(PopupUp());
        // The same soft key asks to exit when no menu is open, so an empty queue shows that this
        // press was used up by closing.
        EXPECT_TRUE(Posted().empty()) << "closing is not the exit question";

        // A tap outside only closes: the tab under it does not react.
        Key(KEY_SOFT_LEFT);
        Tap(150, 10);
        EXPECT_FALSE(PopupUp());
        // The bar took the tap, so the chosen tab is still the one the screen was built on.
        EXPECT_EQ(Bar()->GetFocusButIndex(), TAB_MAGAZINE);

        // A choice closes the menu; item 1's recommend screen is closed again at once.
        Key(KEY_SOFT_LEFT);
        Key(KEY_DOWN);
        EXPECT_EQ(Popup()->GetIndex(), 1);
        Key(KEY_SOFT_LEFT);
        EXPECT_FALSE(PopupUp());
        // The selection outlasts the closing of the menu, and the steps below count on it.
        EXPECT_EQ(Popup()->GetIndex(), 1);
        ASSERT_NE(main->GetHighLevel(), nullptr);
        EXPECT_EQ(main->GetHighLevel()->GetMode(), HIGHLEVEL_RECOMMEND);
        // Tells the main screen that the recommend screen is done, so that the next soft key
        // reaches the menu bar again.
        main->OnSysMSGHandle({NAV_HIGHLEVEL_CLOSED, 0, 0, 0});

        // Right on item 4 opens the sub-menu (not in the reduced menu), Left goes back.
        Key(KEY_SOFT_LEFT);
        // The menu opens on item 1, chosen before, so three steps lead to item 4.
        for (int i = 0; i < 3; ++i) {
            Key(KEY_DOWN);
        }
        EXPECT_EQ(Popup()->GetIndex(), 4);
        Key(KEY_RIGHT);
        if (mode == 2) {
            EXPECT_EQ(Menu()->GetSubMenu(), nullptr);
            // Closes the menu and leaves the loop early, since the remaining steps need the
            // sub-menu.
            Key(KEY_SOFT_RIGHT);
            continue;
        }
        ASSERT_NE(Menu()->GetSubMenu(), nullptr);
        EXPECT_TRUE(OnRoot(Menu()->GetSubMenu()));
        EXPECT_EQ(Menu()->GetSubMenu()->GetRect().x, 59);
        // Exactly one of the two menus has the focus, so the keys below act on the sub-menu alone.
        EXPECT_EQ(Menu()->GetSubMenu()->IsFocus(), 1);
        EXPECT_EQ(Popup()->IsFocus(), 0);
        Key(KEY_RIGHT);
        EXPECT_EQ(Menu()->GetSubMenu()->IsFocus(), 1) << "Right in the sub-menu changes nothing";
        Key(KEY_LEFT);
        // Left closes the sub-menu only; the pop-up stays up and gets the focus again.
        EXPECT_EQ(Menu()->GetSubMenu(), nullptr);
        EXPECT_EQ(Popup()->IsFocus(), 1);
        EXPECT_TRUE(PopupUp());

        // Choosing item 4 keeps the pop-up open with the sub-menu; a sub-menu choice closes both.
        Key(KEY_SOFT_LEFT);
        EXPECT_TRUE(PopupUp());
        ASSERT_NE(Menu()->GetSubMenu(), nullptr);
        Key(KEY_SELECT);
        EXPECT_FALSE(PopupUp());
        EXPECT_EQ(Menu()->GetSubMenu(), nullptr);
        // No modal part may be left after both menus have closed, or the tabs would stay blocked.
        EXPECT_LT(Root()->GetModalIndex(), 0);
    }
}

// A tap chooses the item drawn under it, up to the last pixel of the drawn menus.
TEST_F(KJMainMenuTest, TapsAtTheDrawnEdges) {
    Build(TAB_BOOK);
    struct Case {
        int dx, dy; // from the drawn rectangle's corner: 0 the first pixel, -1 one past the end
        int row;
        bool chosen;
    };
    const Case cases[] = {
        {0, 0, 1, true}, {-2, 20, 1, true}, {0, 20, 3, true}, {-2, 0, 2, true},
        {-1, 0, 2, false}, {0, -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy) + " row " +
                     std::to_string(c.row));
        Key(KEY_SOFT_LEFT);
        ASSERT_TRUE(PopupUp());
        _zTRECT r = Popup()->GetDrawnRect();
        // The row sums below start from these values, so a moved or resized menu stops the test
        // here.
        ASSERT_EQ(r.y, 170);
        ASSERT_EQ(r.w, 60u);
        // With a width of 60, -2 gives r.x + 59, the last pixel, and -1 gives r.x + 60, the first
        // one outside.
        int32_t x = c.dx >= 0 ? r.x + c.dx : r.x + static_cast<int32_t>(r.w) + c.dx + 1;
        // Rows are 21 high. Row 1 with dy 20 gives 170 + 21 + 20 = 211, the last line of that row,
        // and dy -1 gives 169, just above the menu.
        int32_t y = c.dy >= 0 ? r.y + 21 * c.row + c.dy : r.y - 1;
        Tap(x, y);
        // The menu closes on a hit and on a miss alike, so the selected row is what shows a hit.
        EXPECT_FALSE(PopupUp());
        if (c.chosen) {
            EXPECT_EQ(Popup()->GetIndex(), c.row);
        }
        // Rows 1 to 3 open the settings screen: back to the tabs for the next tap.
        if (main->GetHighLevel() != nullptr) {
            main->OnSysMSGHandle({NAV_HIGHLEVEL_CLOSED, 0, 0, 0});
        }
    }
    // The sub-menu wins where it is drawn over the pop-up menu.
    Key(KEY_SOFT_LEFT);
    // Sends the choice straight to the main screen, so the sub-menu opens without moving the
    // pop-up's own selection.
    main->OnUserMSGHandle({MENU_ITEM_CHOSEN, KJMainMenu::kMenuId, 4, 0});
    ASSERT_NE(Menu()->GetSubMenu(), nullptr);
    Root()->RePaint();
    _zTRECT sub = Menu()->GetSubMenu()->GetDrawnRect();
    EXPECT_EQ(sub.x, 59);
    // Kept because a tap that went through to the pop-up would change the selection.
    const int16_t before = Popup()->GetIndex();
    // The first pixel of row 2 of the sub-menu, 42 below its top.
    Tap(sub.x, sub.y + 21 * 2);
    EXPECT_FALSE(PopupUp()) << "the sub-menu's choice closes both";
    EXPECT_EQ(Menu()->GetSubMenu(), nullptr);
    EXPECT_EQ(Popup()->GetIndex(), before) << "the pop-up menu did not see the tap";
}

TEST_F(KJMainMenuTest, SoftKeysPassWhileTheChooserIsOpen) {
    Build(TAB_MAGAZINE);
    main->SetNetSelOpen(1);
    // A result of 0 means that the bar did not use the key, so it can go on to the open chooser; 1
    // below means that it was used.
    EXPECT_EQ(Menu()->MSGHandle({MSG_KEY_UP, KEY_SOFT_LEFT, 0, 0}), 0);
    EXPECT_EQ(Menu()->MSGHandle({MSG_KEY_UP, KEY_SOFT_RIGHT, 0, 0}), 0);
    EXPECT_FALSE(PopupUp());
    EXPECT_TRUE(Posted().empty());
    main->SetNetSelOpen(0);
    EXPECT_EQ(Menu()->MSGHandle({MSG_KEY_UP, KEY_SOFT_LEFT, 0, 0}), 1);
    EXPECT_TRUE(PopupUp());
}

// Item 0 over the network-use modes; after a failed login it logs in again.
TEST_F(KJMainMenuTest, OnlineOfflineSwitch) {
    struct Case {
        uint8_t mode;
        const char* shown;
        uint8_t after;
        Calls boardCalls;
        Calls netCalls;
        const char* reopened;
    };
    // Without a login, or after a failed one, the choice posts a login request and the mode
    // becomes NETMODE_NONE. Between online and offline it only switches the mode and shows a hint,
    // with no network call.
    const Case cases[] = {
        {NETMODE_NONE, "Tip66", NETMODE_NONE, {}, {"PostMsg 0x4012 1 0 3"}, "Tip66"},
        {NETMODE_ONLINE, "Tip67", NETMODE_OFFLINE, {"content AddTiShi 1 Tip90"}, {}, "Tip66"},
        {NETMODE_LOGIN_FAILED, "Tip66", NETMODE_NONE, {}, {"PostMsg 0x4012 1 0 3"}, "Tip66"},
        {NETMODE_OFFLINE, "Tip66", NETMODE_ONLINE, {"content AddTiShi 1 Tip89"}, {}, "Tip67"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        Build(TAB_NEWSPAPER, 1, c.mode);
        Key(KEY_SOFT_LEFT);
        EXPECT_TRUE(Drawn(c.shown));
        // Drops what opening the menu logged, so that only the choice itself is compared.
        boards.Take();
        Key(KEY_SOFT_LEFT);
        EXPECT_FALSE(PopupUp());
        EXPECT_EQ(KJGStatus::GetInst()->GetTulveIni().netMode, c.after);
        // These two calls come first in every mode: the board's animations stop and its old hint
        // is cleared before a new one is shown.
        Calls expected{"content StopFlashAllUI", "content AddTiShi 0 -"};
        expected.insert(expected.end(), c.boardCalls.begin(), c.boardCalls.end());
        EXPECT_EQ(boards.Take(), expected);
        EXPECT_EQ(net.Take(), c.netCalls);
        Key(KEY_SOFT_LEFT);
        // The label offers the opposite of the mode just reached, so it changes only in the two
        // cases that really switched.
        EXPECT_TRUE(Drawn(c.reopened));
    }
    // The bookcase redraws its account panel.
    Build(TAB_BOOKCASE);
    Key(KEY_SOFT_LEFT);
    boards.Take();
    Key(KEY_SOFT_LEFT);
    Calls calls = boards.Take();
    ASSERT_FALSE(calls.empty());
    // Only the last call is compared: the account panel is redrawn after the mode has changed, so
    // that it shows the new one.
    EXPECT_EQ(calls.back(), "bookcase 1 AddUserInfo");
    main->SetXiaXin();
    // The choice above already went from online to offline. This call must leave the mode there
    // and not switch it back.
    EXPECT_EQ(KJGStatus::GetInst()->GetTulveIni().netMode, NETMODE_OFFLINE);
}

TEST_F(KJMainMenuTest, SwitchUserOpensTheRegistration) {
    for (uint32_t mode : {1u, 2u}) {
        SCOPED_TRACE(mode);
        // Made anew for each mode, so the log and the numbering start again and both modes expect
        // reg#1.
        KJFakeScreens screens;
        Build(TAB_MAGAZINE, mode);
        Key(KEY_SOFT_LEFT);
        // The item is the last one: index 5 of the six, or index 4 of the five in the reduced
        // menu.
        for (uint32_t i = 0; i < (mode == 2 ? 4u : 5u); ++i) {
            Key(KEY_DOWN);
        }
        Key(KEY_SELECT);
        EXPECT_EQ(screens.Take(), (Calls{"new reg#1 type 1 flag 0 text null"}));
        // The registration screen belongs to the global state, so it is deleted before the next
        // build.
        KJGStatus::GetInst()->DeleteUserReg();
    }
}

TEST_F(KJMainMenuTest, ExitBox) {
    Build(TAB_BOOK);
    Key(KEY_SOFT_RIGHT);
    // The key only posts the question. The box opens when the message is delivered.
    std::vector<_zTMSG> asked = Dispatch();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].id, NAV_ASK_EXIT);
    EXPECT_EQ(Receiver(), static_cast<SysMSGInterface*>(main.get()));
    // Asks a second time while the box is up. The bar is off the root board by now but still
    // exists, so its button can be reached.
    Menu()->GetUI(KJMainMenu::kExitButtonId)->SendUserMsg(
        {UMSG_BUTTON_CLICKED, KJMainMenu::kExitButtonId, 0, 0});
    Dispatch();
    UIMessage* box = Modal();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box, main->GetExitBox());
    EXPECT_EQ(box->GetTag(), KJMain::kExitTag);
    EXPECT_EQ(box->GetRect().y, 190);
    size_t boxes = 0;
    for (uint32_t i = 0; i < Root()->GetUICount(); ++i) {
        boxes += dynamic_cast<UIMessage*>(Root()->GetUIByIndex(i)) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(boxes, 1u) << "asked twice, one box";
    // This flag holds the clock back while the exit question is open.
    EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 1);
    EXPECT_FALSE(OnRoot(Menu()));

    boards.Take();
    // The right answer declines: the box goes, the modal flag is cleared and the bars return to
    // the root board.
    box->SendUserMsg({UMSG_MSGBOX_RESULT, MSGBOX_RIGHT, KJMain::kExitTag, 0});
    EXPECT_EQ(main->GetExitBox(), nullptr);
    EXPECT_LT(Root()->GetModalIndex(), 0);
    EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 0);
    EXPECT_TRUE(OnRoot(Menu()));
    EXPECT_TRUE(OnRoot(Bar()));
    // The focus goes to the section's content board and not to the tab bar, and the system
    // messages follow it there.
    EXPECT_EQ(Bar()->IsFocus(), 0);
    EXPECT_EQ(main->GetContentBoard()->Board()->IsFocus(), 1);
    EXPECT_EQ(Receiver(), main->GetContentBoard()->Receiver());

    Key(KEY_SOFT_RIGHT);
    Dispatch();
    ASSERT_NE(main->GetExitBox(), nullptr);
    KJPostSink quit;
    main->GetExitBox()->SendUserMsg({UMSG_MSGBOX_RESULT, MSGBOX_LEFT, KJMain::kExitTag, 0});
    // The left answer confirms. The quit comes through the message queue, so the test has to wait
    // for it.
    EXPECT_TRUE(quit.WaitForQuit());
}

TEST_F(KJMainMenuTest, DeleteAnswerReachesTheRebuiltBookcase) {
    Build(TAB_BOOKCASE);
    // Goes to the receiver that Build left in place. The main screen is then installed and asked
    // itself.
    KJTulVe::GetInst()->HandleMSG({NAV_ASK_DELETE, 0, 0, 0});
    KJTulVe::GetInst()->SetSysMSGHandle(main.get());
    KJTulVe::GetInst()->HandleMSG({NAV_ASK_DELETE, 0, 0, 0});
    UIMessage* box = Modal();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetTag(), KJMain::kDeleteTag);
    EXPECT_EQ(box->GetRect().y, 190);
    // Unlike the exit box, this one is modal on the root board without setting the global flag.
    EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 0) << "the clock runs on";
    EXPECT_FALSE(OnRoot(Menu()));
    boards.Take();
    box->SendUserMsg({UMSG_MSGBOX_RESULT, MSGBOX_LEFT, KJMain::kDeleteTag, 0});
    EXPECT_EQ(main->GetDeleteBox(), nullptr);
    Calls calls;
    for (const std::string& call : boards.Take()) {
        // Calls that clear the hint are left out, so the comparison covers only the reset of the
        // list and the answer, in that order.
        if (call.find("AddTiShi 0 -") == std::string::npos) {
            calls.push_back(call);
        }
    }
    EXPECT_EQ(calls, (Calls{"bookcase 1 ReSetLeftListCoo", "bookcase 1 user 0x21f4 0x21f5"}));
    EXPECT_TRUE(OnRoot(Menu()));
    EXPECT_EQ(main->GetBookcase()->Board()->IsFocus(), 1);
    EXPECT_EQ(Receiver(), main->GetBookcase()->Receiver());
    // Build had cleared this flag, so the 1 comes from the answer.
    EXPECT_EQ(GetDownNow(), 1);
}

TEST_F(KJMainMenuTest, SmallNavigationMessages) {
    Build(TAB_MAGAZINE);
    KJTulVe::GetInst()->SetSysMSGHandle(main.get());
    KJTulVe::GetInst()->HandleMSG({NAV_CLOSE_MENU, 0, 0, 0});
    EXPECT_FALSE(OnRoot(Menu()));
    // The sink's queue takes the alarm request and reports its expiry.
    KJTulVe::GetInst()->HandleMSG({MSG_TIMER_FIRED, 77, 0, 0});
    // The expiry is reported some time after the request, so the test waits for it before it reads
    // the queue.
    ASSERT_TRUE(sink->WaitForCount(1));
    std::vector<_zTMSG> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, MSG_TIMER_FIRED);
    // Timer 77 went in and TIMER_TICK comes back, so this is a newly requested alarm and not the
    // same message again.
    EXPECT_EQ(posted[0].p1, TIMER_TICK);
    // The second parameter picks the registration type: 0 opens type 2 and 1 opens type 3.
    for (uintptr_t which : {0u, 1u}) {
        KJFakeScreens screens;
        Build(TAB_MAGAZINE);
        KJTulVe::GetInst()->SetSysMSGHandle(main.get());
        KJTulVe::GetInst()->HandleMSG({NAV_EDIT_ACCOUNT, 0, which, 0});
        EXPECT_EQ(screens.Take(), (Calls{which == 0 ? "new reg#1 type 2 flag 0 text null" : "new reg#1 type 3 flag 0 text null"}));
        KJGStatus::GetInst()->DeleteUserReg();
    }
}

} // namespace
