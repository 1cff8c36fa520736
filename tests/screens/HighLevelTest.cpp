// The settings screen on the real root board, opened from the main screen's menu, saving into the
// device root's record files.
#include "core/INetEntry.h"
#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "net/KJNetDef.h"
#include "screens/main/HighLevel.h"
#include "screens/main/KJAccountFrame.h"
#include "screens/main/KJMain.h"
#include "screens/main/KJMainMenu.h"
#include "screens/main/KJNavID.h"
#include "tests/screens/KJFakeSectionBoards.h"
#include "tests/screens/KJEditorWindow.h"
#include "tests/screens/KJMainFixture.h"
#include "tests/support/KJFileUnder.h"
#include "tests/support/KJRecordingSeams.h"
#include "ui/KJEditor.h"
#include "ui/UICheckBoxHL.h"
#include "ui/UIList.h"
#include "ui/UIMenu.h"
#include "ui/UIMsgID.h"
#include "ui/UIStatus.h"


#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {
// Reads four bytes with the lowest first, so 01 00 00 00 gives 1. The top byte is made unsigned
// before the shift, since as an int it could run into the sign bit. The caller makes sure that
// four bytes are there.
uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Opens the screen the way a user does, through the main screen's menu, after storing the records
// it starts from. Keys go in at the root. Whatever the screen posts waits in the sink until
// Deliver hands it on, so closing and wrap-around take effect only after that call.
class HighLevelTest : public KJMainFixture {
protected:
    // The records as stored, then the main screen on tab 1 with the settings chosen from its menu.
    void Open(uint8_t font, uint8_t storage, uint8_t access, uint32_t autoLogin,
              uintptr_t item = 3) {
        KJUserInfo::GetInst()->SetUserID(10042);
        // Both records are written before Build and before the menu item, so that the screen is
        // opened on these values. Item 3 opens the settings, item 1 the form and item 2 the help.
        KJUserInfo::GetInst()->ChangePrivateIni([&](_zTPRIVATEINI& p) {
            p.fontStep = font;
            p.autoLogin = autoLogin;
        });
        KJGStatus::GetInst()->ChangeTulveIni([&](_zTTULVEINI& ini) {
            ini.storageLocation = storage;
            ini.accessPoint = access;
            ini.accountMode = 1;
        });
        Build(TAB_MAGAZINE);
        net.Take();
        main->OnUserMSGHandle({MENU_ITEM_CHOSEN, KJMainMenu::kMenuId, item, 0});
        // Messages from opening are dropped, not delivered; a later Deliver sees only what the
        // test itself caused.
        sink->Take();
    }
    // The main screen on tab 1 in that account mode, then the help chosen from the pop-up menu.
    void OpenHelp(uint32_t accountMode) {
        KJGStatus::GetInst()->ChangeTulveIni([&](_zTTULVEINI& ini) { ini.accountMode = accountMode; });
        Build(TAB_MAGAZINE);
        // Clears the record of network calls, so that the exact comparison in the help test sees
        // only what opening the help asks for.
        net.Take();
        main->OnUserMSGHandle({MENU_ITEM_CHOSEN, KJMainMenu::kMenuId, 2, 0});
        sink->Take();
    }
    // The panel slots that exist and show.
    std::vector<int> ShownPanels() const {
        std::vector<int> out;
        for (int i = 0; i < HighLevel::kHelpPanels; ++i) {
            // Panels are made when their page is first shown, so a slot can still be null, and a
            // panel that was made can be hidden.
            if (Screen()->GetHelpPanel(i) != nullptr && Screen()->GetHelpPanel(i)->IsVisible()) {
                out.push_back(i);
            }
        }
        return out;
    }
    HighLevel* Screen() const { return main->GetHighLevel(); }
    UIBoard* Root() const { return root->Root(); }
    void Key(uint32_t key) { Root()->MSGHandle({MSG_KEY_UP, key, 0, 0}); }
    // The position of each switch from top to bottom; -1 when the stored value matches none of its
    // choices.
    std::vector<int16_t> Indexes() const {
        std::vector<int16_t> out;
        for (int i = 0; i < HighLevel::kSwitches; ++i) {
            out.push_back(Screen()->GetSwitch(i)->GetIndex());
        }
        return out;
    }
    // Delivers what the screen posted to itself or to the main screen.
    void Deliver() {
        // One round only: what handling these messages posts stays in the sink. The two focus
        // messages belong to the settings screen, everything else to the main screen.
        for (const _zTMSG& m : sink->Take()) {
            if (m.id == HighLevel::BMSG_FOCUS_FIRST_SWITCH ||
                m.id == HighLevel::BMSG_FOCUS_LAST_SWITCH) {
                Screen()->MSGHandle(m);
            } else {
                main->OnSysMSGHandle(m);
            }
        }
    }

