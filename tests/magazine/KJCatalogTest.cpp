/*
 * Opens small catalogue issues as documents and checks how the catalogue page lays out its list,
 * moves its focus by keys and taps, draws itself and jumps to an entry's page. Tests go through
 * Open, which copies a built file into the device root, makes a new document from it and loads
 * page 0. Expected positions are worked out from the page's own rectangles, and drawing is judged
 * by the calls recorded on the shared surface. The parameterised suites at both ends reuse the
 * same fixture for list fitting and for the document-wide column table.
 */
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJMainRes.h"
#include "core/KJPath.h"
#include "core/KJUserInfo.h"
#include "magazine/KJCatalog.h"
#include "magazine/KJMag.h"
#include "tests/magazine/KJMagFiles.h"
#include "tests/support/KJFakeMagNet.h"
#include "tests/support/KJProgramDirFixture.h"
#include "tests/support/KJUiFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr uint32_t kIssue = 7070;

class KJCatalogTest : public KJUiFixture {
protected:
    void SetUp() override {
        KJUiFixture::SetUp();
        std::filesystem::create_directories(Root() + "/mmc/mmca1");
        KJUserInfo::GetInst()->SetUserID(77);
        // The reading screen's image set holds the go button.
        KJGStatus::GetInst()->GetMainRes()->loadMagRes();
    }
    // The document is dropped by hand because a member would otherwise live on until the fixture
    // object is destroyed, after the image set is cleared and the base fixture is torn down.
    void TearDown() override {
        mag.reset();
        KJGStatus::GetInst()->GetMainRes()->ClearMagRes();
        KJUiFixture::TearDown();
    }
    // Replaces the document held in mag, so a page pointer from an earlier Open must not be used
    // afterwards. The cast is unchecked: page 0 of the named file has to be a catalogue. A failed
    // load comes through as null.
    KJCatalog* Open(const std::string& name) {
        std::string path = Root() + "/" + name;
        KJWriteFile(path, KJMagFixture("catalogue/" + name));
        mag = std::make_unique<KJMag>(KJText(path).c_str(), _zTSIZE{240, 320}, 1, 0);
        return static_cast<KJCatalog*>(mag->LoadPage(0, 0));
    }
    // Host path of the page list for issue 7070, obtained through the same user-info call and path
    // conversion as the program's own files. GotoResults writes the list there and reads it back.
    static std::string PageList() {
        kjchar path[KJPath::kFullUnits];
        KJUserInfo::GetInst()->GetFullPathFileName(LOC_CARD, FOLDER_USER_MAGINI, u"7070.ini", path,
                                                   1);
        return KJFile::ToLocalPath(path);
    }
    // Installed for the test object's life.
    KJFakeMagNet net;
    std::unique_ptr<KJMag> mag;
};

// One fixture with the list rectangle and row count expected on a 240 x 320 screen.
struct FitCase {
    const char* file;
    _zTRECT rect;
    int32_t rows;
};

class KJCatalogFitTest : public KJCatalogTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(KJCatalogFitTest, TheListRectangleIsFittedToTheScreen) {
    KJCatalog* page = Open(GetParam().file);
    ASSERT_NE(page, nullptr);
    const _zTRECT& r = page->GetStyle().rect;
    const _zTRECT& e = GetParam().rect;
    EXPECT_EQ(r.x, e.x);
    EXPECT_EQ(r.y, e.y);
    EXPECT_EQ(r.w, e.w);
    EXPECT_EQ(r.h, e.h);
    EXPECT_EQ(page->GetRowsPerScreen(), GetParam().rows);
    EXPECT_EQ(page->Show(&surface), 1);
    // The tap is placed 30 down so that it falls inside even the lowest list, which is 60 high:
    // for fit_low.tpub it lands at (5, 136).
    EXPECT_EQ(page->MouseDOWN(r.x + 5, r.y + 30), 1);
}

// The last two cases share one rectangle but expect 7 and 256 rows, so the row count does not
// follow from the rectangle alone. With 256 rows in 260 pixels the page must still draw and take a
// tap.
INSTANTIATE_TEST_SUITE_P(Styles, KJCatalogFitTest,
                         ::testing::Values(FitCase{"fit_low.tpub", {0, 106, 240, 60}, 1},
                                           FitCase{"fit_narrow.tpub", {10, 40, 226, 260}, 7},
                                           FitCase{"fit_scaled.tpub", {0, 40, 240, 260}, 7},
                                           FitCase{"no_rows.tpub", {0, 40, 240, 260}, 256}));

