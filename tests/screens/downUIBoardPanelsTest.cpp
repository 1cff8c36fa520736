// The bookcase's panel tabs on the real main screen: system news, cooperating media, the user
// panel and the found files, driven by tab choices, keys, taps and the network side's answers.
#include "core/KJCommList.h"
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJPath.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "net/KJCatalogPackets.h"
#include "net/KJListCache.h"
#include "net/KJNetDef.h"
#include "screens/content/KJCoopPanel.h"
#include "screens/content/KJFoundPanel.h"
#include "screens/content/KJNewsPanel.h"
#include "screens/content/KJUserPanel.h"
#include "screens/content/downUIBoard.h"
#include "screens/main/AddMoney.h"
#include "screens/main/KJMainMenu.h"
#include "screens/main/KJNavID.h"
#include "tests/screens/KJBookcaseFixture.h"
#include "tests/support/KJRecordingSeams.h"
#include "ui/UIButton.h"
#include "ui/UIList.h"
#include "ui/UIMsgID.h"
#include "ui/UIRootBoard.h"
#include "ui/UIScrollBar.h"
#include "ui/UIStatus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// A device path, not a host path: WriteDeviceFile takes it as it stands, while a direct
// file-system call needs Root() in front of it, as the delete case does before fs::remove.
const std::string kCardMag = "/mmc/mmca1/Korvalen/save/mag/";

// Writes the stored feed file that the news panel reads. Item 0 gets the link given in first and
// the others get m1, m2 and so on, so n = 3 leaves the links welcome, m1 and m2. A second call
// replaces the whole file, which is how a case imitates a fresh list arriving before it delivers
// the answer.
void WriteMessages(size_t n, const std::string& first = "welcome") {
    std::ostringstream x;
    x << "<?xml version=\"1.0\"?><channel><title>News</title>";
    for (size_t i = 0; i < n; ++i) {
        x << "<item><title>Message" << i << "</title><link>"
          << (i == 0 ? first : "m" + std::to_string(i)) << "</link></item>";
    }
    x << "</channel>";
    kjchar path[KJPath::kFullUnits] = {};
    // A failed ASSERT leaves this helper alone, not the test that called it, and it compiles only
    // because the helper returns void.
    ASSERT_EQ(KJListCache::FeedPath("MSGLIST", XMLREQ_MSGLIST, path, 1), 1u);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a panel can read it.
    std::ofstream(KJFile::ToLocalPath(path), std::ios::binary) << x.str();
}

// Fills the shared catalogue with ids from 700 and one-letter titles: n = 3 gives 700 A, 701 B and
// 702 C. The record is zeroed first, so the single letter is followed by a terminator.
void Catalogue(size_t n) {
    std::vector<_MAG_CATALOG_ITEM> records(n);
    for (size_t i = 0; i < n; ++i) {
        records[i] = _MAG_CATALOG_ITEM{};
        records[i].magId = static_cast<uint32_t>(700 + i);
        records[i].title[0] = static_cast<kjchar>(u'A' + i);
    }
    KJTulVe::GetInst()->GetMagCatalogList()->Refill(records.data(), records.size());
}
} // namespace

