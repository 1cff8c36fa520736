// Tab switching, view restore, tips and the rejected-account box of the main screen, on the real
// root board with fake section boards and the recording network side.
#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJProcessValues.h"
#include "core/KJStats.h"
#include "core/KJTulVe.h"
#include "screens/main/KJMain.h"
#include "screens/main/KJNavID.h"
#include "screens/main/MainTop.h"
#include "tests/screens/KJFakeSectionBoards.h"
#include "tests/support/KJPostSink.h"
#include "tests/support/KJRecordingSeams.h"
#include "tests/screens/KJMainFixture.h"
#include "ui/UIBoard.h"
#include "ui/UIMessage.h"
#include "ui/UIMsgID.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
using Calls = std::vector<std::string>;
// Drives the main screen through its tab bar, arrows, keys and Goto calls, and checks which
// section board ends up on the root board and what it was told to do. A test builds the screen on
// a saved tab, acts, then reads three logs: boards for the fake section boards, net for network
// posts and sink for the UI queue. Taking a log empties it, so a test drains it before the step it
// wants to measure. Work that the screen posts to the queue is finished only when Dispatch hands
// it on.
const char kWake[] = "PostMsg 0x4010 0 0 5";

size_t CountOf(const Calls& calls, const std::string& call) {
    size_t n = 0;
    for (const std::string& c : calls) {
        n += c == call ? 1 : 0;
    }
    return n;
}

// Calls of any bookcase ("bookcase N ...") ending in tail.
size_t BookcaseCalls(const Calls& calls, const std::string& tail) {
    size_t n = 0;
    for (const std::string& c : calls) {
        // With position 0, rfind can match only at the start, which makes this a prefix test.
        bool bookcase = c.rfind("bookcase ", 0) == 0;
        // The size check comes first because c.size() - tail.size() is unsigned and would wrap for
        // an entry shorter than tail. With the tail " new 0", "bookcase 2 new 0" counts and
        // "bookcase 1 new 5" does not.
        n += bookcase && c.size() >= tail.size() &&
                     c.compare(c.size() - tail.size(), tail.size(), tail) == 0
                 ? 1
                 : 0;
    }
    return n;
}

// Without the tip clearing that every focus and arrow notification does.
Calls WithoutTipClears(const Calls& calls) {
    Calls out;
    for (const std::string& c : calls) {
        // The text may stand anywhere in the entry, so clears sent to the content board and to a
        // bookcase both go, while a real tip such as "content AddTiShi 1 Tip89" stays.
        if (c.find("AddTiShi 0 -") == std::string::npos) {
            out.push_back(c);
        }
    }
    return out;
}

// Adds the fake section boards and the recording network to the main screen fixture. maker holds a
// pointer to boards, so boards has to be declared before it.
class KJMainTabsTest : public KJMainFixture {
protected:
    // Only what the construction logs and posts is left to look at.
    void Build(uint8_t tab) {
        // The old screen goes first and the log is emptied after it, so deletions of its boards do
        // not count as part of the new construction. net is not emptied here; a test that measures
        // the posts of a single step drains it itself.
        Drop();
        boards.Take();
        KJMainFixture::Build(tab);
        sink->Take();
    }
    // What was posted on the UI queue goes to the system-message receiver, as the dispatcher does.
    std::vector<uintptr_t> Dispatch() {
        std::vector<uintptr_t> ids;
        for (const _zTMSG& msg : sink->Take()) {
            // Noted before the message is handled, in posting order, so a test can check what went
            // through the queue as well as what handling it did.
            ids.push_back(msg.id);
            KJTulVe::GetInst()->HandleMSG(msg);
        }
        return ids;
    }
    void Key(uint32_t key) { root->Root()->MSGHandle({MSG_KEY_UP, key, 0, 0}); }
    // Sends the click result straight from the button, with no pen position involved. The id has
    // to be on the root board, because the result of GetUI is used unchecked.
    void Click(uint32_t id) { root->Root()->GetUI(id)->SendUserMsg({UMSG_BUTTON_CLICKED, id, 0, 0}); }
    // Read from the shared statistics and not from the bar, so comparing it with
    // Bar()->GetCurIndex() shows whether the two agree.
    uint8_t Tab() const { return KJGStatus::GetInst()->GetStats()->GetLastTopIdx(); }
    SysMSGInterface* Receiver() const { return KJTulVe::GetInst()->GetSysMSGHandle(); }
    // Null when main has no bookcase, so it can be compared with Receiver() without a check first.
    SysMSGInterface* Bookcase() const {
        return main->GetBookcase() != nullptr ? main->GetBookcase()->Receiver() : nullptr;
    }
    // Looks for the very object among the root board's children, by address. A null part ends the
    // loop at once and gives false.
    bool OnRoot(UIBase* part) const {
        for (uint32_t i = 0; part != nullptr && i < root->Root()->GetUICount(); ++i) {
            if (root->Root()->GetUIByIndex(i) == part) {
                return true;
            }
        }
        return false;
    }
    bool OnRoot(IContentBoard* board) const {
        return board != nullptr && OnRoot(board->Board());
    }
    bool OnRoot(IBookcaseBoard* board) const {
        return board != nullptr && OnRoot(board->Board());
    }

