// The channel board, made by the main screen on its navigation messages (the maker makes the real
// feed boards, fakes for the rest), with feed documents on the card.
#include "core/KJGStatus.h"
#include "core/KJTulVe.h"
#include "net/KJNetDef.h"
#include "screens/content/NetContent.h"
#include "screens/content/UINetMan.h"
#include "screens/main/KJNavID.h"
#include "screens/main/MainTop.h"
#include "tests/screens/KJFeedMaker.h"
#include "tests/screens/KJFeedFixture.h"
#include "ui/UIButton.h"
#include "ui/UIList.h"
#include "ui/UIMsgID.h"
#include "ui/UIScrollBar.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {
// Used both as the class the maker hands to the board and for the path of the channel document.
// The two must agree, or the board looks for a file that was not written.
constexpr const char* kClass = "coast";

// The same text goes into the channel document, names the stored news feed and is expected in the
// request, so all three must be built from here.
std::string SubLink(size_t s) { return "http://feed.test/rss/coast/s" + std::to_string(s) + ".xml"; }
std::string ItemLink(size_t s, size_t i) {
    return "http://feed.test/rss/coast/s" + std::to_string(s) + "/" + std::to_string(i) + ".xml";
}

// Entries with an empty title get none; an empty link none either.
std::string Entries(const char* element, const std::vector<std::string>& titles,
                    const std::vector<std::string>& links) {
    std::ostringstream x;
    // Both vectors are read with the same index, so links needs at least as many elements as
    // titles. A missing link is given as an empty string, not left out.
    for (size_t i = 0; i < titles.size(); ++i) {
        x << "<" << element << ">";
        if (!titles[i].empty()) {
            x << "<title>" << titles[i] << "</title>";
        }
        if (!links[i].empty()) {
            x << "<link>" << links[i] << "</link>";
        }
        // The last digit repeats after ten entries: entry 3 and entry 13 both get 2026-12-23.
        x << "<date>2026-12-2" << i % 10 << "</date></" << element << ">";
    }
    return x.str();
}

class UINetManTest : public KJFeedFixture {
protected:
    void SetUp() override {
        KJFeedFixture::SetUp();
        maker.answers.xmlUrl = kClass;
        maker.answers.netTitle = u"Coast";
    }

    // A channel of n sub-channels (titles "Sub<i>"), each with the given number of news items.
    void WriteChannel(size_t n, const std::vector<size_t>& items = {}) {
        std::vector<std::string> titles;
        std::vector<std::string> links;
        for (size_t s = 0; s < n; ++s) {
            titles.push_back("Sub" + std::to_string(s));
            links.push_back(SubLink(s));
        }
        WriteChannelDoc(titles, links);
        // items may be shorter than n, and the sub-channels past its end then have no news
        // document. WriteChannel(15) writes the channel alone, so a test can add news for just the
        // one it needs.
        for (size_t s = 0; s < items.size(); ++s) {
            WriteNews(s, items[s]);
        }
    }

    void WriteChannelDoc(const std::vector<std::string>& titles,
                         const std::vector<std::string>& links) {
        kjchar path[KJPath::kFullUnits] = {};
        // A failed ASSERT ends this helper but not the test, which would go on without the
        // document.
        ASSERT_EQ(KJListCache::FeedPath(kClass, XMLREQ_CHANNEL, path, 1), 1u);
        // Opening truncates, so a second call replaces the channel, as tests of a fresh file need.
        // The unnamed stream closes at the end of the statement, and the document is complete
        // before the board reads it.
        std::ofstream(KJFile::ToLocalPath(path), std::ios::binary)
            << "<?xml version=\"1.0\"?><group><name>Coast</name>"
            << Entries("channel", titles, links) << "</group>";
    }

    void WriteNews(size_t s, size_t n, const std::vector<size_t>& untitled = {}) {
        std::vector<std::string> titles;
        std::vector<std::string> links;
        for (size_t i = 0; i < n; ++i) {
            bool none = false;
            // untitled holds item indexes. Such an item keeps its link, so it is still an entry of
            // the document though it has no title.
            for (size_t u : untitled) {
                none = none || u == i;
            }
            titles.push_back(none ? "" : "News " + std::to_string(s) + "." + std::to_string(i));
            links.push_back(ItemLink(s, i));
        }
        WriteFeed(SubLink(s), "<?xml version=\"1.0\"?><channel><title>S</title>" +
                                  Entries("item", titles, links) + "</channel>");
    }

