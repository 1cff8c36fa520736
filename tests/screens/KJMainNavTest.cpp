// The navigation messages of the main screen: the store page, the channel board and the news item
// opened and closed through the real system-message dispatch, with fake section boards and the
// recording network side; the clock and the background of those views.
#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJProcessValues.h"
#include "core/KJStats.h"
#include "core/KJTulVe.h"
#include "net/KJNetDef.h"
#include "screens/main/KJMain.h"
#include "screens/main/KJMainMenu.h"
#include "screens/main/KJNavID.h"
#include "screens/main/MainTop.h"
#include "tests/screens/KJFakeSectionBoards.h"
#include "tests/screens/KJMainFixture.h"
#include "tests/support/KJRecordingSeams.h"
#include "ui/UIBoard.h"
#include "ui/UIButton.h"
#include "ui/UIMessage.h"
#include "ui/UIMsgID.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
using Calls = std::vector<std::string>;

// Names the channel in every expectation below: kChannelPath ends in this word plus .xml, so the
// two have to be changed together.
const char kChannel[] = "coast";
const char kItem[] = "http://feed.korvalen.invalid/rss/coast/harbour/2001.xml";
const char kSysMsg[] = "notice7";
// Under the device root; the test device has no card, so the card's folders are the phone's.
const char kChannelPath[] = "/ezxlocal/download/mystuff/Korvalen/rss/groups/coast.xml";
// Below the rss folder this repeats kItem without its scheme, the host first and then the folders,
// so a change to either constant needs the same change in the other.
const char kItemPath[] = "/ezxlocal/download/mystuff/Korvalen/rss/feed.korvalen.invalid/rss/coast/"
                         "harbour/2001.xml";
const char kSysMsgPath[] = "/ezxlocal/download/mystuff/Korvalen/system/sysmsg/notice7.xml";

// Turns the sum into a std::string: two character arrays can't be added with +, so a literal and
// one of the constants above go through here.
std::string S(const char* a, const std::string& b) { return a + b; }

// Without the tip clearing of focus notifications (it says nothing about navigation), the
// bookcases' serial numbers and the device root.
Calls Navigation(const Calls& calls, const std::string& root) {
    Calls out;
    for (std::string c : calls) {
        if (c.find("AddTiShi 0 -") != std::string::npos) {
            continue;
        }
        if (c.rfind("bookcase ", 0) == 0) {
            // Cuts the serial number and the blank after it. In "bookcase 12 new 0" the number
            // starts at 9 and the next blank is at 11, so 11 - 8 = 3 characters go and "bookcase
            // new 0" is left.
            c.erase(9, c.find(' ', 9) - 8);
        }
        // Removes each occurrence of the root, searching from the start again after every cut. The
        // test for an empty root is needed because an empty string is found at 0 every time, and
        // the loop would never end.
        for (size_t at = c.find(root); !root.empty() && at != std::string::npos;
             at = c.find(root)) {
            c.erase(at, root.size());
        }
        out.push_back(c);
    }
    return out;
}

// Each test gets its own recorders and maker. A test steers the boards through maker.answers,
// sends messages with Nav, then reads what the boards logged in boards and what was asked of the
// network in net.
class KJMainNavTest : public KJMainFixture {
protected:
    // These answers hold for every Build of a test until the test changes them itself. A test that
    // alters one and builds again goes on with the altered value.
    void SetUp() override {
        KJMainFixture::SetUp();
        maker.answers.xmlUrl = kChannel;
        maker.answers.netTitle = u"Coast news";
        maker.answers.rightUrl = kItem;
        maker.answers.sysMsgName = kSysMsg;
    }
    // May be called several times in one test, each time for a new start on the given tab. The
    // three logs are emptied afterwards, so the calls made while building never count among those
    // of the first message.
    void Build(uint8_t tab) {
        KJMainFixture::Build(tab);
        boards.Take();
        net.Take();
        sink->Take();
    }
    // As a board does: the main screen made the receiver, then the message dispatched to it.
    void Nav(uint32_t id, uintptr_t p1 = 0, uintptr_t p2 = 0) {
        // Has to be set before every message: a handler may pass the receiver on, as the closing
        // of a choice does to the store page, and the next message would then go to that board
        // instead of the main screen.
        KJTulVe::GetInst()->SetSysMSGHandle(main.get());
        KJTulVe::GetInst()->HandleMSG({id, p1, p2, 0});
    }
    // Compares pointers among the direct children of the root only. A null part ends the loop at
    // once and gives false.
    bool OnRoot(UIBase* part) const {
        for (uint32_t i = 0; part != nullptr && i < root->Root()->GetUICount(); ++i) {
            if (root->Root()->GetUIByIndex(i) == part) {
                return true;
            }
        }
        return false;
    }
    // False for a board that is null as well as for one that exists but is off the root. Where the
    // difference matters, a test has to check the pointer too.
    template <typename Board> bool BoardOnRoot(Board* board) const {
        return board != nullptr && OnRoot(board->Board());
    }
    // True only with the bar and both arrows on the root, so a single missing part is enough for
    // false.
    bool TabRowShown() const {
        return OnRoot(main->GetTabBar()) && OnRoot(main->GetRightArrow()) &&
               OnRoot(main->GetLeftArrow());
    }
    bool MenuShown() const { return OnRoot(main->GetMenuBar()); }
    SysMSGInterface* Receiver() const { return KJTulVe::GetInst()->GetSysMSGHandle(); }

