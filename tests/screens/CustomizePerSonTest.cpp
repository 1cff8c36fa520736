// The column and article choice on the real root board, over issues from the magazine-file
// builder copied into the device's card, with the page lists and edition choices in real files.
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJPath.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "net/KJNetDef.h"
#include "screens/content/CustomizePerSon.h"
#include "screens/main/KJMainMenu.h"
#include "screens/main/KJNavID.h"
#include "screens/content/NewMagBoard.h"
#include "tests/screens/KJContentBoardMaker.h"
#include "tests/screens/KJFakeSectionBoards.h"
#include "tests/screens/KJMainFixture.h"
#include "tests/support/KJCatalogueLists.h"
#include "tests/support/KJFakeMagNet.h"
#include "tests/support/KJRecordingSeams.h"
#include "ui/UIButton.h"
#include "ui/UICheckBox.h"
#include "ui/UIList.h"
#include "ui/UIMessage.h"
#include "ui/UIMsgID.h"
#include "ui/UIScrollBar.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
// A pair of issue ids: the tests open kBasic as the first edition and kSecond as the second. The
// page lists of their two files run in parallel, eight pages each, so that 8111 in the first
// edition stands at the same place as 8211 in the second.
constexpr uint32_t kBasic = 8101;
constexpr uint32_t kSecond = 8201;

// Each byte becomes one UTF-16 unit, so this is right only for ASCII such as "8101.tpub"; a
// multi-byte character would turn into several wrong units.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Null gives an empty string, so a missing text shows up as a failed comparison. Each unit is cut
// to one char, which is enough for the ASCII texts compared here.
std::string Ascii(const kjchar* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        out.push_back(static_cast<char>(*text));
    }
    return out;
}

// One page of a stored list: wanted is the reader's choice and loaded tells whether the page has
// been downloaded. Equality covers all three fields, so whole lists can be compared at once, order
// included.
struct Entry {
    uint32_t page;
    uint8_t wanted;
    uint8_t loaded;
    bool operator==(const Entry& o) const {
        return page == o.page && wanted == o.wanted && loaded == o.loaded;
    }
};

// Used by gtest to print a failed comparison. The casts are needed because a uint8_t would be
// streamed as a character; {8111, 0, 1} prints as 8111:01.
std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << e.page << ":" << int(e.wanted) << int(e.loaded);
}
} // namespace

// Issues on the card and their page lists; the main screen is built by the fixtures below.
class ColumnChoiceBase : public KJMainFixture {
protected:
    // The derived fixtures call this before they build the main screen, so the user id is already
    // set when Build runs.
    void SetUp() override {
        KJMainFixture::SetUp();
        KJUserInfo::GetInst()->SetUserID(77);
    }