    // The internet tab, then its channel opened by the main screen.
    UINetMan* OpenChannel(uint32_t postResult) {
        Build(TAB_INTERNET);
        // Sets how the network side answers posted requests. The tests use 0 where a cached file
        // is to be shown at once and 1 where the board has to wait for Answer. It is set after
        // Build, so it first applies to what follows the opening of the tab.
        net.SetPostResult(postResult);
        Nav(NAV_OPEN_CHANNEL);
        // Forgets the requests made while opening, so a later Asked reports just what the test's
        // own steps caused.
        net.Take();
        return Board();
    }

    // Gives null when the main screen has no channel board. Opening an item or going back removes
    // the board, so a pointer fetched before such a step must be fetched again.
    UINetMan* Board() const { return dynamic_cast<UINetMan*>(main->GetChannelBoard()); }

    void Nav(uint32_t id, uintptr_t p1 = 0, uintptr_t p2 = 0) {
        // HandleMSG goes to the current receiver, which may be a board by now, so the main screen
        // is put in place first.
        KJTulVe::GetInst()->SetSysMSGHandle(main.get());
        KJTulVe::GetInst()->HandleMSG({id, p1, p2, 0});
    }

    // Hands what the boards posted to the receiver of the moment, as the dispatcher does (the
    // alarm aside); returns it.
    std::vector<_zTMSG> Dispatch() {
        std::vector<_zTMSG> all;
        // Handling a message can post more, so the sink is emptied in rounds until nothing is
        // left. The limit of ten keeps two boards that answer each other from hanging the test.
        for (int round = 0; round < 10; ++round) {
            std::vector<_zTMSG> got = sink->Take();
            if (got.empty()) {
                break;
            }
            for (const _zTMSG& m : got) {
                // Timer messages are not delivered but still appear in the returned list.
                all.push_back(m);
                if (KJWord32(m.id) != MSG_TIMER_FIRED && KJWord32(m.id) != MSG_TIMER_START) {
                    KJTulVe::GetInst()->HandleMSG(m);
                }
            }
        }
        return all;
    }

    void Answer(uintptr_t kind, uintptr_t index) {
        // Calls the board directly, without the dispatcher, so a channel board must be open. index
        // is the sub-channel for a news list.
        Board()->OnSysMSGHandle({ANS_FEED_FILE, kind, index, 0});
    }

    std::vector<std::string> Asked() {
        std::vector<std::string> out;
        for (const std::string& call : net.Take()) {
            if (call.rfind("PostMsg 0x4018", 0) == 0) {
                // "PostMsg 0x4018" has 14 characters and a space follows, so 15 leaves the
                // arguments in the form that NewsAsk builds.
                out.push_back(call.substr(15));
            }
        }
        return out;
    }

    static std::string NewsAsk(size_t s) {
        // The number carries the sub-channel in its low 16 bits: sub-channel 1 gives 131072 + 1 =
        // 131073.
        return "'" + SubLink(s) + "' " + std::to_string((2 << 16) + s) + " 3";
    }

    // Declared before maker, which keeps its address, and therefore destroyed after it.
    KJCallLog boards;
    KJFeedMaker maker{&boards};
};

