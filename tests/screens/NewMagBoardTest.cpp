// The store page on the real root board under the real main screen, opened from a catalogue tab
// as the content board opens it, with the recording network side (scripted request results,
// fees, bought titles, covers) and its answers handed to the page as the receiver gets them.
#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJStats.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "net/KJNetDef.h"
#include "screens/content/NewMagBoard.h"
#include "screens/main/KJMainMenu.h"
#include "screens/main/KJNavID.h"
#include "screens/main/SelNetBoard.h"
#include "tests/screens/KJContentBoardMaker.h"
#include "tests/screens/KJMainFixture.h"
#include "tests/support/KJCatalogueLists.h"
#include "tests/support/KJRecordingSeams.h"
#include "ui/UIButton.h"
#include "ui/UIList.h"
#include "ui/UIMessage.h"
#include "ui/UIMsgID.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// n titles with issue ids 1000 + i (screen class 4) and 2000 + i (class 1).
std::vector<KJTestTitle> Titles(int n) {
    std::vector<KJTestTitle> out = KJNumberedTitles(n);
    for (size_t i = 0; i < out.size(); ++i) {
        // Here i counts from 0, so the first title gets issues 1001 and 2001 and the third gets
        // 1003 and 2003. The tests spell these ids out in the requests they expect.
        out[i].firstIssue = 1001 + static_cast<uint32_t>(i);
        out[i].secondIssue = 2001 + static_cast<uint32_t>(i);
    }
    return out;
}

