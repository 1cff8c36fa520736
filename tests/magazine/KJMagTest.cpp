/*
 * Checks the magazine document on its own, without a reading screen: opening, page index,
 * navigation, zoom, read mode and drawing. Each test writes a built file into the test root, at
 * times with a few bytes changed first, opens it and asks the document what it made of it. The
 * recording network side shows which pages a step asked for. For an issue still downloading, the
 * file is overwritten with a later snapshot while it is open, and the document sees the change
 * only when told to re-read the header or the index.
 */
#include "core/KJScreenImage.h"
#include "core/kjstr.h"
#include "magazine/KJPage.h"
#include "tests/magazine/KJMagTestBase.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <vector>

namespace {
class KJMagOpenTest : public KJMagTestBase {};

TEST_F(KJMagOpenTest, EitherMagicOpensAnyOtherIsNotAMagazine) {
    auto jmag = Open(KJMagFixture("jmag.tpub"));
    EXPECT_EQ(jmag->IsLoadError(), 0);
    EXPECT_EQ(jmag->GetMaxCnt(), 2);
    EXPECT_NE(jmag->LoadPage(1, 0), nullptr);
    auto bad = Open(KJMagFixture("badmagic.tpub"));
    EXPECT_NE(bad->IsLoadError(), 0);
    EXPECT_EQ(bad->GetErrType(), KJMag::kErrNotMagazine);
    EXPECT_EQ(bad->LoadPage(0, 0), nullptr);
    auto missing = OpenPath(Root() + "/none.tpub");
    EXPECT_NE(missing->IsLoadError(), 0);
    // A missing file is a load error too, but its error type stays 0, which tells it from a file
    // that was read and has the wrong magic.
    EXPECT_EQ(missing->GetErrType(), 0);
}

TEST_F(KJMagOpenTest, TheWordAt52DecidesWhereTheIndexStarts) {
    std::string ten = KJMagFixture("ten.tpub");
    auto plain = Open(ten);
    EXPECT_EQ(plain->GetPageInfo(int16_t{0})->pageId, 101u);
    EXPECT_EQ(plain->GetPageInfo(int16_t{9})->pageId, 110u);
    uint32_t firstRecord = U32(ten, 56);
    // An index record is 9 bytes and begins with the start address followed by the page id. A
    // non-zero word here that can be an address moves the start of the index from 56 to 52, so
    // this value becomes the address of page 0 and the word at 56 its page id.
    Put32(ten, 52, 0x12C0);
    auto shifted = Open(ten);
    EXPECT_EQ(shifted->GetPageStartAddr(0), 0x12C0u);
    EXPECT_EQ(shifted->GetPageInfo(int16_t{0})->pageId, firstRecord);
    auto without = Open(KJMagFixture("noword52.tpub"));
    ASSERT_EQ(without->IsLoadError(), 0);
    for (uint16_t i = 0; i < 3; ++i) {
        ASSERT_NE(without->LoadPage(i, 0), nullptr);
        // The ids 201 to 203 show that each index leads to its own page, not merely that some page
        // loads.
        EXPECT_EQ(without->LoadPage(i, 0)->GetPageId(), 201u + i);
    }
}

TEST_F(KJMagOpenTest, TextsAreReadWhereTheHeaderPoints) {
    auto with = Open(KJMagFixture("strings.tpub"));
    EXPECT_EQ(std::u16string(with->GetMagName()), u"Weekly");
    EXPECT_EQ(std::u16string(with->GetMagIssue()), u"No.5");
    EXPECT_EQ(std::u16string(with->GetMagDesc()), u"Three pages");
    auto without = Open(KJMagFixture("nostrings.tpub"));
    EXPECT_EQ(without->IsLoadError(), 0);
    // Absent texts are given as null, not as empty strings, so callers have to test for it.
    EXPECT_EQ(without->GetMagName(), nullptr);
    EXPECT_EQ(without->GetMagIssue(), nullptr);
    EXPECT_EQ(without->GetMagDesc(), nullptr);
}

// What the document must report for one file opened as still downloading; -1 stands for no
// catalogue page.
struct LayoutCase {
    const char* file;
    uint16_t pages;
    uint16_t loaded;
    int32_t catalogue;
    // Indexes of downloaded pages to load. The list may be shorter than the loaded count: ten.tpub
    // has ten pages and three are tried.
    std::vector<int> present;
};

class KJMagLayoutTest : public KJMagTestBase, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(KJMagLayoutTest, StreamingIssuesCountTheirDownloadedPages) {
    const LayoutCase& c = GetParam();
    auto mag = Open(KJMagFixture(c.file), 1);
    ASSERT_EQ(mag->IsLoadError(), 0);
    EXPECT_EQ(mag->GetMaxCnt(), c.pages);
    EXPECT_EQ(mag->GetPageCnt(), c.loaded);
    EXPECT_EQ(mag->GetCatalogIndex(), c.catalogue);
    EXPECT_EQ(mag->IsFlowRead(), 1);
    for (int index : c.present) {
        KJPage* page = mag->LoadPage(static_cast<uint16_t>(index), 0);
        ASSERT_NE(page, nullptr) << index;
        EXPECT_EQ(mag->GetwCurrPageIndex(), index);
        // The cover-only file's one entry carries no page id.
        uint32_t indexed = mag->GetPageInfo(static_cast<int16_t>(index))->pageId;
        EXPECT_TRUE(indexed == 0 || page->GetPageId() == indexed) << index;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Builder, KJMagLayoutTest,
    ::testing::Values(LayoutCase{"ten.tpub", 10, 10, -1, {0, 4, 9}},
                      LayoutCase{"network.tpub", 6, 4, -1, {0, 1, 2, 4}},
                      LayoutCase{"cover_only.tpub", 500, 1, 2, {0}},
                      LayoutCase{"partial.tpub", 6, 3, -1, {0, 1, 4}},
                      LayoutCase{"catalogue.tpub", 3, 3, 0, {0, 1, 2}}));

// The same file counts 3 pages when opened as downloading and 6 when opened as complete, because a
// complete issue counts the whole index without looking at what is there.
TEST_F(KJMagOpenTest, ACompleteIssueCountsEveryPage) {
    auto mag = Open(KJMagFixture("partial.tpub"), 0);
    EXPECT_EQ(mag->GetPageCnt(), 6);
    // Page 2 has no data, so the load moves on to index 4, whose id is 401 + 4 = 405.
    EXPECT_EQ(mag->LoadPage(2, 0)->GetPageId(), 405u);
}

// Pages of the ten-page issue whose records are missing, where the reader stands, and what a
// key or a load does.
enum class Act { Right, Left, Forward, Backward };

// One step through the ten-page issue, from the page where the reader stands to the page reached,
// the priorities raised and the state after it.
struct NavCase {
    std::vector<int> missing;
    int start;
    Act act;
    int target; // for Forward and Backward
    int expected;
    std::vector<uint16_t> priorities;
    // 0 when no later page is downloaded, 1 when one is, 2 on the last page. The later page need
    // not be the direct neighbour.
    int nextState;
};

class KJMagNavigationTest : public KJMagTestBase, public ::testing::WithParamInterface<NavCase> {};

TEST_P(KJMagNavigationTest, LoadsTheRightPageAndRaisesItsPriority) {
    const NavCase& c = GetParam();
    std::string ten = KJMagFixture("ten.tpub");
    for (int m : c.missing) {
        // The records are marked before the file is opened, so the document meets the gaps when it
        // first reads the index.
        KJMarkNotLoaded(ten, static_cast<unsigned>(m));
    }
    auto mag = Open(ten, 1);
    ASSERT_NE(mag->LoadPage(static_cast<uint16_t>(c.start), 0), nullptr);
    ASSERT_EQ(mag->GetwCurrPageIndex(), c.start);
    switch (c.act) {
    case Act::Right:
        EXPECT_EQ(mag->KeyRIGHT(), 1);
        break;
    case Act::Left:
        EXPECT_EQ(mag->KeyLEFT(), 1);
        break;
    case Act::Forward:
        mag->LoadPage(static_cast<uint16_t>(c.target), 0);
        break;
    case Act::Backward:
        mag->LoadPage(static_cast<uint16_t>(c.target), 1);
        break;
    }
    EXPECT_EQ(mag->GetwCurrPageIndex(), c.expected);
    EXPECT_EQ(net.hotPages, c.priorities);
    EXPECT_EQ(mag->NextPageState(), c.nextState);
    // Page ids run from 101, so the id proves that the content belongs to the index reported, not
    // just that the index moved.
    EXPECT_EQ(mag->LoadPage(static_cast<uint16_t>(c.expected), 0)->GetPageId(),
              101u + static_cast<uint32_t>(c.expected));
}

// With page 4 missing, Right from 3 lands on 5 but raises 4, the page wanted. With page 9 missing,
// Left from 0 lands on 8 and raises 8, the page reached. A direct load raises nothing; it searches
// onward in its direction, 7 to 9 or 5 to 3, and keeps the current page if it finds none.
INSTANTIATE_TEST_SUITE_P(
    TenPages, KJMagNavigationTest,
    ::testing::Values(NavCase{{}, 3, Act::Right, 0, 4, {4}, 1},
                      NavCase{{}, 9, Act::Right, 0, 0, {}, 1},
                      NavCase{{4}, 3, Act::Right, 0, 5, {4}, 1},
                      NavCase{{}, 0, Act::Left, 0, 9, {9}, 2},
                      NavCase{{9}, 0, Act::Left, 0, 8, {8}, 0},
                      NavCase{{}, 5, Act::Left, 0, 4, {4}, 1},
                      NavCase{{7, 8}, 3, Act::Forward, 7, 9, {}, 2},
                      NavCase{{7, 8, 9}, 3, Act::Forward, 7, 3, {}, 1},
                      NavCase{{4, 5}, 8, Act::Backward, 5, 3, {}, 1},
                      NavCase{{1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, Act::Right, 0, 0, {1}, 0},
                      NavCase{{0, 1, 2}, 5, Act::Backward, 2, 5, {}, 1}));

TEST_F(KJMagOpenTest, TheCurrentPageIsNotReadAgain) {
    std::string ten = KJMagFixture("ten.tpub");
    auto mag = Open(ten);
    KJPage* page = mag->LoadPage(3, 0);
    ASSERT_NE(page, nullptr);
    std::string broken = ten;
    // Spoils the start of page 3's data, found through its index record at 56 + 27, so any new
    // read of the page would fail.
    memcpy(&broken[U32(ten, 56 + 9 * 3)], "XXXX", 4);
    KJWriteOver(Root() + "/issue.tpub", broken);
    EXPECT_EQ(mag->LoadPage(3, 0), page);
    EXPECT_EQ(page->HasBackMap(), 1u);
    mag->LoadPage(4, 0);
    // Once page 4 is current, page 3 has to be read again and fails. The call still returns a page
    // pointer, so the current index, which stays at 4, is what tells the failure.
    EXPECT_EQ(mag->LoadPage(3, 0), page);
    EXPECT_EQ(mag->GetwCurrPageIndex(), 4);
}

TEST_F(KJMagOpenTest, KeyLeftOntoAnUnreadablePageKeepsThePageShown) {
    std::string ten = KJMagFixture("ten.tpub");
    memcpy(&ten[U32(ten, 56 + 9 * 9)], "XXXX", 4);
    auto mag = Open(ten);
    KJPage* first = mag->LoadPage(0, 0);
    ASSERT_NE(first, nullptr);
    // The key counts as handled even though the page cannot be read, so the return value does not
    // say whether the page changed.
    EXPECT_EQ(mag->KeyLEFT(), 1);
    EXPECT_EQ(mag->GetwCurrPageIndex(), 0);
    KJScreenImage surface(240, 320);
    EXPECT_EQ(mag->Show(&surface, {0, 0}), 1);
    // The priority goes to the page that is current after the step, here page 0 again, and not to
    // the unreadable page 9.
    EXPECT_EQ(net.hotPages, std::vector<uint16_t>{0});
}

TEST_F(KJMagOpenTest, NoPageCurrentOrNoPagesMeansNoKeyLeft) {
    auto mag = Open(KJMagFixture("ten.tpub"));
    EXPECT_EQ(mag->KeyLEFT(), 0);
    EXPECT_EQ(mag->Show(nullptr, {0, 0}), 0);
    std::string none = KJMagFixture("ten.tpub");
    // Zeroing bytes 20 and 21 leaves an issue with no pages; it still opens, but has nothing to
    // load.
    none[20] = 0;
    none[21] = 0;
    auto empty = Open(none);
    EXPECT_EQ(empty->KeyLEFT(), 0);
    EXPECT_EQ(empty->NextPageState(), 2);
    EXPECT_EQ(empty->LoadPage(0, 0), nullptr);
}

TEST_F(KJMagOpenTest, APageBeyondTheCountIsAskedForWhileTheIssueLoads) {
    std::string path = Place(KJMagFixture("ten.tpub"));
    auto mag = OpenPath(path, 1);
    ASSERT_NE(mag->LoadPage(2, 0), nullptr);
    mag->SetMaxCount(5);
    EXPECT_EQ(mag->GetMaxCnt(), 5);
    EXPECT_EQ(mag->GetPageCnt(), 5);
    // Index 7 lies beyond the count of 5, so the load keeps page 2 and returns the same pointer as
    // loading page 2 does.
    EXPECT_EQ(mag->LoadPage(7, 0), mag->LoadPage(2, 0));
    EXPECT_EQ(mag->GetwCurrPageIndex(), 2);
    // This issue has no catalogue page, and the answer to that is null, not the current page.
    EXPECT_EQ(mag->ReturnToCatalog(), nullptr);
}

TEST_F(KJMagOpenTest, ReturnToCatalogLoadsTheCataloguePage) {
    auto mag = Open(KJMagFixture("catalogue.tpub"));
    ASSERT_NE(mag->LoadPage(2, 0), nullptr);
    KJPage* page = mag->ReturnToCatalog();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPageType(), KJPAGE_CATALOGUE);
    EXPECT_EQ(mag->GetCataPgCnt(), 1);
    EXPECT_EQ(mag->GetFirstContentIndex(), 1);
    mag->SetCataItemGotoResult(2);
    EXPECT_EQ(mag->GetCataItemGotoResult(), 2);
    // The result set for a catalogue item lasts only until another page is loaded, so it has to be
    // read before that.
    mag->LoadPage(1, 0);
    EXPECT_EQ(mag->GetCataItemGotoResult(), 0);
}

// Each snapshot of the file as the appender grew it, with the calls the reading screen makes on
// the answer that step stands for, and what the document then says.
TEST_F(KJMagOpenTest, AFileGrownByTheAppenderIsFollowed) {
    std::string path = Place(KJMagFixture("stream/0.tpub"));
    auto mag = OpenPath(path, 1);
    ASSERT_EQ(mag->IsLoadError(), 0);
    EXPECT_EQ(mag->GetMaxCnt(), 500);
    EXPECT_EQ(mag->GetPageCnt(), 1);
    ASSERT_NE(mag->LoadPage(0, 0), nullptr);

    KJWriteOver(path, KJMagFixture("stream/1.tpub"));
    // The header is read again before the page count is set, in the order the reading screen uses
    // when the index arrives; the count then falls from the provisional 500 to 6.
    EXPECT_EQ(mag->ReloadHeader(), 1);
    mag->SetMaxCount(6);
    EXPECT_EQ(mag->GetMaxCnt(), 6);
    EXPECT_EQ(mag->GetPageCnt(), 1);
    EXPECT_EQ(mag->GetCatalogIndex(), -1);
    EXPECT_EQ(mag->NextPageState(), 0);
    EXPECT_EQ(mag->GetPageInfo(int16_t{5})->pageId, 406u);

    // Pages 4, 2, 6, 3, 5 arrive in that order.
    const int arrivals[] = {3, 1, 5, 2, 4};
    std::vector<int> present{0};
    for (int step = 0; step < 5; ++step) {
        KJWriteOver(path, KJMagFixture("stream/" + std::to_string(step + 2) + ".tpub"));
        mag->ReadPgIdxInfo();
        present.push_back(arrivals[step]);
        // The count includes the cover, which was there from the start, so the first arrival makes
        // it 2.
        mag->SetCurrMaxCount(static_cast<uint32_t>(present.size()));
        EXPECT_EQ(mag->GetPageCnt(), present.size());
        for (int i = 0; i < 6; ++i) {
            bool in = std::find(present.begin(), present.end(), i) != present.end();
            // Ids run from 401 to 406. A page that is in the index but not downloaded is reported
            // as -1, so looking up an id also tells whether the page is there.
            EXPECT_EQ(mag->GetPageIndex(406u - 5 + static_cast<uint32_t>(i)), in ? i : -1);
        }
        // Checked only after the first arrival, when pages 1 and 2 are still gaps: Right from 0
        // reaches 3 and raises 1. Later arrivals close these gaps.
        if (step == 0) {
            EXPECT_EQ(mag->NextPageState(), 1);
            EXPECT_EQ(mag->KeyRIGHT(), 1);
            EXPECT_EQ(mag->GetwCurrPageIndex(), 3);
            EXPECT_EQ(net.hotPages, std::vector<uint16_t>{1});
        }
    }
    ASSERT_NE(mag->LoadPage(4, 0), nullptr);
    // Ends the downloading state, after which the count is that of the whole issue.
    mag->SetLoadEndS();
    EXPECT_EQ(mag->IsFlowRead(), 0);
    EXPECT_EQ(mag->GetPageCnt(), 6);
}

TEST_F(KJMagOpenTest, APageCountBeyondTheTableGrowsIt) {
    std::string path = Place(KJMagFixture("grow/1.tpub"));
    auto mag = OpenPath(path, 1);
    ASSERT_EQ(mag->GetMaxCnt(), 3);
    EXPECT_EQ(mag->GetPageCnt(), 1);
    KJWriteOver(path, KJMagFixture("grow/2.tpub"));
    mag->ReadPgIdxInfo();
    EXPECT_EQ(mag->GetPageCnt(), 2);
    KJWriteOver(path, KJMagFixture("grow/3.tpub"));
    mag->ReloadHeader();
    // The table was made for 3 pages; a count of 6 has to enlarge it and fill the new entries from
    // the file, which the id at index 5 confirms.
    mag->SetMaxCount(6);
    EXPECT_EQ(mag->GetMaxCnt(), 6);
    // The new index marks every page but the cover not downloaded.
    EXPECT_EQ(mag->GetPageCnt(), 1);
    EXPECT_EQ(mag->GetPageInfo(int16_t{5})->pageId, 406u);
    // A page not yet downloaded keeps its id but has this marker in place of a start address.
    EXPECT_EQ(mag->GetPageStartAddr(5), KJMag::kNotLoaded);
    KJWriteOver(path, KJMagFixture("grow/4.tpub"));
    mag->ReadPgIdxInfo();
    EXPECT_EQ(mag->GetPageCnt(), 2);
    ASSERT_NE(mag->LoadPage(4, 0), nullptr);
    EXPECT_EQ(mag->GetwCurrPageIndex(), 4);
    EXPECT_EQ(mag->LoadPage(4, 0)->GetPageId(), 405u);
}

// Uses loose bounds instead of one exact colour, so that blended pixels at the edges of the digits
// can count too.
bool Magenta(QRgb p) { return qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) > 200; }

// Counts within a half-open rectangle: x1 and y1 are left out, so 0, 0, 240, 320 covers the
// surface exactly.
int MagentaIn(const QImage& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            n += Magenta(img.pixel(x, y)) ? 1 : 0;
        }
    }
    return n;
}

