/*
 * Checks how resource blocks, action lists and areas are parsed, laid out, drawn and paged, using
 * small binary chunks. The fixture loads a chunk and keeps its bytes, makes an object over them,
 * then sets the proportion, parses, and copies the texts into a shared buffer. The tests then call
 * Show and read the recorded calls and the pixels of the surface. Proportion comes before parsing
 * and the buffer before the text copy, so a test that builds an object by hand keeps that order.
 */
#include "core/KJUserInfo.h"
#include "magazine/KJAction.h"
#include "magazine/KJArea.h"
#include "magazine/KJResource.h"
#include "tests/magazine/KJMagFiles.h"
#include "tests/support/KJUiFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
// Serves as both screen and design size unless a test gives another, so coordinates are expected
// back unscaled.
constexpr _zTRECT kScreen{0, 0, 240, 320};

// A resource block or area chunk of the builder, held for the object made over it.
class KJChunkTest : public KJUiFixture {
protected:
    // The font step changes drawn text sizes, so it starts at 0 for each test. The text buffer
    // gets its full size here because objects are handed a raw pointer into it, which a later
    // resize could leave dangling.
    void SetUp() override {
        KJUiFixture::SetUp();
        KJUserInfo::GetInst()->SetUserID(77);
        KJUserInfo::GetInst()->GetPrivateIni()->fontStep = 0;
        text.assign(4096, 0);
    }
    // The pointer leads into the newest string, so callers take the size from chunks.back() before
    // loading anything else.
    uint8_t* Load(const std::string& name) {
        chunks.push_back(KJMagFixture("chunks/" + name));
        return reinterpret_cast<uint8_t*>(&chunks.back()[0]);
    }
    std::unique_ptr<KJResource> Resource(const std::string& name, _zTRECT design = kScreen) {
        uint8_t* block = Load(name);
        auto res = std::make_unique<KJResource>(block, static_cast<uint32_t>(chunks.back().size()));
        res->SetProportion(kScreen, design);
        res->ParseData();
        // Each object gets the buffer from its start, so the texts of a second one in the same
        // test are written over those of the first.
        res->SetWriteMemPtr(text.data(), static_cast<uint32_t>(text.size()));
        res->WriteText2Mem();
        return res;
    }
    std::unique_ptr<KJArea> Area(const std::string& name, _zTRECT rect = {20, 20, 100, 60}) {
        uint8_t* chunk = Load(name);
        auto area = std::make_unique<KJArea>(chunk, static_cast<uint32_t>(chunks.back().size()), rect);
        area->SetProportion(kScreen, kScreen);
        area->ParseData();
        area->SetWriteMemPtr(text.data(), static_cast<uint32_t>(text.size()));
        area->WriteText2Mem();
        return area;
    }
    // Clears the surface after reading it, so the next call returns only what was drawn since.
    std::vector<std::u16string> Drawn() {
        std::vector<std::u16string> out = surface.Texts();
        surface.Clear();
        return out;
    }

    std::vector<std::string> chunks;
    std::vector<uint8_t> text;
};

TEST_F(KJChunkTest, SegmentSizesAreAdjustedOnceAndRaisedByTheFontStep) {
    auto res = Resource("sizes.bin");
    ASSERT_EQ(res->GetRtfCnt(), 3);
    const _zTRTF* seg = res->GetSegments();
    EXPECT_EQ(seg[0].size, 12);
    EXPECT_EQ(seg[1].size, 16);
    EXPECT_EQ(seg[2].size, 16);
    EXPECT_EQ(std::u16string(seg[1].copy), u"b");
    // Changed after parsing, so the rise must happen while drawing: the segment held as size 12 is
    // drawn at 16 with step 2.
    KJUserInfo::GetInst()->GetPrivateIni()->fontStep = 2;
    // The 1 means show, not page 1: the text comes up at page 0, as the paging tests confirm when
    // one turn down lands on page 1.
    res->SetCurrPgIndex(1);
    res->Show(&surface);
    std::vector<KJDrawCall> texts = surface.CallsOf("text");
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts[0].args.find("16"), std::string::npos) << texts[0].args;
}

TEST_F(KJChunkTest, TheTextRectangleAndIconsOfARectangle) {
    auto res = Resource("sizes.bin");
    const _zTRECT& r = res->GetRect();
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.w, 100);
    EXPECT_EQ(r.h, 50);
    // Both icons stand at x 90 inside the 100 wide rectangle, up at y 5 and down at y 36.
    EXPECT_EQ(res->GetUpRect().x, 90);
    EXPECT_EQ(res->GetUpRect().y, 5);
    EXPECT_EQ(res->GetDownRect().x, 90);
    EXPECT_EQ(res->GetDownRect().y, 36);
    res->SetCurrPgIndex(1);
    res->Show(&surface);
    std::vector<KJDrawCall> texts = surface.CallsOf("text");
    ASSERT_FALSE(texts.empty());
    // The first line starts at the text rectangle's corner 2, 3.
    EXPECT_EQ(texts[0].args.substr(0, 4), "2 3 ");
}