    // The builder's file under the card's magazine folder, known to the network side.
    void Install(uint32_t id, const std::string& file) {
        // The name on the card comes from the id and not from the source file, so one source can
        // be installed under several ids: basic.tpub becomes 8101.tpub here and 9103.tpub in
        // another test.
        const std::u16string name = Wide(std::to_string(id) + ".tpub");
        kjchar path[KJPath::kFullUnits] = {};
        KJUserInfo::GetInst()->GetFullPathFileName(LOC_CARD, FOLDER_MAG, name.c_str(), path, 1);
        // An ASSERT in a helper leaves only the helper. The test is marked as failed but runs on
        // without the issue installed.
        ASSERT_NE(path[0], 0);
        // Without overwrite_existing the copy throws when the target is already there.
        std::filesystem::copy_file(std::string(KJ_COLUMN_FIXTURES) + "/" + file,
                                   KJFile::ToLocalPath(path),
                                   std::filesystem::copy_options::overwrite_existing);
        // Registered after the copy, so an id named here has its file on the card.
        // BoardsThatCannotBeFilled makes the opposite case by filling the name in by hand.
        net.names[id] = name;
    }
    UIBoard* Top() const { return root->Root(); }
    // Keys enter at the root and not at the board under test, so a test also covers the passing on
    // to whatever holds the focus at that moment.
    void Key(uint32_t key) { Top()->MSGHandle({MSG_KEY_UP, key, 0, 0}); }
    // A tap is a pen-down and a pen-up at the same point. The point is in screen coordinates, not
    // relative to a board.
    void Tap(int32_t x, int32_t y) {
        Top()->MSGHandle({MSG_PEN_DOWN, static_cast<uintptr_t>(x), static_cast<uintptr_t>(y), 0});
        Top()->MSGHandle({MSG_PEN_UP, static_cast<uintptr_t>(x), static_cast<uintptr_t>(y), 0});
    }
    // The page list file as stored.
    static std::vector<Entry> List(uint32_t id, uint32_t* head = nullptr) {
        KJGStatus* status = KJGStatus::GetInst();
        char* buf = nullptr;
        std::vector<Entry> out;
        // A count of zero or less skips the loop and gives an empty vector, which is how the tests
        // see that an issue has no list.
        const int n = status->ReadDownPageList(id, &buf, 1);
        for (int k = 0; k < n; ++k) {
            KJPageEntry e{};
            status->GetDPageListValue(static_cast<uint16_t>(k), e, buf);
            out.push_back({e.pageId, e.wanted, e.loaded});
        }
        // The issue id held inside the list itself, so that a test can tell whether a list was
        // saved under the right issue; 0 when nothing was read.
        if (head != nullptr) {
            *head = buf != nullptr ? status->GetDPageListMagID(buf) : 0;
        }
        // The buffer comes back through buf and is the caller's to free. When nothing was read it
        // is still null, which free accepts.
        free(buf);
        return out;
    }
    // Marks the listed pages downloaded in the stored file.
    static void SetLoaded(uint32_t id, const std::vector<uint32_t>& pages) {
        KJGStatus* status = KJGStatus::GetInst();
        char* buf = nullptr;
        const int n = status->ReadDownPageList(id, &buf, 1);
        for (int k = 0; k < n; ++k) {
            // Pages are matched by id and not by position, so the caller may name them in any
            // order; an id that is not in the list is passed over.
            const uint32_t page = status->GetDPageListValueID(static_cast<uint16_t>(k), buf);
            for (uint32_t p : pages) {
                if (p == page) {
                    status->SetDPageListLoaded(static_cast<uint16_t>(k), 1, buf);
                }
            }
        }
        // The flags were changed only in the buffer, so nothing is stored until this write. The
        // list must exist beforehand, which is why the test using this creates both lists first.
        status->WriteDownPageList(id, buf, KJPageList::MERGE_NONE);
        free(buf);
    }
    // Whole-screen paint from the root.
    void Paint() {
        // Drops what earlier paints recorded, so that call counts and pixels read afterwards
        // belong to this one paint.
        surface.Clear();
        Top()->RePaint({0, 0, 240, 320});
    }
    // Counts how often the picture of a slot was drawn with its mask since the last Paint. The
    // column view draws 233 once for each visible row, so the count doubles as a row count there.
    int MaskedCalls(uint32_t slot) const {
        int n = 0;
        for (const KJDrawCall& c : surface.CallsOf("spritemask")) {
            n += c.picture == Sprite(slot) ? 1 : 0;
        }
        return n;
    }
    QRgb Pixel(int32_t x, int32_t y) { return surface.GetPixmap()->pixel(x, y); }
    size_t Posts(uint32_t id) const {
        size_t n = 0;
        for (const KJFakeMagNet::Post& p : net.posts) {
            n += p.id == id ? 1 : 0;
        }
        return n;
    }
    // Take empties the sink, so messages with other ids are lost too and a second call finds only
    // what was posted in between. A test that needs two kinds of message has to look at them in
    // one go.
    std::vector<_zTMSG> PostedOf(uint32_t id) {
        std::vector<_zTMSG> out;
        for (const _zTMSG& m : sink->Take()) {
            if (m.id == id) {
                out.push_back(m);
            }
        }
        return out;
    }
    // A folder where the issue's page list is, so that no list can be written there.
    void BlockList(uint32_t id) const {
        const std::string name = std::to_string(id) + ".ini";
        // The tree is searched because the test does not know the list's folder. If there is no
        // list yet, nothing is blocked, so a board must have been opened first: opening is what
        // creates it.
        for (const auto& e : std::filesystem::recursive_directory_iterator(Root())) {
            if (e.path().filename() == name) {
                // The file has to go before a folder can take its name. The loop is left right
                // after, because the tree it walks has just been changed.
                std::filesystem::remove(e.path());
                std::filesystem::create_directory(e.path());
                return;
            }
        }
    }

    KJFakeMagNet net;
};

// Puts the board on the root by itself, without the store page. Open shows it, Key and Notify
// drive it, and closing only posts NAV_SUBPAGE_CLOSED. The lists are written while the board is
// destroyed, so a test has to reset board before it reads back what was saved.
class CustomizePerSonTest : public ColumnChoiceBase {
protected:
    void SetUp() override {
        ColumnChoiceBase::SetUp();
        Build(1);
        // Messages from building the main screen are thrown away so that later counts cover the
        // board alone.
        sink->Take();
    }
    void TearDown() override {
        // The board was made with a pointer to the main screen and may save and post while it is
        // destroyed, so it has to go before the base fixture takes the rest down.
        board.reset();
        ColumnChoiceBase::TearDown();
    }
    // The board as the store page shows it: on the root at the origin, focused.
    CustomizePerSon* Open(uint32_t first, uint32_t second = 0) {
        // The assignment builds the new board before it destroys the old one. Tests that open
        // several boards in a row therefore reset the old one first, so that its saving cannot mix
        // with the next opening.
        board = std::make_unique<CustomizePerSon>(main.get(), first, second);
        // The store page closes the menu bar before the choice takes the soft keys.
        main->GetMenuBar()->CloseMenu();
        // A board that could not be filled is never put on the root, but the pointer is still
        // returned so that the test can read the error.
        if (board->GetOpenMagErr() == 0) {
            Top()->AddUI({0, 0}, board.get(), 0, 1);
            Top()->SetFocusToUI(board.get(), 1);
        }
        return board.get();
    }
    // Calls the board's handler the way a child control would, with the control's id as the first
    // value.
    void Notify(uint32_t id, uint32_t control, uintptr_t p2 = 0) {
        board->OnUserMSGHandle({id, control, p2, 0});
    }
    // Left on the title row: the column view.
    void ToColumns() { Key(KEY_LEFT); }
    // Null counts as not shown, so a lookup by id that finds nothing can be passed straight in.
    bool Shown(const UIBase* control) const {
        return control != nullptr && board->OnBoard(control);
    }

