/*
 * Loads content pages from built or deliberately damaged issues and checks parsing, focus,
 * selection, zoom and the flow layout used for pages without a picture. Load writes the bytes to
 * one file in the device root, opens it as a new document and returns the requested page, which
 * the tests then drive directly or through the document. The flow tests fix the surface's text
 * metrics, so that recorded draw calls can be compared with exact positions. In a flow page,
 * drawing also discovers where the next screen starts, so the order of drawing and paging matters
 * there.
 */
#include "core/KJUserInfo.h"
#include "core/KJUserRecord.h"
#include "magazine/KJArea.h"
#include "magazine/KJContentPage.h"
#include "magazine/KJMag.h"
#include "magazine/KJResource.h"
#include "tests/magazine/KJMagFiles.h"
#include "tests/support/KJFakeMagNet.h"
#include "tests/support/KJUiFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>

namespace {
// Gives "x,y,w,h", so that one comparison covers all four values and a failure prints them
// together.
std::string Rect(const _zTRECT& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h);
}

class KJContentPageTest : public KJUiFixture {
protected:
    void SetUp() override {
        KJUiFixture::SetUp();
        // Pinned because the flow tests below expect exact text sizes and line positions.
        KJUserInfo::GetInst()->GetPrivateIni()->fontStep = 0;
    }
    // Takes the file's bytes, so that a test can damage them first. It replaces the previous
    // document, whose pages must not be used any more.
    KJContentPage* Load(const std::string& bytes, uint16_t page, uint32_t mode = READMODE_PAGE) {
        std::string path = Root() + "/issue.tpub";
        KJWriteFile(path, bytes);
        mag = std::make_unique<KJMag>(KJText(path).c_str(), _zTSIZE{240, 320}, 0, mode);
        return static_cast<KJContentPage*>(mag->LoadPage(page, 0));
    }
    // Reads a file from the content folder. A string literal picks this overload as a file name,
    // while a std::string picks the one above and is taken as the bytes themselves.
    KJContentPage* Load(const char* name, uint16_t page, uint32_t mode = READMODE_PAGE) {
        return Load(KJMagFixture(std::string("content/") + name), page, mode);
    }

    // Declared before mag and therefore destroyed after it, so the fake network outlasts the
    // document.
    KJFakeMagNet net;
    std::unique_ptr<KJMag> mag;
};