    KJRecordingNet net;
    KJCallLog boards;
    KJFakeSectionMaker maker{&boards};
};

TEST_F(HighLevelTest, MenuOpensItInPlaceOfTheTabsAndAsksTheBalance) {
    Open(0, 1, 1, 1);
    HighLevel* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetID(), HighLevel::kBoardId);
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), screen);
    EXPECT_EQ(main->GetViewState(), MAINSTATE_FULLSCREEN);
    EXPECT_EQ(net.Count("PostMsg " + KJHexId(REQ_BALANCE) + " 0 0 3"), 1u);
    // The left button stays hidden as long as no switch has been changed.
    EXPECT_FALSE(screen->GetUI(KJAccountFrame::kLeftButtonId)->IsVisible());
    EXPECT_TRUE(screen->GetSwitch(0)->IsFocus());
    Key(KEY_SOFT_RIGHT);
    // The key only posts the wish to close. The main screen removes the settings when it gets the
    // message, and takes system messages back.
    Deliver();
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(main->GetViewState(), MAINSTATE_TABS);
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), main.get());
}

struct StartRow {
    uint8_t font, storage, access;
    uint32_t autoLogin;
    std::vector<int16_t> shown;
};

TEST_F(HighLevelTest, SwitchesStartAtTheStoredValues) {
    // Stored values are mapped to positions: storage 1 and 2 give 0 and 1, and storage 0 matches
    // neither and gives -1. Access 0 shows the same position as 2, and an automatic login of 5
    // counts as on just like 1.
    const StartRow rows[] = {
        {0, 1, 1, 1, {0, 0, 0, 0}}, {1, 2, 2, 0, {1, 1, 1, 1}}, {0, 0, 0, 5, {0, -1, 1, 0}},
    };
    for (const StartRow& row : rows) {
        Open(row.font, row.storage, row.access, row.autoLogin);
        EXPECT_EQ(Indexes(), row.shown) << int(row.storage) << " " << int(row.access);
    }
}

// Keys pressed from the first switch on, and the values expected in the files afterwards.
struct SaveRow {
    std::vector<uint32_t> keys; // moves before saving, from switch 1
    uint8_t font, storage, access;
    uint32_t autoLogin;
};