// A small picture as a magazine file stores its cover.
std::vector<uint8_t> Png() {
    QImage picture(30, 40, QImage::Format_RGB32);
    // A QImage built from a size alone holds uninitialised pixels, so the fill is what makes the
    // picture the same on each run.
    picture.fill(QColor(0, 128, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer has to be open for writing before save() can put the encoded PNG into bytes. The
    // result is a file image, not raw pixels.
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

class StorePage : public KJMainFixture {
protected:
    void SetUp() override {
        KJMainFixture::SetUp();
        // The starting state is online, no SMS subscription, account mode 1 and balance 0. A test
        // that needs something else calls SetIni or SetBalance before Open.
        SetIni(NETMODE_ONLINE, 0, 1);
        SetBalance(0);
    }
    static void SetIni(uint8_t mode, uint8_t sms, uint32_t account) {
        KJGStatus::GetInst()->ChangeTulveIni([&](_zTTULVEINI& ini) {
            ini.netMode = mode;
            // Fixed at 4 so that the page works with a title's first issue. This is why requests
            // carry 1001 and not 2001.
            ini.screenClass = 4;
            ini.smsSubscribed = sms;
            ini.accountMode = account;
        });
    }
    static void SetBalance(uint32_t a) {
        _GET_BALANCE_ACK account{};
        account.valueA = a;
        KJUserInfo::GetInst()->SetUserAccount(account);
    }
    // The tab with the catalogue shown, then OK on its hot title (from 0) or a type row (1); the
    // list request answers listResult.
    void Open(uint8_t tab, uintptr_t from, uint32_t listResult) {
        // Set before Build so that the tab's own requests are answered with 0 too, and listResult
        // applies only to what the store page asks for. With 0 the page shows the list at once;
        // with 1 it opens empty and busy until ANS_CLASS_LIST arrives.
        net.SetPostResult(0);
        Build(tab);
        net.SetPostResult(listResult);
        // Both recordings are emptied after the tab is built, so what a test reads next comes from
        // opening the page and not from the tab.
        net.Take();
        sink->Take();
        // In a test that opens several pages in a loop, the previous page may still hold the
        // receiver role, so it is given back to the main screen before the next page opens.
        KJTulVe::GetInst()->SetSysMSGHandle(main.get());
        main->OnSysMSGHandle({NAV_OPEN_TITLE, from, 0, 0});
        // A fatal assertion leaves only this helper, not the calling test. After a failure here
        // the test goes on and uses a null Page().
        ASSERT_NE(Page(), nullptr);
    }
    // The cast is unchecked, and the result is null once the main screen has handled
    // NAV_TITLE_CLOSED.
    NewMagBoard* Page() const { return static_cast<NewMagBoard*>(main->GetStorePage()); }
    // Keys enter at the root board and not at the page, so a test also covers who gets the key,
    // such as an open buy box before the page beneath it.
    void Key(uint32_t key) { root->Root()->MSGHandle({MSG_KEY_UP, key, 0, 0}); }
    int Answer(uint32_t id, uintptr_t p1, uintptr_t p2) {
        // The receiver is looked up on each call, so an answer reaches whoever holds the role at
        // that moment: the page, or the network chooser while it covers the page.
        return KJTulVe::GetInst()->GetSysMSGHandle()->OnSysMSGHandle({id, p1, p2, 0});
    }
    // Hands what the page posted to itself back to it (the buy box goes up this way).
    void DeliverPosted() {
        // Take() empties the queue, so messages other than the buy box one are dropped here and
        // cannot be checked afterwards.
        for (const _zTMSG& m : sink->Take()) {
            if (m.id == NewMagBoard::BMSG_TITLE_BUY_BOX) {
                Answer(m.id, m.p1, m.p2);
            }
        }
    }
    // What the page posted, the toolkit's own focus notes left out.
    std::vector<_zTMSG> Posted() {
        std::vector<_zTMSG> out;
        // This drains the queue as well, so a second call returns only what was posted since the
        // first.
        for (const _zTMSG& m : sink->Take()) {
            if (m.id != UMSG_FOCUS_IN) {
                out.push_back(m);
            }
        }
        return out;
    }
    // Runs the action row on the selection.
    void Run(int16_t row) {
        UIList* actions = Page()->GetActionList();
        // Setting the index only moves the highlight. The action starts with the UMSG_LIST_OK
        // below, which carries no row, so the index has to be set first.
        actions->SetIndex(row, 0);
        Page()->OnUserMSGHandle({UMSG_LIST_OK, NewMagBoard::kActionListId, 0, 0});
    }
    std::vector<std::string> Requests() {
        std::vector<std::string> out;
        for (const std::string& call : net.Take()) {
            // rfind with position 0 is a prefix test. The 0x4012 request is sent on opening too
            // and is left out so that tests can compare the whole list of calls exactly. Reading
            // also empties the recording, and some tests call this only for that.
            if (call.rfind("PostMsg 0x4012", 0) != 0) {
                out.push_back(call);
            }
        }
        return out;
    }

    // Each test gets a new fixture and so an empty recorder, but the rounds of a loop inside one
    // test share it. Loops that set fees or bought titles therefore call ClearTitles first.
    KJRecordingNet net;
    KJContentBoardMaker maker;
};

TEST_F(StorePage, OpensFromTheTabAndBackReturnsToIt) {
    KJFillCatalogList(Titles(3));
    Open(TAB_MAGAZINE, 0, 0);
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), Page()->Receiver());
    const std::vector<std::string> calls = net.Take();
    ASSERT_GE(calls.size(), 3u);
    // Only the start and the end of this call are checked; the values between them are left open.
    EXPECT_EQ(calls[0].rfind("PostMsg 0x400b ", 0), 0u) << calls[0];
    EXPECT_EQ(calls[0].substr(calls[0].size() - 4), " 1 3") << "tab 1 asks for list kind 1";
    EXPECT_EQ(calls[1], "PostMsg 0x4003 1001 0 3") << "the cover of the preselected issue";
    EXPECT_EQ(calls.back(), "PostMsg 0x4012 0 0 3");
    EXPECT_EQ(Rows(Page()->GetIssueList()),
              (std::vector<std::u16string>{u"26T11412,1", u"26T11412,2", u"26T11412,3"}));
    EXPECT_EQ(Rows(Page()->GetActionList()), (std::vector<std::u16string>{u"T39", u"T40", u"T41"}));
    EXPECT_EQ(Page()->GetActionList()->GetIndex(), NewMagBoard::ROW_READ);
    EXPECT_NE(Page()->GetActionList()->IsFocus(), 0);
    EXPECT_EQ(Page()->GetNameText(), u"Title 1");

    Key(KEY_SOFT_RIGHT);
    const std::vector<_zTMSG> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, NAV_TITLE_CLOSED);
    EXPECT_EQ(posted[0].p1, 0u);
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), main.get()) << "the role is handed back first";
    // The sink only records, so the test carries the close message to the main screen itself.
    // Until then the page still exists, though it has already given up the receiver role.
    main->OnSysMSGHandle(posted[0]);
    EXPECT_EQ(main->GetStorePage(), nullptr);
    EXPECT_NE(main->GetContentBoard(), nullptr);
}

TEST_F(StorePage, NewspaperRowsStartAtTheThirdCharacter) {
    KJFillCatalogList(Titles(2));
    Open(TAB_NEWSPAPER, 1, 0);
    // The magazine tab shows the first title as 26T11412,1, with T114 in place of the dash and no
    // blank after the comma. This tab keeps the dash and the blank.
    EXPECT_EQ(Rows(Page()->GetIssueList()),
              (std::vector<std::u16string>{u"26-12, 1", u"26-12, 2"}));
}

TEST_F(StorePage, AnIssueTextOfAnotherFormIsShownWhole) {
    std::vector<KJTestTitle> titles = Titles(1);
    // This text is not of the year and month form the other tests use. Cutting it like a newspaper
    // row would leave ".2", so both tabs have to recognise the form before they change the text.
    titles[0].issue = u"No.2";
    KJFillCatalogList(titles);
    for (uint8_t tab : {TAB_MAGAZINE, TAB_NEWSPAPER}) {
        Open(tab, 1, 0);
        EXPECT_EQ(Rows(Page()->GetIssueList()), std::vector<std::u16string>{u"No.2"});
    }
}