TEST_F(KJContentPageTest, ChunksInAnyOrderAreReadAndEachPageIsCountedOnce) {
    // The record is shared by the whole process, so the test compares against the count at its
    // start and not against zero.
    uint32_t views = KJUserRecord::GetInst()->GetViewCnt();
    KJContentPage* page = Load("chunks.tpub", 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(KJUserRecord::GetInst()->GetViewCnt(), views + 1);
    EXPECT_EQ(page->GetItemCnt(), 1);
    EXPECT_EQ(page->GetFocusIndex(), 0);
    ASSERT_NE(page->GetPageDesc(), nullptr);
    EXPECT_EQ(std::u16string(page->GetPageDesc()), u"Late description");
    EXPECT_EQ(page->GetGoodsCnt(), 1);
    EXPECT_EQ(page->GetGoods(0).id, 7u);
    ASSERT_EQ(page->GetAdvertCnt(), 2);
    EXPECT_EQ(page->GetAdvert(1), 42u);
    // The page object is used again: after this load the same pointer describes page 1, and the
    // adverts of page 0 must be gone from it.
    mag->LoadPage(1, 0);
    EXPECT_EQ(KJUserRecord::GetInst()->GetViewCnt(), views + 2);
    EXPECT_EQ(std::u16string(page->GetPageDesc()), u"Early");
    EXPECT_EQ(page->GetAdvertCnt(), 0);
}

TEST_F(KJContentPageTest, TheFirstAreasGoodsAndAdvertsAreKept) {
    KJContentPage* page = Load("overfull.tpub", 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetItemCnt(), KJContentPage::kMaxAreas);
    EXPECT_EQ(page->GetGoodsCnt(), KJContentPage::kMaxGoods);
    EXPECT_EQ(page->GetAdvertCnt(), KJContentPage::kMaxGoods);
    // Advert 10 in the tenth place shows that the surplus is dropped from the end and does not
    // overwrite what was read first.
    EXPECT_EQ(page->GetAdvert(9), 10u);
    EXPECT_EQ(page->Show(&surface), 1);
}

// Parameters are a chunk's tag and the false length written into it. Four tags and four lengths
// make 16 cases.
class KJContentChunkTest
    : public KJContentPageTest,
      public ::testing::WithParamInterface<std::tuple<const char*, uint32_t>> {};

// A chunk length that would step back, wrap or run past the record ends the parse.
TEST_P(KJContentChunkTest, ABadChunkLengthEndsTheParse) {
    std::string bytes = KJMagFixture("content/chunks.tpub");
    const std::string tag = std::get<0>(GetParam());
    size_t at = bytes.find(tag);
    ASSERT_NE(at, std::string::npos);
    uint32_t length = std::get<1>(GetParam());
    // The length follows the 4-byte tag. A length of 0 would give no progress, and 0xFFFFFFF8
    // added in 32 bits after the 8 bytes of tag and length would lead back to the same tag and
    // loop for good.
    memcpy(&bytes[at + 4], &length, 4);
    KJContentPage* page = Load(bytes, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Show(&surface), 1);
    // What was parsed before the bad chunk has to remain usable, so the page is also driven by
    // keys and drawn again.
    page->KeyDOWN();
    page->KeySELECT();
    page->Show(&surface);
}

TEST_F(KJContentPageTest, ADescriptionLongerThanTheRecordIsEmpty) {
    std::string bytes = KJMagFixture("content/chunks.tpub");
    size_t at = bytes.find("DESC");
    ASSERT_NE(at, std::string::npos);
    uint32_t count = 0xFFFFFFF0u;
    // Only the text count inside the chunk is changed; the chunk's own length stays right. The
    // count is near the top of 32 bits, so adding 16 to it wraps to 0 and a check made on such a
    // sum would pass. The adverts must still be read.
    memcpy(&bytes[at + 12], &count, 4);
    KJContentPage* page = Load(bytes, 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetPageDesc(), nullptr);
    EXPECT_EQ(page->GetAdvertCnt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Lengths, KJContentChunkTest,
                         ::testing::Combine(::testing::Values("SUMM", "HEAD", "XTRA", "DESC"),
                                            ::testing::Values(0u, 0xFFFFFFF8u, 0xFFFFFFFFu,
                                                              0x80000000u)));

TEST_F(KJContentPageTest, AreasAreScaledToTheScreenAndZoomedToTheirDesignSize) {
    KJContentPage* page = Load("layout.tpub", 0);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetItemCnt(), 3);
    EXPECT_EQ(Rect(page->GetAreaScreenRect(1)), "50,100,40,20");
    EXPECT_EQ(Rect(page->GetArea(1)->GetAreaRect()), "50,100,40,20");
    // Zoomed, the area has its design size at its design place less the big point. Screen
    // 50,100,40,20 is half of 100,200,80,40, and taking off (60, 150) gives 40,50,80,40. A second
    // ZoomRead goes back to the scaled page.
    mag->SetBigPoint({60, 150}, {0, 0});
    EXPECT_EQ(mag->ZoomRead(), 1);
    EXPECT_EQ(Rect(page->GetArea(1)->GetAreaRect()), "40,50,80,40");
    EXPECT_EQ(mag->ZoomRead(), 1);
    EXPECT_EQ(Rect(page->GetArea(1)->GetAreaRect()), "50,100,40,20");
    // A picture that fits the page does not zoom.
    page = static_cast<KJContentPage*>(mag->LoadPage(1, 0));
    EXPECT_EQ(page->ZoomRead(), 0);
}

TEST_F(KJContentPageTest, KeysMoveTheFocusPastPictureRegions) {
    KJContentPage* page = Load("layout.tpub", 0);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetArea(0)->GetAreaType(nullptr), KJAREA_REGION);
    EXPECT_EQ(page->GetFocusIndex(), 0);
    struct Step {
        int (KJContentPage::*key)();
        int result;
        int32_t focus;
    };
    // Going up from area 1 skips the region at 0 and leaves no focus, while going down from no
    // focus does stop at 0. The first KeyUP returns 0 although the focus moves from -1 to 2, so
    // the result does not tell whether the focus changed.
    const Step steps[] = {
        {&KJContentPage::KeyDOWN, 1, 1}, {&KJContentPage::KeyDOWN, 1, 2},
        {&KJContentPage::KeyDOWN, 1, -1}, {&KJContentPage::KeyUP, 0, 2},
        {&KJContentPage::KeyUP, 1, 1}, {&KJContentPage::KeyUP, 1, -1},
        {&KJContentPage::KeyDOWN, 1, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ((page->*s.key)(), s.result);
        EXPECT_EQ(page->GetFocusIndex(), s.focus);
    }
}

TEST_F(KJContentPageTest, SelectOpensClosesOrZooms) {
    KJContentPage* page = Load("layout.tpub", 0);
    ASSERT_NE(page, nullptr);
    page->KeyDOWN();
    KJArea* text = page->GetArea(1);
    EXPECT_EQ(page->KeySELECT(), 1);
    EXPECT_EQ(text->GetAreaStatus(), KJAREA_SELECTED);
    EXPECT_EQ(page->GetAreaStatus(), 1);
    EXPECT_EQ(text->GetResource(0)->GetCurrPgIndex(), 0);
    EXPECT_EQ(page->KeySELECT(), 1);
    EXPECT_EQ(text->GetAreaStatus(), KJAREA_FOCUSED);
    EXPECT_EQ(page->GetAreaStatus(), 0);
    // Two steps down, past area 2, leave nothing focused. Select then zooms the page instead of
    // opening an area, and in continuous mode it does nothing.
    page->KeyDOWN();
    page->KeyDOWN();
    ASSERT_EQ(page->GetFocusIndex(), -1);
    EXPECT_EQ(page->KeySELECT(), 1);
    EXPECT_EQ(page->GetBigShow(), 1u);
    page->SetReadMode(READMODE_CONTINUOUS);
    EXPECT_EQ(page->KeySELECT(), 0);
}

TEST_F(KJContentPageTest, TapsTurnTheTextCloseTheBoxOrLeaveTheFocus) {
    KJContentPage* page = Load("layout.tpub", 0);
    ASSERT_NE(page, nullptr);
    KJArea* text = page->GetArea(1);
    // A tap on the text area focuses and selects it.
    EXPECT_EQ(page->MouseDOWN(70, 110), 1);
    EXPECT_EQ(page->GetFocusIndex(), 1);
    ASSERT_EQ(text->GetAreaStatus(), KJAREA_SELECTED);
    // The text is drawn before its page count and its down target are read.
    page->Show(&surface);
    KJResource* res = text->GetResource(0);
    ASSERT_GT(res->GetPageCount(), 0);
    const _zTRECT down = res->GetDownRect();
    EXPECT_EQ(page->MouseDOWN(down.x + down.w / 2, down.y + down.h / 2), 1);
    EXPECT_EQ(res->GetCurrPgIndex(), 1);
    // A tap beside the open text only closes it and the area keeps its focus. The next tap, away
    // from the areas, drops the focus, and repeating it returns 0 because there is nothing left to
    // drop.
    EXPECT_EQ(page->MouseDOWN(60, 160), 1);
    EXPECT_EQ(text->GetAreaStatus(), KJAREA_FOCUSED);
    EXPECT_EQ(page->MouseDOWN(5, 315), 1);
    EXPECT_EQ(page->GetFocusIndex(), -1);
    EXPECT_EQ(page->MouseDOWN(5, 315), 0);
}

TEST_F(KJContentPageTest, TheZoomCursorFocusesTheAreaUnderIt) {
    KJContentPage* page = Load("layout.tpub", 0);
    ASSERT_NE(page, nullptr);
    // Without zoom there is no cursor to test, so the result is 0.
    EXPECT_EQ(mag->InArea(), 0);
    mag->SetBigPoint({60, 150}, {0, 0});
    ASSERT_EQ(mag->ZoomRead(), 1);
    // With the big point at (60, 150) the text area lies at 40,50,80,40 on the zoomed screen. The
    // cursor (50, 60) is inside it and takes the focus from area 0, which had it since loading.
    // The later cursor (0, 300) is outside and clears it.
    mag->SetBigPoint({60, 150}, {50, 60});
    EXPECT_EQ(mag->InArea(), 1);
    EXPECT_EQ(page->GetFocusIndex(), 1);
    EXPECT_EQ(page->GetArea(0)->GetAreaStatus(), KJAREA_IDLE);
    EXPECT_EQ(page->GetArea(1)->GetAreaStatus(), KJAREA_FOCUSED);
    mag->SetBigPoint({60, 150}, {0, 300});
    EXPECT_EQ(mag->InArea(), 0);
    EXPECT_EQ(page->GetFocusIndex(), -1);
    EXPECT_EQ(page->GetArea(1)->GetAreaStatus(), KJAREA_IDLE);
}

class KJFlowTest : public KJContentPageTest {
protected:
    void SetUp() override {
        KJContentPageTest::SetUp();
        // Fixed metrics make each character 6 wide, so the expected positions can be worked out by
        // hand.
        surface.SetMetrics(6, 12);
    }
    // Clears the recorded calls first, so that later queries on the surface see this drawing
    // alone.
    std::vector<KJDrawCall> Draw(KJContentPage* page) {
        surface.Clear();
        page->Show(&surface);
        return surface.Calls();
    }
    // Reads the first two numbers of a call's arguments, which are its position for text and
    // images.
    static std::pair<int, int> XY(const KJDrawCall& c) {
        int x = 0;
        int y = 0;
        sscanf(c.args.c_str(), "%d %d", &x, &y);
        return {x, y};
    }
};

TEST_F(KJFlowTest, APageWithoutPictureFlowsItsAreasInsideTheTextRectangle) {
    KJContentPage* page = Load("flow.tpub", 0);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetReadMode(), uint32_t{READMODE_CONTINUOUS});
    EXPECT_EQ(Rect(page->GetFlowRect()), "3,16,224,288");
    Draw(page);
    std::vector<KJDrawCall> texts = surface.CallsOf("text");
    ASSERT_FALSE(texts.empty());
    // Three tab widths of indent before the first character.
    EXPECT_EQ(XY(texts[0]).first, 3 + 3 * 6);
    int lastY = 0;
    for (const KJDrawCall& t : texts) {
        auto [x, y] = XY(t);
        EXPECT_GE(x, 3);
        EXPECT_LT(x, 3 + 224 + 4);
        EXPECT_GE(y, 16);
        EXPECT_LT(y, 16 + 288);
        EXPECT_GE(y, lastY);
        lastY = y;
    }
    std::vector<KJDrawCall> images = surface.CallsOf("image");
    ASSERT_EQ(images.size(), 2u);
    // The wide picture shows its middle, the narrow one is centred.
    EXPECT_EQ(images[0].args.substr(0, 2), "3 ");
    // The source rectangle starts at 38 because (300 - 224) / 2 is cut from each side of a picture
    // 300 wide. The 40-wide one is drawn at 3 + (224 - 40) / 2 = 95.
    EXPECT_NE(images[0].args.find(" 38,0,224,40"), std::string::npos) << images[0].args;
    EXPECT_EQ(images[1].args.substr(0, 3), "95 ");
    EXPECT_NE(images[1].args.find(" 0,0,40,30"), std::string::npos) << images[1].args;
    EXPECT_GT(XY(images[1]).second, XY(images[0]).second + 40);
    EXPECT_EQ(surface.Texts().back(), u"End.");
    EXPECT_EQ(page->IsAllScreensKnown(), 1u);
    EXPECT_EQ(page->GetScreenCnt(), 1);
    // A redraw lays the first line out as the first drawing did.
    Draw(page);
    EXPECT_EQ(XY(surface.CallsOf("text")[0]).first, 3 + 3 * 6);
    EXPECT_EQ(page->KeyDOWN(), 0);
}