TEST_F(HighLevelTest, SavingWritesBothFiles) {
    const SaveRow rows[] = {
        {{}, 0, 1, 2, 1},                                    // access 0 shows CMNET and saves 2
        {{KEY_RIGHT}, 1, 1, 2, 1},                           // font
        {{KEY_DOWN, KEY_RIGHT, KEY_DOWN, KEY_RIGHT}, 0, 2, 1, 1},
        {{KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_RIGHT}, 0, 1, 2, 0},
    };
    for (const SaveRow& row : rows) {
        // Opened anew for each row with access 0, so even a save without any change turns the
        // stored 0 into 2.
        Open(0, 1, 0, 1);
        for (uint32_t key : row.keys) {
            // Access starts at position 1, so Right there goes round to position 0, which is saved
            // as 1.
            Key(key);
        }
        if (!row.keys.empty()) {
            // Moving a switch away from its stored value brings up the left button; saving hides
            // it again.
            EXPECT_TRUE(Screen()->GetUI(KJAccountFrame::kLeftButtonId)->IsVisible());
        }
        EXPECT_FALSE(Screen()->SavedShown());
        Key(KEY_SOFT_LEFT);
        EXPECT_TRUE(Screen()->SavedShown());
        EXPECT_FALSE(Screen()->GetUI(KJAccountFrame::kLeftButtonId)->IsVisible());
        EXPECT_TRUE(Screen()->GetSwitch(0)->IsFocus());
        const std::vector<uint8_t> ini = KJFileUnder(KJDeviceRootFixture::Root(), "mainini.dat");
        const std::vector<uint8_t> priv = KJFileUnder(KJDeviceRootFixture::Root(), "privateini.dat");
        // The sizes are checked before single bytes are read, since reading past the end of a
        // vector is undefined.
        ASSERT_GT(ini.size(), 0x34u);
        ASSERT_EQ(priv.size(), 32u);
        // In the main record, storage is the byte at 0x2F and access the byte at 0x34. In the
        // private record, the font is byte 1 and the automatic login the last four bytes.
        EXPECT_EQ(ini[0x2F], row.storage);
        EXPECT_EQ(ini[0x34], row.access);
        EXPECT_EQ(priv[1], row.font);
        EXPECT_EQ(Word(priv, 28), row.autoLogin);
    }
}

// A switch at either end cannot pass the focus on by itself. It posts a message to the screen, so
// the wrap needs Deliver: Up from switch 0 leads to 3, and Down from 3 back to 0.
TEST_F(HighLevelTest, FocusWrapsAroundTheSwitches) {
    Open(0, 1, 1, 1);
    Key(KEY_UP);
    Deliver();
    EXPECT_TRUE(Screen()->GetSwitch(3)->IsFocus());
    Key(KEY_DOWN);
    Deliver();
    EXPECT_TRUE(Screen()->GetSwitch(0)->IsFocus());
}

TEST_F(HighLevelTest, HelpOpensOnTheFirstTopicOfTheAccountMode) {
    struct Row {
        uint32_t accountMode;
        int16_t topics;
        int page;
        std::vector<int> panels;
    };
    // Account mode 1 has one topic more, placed first, so the help opens on page 3 with seven
    // panels instead of page 1 with one.
    const Row rows[] = {{2, 5, 1, {0}}, {1, 6, 3, {4, 5, 6, 7, 8, 9, 10}}};
    for (const Row& row : rows) {
        OpenHelp(row.accountMode);
        ASSERT_NE(Screen(), nullptr);
        EXPECT_EQ(Screen()->GetMode(), HIGHLEVEL_HELP);
        EXPECT_EQ(main->GetViewState(), MAINSTATE_FULLSCREEN);
        EXPECT_EQ(Screen()->GetTopics()->GetListCount(), row.topics);
        EXPECT_TRUE(Screen()->GetTopics()->IsFocus());
        EXPECT_EQ(Screen()->GetHelpPage(), row.page);
        EXPECT_EQ(ShownPanels(), row.panels);
        EXPECT_FALSE(Screen()->GetUI(KJAccountFrame::kLeftButtonId)->IsVisible());
        // The whole record is compared, so the balance request must be the only network call made.
        EXPECT_EQ(net.Take(), std::vector<std::string>{"PostMsg " + KJHexId(REQ_BALANCE) + " 0 0 3"});
    }
}

TEST_F(HighLevelTest, TopicIndexesLeadToTheirPagesPerAccountMode) {
    struct Row {
        uint32_t accountMode;
        std::vector<int> pages; // for list indexes 0 to 6
    };
    // With mode 2 the topics lead to pages 1, 2, 5, 6 and 7; mode 1 puts page 3 in front and moves
    // the others down by one. Indexes past the last topic, 5 and 6 or just 6, still show page 7.
    const Row rows[] = {{2, {1, 2, 5, 6, 7, 7, 7}}, {1, {3, 1, 2, 5, 6, 7, 7}}};
    for (const Row& row : rows) {
        OpenHelp(row.accountMode);
        for (uintptr_t index = 0; index < row.pages.size(); ++index) {
            Screen()->OnUserMSGHandle({UMSG_LIST_OK, HighLevel::kTopicListId, index, 0});
            EXPECT_EQ(Screen()->GetHelpPage(), row.pages[index]) << row.accountMode << " " << index;
        }
    }
}

