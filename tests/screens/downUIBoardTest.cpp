// The bookcase on the real root board under the real main screen, with the recording network
// side, the shared download list filled as the network side leaves it, the recording file-name
// side and stand-in reading screens; issue files and covers are real files in the device root.
#include "core/KJGStatus.h"
#include "core/KJImage.h"
#include "core/KJMsgID.h"
#include "core/KJProcessValues.h"
#include "core/KJResImage.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "net/KJNetDef.h"
#include "screens/content/KJContentText.h"
#include "screens/content/downUIBoard.h"
#include "screens/main/KJMainMenu.h"
#include "screens/main/KJNavID.h"
#include "screens/main/SelNetBoard.h"
#include "tests/screens/KJBookcaseFixture.h"
#include "tests/support/KJFakeMagNet.h"
#include "tests/support/KJFakeScreens.h"
#include "tests/support/KJRecordingSeams.h"
#include "ui/UIButton.h"
#include "ui/UIList.h"
#include "ui/UIMsgID.h"
#include "ui/UIScrollBar.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include <string>
#include <thread>
#include <vector>

namespace {

// Short form of a download record. The last two fields default to 0, so most cases write just the
// id, the read mark and the kind.
struct Issue {
    uint32_t id;
    // 1 puts an issue in the opened list and 2 in the downloaded list. 0 puts it in neither,
    // unless it is the issue being continued, which is listed as opened whatever its mark.
    uint8_t readMark;
    // The cases use 2 for download missions and 1 for issues meant for the cover lists.
    uint8_t kind;
    uint8_t complete = 0;
    // Adds the mark (T5) to the row text.
    uint8_t otherEdition = 0;
};

// Derives the texts and the title id from the id, so a case can predict what the bookcase shows.
// The record starts zeroed, which leaves the copied strings terminated.
_MAG_LOAD_LIST Make(const Issue& i) {
    _MAG_LOAD_LIST r{};
    r.magId = i.id;
    // Issue 1 belongs to title 901. That number names the magazine cover 901.jpg and returns in
    // the request sent when the issue is read.
    r.titleId = 900 + i.id;
    // Uses the last digit of the id, so issues 2 and 12 share the title M2; tell rows apart by id
    // in longer lists.
    const std::u16string title = u"M" + std::u16string(1, static_cast<char16_t>(u'0' + i.id % 10));
    std::copy(title.begin(), title.end(), r.title);
    // The information panel drops the first eight characters, the year and month with their
    // dashes, and shows Issue M1 for issue 1.
    const std::u16string issue = u"2026-12-Issue " + title;
    std::copy(issue.begin(), issue.end(), r.issue);
    r.readMark = i.readMark;
    r.missionKind = i.kind;
    r.complete = i.complete;
    r.otherEdition = i.otherEdition;
    return r;
}

// Replaces the whole shared list. The bookcase keeps its own rows, so cases that change the
// records call Open again afterwards.
void Fill(const std::vector<Issue>& issues) {
    std::vector<_MAG_LOAD_LIST> records;
    for (const Issue& i : issues) {
        records.push_back(Make(i));
    }
    KJTulVe::GetInst()->GetLoadList()->Refill(records.data(), records.size());
}

// n download missions with ids 1..n.
std::vector<Issue> Missions(uint32_t n) {
    std::vector<Issue> out;
    // Ids start at 1 because 0 in the private settings means that there is no issue to continue.
    for (uint32_t i = 1; i <= n; ++i) {
        out.push_back({i, 0, 2});
    }
    return out;
}

// Sets the issue and the page in one change of the private settings, so the two stay matched. Id 0
// means nothing to continue.
void SetContinue(uint32_t id, uint16_t page) {
    KJUserInfo::GetInst()->ChangePrivateIni([&](_zTPRIVATEINI& p) {
        p.continueMagId = id;
        p.continuePage = page;
        return 0;
    });
}

// Call it before Open. With 1 the first mission counts as running and the pause button comes
// first; with 0 the start button does.
void SetDownloading(uint8_t on) {
    KJUserInfo::GetInst()->ChangePrivateIni([&](_zTPRIVATEINI& p) {
        p.downloading = on;
        return 0;
    });
}

class Bookcase : public KJBookcaseFixture {
protected:
    // The tab-list row chosen as a selection move brings it.
    void Tab(int16_t index) {
        // In account modes 0 and 2 row 1 is continue reading, 2 the opened issues, 3 the
        // downloaded ones and 4 the missions. Mode 1 puts the cooperating media at row 1 and moves
        // these down by one.
        Board()->GetLeftList()->SetIndex(index, 0);
        Board()->OnUserMSGHandle({UMSG_LIST_SEL_CHANGED, downUIBoard::kLeftListId,
                                  static_cast<uintptr_t>(index), 0});
    }
    void Select(int16_t row) {
        // The row counts over the whole list, not within the visible page. The list is moved first
        // so that it agrees with the message that follows.
        Board()->GetRightList()->SetIndex(row, 0);
        Board()->OnUserMSGHandle(
            {UMSG_LIST_SEL_CHANGED, downUIBoard::kRightListId, static_cast<uintptr_t>(row), 0});
    }
    std::vector<uint32_t> SharedOrderIds() const {
        std::vector<uint32_t> out;
        for (const auto& r : KJTulVe::GetInst()->GetLoadList()->Copies<_MAG_LOAD_LIST>()) {
            out.push_back(r.magId);
        }
        return out;
    }
    std::vector<std::u16string> Rows() const {
        std::vector<std::u16string> out;
        UIList* list = Board()->GetRightList();
        for (int16_t i = 0; i < list->GetListCount(); ++i) {
            out.push_back(list->GetItem(i)->text);
        }
        return out;
    }
    // In the mission list 1 marks the running row and 0 a waiting or paused one.
    std::vector<int32_t> Enabled() const {
        std::vector<int32_t> out;
        UIList* list = Board()->GetRightList();
        for (int16_t i = 0; i < list->GetListCount(); ++i) {
            out.push_back(list->GetItem(i)->enable);
        }
        return out;
    }
    // The button at the first place of the button board.
    uint32_t FirstButton() const {
        // The first place holds start or pause in the mission list, so its id tells which state
        // the bookcase shows. An empty button board gives 0.
        UIBoard* b = Board()->GetButtonBoard();
        return b->GetUICount() > 0 ? b->GetUIByIndex(0)->GetID() : 0;
    }
    void WriteIssueFile(const std::string& devicePath) { WriteDeviceFile(devicePath, "KJAG"); }
};

// Modes 0 and 2 share one layout. Mode 1 inserts T26 at row 1, which moves the continue, user and
// found tabs from 1, 5 and 6 to 2, 6 and 7.
TEST_F(Bookcase, TabListHasSevenOrEightRowsByAccountMode) {
    struct Case {
        uint32_t account;
        std::vector<std::u16string> rows;
        int32_t continueTab, userTab, foundTab;
    };
    const Case cases[] = {
        {0, {u"Tip63", u"T27", u"T89", u"T90", u"T91", u"Tip64", u"Tip125"}, 1, 5, 6},
        {2, {u"Tip63", u"T27", u"T89", u"T90", u"T91", u"Tip64", u"Tip125"}, 1, 5, 6},
        {1, {u"Tip63", u"T26", u"T27", u"T89", u"T90", u"T91", u"Tip64", u"Tip125"}, 2, 6, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        SetMode(NETMODE_ONLINE, c.account);
        Open();
        UIList* tabs = Board()->GetLeftList();
        std::vector<std::u16string> rows;
        for (int16_t i = 0; i < tabs->GetListCount(); ++i) {
            rows.push_back(tabs->GetItem(i)->text);
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(Board()->GetContinueTab(), c.continueTab);
        EXPECT_EQ(Board()->GetUserTab(), c.userTab);
        EXPECT_EQ(Board()->GetFoundTab(), c.foundTab);
        // A rebuild must replace the rows, not append to them. The list is fetched again instead
        // of through tabs, so the check holds even if the rebuild makes a new list.
        Board()->ReSetLeftListCoo();
        EXPECT_EQ(Board()->GetLeftList()->GetListCount(), static_cast<int16_t>(c.rows.size()));
        size_t labels = 0;
        for (uint32_t i = 0; i < Board()->GetUICount(); ++i) {
            // The label is recognised by its place, y = 30, so another control put at that height
            // would be counted too.
            labels += Board()->GetUIByIndex(i)->GetRect().y == 30 ? 1 : 0;
        }
        EXPECT_EQ(labels, c.account == 1 ? 1u : 0u) << "one red label, only in that mode";
    }
}

TEST_F(Bookcase, ConstructionAsksTheBalanceAndHoldsTheDownloadNowFlag) {
    Build(TAB_BOOKCASE);
    EXPECT_EQ(net.Take(), (std::vector<std::string>{"PostMsg 0x4014 'MSGLIST' 720896 4",
                                                    "PostMsg 0x4012 0 0 3"}))
        << "the news first";
    SetMode(NETMODE_NONE, 0);
    Build(TAB_BOOKCASE);
    EXPECT_EQ(net.Take(), std::vector<std::string>{}) << "not before the login answered";
    // The flag belongs to the life of the bookcase: 1 while it stands, 0 once Drop has deleted it.
    EXPECT_EQ(GetDownNow(), 1);
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), Board()->Receiver());
    EXPECT_EQ(main->GetMenuBar()->GetFlashState(), 1) << "offline: the busy animation runs";
    EXPECT_EQ(Posted(downUIBoard::kOpenErrorMsg), 0u);
    EXPECT_TRUE(Board()->GetRightList()->GetListCount() == 0) << "start view 5 shows no list";
    Drop();
    EXPECT_EQ(GetDownNow(), 0);

    // Building the bookcase reads the code, clears it and posts one message. The tip appears only
    // when that message is delivered, which is why the text is checked after Answer.
    SetUIErrCode(3);
    Build(TAB_BOOKCASE);
    EXPECT_EQ(GetUIErrCode(), 0u);
    EXPECT_EQ(Posted(downUIBoard::kOpenErrorMsg), 1u);
    EXPECT_EQ(Answer(downUIBoard::kOpenErrorMsg, 0, 0), 1);
    EXPECT_EQ(Board()->GetTipText(), u"Tip168");
    Drop();
    Build(TAB_BOOKCASE);
    EXPECT_EQ(Posted(downUIBoard::kOpenErrorMsg), 0u) << "the code was cleared";
}

// The issue being continued leads the opened list whatever its mark, and the rest follow in stored
// order. Without one, mark 1 leaves issue 5 at its stored place, giving 1, 5, 2, and mark 2 moves
// it to the downloaded list, giving 5, 3. Id 77 is in no record and counts as none.
TEST_F(Bookcase, CoverListsByReadMarkAndContinueReading) {
    struct Case {
        uint8_t continueMark;
        uint32_t continueId;
        std::vector<uint32_t> opened;
        std::vector<uint32_t> downloaded;
    };
    // Issue 5 is the one read last; 1 and 2 were read, 3 downloaded, 4 not begun.
    const Case cases[] = {
        {1, 5, {5, 1, 2}, {3}}, {2, 5, {5, 1, 2}, {3}}, {0, 5, {5, 1, 2}, {3}},
        {1, 0, {1, 5, 2}, {3}}, {2, 0, {1, 2}, {5, 3}}, {1, 77, {1, 5, 2}, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.continueMark) + " " + std::to_string(c.continueId));
        // Issue 5 is stored second on purpose, so its move to the front can be seen. Issue 4 has
        // mark 0 and must appear in neither list.
        Fill({{1, 1, 1}, {5, c.continueMark, 1}, {2, 1, 1}, {3, 2, 2, 1}, {4, 0, 1}});
        SetContinue(c.continueId, 0);
        Open();
        Tab(2);
        EXPECT_EQ(Board()->GetListKind(), BOOKLIST_OPENED);
        EXPECT_EQ(Board()->GetShownIds(), c.opened);
        Tab(3);
        EXPECT_EQ(Board()->GetListKind(), BOOKLIST_DOWNLOADED);
        EXPECT_EQ(Board()->GetShownIds(), c.downloaded);
    }
}