    KJCallLog boards;
    KJFakeSectionMaker maker{&boards};
    // Owned here; the root gets only the bare pointer through AddUI.
    std::unique_ptr<CustomizePerSon> board;
};

// The sample issue has three columns. The first holds article A with pages 8111 and 8112 and
// article B with page 8113; the other two columns have three pages and one page.
TEST_F(CustomizePerSonTest, OpensOnTheFirstColumnsArticles) {
    Install(kBasic, "basic.tpub");
    CustomizePerSon* b = Open(kBasic);
    ASSERT_EQ(b->GetOpenMagErr(), 0u);
    EXPECT_EQ(b->GetView(), CustomizePerSon::VIEW_ARTICLES);
    EXPECT_EQ(b->GetCurColumn(), 0);
    EXPECT_NE(b->TitleRow()->IsFocus(), 0);
    // Standing alone, the board leaves the slot for system messages empty, and its own system
    // handler returns 0 for a key.
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), nullptr);
    EXPECT_EQ(b->OnSysMSGHandle({MSG_KEY_UP, KEY_DOWN, 0, 0}), 0);
    ASSERT_EQ(b->ArticleList()->GetListCount(), 2);
    EXPECT_EQ(b->ArticleList()->GetItem(0)->text, u"A");
    EXPECT_EQ(b->ArticleList()->GetItem(1)->text, u"B");
    EXPECT_EQ(b->NextColumn()->GetItem(0)->text, u"Sport");
    // A new list wants every page: every article starts checked.
    EXPECT_EQ(b->ArticleList()->GetCheckStatus(0), 1);
    EXPECT_EQ(b->ColumnList()->GetCheckStatus(2), 1);
    EXPECT_TRUE(Shown(b->GetUI(CustomizePerSon::kClearAllId)));
    EXPECT_FALSE(Shown(b->ArticleBar()));
    EXPECT_EQ(b->ArticleBar()->MinValure(), 1);
    EXPECT_EQ(b->ArticleBar()->MaxValure(), 1);
    EXPECT_EQ(b->GetEdition(), 0);
    EXPECT_EQ(b->GetUI(CustomizePerSon::kSwitchId), nullptr);
    // The catalogue page belongs to no article and the list is the file's.
    const std::vector<Entry> stored = List(kBasic);
    // One catalogue page and 3 + 3 + 1 pages of the three columns.
    ASSERT_EQ(stored.size(), 8u);
    EXPECT_EQ(stored[0], (Entry{8100, 1, 0}));
}

TEST_F(CustomizePerSonTest, BoardsThatCannotBeFilled) {
    // Only zero or non-zero is compared below, so the error values here stand for failed or opened
    // and do not pin down the code.
    struct Case {
        const char* file;
        bool installed;
        uint32_t error;
    } cases[] = {{"basic.tpub", false, 1}, {"no_columns.tpub", true, 1}, {"basic.tpub", true, 0}};
    uint32_t id = 9101;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.installed ? " installed" : " missing"));
        if (c.installed) {
            Install(id, c.file);
        } else {
            // The network side knows a name for this id, but no such file is on the card.
            net.names[id] = u"missing.tpub";
        }
        EXPECT_EQ(Open(id)->GetOpenMagErr() != 0, c.error != 0);
        board.reset();
        // Each case gets an id of its own, so no file or list left by the case before can decide
        // its result.
        ++id;
    }
}

TEST_F(CustomizePerSonTest, AFirstColumnWithoutArticlesOpensTheColumns) {
    Install(8601, "empty_first.tpub");
    CustomizePerSon* b = Open(8601);
    ASSERT_EQ(b->GetOpenMagErr(), 0u);
    EXPECT_EQ(b->GetView(), CustomizePerSon::VIEW_COLUMNS);
    EXPECT_NE(b->ColumnList()->IsFocus(), 0);
    // Nothing opens a column without articles.
    Notify(UMSG_CHECK_RIGHT, CustomizePerSon::kColumnListId, 0);
    EXPECT_EQ(b->GetView(), CustomizePerSon::VIEW_COLUMNS);
    // The second column has articles, so the same message that was ignored for the first one
    // switches the view here.
    Notify(UMSG_CHECK_RIGHT, CustomizePerSon::kColumnListId, 1);
    EXPECT_EQ(b->GetView(), CustomizePerSon::VIEW_ARTICLES);
    EXPECT_EQ(b->OnUserMSGHandle({UMSG_CHECK_RIGHT, CustomizePerSon::kColumnListId, 2, 0}), 0);
}