    KJRecordingNet net;
    KJCallLog boards;
    // The boards it makes write to the log declared above, so one log holds the calls of all
    // boards in the order they happened.
    KJFakeSectionMaker maker{&boards};
};

// Which part is shown full screen or under the tab row after a message.
enum Shown { TABS_BOOKCASE, TABS_CONTENT, STORE, CHANNEL, NEWS };

// One row of the table: build on tab, send before, open the choice if customize is set, then send
// msg. The remaining fields describe the state after msg and the calls made by msg alone.
struct NavCase {
    const char* name;
    uint8_t tab;
    std::vector<_zTMSG> before;
    bool customize; // the store page opened its column and article choice before msg
    _zTMSG msg;
    int32_t view;
    Shown shown;
    Calls calls;   // of the boards, "{mode}" standing for the new board's waiting mode
    Calls request; // of the network side
};

// Runs every row three times on a newly built screen, once for each request result, and compares
// the view number, the exact order of calls and which parts are on the root.
TEST_F(KJMainNavTest, EachMessageMovesToItsView) {
    const _zTMSG openChannel{NAV_OPEN_CHANNEL, 0, 0, 0};
    const _zTMSG openSysMsg{NAV_OPEN_SYSTEM_MESSAGE, 0, 0, 0};
    // The expected log lines of the three requests. A channel opening also logs SetUrlClassID
    // ahead of its post; the news item and the system message only post.
    const std::string channelRequest = S("PostMsg 0x4018 '", kChannel) + "' 65536 3";
    const std::string itemRequest = S("PostMsg 0x4018 '", kItem) + "' 196608 3";
    const std::string sysMsgRequest = S("PostMsg 0x4014 '", kSysMsg) + "' 786432 3";
    // Closing rows open their view through before first. For NAV_OPEN_TITLE p1 picks the list: 1
    // gives view 2 and kind 1, 0 gives view 1 and kind 0. For NAV_NEWS_ITEM_CLOSED p1 0 leads back
    // to the channel and 1 to the tabs. A channel board restored after a news item gets the fixed
    // mode 2 and no new request. A closed choice ends in view 1 even though the page was opened in
    // view 2, and with p2 not 0 nothing changes.
    const NavCase cases[] = {
        {"title from the type list", TAB_NEWSPAPER, {}, false, {NAV_OPEN_TITLE, 1, 0, 0}, 2, STORE,
         {"content deleted", "store new 5899 240x320 kind 1"}, {}},
        {"title from the hot list", TAB_MAGAZINE, {}, false, {NAV_OPEN_TITLE, 0, 0, 0}, 1, STORE,
         {"content deleted", "store new 5899 240x320 kind 0"}, {}},
        {"title closed", TAB_BOOK, {{NAV_OPEN_TITLE, 1, 0, 0}}, false, {NAV_TITLE_CLOSED, 2, 0, 0},
         0, TABS_CONTENT, {"store deleted", "content new", "content BackSetFocus"}, {}},
        {"channel opened", TAB_INTERNET, {}, false, openChannel, 4, CHANNEL,
         {"content deleted", S("channel new {mode} ", kChannelPath)},
         {S("SetUrlClassID ", kChannel), channelRequest}},
        {"channel closed", TAB_INTERNET, {openChannel}, false, {NAV_CHANNEL_CLOSED, 0, 0, 0}, 0,
         TABS_CONTENT,
         {"channel deleted", "content new", "content SetLAndRNet 1", "content SetLAndRNet 1",
          "content GetTopStaInfo", "content PostMsgFindXML"},
         {}},
        {"news item opened", TAB_INTERNET, {openChannel}, false, {NAV_OPEN_NEWS_ITEM, 0, 0, 0}, 6,
         NEWS,
         {"channel deleted", S("news new {mode} 0 ", kItemPath),
          S("news SetExitXmlPath ", kChannelPath)},
         {itemRequest}},
        {"news item closed to the channel", TAB_INTERNET, {openChannel, {NAV_OPEN_NEWS_ITEM, 0, 0, 0}},
         false, {NAV_NEWS_ITEM_CLOSED, 0, 0, 0}, 4, CHANNEL,
         {"news deleted", S("channel new 2 ", kChannelPath)}, {}},
        {"system message opened", TAB_BOOKCASE, {}, false, openSysMsg, 6, NEWS,
         {"content deleted", "bookcase deleted", S("news new {mode} 1 ", kSysMsgPath)},
         {sysMsgRequest}},
        {"system message closed", TAB_BOOKCASE, {openSysMsg}, false,
         {NAV_NEWS_ITEM_CLOSED, 1, 0, 0}, 0, TABS_BOOKCASE,
         {"news deleted", "content new", "bookcase new 0"}, {}},
        {"hot title opened", TAB_BOOKCASE, {}, false, {NAV_OPEN_HOT_TITLE, 0, 0, 0}, 3, STORE,
         {"bookcase deleted", "store new 5899 240x320 kind 3"}, {}},
        {"hot title closed", TAB_BOOKCASE, {{NAV_OPEN_HOT_TITLE, 0, 0, 0}}, false,
         {NAV_HOT_TITLE_CLOSED, 0, 0, 0}, 0, TABS_BOOKCASE, {"store deleted", "bookcase new 0"},
         {}},
        {"choice closed", TAB_MAGAZINE, {{NAV_OPEN_TITLE, 1, 0, 0}}, true,
         {NAV_SUBPAGE_CLOSED, 2, 0, 0}, 1, STORE, {"store RemovePerSon", "store RePaintBot"}, {}},
        {"choice closed, p2 not 0", TAB_MAGAZINE, {{NAV_OPEN_TITLE, 1, 0, 0}}, true,
         {NAV_SUBPAGE_CLOSED, 2, 1, 0}, 5, STORE, {}, {}},
        {"bookcase left", TAB_BOOKCASE, {}, false, {NAV_SUBPAGE_CLOSED, 1, 0, 0}, 0, TABS_CONTENT,
         {"bookcase deleted"}, {}},
        {"front pages arrive", TAB_MAGAZINE, {}, false, {ANS_FRONT_PROGRESS, 7, 1, 0}, 0,
         TABS_CONTENT, {}, {"StopStreamLoad"}},
        {"feed answer", TAB_INTERNET, {}, false, {ANS_FEED_FILE, XMLREQ_CHANNEL, 0, 0}, 0,
         TABS_CONTENT, {}, {}},
    };
    for (const NavCase& c : cases) {
        // The new board's mode follows the request's result: waiting only for 1.
        for (uint32_t result : {0u, 1u, 2u}) {
            SCOPED_TRACE(std::string(c.name) + ", request result " + std::to_string(result));
            Build(c.tab);
            net.SetPostResult(result);
            for (const _zTMSG& m : c.before) {
                Nav(m.id, m.p1, m.p2);
            }
            if (c.customize) {
                main->SetToCustomSta();
            }
            // Drops what the preparing messages logged, so that only the calls of msg are
            // compared.
            boards.Take();
            net.Take();
            Nav(c.msg.id, c.msg.p1, c.msg.p2);

            EXPECT_EQ(main->GetViewState(), c.view);
            Calls expected = c.calls;
            for (std::string& call : expected) {
                // Only the rows that open a channel, news item or system message hold the
                // placeholder; its 6 characters become 1 for result 1 and 0 for both 0 and 2.
                // Other rows stay as written.
                size_t at = call.find("{mode}");
                if (at != std::string::npos) {
                    call.replace(at, 6, result == 1 ? "1" : "0");
                }
            }
            EXPECT_EQ(Navigation(boards.Take(), Root()), expected);
            EXPECT_EQ(net.Take(), c.request);

            // Both tab views show the tab row and the menu bar, the full-screen views neither. Of
            // the five boards exactly the one named by shown may be on the root, which also
            // catches an old board left behind.
            const bool tabs = c.shown == TABS_BOOKCASE || c.shown == TABS_CONTENT;
            EXPECT_EQ(TabRowShown(), tabs);
            EXPECT_EQ(MenuShown(), tabs);
            EXPECT_EQ(BoardOnRoot(main->GetBookcase()), c.shown == TABS_BOOKCASE);
            EXPECT_EQ(BoardOnRoot(main->GetContentBoard()), c.shown == TABS_CONTENT);
            EXPECT_EQ(BoardOnRoot(main->GetStorePage()), c.shown == STORE);
            EXPECT_EQ(BoardOnRoot(main->GetChannelBoard()), c.shown == CHANNEL);
            EXPECT_EQ(BoardOnRoot(main->GetNewsItem()), c.shown == NEWS);
            EXPECT_EQ(GetDownNow(), c.shown == TABS_BOOKCASE ? 1 : 0);
        }
    }
}