// Focus -1 means no entry. Moving down scrolls only when the focus leaves the six visible rows, so
// entry 5 keeps top 0 and entry 6 needs top 1. Going past entry 9 clears the focus and rewinds the
// list; going up from there wraps to entry 9 with top 10 - 6 = 4.
TEST_F(KJCatalogTest, KeysWalkTenEntriesOnSixRows) {
    KJCatalog* page = Open("ten.tpub");
    ASSERT_EQ(page->GetItemCnt(), 10);
    ASSERT_EQ(page->GetRowsPerScreen(), 6);
    EXPECT_EQ(page->GetFocus(), -1);
    page->KeyDOWN();
    EXPECT_EQ(page->GetFocus(), 0);
    for (int i = 0; i < 5; ++i) {
        page->KeyDOWN();
    }
    EXPECT_EQ(page->GetFocus(), 5);
    EXPECT_EQ(page->GetScrollTop(), 0);
    page->KeyDOWN();
    EXPECT_EQ(page->GetFocus(), 6);
    EXPECT_EQ(page->GetScrollTop(), 1);
    for (int i = 0; i < 3; ++i) {
        page->KeyDOWN();
    }
    EXPECT_EQ(page->GetFocus(), 9);
    page->KeyDOWN();
    EXPECT_EQ(page->GetFocus(), -1);
    EXPECT_EQ(page->GetScrollTop(), 0);
    EXPECT_EQ(page->KeyUP(), 1);
    EXPECT_EQ(page->GetFocus(), 9);
    EXPECT_EQ(page->GetScrollTop(), 4);
    for (int i = 0; i < 6; ++i) {
        page->KeyUP();
    }
    // Six steps up from 9 reach entry 3, which lies above the old top of 4, so the list scrolls
    // just far enough to make it the first row.
    EXPECT_EQ(page->GetFocus(), 3);
    EXPECT_EQ(page->GetScrollTop(), 3);
    // Focus above a scrolled list comes back to its top row.
    page->SetFocus(-1, 2);
    page->KeyDOWN();
    EXPECT_EQ(page->GetFocus(), 2);
    page->SetFocus(-1, 2);
    page->KeyUP();
    EXPECT_EQ(page->GetFocus(), 3);
}

TEST_F(KJCatalogTest, TapsOpenCloseScrollAndGo) {
    KJCatalog* page = Open("ten.tpub");
    const _zTRECT& r = page->GetStyle().rect;
    // Rows are 42 high and start 4 below the list's top, so rowY is the middle of row 0 and two
    // more rows down hits entry 2. This holds while nothing is focused and the list is unscrolled.
    const int32_t rowY = r.y + 4 + 42 / 2;
    // A tap on a row focuses it; on the focused row's box closes it.
    EXPECT_EQ(page->MouseDOWN(50, rowY + 2 * 42), 1);
    EXPECT_EQ(page->GetFocus(), 2);
    page->Show(&surface);
    // The box is read after a Show with the entry focused, as is the go button's rectangle further
    // down.
    const _zTRECT box = page->GetItem(2)->GetShowRect();
    EXPECT_EQ(page->MouseDOWN(box.x + 5, box.y + box.h / 2), 1);
    EXPECT_EQ(page->GetFocus(), -1);
    EXPECT_EQ(mag->GetCataItemGotoResult(), KJGOTO_NONE);
    // The scroll targets beside the list.
    const _zTRECT& strip = page->GetIconStrip();
    // The lower end of the strip acts like a step down, from no focus to entry 0, and the upper
    // end steps back to no focus.
    EXPECT_EQ(page->MouseDOWN(strip.x + 5, strip.y + strip.h - 6), 1);
    EXPECT_EQ(page->GetFocus(), 0);
    EXPECT_EQ(page->MouseDOWN(strip.x + 5, strip.y + 4), 1);
    EXPECT_EQ(page->GetFocus(), -1);
    // Outside the list.
    EXPECT_EQ(page->MouseDOWN(5, 10), 0);
    // The go button loads the entry's page.
    page->MouseDOWN(50, rowY);
    ASSERT_EQ(page->GetFocus(), 0);
    page->Show(&surface);
    const _zTRECT go = page->GetItem(0)->GetGoToRect();
    EXPECT_EQ(page->MouseDOWN(go.x + 4, go.y + 4), 1);
    EXPECT_EQ(mag->GetwCurrPageIndex(), 1);
}

