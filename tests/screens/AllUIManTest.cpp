// The content board of the catalogue tabs on the real root board under the real main screen, with
// the recording network side (scripted request results, fees), the shared lists filled as the
// network side leaves them and its answers handed to the board as the receiver gets them.
#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJStats.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "net/KJNetDef.h"
#include "screens/content/AllUIMan.h"
#include "screens/content/KJContentText.h"
#include "screens/main/ISectionBoardMaker.h"
#include "screens/main/KJMainMenu.h"
#include "screens/main/KJNavID.h"
#include "screens/main/SelNetBoard.h"
#include "tests/screens/KJContentBoardMaker.h"
#include "tests/screens/KJMainFixture.h"
#include "tests/support/KJCatalogueLists.h"
#include "tests/support/KJRecordingSeams.h"
#include "ui/UIFlash.h"
#include "ui/UIList.h"
#include "ui/UIMsgID.h"
#include "ui/UIScrollBar.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {


// Widens byte by byte, which gives the right text for ASCII only.
std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The order in a test matters: the network mode, shared lists, saved position and request result
// are set first, then the board is built from them. Later changes to the shared lists show up only
// through an answer or a move.
class ContentBoard : public KJMainFixture {
protected:
    void SetUp() override {
        KJMainFixture::SetUp();
        SetNetMode(NETMODE_ONLINE);
    }
    // Has to run before the board is built for the opening to see the mode.
    static void SetNetMode(uint8_t mode) {
        KJGStatus::GetInst()->ChangeTulveIni([&](_zTTULVEINI& ini) {
            ini.netMode = mode;
            ini.screenClass = 4;
        });
    }
    static void SaveStats(uint8_t tab, _zStatsIdx pos) {
        KJGStatus::GetInst()->GetStats()->SetTopStats(static_cast<char>(tab), pos);
    }
    AllUIMan* Board() const { return static_cast<AllUIMan*>(main->GetContentBoard()); }
    // Discards the messages and requests of the opening, so later checks see only what the test
    // causes. A test of the opening requests themselves calls Build instead.
    void Open(uint8_t tab) {
        Build(tab);
        sink->Take();
        net.Take();
    }
    // Enters at the root board and travels down the focus chain, so the focus must be set before
    // the first key.
    void Key(uint32_t key) { root->Root()->MSGHandle({MSG_KEY_UP, key, 0, 0}); }
    // Follows the current receiver, so the same call can reach the board, the main screen or the
    // network chooser, depending on who holds that role.
    int Answer(uint32_t id, uintptr_t p1, uintptr_t p2) {
        return KJTulVe::GetInst()->GetSysMSGHandle()->OnSysMSGHandle({id, p1, p2, 0});
    }
    // Takes two steps: the root first gives the board the focus, then the board passes it to its
    // left list.
    void FocusLeft() {
        root->Root()->SetFocusToUI(Board(), 1);
        Board()->BackSetFocus();
    }
    std::u16string BusyText() const {
        UIFlash* flash = main->GetMenuBar()->GetFlash();
        return flash != nullptr && main->GetMenuBar()->GetFlashState() == 1 ? flash->GetText()
                                                                          : u"";
    }

    KJRecordingNet net;
    KJContentBoardMaker maker;
};

// The requests' results on tabs 1 to 3 in both network-use modes.
TEST_F(ContentBoard, RequestResultsDecideWhatShowsAtOnce) {
    struct Case {
        uint32_t result;
        uint8_t mode;
        const char16_t* busy;
        uint32_t hotPending;
        uint32_t classPending;
        size_t leftRows;
    };
    // Results 0 and 2 use the cached lists at once: the hot row plus two categories make 3 left
    // rows. Result 1 leaves both requests pending with the hot row alone. With the network off,
    // Tip72 replaces the other busy texts, but the lists and pending flags still follow the
    // result.
    const Case cases[] = {
        {0, NETMODE_ONLINE, u"", 0, 0, 3},     {2, NETMODE_ONLINE, u"Tip91", 0, 0, 3},
        {1, NETMODE_ONLINE, u"Tip2", 1, 1, 1}, {0, NETMODE_NONE, u"Tip72", 0, 0, 3},
        {2, NETMODE_NONE, u"Tip72", 0, 0, 3},  {1, NETMODE_NONE, u"Tip72", 1, 1, 1},
    };
    for (uint8_t tab = TAB_MAGAZINE; tab <= TAB_BOOK; ++tab) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(tab) + " r " + std::to_string(c.result) + " mode " +
                         std::to_string(c.mode));
            SetNetMode(c.mode);
            // The category and title lists are shared by the tabs, so they are filled again before
            // each build.
            KJFillClassList({{u"Sea", 3}, {u"Food", 2}});
            KJFillCatalogList(KJNumberedTitles(3));
            net.SetPostResult(c.result);
            Build(tab);
            const std::string t = std::to_string(tab);
            // The categories are asked for before the hot titles. Build is used rather than Open
            // because Open would already have taken these two lines.
            EXPECT_EQ(net.Take(), (std::vector<std::string>{"PostMsg 0x400a " + t + " 0 3",
                                                            "PostMsg 0x4002 " + t + " 2 3"}));
            EXPECT_EQ(BusyText(), c.busy);
            EXPECT_EQ(Board()->GetHotPending(tab), c.hotPending);
            EXPECT_EQ(Board()->GetClassPending(tab), c.classPending);
            EXPECT_EQ(Rows(Board()->GetLeftList()).size(), c.leftRows);
            EXPECT_EQ(Rows(Board()->GetLeftList())[0], u"T26");
            EXPECT_EQ(Shown(Board()->GetHotList()), c.result != 1);
            EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), Board()->Receiver());
        }
    }
}