TEST_F(KJChunkTest, AHiddenTextDrawsNothing) {
    auto res = Resource("two_pages.bin");
    // Index -1 marks a hidden text, the state right after parsing.
    EXPECT_EQ(res->GetCurrPgIndex(), -1);
    res->Show(&surface);
    EXPECT_TRUE(surface.Calls().empty());
}

TEST_F(KJChunkTest, PagesBecomeKnownAsTheyAreDrawn) {
    auto res = Resource("two_pages.bin");
    res->SetCurrPgIndex(1);
    res->Show(&surface);
    EXPECT_FALSE(Drawn().empty());
    // Drawing page 0 reveals that the text runs on, which makes the count 2. The first Show learns
    // this too late to draw the down icon, sprite 223, so it appears with the second Show.
    EXPECT_EQ(res->GetPageCount(), 2);
    EXPECT_EQ(SpriteCalls(223), 0);
    res->Show(&surface);
    EXPECT_EQ(SpriteCalls(223), 1);
    EXPECT_EQ(SpriteCalls(222), 0);
    surface.Clear();
    // With one argument, 1 turns down and 0 turns up; the answer tells whether the page was
    // turned. Drawing page 1 then reaches the end of the text, so all pages are known, 223 goes
    // away and the up icon, 222, stays.
    EXPECT_EQ(res->IsTurnOverPage(1), 1);
    res->Show(&surface);
    EXPECT_EQ(SpriteCalls(222), 1);
    EXPECT_EQ(res->AllPagesKnown(), 1u);
    surface.Clear();
    res->Show(&surface);
    EXPECT_EQ(SpriteCalls(223), 0);
    EXPECT_EQ(SpriteCalls(222), 1);
    // Down from the last page shows page 0; up from page 0 stays there.
    EXPECT_EQ(res->IsTurnOverPage(1), 0);
    EXPECT_EQ(res->GetCurrPgIndex(), 0);
    EXPECT_EQ(res->IsTurnOverPage(0), 0);
    EXPECT_EQ(res->GetCurrPgIndex(), 0);
}

TEST_F(KJChunkTest, TapsOnTheIconsTurnPages) {
    auto res = Resource("two_pages.bin");
    res->SetCurrPgIndex(1);
    res->Show(&surface);
    const _zTRECT& down = res->GetDownRect();
    // With two arguments this is a tap at a point, and an icon's own corner counts as inside it. A
    // tap elsewhere, or on the up icon at page 0, answers 0 and leaves the page alone.
    EXPECT_EQ(res->IsTurnOverPage(down.x, down.y), 1);
    EXPECT_EQ(res->GetCurrPgIndex(), 1);
    EXPECT_EQ(res->IsTurnOverPage(50, 25), 0);
    EXPECT_EQ(res->GetCurrPgIndex(), 1);
    const _zTRECT& up = res->GetUpRect();
    EXPECT_EQ(res->IsTurnOverPage(up.x, up.y), 1);
    EXPECT_EQ(res->IsTurnOverPage(up.x, up.y), 0);
    EXPECT_EQ(res->GetCurrPgIndex(), 0);
}

TEST_F(KJChunkTest, SegmentsFollowEachOtherOnAPage) {
    auto res = Resource("two_segments.bin");
    res->SetCurrPgIndex(1);
    res->Show(&surface);
    // Joins the drawn pieces first, so a word is found even if it was drawn in several calls.
    std::u16string all;
    for (const std::u16string& t : Drawn()) {
        all += t;
    }
    EXPECT_NE(all.find(u"alpha"), std::u16string::npos);
    EXPECT_NE(all.find(u"delta"), std::u16string::npos);
}

TEST_F(KJChunkTest, FillsPicturesAndBareRectangles) {
    auto fill = Resource("fill.bin");
    EXPECT_EQ(fill->GetResType(), KJRES_FILL);
    fill->Show(&surface);
    ASSERT_EQ(surface.CallsOf("fill").size(), 1u);
    EXPECT_EQ(surface.GetPixmap()->pixel(30, 20), qRgb(200, 10, 10));
    auto picture = Resource("picture.bin");
    EXPECT_NE(picture->GetPicture(), nullptr);
    // Drops the fill's calls, so the image count below belongs to the picture alone.
    surface.Clear();
    picture->Show(&surface);
    EXPECT_EQ(surface.CallsOf("image").size(), 1u);
    EXPECT_EQ(Resource("rect.bin")->GetResType(), KJRES_RECT);
    EXPECT_EQ(Resource("no_rtf.bin")->GetRtfCnt(), 0);
}