TEST_F(UINetManTest, BackFromAnItemRestoresTheSubChannelAndTheItem) {
    WriteChannel(15);
    // Only sub-channel 12 has news, so a list found after coming back must belong to the restored
    // selection and not to sub-channel 0.
    WriteNews(12, 30);
    UINetMan* board = OpenChannel(0);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->IsFlashRunning()) << "a fresh channel file may follow";
    for (int i = 0; i < 12; ++i) {
        Key(KEY_DOWN);
    }
    // Moves the focus from the sub-channels to the news, so the next Down keys step through items.
    Key(KEY_RIGHT);
    for (int i = 0; i < 23; ++i) {
        Key(KEY_DOWN);
    }
    EXPECT_EQ(board->NewsList()->GetIndex(), 23);
    Key(KEY_SOFT_LEFT);
    // The board hands the receiver over when it posts its message, before the main screen has
    // acted on it. That is why the board can still be asked for its link on the next line.
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), static_cast<SysMSGInterface*>(main.get()));
    EXPECT_STREQ(board->GetRightUrl(), ItemLink(12, 23).c_str());
    // The main screen now swaps the boards, and the old board pointer must not be used after this.
    Dispatch();
    ASSERT_NE(dynamic_cast<NetContent*>(main->GetNewsItem()), nullptr);
    EXPECT_EQ(main->GetChannelBoard(), nullptr);
    Key(KEY_SOFT_RIGHT);
    Dispatch();
    board = Board();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->SubList()->GetIndex(), 12);
    // The page index is the first row of the page, ten rows to a page: row 12 lies on page 1,
    // which starts at 10, and row 23 on page 2, which starts at 20.
    EXPECT_EQ(board->SubList()->GetPageIndex(), 10);
    EXPECT_EQ(board->SubList()->GetPage(), 1);
    EXPECT_EQ(board->NewsList()->GetIndex(), 23);
    EXPECT_EQ(board->NewsList()->GetPageIndex(), 20);
    EXPECT_EQ(board->NewsList()->GetPage(), 2);
    // The bar counts from 1 while the list's pages count from 0, so page 2 shows as 3.
    EXPECT_EQ(board->ScrollBar()->Valure(), 3);
    EXPECT_NE(board->ScrollBar()->IsVisible(), 0);
    EXPECT_NE(board->NewsList()->IsFocus(), 0);
    // Coming back shows the cached channel without waiting for a fresh one, unlike the first
    // opening above.
    EXPECT_FALSE(board->IsFlashRunning());
    EXPECT_FALSE(board->IsWaitingChannel());
    // The right soft key goes back to the internet tab.
    Key(KEY_SOFT_RIGHT);
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), static_cast<SysMSGInterface*>(main.get()));
    Dispatch();
    EXPECT_EQ(main->GetChannelBoard(), nullptr);
    EXPECT_NE(main->GetContentBoard(), nullptr);
}

TEST_F(UINetManTest, CachedChannelThenTheFreshOneRebuildsBothLists) {
    // The sizes differ so that the counts below tell which list is shown: 12 for the cached first
    // one, 4 after Down, 5 once the fresh channel's news is in.
    WriteChannel(3, {12, 4, 4});
    UINetMan* board = OpenChannel(0);
    ASSERT_NE(board->SubList(), nullptr);
    EXPECT_EQ(board->SubList()->GetListCount(), 3);
    EXPECT_EQ(board->NewsList()->GetListCount(), 12);
    EXPECT_TRUE(board->IsWaitingChannel());
    Key(KEY_DOWN);
    EXPECT_TRUE(Asked().empty()) << "no news list is asked for before the fresh channel file";
    Answer(XMLREQ_NEWS_LIST, 1);
    EXPECT_EQ(board->NewsList()->GetListCount(), 4) << "the cached list of sub-channel 1";
    WriteChannel(2, {5, 4});
    // From here the news request is left pending. The file with five items is already on the card,
    // but the list stays empty until the answer comes.
    net.SetPostResult(1);
    Answer(XMLREQ_CHANNEL, 0);
    EXPECT_FALSE(board->IsWaitingChannel());
    EXPECT_FALSE(board->IsFlashRunning());
    EXPECT_EQ(board->SubList()->GetListCount(), 2);
    EXPECT_EQ(board->SubList()->GetIndex(), 0);
    EXPECT_EQ(Asked(), (std::vector<std::string>{NewsAsk(0)}));
    EXPECT_EQ(board->NewsList()->GetListCount(), 0);
    Answer(XMLREQ_NEWS_LIST, 0);
    EXPECT_EQ(board->NewsList()->GetListCount(), 5);
    EXPECT_EQ(board->NewsList()->GetIndex(), 0);
}