class BookcasePanels : public KJBookcaseFixture {
protected:
    void SetUp() override {
        // The application's hint box comes from the real root board.
        UIRootBoard::Install();
        KJBookcaseFixture::SetUp();
        // The card's directory has to exist even in the cases that put no file on it.
        fs::create_directories(Root() + "/mmc/mmca1");
    }
    // Undoes SetUp in reverse: the fixture lets go of its screens while the root board is still
    // installed, and the null then keeps the pointer from reaching the next case.
    void TearDown() override {
        KJBookcaseFixture::TearDown();
        IRootBoard::Install(nullptr);
    }
    // The tab-list row reached by Down, as the list reports it.
    void Tab(int16_t index) {
        // Moves the list first and then sends by hand the two messages a real Down press leads to:
        // the selection change with the new row, then the Down with the row that was left. Tab(5)
        // sends 5 and then 4.
        Board()->GetLeftList()->SetIndex(index, 0);
        Board()->OnUserMSGHandle({UMSG_LIST_SEL_CHANGED, downUIBoard::kLeftListId,
                                  static_cast<uintptr_t>(index), 0});
        // Give Tab a row of 1 or more: for row 0 the previous row would be -1, which the cast
        // turns into a huge unsigned number.
        Board()->OnUserMSGHandle({UMSG_LIST_DOWN, downUIBoard::kLeftListId,
                                  static_cast<uintptr_t>(index - 1), 0});
    }
    // The key enters at the root board and travels down by focus, so a case must set the focus on
    // the root and on the bookcase before it calls this.
    void Key(uint32_t key) { root->Root()->MSGHandle(_zTMSG{MSG_KEY_UP, key, 0, 0}); }
    // Hands the posted messages to the system-message receiver, as the dispatcher does.
    std::vector<_zTMSG> Deliver() {
        // The sink is emptied before the loop, so messages posted by a handler wait for the next
        // Take and don't change the vector being walked.
        std::vector<_zTMSG> all = sink->Take();
        for (const _zTMSG& m : all) {
            // The receiver is looked up again for each message because a handler can replace it:
            // opening the top-up screen deletes the bookcase that was receiving. With no receiver
            // the message is dropped, yet it still appears in the returned list.
            if (SysMSGInterface* r = KJTulVe::GetInst()->GetSysMSGHandle()) {
                r->OnSysMSGHandle(m);
            }
        }
        return all;
    }
    // Stops at the first match, so it tells whether a message was posted, not how often.
    static bool Has(const std::vector<_zTMSG>& msgs, uint32_t id) {
        for (const _zTMSG& m : msgs) {
            if (KJWord32(m.id) == id) {
                return true;
            }
        }
        return false;
    }
    // Numbering starts at 10 so that the names keep two digits and sort as text in number order.
    // With n = 11 the files run from f10 to f20, and row 10 is f20.
    void WriteFound(size_t n) {
        for (size_t i = 0; i < n; ++i) {
            WriteDeviceFile(kCardMag + "f" + std::to_string(10 + i) + ".tpub", "x");
        }
    }
};

TEST_F(BookcasePanels, TheNewsShowsAtTheStartAndRefillsOnTheAnswer) {
    WriteMessages(11);
    // Set before Build, because the list request goes out while the bookcase is being built.
    net.SetPostResult(1);
    Build(TAB_BOOKCASE);
    const std::vector<std::string> posted = net.Take();
    // Guards the posted[0] below, which would read past the end of an empty vector.
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted[0], "PostMsg 0x4014 'MSGLIST' 720896 4");
    KJNewsPanel* news = Board()->GetNewsPanel();
    ASSERT_NE(news->List(), nullptr);
    EXPECT_EQ(news->List()->GetListCount(), 11) << "the stored list while the fresh one comes";
    EXPECT_NE(news->Scroll()->IsVisible(), 0);
    EXPECT_EQ(main->GetMenuBar()->GetFlashState(), 1) << "busy while the list is asked for";

    // The answer carries no messages itself; the panel reads the file again, so the shorter file
    // must be in place before Answer runs.
    WriteMessages(4);
    EXPECT_EQ(Answer(ANS_FEED_FILE, XMLREQ_MSGLIST, 0), 1);
    EXPECT_EQ(news->List()->GetListCount(), 4);
    EXPECT_EQ(news->Scroll()->IsVisible(), 0) << "a shorter list hides the bar";
    EXPECT_NE(main->GetMenuBar()->GetFlashState(), 1);

    Tab(Board()->GetUserTab());
    // The file now holds six messages, but the hidden panel keeps its four rows, which proves that
    // it did not read the file.
    WriteMessages(6);
    Answer(ANS_FEED_FILE, XMLREQ_MSGLIST, 0);
    EXPECT_EQ(news->List()->GetListCount(), 4) << "on another tab the answer only stops the busy";
    EXPECT_EQ(news->List()->IsVisible(), 0);
}