// A page holds nine columns. 18 fill two pages exactly, with nine rows on the last, and no empty
// third page may appear; 19 need a third page with a single row.
TEST_F(CustomizePerSonTest, ColumnPagesOfEighteenAndNineteenColumns) {
    struct Case {
        uint32_t id;
        const char* file;
        int16_t lastPage;
        int rowsOnLast;
    } cases[] = {{8301, "cols18.tpub", 2, 9}, {8302, "cols19.tpub", 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Install(c.id, c.file);
        CustomizePerSon* b = Open(c.id);
        ToColumns();
        ASSERT_EQ(b->GetView(), CustomizePerSon::VIEW_COLUMNS);
        ASSERT_TRUE(Shown(b->ColumnBar()));
        EXPECT_EQ(b->ColumnBar()->MinValure(), 1);
        EXPECT_EQ(b->ColumnBar()->MaxValure(), c.lastPage);
        Paint();
        EXPECT_EQ(MaskedCalls(233), 9);
        Notify(UMSG_SCROLL_CHANGED, CustomizePerSon::kScrollBarId,
               static_cast<uintptr_t>(c.lastPage));
        // The bar counts pages from 1 and the list counts rows from 0: page 3 starts at row (3 -
        // 1) * 9 = 18.
        EXPECT_EQ(b->ColumnList()->GetPageIndex(), (c.lastPage - 1) * 9);
        Paint();
        EXPECT_EQ(MaskedCalls(233), c.rowsOnLast);
        board.reset();
    }
}

TEST_F(CustomizePerSonTest, ScrollBarsOnlyPastNineColumnsAndSixArticles) {
    Install(8401, "many.tpub");
    CustomizePerSon* b = Open(8401);
    ASSERT_TRUE(Shown(b->ArticleBar()));
    // The bar's range counts pages, so 2 means that the articles run on to a second page. The
    // columns below fit on one page, which gives the range 1 to 1 and no bar.
    EXPECT_EQ(b->ArticleBar()->MaxValure(), 2);
    ToColumns();
    EXPECT_FALSE(Shown(b->ColumnBar()));
    EXPECT_EQ(b->ColumnBar()->MinValure(), 1);
    EXPECT_EQ(b->ColumnBar()->MaxValure(), 1);
    Paint();
    EXPECT_EQ(MaskedCalls(233), 1);
}

TEST_F(CustomizePerSonTest, RightOnTheNextColumnBoxWalksToTheLastColumn) {
    Install(kBasic, "basic.tpub");
    CustomizePerSon* b = Open(kBasic);
    for (uint16_t expected : {1, 2}) {
        // The focus is set anew in each pass, so the step does not depend on where the change of
        // column left it.
        b->SetFocusToUI(b->NextColumn(), 1);
        Key(KEY_RIGHT);
        EXPECT_EQ(b->GetCurColumn(), expected);
        EXPECT_EQ(b->GetView(), CustomizePerSon::VIEW_ARTICLES);
    }
    EXPECT_EQ(b->TitleRow()->GetItem(0)->text, u"Weather");
    // After the last column there is nothing to move on to: the box leaves the board and its
    // picture 233 with it, while 235 is still drawn once.
    EXPECT_FALSE(Shown(b->NextColumn()));
    Paint();
    EXPECT_EQ(MaskedCalls(235), 1);
    EXPECT_EQ(MaskedCalls(233), 0);
}

// A column stays checked as long as one of its articles is. With A off and B on it is still 1,
// with both off it drops to 0 and the check-all button appears, and with B on again it returns to
// 1 together with the clear-all button.
TEST_F(CustomizePerSonTest, UncheckingOneArticleKeepsItsColumnChecked) {
    Install(kBasic, "basic.tpub");
    CustomizePerSon* b = Open(kBasic);
    Key(KEY_DOWN);
    ASSERT_NE(b->ArticleList()->IsFocus(), 0);
    Key(KEY_SELECT);
    EXPECT_EQ(b->Columns()[0].entries[0].selected, 0u);
    EXPECT_EQ(b->ColumnList()->GetCheckStatus(0), 1);
    EXPECT_TRUE(Shown(b->GetUI(CustomizePerSon::kClearAllId)));
    Key(KEY_DOWN);
    Key(KEY_SELECT);
    EXPECT_EQ(b->ColumnList()->GetCheckStatus(0), 0);
    EXPECT_TRUE(Shown(b->GetUI(CustomizePerSon::kCheckAllId)));
    Key(KEY_SELECT);
    EXPECT_EQ(b->ColumnList()->GetCheckStatus(0), 1);
    EXPECT_TRUE(Shown(b->GetUI(CustomizePerSon::kClearAllId)));
}

TEST_F(CustomizePerSonTest, BackWritesNothing) {
    Install(kBasic, "basic.tpub");
    Open(kBasic, kSecond);
    // Read after opening, because opening creates the list; only changes made from here on would
    // show as a difference.
    const std::vector<Entry> before = List(kBasic);
    Key(KEY_DOWN);
    Key(KEY_SELECT);
    Notify(UMSG_BUTTON_CLICKED, CustomizePerSon::kBackId);
    const std::vector<_zTMSG> closed = PostedOf(NAV_SUBPAGE_CLOSED);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].p1, 2u);
    // Closing hands system messages back to the main screen, already before the board is
    // destroyed.
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), main.get());
    board.reset();
    EXPECT_EQ(List(kBasic), before);
    // The second edition gets no list either, no wake request goes out and the stored edition byte
    // stays 0.
    EXPECT_TRUE(List(kSecond).empty());
    EXPECT_EQ(Posts(REQ_WAKE), 0u);
    EXPECT_EQ(KJGStatus::GetInst()->GetBigOrSmall2File(kBasic), 0);
}