TEST_F(KJMainNavTest, BoardsBackAfterAFullScreenBoardHaveTheirFocusAndPlaces) {
    Build(TAB_BOOK);
    Nav(NAV_OPEN_TITLE, 1);
    ASSERT_NE(main->GetStorePage(), nullptr);
    EXPECT_NE(main->GetStorePage()->Board()->IsFocus(), 0);
    // A full-screen board starts at the top edge; the content board checked further down starts at
    // 34, below the tab row.
    EXPECT_EQ(main->GetStorePage()->Board()->GetRect().y, 0);
    Nav(NAV_TITLE_CLOSED, 2);
    EXPECT_EQ(main->GetTabBar()->GetCurUI(), TAB_BOOK) << "its marker's tab";
    // The bar marks the tab again but must not take the focus, which belongs to the content board.
    EXPECT_EQ(main->GetTabBar()->IsFocus(), 0);
    EXPECT_NE(main->GetContentBoard()->Board()->IsFocus(), 0);
    EXPECT_EQ(main->GetContentBoard()->Board()->GetRect().y, 34);
    EXPECT_EQ(main->GetContentBoard()->Board()->GetForwardKey(), static_cast<int16_t>(KEY_UP));
    // The arrows made again are larger than the first ones.
    EXPECT_EQ(main->GetRightArrow()->GetRect().x, 230);
    EXPECT_EQ(main->GetRightArrow()->GetRect().w, 16u);
    EXPECT_EQ(main->GetLeftArrow()->GetRect().h, 44u);
    EXPECT_EQ(main->GetTabBar()->GetRect().x, 10);

    Build(TAB_INTERNET);
    Nav(NAV_OPEN_CHANNEL);
    EXPECT_NE(main->GetChannelBoard()->Board()->IsFocus(), 0);
    Nav(NAV_CHANNEL_CLOSED);
    EXPECT_EQ(main->GetTabBar()->GetCurUI(), TAB_INTERNET);
    EXPECT_TRUE(main->IsReenterTab()) << "the next notice of tab 4 asks for the directory again";
    EXPECT_NE(main->GetContentBoard()->Board()->IsFocus(), 0);

    Build(TAB_BOOKCASE);
    Nav(NAV_OPEN_HOT_TITLE);
    Nav(NAV_HOT_TITLE_CLOSED);
    EXPECT_EQ(main->GetTabBar()->GetCurUI(), TAB_BOOKCASE);
    EXPECT_NE(main->GetBookcase()->Board()->IsFocus(), 0);
    EXPECT_EQ(main->GetBookcase()->Board()->GetForwardKey(), static_cast<int16_t>(KEY_UP));
    // The content board is off the root but not deleted. This check alone would also pass for a
    // null pointer, so the one after it is needed.
    EXPECT_FALSE(BoardOnRoot(main->GetContentBoard()));
    ASSERT_NE(main->GetContentBoard(), nullptr) << "kept over the hot list's store page";
}