    KJRecordingNet net;
    KJCallLog boards;
    KJFakeSectionMaker maker{&boards};
};

// On the bookcase tab the bookcase is made before the content board and with 5, where later
// entries use 0. On the other tabs tried here no bookcase is made, and main itself is the
// system-message receiver until a tab move hands that role to the content board.
TEST_F(KJMainTabsTest, ConstructionPutsTheSavedTabsBoardUp) {
    Build(TAB_BOOKCASE);
    EXPECT_EQ(boards.Take(), (Calls{"bookcase 1 new 5", "content new"}));
    ASSERT_NE(main->GetBookcase(), nullptr);
    EXPECT_TRUE(OnRoot(main->GetBookcase()));
    // 34 is also the height of the tab bar, so the board starts right below it.
    EXPECT_EQ(main->GetBookcase()->Board()->GetRect().y, 34);
    EXPECT_EQ(main->GetBookcase()->Board()->GetForwardKey(), static_cast<int16_t>(KEY_UP));
    EXPECT_FALSE(OnRoot(main->GetContentBoard())) << "made, but off the root board";
    EXPECT_EQ(GetDownNow(), 1);
    EXPECT_EQ(Receiver(), Bookcase());

    for (uint8_t tab : {TAB_MAGAZINE, TAB_BOOK, TAB_INTERNET}) {
        SCOPED_TRACE(int(tab));
        Build(tab);
        Calls made = boards.Take();
        EXPECT_EQ(made.front(), "content new");
        // Of the three tabs, only the internet tab makes this call and the next one during
        // construction.
        EXPECT_EQ(CountOf(made, "content PostMsgFindXML"), tab == TAB_INTERNET ? 1u : 0u);
        EXPECT_EQ(CountOf(made, "content SetLAndRNet 1"), tab == TAB_INTERNET ? 1u : 0u);
        EXPECT_EQ(main->GetBookcase(), nullptr);
        EXPECT_TRUE(OnRoot(main->GetContentBoard()));
        EXPECT_EQ(Bar()->GetFocusButIndex(), tab);
        EXPECT_EQ(GetDownNow(), 0);
        EXPECT_EQ(Receiver(), static_cast<SysMSGInterface*>(main.get()));
    }
    // Build leaves net alone, so this covers all four constructions.
    EXPECT_TRUE(net.Take().empty());
}