TEST_F(ContentBoard, SavedCategoryRowWithNothingCachedWaitsForTheCategories) {
    SaveStats(TAB_MAGAZINE, {3, 0, 0, 0});
    // Leaves another tab's categories in the shared list, as after a change of tab. With result 1
    // the board must not take them for its own.
    KJFillClassList({{u"Stale", 4}});
    net.SetPostResult(1);
    Open(TAB_MAGAZINE);
    EXPECT_EQ(Rows(Board()->GetLeftList()), (std::vector<std::u16string>{u"T26"}));
    EXPECT_FALSE(Shown(Board()->GetTypeList())) << "another tab's categories are not shown";
    EXPECT_EQ(net.Take(), std::vector<std::string>{}) << "no hot request for a category row";

    // The new categories have to be in the shared list before the answer, which only says that
    // they arrived. Three of them and the hot row make 4 rows, so the saved row 3 can now be
    // selected.
    KJFillClassList({{u"A", 2}, {u"B", 2}, {u"C", 12}});
    EXPECT_EQ(Answer(ANS_LIST, TAB_MAGAZINE, LISTSUB_CLASS), 1);
    EXPECT_EQ(net.Take(), std::vector<std::string>{"UpdateMagList 0x3011 1 4"});
    EXPECT_EQ(Rows(Board()->GetLeftList()).size(), 4u);
    EXPECT_EQ(Board()->GetLeftList()->GetIndex(), 3);
    EXPECT_FALSE(Shown(Board()->GetTypeList())) << "the right side waits for a move";
}

TEST_F(ContentBoard, CategorySizesDecideTheScrollBar) {
    struct Case {
        int entries;
        size_t rows;
        bool bar;
        int16_t pages;
    };
    // A page has 10 rows and the list takes at most 64, so 70 entries give 64 rows on 7 pages. Ten
    // entries fit one page and need no bar, and the eleventh brings the bar with 2 pages.
    for (const Case& c : {Case{10, 10, false, 0}, Case{11, 11, true, 2}, Case{70, 64, true, 7}}) {
        SCOPED_TRACE(c.entries);
        KJFillClassList({{u"Big", c.entries}});
        KJFillCatalogList({});
        // The old board must be gone before the position is set, or its own saving could replace
        // it.
        Drop();
        SaveStats(TAB_NEWSPAPER, {1, 0, 0, 0});
        Open(TAB_NEWSPAPER);
        UIList* types = Board()->GetTypeList();
        ASSERT_TRUE(Shown(types));
        EXPECT_EQ(Rows(types).size(), c.rows);
        EXPECT_EQ(Rows(types)[0], u"Big 0");
        UIScrollBar* bar = Board()->GetScrollBar();
        EXPECT_EQ(Shown(bar), c.bar);
        if (c.bar) {
            EXPECT_EQ(bar->MaxValure(), c.pages);
            EXPECT_EQ(bar->Valure(), 1);
        }
        // The helper's category titles are numbered from 100, so row 0 is title 100.
        EXPECT_EQ(Board()->GetCurSelNameIDNotBook(), 100u);
    }
}