// A maker without the full-screen boards yet: their views come and go without them.
TEST_F(KJMainNavTest, FullScreenBoardsTheMakerLacksAreLeftOut) {
    // Set before Build and kept for both halves of the test: the store page and the channel board
    // then stay null while the view state still changes.
    maker.answers.fullScreenBoards = false;
    Build(TAB_INTERNET);
    Nav(NAV_OPEN_CHANNEL);
    EXPECT_EQ(main->GetViewState(), MAINSTATE_CHANNEL);
    EXPECT_EQ(main->GetChannelBoard(), nullptr);
    EXPECT_EQ(net.Take().size(), 2u) << "the channel file is asked for all the same";
    // Goes into the news item and back out with no board at either step, so the handlers have to
    // cope with null boards for the view to reach the tabs again.
    Nav(NAV_OPEN_NEWS_ITEM);
    Nav(NAV_NEWS_ITEM_CLOSED, 0);
    Nav(NAV_CHANNEL_CLOSED);
    EXPECT_EQ(main->GetViewState(), MAINSTATE_TABS);
    EXPECT_TRUE(TabRowShown());
    EXPECT_TRUE(BoardOnRoot(main->GetContentBoard()));

    Build(TAB_MAGAZINE);
    Nav(NAV_OPEN_TITLE, 1);
    EXPECT_EQ(main->GetStorePage(), nullptr);
    Nav(NAV_TITLE_CLOSED, 0);
    EXPECT_TRUE(BoardOnRoot(main->GetContentBoard()));
}