TEST_F(CustomizePerSonTest, OkThenTheRightSoftKeySavesBothEditions) {
    Install(kBasic, "basic.tpub");
    Install(kSecond, "second.tpub");
    // Both lists are made before the board opens, so that it finds pages already marked as
    // downloaded and the save can be seen to keep those marks.
    ASSERT_GT(KJGStatus::GetInst()->CreateDownPageList(kSecond, nullptr), 0);
    KJGStatus::GetInst()->CreateDownPageList(kBasic, nullptr);
    SetLoaded(kBasic, {8100, 8111});
    SetLoaded(kSecond, {8213});
    CustomizePerSon* b = Open(kBasic, kSecond);
    Key(KEY_DOWN);
    Key(KEY_SELECT);
    Notify(UMSG_BUTTON_CLICKED, CustomizePerSon::kOkId);
    EXPECT_NE(b->IsConfirmed(), 0);
    // OK does not close the board yet. It puts up the box in place of the buttons, and the next
    // key closes it; the right soft key saves here as well.
    EXPECT_TRUE(Shown(b->Box()));
    EXPECT_FALSE(Shown(b->GetUI(CustomizePerSon::kOkId)));
    Key(KEY_SOFT_RIGHT);
    EXPECT_EQ(PostedOf(NAV_SUBPAGE_CLOSED).size(), 1u);
    board.reset();
    uint32_t head = 0;
    // Unchecking article A clears wanted on 8111 and 8112 only. Page 8111 keeps its loaded mark
    // although it is no longer wanted, so the choice and the download state stay independent.
    EXPECT_EQ(List(kBasic, &head),
              (std::vector<Entry>{{8100, 1, 1}, {8111, 0, 1}, {8112, 0, 0}, {8113, 1, 0},
                                  {8121, 1, 0}, {8122, 1, 0}, {8123, 1, 0}, {8131, 1, 0}}));
    EXPECT_EQ(head, kBasic);
    // The choice is carried over to the matching pages 8211 and 8212, while the loaded marks stay
    // the second edition's own: 8213 here, not 8211.
    EXPECT_EQ(List(kSecond, &head),
              (std::vector<Entry>{{8200, 1, 0}, {8211, 0, 0}, {8212, 0, 0}, {8213, 1, 1},
                                  {8221, 1, 0}, {8222, 1, 0}, {8223, 1, 0}, {8231, 1, 0}}));
    EXPECT_EQ(head, kSecond);
    EXPECT_EQ(KJGStatus::GetInst()->GetBigOrSmall2File(kBasic), 0);
    // Two lists were saved, but only one wake request is sent.
    EXPECT_EQ(Posts(REQ_WAKE), 1u);
}

TEST_F(CustomizePerSonTest, OneEditionWritesOnlyItsListAndEditionByteOne) {
    Install(kBasic, "basic.tpub");
    CustomizePerSon* b = Open(kBasic);
    b->SetFocusToUI(b->NextColumn(), 1);
    // Select on the next-column box unchecks that whole column without leaving the current one.
    // Its pages 8121 to 8123 are entries 4 to 6 of the list.
    Key(KEY_SELECT);
    Key(KEY_SOFT_LEFT);
    ASSERT_NE(b->IsConfirmed(), 0);
    Key(KEY_SELECT);
    EXPECT_EQ(PostedOf(NAV_SUBPAGE_CLOSED).size(), 1u);
    board.reset();
    const std::vector<Entry> stored = List(kBasic);
    ASSERT_EQ(stored.size(), 8u);
    // The whole next column, its unnamed article with it.
    for (size_t k : {4u, 5u, 6u}) {
        EXPECT_EQ(stored[k].wanted, 0) << stored[k];
    }
    EXPECT_EQ(stored[0].wanted, 1);
    EXPECT_EQ(stored[7].wanted, 1);
    EXPECT_EQ(KJGStatus::GetInst()->GetBigOrSmall2File(kBasic), 1);
    // The second edition's id is 0 when there is none, and no list may be written under that id.
    EXPECT_TRUE(List(0).empty());
}