TEST_F(StorePage, CountsDecideThePages) {
    struct Case {
        int count;
        int32_t last;
        bool buttons;
    };
    // A page holds ten rows, so the last page is (count - 1) / 10: 10 titles give page 0, 11 and
    // 20 give page 1, and 25 give page 2. The counts 10 and 11 sit on either side of the point
    // where the buttons appear.
    for (const Case& c : {Case{10, 0, false}, Case{11, 1, true}, Case{20, 1, true},
                          Case{25, 2, true}}) {
        SCOPED_TRACE(c.count);
        KJFillCatalogList(Titles(c.count));
        Open(TAB_MAGAZINE, 1, 0);
        EXPECT_EQ(Page()->GetLastIssuePage(), c.last);
        EXPECT_EQ(Page()->GetIssuePage(), 0);
        EXPECT_EQ(Shown(Page()->GetDownButton()), c.buttons);
        EXPECT_FALSE(Shown(Page()->GetUpButton()));
        if (!c.buttons) {
            continue;
        }
        // Page by page to the last and back; the first row of a page is selected.
        for (int32_t p = 1; p <= c.last; ++p) {
            Page()->OnUserMSGHandle({UMSG_BUTTON_CLICKED, NewMagBoard::kDownId, 0, 0});
            EXPECT_EQ(Page()->GetIssuePage(), p);
            // The list index counts through the whole list, not within the page, so the first row
            // of page 2 is 20.
            EXPECT_EQ(Page()->GetIssueList()->GetIndex(), p * 10);
            EXPECT_EQ(Page()->GetCurSelIndex(), p * 10);
        }
        Page()->OnUserMSGHandle({UMSG_BUTTON_CLICKED, NewMagBoard::kDownId, 0, 0});
        EXPECT_EQ(Page()->GetIssuePage(), c.last) << "no page after the last";
        EXPECT_FALSE(Shown(Page()->GetDownButton()));
        EXPECT_TRUE(Shown(Page()->GetUpButton()));
        Page()->OnUserMSGHandle({UMSG_BUTTON_CLICKED, NewMagBoard::kUpId, 0, 0});
        // One step up from the last page has to bring the down button back, as there is a page
        // below again.
        EXPECT_EQ(Page()->GetIssuePage(), c.last - 1);
        EXPECT_TRUE(Shown(Page()->GetDownButton()));
    }
}

// The hot title chosen on the tab is preselected where the title's list has it.
TEST_F(StorePage, HotTitleIsPreselected) {
    struct Case {
        int at; // position of the hot title (magazine id 1) in the list, -1 none
        int32_t row;
        int32_t page;
    };
    for (const Case& c : {Case{19, 19, 1}, Case{9, 9, 0}, Case{-1, 0, 0}}) {
        SCOPED_TRACE(c.at);
        KJFillCatalogList(Titles(25));
        // Open() is not used here because the catalogue has to change between building the tab and
        // opening the page. The tab takes its hot title from the first list, and the page looks
        // for it in the second.
        net.SetPostResult(0);
        Build(TAB_MAGAZINE);
        // The title's own list, with the hot entry moved (or gone).
        std::vector<KJTestTitle> list = Titles(25);
        // The hot entry is the first one, so it is taken out and put back at the wanted place.
        // With -1 it stays out, the list has 24 titles, and the page falls back to row 0.
        list.erase(list.begin());
        if (c.at >= 0) {
            list.insert(list.begin() + c.at, Titles(1)[0]);
        }
        KJFillCatalogList(list);
        KJTulVe::GetInst()->SetSysMSGHandle(main.get());
        main->OnSysMSGHandle({NAV_OPEN_TITLE, 0, 0, 0});
        ASSERT_NE(Page(), nullptr);
        EXPECT_EQ(Page()->GetIssueList()->GetIndex(), c.row);
        EXPECT_EQ(Page()->GetIssuePage(), c.page);
        // The page follows from the row: 19 / 10 is page 1, whose first row is 10. Row 9 is the
        // last that still belongs to page 0.
        EXPECT_EQ(Page()->GetIssueList()->GetPageIndex(), c.page * 10);
        EXPECT_EQ(Page()->GetCurSelIndex(), c.row);
        EXPECT_EQ(Shown(Page()->GetUpButton()), c.page > 0);
    }
}