TEST_F(HighLevelTest, EachPageMakesItsPanelsOnceAndHidesTheOthers) {
    OpenHelp(1);
    // Visits the six topics of this mode and ends on the one it began with, so that a page is
    // shown a second time after the others have been hidden.
    const uintptr_t order[] = {1, 2, 3, 4, 5, 0, 1};
    std::vector<UIStatus*> made(HighLevel::kHelpPanels, nullptr);
    for (uintptr_t index : order) {
        Screen()->OnUserMSGHandle({UMSG_LIST_TAPPED, HighLevel::kTopicListId, index, 0});
        for (int i : ShownPanels()) {
            if (made[i] == nullptr) {
                // Remembers the panel from its first showing; a different pointer later would mean
                // that it had been made again.
                made[i] = Screen()->GetHelpPanel(i);
            }
            EXPECT_EQ(Screen()->GetHelpPanel(i), made[i]) << i;
        }
    }
    EXPECT_EQ(Screen()->GetHelpPage(), 1);
    EXPECT_EQ(ShownPanels(), std::vector<int>{0});
    for (int i = 0; i < HighLevel::kHelpPanels; ++i) {
        // The six topics together must have used every panel slot.
        EXPECT_NE(made[i], nullptr) << i;
    }
}

TEST_F(HighLevelTest, MovingInTheTopicsShowsTheTopicUnderTheHighlight) {
    OpenHelp(1);
    // Moving the highlight is enough, no Select is needed. In this mode indexes 1 and 2 lead to
    // pages 1 and 2.
    Key(KEY_DOWN);
    EXPECT_EQ(Screen()->GetTopics()->GetIndex(), 1);
    EXPECT_EQ(Screen()->GetHelpPage(), 1);
    Key(KEY_DOWN);
    EXPECT_EQ(Screen()->GetHelpPage(), 2);
    Key(KEY_UP);
    EXPECT_EQ(Screen()->GetHelpPage(), 1);
}

TEST_F(HighLevelTest, SubMenuHelpReusesAnOpenScreenAndTheMenuOpensNoSecond) {
    Open(0, 1, 1, 1);
    HighLevel* settings = Screen();
    // With the settings open, no menu item may replace the screen or open another one over it.
    for (uintptr_t item : {1, 2, 3}) {
        main->OnUserMSGHandle({MENU_ITEM_CHOSEN, KJMainMenu::kMenuId, item, 0});
        EXPECT_EQ(Screen(), settings);
    }
    main->OnUserMSGHandle({MENU_ITEM_CHOSEN, KJMainMenu::kSubMenuId, 4, 0});
    EXPECT_EQ(Screen(), settings);
    // The sub-menu's help item leaves an open screen in its mode; only after closing does the same
    // item make a new one in help mode.
    EXPECT_EQ(Screen()->GetMode(), HIGHLEVEL_SETTINGS);
    Key(KEY_SOFT_RIGHT);
    Deliver();
    ASSERT_EQ(Screen(), nullptr);
    main->OnUserMSGHandle({MENU_ITEM_CHOSEN, KJMainMenu::kSubMenuId, 4, 0});
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(Screen()->GetMode(), HIGHLEVEL_HELP);
    EXPECT_EQ(main->GetViewState(), MAINSTATE_FULLSCREEN);
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), Screen());
}