TEST_F(UINetManTest, WaitsForTheChannelFile) {
    UINetMan* board = OpenChannel(1);
    EXPECT_EQ(board->SubList(), nullptr);
    EXPECT_EQ(board->NewsList(), nullptr);
    EXPECT_TRUE(board->IsFlashRunning());
    // Stays false though the animation runs: with no cached channel on show, there is nothing for
    // a fresh file to replace.
    EXPECT_FALSE(board->IsWaitingChannel());
    WriteChannel(2, {3, 3});
    net.SetPostResult(0);
    Answer(XMLREQ_CHANNEL, 0);
    EXPECT_EQ(board->SubList()->GetListCount(), 2);
    EXPECT_EQ(board->NewsList()->GetListCount(), 3) << "cached: shown at once";
}

TEST_F(UINetManTest, EachNewsListIsAskedForOncePerBoardAndAgainAfterAFreshChannel) {
    WriteChannel(3, {3, 3, 3});
    UINetMan* board = OpenChannel(1);
    // Even with the channel on the card, a post result of 1 makes the board wait for this answer
    // before it builds its lists and asks for news.
    Answer(XMLREQ_CHANNEL, 0);
    EXPECT_EQ(Asked(), (std::vector<std::string>{NewsAsk(0)}));
    Answer(XMLREQ_NEWS_LIST, 0);
    Key(KEY_DOWN);
    EXPECT_EQ(Asked(), (std::vector<std::string>{NewsAsk(1)}));
    EXPECT_TRUE(board->IsFlashRunning());
    EXPECT_EQ(board->NewsList()->IsVisible(), 0) << "hidden while its list is awaited";
    Answer(XMLREQ_NEWS_LIST, 1);
    EXPECT_FALSE(board->IsFlashRunning());
    EXPECT_NE(board->NewsList()->IsVisible(), 0);
    // Sub-channels 0 and 1 have both been answered by now, so moving between them posts nothing.
    Key(KEY_UP);
    Key(KEY_DOWN);
    EXPECT_TRUE(Asked().empty());
    // The first Down asks for sub-channel 2. The second wraps to 0 while that answer is still due,
    // and adds no request.
    Key(KEY_DOWN);
    Key(KEY_DOWN);
    EXPECT_EQ(Asked(), (std::vector<std::string>{NewsAsk(2)}))
        << "Down on the last asks for the first, whose list is in";
    EXPECT_EQ(board->SubList()->GetIndex(), 0);
    // A fresh channel file clears the record of which lists are in. The Asked below drops the new
    // request for sub-channel 0, so the last check sees the one for 1 by itself.
    Answer(XMLREQ_CHANNEL, 0);
    Asked();
    Answer(XMLREQ_NEWS_LIST, 0);
    Key(KEY_DOWN);
    EXPECT_EQ(Asked(), (std::vector<std::string>{NewsAsk(1)})) << "asked again";
}

TEST_F(UINetManTest, DownOnTheLastSubChannelAsksForTheFirst) {
    WriteChannel(2, {3, 3});
    UINetMan* board = OpenChannel(1);
    // Sub-channel 0's list is cached: shown at once, and no answer comes for it.
    net.SetPostResult(0);
    Answer(XMLREQ_CHANNEL, 0);
    EXPECT_EQ(board->NewsList()->GetListCount(), 3);
    net.SetPostResult(1);
    // Drops the request for sub-channel 0 that was made along with showing its cached list.
    Asked();
    Key(KEY_DOWN);
    EXPECT_EQ(Asked(), (std::vector<std::string>{NewsAsk(1)}));
    Answer(XMLREQ_NEWS_LIST, 1);
    Key(KEY_DOWN);
    EXPECT_EQ(board->SubList()->GetIndex(), 0);
    // Unlike in the test before, sub-channel 0 was shown from the cache and no answer came for it,
    // so it does not count as in and is asked for on the return.
    EXPECT_EQ(Asked(), (std::vector<std::string>{NewsAsk(0)}));
    EXPECT_STREQ(board->GetSubLink(), SubLink(0).c_str());
    Answer(XMLREQ_NEWS_LIST, 0);
    EXPECT_EQ(board->NewsList()->GetListCount(), 3);
}