TEST_F(StorePage, ThumbnailWindowFollowsTheSavedIndex) {
    struct Case {
        int count;
        uint8_t saved;
        int32_t first;
        int32_t last;
        int16_t slot;
        bool up;
        bool down;
    };
    // The window shows four titles and starts at the saved index, but no later than count - 4.
    // With 8 titles, saved 6 gives 4 to 7 with the selection in slot 2, and saved 1 gives 1 to 4
    // with slot 0. With 3 titles all are shown and the slot equals the saved index.
    for (const Case& c : {Case{3, 1, 0, 2, 1, false, false}, Case{8, 6, 4, 7, 2, true, false},
                          Case{8, 1, 1, 4, 0, false, true}}) {
        SCOPED_TRACE(c.count * 10 + c.saved);
        KJFillCatalogList(Titles(c.count));
        // The saved index is the third value of the tab's record. It has to be stored before Open,
        // since the page places its window while opening.
        KJGStatus::GetInst()->GetStats()->SetTopStats(static_cast<char>(TAB_BOOK),
                                                      {0, 0, c.saved, 0});
        Open(TAB_BOOK, 0, 0);
        ASSERT_NE(Page()->GetThumbList(), nullptr);
        EXPECT_EQ(Page()->GetThumbFirst(), c.first);
        EXPECT_EQ(Page()->GetThumbLast(), c.last);
        EXPECT_EQ(Page()->GetThumbList()->GetIndex(), c.slot);
        EXPECT_EQ(Page()->GetCurSelIndex(), c.saved);
        EXPECT_EQ(Shown(Page()->GetUpButton()), c.up);
        EXPECT_EQ(Shown(Page()->GetDownButton()), c.down);
        // The window never runs past either end.
        for (int i = 0; i < 10; ++i) {
            Page()->OnUserMSGHandle({UMSG_BUTTON_CLICKED, NewMagBoard::kDownId, 0, 0});
        }
        EXPECT_EQ(Page()->GetThumbLast(), c.count - 1);
        for (int i = 0; i < 10; ++i) {
            Page()->OnUserMSGHandle({UMSG_BUTTON_CLICKED, NewMagBoard::kUpId, 0, 0});
        }
        EXPECT_EQ(Page()->GetThumbFirst(), 0);
        // With more than four titles the clicks move the window, and the selection ends on the
        // first title. With three the window cannot move, so the saved selection stays.
        EXPECT_EQ(Page()->GetCurSelIndex(), c.count > 4 ? 0 : c.saved);
    }
}