// 25 titles wrap from a page's middle, 20 from a page's last row.
TEST_F(ContentBoard, TypeListPagesFollowTheKeysAndWrapToPageOne) {
    for (int rows : {25, 20}) {
        SCOPED_TRACE(rows);
        KJFillClassList({{u"Big", rows}});
        Drop();
        SaveStats(TAB_MAGAZINE, {1, 0, 0, 0});
        Open(TAB_MAGAZINE);
        // The board needs the focus before its child list can receive keys from the root.
        root->Root()->SetFocusToUI(Board(), 1);
        Board()->SetFocusToUI(Board()->GetTypeList(), 1);
        // Ten moves from row 0 reach row 10, the first row of page 2.
        for (int i = 0; i < 10; ++i) {
            Key(KEY_DOWN);
        }
        EXPECT_EQ(Board()->GetTypePage(), 2);
        EXPECT_EQ(Board()->GetScrollBar()->Valure(), 2);
        // With 25 titles this goes on to row 24 in the middle of page 3, and with 20 to row 19,
        // the last of page 2.
        for (int i = 10; i < rows - 1; ++i) {
            Key(KEY_DOWN);
        }
        EXPECT_EQ(Board()->GetTypeList()->GetIndex(), rows - 1);
        Key(KEY_DOWN);
        EXPECT_EQ(Board()->GetTypeList()->GetIndex(), 0) << "the list wraps";
        EXPECT_EQ(Board()->GetTypePage(), 1);
        EXPECT_EQ(Board()->GetScrollBar()->Valure(), 1);
    }
}

// The left list has three rows here, the hot row and two categories, so the third Down wraps.
TEST_F(ContentBoard, LeftListMovesSwitchTheRightSide) {
    KJFillClassList({{u"A", 3}, {u"B", 4}});
    KJFillCatalogList(KJNumberedTitles(3));
    Open(TAB_MAGAZINE);
    FocusLeft();
    EXPECT_TRUE(Shown(Board()->GetHotList()));
    Key(KEY_DOWN);
    EXPECT_FALSE(Shown(Board()->GetHotList()));
    EXPECT_FALSE(Shown(Board()->GetInfoList(0)));
    EXPECT_EQ(Rows(Board()->GetTypeList()).size(), 3u);
    Key(KEY_DOWN);
    EXPECT_EQ(Rows(Board()->GetTypeList()).size(), 4u);
    // Moving between categories needs no request, because their titles are already in the shared
    // list.
    EXPECT_EQ(net.Take(), std::vector<std::string>{});
    Key(KEY_DOWN);
    EXPECT_EQ(Board()->GetLeftList()->GetIndex(), 0) << "wrapped to the hot row";
    EXPECT_TRUE(Shown(Board()->GetHotList()));
    EXPECT_FALSE(Shown(Board()->GetTypeList()));
    EXPECT_GE(net.Count("PostMsg 0x4002 1 2 3"), 2u) << "the hot list asked for again";
    // Up on the first row goes on to the main screen: the tab bar takes the focus.
    Key(KEY_UP);
    EXPECT_NE(Board()->IsFocus(), 1);
}

// The scroll bar reports under the type list's id, so the board has to tell the two apart by the
// message id. Page 3 starts at row (3 - 1) * 10 = 20, which is title 120.
TEST_F(ContentBoard, ScrollMessagesAndTheTypeListShareTheirId) {
    KJFillClassList({{u"Big", 25}});
    SaveStats(TAB_MAGAZINE, {1, 0, 0, 0});
    Open(TAB_MAGAZINE);
    EXPECT_EQ(Board()->OnUserMSGHandle({UMSG_SCROLL_CHANGED, AllUIMan::kTypeListId, 3, 0}), 1);
    EXPECT_EQ(Board()->GetTypePage(), 3);
    EXPECT_EQ(Board()->GetTypeList()->GetIndex(), 20);
    Board()->OnUserMSGHandle({UMSG_LIST_OK, AllUIMan::kTypeListId, 20, 0});
    EXPECT_EQ(Posted(NAV_OPEN_TITLE), 1u) << "a list message of the same id opens the title";
    EXPECT_EQ(Board()->GetCurSelNameIDNotBook(), 120u);
}