// Runs the same rule in both account modes: mode 0 starts on the news and mode 1 on the
// cooperating media. While the network mode is none the panel shows what is stored and sends
// nothing; the login answer then releases the request.
TEST_F(BookcasePanels, BeforeTheLoginTheListsWaitForItsAnswer) {
    WriteMessages(2);
    SetMode(NETMODE_NONE, 0);
    Build(TAB_BOOKCASE);
    EXPECT_TRUE(net.Take().empty()) << "a request now would log in a second time";
    EXPECT_EQ(Board()->GetNewsPanel()->List()->GetListCount(), 2) << "the stored list";
    // The mode has to be online before the login answer is delivered, as it would be after a real
    // login. Comparing the whole vector also shows that the answer leads to one request, not two.
    SetMode(NETMODE_ONLINE, 0);
    Answer(ANS_LOGGED_IN, 0, 0);
    EXPECT_EQ(net.Take(), (std::vector<std::string>{"PostMsg 0x4014 'MSGLIST' 720896 4"}));

    SetMode(NETMODE_NONE, 1);
    // The catalogue is filled before Build so that the panel finds titles without a request. It
    // shows two rows at a time, hence 2 of the 3 records.
    Catalogue(3);
    Build(TAB_BOOKCASE);
    EXPECT_TRUE(net.Take().empty());
    EXPECT_EQ(Board()->GetCoopPanel()->List()->GetListCount(), 2) << "the titles already there";
    SetMode(NETMODE_ONLINE, 1);
    Answer(ANS_LOGGED_IN, 0, 0);
    EXPECT_EQ(net.Take(), (std::vector<std::string>{"PostMsg 0x4002 0 5 3"}));
}

TEST_F(BookcasePanels, AChosenMessageGoesToTheMainScreenAnUnsafeOneNowhere) {
    // The first link climbs out of its directory with "..", while m1 and m2 are plain names.
    WriteMessages(3, "../../save/mag/x");
    Open();
    KJNewsPanel* news = Board()->GetNewsPanel();
    news->List()->SetIndex(0, 0);
    Board()->OnUserMSGHandle({UMSG_LIST_TAPPED, KJNewsPanel::kListId, 0, 0});
    EXPECT_FALSE(Has(sink->Take(), NAV_OPEN_SYSTEM_MESSAGE));
    EXPECT_EQ(Board()->GetXmlPath(), nullptr);
    // The refused link must also leave the bookcase as receiver of system messages, or later
    // answers would pass it by.
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), Board()->Receiver());

    // Row 2 carries the link m2. It is chosen with the OK message where row 0 used the tap, so
    // both ways of choosing are covered.
    news->List()->SetIndex(2, 0);
    Board()->OnUserMSGHandle({UMSG_LIST_OK, KJNewsPanel::kListId, 2, 0});
    EXPECT_TRUE(Has(sink->Take(), NAV_OPEN_SYSTEM_MESSAGE));
    ASSERT_NE(Board()->GetXmlPath(), nullptr);
    EXPECT_STREQ(Board()->GetXmlPath(), "m2");
    EXPECT_EQ(Board()->GetRightSel(), 2);
    // Opening a message hands the system messages over to another receiver.
    EXPECT_NE(KJTulVe::GetInst()->GetSysMSGHandle(), Board()->Receiver());
}