TEST_F(CustomizePerSonTest, PagesOfInterleavedColumnsAllFollowTheirArticle) {
    Install(8501, "interleaved.tpub");
    Open(8501);
    Key(KEY_DOWN);
    Key(KEY_SELECT);
    Key(KEY_SOFT_LEFT);
    Key(KEY_SOFT_LEFT);
    board.reset();
    // Pages 8511 and 8513 belong to the unchecked article, with 8512 of another one between them.
    // Clearing a run from the article's first page to its last would wrongly take 8512 along.
    EXPECT_EQ(List(8501), (std::vector<Entry>{{8500, 1, 0}, {8511, 0, 0}, {8512, 1, 0},
                                              {8513, 0, 0}}));
}

TEST_F(CustomizePerSonTest, AStoredSecondEditionChoiceAndTheSwitch) {
    Install(kBasic, "basic.tpub");
    // Stored before opening, because the board takes its starting edition from this byte: 1 gives
    // edition 2, and edition 2 is saved as 1 again at the end.
    KJGStatus::GetInst()->WriteBigOrSmall2File(kBasic, 1);
    CustomizePerSon* b = Open(kBasic, kSecond);
    EXPECT_EQ(b->GetEdition(), 2);
    // Up from the title row gives the switch the focus.
    Key(KEY_UP);
    EXPECT_NE(b->SwitchFocused(), 0);
    Paint();
    EXPECT_FALSE(surface.CallsOf("round").empty());
    Key(KEY_LEFT);
    EXPECT_EQ(b->GetEdition(), 1);
    // The switch stops at its ends: a second Left on edition 1 changes nothing.
    Key(KEY_LEFT);
    EXPECT_EQ(b->GetEdition(), 1);
    Key(KEY_RIGHT);
    EXPECT_EQ(b->GetEdition(), 2);
    Key(KEY_DOWN);
    EXPECT_EQ(b->SwitchFocused(), 0);
    // The first edition's button at (75, 49) on the screen.
    Tap(80, 55);
    EXPECT_EQ(b->GetEdition(), 1);
    // A tap does more than choose the edition. It also brings the focus back to the switch, which
    // Down had just taken away.
    EXPECT_NE(b->SwitchFocused(), 0);
    Tap(150, 55);
    EXPECT_EQ(b->GetEdition(), 2);
    Key(KEY_SOFT_LEFT);
    Key(KEY_SOFT_LEFT);
    board.reset();
    EXPECT_EQ(KJGStatus::GetInst()->GetBigOrSmall2File(kBasic), 1);
}

TEST_F(CustomizePerSonTest, AListThatCannotBeWrittenIsReported) {
    Install(kBasic, "basic.tpub");
    Open(kBasic);
    // Blocked only after opening, since the board has to read its list first and the block needs
    // an existing file to replace.
    BlockList(kBasic);
    Key(KEY_SOFT_LEFT);
    Key(KEY_SOFT_LEFT);
    // Clears the closing messages. The report counted below can then come only from the board's
    // destruction, which is when it tries to write.
    sink->Take();
    board.reset();
    EXPECT_EQ(PostedOf(MSG_STORE_WRITE_FAILED).size(), 1u);
}

TEST_F(CustomizePerSonTest, PaintsTheHeaderFrameChecksAndArrows) {
    Install(kBasic, "basic.tpub");
    CustomizePerSon* b = Open(kBasic, kSecond);
    Paint();
    bool title = false;
    for (const std::u16string& t : surface.Texts()) {
        title = title || t == u"T39";
    }
    EXPECT_TRUE(title);
    // The frame's left edge in the article view, one pixel left of the list at x 37. In the column
    // view below the same colour is looked for at x 12.
    EXPECT_EQ(Pixel(36, 150), qRgb(36, 167, 209));
    EXPECT_EQ(Pixel(20, 20), qRgb(228, 228, 228));
    EXPECT_EQ(MaskedCalls(235), 1);
    EXPECT_EQ(MaskedCalls(233), 1);
    // The check picture of the first article row (list at (37, 93)).
    EXPECT_EQ(SlotAt(37 + 10, 93 + 12), 210);
    Key(KEY_DOWN);
    Key(KEY_SELECT);
    Paint();
    // The picture at the same spot changes from 210 to 208 once the article is unchecked.
    EXPECT_EQ(SlotAt(37 + 10, 93 + 12), 208);
    ToColumns();
    b->SetFocusToUI(b->TitleRow(), 0);
    Key(KEY_LEFT);
    Paint();
    EXPECT_EQ(Pixel(12, 150), qRgb(36, 167, 209));
    // One per column row, for the three columns of the sample.
    EXPECT_EQ(MaskedCalls(233), 3);
}