TEST_F(StorePage, PanelShowsPriceAndSize) {
    struct Case {
        bool feeKnown;
        uint32_t fee;
        uint32_t account;
        uint8_t tab;
        uint16_t preferredKb;
        uint16_t otherKb;
        const char16_t* price;
        const char16_t* size;
    };
    // A fee of 0x0305 reads as 3.5, with the whole part above the low byte and the tenths in it.
    // An unknown fee shows dashes on the magazine tab but 0.0 on the book tab, and account mode 2
    // shows 0.0 even where a fee is known. The first size is used unless it is 0, then the second.
    // Sizes in M are cut, not rounded: 2047 / 1024 is 1.99 and shows as 1.9M.
    const Case cases[] = {
        {true, 0x0305, 1, TAB_MAGAZINE, 900, 0, u"3.5Tip56", u"900K"},
        {true, 0, 1, TAB_MAGAZINE, 1536, 0, u"0.0Tip56", u"1.5M"},
        {false, 0, 1, TAB_MAGAZINE, 2047, 0, u"--Tip56", u"1.9M"},
        {false, 0, 1, TAB_BOOK, 0, 700, u"0.0Tip56", u"700K"},
        {true, 0x0C05, 2, TAB_MAGAZINE, 0, 1536, u"0.0Tip56", u"1.5M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.price, c.price + 3));
        SetIni(NETMODE_ONLINE, 0, c.account);
        std::vector<KJTestTitle> titles = Titles(1);
        titles[0].firstKb = c.preferredKb;
        titles[0].secondKb = c.otherKb;
        KJFillCatalogList(titles);
        // Without this the fee of an earlier case would still be known in the cases that expect
        // dashes.
        net.ClearTitles();
        if (c.feeKnown) {
            net.SetFee(1, c.fee);
        }
        Open(c.tab, 0, 0);
        EXPECT_EQ(Page()->GetPriceText(), c.price);
        EXPECT_EQ(Page()->GetSizeText(), c.size);
    }
}

TEST_F(StorePage, LongNamesAreCut) {
    std::vector<KJTestTitle> titles = Titles(1);
    titles[0].title = u"A title of thirty-two characters";
    KJFillCatalogList(titles);
    Open(TAB_MAGAZINE, 1, 0);
    // The name has 32 characters and 29 are kept, with nothing added to mark the cut.
    EXPECT_EQ(Page()->GetNameText(), u"A title of thirty-two charact");
}

TEST_F(StorePage, TapOnTheSelectedRowDoesNothingAndOkAsksForTheCoverAgain) {
    KJFillCatalogList(Titles(3));
    Open(TAB_MAGAZINE, 1, 0);
    net.Take();
    // The list's index is still the one the page has as its selection, so the tap brings no change
    // and no request. OK on the same row does ask again.
    Page()->OnUserMSGHandle({UMSG_LIST_TAPPED, NewMagBoard::kIssueListId, 0, 0});
    EXPECT_EQ(net.Take(), std::vector<std::string>{});
    Page()->OnUserMSGHandle({UMSG_LIST_OK, NewMagBoard::kIssueListId, 0, 0});
    EXPECT_EQ(net.Take(), std::vector<std::string>{"PostMsg 0x4003 1001 0 3"});
    // A move shows the new issue's cover from its file: none here, so the no-cover tip.
    Page()->GetIssueList()->SetIndex(2, 0);
    Page()->OnUserMSGHandle({UMSG_LIST_TAPPED, NewMagBoard::kIssueListId, 0, 0});
    EXPECT_EQ(Page()->GetCurSelIndex(), 2);
    EXPECT_EQ(Page()->GetNameText(), u"Title 3");
    EXPECT_EQ(net.Take(), std::vector<std::string>{});
}

// Row 2 on a title, by fee record, charge, bought, SMS flag, network-use mode and account mode.
TEST_F(StorePage, DownloadRowDecidesWhatToSend) {
    struct Case {
        bool fee;
        uint32_t charge;
        bool bought;
        uint8_t sms;
        uint8_t mode;
        uint32_t account;
        std::vector<std::string> calls;
        bool box;
    };
    const std::string load = "AddMagToLoadingList 1001 2";
    const std::string buy = "PostMsg 0x4017 1 0 3";
    // A missing fee record is asked for first, except in account mode 2, which loads at once. With
    // a record, a title that costs nothing or is already bought is loaded without a purchase.
    // Otherwise an SMS subscriber who is online gets the load and the purchase without a question,
    // and the rest get the buy box.
    const Case cases[] = {
        {false, 0, false, 0, NETMODE_ONLINE, 1, {"PostMsg 0x4015 1 0 3"}, false},
        {false, 0, false, 0, NETMODE_ONLINE, 2, {load}, false},
        {true, 1, false, 0, NETMODE_ONLINE, 2, {load}, false},
        {true, 1, false, 0, NETMODE_ONLINE, 1, {}, true},
        {true, 1, false, 1, NETMODE_ONLINE, 1, {load, buy}, false},
        {true, 1, false, 1, NETMODE_OFFLINE, 1, {}, true},
        {true, 1, true, 0, NETMODE_ONLINE, 1, {load}, false},
        {true, 0, false, 0, NETMODE_ONLINE, 1, {load}, false},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        SetIni(c.mode, c.sms, c.account);
        KJFillCatalogList(Titles(1));
        // Fees and bought marks stay in the recorder between cases. The last case would otherwise
        // still count as bought and pass for the wrong reason.
        net.ClearTitles();
        if (c.fee) {
            net.SetFee(1, 0x0305, c.charge);
        }
        if (c.bought) {
            net.SetBought(1);
        }
        Open(TAB_MAGAZINE, 1, 0);
        // Called only to empty the recording, so that the comparison below sees what the download
        // row sent and not the requests made on opening.
        Requests();
        Run(NewMagBoard::ROW_DOWNLOAD);
        // The row only posts a message for the box. The box exists once that message has come back
        // to the page, so this has to run before GetBuyBox is checked.
        DeliverPosted();
        EXPECT_EQ(Requests(), c.calls);
        EXPECT_EQ(Page()->GetBuyBox() != nullptr, c.box);
        // These cases are waiting for the fee answer: the page is busy and shows no tip.
        if (!c.fee && c.account != 2) {
            EXPECT_EQ(Page()->GetTipText(), nullptr);
            EXPECT_TRUE(Page()->IsBusy());
        }
        Drop();
    }
}

TEST_F(StorePage, FeeAnswerRunsTheDownloadAgain) {
    KJFillCatalogList(Titles(1));
    Open(TAB_MAGAZINE, 1, 0);
    Run(NewMagBoard::ROW_DOWNLOAD);
    Requests();
    // The record has to be in place before the answer is given, because the page runs the download
    // again and reads the fee then. With a charge of 0 that run loads the issue straight away.
    net.SetFee(1, 0x0200, 0);
    Answer(ANS_LIST, 7, 1);
    EXPECT_EQ(Requests(), std::vector<std::string>{}) << "another title's fees";
    Answer(ANS_LIST, 0, 1);
    EXPECT_EQ(Requests(), std::vector<std::string>{"AddMagToLoadingList 1001 2"});
    EXPECT_FALSE(Page()->IsBusy());
    Answer(ANS_LIST, 0, 1);
    EXPECT_EQ(Requests(), std::vector<std::string>{}) << "no fee wait any more";
}

TEST_F(StorePage, BuyBoxBuysOnceForItsOwnConfirmation) {
    struct Case {
        uint32_t balance;
        uintptr_t kind;
        bool viaKey;
    };
    // The fee is 0x0305, so an equal balance is enough and gives the buying box (kind 1). One
    // less, 0x0304, gives kind 0, whose text has the extra Tip101 and Tip102 and whose
    // confirmation buys nothing.
    for (const Case& c : {Case{0x0305, 1, true}, Case{0x0305, 1, false}, Case{0x0304, 0, true}}) {
        SCOPED_TRACE(c.balance * 10 + (c.viaKey ? 1 : 0));
        SetBalance(c.balance);
        KJFillCatalogList(Titles(1));
        net.ClearTitles();
        net.SetFee(1, 0x0305, 1);
        Open(TAB_MAGAZINE, 1, 0);
        Requests();
        // A stray confirmation with no box open buys nothing.
        Page()->OnUserMSGHandle({UMSG_MSGBOX_RESULT, MSGBOX_LEFT, NewMagBoard::kBuyBoxTag, 0});
        EXPECT_EQ(Requests(), std::vector<std::string>{});
        // The box is opened and confirmed twice, but the requests are read only after both rounds.
        // One load and one purchase in total show that a second confirmation sends nothing while
        // the first purchase is unanswered.
        for (int round = 0; round < 2; ++round) {
            Run(NewMagBoard::ROW_DOWNLOAD);
            const std::vector<_zTMSG> posted = Posted();
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].id, NewMagBoard::BMSG_TITLE_BUY_BOX);
            EXPECT_EQ(posted[0].p1, c.kind);
            Answer(posted[0].id, posted[0].p1, 0);
            ASSERT_NE(Page()->GetBuyBox(), nullptr);
            EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 1);
            // Texts appear as their ids in these tests, so this reads as Tip100, then the price
            // 3.5, then Tip56.
            EXPECT_EQ(Page()->GetBuyText(),
                      c.kind == 1 ? u"Tip1003.5Tip56" : u"Tip1003.5Tip56,Tip101Tip102");
            if (c.viaKey) {
                // The key closes the box within the call, whereas the button path below needs its
                // result message handed back before the box is gone.
                Key(KEY_SOFT_LEFT);
            } else {
                // The box's confirm button answers through the queue.
                Page()->GetBuyBox()->OnUserMSGHandle({UMSG_BUTTON_CLICKED, UI_ID_MSGBOX_LEFT, 0, 0});
                bool answered = false;
                for (const _zTMSG& m : Posted()) {
                    if (m.id == UMSG_MSGBOX_RESULT) {
                        EXPECT_EQ(m.p1, MSGBOX_LEFT);
                        Answer(m.id, m.p1, m.p2);
                        answered = true;
                    }
                }
                EXPECT_TRUE(answered);
            }
            EXPECT_EQ(Page()->GetBuyBox(), nullptr);
            EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 0);
        }
        const std::vector<std::string> once{"AddMagToLoadingList 1001 2", "PostMsg 0x4017 1 0 3"};
        EXPECT_EQ(Requests(), c.kind == 1 ? once : std::vector<std::string>{});
        // The purchase answered: a confirmation buys again.
        Answer(ANS_BUY_RESULT, BUYRES_3, 1);
        EXPECT_EQ(std::u16string(Page()->GetTipText()), u"Tip29");
    }
}