TEST_F(KJChunkTest, TextsGetNoCopyWithoutRoom) {
    // Built by hand, because Resource() would give it the whole 4096-byte buffer.
    uint8_t* block = Load("two_segments.bin");
    KJResource res(block, static_cast<uint32_t>(chunks.back().size()));
    res.SetProportion(kScreen, kScreen);
    ASSERT_EQ(res.ParseData(), 1);
    EXPECT_EQ(res.SetWriteMemPtr(text.data(), 0), 0);
    // The first segment's copy takes 22 of the 24 bytes. The 2 left are too few for the second,
    // whose copy stays null instead of being cut short.
    EXPECT_EQ(res.SetWriteMemPtr(text.data(), 24), 1);
    EXPECT_EQ(res.WriteText2Mem(), 22u);
    EXPECT_NE(res.GetSegments()[0].copy, nullptr);
    EXPECT_EQ(res.GetSegments()[1].copy, nullptr);
    EXPECT_EQ(res.GetValidRtf(0), KJResource::kNoSegment);
}

TEST_F(KJChunkTest, ItemSizesPerKind) {
    uint8_t* block = Load("kinds.bin");
    // The action data start 8 bytes into the block. The reader moves on with each item, so the
    // sizes must be checked in file order.
    KJMemReader r(block + 8, static_cast<uint32_t>(chunks.back().size() - 8));
    uint16_t count = 0;
    r.ReadDigit(count);
    ASSERT_EQ(count, 6);
    const int32_t sizes[] = {35, 35, 18, 16, 0, 12};
    for (int32_t expected : sizes) {
        _zTACTION_ITEM item;
        EXPECT_EQ(KJAction::ReadActionItem(r, item), expected);
    }
    _zTACTION_ITEM none;
    // The data of a kind nobody knows stay unread: no item follows where they stand.
    EXPECT_EQ(KJAction::ReadActionItem(r, none), -1);
    EXPECT_EQ(r.Left(), 2u);
    // Parses the same bytes from the start, unaffected by how far the reader got. Only four of the
    // six counted items are kept, so index 4 gives null.
    KJAction action(block + 8, static_cast<uint32_t>(chunks.back().size() - 8));
    action.ParseData(nullptr);
    EXPECT_EQ(action.GetActionCnt(), 4);
    EXPECT_EQ(std::u16string(action.GetItem(2)->text.data()), u"abc");
    EXPECT_EQ(action.GetItem(3)->value, 77u);
    EXPECT_EQ(action.FindItem(2)->kind, KJACT_RECT2);
    EXPECT_EQ(action.GetItem(4), nullptr);
}

TEST_F(KJChunkTest, SixteenResourcesAndTheActionsBehindTheirOffsets) {
    // Sixteen is the most resources an area keeps. Here the count just fits, so the actions behind
    // the offsets are still found.
    auto sixteen = Area("sixteen.bin");
    EXPECT_EQ(sixteen->GetResCnt(), 16);
    EXPECT_EQ(sixteen->GetItemCnt(), 2);
    auto twenty = Area("twenty.bin");
    EXPECT_EQ(twenty->GetResCnt(), 16);
    // Behind the 16th offset stands the 17th, not the action block.
    EXPECT_EQ(twenty->GetItemCnt(), 0);
    EXPECT_EQ(twenty->GetAreaType(nullptr), KJAREA_TEXT);
}

TEST_F(KJChunkTest, LevelsAreRaisedAndAZeroFrameUsesTheArea) {
    auto area = Area("levels.bin", {0, 10, 50, 50});
    ASSERT_EQ(area->GetItemCnt(), 2);
    EXPECT_EQ(area->GetItem(0)->rect->level, 240);
    EXPECT_EQ(area->GetItem(1)->rect->level, 178);
    // The frame is drawn for a focused area; without focus Show would record no bands to check.
    area->SetAreaOnFocus(1);
    area->Show(&surface, {0, 0});
    std::vector<KJDrawCall> fills = surface.CallsOf("fill");
    ASSERT_FALSE(fills.empty());
    // The frame lies 3 pixels outside the area's own rectangle.
    ASSERT_GE(fills.size(), 3u);
    // Cuts the recorded arguments at the first space, which leaves the rectangle. The area at 0,10
    // is 50 wide, so the top band starts at -3,7 and is 50 + 2 * 3 = 56 wide and 2 thick.
    EXPECT_EQ(fills[0].args.substr(0, fills[0].args.find(' ')), "-3,7,56,2");
    EXPECT_EQ(fills[2].args.substr(0, fills[2].args.find(' ')), "-3,7,2,56");
}