TEST_F(CustomizePerSonTest, TheConfirmationBoxCoversTheBackButtonItReplaces) {
    Install(kBasic, "basic.tpub");
    Open(kBasic);
    Paint();
    // The box's button row beside its one button, where the Back button was.
    const auto boxGrey = [this]() {
        // Counts grey pixels in a field 60 wide and 17 high, 1020 in all. Before OK fewer than 510
        // may be grey; afterwards every one must be, so nothing of the old button shows through.
        int n = 0;
        for (int32_t y = 303; y < 320; ++y) {
            for (int32_t x = 180; x < 240; ++x) {
                n += Pixel(x, y) == qRgb(78, 78, 78) ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_LT(boxGrey(), 60 * 17 / 2);
    Notify(UMSG_BUTTON_CLICKED, CustomizePerSon::kOkId);
    // There is no Paint before this check: handling OK has to draw the box by itself.
    EXPECT_EQ(boxGrey(), 60 * 17);
}

TEST_F(CustomizePerSonTest, TheClockStopsOnceConfirmed) {
    Install(kBasic, "basic.tpub");
    CustomizePerSon* b = Open(kBasic);
    const uint32_t minute = KJFile::KJGetLocalTime().minute == 5 ? 6 : 5;
    // Picks a minute other than the present one, so that a text taken from the real clock cannot
    // match by chance. It has one digit in order to show the padding: 7 and 5 give 7:05.
    b->SetTime(7, minute);
    EXPECT_EQ(Ascii(b->GetClockText()), "7:0" + std::to_string(minute));
    Key(KEY_SOFT_LEFT);
    // Once the box is up the board ignores the time, so the text from before must still be there.
    b->SetTime(21, 30);
    EXPECT_EQ(Ascii(b->GetClockText()), "7:0" + std::to_string(minute));
}

// The store page's customise row with the real page, main screen and content boards.
class StoreCustomize : public ColumnChoiceBase {
protected:
    void SetUp() override {
        ColumnChoiceBase::SetUp();
        // Settings and catalogue are stored before Build, so the main screen starts out with them
        // in place.
        KJGStatus::GetInst()->ChangeTulveIni([](_zTTULVEINI& ini) {
            ini.netMode = NETMODE_ONLINE;
            ini.screenClass = 4;
            ini.accountMode = 1;
        });
        std::vector<KJTestTitle> titles = KJNumberedTitles(1);
        titles[0].firstClass = 4;
        titles[0].secondClass = 1;
        // One title with two issues, which makes the page open the choice with kBasic as first and
        // kSecond as second edition.
        titles[0].firstIssue = kBasic;
        titles[0].secondIssue = kSecond;
        KJFillCatalogList(titles);
        Build(TAB_MAGAZINE);
        requests.Take();
        sink->Take();
        KJTulVe::GetInst()->SetSysMSGHandle(main.get());
        main->OnSysMSGHandle({NAV_OPEN_TITLE, 0, 0, 0});
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use Page()
        // without checking it.
        ASSERT_NE(Page(), nullptr);
        requests.Take();
        sink->Take();
    }
    NewMagBoard* Page() const { return static_cast<NewMagBoard*>(main->GetStorePage()); }
    // Null while no choice is open. Closing destroys the board, so a pointer kept from before must
    // not be used afterwards; ask again instead.
    CustomizePerSon* Choice() const { return Page()->GetCustomBoard(); }
    void Customise() {
        // The row is made current in the list first, because the message below carries no row of
        // its own.
        Page()->GetActionList()->SetIndex(NewMagBoard::ROW_CUSTOMIZE, 0);
        Page()->OnUserMSGHandle({UMSG_LIST_OK, NewMagBoard::kActionListId, 0, 0});
    }
    int Answer(uint32_t id, uintptr_t p1, uintptr_t p2 = 0) {
        // The receiver is looked up at each call, since it changes as pages and choices open and
        // close. One must be set, or the call would go through null.
        return KJTulVe::GetInst()->GetSysMSGHandle()->OnSysMSGHandle({id, p1, p2, 0});
    }
    // Hands what was posted to the main screen, as the dispatcher does, until nothing is left.
    std::vector<uint32_t> Dispatch() {
        std::vector<uint32_t> ids;
        // Handling a message may post new ones, so batches are taken until one comes back empty.
        for (std::vector<_zTMSG> batch = sink->Take(); !batch.empty(); batch = sink->Take()) {
            for (const _zTMSG& m : batch) {
                ids.push_back(m.id);
                // Focus messages are recorded in the result but not handed on to the receiver.
                if (m.id != UMSG_FOCUS_IN) {
                    Answer(m.id, m.p1, m.p2);
                }
            }
        }
        return ids;
    }
    // Looks only at the root's direct children and compares pointers; a part nested inside another
    // board is not found.
    bool OnTop(const UIBase* part) const {
        for (uint32_t i = 0; i < Top()->GetUICount(); ++i) {
            if (Top()->GetUIByIndex(i) == part) {
                return true;
            }
        }
        return false;
    }
    size_t Requested(const std::string& prefix) const { return requests.Count(prefix); }

    KJRecordingNet requests;
    KJContentBoardMaker maker;
};

// Follows the whole way: the row opens the choice in place of the page, the main screen receives
// system messages meanwhile, and the closing message brings the page back.
TEST_F(StoreCustomize, ShowsTheChoiceInPlaceOfThePageAndSavesWhenItCloses) {
    Install(kBasic, "basic.tpub");
    Install(kSecond, "second.tpub");
    Customise();
    CustomizePerSon* choice = Choice();
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(OnTop(choice));
    EXPECT_FALSE(OnTop(Page()->Board()));
    EXPECT_EQ(main->GetViewState(), MAINSTATE_CUSTOMIZE);
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), main.get());
    EXPECT_EQ(choice->GetEdition(), 1);
    const std::vector<uint32_t> ids = Dispatch();
    EXPECT_NE(std::find(ids.begin(), ids.end(), NAV_CLOSE_MENU), ids.end());
    // The main screen's clock reaches the choice through the page.
    const uint32_t minute = KJFile::KJGetLocalTime().minute == 5 ? 6 : 5;
    // The tick carries the minute first and the hour second, so minute 5 and hour 8 read 8:05.
    Page()->SetPerson({MSG_CLOCK_TICK, minute, 8, 0});
    EXPECT_EQ(Ascii(choice->GetClockText()), "8:0" + std::to_string(minute));
    Key(KEY_DOWN);
    Key(KEY_SELECT);
    Key(KEY_SOFT_LEFT);
    Key(KEY_SOFT_LEFT);
    // The second soft key only posted the closing message. Handing it on is what removes the
    // choice, and with that its lists are saved.
    Dispatch();
    EXPECT_EQ(Choice(), nullptr);
    EXPECT_TRUE(OnTop(Page()->Board()));
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), Page()->Receiver());
    const std::vector<Entry> first = List(kBasic);
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(first[1].wanted, 0);
    EXPECT_EQ(first[2].wanted, 0);
    EXPECT_EQ(first[3].wanted, 1);
    EXPECT_EQ(List(kSecond)[1], (Entry{8211, 0, 0}));
    EXPECT_EQ(Posts(REQ_WAKE), 1u);
}