TEST_F(KJFlowTest, SegmentsContinueThePenAndLinesKeepTheirGap) {
    KJContentPage* page = Load("flow.tpub", 0);
    ASSERT_NE(page, nullptr);
    Draw(page);
    // Sizes 12 and 14 are drawn at 14 and 16; the gap is 2/5 of the size.
    std::vector<std::string> texts;
    for (const KJDrawCall& c : surface.CallsOf("text")) {
        texts.push_back(c.args.substr(0, c.args.find('#')));
    }
    // Each entry is x, y and drawn size. The first segment ends at 189 and the next goes on there,
    // on the same line. The line takes the larger size: 16 + 16 + 6 = 38, as 2/5 of 16 is cut to
    // 6. The last text stands at 105 + 30 + 5 = 140, below the second picture and its gap.
    const std::vector<std::string> want = {"21 16 14", "189 16 16", "3 38 16", "3 140 14"};
    EXPECT_EQ(texts, want);
    std::vector<KJDrawCall> images = surface.CallsOf("image");
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(XY(images[0]).second, 16 + 44);
    EXPECT_EQ(XY(images[1]).second, 16 + 44 + 40 + 5);
    page = static_cast<KJContentPage*>(mag->LoadPage(1, 0));
    Draw(page);
    int y = 16;
    for (const KJDrawCall& c : surface.CallsOf("text")) {
        int line = XY(c).second;
        // Segments of one line share its y; a new line is 14 + 5 = 19 lower.
        EXPECT_TRUE(line == y || line == y + 19) << c.args;
        y = line;
    }
    // Fifteen lines fit: 16 + 14 * 19 = 282 ends at 296, while a line at 301 would pass the
    // rectangle's bottom at 304.
    EXPECT_EQ(y, 282);
}