// Hot windows of n records: Down through them and back Up, with both wraps.
TEST_F(ContentBoard, HotWindowMovesAndWraps) {
    struct Case {
        int n;
        std::vector<int32_t> topsDown; // hotTop after each Down from row 1 on
        bool bar;
    };
    // The window shows two records. Once the lower row is selected, each Down moves the top by one
    // until it reaches n - 2, and the next returns it to 0: five records give 1, 2, 3, 0. One or
    // two records never move the top and get no bar.
    const Case cases[] = {
        {1, {0, 0}, false}, {2, {0, 0}, false}, {3, {1, 0}, true}, {5, {1, 2, 3, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        KJFillClassList({});
        KJFillCatalogList(KJNumberedTitles(c.n));
        // The last board saved its positions as it went.
        Drop();
        SaveStats(TAB_MAGAZINE, {});
        Open(TAB_MAGAZINE);
        FocusLeft();
        // Right moves the focus from the left list to the hot list, which the assertion below
        // confirms before more keys are sent.
        Key(KEY_RIGHT);
        UIList* hot = Board()->GetHotList();
        ASSERT_EQ(hot->IsFocus(), 1);
        EXPECT_EQ(Rows(hot).size(), static_cast<size_t>(std::min(c.n, 2)));
        EXPECT_EQ(Shown(Board()->GetScrollBar()), c.bar);
        // The second panel describes the lower record, so it is hidden when there is just one.
        EXPECT_EQ(Shown(Board()->GetInfoList(1)), c.n > 1);
        // The first Down only moves the selection inside the window, or leaves it on row 0 when
        // there is a single record.
        Key(KEY_DOWN);
        EXPECT_EQ(Board()->GetHotCurSelIndex(), c.n > 1 ? 1 : 0);
        EXPECT_EQ(Board()->GetHotBottom(), c.n > 1 ? 1 : 0) << "never a missing record";
        for (int32_t top : c.topsDown) {
            Key(KEY_DOWN);
            EXPECT_EQ(Board()->GetHotTop(), top);
            // Hot pages are counted from 1 and advance with each step of the top, not with each
            // full window.
            EXPECT_EQ(Board()->GetHotPage(), top + 1);
            if (c.bar) {
                EXPECT_EQ(Board()->GetScrollBar()->Valure(), top + 1);
            }
            ASSERT_NE(Board()->GetHotCurSel(), nullptr);
        }
        if (c.n > 2) {
            // The last Down wrapped to the start with row 0 selected; Up there wraps to the end.
            EXPECT_EQ(hot->GetIndex(), 0);
            EXPECT_EQ(Board()->GetHotCurSel()->magId, 1u);
            // With five records the top becomes 3, record 5 is selected and the bar shows 4.
            Key(KEY_UP);
            EXPECT_EQ(Board()->GetHotTop(), c.n - 2);
            EXPECT_EQ(Board()->GetHotCurSel()->magId, static_cast<uint32_t>(c.n));
            EXPECT_EQ(Board()->GetScrollBar()->Valure(), c.n - 1);
        }
    }
}

TEST_F(ContentBoard, ChoosingAHotTitleHandsTheReceiverBackFirst) {
    KJFillCatalogList(KJNumberedTitles(4));
    Open(TAB_BOOK);
    FocusLeft();
    Key(KEY_RIGHT);
    Key(KEY_SELECT);
    // Takes the messages whole instead of counting them, which also proves that nothing else was
    // posted.
    std::vector<_zTMSG> posted = sink->Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, NAV_OPEN_TITLE);
    EXPECT_EQ(posted[0].p1, 0u);
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), static_cast<SysMSGInterface*>(main.get()));
    EXPECT_EQ(Board()->GetHotCurSel()->magId, 1u);

    // A tap on the lower row chooses the lower record even with the upper row selected.
    KJTulVe::GetInst()->SetSysMSGHandle(Board());
    Board()->OnUserMSGHandle({UMSG_LIST_TAPPED, AllUIMan::kHotListId, 1, 0});
    EXPECT_EQ(Posted(NAV_OPEN_TITLE), 1u);
    EXPECT_EQ(Board()->GetHotCurSel()->magId, 2u);
    EXPECT_EQ(Board()->GetHotCurSelIndex(), 1);
    // On the hot row the current title id comes from the selected hot record, not from the type
    // list.
    EXPECT_EQ(Board()->GetCurSelNameIDNotBook(), 2u);

    // OK on the left list posts nothing: the focus moves right.
    FocusLeft();
    Key(KEY_SELECT);
    EXPECT_EQ(Posted(NAV_OPEN_TITLE), 0u);
    EXPECT_EQ(Board()->GetHotList()->IsFocus(), 1);
}