TEST_F(KJCatalogTest, DrawsSeparatorsTheBoxTheGoButtonAndScrollIcons) {
    KJCatalog* page = Open("ten.tpub");
    page->KeyDOWN();
    surface.Clear();
    ASSERT_EQ(page->Show(&surface), 1);
    // Six visible rows give seven lines, one more than the rows.
    EXPECT_EQ(surface.CallsOf("line").size(), 7u);
    const _zTRECT& strip = page->GetIconStrip();
    EXPECT_EQ(SlotAt(strip.x + 2, strip.y + strip.h - 10), 223);
    EXPECT_EQ(SpriteCalls(222), 0);
    const _zTRECT go = page->GetItem(0)->GetGoToRect();
    EXPECT_EQ(SlotAt(go.x + 2, go.y + 2), 71);
    EXPECT_FALSE(surface.CallsOf("fillround").empty());
    const _zTRECT box = page->GetItem(0)->GetShowRect();
    const QRgb fill = surface.GetPixmap()->pixel(box.x + 4, box.y + box.h - 4);
    EXPECT_EQ(fill, qRgb(250, 246, 232));
    // Focus moves to entry 1, which is still within the first six rows. The list has not scrolled,
    // yet sprite 222 now appears, so it depends on the focus and not on the scroll top.
    page->KeyDOWN();
    surface.Clear();
    page->Show(&surface);
    EXPECT_EQ(SpriteCalls(222), 1);
}

// The page list is built by hand: a 4-byte issue id, a 2-byte count, then 6 bytes for each page,
// 36 bytes in all. Page 7003 alone has 0 in its last byte. Selecting an entry either moves the
// document to its page or leaves it on page 0 with a result that tells why.
TEST_F(KJCatalogTest, GotoResults) {
    std::string list(6, '\0');
    uint32_t id = kIssue;
    uint16_t count = 5;
    memcpy(&list[0], &id, 4);
    memcpy(&list[4], &count, 2);
    for (uint32_t pid = 7000; pid < 7005; ++pid) {
        char e[6] = {};
        memcpy(e, &pid, 4);
        e[5] = pid == 7003 ? 0 : 1;
        list.append(e, 6);
    }
    std::filesystem::create_directories(std::filesystem::path(PageList()).parent_path());
    KJWriteFile(PageList(), list);

    struct Case {
        int entry;
        uint8_t result;
        int current;
    };
    // The document is opened afresh for each case, so the current page starts at 0 and a jump made
    // by one case can't hide a failure in the next. The list file is kept between cases.
    for (Case c : {Case{2, KJGOTO_WANTED, 0}, Case{3, KJGOTO_NO_PAGE, 0}, Case{4, KJGOTO_NO_PAGE, 0},
                   Case{1, KJGOTO_NONE, 2}, Case{0, KJGOTO_NONE, 1}}) {
        KJCatalog* page = Open("goto.tpub");
        page->SetFocus(c.entry, 0);
        EXPECT_EQ(page->KeySELECT(), 1) << c.entry;
        EXPECT_EQ(mag->GetCataItemGotoResult(), c.result) << c.entry;
        EXPECT_EQ(mag->GetwCurrPageIndex(), c.current) << c.entry;
    }
    std::string after = KJReadFile(PageList());
    // The size must not change: the mark is patched into the existing entry, at offset 6 + 3 * 6 +
    // 4 = 28.
    ASSERT_EQ(after.size(), list.size());
    // Page 7003 (entry 3 of the list) is now wanted.
    EXPECT_EQ(after[6 + 3 * 6 + 4], 1);
    KJCatalog* page = Open("goto.tpub");
    // Nothing is focused after opening, so select has no entry to act on.
    EXPECT_EQ(page->KeySELECT(), 0);
}

// A column keeps the indexes of its entries and not copies, and the two columns here take
// alternate entries.
TEST_F(KJCatalogTest, ColumnsNameTheirEntries) {
    KJCatalog* page = Open("columns.tpub");
    ASSERT_EQ(page->GetColumnCnt(), 2);
    EXPECT_EQ(std::u16string(page->GetColumn(0)->name.text), u"Baking");
    EXPECT_EQ(page->GetColumn(0)->entries, (std::vector<uint16_t>{0, 2}));
    EXPECT_EQ(page->GetColumn(1)->entries, (std::vector<uint16_t>{1, 3}));
    EXPECT_EQ(std::u16string(page->GetItem(1)->GetFirstText().text), u"Market");
    EXPECT_EQ(std::u16string(page->GetItem(3)->GetItemName()->text), u"T3");
}