TEST_F(KJMainNavTest, StorePageChoiceComesFromTheListItWasChosenIn) {
    // The main screen keeps a copy: the record goes with the board that gave it.
    auto first = std::make_unique<_MAG_CATALOG_ITEM>();
    first->magId = 77;
    maker.answers.hotRecord = first.get();
    maker.answers.hotIndex = 4;
    maker.answers.titleId = 301;
    Build(TAB_MAGAZINE);
    Nav(NAV_OPEN_TITLE, 0);
    EXPECT_EQ(main->GetIsHot(), 1u);
    // Changed after the main screen took the record: a stored pointer would now show 78, while the
    // copy still shows 77.
    first->magId = 78;
    ASSERT_NE(main->GetHotCurSel(), nullptr);
    EXPECT_EQ(main->GetHotCurSel()->magId, 77u);
    EXPECT_EQ(main->GetCurSelHotIndex(), 4);
    EXPECT_EQ(main->GetCurSelMagNameID(), 301u);
    Nav(NAV_TITLE_CLOSED, 0);

    // From the type list the hot choice stays as it was.
    maker.answers.hotRecord = nullptr;
    // Differs from the stored 4 on purpose, so the check below would notice if the index were read
    // on this way in. Only the title id, 302, is taken over.
    maker.answers.hotIndex = 9;
    maker.answers.titleId = 302;
    Nav(NAV_OPEN_TITLE, 1);
    EXPECT_EQ(main->GetIsHot(), 0u);
    ASSERT_NE(main->GetHotCurSel(), nullptr);
    EXPECT_EQ(main->GetHotCurSel()->magId, 77u);
    EXPECT_EQ(main->GetCurSelHotIndex(), 4);
    EXPECT_EQ(main->GetCurSelMagNameID(), 302u);

    // The bookcase's hot list gives its record; the title id stays.
    Build(TAB_BOOKCASE);
    maker.answers.hotRecord = first.get();
    Nav(NAV_OPEN_HOT_TITLE);
    // The hot flag stays 0 here although the record comes from a hot list; it was 1 only for the
    // hot list of the magazine tab.
    EXPECT_EQ(main->GetIsHot(), 0u);
    ASSERT_NE(main->GetHotCurSel(), nullptr);
    EXPECT_EQ(main->GetHotCurSel()->magId, 78u);
    // The maker still answers 302, so 0 shows that this way in doesn't ask for the title id and
    // that nothing is left from the screen built before.
    EXPECT_EQ(main->GetCurSelMagNameID(), 0u);
}