// An answer counts only if its tab is the one on show, even though the shared list it announces is
// used by other tabs too.
TEST_F(ContentBoard, AnswersOfTheTabRefreshAndOthersChangeNothing) {
    KJFillCatalogList(KJNumberedTitles(2));
    net.SetPostResult(1);
    Open(TAB_MAGAZINE);
    EXPECT_FALSE(Shown(Board()->GetHotList()));
    // The list now holds three titles, so a wrongly accepted answer would make the hot list
    // visible.
    KJFillCatalogList(KJNumberedTitles(3));
    for (uint32_t id : {ANS_LIST, ANS_LIST_PICS}) {
        Answer(id, TAB_NEWSPAPER, LISTSUB_HOT);
    }
    EXPECT_EQ(net.Take(), std::vector<std::string>{});
    EXPECT_FALSE(Shown(Board()->GetHotList()));
    Answer(ANS_LIST, TAB_MAGAZINE, LISTSUB_HOT);
    // Two rows for three titles, since the hot list holds only the window.
    EXPECT_EQ(Rows(Board()->GetHotList()).size(), 2u);
    EXPECT_EQ(BusyText(), u"Tip2") << "only the pictures stop the animation";
    Answer(ANS_LIST, TAB_MAGAZINE, LISTSUB_HOT);
    Answer(ANS_LIST, TAB_MAGAZINE, LISTSUB_EXTRA_FLAG | LISTSUB_HOT);
    // Each answer passes on one update, a repeated one included. The extra flag is stripped first,
    // so the third line has the same subtype 2 as the others.
    EXPECT_EQ(net.Take(), (std::vector<std::string>{"UpdateMagList 0x3011 1 2",
                                                    "UpdateMagList 0x3011 1 2",
                                                    "UpdateMagList 0x3011 1 2"}));
    // The picture answer's subtype is passed on unchanged: 0x12 appears as decimal 18.
    Answer(ANS_LIST_PICS, TAB_MAGAZINE, 0x12);
    EXPECT_EQ(net.Take(), std::vector<std::string>{"UpdateMagList 0x3005 1 18"});
    EXPECT_EQ(BusyText(), u"");
}

// The update for the hot titles still goes out, but the right side belongs to the selected
// category and must not be switched.
TEST_F(ContentBoard, HotListAnswerOnACategoryRowLeavesTheTypeList) {
    KJFillClassList({{u"A", 3}});
    SaveStats(TAB_MAGAZINE, {1, 0, 0, 0});
    Open(TAB_MAGAZINE);
    Answer(ANS_LIST, TAB_MAGAZINE, LISTSUB_HOT);
    EXPECT_EQ(net.Take(), std::vector<std::string>{"UpdateMagList 0x3011 1 2"});
    EXPECT_TRUE(Shown(Board()->GetTypeList()));
    EXPECT_EQ(Rows(Board()->GetTypeList()).size(), 3u);
}

// Sizes below 1024 stay in K. Above that the tenths are cut, not rounded: 2047 is 1 and 1023/1024,
// shown as 1.9M. A price has its units in the high byte and its tenths in the low one, so 0x0305
// is 3.5. The third argument forces 0.0 even without a known price, and the fourth decides between
// 0.0 and 0 for a zero.
TEST_F(ContentBoard, FormattersOfSizesAndPrices) {
    EXPECT_EQ(KJSizeText(1023), u"1023K");
    EXPECT_EQ(KJSizeText(1024), u"1.0M");
    EXPECT_EQ(KJSizeText(1536), u"1.5M");
    EXPECT_EQ(KJSizeText(2047), u"1.9M");
    EXPECT_EQ(KJSizeText(3072 + 1000), u"3.9M");
    EXPECT_EQ(KJPriceText(true, 0x0305, false, true, u"--"), u"3.5");
    EXPECT_EQ(KJPriceText(true, 0, false, true, u"--"), u"0.0");
    EXPECT_EQ(KJPriceText(true, 0, false, false, u"--"), u"0");
    EXPECT_EQ(KJPriceText(false, 0, false, true, u"--"), u"--");
    EXPECT_EQ(KJPriceText(true, 0x0305, true, true, u"--"), u"0.0");
    EXPECT_EQ(KJPriceText(false, 0, true, true, u"--"), u"0.0");
}