TEST_F(KJMagOpenTest, ThePageNumberStandsTopRightFromTheSecondPage) {
    auto mag = Open(KJMagFixture("ten.tpub"));
    KJScreenImage surface(240, 320);
    ASSERT_NE(mag->LoadPage(0, 0), nullptr);
    ASSERT_EQ(mag->Show(&surface, {0, 0}), 1);
    EXPECT_EQ(MagentaIn(*surface.GetPixmap(), 0, 0, 240, 320), 0);
    ASSERT_NE(mag->LoadPage(5, 0), nullptr);
    ASSERT_EQ(mag->Show(&surface, {0, 0}), 1);
    const QImage& img = *surface.GetPixmap();
    // Asks for more than 20 pixels instead of an exact shape, so the check does not depend on how
    // the digits are drawn; the two checks after it make sure the number stays out of the rest of
    // the page.
    EXPECT_GT(MagentaIn(img, 160, 3, 237, 40), 20);
    EXPECT_EQ(MagentaIn(img, 0, 0, 160, 320), 0);
    EXPECT_EQ(MagentaIn(img, 0, 45, 240, 320), 0);
}

struct ZoomCase {
    const char* file;
    uint16_t page;
    int expected;
};

class KJMagZoomTest : public KJMagTestBase, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(KJMagZoomTest, ZoomNeedsADesignLargerThanTheScreen) {
    auto mag = Open(KJMagFixture(GetParam().file));
    // Before a page is loaded there is no design to compare with the screen, so zoom is refused.
    EXPECT_EQ(mag->CanZoomRead(), 0);
    ASSERT_NE(mag->LoadPage(GetParam().page, 0), nullptr);
    EXPECT_EQ(mag->CanZoomRead(), GetParam().expected);
}