TEST_F(UINetManTest, TheScrollBarPagesListsOfMoreThanTen) {
    // Ten is the page size: 10 items need no bar, 11 make two pages and 25 make three.
    WriteChannel(3, {10, 11, 25});
    UINetMan* board = OpenChannel(0);
    EXPECT_EQ(board->ScrollBar()->IsVisible(), 0);
    Key(KEY_DOWN);
    EXPECT_NE(board->ScrollBar()->IsVisible(), 0);
    EXPECT_EQ(board->ScrollBar()->MinValure(), 1);
    EXPECT_EQ(board->ScrollBar()->MaxValure(), 2);
    Key(KEY_DOWN);
    EXPECT_EQ(board->ScrollBar()->MaxValure(), 3);
    Key(KEY_RIGHT);
    // 24 steps from row 0 reach row 24, the last of 25, on the third page. One more Down wraps to
    // row 0, and the bar and the saved item follow.
    for (int i = 0; i < 24; ++i) {
        Key(KEY_DOWN);
    }
    EXPECT_EQ(board->ScrollBar()->Valure(), 3);
    Key(KEY_DOWN);
    EXPECT_EQ(board->NewsList()->GetIndex(), 0);
    EXPECT_EQ(board->SavedItem(2), 0);
    EXPECT_EQ(board->ScrollBar()->Valure(), 1);
    // The hint names the first entry.
    UIBase* hint = nullptr;
    // The hint has no accessor of its own, so it is looked up by id among the board's children.
    for (uint32_t i = 0; i < board->GetUICount(); ++i) {
        if (board->GetUIByIndex(i)->GetID() == UI_ID_HINT) {
            hint = board->GetUIByIndex(i);
        }
    }
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->GetRect().x, 48);
    // The hint sits right under the list, so its y moves with the list's height.
    EXPECT_EQ(hint->GetRect().y, 30 + board->NewsList()->GetHeight());
    bool titled = false;
    for (const KJDrawCall& c : surface.CallsOf("text")) {
        titled = titled || c.text.find(u"News 2.0") != std::u16string::npos;
    }
    EXPECT_TRUE(titled);
    // The bar turns the list's pages.
    board->OnUserMSGHandle({UMSG_SCROLL_CHANGED, UINetMan::kScrollBarId, 3, 0});
    // Bar value 3 is the third page, whose first row is (3 - 1) * 10 = 20. Turning a page selects
    // that row and saves it as the sub-channel's item.
    EXPECT_EQ(board->NewsList()->GetIndex(), 20);
    EXPECT_EQ(board->NewsList()->GetPageIndex(), 20);
    EXPECT_EQ(board->SavedItem(2), 20);
}

TEST_F(UINetManTest, AtMostOneHundredFiftySubChannels) {
    WriteChannel(151);
    UINetMan* board = OpenChannel(1);
    Answer(XMLREQ_CHANNEL, 0);
    EXPECT_EQ(board->SubList()->GetListCount(), 150);
    // With 150 rows the last valid index is 149, so 150 tests the edge and 200 a value well past
    // it. No valid news answer has come, so a list here could only stem from one of these two.
    Answer(XMLREQ_NEWS_LIST, 200);
    Answer(XMLREQ_NEWS_LIST, 150);
    EXPECT_EQ(board->NewsList(), nullptr) << "answers past the rows are ignored";
}

TEST_F(UINetManTest, EntriesWithoutATitleGetNoRow) {
    WriteChannel(1);
    WriteNews(0, 4, {1});
    UINetMan* board = OpenChannel(0);
    // Entry 1 has no title, so rows 0, 1 and 2 stand for entries 0, 2 and 3. The row has to be
    // mapped back to its entry when a link is opened.
    EXPECT_EQ(board->NewsList()->GetListCount(), 3);
    Key(KEY_RIGHT);
    Key(KEY_DOWN);
    Key(KEY_SELECT);
    EXPECT_STREQ(board->GetRightUrl(), ItemLink(0, 2).c_str()) << "row 1 is entry 2";
}