// The panels' lines by tab, with texts shorter than the positions they are cut at.
TEST_F(ContentBoard, InformationLinesByTab) {
    // Only title 1 gets a fee, so title 2 shows the -- of an unknown price.
    net.SetFee(1, 0x0305);
    KJFillCatalogList({{1, u"One", u"2026-12, 7", u"Ann", 4, 2047, 1, 0},
                       {2, u"Two", u"No", u"", 1, 0, 4, 1536}});
    Open(TAB_MAGAZINE);
    // Texts 0 to 3 belong to the first record and 4 to 7 to the second. The date "2026-12, 7" is
    // cut by position: 2026 from 0, 12 from 5 and the 7 from 9. "No" ends before the later
    // positions, so those parts come out empty.
    EXPECT_EQ(Board()->GetInfoText(0), u"T347");
    EXPECT_EQ(Board()->GetInfoText(1), u"2026T11412T115");
    EXPECT_EQ(Board()->GetInfoText(2), u"T363.5");
    EXPECT_EQ(Board()->GetInfoText(3), u"T381.9M");
    EXPECT_EQ(Board()->GetInfoText(4), u"T34");
    EXPECT_EQ(Board()->GetInfoText(5), u"NoT114T115");
    EXPECT_EQ(Board()->GetInfoText(6), u"T36--");
    EXPECT_EQ(Board()->GetInfoText(7), u"T381.5M");
    EXPECT_EQ(Rows(Board()->GetInfoList(0)).size(), 4u);

    Open(TAB_NEWSPAPER);
    // This tab takes the date from position 2 on, which leaves nothing of the two-letter "No".
    EXPECT_EQ(Board()->GetInfoText(0), u"Tip62");
    EXPECT_EQ(Board()->GetInfoText(1), u"26-12, 7");
    EXPECT_EQ(Board()->GetInfoText(5), u"");

    Open(TAB_BOOK);
    // A book has no second line, so its panel has three rows, yet price and size keep the text
    // indexes 2 and 3.
    EXPECT_EQ(Board()->GetInfoText(0), u"Tip61Ann");
    EXPECT_EQ(Rows(Board()->GetInfoList(0)),
              (std::vector<std::u16string>{u"Tip61Ann", u"T363.5", u"T381.9M"}));
    EXPECT_EQ(Rows(Board()->GetInfoList(1)).size(), 3u);

    // In this account mode the price reads 0.0 for both titles, whether or not a fee is known. The
    // board is opened again to rebuild its lines.
    KJGStatus::GetInst()->ChangeTulveIni([](_zTTULVEINI& ini) { ini.accountMode = 2; });
    Open(TAB_BOOK);
    EXPECT_EQ(Board()->GetInfoText(2), u"T360.0");
    EXPECT_EQ(Board()->GetInfoText(6), u"T360.0");
}

TEST_F(ContentBoard, PriceLineIsRed) {
    // The high byte 0x0C is 12 and the low byte 5, which gives 12.5.
    net.SetFee(1, 0x0C05);
    KJFillCatalogList(KJNumberedTitles(2));
    for (uint8_t tab : {TAB_MAGAZINE, TAB_BOOK}) {
        SCOPED_TRACE(tab);
        Open(tab);
        root->Root()->RePaint();
        // Book panels have one line fewer above the price, so it sits a row higher than on the
        // magazine tab.
        const int16_t priceRow = tab == TAB_BOOK ? 1 : 2;
        UIList* panel = Board()->GetInfoList(0);
        EXPECT_EQ(panel->GetItem(priceRow)->text, u"T3612.5");
        // The red of the price row's text in the surface's picture.
        const _zTRECT r = panel->GetRect();
        const int rowY = 34 + r.y + priceRow * panel->GetHeight();
        int redPixels = 0;
        for (int y = rowY; y < rowY + panel->GetHeight(); ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                QColor c = surface.GetPixmap()->pixelColor(x, y);
                // The limits accept strong red only, leaving out white, grey and the blended edges
                // of the letters. Asking for more than 5 such pixels keeps the check independent
                // of the exact font.
                redPixels += c.red() > 200 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
            }
        }
        EXPECT_GT(redPixels, 5);
    }
}

TEST_F(ContentBoard, TipBubbleSizeFollowsTheText) {
    struct Case {
        const char* text;
        const char* bubble;
        int x;
    };
    // The bubble widens with the text from 80 to 170, and at 15 letters it doubles its height from
    // 20 to 40 for a second line.
    const Case cases[] = {{"abcde", "70,100,80,20", 70},
                          {"abcdefg", "50,100,100,20", 50},
                          {"abcdefghijk", "35,100,145,20", 35},
                          {"abcdefghijklmno", "25,100,170,40", 25}};
    Open(TAB_MAGAZINE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        surface.Clear();
        std::u16string text = U(c.text);
        Board()->AddTiShi(1, text.c_str());
        // Overwrites the caller's buffer, so a board that had kept the pointer would now return a
        // row of x.
        text.assign(text.size(), u'x');
        std::vector<KJDrawCall> fills = surface.CallsOf("fillround");
        ASSERT_FALSE(fills.empty());
        // Compares only the start of the recorded arguments, the position and size, and ignores
        // what follows.
        EXPECT_EQ(fills.back().args.substr(0, std::string(c.bubble).size()), c.bubble);
        EXPECT_EQ(Board()->GetTipText(), U(c.text)) << "the tip keeps its own copy";
        // Row 117 crosses the bubble near its bottom. For a left edge of 70, pixel 71 must have
        // the fill colour and pixel 68 must not.
        EXPECT_EQ(surface.GetPixmap()->pixelColor(c.x + 1, 117), QColor(32, 173, 229));
        EXPECT_NE(surface.GetPixmap()->pixelColor(c.x - 2, 117), QColor(32, 173, 229));
    }
    Board()->AddTiShi(0, nullptr);
    EXPECT_EQ(Board()->GetTipText(), u"");
}