// One side larger than the 240 x 320 screen is enough: 240 x 480 can be zoomed, while an exact fit
// cannot. In the catalogue issue the answer changes with the page, so it has to be asked again
// after every turn.
INSTANTIATE_TEST_SUITE_P(Designs, KJMagZoomTest,
                         ::testing::Values(ZoomCase{"design_240x480.tpub", 0, 1},
                                           ZoomCase{"design_240x320.tpub", 0, 0},
                                           ZoomCase{"catalogue.tpub", 0, 0},
                                           ZoomCase{"catalogue.tpub", 1, 1}));

TEST_F(KJMagOpenTest, ALargerPictureZoomsAndShowsItsWindow) {
    auto mag = Open(KJMagFixture("design_240x480.tpub"));
    ASSERT_NE(mag->LoadPage(0, 0), nullptr);
    EXPECT_EQ(mag->GetBigShow(), 0);
    EXPECT_EQ(mag->ZoomRead(), 1);
    EXPECT_EQ(mag->GetBigShow(), 1);
    mag->SetBigPoint({0, 100}, {10, 10});
    KJScreenImage surface(240, 320);
    EXPECT_EQ(mag->Show(&surface, {0, 0}), 1);
    // The window starts 100 rows down, so row 300 of the surface shows row 400 of the picture, a
    // part that lies below the first 320 rows.
    EXPECT_EQ(surface.GetPixmap()->pixel(120, 300), qRgb(0, 0, 200));
    // While the page is zoomed, Select ends the zoom.
    EXPECT_EQ(mag->KeySELECT(), 1);
    EXPECT_EQ(mag->GetBigShow(), 0);
}