TEST_F(StoreCustomize, AnIssueNotOnTheDeviceIsAskedForFirst) {
    Customise();
    EXPECT_EQ(Choice(), nullptr);
    EXPECT_EQ(Requested("PostMsg 0x401a " + std::to_string(kBasic) + " 0"), 1u);
    EXPECT_NE(Page()->GetCustomPending(), 0u);
    EXPECT_TRUE(Page()->IsBusy());
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), Page()->Receiver());
    // Put on the card before the answer, because the answer opens the choice at once and the file
    // must be there by then.
    Install(kBasic, "basic.tpub");
    // Only the answer for the edition the choice opens counts.
    Answer(ANS_INDIVIDUATION, kSecond);
    EXPECT_EQ(Choice(), nullptr);
    Answer(ANS_INDIVIDUATION, kBasic);
    ASSERT_NE(Choice(), nullptr);
    EXPECT_FALSE(Page()->IsBusy());
    EXPECT_TRUE(OnTop(Choice()));
}

TEST_F(StoreCustomize, AnAnswerAfterAKeyPressOpensNothing) {
    Customise();
    ASSERT_NE(Page()->GetCustomPending(), 0u);
    Install(kBasic, "basic.tpub");
    // The file is there and the answer fits, so this key press alone is what keeps the choice from
    // opening.
    Key(KEY_DOWN);
    Answer(ANS_INDIVIDUATION, kBasic);
    EXPECT_EQ(Choice(), nullptr);
}

TEST_F(StoreCustomize, AFailedRequestShowsItsTip) {
    Customise();
    // An error answer names the failed request in its second value, which is how the page knows
    // that its wait is over.
    Answer(ANS_ERROR, 1, REQ_INDIVIDUATION);
    EXPECT_EQ(Ascii(Page()->GetTipText()), "Tip42");
    EXPECT_EQ(Page()->GetCustomPending(), 0u);
}

TEST_F(StoreCustomize, AListThatCannotBeWrittenShowsTheStoreTip) {
    Install(kBasic, "basic.tpub");
    Customise();
    ASSERT_NE(Choice(), nullptr);
    // Handles the messages from opening first, so that the later round deals with the closing
    // alone.
    Dispatch();
    BlockList(kBasic);
    Key(KEY_SOFT_LEFT);
    Key(KEY_SOFT_LEFT);
    // One call covers both steps: the closing message removes the choice, its failed write posts
    // the report, and the next batch brings that report to the page.
    Dispatch();
    EXPECT_EQ(Choice(), nullptr);
    EXPECT_EQ(Ascii(Page()->GetTipText()), "Tip154");
}