// The second board knows the first one's state only through the saved statistics. Two Downs leave
// the top at 1 with the lower row selected, which is record 1 + 1 + 1 = 3.
TEST_F(ContentBoard, RecreatedBoardRestoresItsPositions) {
    KJFillClassList({{u"A", 3}, {u"B", 15}});
    KJFillCatalogList(KJNumberedTitles(5));
    Open(TAB_MAGAZINE);
    FocusLeft();
    Key(KEY_RIGHT);
    Key(KEY_DOWN);
    Key(KEY_DOWN);
    ASSERT_EQ(Board()->GetHotTop(), 1);
    Open(TAB_MAGAZINE);
    EXPECT_EQ(Board()->GetHotTop(), 1);
    EXPECT_EQ(Board()->GetHotList()->GetIndex(), 1);
    EXPECT_EQ(Board()->GetHotCurSel()->magId, 3u);

    FocusLeft();
    // Two moves from the hot row select category B, whose 15 titles identify it after the next
    // opening.
    Key(KEY_DOWN);
    Key(KEY_DOWN);
    Open(TAB_MAGAZINE);
    EXPECT_EQ(Board()->GetLeftList()->GetIndex(), 2);
    EXPECT_EQ(Rows(Board()->GetTypeList()).size(), 15u);
}

TEST_F(ContentBoard, FailedListsShowTheirTipAndStopWaiting) {
    // Both requests are pending in each pass, and the failure of either one is enough to end the
    // waiting.
    for (uint32_t request : {REQ_CLASS_LIST, REQ_LIST_BY_TYPE}) {
        SCOPED_TRACE(request);
        net.SetPostResult(1);
        Open(TAB_MAGAZINE);
        ASSERT_EQ(BusyText(), u"Tip2");
        EXPECT_EQ(Answer(ANS_ERROR, 7, request), 1);
        EXPECT_EQ(Board()->GetTipText(), u"Tip88");
        EXPECT_EQ(BusyText(), u"");
    }
    // The tip depends on the error code: a failed connection, 6 and the 7 used above each lead to
    // a different text.
    Answer(ANS_ERROR, NETERR_CONNECT_FAILED, REQ_ACCOUNT);
    EXPECT_EQ(Board()->GetTipText(), u"Tip111");
    Answer(ANS_ERROR, 6, REQ_ACCOUNT);
    EXPECT_EQ(Board()->GetTipText(), u"Tip81");
    Answer(MSG_STORE_WRITE_FAILED, 0, 0);
    EXPECT_EQ(Board()->GetTipText(), u"Tip154");
    Answer(ANS_FRONT_PROGRESS, 1, 1);
    EXPECT_EQ(net.Take(), std::vector<std::string>{"StopStreamLoad"});
}

} // namespace