// Each way of moving between tabs, from each kind of start.
TEST_F(KJMainTabsTest, TabMoves) {
    enum How { FOCUS, ARROW_BUTTON, ARROW_KEY, REENTER };
    struct Case {
        const char* name;
        uint8_t start;
        How how;
        uint32_t what; // the tab focused, the arrow id, or the key
        uint8_t entered;
        // True for the rows that leave tab 4 for another tab. Entering tab 4 again does not send
        // it.
        bool wake;
        bool wrap; // a wrap message goes through the queue
    };
    const uint32_t right = KJMain::kRightArrowId;
    const uint32_t left = KJMain::kLeftArrowId;
    // Arrow buttons and keys both wrap at the ends, but not in the same way: the left button on
    // tab 0 enters tab 4 directly, while the left key posts a message and the move is completed
    // when that is handled.
    const Case cases[] = {
        {"focus tab 2 from 1", 1, FOCUS, 2, 2, false, false},
        {"focus tab 0 from 3", 3, FOCUS, 0, 0, false, false},
        {"focus tab 1 from 4", 4, FOCUS, 1, 1, true, false},
        {"focus tab 4 from 0", 0, FOCUS, 4, 4, false, false},
        {"right arrow from 0", 0, ARROW_BUTTON, right, 1, false, false},
        {"left arrow from 3", 3, ARROW_BUTTON, left, 2, false, false},
        {"left arrow wraps 0 to 4", 0, ARROW_BUTTON, left, 4, false, false},
        {"right arrow wraps 4 to 0", 4, ARROW_BUTTON, right, 0, true, false},
        {"key right from 2", 2, ARROW_KEY, KEY_RIGHT, 3, false, false},
        {"key left from 4", 4, ARROW_KEY, KEY_LEFT, 3, true, false},
        {"key left wraps 0 to 4", 0, ARROW_KEY, KEY_LEFT, 4, false, true},
        {"key right wraps 4 to 0", 4, ARROW_KEY, KEY_RIGHT, 0, true, true},
        {"reenter tab 2", 2, REENTER, 2, 2, false, false},
        {"reenter tab 4", 4, REENTER, 4, 4, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.start);
        // Construction has already logged calls such as "content new", which would mix with those
        // of the move.
        boards.Take();
        net.Take();
        switch (c.how) {
        case FOCUS:
            Bar()->SetFocusTo(static_cast<uint16_t>(c.what));
            break;
        case ARROW_BUTTON:
            Click(c.what);
            break;
        case ARROW_KEY:
            Key(c.what);
            break;
        case REENTER:
            // Without this, a focus message for the current tab does no more than clear the tip,
            // as CurrentTabIsNotEnteredAgain shows.
            main->SetReenterTab(1);
            main->OnUserMSGHandle({UMSG_FOCUS_IN, MainTop::kFirstTabId + c.what, 0, 0});
            break;
        }
        // Has to come before the checks on the tab, since a key wrap is complete only after its
        // message is handled.
        std::vector<uintptr_t> posted = Dispatch();
        EXPECT_EQ(posted.size(), c.wrap ? 1u : 0u);
        if (c.wrap) {
            EXPECT_EQ(posted[0], c.entered == 0 ? NAV_WRAP_TO_BOOKCASE : NAV_WRAP_TO_INTERNET);
        }
        EXPECT_EQ(Tab(), c.entered);
        EXPECT_EQ(Bar()->GetCurIndex(), c.entered);
        Calls calls = boards.Take();
        // Entered exactly once.
        if (c.entered == TAB_BOOKCASE) {
            // Matched by its ending, so the check does not depend on the number the new bookcase
            // gets.
            EXPECT_EQ(BookcaseCalls(calls, " new 0"), 1u);
            EXPECT_EQ(Receiver(), Bookcase());
            EXPECT_FALSE(OnRoot(main->GetContentBoard()));
            EXPECT_EQ(GetDownNow(), 1);
        } else {
            EXPECT_EQ(CountOf(calls, "content GetTopStaInfo"), 1u);
            // The internet tab asks for the XML and the other content tabs for the left list. A
            // count of 1 also rules out a second entry from the focus notice that a move sets off.
            EXPECT_EQ(CountOf(calls, c.entered == TAB_INTERNET ? "content PostMsgFindXML"
                                                               : "content PostMsgFindLeftList"),
                      1u);
            EXPECT_EQ(Receiver(), main->GetContentBoard()->Receiver());
            EXPECT_TRUE(OnRoot(main->GetContentBoard()));
        }
        // Leaving the bookcase takes it off the root board but keeps the object. Coming back to
        // the tab deletes it and makes a new one, as BookcaseIsRebuiltOnReturn checks.
        if (c.start == TAB_BOOKCASE && c.entered != TAB_BOOKCASE) {
            EXPECT_EQ(BookcaseCalls(calls, " deleted"), 0u) << "kept off the root board";
            ASSERT_NE(main->GetBookcase(), nullptr);
            EXPECT_FALSE(OnRoot(main->GetBookcase()));
            EXPECT_EQ(GetDownNow(), 0);
        }
        EXPECT_EQ(CountOf(net.Take(), kWake), c.wake ? 1u : 0u);
    }
}