TEST_F(KJMainNavTest, ChannelPositionsOutliveTheNewsItemUntilTheChannelCloses) {
    Build(TAB_INTERNET);
    Nav(NAV_OPEN_CHANNEL);
    // Set while the channel board is open, since opening the news item deletes that board and its
    // positions have to be fetched before that.
    maker.answers.channelSub = 12;
    maker.answers.channelItem = 3;
    Nav(NAV_OPEN_NEWS_ITEM);
    // Starts at -1, a value none of the checks expects, so the call has to write both variables to
    // pass.
    int32_t sub = -1;
    int32_t item = -1;
    main->GetNetManLeftAndRight(sub, item);
    EXPECT_EQ(sub, 12);
    EXPECT_EQ(item, 3);
    Nav(NAV_NEWS_ITEM_CLOSED, 0);
    main->GetNetManLeftAndRight(sub, item);
    EXPECT_EQ(sub, 12) << "the restored channel board reads them";
    EXPECT_EQ(item, 3);
    Nav(NAV_CHANNEL_CLOSED);
    main->GetNetManLeftAndRight(sub, item);
    EXPECT_EQ(sub, 0);
    EXPECT_EQ(item, 0);
}

TEST_F(KJMainNavTest, LongTitleAndLinkAreCutToTheirBuffers) {
    Build(TAB_INTERNET);
    EXPECT_EQ(main->GetNetManTitle(), nullptr) << "before any channel";
    maker.answers.netTitle = u"A channel title of thirty units";
    maker.answers.xmlUrl = std::string(200, 'c');
    Nav(NAV_OPEN_CHANNEL);
    // Of the 31 units the first 19 are kept, including the blank at the end.
    EXPECT_EQ(KJFakeText(main->GetNetManTitle()), "A channel title of ");
    // One byte of the link buffer is left for the terminator. The 200 characters above must stay
    // longer than this for the cut to be tested, and both network calls must carry the same cut
    // link.
    const std::string cut(KJMain::kLinkBytes - 1, 'c');
    EXPECT_EQ(net.Take(), (Calls{"SetUrlClassID " + cut, "PostMsg 0x4018 '" + cut + "' 65536 3"}));
}

TEST_F(KJMainNavTest, AChoiceClosingGivesTheStorePageTheReceiverBack) {
    Build(TAB_NEWSPAPER);
    Nav(NAV_OPEN_TITLE, 1);
    main->SetToCustomSta();
    Nav(NAV_SUBPAGE_CLOSED, 2, 0);
    // Nav had made the main screen the receiver just before, so the store page can only be the
    // receiver because the handler passed it on.
    EXPECT_EQ(Receiver(), main->GetStorePage()->Receiver());
    EXPECT_NE(main->GetStorePage()->Board()->IsFocus(), 0);

    // The bookcase left: nothing may be left pointing at it.
    Build(TAB_BOOKCASE);
    Nav(NAV_SUBPAGE_CLOSED, 1, 0);
    EXPECT_EQ(main->GetBookcase(), nullptr);
    EXPECT_EQ(Receiver(), static_cast<SysMSGInterface*>(main.get()));
    EXPECT_NE(main->GetTabBar()->IsFocus(), 0) << "the bar kept its focus flag";
}