// Closing rebuilds the tab view: the bookcase removed on opening is made anew, a content board
// comes back with the focus.
TEST_F(HighLevelTest, ClosingBringsBackTheSectionOfTheTab) {
    for (uint8_t tab : {TAB_BOOKCASE, TAB_NEWSPAPER}) {
        KJGStatus::GetInst()->ChangeTulveIni([](_zTTULVEINI& ini) { ini.accountMode = 1; });
        Build(tab);
        main->OnUserMSGHandle({MENU_ITEM_CHOSEN, KJMainMenu::kMenuId, 3, 0});
        sink->Take();
        // The bookcase does not exist while the settings are open, whichever tab was shown before.
        EXPECT_EQ(main->GetBookcase(), nullptr);
        boards.Take();
        Key(KEY_SOFT_RIGHT);
        Deliver();
        ASSERT_EQ(Screen(), nullptr);
        EXPECT_EQ(main->GetViewState(), MAINSTATE_TABS);
        if (tab == TAB_BOOKCASE) {
            ASSERT_NE(main->GetBookcase(), nullptr) << "a new bookcase";
        } else {
            ASSERT_NE(main->GetContentBoard(), nullptr);
            // The focus may come back to the content board or to the tab bar; either is accepted.
            EXPECT_TRUE(main->GetContentBoard()->Board()->IsFocus() || Bar()->IsFocus());
        }
    }
}

// The form needs the platform's text fields, which need a Qt application.
class HighLevelFormTest : public HighLevelTest {
protected:
    void SetUp() override {
        // The Qt application has to exist before the base fixture runs, and the editor is attached
        // once the base is set up. TearDown goes the other way round.
        fields.Start();
        HighLevelTest::SetUp();
        editor = fields.Attach();
    }
    void TearDown() override {
        HighLevelTest::TearDown();
        fields.End();
    }
    void OpenForm() {
        Open(0, 1, 1, 1, 1);
        net.Take();
    }
    void Fill(const char16_t* name, const char16_t* number) {
        // Sets the text straight in the editor, without key messages, so the screen learns of it
        // only when it reads the fields.
        editor->SetEditText(HighLevel::kNameField, name);
        editor->SetEditText(HighLevel::kNumberField, number);
    }
    void Confirm() { Key(KEY_SOFT_LEFT); }
    size_t Sent() const { return net.Count("SetNominateFriendData"); }

    KJEditorWindow fields;
    KJEditor* editor = nullptr;
};

TEST_F(HighLevelFormTest, ChecksComeInOrder) {
    struct Row {
        const char16_t* name;
        const char16_t* number;
        int16_t tip;
    };
    // The name is checked before the number and may have ten characters. Eleven give tip 94 even
    // if the number is wrong too; with a good name, a number of ten digits or none gives 93.
    const Row rows[] = {
        {u"Elevenchars", u"13800000001", 94},
        {u"Elevenchars", u"1380000000", 94},
        {u"Tenchars10", u"1380000000", 93},
        {u"Li", u"", 93},
    };
    for (const Row& row : rows) {
        OpenForm();
        Fill(row.name, row.number);
        Confirm();
        EXPECT_EQ(Screen()->GetStatusTip(), row.tip);
        // A form that fails a check must neither wait for an answer nor send anything.
        EXPECT_FALSE(Screen()->Pending());
        EXPECT_EQ(Sent(), 0u);
    }
}

TEST_F(HighLevelFormTest, AGoodFormSendsOneRecommendationAndWaits) {
    OpenForm();
    EXPECT_EQ(editor->GetLastGetFocusIdx(), HighLevel::kNameField);
    EXPECT_TRUE(Screen()->GetUI(KJAccountFrame::kLeftButtonId)->IsVisible());
    Fill(u"Tenchars10", u"13800000001");
    Confirm();
    EXPECT_EQ(Screen()->GetStatusTip(), 33);
    EXPECT_TRUE(Screen()->Pending());
    EXPECT_EQ(net.Take(), std::vector<std::string>{"SetNominateFriendData 'Tenchars10' 1 13800000001"});
    // Sending empties both fields, and an empty field reads as null.
    EXPECT_EQ(editor->GetEditText(HighLevel::kNameField), nullptr);
    EXPECT_EQ(editor->GetEditText(HighLevel::kNumberField), nullptr);
    Fill(u"Li", u"13800000002");
    Confirm();
    // While the first answer is awaited, a second good form is turned away with tip 98.
    EXPECT_EQ(Screen()->GetStatusTip(), 98);
    EXPECT_EQ(Sent(), 1u);
}