TEST_F(BookcasePanels, TheUserTabAsksForTheBalanceAndShowsTheAnswer) {
    Open();
    _GET_BALANCE_ACK account{};
    // The panel prints the high byte, a point and the low byte: 0x15 is 21 and 0x05 is 5, so row 2
    // ends in 21.5.
    account.valueA = 0x1505;
    account.valueC = 3;
    KJUserInfo::GetInst()->SetUserAccount(account);
    Tab(Board()->GetUserTab());
    // The first number after the id is 1 here, where building the bookcase sends the same request
    // with 0.
    EXPECT_EQ(net.Take(), (std::vector<std::string>{"PostMsg 0x4012 1 0 3"}));
    KJUserPanel* user = Board()->GetUserPanel();
    EXPECT_EQ(user->Row(2), u"T51" u"21.5");
    EXPECT_FALSE(user->ApplyButton()->IsVisible() != 0) << "no balance answer yet";
    Answer(ANS_BALANCE, 0, 0);
    EXPECT_NE(user->ApplyButton()->IsVisible(), 0);
    EXPECT_EQ(Board()->GetNewsPanel()->List()->IsVisible(), 0);

    // The row after continue reading is the list of opened issues, so this leaves the panel for an
    // ordinary list tab.
    Tab(Board()->GetContinueTab() + 1);
    EXPECT_EQ(user->List()->IsVisible(), 0) << "a list tab hides the panel";
    EXPECT_EQ(user->ApplyButton()->IsVisible(), 0);
}

TEST_F(BookcasePanels, SubscriptionButtonsByKeyAndByTapOpenTheTopUpScreenOnce) {
    // The expected mode depends on the subscription and then on its kind: without one the apply
    // button opens mode 4, by key or by tap. With one the cancel button opens mode 3 for kind 1
    // and mode 5 for kind 5.
    const struct {
        bool byKey;
        uint32_t kind;
        uint8_t subscribed;
        int16_t mode;
    } cases[] = {{true, 1, 0, 4}, {false, 1, 0, 4}, {true, 1, 1, 3}, {false, 5, 1, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.byKey) + " " + std::to_string(c.kind));
        _GET_BALANCE_ACK account{};
        account.smsSubscribed = c.subscribed;
        account.cancellable = 1;
        account.subscriptionKind = c.kind;
        KJUserInfo::GetInst()->SetUserAccount(account);
        Open();
        Tab(Board()->GetUserTab());
        // The buttons stay hidden until a balance answer arrives, so it is delivered before either
        // one is looked for.
        Answer(ANS_BALANCE, 0, 0);
        KJUserPanel* user = Board()->GetUserPanel();
        UIButton* button = c.subscribed != 0 ? user->CancelButton() : user->ApplyButton();
        ASSERT_NE(button->IsVisible(), 0);
        // Drops what opening and the balance answer posted, so that Deliver below sees just the
        // messages of the button press.
        sink->Take();
        if (c.byKey) {
            // Focus is set from the top down, root to bookcase and bookcase to tab list. Right
            // then enters the panel and Down reaches the button.
            root->Root()->SetFocusToUI(Board(), 1);
            Board()->SetFocusToUI(Board()->GetLeftList(), 1);
            Key(KEY_RIGHT);
            Key(KEY_DOWN);
            ASSERT_NE(button->IsFocus(), 0);
            Key(KEY_SELECT);
        } else {
            // The tap goes to the root board, so 34 is added to the button's own y; x needs no
            // shift. The extra 3 pixels put the point inside the edge.
            const _zTRECT r = button->GetRect();
            root->Root()->MSGHandle(_zTMSG{MSG_PEN_DOWN, static_cast<uintptr_t>(r.x + 3),
                                           static_cast<uintptr_t>(r.y + 34 + 3), 0});
            root->Root()->MSGHandle(_zTMSG{MSG_PEN_UP, static_cast<uintptr_t>(r.x + 3),
                                           static_cast<uintptr_t>(r.y + 34 + 3), 0});
        }
        // The button only posts a message. The switch of screens happens in Deliver, after the
        // handler has returned, so the bookcase is not deleted while its own button's code is
        // still running.
        EXPECT_NE(Board(), nullptr) << "the bookcase outlives its button's handler";
        const std::vector<_zTMSG> delivered = Deliver();
        EXPECT_TRUE(Has(delivered, BMSG_OPEN_BAOYUE));
        EXPECT_EQ(Board(), nullptr);
        ASSERT_NE(main->GetTopUpBoard(), nullptr);
        EXPECT_EQ(main->GetTopUpBoard()->GetMode(), c.mode);
    }
}