TEST_F(KJMainNavTest, ClockReachesTheBoardsThatShowOne) {
    // p2 is the hour and p1 the minute: 5 and 9 arrive at the boards as 9:05, with the minute
    // filled up to two digits.
    const _zTMSG tick{0x5503, 5, 9, 0};
    struct Case {
        const char* name;
        uint8_t tab;
        std::vector<uint32_t> nav;
        bool customize;
        Calls calls;
    };
    const Case cases[] = {
        {"store page", TAB_MAGAZINE, {NAV_OPEN_TITLE}, false, {"store SetPerson 9:05"}},
        // The page hands it on to its choice.
        {"column choice", TAB_MAGAZINE, {NAV_OPEN_TITLE}, true, {"store SetPerson 9:05"}},
        {"channel board", TAB_INTERNET, {NAV_OPEN_CHANNEL}, false, {"channel SetTimerNet 9:05"}},
        {"news item", TAB_INTERNET, {NAV_OPEN_CHANNEL, NAV_OPEN_NEWS_ITEM}, false,
         {"news SetTimerCon 9:05"}},
        {"bookcase", TAB_BOOKCASE, {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.tab);
        for (uint32_t id : c.nav) {
            // The title is opened from the type list, which needs p1 1; the other messages get 0.
            Nav(id, id == NAV_OPEN_TITLE ? 1 : 0);
        }
        if (c.customize) {
            main->SetToCustomSta();
        }
        boards.Take();
        main->SetTime(tick);
        EXPECT_EQ(boards.Take(), c.calls);
        // The same tick is sent again, so the modal state is the only difference between the two
        // results.
        KJGStatus::GetInst()->SetModal(1);
        main->SetTime(tick);
        EXPECT_TRUE(boards.Take().empty()) << "silent under a modal box";
        // The status object is a singleton and outlives the case; left modal, it would silence the
        // next case as well.
        KJGStatus::GetInst()->SetModal(0);
    }
}

TEST_F(KJMainNavTest, RejectedAccountBoxClosingStopsTheFullScreenBoardsBusy) {
    for (uint32_t open : {NAV_OPEN_TITLE, NAV_OPEN_CHANNEL, NAV_OPEN_NEWS_ITEM}) {
        SCOPED_TRACE(open);
        Build(open == NAV_OPEN_TITLE ? TAB_MAGAZINE : TAB_INTERNET);
        // A news item is reached through its channel, so the channel is opened first and the item
        // in the step after. The 1 picks the type list for the title.
        Nav(open == NAV_OPEN_NEWS_ITEM ? NAV_OPEN_CHANNEL : open, 1);
        if (open == NAV_OPEN_NEWS_ITEM) {
            Nav(open);
        }
        main->AddWrongIDMsgBox();
        boards.Take();
        // Hands the box result straight to the main screen. The tag ties it to the box added
        // above, and exactly one stop call, that of the open board, may follow.
        main->OnUserMSGHandle({UMSG_MSGBOX_RESULT, MSGBOX_RIGHT, KJMain::kWrongIdTag, 0});
        const char* stop = open == NAV_OPEN_TITLE     ? "store StopFlashMagBoard"
                           : open == NAV_OPEN_CHANNEL ? "channel StopFlashUINet"
                                                      : "news StopFlashUIContent";
        EXPECT_EQ(boards.Take(), Calls{stop});
    }
}

TEST_F(KJMainNavTest, StorePageBackgroundIsWholeOnceThenOnlyTheAskedPart) {
    Build(TAB_MAGAZINE);
    // Collects only the arguments of fill calls, in drawing order, so other drawing on the surface
    // doesn't disturb the comparison.
    auto fills = [this] {
        std::vector<std::string> out;
        for (const KJDrawCall& call : surface.CallsOf("fill")) {
            out.push_back(call.args);
        }
        return out;
    };
    surface.Clear();
    Nav(NAV_OPEN_TITLE, 1);
    EXPECT_EQ(fills(), (std::vector<std::string>{"83,0,157,296 #255.255.255",
                                                 "0,0,83,296 #244.243.241"}))
        << "the background's repaint on the way to the store page";
    surface.Clear();
    main->StaticShow(&surface, {0, 0}, _zTRECT{70, 10, 20, 5});
    // The two colours meet at x 83. The asked part runs from 70 to 90, so 13 columns fall to the
    // left and 7 to the right, with y 10 and height 5 unchanged. The left part comes first here,
    // unlike in the whole repaint, and the comparison depends on that order.
    EXPECT_EQ(fills(), (std::vector<std::string>{"70,10,13,5 #244.243.241",
                                                 "83,10,7,5 #255.255.255"}));
    surface.Clear();
    main->StaticShow(&surface, {0, 0});
    EXPECT_TRUE(surface.Calls().empty()) << "the whole form draws in view 0 only";

    Nav(NAV_TITLE_CLOSED, 0);
    // Closing the title led to view 0, and this call sets view 5. The surface is cleared only
    // afterwards, so the check sees nothing but the StaticShow call, made with the same part that
    // drew two fills before.
    main->SetToCustomSta();
    surface.Clear();
    main->StaticShow(&surface, {0, 0}, _zTRECT{70, 10, 20, 5});
    EXPECT_TRUE(surface.Calls().empty()) << "view 5 draws nothing";
}
} // namespace