TEST_F(KJChunkTest, AFocusFrameIsBandsWithCornerMarks) {
    KJArea::DrawFocusRect(&surface, {10, 10, 60, 30}, {0, 0, 0, 0}, {0, 0, 0, 0}, 2);
    std::vector<KJDrawCall> fills = surface.CallsOf("fill");
    // Four bands come first, then two marks for each of the four corners, drawn on top: 4 + 8 =
    // 12.
    ASSERT_EQ(fills.size(), 12u);
    EXPECT_EQ(fills[0].args.substr(0, fills[0].args.find(' ')), "7,7,66,2");
    EXPECT_EQ(fills[4].args.substr(0, fills[4].args.find(' ')), "7,7,10,2");
    EXPECT_EQ(fills[5].args.substr(0, fills[5].args.find(' ')), "7,7,2,5");
    const QImage& img = *surface.GetPixmap();
    // All-zero colours give white bands and grey marks. The frame spans 7 to 72 across and 7 to 42
    // down, so 71,41 lies in the bottom right corner mark and 40,41 on the plain bottom band.
    EXPECT_EQ(img.pixel(40, 7), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(8, 8), qRgb(192, 192, 192));
    EXPECT_EQ(img.pixel(71, 41), qRgb(192, 192, 192));
    EXPECT_EQ(img.pixel(40, 41), qRgb(255, 255, 255));
}

TEST_F(KJChunkTest, StatusTransitionsAndPaging) {
    auto area = Area("paged.bin");
    EXPECT_EQ(area->GetAreaType(nullptr), KJAREA_TEXT);
    EXPECT_EQ(area->GetBackColor(KJArea::kNone).g, 200);
    // An idle area cannot be selected; it needs the focus first.
    EXPECT_EQ(area->SelectDown(), 0);
    // The status setters answer with the status before the call, so the new one is read through
    // GetAreaStatus.
    EXPECT_EQ(area->SetAreaOnFocus(1), KJAREA_IDLE);
    EXPECT_EQ(area->SelectDown(), 1);
    EXPECT_EQ(area->GetAreaStatus(), KJAREA_SELECTED);
    uint16_t segments = 0;
    KJResource* text = area->GetMainRes(segments);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(segments, 1);
    EXPECT_EQ(text->GetCurrPgIndex(), 0);
    // Pages become known by being drawn, so the area is shown before it is asked to move down.
    area->Show(&surface, {0, 0});
    EXPECT_FALSE(surface.Texts().empty());
    area->Show(&surface, {0, 0});
    EXPECT_EQ(area->MoveDown(), 1);
    area->Show(&surface, {0, 0});
    EXPECT_EQ(area->MoveUp(), 1);
    EXPECT_EQ(area->MoveUp(), 0);
    EXPECT_EQ(area->MoveDown(), 1);
    // Down on the last page hides the text and hands the key back.
    EXPECT_EQ(area->MoveDown(), 0);
    EXPECT_EQ(text->GetCurrPgIndex(), -1);
    // Paging off the end hid the text but left the area selected. SetStatus(1) switches between
    // selected and focused, so a second call selects it again.
    EXPECT_EQ(area->SetStatus(1), KJAREA_SELECTED);
    EXPECT_EQ(area->GetAreaStatus(), KJAREA_FOCUSED);
    EXPECT_EQ(area->SetStatus(1), KJAREA_FOCUSED);
    EXPECT_EQ(area->GetAreaStatus(), KJAREA_SELECTED);
    EXPECT_EQ(area->SetAreaSelect(0), KJAREA_SELECTED);
    EXPECT_EQ(area->GetAreaStatus(), KJAREA_FOCUSED);
    // Takes the focus away as well: MoveDown is refused and Show draws nothing, yet ShowEye still
    // draws the full frame of 12 fills.
    EXPECT_EQ(area->SetStatus(0), KJAREA_FOCUSED);
    EXPECT_EQ(area->MoveDown(), 0);
    surface.Clear();
    area->Show(&surface, {0, 0});
    EXPECT_TRUE(surface.Calls().empty());
    area->ShowEye(&surface);
    EXPECT_EQ(surface.CallsOf("fill").size(), 12u);
}
} // namespace