TEST_F(UINetManTest, UnusableLinksAreRefused) {
    struct Case {
        const char* name;
        std::string link;
        bool taken;
    };
    const Case cases[] = {
        {"255 characters", "http://feed.test/" + std::string(238, 'a'), true},
        {"256 characters", "http://feed.test/" + std::string(239, 'a'), false},
        {"not ASCII", "http://feed.test/\xc3\xa9t\xc3\xa9.xml", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        // The first link is valid in each case, so the board opens normally and the second link is
        // met by the Down key.
        WriteChannelDoc({"First", "Second"}, {SubLink(0), c.link});
        WriteNews(0, 3);
        if (c.taken) {
            WriteFeed(c.link, "<?xml version=\"1.0\"?><channel>" +
                                  Entries("item", {"a", "b"}, {ItemLink(1, 0), ItemLink(1, 1)}) +
                                  "</channel>");
        }
        UINetMan* board = OpenChannel(0);
        Key(KEY_DOWN);
        // A refused link leaves an empty one behind, not the link of the sub-channel selected
        // before.
        ASSERT_EQ(std::string(board->GetSubLink()), c.taken ? c.link : "") << c.name;
        // Tip and news list exclude each other: a refused link shows the tip and hides the list, a
        // usable one the reverse.
        EXPECT_EQ(board->TipText() != nullptr, !c.taken) << c.name;
        EXPECT_EQ(board->NewsList()->IsVisible() != 0, c.taken) << c.name;
        if (c.taken) {
            EXPECT_EQ(board->NewsList()->GetListCount(), 2) << c.name;
        }
    }
}

TEST_F(UINetManTest, TheOkButtonHandsItsFirstFocusToTheNewsList) {
    WriteChannel(1, {3});
    UINetMan* board = OpenChannel(0);
    // The first focus is passed on to the news list. The second identical call keeps it on the
    // button, so the board must remember that it has already passed it on once.
    board->SetFocusToUI(board->OkButton(), 1);
    EXPECT_NE(board->NewsList()->IsFocus(), 0);
    board->SetFocusToUI(board->OkButton(), 1);
    EXPECT_NE(board->OkButton()->IsFocus(), 0) << "only the first time";
}

TEST_F(UINetManTest, AFailedFeedRequestShowsTheTip) {
    WriteChannel(1, {3});
    UINetMan* board = OpenChannel(1);
    // The third field names the request that failed. The board is still waiting for its channel
    // file here, and the error has to end that wait and stop the animation.
    board->OnSysMSGHandle({ANS_ERROR, NETERR_RECV_FAILED, REQ_FEED_FILE, 0});
    EXPECT_FALSE(board->IsFlashRunning());
    ASSERT_NE(board->TipText(), nullptr);
    EXPECT_EQ(std::u16string(board->TipText()), u"Tip88");
    // The tip box: its fill, its text, and the clock strip back.
    EXPECT_EQ(Pixel(70, 285), qRgb(32, 17, 229));
    bool tipText = false;
    for (const KJDrawCall& c : surface.CallsOf("text")) {
        // Demands the whole text and a position at the start of the arguments, so the tip counts
        // only when drawn as one piece at 100, 271.
        tipText = tipText || (c.text == u"Tip88" && c.args.rfind("100 271", 0) == 0);
    }
    EXPECT_TRUE(tipText);
}

TEST_F(UINetManTest, BackgroundLinesAndSelection) {
    WriteChannel(2, {3, 3});
    UINetMan* board = OpenChannel(0);
    // The fresh channel file ends the wait and stops the animation before the pixels are read.
    Answer(XMLREQ_CHANNEL, 0);
    root->Root()->RePaint();
    EXPECT_EQ(Pixel(33, 100), qRgb(56, 54, 55));
    EXPECT_EQ(Pixel(34, 100), qRgb(203, 203, 203));
    EXPECT_EQ(Pixel(20, 200), qRgb(228, 228, 228));
    EXPECT_EQ(Pixel(100, 270), qRgb(255, 255, 255));
    // The selected sub-channel in the focused colour.
    const _zTRECT list = board->SubList()->GetRect();
    bool selected = false;
    // Scans one pixel column over the list's height, so the check does not depend on which y the
    // selected row has.
    for (int y = list.y; y < list.y + board->SubList()->GetHeight(); ++y) {
        selected = selected || Pixel(10, y) == qRgb(32, 173, 229);
    }
    EXPECT_TRUE(selected);
    // The clock strip at the bottom.
    EXPECT_EQ(SlotAt(176, 297), 250);
    EXPECT_EQ(SlotAt(10, 297), 248);
    EXPECT_EQ(SlotAt(230, 297), 246);
}
}  // namespace