TEST_F(StorePage, SoftRightClosesTheBoxWithoutBuying) {
    // The balance is well above the fee, so this is the box that would buy if confirmed. That
    // gives the empty request list at the end its meaning.
    SetBalance(0x1000);
    KJFillCatalogList(Titles(1));
    net.SetFee(1, 0x0305, 1);
    Open(TAB_MAGAZINE, 1, 0);
    Run(NewMagBoard::ROW_DOWNLOAD);
    DeliverPosted();
    Requests();
    ASSERT_NE(Page()->GetBuyBox(), nullptr);
    Key(KEY_SOFT_RIGHT);
    EXPECT_EQ(Page()->GetBuyBox(), nullptr);
    // With no box open the same key posts NAV_TITLE_CLOSED. Here the box has to use the key up, so
    // nothing is posted.
    EXPECT_EQ(Posted().size(), 0u) << "the page stays";
    EXPECT_EQ(Requests(), std::vector<std::string>{});
}

TEST_F(StorePage, ReadWaitsOnlyForAQueuedRequest) {
    struct Case {
        uint32_t result;
        bool busy;
        const char16_t* tip;
    };
    for (const Case& c : {Case{1, true, nullptr}, Case{0, false, u"Tip44"}}) {
        SCOPED_TRACE(c.result);
        KJFillCatalogList(Titles(1));
        Open(TAB_MAGAZINE, 1, 0);
        Requests();
        // Set after Open, which leaves its own listResult as the answer for later requests.
        net.SetPostResult(c.result);
        Run(NewMagBoard::ROW_READ);
        EXPECT_EQ(Requests(), std::vector<std::string>{"PostMsg 0x4004 1001 1 3"});
        EXPECT_EQ(Page()->IsBusy(), c.busy);
        if (c.tip == nullptr) {
            EXPECT_EQ(Page()->GetTipText(), nullptr);
        } else {
            EXPECT_EQ(std::u16string(Page()->GetTipText()), c.tip);
        }
        // Another issue's first page stops that download and leaves the wait.
        Answer(ANS_FRONT_PROGRESS, 555, 0);
        EXPECT_EQ(net.Take(), std::vector<std::string>{"StopStreamLoad"});
    }
}