// Asks for the tab that is already up in two ways, by focus message and by Goto call, and then
// presses the up key. Together they log a single tip clear, which comes from the focus message.
TEST_F(KJMainTabsTest, CurrentTabIsNotEnteredAgain) {
    Build(TAB_NEWSPAPER);
    boards.Take();
    main->OnUserMSGHandle({UMSG_FOCUS_IN, MainTop::kFirstTabId + TAB_NEWSPAPER, 0, 0});
    main->GotoNewsPaper();
    Key(KEY_UP);
    EXPECT_EQ(boards.Take(), Calls{"content AddTiShi 0 -"}) << "only the focus notice's tip clear";
    EXPECT_TRUE(net.Take().empty());
}

// The "new 5" of Build is still in the log but does not end in " new 0", so the one deletion and
// the one new board counted here belong to the trip away and back.
TEST_F(KJMainTabsTest, BookcaseIsRebuiltOnReturn) {
    Build(TAB_BOOKCASE);
    main->GotoMagazine();
    main->GotoBookCase(0);
    Calls calls = boards.Take();
    EXPECT_EQ(BookcaseCalls(calls, " deleted"), 1u);
    EXPECT_EQ(BookcaseCalls(calls, " new 0"), 1u);
    EXPECT_TRUE(OnRoot(main->GetBookcase()));
}

// Select moves the focus from the bar to the section board. SetFocusToKJmain then leaves it there
// and does not pull it back to the bar.
TEST_F(KJMainTabsTest, SelectOnTheBarFocusesTheSectionBoard) {
    Build(TAB_BOOK);
    Key(KEY_SELECT);
    EXPECT_EQ(Bar()->IsFocus(), 0);
    EXPECT_NE(main->GetContentBoard()->Board()->IsFocus(), 0);
    main->SetFocusToKJmain();
    EXPECT_NE(main->GetContentBoard()->Board()->IsFocus(), 0) << "the part that had the focus";

    Build(TAB_BOOKCASE);
    Key(KEY_SELECT);
    EXPECT_NE(main->GetBookcase()->Board()->IsFocus(), 0);
}

TEST_F(KJMainTabsTest, RemoveAndAddMainRoundTrips) {
    // The two kinds of tab come back differently: the bookcase is deleted and made anew, while the
    // content board is kept and put back.
    for (uint8_t tab : {TAB_BOOKCASE, TAB_NEWSPAPER}) {
        SCOPED_TRACE(int(tab));
        Build(tab);
        boards.Take();
        UIBoard* board = root->Root();
        main->ReMoveMain();
        EXPECT_EQ(main->GetViewState(), MAINSTATE_FULLSCREEN);
        EXPECT_EQ(board->GetUICount(), 1u) << "only the background stays";
        EXPECT_EQ(main->GetBookcase(), nullptr);
        EXPECT_EQ(GetDownNow(), 0);
        main->AddMain();
        EXPECT_EQ(main->GetViewState(), MAINSTATE_TABS);
        EXPECT_EQ(Bar()->GetBoard(), board);
        EXPECT_EQ(board->GetUI(KJMain::kRightArrowId)->GetRect().x, 230);
        // Focus changes during the round trip add tip clears, which would upset the exact
        // comparison below.
        Calls calls = WithoutTipClears(boards.Take());
        if (tab == TAB_BOOKCASE) {
            // Ends the test on another size, since the next lines index the list.
            ASSERT_EQ(calls.size(), 3u);
            // Lists of one entry tie each call to its place: the deletion, then the new board,
            // then the reset of its left list.
            EXPECT_EQ(BookcaseCalls({calls[0]}, " deleted"), 1u);
            EXPECT_EQ(BookcaseCalls({calls[1]}, " new 0"), 1u);
            EXPECT_EQ(BookcaseCalls({calls[2]}, " ReSetLeftListCoo"), 1u);
            EXPECT_TRUE(OnRoot(main->GetBookcase()));
            EXPECT_EQ(Receiver(), Bookcase());
            EXPECT_EQ(GetDownNow(), 1);
        } else {
            EXPECT_TRUE(calls.empty());
            EXPECT_TRUE(OnRoot(main->GetContentBoard()));
        }
        // The bar had the focus before, so it gets it back.
        EXPECT_NE(Bar()->IsFocus(), 0);
        EXPECT_EQ(Bar()->GetFocusButIndex(), tab);
    }
}