TEST_F(KJFlowTest, ScreensBecomeKnownOneDrawingAtATime) {
    KJContentPage* page = Load("flow.tpub", 1);
    ASSERT_NE(page, nullptr);
    // Before the first drawing only the current screen is known, so there is nowhere to go.
    // Drawing screen 0 finds the start of screen 1 and raises the count to 2.
    EXPECT_EQ(page->KeyDOWN(), 0);
    Draw(page);
    EXPECT_EQ(SpriteCalls(223), 1);
    EXPECT_EQ(SpriteCalls(222), 0);
    EXPECT_EQ(page->GetScreenCnt(), 2);
    int turns = 0;
    // Each turn needs the Draw inside the loop. Without it the next KeyDOWN would find no known
    // screen and the loop would end early.
    while (page->KeyDOWN() == 1) {
        ++turns;
        Draw(page);
        if (page->GetCurrScreen() == 1) {
            EXPECT_EQ(SpriteCalls(222), 1);
        }
        // The last known screen: nothing further until it is drawn.
        EXPECT_EQ(page->GetCurrScreen() + 1u, page->GetScreenCnt() - (page->IsAllScreensKnown() ? 0u : 1u));
    }
    // More than 12 turns means at least 14 screens, enough to outgrow a table of 12 and make it
    // grow in steps of 8.
    EXPECT_GT(turns, 12);
    EXPECT_EQ(page->IsAllScreensKnown(), 1u);
    EXPECT_GE(page->GetScreenCap(), page->GetScreenCnt());
    EXPECT_EQ((page->GetScreenCap() - 12) % 8, 0);
    const uint16_t last = page->GetCurrScreen();
    EXPECT_EQ(page->KeyDOWN(), 0);
    EXPECT_EQ(page->GetCurrScreen(), last);
    Draw(page);
    EXPECT_EQ(SpriteCalls(223), 0);
    EXPECT_EQ(page->KeyUP(), 1);
    EXPECT_EQ(page->GetCurrScreen(), last - 1);
    // The strip's targets: up, then down twice (the second from the last screen wraps to 0).
    EXPECT_EQ(page->MouseDOWN(225, 20), 1);
    EXPECT_EQ(page->GetCurrScreen(), last - 2);
    EXPECT_EQ(page->MouseDOWN(225, 290), 1);
    EXPECT_EQ(page->MouseDOWN(225, 290), 1);
    EXPECT_EQ(page->GetCurrScreen(), last);
    // KeyDOWN stays on the last screen, but this tap moves to screen 0 and still returns 0, so a
    // caller can't take 0 to mean that the screen is unchanged.
    EXPECT_EQ(page->MouseDOWN(225, 290), 0);
    EXPECT_EQ(page->GetCurrScreen(), 0);
    EXPECT_EQ(page->MouseDOWN(225, 20), 0);
    EXPECT_EQ(page->MouseDOWN(100, 100), 0);
}
} // namespace