TEST_F(Bookcase, RowOfTheOtherEditionCarriesItsMark) {
    Fill({{1, 1, 1, 0, 1}, {2, 1, 1}});
    Open();
    Tab(2);
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"M1(T5)", u"M2"}));
}

TEST_F(Bookcase, CoversFollowThePageAndAMissLeavesTheOtherSlot) {
    Fill({{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1}});
    // An odd size, so the width of 6 checked below can come only from this picture.
    QImage blue(6, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const std::string pics = Root() + "/mmc/mmca1/Korvalen/save/pic/";
    // QImage::save does not create directories, so a placeholder file is written first to bring
    // the directory into being.
    WriteDeviceFile("/mmc/mmca1/Korvalen/save/pic/.keep", "");
    // Issue 1 by its magazine cover on the card, 2 by the issue cover in the phone root; 4 none.
    ASSERT_TRUE(blue.save(QString::fromStdString(pics + "901.jpg"), "PNG"));
    WriteDeviceFile("/ezxlocal/download/mystuff/Korvalen/.keep", "");
    // Here the name is the issue id, 2, not the title id 902.
    ASSERT_TRUE(blue.save(
        QString::fromStdString(Root() + "/ezxlocal/download/mystuff/Korvalen/2.jpg"), "PNG"));
    ASSERT_TRUE(blue.save(QString::fromStdString(pics + "903.jpg"), "PNG"));
    Open();
    Tab(2);
    ASSERT_NE(Board()->GetCover(0), nullptr);
    ASSERT_NE(Board()->GetCover(1), nullptr);
    EXPECT_EQ(Board()->GetCover(0)->width(), 6);
    // A page holds two covers, so page 1 shows rows 2 and 3, in slots 0 and 1.
    Board()->GetRightList()->SetPage(1);
    Select(2);
    ASSERT_NE(Board()->GetCover(0), nullptr) << "issue 3 has its magazine cover";
    EXPECT_EQ(Board()->GetCover(1), nullptr) << "issue 4 has none";
    // The row keeps its picture object but the object holds no image. Otherwise the cover of issue
    // 2, which used the same slot on the first page, could still be drawn.
    EXPECT_EQ(Board()->GetRightList()->GetItem(3)->picture->GetImage(), nullptr);
}

TEST_F(Bookcase, ContinueReadingOpensAtTheSavedPageBeforeAskingForTheRest) {
    KJFakeScreens screens;
    KJFakeMagNet names;
    // The fake supplies the file name for the issue, so it must match the file written below.
    names.magName = u"M5Issue.tpub";
    Fill({{5, 1, 1}});
    SetContinue(5, 12);
    WriteIssueFile("/mmc/mmca1/Korvalen/save/mag/M5Issue.tpub");
    Open();
    Tab(1);
    EXPECT_EQ(Board()->GetListKind(), BOOKLIST_CONTINUE);
    // The bookcase gets the focus before the pen messages are sent to it.
    root->Root()->SetFocusToUI(Board(), 1);
    // Outside the drawn cover nothing opens.
    Board()->MSGHandle({MSG_PEN_UP, 90, 10, 0});
    EXPECT_EQ(net.Take(), std::vector<std::string>{});
    Board()->MSGHandle({MSG_PEN_UP, 90, 100, 0});
    const std::vector<std::string> events = screens.Take();
    ASSERT_FALSE(events.empty());
    // Page 12 comes from SetContinue. Reading the same kind of file from a list tab starts at page
    // 0.
    EXPECT_NE(events[0].find("save/mag/M5Issue.tpub mode 1 page 12 kind 0"), std::string::npos)
        << events[0];
    // The request names issue 5 with 0 in the next field, where reading from the opened list sends
    // the title id.
    EXPECT_EQ(net.Take(), std::vector<std::string>{"PostMsg 0x4004 5 0 3"});
    // The reading screen is held by the global status object, so it is deleted here while the
    // local fakes still exist.
    KJGStatus::GetInst()->DeleteMag();
}

TEST_F(Bookcase, ReadOpensTheRowAtPageZeroAndAMissingFileDeletesTheRow) {
    KJFakeScreens screens;
    KJFakeMagNet names;
    names.magName = u"M1Issue.tpub";
    // Makes the card present. Without it a file that is not found might be on the missing card,
    // and the row would be kept.
    WriteDeviceFile("/mmc/mmca1/.keep", "");
    Fill({{1, 1, 1}, {2, 1, 1}});
    // The file lies in the phone's own storage, so the search has to go beyond the card that is
    // present.
    WriteIssueFile("/ezxlocal/download/mystuff/Korvalen/save/mag/M1Issue.tpub");
    Open();
    Tab(2);
    Click(downUIBoard::kOpenId);
    const std::vector<std::string> events = screens.Take();
    ASSERT_FALSE(events.empty());
    EXPECT_NE(events[0].find("M1Issue.tpub mode 1 page 0 kind 0"), std::string::npos);
    EXPECT_EQ(net.Take(), std::vector<std::string>{"PostMsg 0x4004 1 901 3"});
    KJGStatus::GetInst()->DeleteMag();
    // Deleting the screen can record events too; they are dropped so that the empty check below
    // covers only the second click.
    screens.Take();

    Open();
    Tab(2);
    // No file of this name exists. The click then opens nothing, asks for issue 2 to be deleted
    // and takes its row away.
    names.magName = u"Gone.tpub";
    Select(1);
    Click(downUIBoard::kOpenId);
    EXPECT_EQ(screens.Take(), std::vector<std::string>{});
    EXPECT_EQ(net.Take(), std::vector<std::string>{"PostMsg 0x4020 2 0 0"});
    EXPECT_EQ(Board()->GetShownIds(), std::vector<uint32_t>{1});
}

// The counterpart of the missing file above, with no card directory written. The bookcase can't
// tell a deleted file from one on a card that was taken out, so it neither sends a delete request
// nor drops the row.
TEST_F(Bookcase, ReadWithoutACardKeepsTheRow) {
    KJFakeScreens screens;
    KJFakeMagNet names;
    names.magName = u"OnTheCard.tpub";
    Fill({{1, 1, 1}});
    Open();
    Tab(2);
    Click(downUIBoard::kOpenId);
    EXPECT_EQ(net.Take(), std::vector<std::string>{});
    EXPECT_EQ(Board()->GetShownIds(), std::vector<uint32_t>{1});
}

TEST_F(Bookcase, StartFromRowFiveThenPause) {
    // Nothing is running at the start, so the first button is start.
    SetDownloading(0);
    Fill(Missions(7));
    Open();
    Tab(4);
    EXPECT_EQ(Board()->GetListKind(), BOOKLIST_LOADING);
    EXPECT_EQ(FirstButton(), downUIBoard::kStartId);
    // Row 5 holds issue 6. Starting it moves it to the front and the rest keep their order: 6, 1,
    // 2, 3, 4, 5, 7.
    Select(5);
    Click(downUIBoard::kStartId);
    EXPECT_EQ(net.Take(), std::vector<std::string>{"StartLoadMission 6 1"});
    EXPECT_EQ(Board()->GetShownIds(), (std::vector<uint32_t>{6, 1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(Rows()[0], u"M6");
    EXPECT_EQ(Enabled(), (std::vector<int32_t>{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Board()->GetRunningRow(), 0);
    EXPECT_EQ(FirstButton(), downUIBoard::kPauseId);
    EXPECT_EQ(Board()->GetRightList()->GetItem(0)->picture, Sprite(107));

    // Pausing uses the same call with 0 instead of 1. The issue stays at the top but loses its
    // running mark, and the start button comes back.
    Click(downUIBoard::kPauseId);
    EXPECT_EQ(net.Take(), std::vector<std::string>{"StartLoadMission 6 0"});
    EXPECT_EQ(Board()->GetDownloadState(), 1);
    EXPECT_EQ(Enabled()[0], 0);
    EXPECT_EQ(FirstButton(), downUIBoard::kStartId);

    // Started again, then stopped by the worker: shown as the pause shows it, nothing asked.
    Click(downUIBoard::kStartId);
    // Drops the request of the restart, so the empty check after the answer shows that the stop
    // itself asks for nothing.
    net.Take();
    EXPECT_EQ(Answer(ANS_BACK_STOPPED, 6, 0), 1);
    EXPECT_TRUE(net.Take().empty());
    EXPECT_EQ(Board()->GetDownloadState(), 1);
    EXPECT_EQ(Enabled()[0], 0);
    EXPECT_EQ(FirstButton(), downUIBoard::kStartId);
}

// While a mission runs it holds row 0: it can't be moved down and row 1 can't be moved up past it.
// Once it is paused both are free to move.
TEST_F(Bookcase, MovesAroundTheRunningMission) {
    SetDownloading(1);
    Fill(Missions(3));
    Open();
    Tab(4);
    EXPECT_EQ(Board()->GetRunningRow(), 0);
    EXPECT_EQ(FirstButton(), downUIBoard::kPauseId);
    Click(downUIBoard::kMoveDownId);
    Select(1);
    Click(downUIBoard::kMoveUpId);
    EXPECT_EQ(Board()->GetShownIds(), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(net.Take(), std::vector<std::string>{}) << "both refused";

    // Row 1 is still current after the refused move, so issue 2 goes from place 1 to 2. The
    // network side is told the place it left, not its id.
    Click(downUIBoard::kMoveDownId);
    EXPECT_EQ(Board()->GetShownIds(), (std::vector<uint32_t>{1, 3, 2}));
    EXPECT_EQ(Board()->GetCurRow(), 2);
    EXPECT_EQ(net.Take(), std::vector<std::string>{"SwapDown 1"}) << "issue 2's place";

    Click(downUIBoard::kPauseId);
    // Drops the pause request, so the last check sees only the swap.
    net.Take();
    Select(0);
    Click(downUIBoard::kMoveDownId);
    EXPECT_EQ(Board()->GetShownIds(), (std::vector<uint32_t>{3, 1, 2}));
    // The running row is a position, so it has to move with issue 1 or the marks would fall on
    // issue 3.
    EXPECT_EQ(Board()->GetRunningRow(), 1) << "follows its row";
    EXPECT_EQ(net.Take(), std::vector<std::string>{"SwapDown 0"});
}

TEST_F(Bookcase, MoveUpAcrossAPageShowsTheEarlierPage) {
    // Nine rows make a page, so twelve missions need two, and row 9 is the first row of the second
    // page.
    Fill(Missions(12));
    Open();
    Tab(4);
    ASSERT_NE(Board()->GetScrollBar(), nullptr);
    EXPECT_EQ(Board()->GetScrollBar()->MaxValure(), 2);
    // Page, place and selection are set apart from one another, so all of them must agree before
    // the click.
    Board()->GetRightList()->SetPage(1);
    Board()->GetRightList()->SetPageIndex(9, 0);
    Select(9);
    Click(downUIBoard::kMoveUpId);
    EXPECT_EQ(Board()->GetCurRow(), 8);
    // Row 8 lies on page 0, so the move has to turn the page back as well. The bar counts pages
    // from 1 and therefore stands at 1.
    EXPECT_EQ(Board()->GetRightList()->GetPage(), 0);
    EXPECT_EQ(Board()->GetRightList()->GetPageIndex(), 0);
    EXPECT_EQ(Board()->GetRightList()->GetIndex(), 8);
    EXPECT_EQ(Board()->GetScrollBar()->Valure(), 1);
    EXPECT_EQ(net.Take(), std::vector<std::string>{"SwapUp 9"});
}

TEST_F(Bookcase, DeleteAsksOnceAndActsOnlyOnItsOwnAnswer) {
    Fill(Missions(3));
    Open();
    Tab(4);
    Select(2);
    Click(downUIBoard::kDeleteId);
    EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 1);
    // Posted also empties the sink, which is why the same count can be 0 after the second click.
    EXPECT_EQ(Posted(NAV_ASK_DELETE), 1u);
    // The main screen owns the box, so system messages go to it while the question is open.
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), static_cast<SysMSGInterface*>(main.get()));
    Click(downUIBoard::kDeleteId);
    EXPECT_EQ(Posted(NAV_ASK_DELETE), 0u) << "a box is up";
    // Stands in for the closing of the box; otherwise later clicks on delete would be ignored.
    KJGStatus::GetInst()->SetModal(0);

    // A stray left answer (another box's tag) deletes nothing.
    Board()->OnUserMSGHandle({UMSG_MSGBOX_RESULT, MSGBOX_LEFT, 7100, 0});
    // The stray answer has used up the open question, so even the right tag deletes nothing until
    // delete is pressed again.
    Board()->OnUserMSGHandle({UMSG_MSGBOX_RESULT, MSGBOX_LEFT, KJMain::kDeleteTag, 0});
    EXPECT_EQ(Board()->GetShownIds().size(), 3u);

    Click(downUIBoard::kDeleteId);
    KJGStatus::GetInst()->SetModal(0);
    Board()->OnUserMSGHandle({UMSG_MSGBOX_RESULT, MSGBOX_LEFT, KJMain::kDeleteTag, 0});
    EXPECT_EQ(Board()->GetShownIds(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(Board()->GetCurRow(), 1) << "the last row went: the one above";
    EXPECT_EQ(net.Take(), std::vector<std::string>{"DelLoadMission 3"});
}

TEST_F(Bookcase, DeletingRunningAndOnlyRowsAndTheContinueIssue) {
    SetDownloading(1);
    SetContinue(1, 4);
    Fill(Missions(2));
    Open();
    Tab(4);
    // Delete is called directly, without the box. Issue 1 is both the running mission and the one
    // to continue, so one call covers both effects.
    Board()->Delete();
    EXPECT_EQ(Board()->GetShownIds(), std::vector<uint32_t>{2});
    EXPECT_EQ(Board()->GetRunningRow(), 0);
    EXPECT_EQ(Enabled(), std::vector<int32_t>{1}) << "the next mission runs";
    // Clearing the id keeps continue reading from pointing at an issue that is gone.
    EXPECT_EQ(KJUserInfo::GetInst()->GetPrivateIni().continueMagId, 0u);
    Board()->Delete();
    EXPECT_TRUE(Board()->GetShownIds().empty());
    // With no row left the list can't hold the focus, so it goes to the button board.
    EXPECT_EQ(Board()->GetButtonBoard()->IsFocus(), 1);
    EXPECT_EQ(net.Take(), (std::vector<std::string>{"DelLoadMission 1", "DelLoadMission 2"}));
}

// The list also reports the press that arrives at an end row, so the first Up at row 0 or Down at
// the last row only notes the arrival. The second one wraps, from 0 to 2 or from 2 to 0, and turns
// the page along, as a page holds two rows.
TEST_F(Bookcase, UpAndDownWrapOnlyOnTheSecondPress) {
    Fill({{1, 1, 1}, {2, 1, 1}, {3, 1, 1}});
    Open();
    Tab(2);
    auto up = [&] {
        Board()->OnUserMSGHandle({UMSG_LIST_UP, downUIBoard::kRightListId, 0, 0});
    };
    // prev is the row the list was on before the press. For a wrap at the end it is the last row
    // itself.
    auto down = [&](uintptr_t prev) {
        Board()->OnUserMSGHandle({UMSG_LIST_DOWN, downUIBoard::kRightListId, prev, 0});
    };
    Select(0);
    up();
    EXPECT_EQ(Board()->GetCurRow(), 0) << "the press onto row 0";
    up();
    EXPECT_EQ(Board()->GetCurRow(), 2);
    EXPECT_EQ(Board()->GetRightList()->GetIndex(), 2);
    EXPECT_EQ(Board()->GetRightList()->GetPage(), 1);
    Select(2);
    down(2);
    EXPECT_EQ(Board()->GetCurRow(), 2);
    down(2);
    EXPECT_EQ(Board()->GetCurRow(), 0);
    EXPECT_EQ(Board()->GetRightList()->GetPage(), 0);

    // With a single row the first and the last are the same, so wrapping both ways must end on row
    // 0.
    Fill({{1, 1, 1}});
    Open();
    Tab(2);
    Select(0);
    up();
    up();
    down(0);
    down(0);
    EXPECT_EQ(Board()->GetCurRow(), 0) << "one row keeps its row";
}

TEST_F(Bookcase, BarMoveKeepsTheListSelection) {
    Fill(Missions(12));
    Open();
    Tab(4);
    Select(3);
    // The bar counts pages from 1: value 2 is the page starting at row (2 - 1) * 9 = 9. The
    // bookcase takes that as its current row while the list keeps its own selection at 3.
    Board()->OnUserMSGHandle({UMSG_SCROLL_CHANGED, downUIBoard::kScrollId, 2, 0});
    EXPECT_EQ(Board()->GetCurRow(), 9);
    EXPECT_EQ(Board()->GetRightList()->GetIndex(), 3);
    EXPECT_EQ(Board()->GetRightList()->GetPage(), 1);
}

TEST_F(Bookcase, AnswerLadder) {
    Fill(Missions(3));
    Open();
    Tab(4);
    // The code is no issue the board shows, so the answer counts as not taken.
    EXPECT_EQ(Answer(ANS_ERROR, 5, REQ_ACCOUNT), 0);
    EXPECT_EQ(Board()->GetTipText(), u"Tip79");
    EXPECT_EQ(Answer(ANS_ERROR, 7, REQ_ACCOUNT), 0);
    EXPECT_EQ(Board()->GetTipText(), u"Tip117");
    // Clears the tip left by code 7; otherwise the empty text expected below would not show what
    // code 20 does.
    Board()->AddTiShi(0, nullptr);
    EXPECT_EQ(Answer(ANS_ERROR, 20, 0), 1);
    EXPECT_EQ(Board()->GetTipText(), u"") << "the rejected-account box, no tip";

    Select(0);
    // Progress counts as taken when the issue is among the rows, whether it is selected or not.
    EXPECT_EQ(Answer(ANS_BACK_PROGRESS, 2, 5), 1);
    EXPECT_EQ(Answer(ANS_BACK_PROGRESS, 99, 5), 0) << "not shown";

    Board()->GetRightList()->SetOneEnable(2, 0);
    // A finished mission leaves the mission list, so 1 and 3 remain.
    EXPECT_EQ(Answer(ANS_BACK_DONE, 2, 0), 1);
    EXPECT_EQ(Board()->GetShownIds(), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(Enabled()[0], 1);

    Tab(2);
    Fill({{1, 1, 1}});
    Open();
    Tab(2);
    // The same answer is taken here too, but a finished issue belongs in a cover list, so the row
    // stays.
    EXPECT_EQ(Answer(ANS_BACK_DONE, 1, 0), 1);
    EXPECT_EQ(Board()->GetShownIds(), std::vector<uint32_t>{1}) << "a cover list keeps it";
}

TEST_F(Bookcase, AFailedLinkCheckOpensTheChooserOverTheBookcase) {
    Open();
    EXPECT_EQ(Answer(ANS_NET_DOWN, 0, 0), 1);
    SelNetBoard* chooser = Board()->GetNetSel();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 1);
    EXPECT_EQ(Board()->IsVisible(), 0);
    // A second failure while the chooser is open is taken without making another; comparing the
    // pointer proves it.
    EXPECT_EQ(Answer(ANS_NET_FAILED, 0, 0), 1);
    EXPECT_EQ(Board()->GetNetSel(), chooser) << "one chooser";
    // Closing undoes what opening did: the chooser is gone, the modal state is released, the
    // bookcase is visible and the tab list has the focus.
    EXPECT_EQ(Answer(NAV_NETSEL_CLOSED, NETSEL_CANCELLED, 0), 1);
    EXPECT_EQ(Board()->GetNetSel(), nullptr);
    EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 0);
    EXPECT_EQ(Board()->IsVisible(), 1);
    EXPECT_EQ(Board()->GetLeftList()->IsFocus(), 1);
    // A bookcase deleted while its chooser is up takes the chooser along.
    Answer(ANS_NET_DOWN, 0, 0);
    Drop();
    // The modal state is global, so if it stayed set after the bookcase was deleted, the next
    // screen would behave as if a box were up.
    EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 0);
}

TEST_F(Bookcase, InformationPanelTexts) {
    struct Case {
        uint16_t kb, loaded, total;
        std::u16string size, pages;
    };
    // From 1024 KB the size is shown in M with one decimal, and a zero decimal is dropped: 1536 /
    // 1024 gives 1.5M, while 1100 / 1024 is about 1.07 and gives 1M. 1023 stays in K and 0 gives
    // no text. A page total of 0 leaves the page text empty as well.
    const Case cases[] = {
        {1536, 0, 0, u"1.5M", u""},
        {1100, 12, 40, u"1M", u"T15:\r\n12/40T16"},
        {1023, 0, 0, u"1023K", u""},
        {0, 0, 0, u"", u""},
    };
    for (const Case& c : cases) {
        _MAG_LOAD_LIST r = Make({1, 0, 2});
        r.sizeKB = c.kb;
        r.pagesLoaded = c.loaded;
        r.pagesTotal = c.total;
        // The record is patched after Make and stored directly, since the short form has no fields
        // for size and pages.
        KJTulVe::GetInst()->GetLoadList()->Refill(&r, 1);
        Open();
        Tab(4);
        EXPECT_EQ(Board()->GetInfoText(0), u"Issue M1");
        EXPECT_EQ(Board()->GetInfoText(1), c.size);
        EXPECT_EQ(Board()->GetInfoText(2), c.pages);
    }
}

TEST_F(Bookcase, DrawsTheTipAndTheEmptyListText) {
    Open();
    // Drops the drawing done by Open, so the text found below must come from the tab change.
    surface.Clear();
    Tab(3);
    const std::vector<std::u16string> texts = surface.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"T121"), texts.end());
    surface.Clear();
    // The box follows the text: fifteen characters need 170 by 40 and three fit in 80 by 20, with
    // the top at y = 100 both times.
    Board()->AddTiShi(1, u"abcdefghijklmno");
    const std::vector<KJDrawCall> fills = surface.CallsOf("fillround");
    ASSERT_FALSE(fills.empty());
    // Compares only the leading rectangle and leaves the remaining arguments unchecked. The length
    // must match the expected text, 13 characters here and 12 below.
    EXPECT_EQ(fills.back().args.substr(0, 13), "25,100,170,40");
    surface.Clear();
    Board()->AddTiShi(1, u"abc");
    EXPECT_EQ(surface.CallsOf("fillround").back().args.substr(0, 12), "80,100,80,20");
}

// The worker reloads the download list while the bookcase shows and moves rows.
TEST_F(Bookcase, ListReloadedWhileTheRowsMove) {
    Fill(Missions(6));
    Open();
    Tab(4);
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        // The records are built inside the worker, so the two threads share just the load list and
        // the stop flag.
        std::vector<_MAG_LOAD_LIST> records;
        for (uint32_t i = 1; i <= 6; ++i) {
            records.push_back(Make({i, 0, 2}));
        }
        while (!stop.load()) {
            KJTulVe::GetInst()->GetLoadList()->Refill(records.data(), records.size());
            // Shortens the shared list to three records again and again, so a move often meets a
            // shown row that the shared list lacks at that moment.
            KJTulVe::GetInst()->GetLoadList()->Refill(records.data(), 3);
        }
    });
    for (int i = 0; i < 200; ++i) {
        // Rows 1 to 4 are used in turn, with even passes moving rows 1 and 3 down and odd ones
        // rows 2 and 4 up. Neither end of the six rows is touched, so no move is refused for lack
        // of room.
        Select(static_cast<int16_t>(1 + i % 4));
        Click(i % 2 == 0 ? downUIBoard::kMoveDownId : downUIBoard::kMoveUpId);
        Board()->UpdateLoadInfo();
    }
    stop = true;
    // The worker must be joined before it goes out of scope: destroying a running std::thread ends
    // the program, and the lambda refers to the local stop flag.
    worker.join();
    // The shared list may have been left with three records, but the bookcase must still show its
    // own six.
    EXPECT_EQ(Board()->GetShownIds().size(), 6u);
}

} // namespace