TEST_F(StorePage, AnswersForAnotherTitleOrIssueChangeNothing) {
    KJFillCatalogList(Titles(3));
    // The catalogue is already filled, but the request is answered as queued, so the page stays
    // empty until an answer names its own title.
    Open(TAB_MAGAZINE, 1, 1);
    EXPECT_TRUE(Page()->IsBusy()) << "the list is on its way";
    EXPECT_EQ(Page()->GetIssueList()->GetListCount(), 0);
    const uint32_t title = main->GetCurSelMagNameID();
    Answer(ANS_CLASS_LIST, title + 1, 1);
    EXPECT_EQ(Page()->GetIssueList()->GetListCount(), 0);
    Answer(ANS_CLASS_LIST, title, 1);
    EXPECT_EQ(Page()->GetIssueList()->GetListCount(), 3);
    EXPECT_FALSE(Page()->IsBusy());
    // A move, then the list again: the first entry.
    Page()->GetIssueList()->SetIndex(2, 0);
    Page()->OnUserMSGHandle({UMSG_LIST_TAPPED, NewMagBoard::kIssueListId, 0, 0});
    Answer(ANS_CLASS_LIST, title, 1);
    EXPECT_EQ(Page()->GetIssueList()->GetIndex(), 0);
    EXPECT_EQ(Page()->GetCurSelIndex(), 0);
    // The picture is there before the answer for 1002. A page that ignored the id and loaded the
    // cover of its own issue would therefore show one too early.
    net.SetCover(1001, Png());
    Answer(ANS_COVER, 1002, 0);
    EXPECT_FALSE(Page()->HasCover());
    Answer(ANS_COVER, 1001, 0);
    EXPECT_TRUE(Page()->HasCover());
}

TEST_F(StorePage, ErrorsEndTheWaitWithATip) {
    struct Case {
        uintptr_t err;
        uintptr_t request;
        bool busy;
        const char16_t* tip;
    };
    // Error 20 is passed over and the wait goes on. Error 244 has its own tip with no request
    // named, and 241 has its own text for the list request. For error 3 the failed request picks
    // the tip, so the same code gives four different ones.
    const Case cases[] = {
        {20, 20, true, nullptr},
        {244, 0, false, u"Tip111"},
        {241, REQ_LIST_BY_CLASS, false, u"T135"},
        {3, REQ_LIST_BY_CLASS, false, u"Tip42"},
        {3, REQ_ACCOUNT, false, u"Tip117"},
        {3, REQ_BUY_MAG, false, u"Tip48"},
        {3, REQ_READ_MAG, false, u"Tip44"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err * 100000 + c.request);
        KJFillCatalogList(Titles(1));
        // Opened with the list still on its way, so that there is a wait for the error to end.
        Open(TAB_MAGAZINE, 1, 1);
        ASSERT_TRUE(Page()->IsBusy());
        EXPECT_EQ(Answer(ANS_ERROR, c.err, c.request), 1);
        EXPECT_EQ(Page()->IsBusy(), c.busy);
        if (c.tip == nullptr) {
            EXPECT_EQ(Page()->GetTipText(), nullptr);
        } else {
            EXPECT_EQ(std::u16string(Page()->GetTipText()), c.tip);
        }
    }
}

// A purchase answer opens the issue for reading once, and only from the read row.
TEST_F(StorePage, PurchaseAnswerAsksToReadOnce) {
    KJFillCatalogList(Titles(1));
    Open(TAB_MAGAZINE, 1, 0);
    Requests();
    // With 1 the read request counts as queued. With 0 the page would show Tip44 instead of
    // waiting.
    net.SetPostResult(1);
    Page()->GetActionList()->SetIndex(NewMagBoard::ROW_DOWNLOAD, 0);
    // The answer on the download row does not use up the single read: the later BUYRES_0 on the
    // read row still sends the request.
    Answer(ANS_BUY_RESULT, BUYRES_0, 1);
    EXPECT_EQ(Requests(), std::vector<std::string>{}) << "the download row";
    Page()->GetActionList()->SetIndex(NewMagBoard::ROW_READ, 0);
    Answer(ANS_BUY_RESULT, BUYRES_BOUGHT, 1);
    EXPECT_EQ(std::u16string(Page()->GetTipText()), u"Tip31");
    EXPECT_EQ(Requests(), std::vector<std::string>{});
    Answer(ANS_BUY_RESULT, BUYRES_0, 1);
    EXPECT_EQ(Requests(), std::vector<std::string>{"PostMsg 0x4004 1001 1 3"});
    // BUYRES_2 comes after the read has been asked for, so it must not send a second request.
    Answer(ANS_BUY_RESULT, BUYRES_2, 1);
    EXPECT_EQ(Requests(), std::vector<std::string>{}) << "once";
}

TEST_F(StorePage, AddedToListTips) {
    KJFillCatalogList(Titles(1));
    Open(TAB_MAGAZINE, 1, 0);
    // Only the first pair names its type; the others are braced lists that take it over.
    for (auto [p1, tip] : {std::pair<uintptr_t, const char16_t*>{0, u"Tip28"}, {1, u"Tip99"},
                           {2, u"Tip45"}}) {
        Answer(ANS_ADDED_TO_LIST, p1, 0);
        EXPECT_EQ(std::u16string(Page()->GetTipText()), tip);
    }
}