TEST_F(KJMagOpenTest, OnlyAPageWithoutPictureReadsInFlowMode) {
    std::string mixed = KJMagFixture("mixed.tpub");
    // A header word that the header re-read would otherwise take as the flow mode.
    Put32(mixed, 52, READMODE_CONTINUOUS);
    auto mag = Open(mixed, 0, READMODE_PAGE);
    KJPage* bare = mag->LoadPage(0, 0);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->HasBackMap(), 0u);
    // The page's own mode departs from the issue's mode, which stays as it was opened; the next
    // page with a picture therefore reads by page again.
    EXPECT_EQ(bare->GetReadMode(), READMODE_CONTINUOUS);
    EXPECT_EQ(mag->GetReadMode(), READMODE_PAGE);
    KJPage* pictured = mag->LoadPage(1, 0);
    EXPECT_EQ(pictured->GetReadMode(), READMODE_PAGE);
    KJPage* catalogue = mag->LoadPage(2, 0);
    EXPECT_EQ(catalogue->GetPageType(), KJPAGE_CATALOGUE);
    // The catalogue keeps the issue's mode, unlike the bare page at index 0.
    EXPECT_EQ(catalogue->GetReadMode(), READMODE_PAGE);
    EXPECT_EQ(mag->ReloadHeader(), 1);
    EXPECT_EQ(mag->GetReadMode(), READMODE_PAGE);
    // Returns the mode that was set before, not the new one.
    EXPECT_EQ(mag->SetReadMode(READMODE_CONTINUOUS), READMODE_PAGE);
    // The catalogue was current, so page 1 is loaded afresh here and takes over the new mode of
    // the issue.
    EXPECT_EQ(mag->LoadPage(1, 0)->GetReadMode(), READMODE_CONTINUOUS);
}
} // namespace