TEST_F(KJCatalogTest, NoColumnsMakeOneNamedAfterTheIssue) {
    KJCatalog* page = Open("no_columns.tpub");
    ASSERT_EQ(page->GetColumnCnt(), 1);
    EXPECT_EQ(std::u16string(page->GetColumn(0)->name.text), u"Atlas");
    EXPECT_EQ(page->GetColumn(0)->entries, (std::vector<uint16_t>{0, 1, 2, 3, 4}));
}

// Six titles of 300 characters and a column name of 200 push the text buffer past 4096. Names read
// before it grew must still point at whole, terminated text afterwards, which a pointer kept into
// the old buffer would not.
TEST_F(KJCatalogTest, NamesStayIntactWhenTheTextBufferGrows) {
    KJCatalog* page = Open("long_texts.tpub");
    EXPECT_GT(mag->GetTextBufSize(), 4096u);
    EXPECT_EQ(std::u16string(page->GetColumn(0)->name.text), std::u16string(200, u'N'));
    for (uint16_t i = 0; i < 6; ++i) {
        EXPECT_EQ(std::u16string(page->GetItem(i)->GetItemName()->text), std::u16string(300, u'T'));
        EXPECT_EQ(std::u16string(page->GetItem(i)->GetFirstText().text), std::u16string(200, u'N'));
    }
    page->KeyDOWN();
    EXPECT_EQ(page->Show(&surface), 1);
}

TEST_F(KJCatalogTest, CountsBeyondTheTablesAreCut) {
    for (const char* name : {"overfull.tpub", "overfull_plain.tpub"}) {
        KJCatalog* page = Open(name);
        ASSERT_NE(page, nullptr) << name;
        EXPECT_EQ(page->GetItemCnt(), KJCatalog::kMaxEntries);
        EXPECT_LE(page->GetColumnCnt(), KJCatalog::kMaxColumns);
        // With no focus, a step up wraps to the last entry, so the drawing that follows reaches
        // the end of the full table.
        page->KeyUP();
        EXPECT_EQ(page->Show(&surface), 1);
    }
}
} // namespace

namespace {
struct ColumnsCase {
    const char* file;
    std::vector<std::u16string> names;
};

class KJColumnTableTest : public KJCatalogTest, public ::testing::WithParamInterface<ColumnsCase> {};

// The table belongs to the document, so the page returned by Open is not needed.
// three_partial.tpub has no B1 and the later names close up: index 2 gives C1 instead of B1.
TEST_P(KJColumnTableTest, EveryCataloguePageCountsOnce) {
    Open(GetParam().file);
    const std::vector<std::u16string>& names = GetParam().names;
    ASSERT_EQ(mag->GetColumnCnt(), names.size());
    // The opening filled the table: nothing is filled again.
    ColumnItemInfo info;
    for (size_t n = 0; n < names.size(); ++n) {
        EXPECT_EQ(mag->GetColItemInfo(info, static_cast<int16_t>(n)), 0);
        ASSERT_NE(info.name.text, nullptr);
        EXPECT_EQ(std::u16string(info.name.text), names[n]);
        ASSERT_EQ(info.entryCount, 1);
        EXPECT_EQ(std::u16string(info.entries[0].name.text), names[n] + u" entry");
        EXPECT_EQ(info.entries[0].pageCount, 2);
        EXPECT_EQ(info.entries[0].pageIds.at(1), 7102u) << n;
    }
    // An index one past the last column is also answered with 0.
    EXPECT_EQ(mag->GetColItemInfo(info, static_cast<int16_t>(names.size())), 0);
    // The names survive the pages being loaded again.
    mag->LoadPage(3, 0);
    mag->LoadPage(0, 0);
    mag->GetColItemInfo(info, static_cast<int16_t>(names.size() - 1));
    EXPECT_EQ(std::u16string(info.name.text), names.back());
}

INSTANTIATE_TEST_SUITE_P(
    ThreePages, KJColumnTableTest,
    ::testing::Values(ColumnsCase{"three.tpub", {u"A1", u"A2", u"B1", u"C1", u"C2", u"C3"}},
                      ColumnsCase{"three_partial.tpub", {u"A1", u"A2", u"C1", u"C2", u"C3"}}));
} // namespace