// The bubble's size by the tip's length, probed in the surface's picture.
TEST_F(StorePage, TipBubbleGrowsWithItsText) {
    KJFillCatalogList(Titles(1));
    Open(TAB_MAGAZINE, 1, 0);
    struct Case {
        size_t units;
        int32_t w;
        int32_t h;
    };
    // A line takes 12 characters and is 20 high while the width stays 150: 12 characters need one
    // line, 13 need two (40) and 25 need three (60).
    for (const Case& c : {Case{12, 150, 20}, Case{13, 150, 40}, Case{25, 150, 60}}) {
        SCOPED_TRACE(c.units);
        const std::u16string text(c.units, u'x');
        Page()->SetTiShi(1, text.c_str());
        // The tip is drawn into the picture only by a repaint, so the pixels are read after it.
        root->Root()->RePaint();
        const QImage* picture = surface.GetPixmap();
        auto blue = [&](int x, int y) {
            const QColor p = picture->pixelColor(x, y);
            return p.red() == 32 && p.green() == 173 && p.blue() == 229;
        };
        // The bubble starts at (81, 100). For 12 characters its edges are at x 231 and y 120, so
        // the probes at (228, 110) and (223, 118) fall inside, and those at (233, 110) and (223,
        // 122) outside.
        EXPECT_TRUE(blue(81 + c.w - 3, 100 + c.h / 2)) << "inside the right edge";
        EXPECT_TRUE(blue(81 + c.w - 8, 100 + c.h - 2)) << "inside the bottom edge";
        EXPECT_FALSE(blue(81 + c.w + 2, 100 + c.h / 2)) << "past the right edge";
        EXPECT_FALSE(blue(81 + c.w - 8, 100 + c.h + 2)) << "past the bottom edge";
        Page()->SetTiShi(0, nullptr);
    }
}

// A link that fails before a request: the chooser covers the page until it closes, whatever
// its result.
TEST_F(StorePage, TheChooserCoversThePageUntilItCloses) {
    for (uint32_t failure : {ANS_NET_DOWN, ANS_NET_FAILED}) {
        KJFillCatalogList(Titles(3));
        Open(TAB_MAGAZINE, 0, 0);
        // The page is hidden under the chooser but not destroyed, so this pointer stays good for
        // the checks after the chooser closes.
        NewMagBoard* page = Page();
        EXPECT_EQ(Answer(failure, 0, 0), 1);
        auto* chooser = dynamic_cast<SelNetBoard*>(KJTulVe::GetInst()->GetSysMSGHandle());
        ASSERT_NE(chooser, nullptr) << std::hex << failure;
        EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 1);
        EXPECT_EQ(page->IsVisible(), 0);
        EXPECT_EQ(main->GetMenuBar()->IsVisible(), 0);
        EXPECT_TRUE(main->IsNetSelOpen());
        EXPECT_NE(chooser->IsFocus(), 0);
        // This answer goes to the chooser, which gives the receiver role back to the page. Only
        // then can the closing message below reach the page.
        EXPECT_EQ(Answer(ANS_NET_UP, 0, 0), 1);
        EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), page->Receiver());
        // Drops whatever was sent up to this point, so that the last check covers only the
        // handling of the closing message.
        net.Take();
        EXPECT_EQ(Answer(NAV_NETSEL_CLOSED, NETSEL_CONNECTED, NETSEL_CMWAP), 1);
        EXPECT_EQ(KJGStatus::GetInst()->GetModal(), 0);
        EXPECT_EQ(page->IsVisible(), 1);
        EXPECT_FALSE(main->IsNetSelOpen());
        EXPECT_NE(page->IsFocus(), 0);
        EXPECT_NE(page->GetIssueList()->IsFocus(), 0);
        EXPECT_EQ(root->Root()->GetUI(SelNetBoard::kBoardId), nullptr);
        EXPECT_TRUE(net.Take().empty()) << "the result is not used";
    }
}

// The composed card top-up prompt is the page's own copy, of the boards' form.
TEST_F(StorePage, CardTopUpPromptKeepsItsText) {
    KJFillCatalogList(Titles(1));
    Open(TAB_MAGAZINE, 1, 0);
    Answer(ANS_CARD_PAID, 0, 0);
    ASSERT_NE(Page()->GetTipText(), nullptr);
    EXPECT_EQ(std::u16string(Page()->GetTipText()), u"Tip173");
    Answer(ANS_VIP_APPLIED, 0, 0);
    EXPECT_EQ(std::u16string(Page()->GetTipText()), u"Tip174");
    // The earlier error test ties its tips to particular errors and requests. This pair has none,
    // and the page then removes the tip on show instead of leaving Tip174 up.
    Answer(ANS_ERROR, 7, REQ_MAG_PICS);
    EXPECT_EQ(Page()->GetTipText(), nullptr) << "an unlisted failure clears a payment tip";
}

} // namespace