namespace {

// A link that fails before a request: the chooser covers the board and the main screen's bar
// until it closes.
TEST_F(ContentBoard, TheChooserCoversTheBoardUntilItCloses) {
    // Only a successful connection repeats the two requests of the opening. After a cancelled or
    // failed choice the board comes back without asking for anything.
    const struct {
        uint32_t failure;
        uintptr_t result;
        std::vector<std::string> asked; // once closed
    } table[] = {{ANS_NET_DOWN, NETSEL_CONNECTED, {"PostMsg 0x400a 1 0 3", "PostMsg 0x4002 1 2 3"}},
                 {ANS_NET_FAILED, NETSEL_CANCELLED, {}},
                 {ANS_NET_DOWN, NETSEL_FAILED, {}}};
    for (const auto& c : table) {
        const uint32_t failure = c.failure;
        KJFillClassList({{u"Sea", 3}, {u"Food", 2}});
        KJFillCatalogList(KJNumberedTitles(3));
        Open(TAB_MAGAZINE);
        // The board stays alive under the chooser, so this pointer remains valid through the whole
        // pass.
        AllUIMan* board = Board();
        EXPECT_EQ(Answer(failure, 0, 0), 1);
        // The receiver itself must now be the chooser; the cast gives null for any other type.
        auto* chooser = dynamic_cast<SelNetBoard*>(KJTulVe::GetInst()->GetSysMSGHandle());
        ASSERT_NE(chooser, nullptr) << std::hex << failure;
        EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 1);
        EXPECT_FALSE(Shown(board));
        EXPECT_FALSE(Shown(main->GetMenuBar()));
        // IsDisable returns 0 while the bar is covered and 1 once it is back, so read the value,
        // not the name.
        EXPECT_EQ(main->GetMenuBar()->IsDisable(), 0);
        EXPECT_TRUE(main->IsNetSelOpen());
        EXPECT_TRUE(chooser->IsFocus());
        EXPECT_EQ(Answer(ANS_NET_DOWN, 0, 0), 1) << "a second failure reaches the chooser";
        EXPECT_EQ(chooser->GetState(), SelNetBoard::STATE_FAILED);
        // The chooser still holds the receiver, while the closing message has to reach the board.
        KJTulVe::GetInst()->SetSysMSGHandle(board);
        net.Take();
        EXPECT_EQ(Answer(NAV_NETSEL_CLOSED, c.result, NETSEL_CMWAP), 1);
        EXPECT_EQ(net.Take(), c.asked) << "the requests the failed check dropped";
        EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 0);
        EXPECT_TRUE(Shown(board));
        EXPECT_TRUE(Shown(main->GetMenuBar()));
        EXPECT_EQ(main->GetMenuBar()->IsDisable(), 1);
        EXPECT_FALSE(main->IsNetSelOpen());
        EXPECT_TRUE(board->IsFocus());
        EXPECT_TRUE(board->GetLeftList()->IsFocus());
        // The chooser has left the root by now, so its pointer must not be used past this point.
        EXPECT_EQ(root->Root()->GetUI(SelNetBoard::kBoardId), nullptr);
        EXPECT_EQ(Answer(NAV_NETSEL_CLOSED, NETSEL_CONNECTED, NETSEL_CMWAP), 1);
        EXPECT_TRUE(net.Take().empty()) << "a late second close finds nothing to close";
    }
}

// The payment prompts run first for every message; the board's own handling follows.
TEST_F(ContentBoard, PaymentAnswersBecomeTheBoardsTip) {
    // An empty tip means the answer cleared the old one, and Tip174 in the last row means that
    // pictures for another tab left it alone. The account values matter too: a cancelled VIP gives
    // Tip179 or, when cancellable is set, Tip159.
    const struct {
        uint32_t id;
        uintptr_t p1;
        uintptr_t p2;
        uint8_t subscribed;
        uint8_t cancellable;
        const char16_t* tip; // after a payment tip was shown
    } table[] = {
        {ANS_ERROR, PAYERR_NO_SERVICE_NUMBER, REQ_PAY_BY_CARD, 0, 0, u"Tip170"},
        {ANS_ERROR, NETERR_CARD_135, REQ_PAY_BY_CARD, 0, 0, u"Tip180"},
        {ANS_ERROR, 7, REQ_MAG_PICS, 0, 0, u""},
        {ANS_ERROR, NETERR_CONNECT_FAILED, REQ_APPLY_VIP, 0, 0, u"Tip111"},
        {ANS_VIP_APPLIED, 0, 0, 0, 0, u"Tip174"},
        {ANS_VIP_CANCELLED, 0, 0, 1, 0, u"Tip179"},
        {ANS_VIP_CANCELLED, 0, 0, 1, 1, u"Tip159"},
        {ANS_CARD_PAID, 0, 0, 0, 0, u"Tip173"},
        {ANS_PAY_DONE, PAYOP_SMS_TOPUP, 0, 0, 0, u"Tip158"},
        {ANS_PAY_DONE, PAYOP_SMS_MONTHLY_CANCEL, 0, 2, 0, u""},
        {ANS_PAY_DONE, PAYOP_SMS_MONTHLY_CANCEL, 0, 1, 1, u"Tip163"},
        {ANS_LIST_PICS, TAB_NEWSPAPER, 0, 0, 0, u"Tip174"},
    };
    KJFillClassList({{u"Sea", 3}});
    KJFillCatalogList(KJNumberedTitles(3));
    Open(TAB_MAGAZINE);
    for (const auto& c : table) {
        _GET_BALANCE_ACK account{};
        account.smsSubscribed = c.subscribed;
        account.cancellable = c.cancellable;
        // The account is stored before the answer arrives, since the same answer gives different
        // tips for different accounts.
        KJUserInfo::GetInst()->SetUserAccount(account);
        // Puts a known tip in place before each case, so that clearing it and leaving it can be
        // told apart.
        Answer(ANS_VIP_APPLIED, 0, 0);
        ASSERT_EQ(Board()->GetTipText(), u"Tip174");
        Answer(c.id, c.p1, c.p2);
        EXPECT_EQ(Board()->GetTipText(), c.tip) << std::hex << c.id << " " << std::dec << c.p1;
    }
}

} // namespace