TEST_F(BookcasePanels, CancelWithAnotherKindOpensNothing) {
    _GET_BALANCE_ACK account{};
    // Kind 2 is neither of the kinds, 1 and 5, for which the case above expects a cancel screen.
    account.subscriptionKind = 2;
    KJUserInfo::GetInst()->SetUserAccount(account);
    Open();
    // The message counts as taken although no screen opens and the bookcase stays.
    EXPECT_EQ(Answer(BMSG_OPEN_BAOYUE, 1, 0), 1);
    EXPECT_NE(Board(), nullptr);
    EXPECT_EQ(main->GetTopUpBoard(), nullptr);
}

TEST_F(BookcasePanels, FoundFilesActOnlyOnTheirTab) {
    WriteFound(11);
    Open();
    // The row is asked for rather than written as a number because it moves with the account mode:
    // 6 in modes 0 and 2, 7 in mode 1.
    const int32_t tab = Board()->GetFoundTab();
    Tab(static_cast<int16_t>(tab));
    KJFoundPanel* found = Board()->GetFoundPanel();
    EXPECT_EQ(found->FoundCount(), 11);
    EXPECT_NE(found->Scroll()->IsVisible(), 0);
    found->List()->SetIndex(10, 0);
    const std::string path = Root() + kCardMag + "f20.tpub";
    EXPECT_EQ(Click(downUIBoard::kDeleteId), 1);
    EXPECT_TRUE(Has(sink->Take(), NAV_ASK_DELETE));
    EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 0) << "the board keeps drawing behind the box";
    // The box itself is not run; its left answer with the main screen's delete tag is sent by
    // hand. The request goes out at this point, not at the click.
    Board()->OnUserMSGHandle({UMSG_MSGBOX_RESULT, MSGBOX_LEFT, KJMain::kDeleteTag, 0});
    const std::vector<std::string> posted = net.Take();
    ASSERT_EQ(posted.size(), 1u);
    // A starts-with test. The field between the start and the priority is left unchecked.
    EXPECT_EQ(posted[0].rfind("PostMsg 0x4020 0 ", 0), 0u) << posted[0];
    EXPECT_EQ(posted[0].substr(posted[0].size() - 2), " 0") << "priority 0";
    // The recording network side deletes nothing, so the test removes the file itself. The answer
    // then makes the panel count again, from 11 to 10.
    fs::remove(path);
    EXPECT_EQ(Answer(ANS_MAG_DELETED, 0, 0), 1);
    EXPECT_EQ(found->FoundCount(), 10);
    EXPECT_EQ(found->Scroll()->IsVisible(), 0) << "one page left";

    Tab(static_cast<int16_t>(Board()->GetContinueTab() + 1));
    EXPECT_EQ(found->List()->IsVisible(), 0);
    // The same button and the same box answer as before, now with a list tab in front.
    Click(downUIBoard::kDeleteId);
    Board()->OnUserMSGHandle({UMSG_MSGBOX_RESULT, MSGBOX_LEFT, KJMain::kDeleteTag, 0});
    EXPECT_TRUE(net.Take().empty()) << "on a list tab the ids belong to the list";
}