// The online and offline tips go to the current tab's board alone. A failed magazine load is
// reported on the content board and, with the bookcase up, on the bookcase too, content board
// first.
TEST_F(KJMainTabsTest, TipsGoToTheCurrentTabsBoard) {
    Build(TAB_MAGAZINE);
    boards.Take();
    main->OnLine();
    main->OffLine();
    main->LoadMagFailedTiShi();
    EXPECT_EQ(boards.Take(), (Calls{"content AddTiShi 1 Tip89", "content AddTiShi 1 Tip90",
                                    "content AddTiShi 1 Tip124"}));
    Build(TAB_BOOKCASE);
    boards.Take();
    main->OnLine();
    main->LoadMagFailedTiShi();
    EXPECT_EQ(boards.Take(), (Calls{"bookcase 1 AddTiShi 1 Tip89", "content AddTiShi 1 Tip124",
                                    "bookcase 1 AddTiShi 1 Tip124"}));
}

// Two reports give one box while it is up. The left button posts the quit message and keeps the
// box; the right button closes it, clears the global modal flag and stops the flashing on the
// content board.
TEST_F(KJMainTabsTest, RejectedAccountBoxOnceLeftQuitsRightCloses) {
    Build(TAB_MAGAZINE);
    main->AddWrongIDMsgBox();
    main->AddWrongIDMsgBox();
    UIBoard* board = root->Root();
    // The index is negative when nothing is modal, and the cast to uint32_t below would turn that
    // into a huge index, so the test ends here in that case.
    ASSERT_GE(board->GetModalIndex(), 0);
    UIMessage* box = dynamic_cast<UIMessage*>(board->GetUIByIndex(static_cast<uint32_t>(board->GetModalIndex())));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetTag(), KJMain::kWrongIdTag);
    EXPECT_EQ(box->GetRect().y, 191);
    // Counts the boxes among all children, because the modal index alone would not show a second
    // one.
    size_t boxes = 0;
    for (uint32_t i = 0; i < board->GetUICount(); ++i) {
        boxes += dynamic_cast<UIMessage*>(board->GetUIByIndex(i)) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(boxes, 1u);
    EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 1);

    {
        // MSG_QUIT ends the queue it reaches.
        KJPostSink quit;
        box->SendUserMsg({UMSG_MSGBOX_RESULT, MSGBOX_LEFT, KJMain::kWrongIdTag, 0});
        EXPECT_TRUE(quit.WaitForQuit());
    }
    EXPECT_GE(board->GetModalIndex(), 0) << "the box stays up";

    boards.Take();
    box->SendUserMsg({UMSG_MSGBOX_RESULT, MSGBOX_RIGHT, KJMain::kWrongIdTag, 0});
    EXPECT_LT(board->GetModalIndex(), 0);
    EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 0);
    EXPECT_EQ(boards.Take(), (Calls{"content StopFlashAllUI"}));
    main->AddWrongIDMsgBox();
    EXPECT_GE(board->GetModalIndex(), 0) << "a later report shows it again";
}

// Without a maker both board pointers stay null, yet the tabs still move and main remains the
// receiver.
TEST_F(KJMainTabsTest, NoMakerMeansNoSectionBoard) {
    ISectionBoardMaker::Install(nullptr);
    Build(TAB_BOOKCASE);
    EXPECT_EQ(main->GetBookcase(), nullptr);
    EXPECT_EQ(main->GetContentBoard(), nullptr);
    EXPECT_EQ(Receiver(), static_cast<SysMSGInterface*>(main.get()));
    Key(KEY_RIGHT);
    EXPECT_EQ(Tab(), TAB_MAGAZINE);
    // From tab 1 the first left key reaches tab 0 and the second wraps to tab 4, which needs the
    // Dispatch below.
    Key(KEY_LEFT);
    Key(KEY_LEFT);
    Dispatch();
    EXPECT_EQ(Tab(), TAB_INTERNET);
    EXPECT_EQ(Receiver(), static_cast<SysMSGInterface*>(main.get()));
    // Install is static, so the setting outlives the call above; the fixture's maker is put back
    // before the test ends.
    ISectionBoardMaker::Install(&maker);
}
} // namespace