TEST_F(HighLevelFormTest, AnEmptyNameIsSent) {
    OpenForm();
    Fill(u"", u"13800000001");
    Confirm();
    // The name is optional, unlike the number: it is sent as an empty text and the form waits as
    // usual.
    EXPECT_EQ(net.Take(), std::vector<std::string>{"SetNominateFriendData '' 1 13800000001"});
    EXPECT_TRUE(Screen()->Pending());
}

TEST_F(HighLevelFormTest, BothAnswersEndThePendingState) {
    struct Row {
        _zTMSG answer;
        int16_t tip;
    };
    // Success gives tip 92. An error counts for the form because its second value names the
    // recommendation request, and gives 97.
    const Row rows[] = {{{ANS_FRIEND_NOMINATED, 0, 0, 0}, 92},
                        {{ANS_ERROR, 3, REQ_NOMINATE_FRIEND, 0}, 97}};
    for (const Row& row : rows) {
        OpenForm();
        Fill(u"Li", u"13800000001");
        Confirm();
        ASSERT_TRUE(Screen()->Pending());
        // An edit message arrives during the wait, and the answer after it must still be taken.
        KJTulVe::GetInst()->HandleMSG({UMSG_EDIT_CHANGED, 0, 0, 0});
        KJTulVe::GetInst()->HandleMSG(row.answer);
        EXPECT_FALSE(Screen()->Pending());
        EXPECT_EQ(Screen()->GetStatusTip(), row.tip);
        EXPECT_EQ(editor->GetLastGetFocusIdx(), HighLevel::kNameField);
        net.Take();
        // The next form must go out again, which shows that the wait is really over after either
        // answer.
        Fill(u"Wang", u"13800000002");
        Confirm();
        EXPECT_EQ(net.Take(), std::vector<std::string>{"SetNominateFriendData 'Wang' 1 13800000002"});
    }
}

TEST_F(HighLevelFormTest, ARefusedRecommendationIsNotWaitedFor) {
    OpenForm();
    // The network side turns the call down at once, so there is no answer to wait for and the tip
    // for a failure appears immediately.
    net.SetNominateResult(0);
    Fill(u"Li", u"13800000001");
    Confirm();
    EXPECT_EQ(Screen()->GetStatusTip(), 97);
    EXPECT_FALSE(Screen()->Pending());
    net.SetNominateResult(1);
    // Confirmed again without filling in anything: a refused form keeps its texts, so the second
    // try can succeed.
    Confirm();
    EXPECT_EQ(Screen()->GetStatusTip(), 33);
}

TEST_F(HighLevelFormTest, BackEmptiesTheLastFieldBeforeItLeaves) {
    OpenForm();
    Key(KEY_DOWN);
    EXPECT_EQ(editor->GetLastGetFocusIdx(), HighLevel::kNumberField);
    editor->SetEditText(HighLevel::kNumberField, u"138");
    // Setting the text did not go through the screen. This message tells it that the field has the
    // focus, and the right label turns to delete because the field holds text.
    KJTulVe::GetInst()->HandleMSG({UMSG_EDIT_FOCUS_IN, KEY_EDIT_FOCUS, 1, 0});
    EXPECT_EQ(Screen()->Frame()->RightLabel(), KJAccountFrame::kDeleteText);
    Key(KEY_SOFT_RIGHT);
    EXPECT_EQ(editor->GetEditText(HighLevel::kNumberField), nullptr);
    EXPECT_EQ(Screen()->Frame()->RightLabel(), KJAccountFrame::kBackText);
    // Emptying the field must not have posted a closing message, so the screen is still there
    // afterwards.
    Deliver();
    ASSERT_NE(Screen(), nullptr);
    Key(KEY_UP);
    EXPECT_EQ(editor->GetLastGetFocusIdx(), HighLevel::kNameField);
    // The name field is empty, so the same key now leaves the form.
    Key(KEY_SOFT_RIGHT);
    Deliver();
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), main.get());
}
} // namespace