// Walks the focus once round: tab list, found files, read button, delete button, and back the same
// way. The hint appears when the found files take the focus and is gone when the tab list has it
// again.
TEST_F(BookcasePanels, FoundFilesFocusMoves) {
    WriteFound(3);
    Open();
    root->Root()->SetFocusToUI(Board(), 1);
    Tab(static_cast<int16_t>(Board()->GetFoundTab()));
    KJFoundPanel* found = Board()->GetFoundPanel();
    Board()->SetFocusToUI(Board()->GetLeftList(), 1);
    Key(KEY_RIGHT);
    EXPECT_NE(found->List()->IsFocus(), 0);
    EXPECT_TRUE(KJTulVe::GetInst()->GetHintExist());
    // OK on a file moves the focus to the read button instead of opening the file.
    Board()->OnUserMSGHandle({UMSG_LIST_OK, KJFoundPanel::kListId, 0, 0});
    UIButton* read = Board()->GetButton(downUIBoard::kOpenId);
    EXPECT_NE(read->IsFocus(), 0);
    Key(KEY_RIGHT);
    UIButton* remove = Board()->GetButton(downUIBoard::kDeleteId);
    EXPECT_NE(remove->IsFocus(), 0);
    Key(KEY_LEFT);
    EXPECT_NE(read->IsFocus(), 0);
    Key(KEY_UP);
    EXPECT_NE(found->List()->IsFocus(), 0);
    Key(KEY_LEFT);
    EXPECT_NE(Board()->GetLeftList()->IsFocus(), 0);
    EXPECT_FALSE(KJTulVe::GetInst()->GetHintExist());
}

TEST_F(BookcasePanels, CooperatingMediaInAccountModeOne) {
    SetMode(NETMODE_ONLINE, 1);
    Catalogue(3);
    net.SetPostResult(1);
    Build(TAB_BOOKCASE);
    // In this mode row 1 is the cooperating media, and the bookcase starts there instead of on the
    // news.
    EXPECT_EQ(Board()->GetLeftList()->GetIndex(), 1);
    const std::vector<std::string> posted = net.Take();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted[0], "PostMsg 0x4002 0 5 3");
    // The three titles are already in the shared catalogue, but online the panel builds no list
    // until the answer comes; offline it shows them at once.
    EXPECT_EQ(Board()->GetCoopPanel()->List(), nullptr) << "waits for the answer";
    // The 5 repeats the second number of the request, and the same pair 0 and 5 goes on to
    // UpdateMagList.
    EXPECT_EQ(Answer(ANS_LIST, 0, 5), 1);
    EXPECT_EQ(net.Take(), (std::vector<std::string>{"UpdateMagList 0x3011 0 5"}));
    KJCoopPanel* coop = Board()->GetCoopPanel();
    ASSERT_NE(coop->List(), nullptr);
    EXPECT_EQ(coop->List()->GetListCount(), 2);
    EXPECT_NE(coop->Scroll()->IsVisible(), 0);

    // Row 1 is the lower of the two visible rows, so a Down from it moves the window by one
    // instead of the selection.
    Board()->OnUserMSGHandle({UMSG_LIST_DOWN, KJCoopPanel::kListId, 1, 0});
    EXPECT_EQ(coop->Top(), 1);
    // The row in the message counts within the window: top 1 plus row 1 is record 2, which
    // Catalogue gave the id 700 + 2 = 702.
    Board()->OnUserMSGHandle({UMSG_LIST_TAPPED, KJCoopPanel::kListId, 1, 0});
    EXPECT_TRUE(Has(sink->Take(), NAV_OPEN_HOT_TITLE));
    ASSERT_NE(Board()->GetHotCurSel(), nullptr);
    EXPECT_EQ(Board()->GetHotCurSel()->magId, 702u);

    Board()->ReSetLeftListCoo();
    Board()->ReSetLeftListCoo();
    size_t labels = 0;
    for (uint32_t i = 0; i < Board()->GetUICount(); ++i) {
        // Compares pointers over the controls of the bookcase, so a label added twice would count
        // as 2.
        labels += Board()->GetUIByIndex(i) == Board()->GetCoopLabel() ? 1 : 0;
    }
    EXPECT_EQ(labels, 1u) << "two rebuilds show one label";
    // Back in account mode 0 the next rebuild has to take the label out again, not just leave it
    // unused.
    SetMode(NETMODE_ONLINE, 0);
    Board()->ReSetLeftListCoo();
    for (uint32_t i = 0; i < Board()->GetUICount(); ++i) {
        EXPECT_NE(Board()->GetUIByIndex(i), Board()->GetCoopLabel());
    }
}
