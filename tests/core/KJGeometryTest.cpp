/*
 * Pins down the rectangle arithmetic with worked numbers, then the selection box drawn with it and
 * the fitting of boxes onto the screen. Rectangles are turned into "x,y,w,h" text, so a failed
 * check shows all four values. Some functions change the rectangle passed in, and those tests
 * check the argument afterwards. Screen fitting depends on the size held by KJGStatus, which is
 * why it has its own fixture.
 */
#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "tests/support/KJProgramDirFixture.h"
#include "tests/support/KJRecordingSurface.h"

#include <gtest/gtest.h>

namespace {
std::string Str(const _zTRECT& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h);
}
} // namespace

TEST(KJGeometry, HitTestsUseClosedRanges) {
    const _zTRECT r{10, 20, 30, 40};
    // The far edges belong to the area: 10+30 = 40 and 20+40 = 60 are inside, 41 and 61 are not. A
    // rectangle starting at 11 ends at 41 and so is not contained.
    EXPECT_EQ(InArea(40, 60, r), 1);
    EXPECT_EQ(InArea(10, 20, r), 1);
    EXPECT_EQ(InArea(41, 20, r), 0);
    EXPECT_EQ(InArea(9, 30, r), 0);
    EXPECT_EQ(InArea(_zTPOINT{40, 61}, r), 0);
    EXPECT_EQ(InArea(_zTRECT{10, 20, 30, 40}, r), 1);
    EXPECT_EQ(InArea(_zTRECT{11, 20, 30, 40}, r), 0);
}

TEST(KJGeometry, TouchingRectanglesOverlapWithAnEmptyIntersection) {
    const _zTRECT a{0, 0, 10, 10};
    const _zTRECT right{10, 0, 10, 10};
    const _zTRECT below{0, 10, 10, 10};
    EXPECT_EQ(RectCut(a, right), 1);
    // A shared edge counts as overlap although the common part has no width. Rectangles one pixel
    // apart give all zeros instead.
    EXPECT_EQ(Str(CutRect(a, right)), "10,0,0,10");
    EXPECT_EQ(Str(CutRect(a, below)), "0,10,10,0");
    EXPECT_EQ(RectCut(a, _zTRECT{11, 0, 5, 5}), 0);
    EXPECT_EQ(Str(CutRect(a, _zTRECT{11, 11, 5, 5})), "0,0,0,0");
    // Columns 5 to 10 and rows 0 to 3 are common to both.
    EXPECT_EQ(Str(CutRect(a, _zTRECT{5, -5, 20, 8})), "5,0,5,3");
}

TEST(KJGeometry, UnionIgnoresEmptyRectangles) {
    _zTRECT a{3, 4, 0, 0};
    // An empty target takes over the added rectangle, so its own corner 3,4 does not stretch the
    // union.
    AddRect(a, {10, 10, 5, 5});
    EXPECT_EQ(Str(a), "10,10,5,5");
    AddRect(a, {0, 12, 2, 10});
    EXPECT_EQ(Str(a), "0,10,15,12");
    AddRect(a, {100, 100, 0, 7});
    EXPECT_EQ(Str(a), "0,10,15,12");
    _zTRECT empty{7, 8, 5, 0};
    AddRect(empty, {1, 1, 0, 3});
    // When both are empty the position stays and the size becomes zero.
    EXPECT_EQ(Str(empty), "7,8,0,0");
}

TEST(KJGeometry, FrameScaling) {
    const _zTRECT c{10, 20, 30, 40};
    EXPECT_EQ(Str(GetBigRect({0, 0, 240, 320}, {50, 60, 240, 320}, c)), Str(c));
    // Values are multiplied by the first frame's size and divided by the second's: 30*240/480 =
    // 15. Only sizes matter, as the moved frame above shows. A zero width gives 0 instead of a
    // division, and -10*100/300 is cut toward zero to -3.
    EXPECT_EQ(Str(GetBigRect({0, 0, 240, 320}, {0, 0, 480, 640}, c)), "5,10,15,20");
    EXPECT_EQ(Str(GetBigRect({0, 0, 240, 320}, {0, 0, 0, 640}, c)), "0,10,0,20");
    EXPECT_EQ(Str(GetBigRect({0, 0, 100, 100}, {0, 0, 300, 300}, {-10, 0, 10, 10})), "-3,0,3,3");
}

TEST(KJGeometry, GrowingNeverStartsLeftOfZero) {
    _zTRECT r{2, 10, 20, 20};
    // The argument is changed too: growing by 4 would start at -2, so the rectangle is first moved
    // right to x = 4.
    const _zTRECT grown = KJRectZoomIn(r, {4, 3});
    EXPECT_EQ(Str(r), "4,10,20,20");
    EXPECT_EQ(Str(grown), "0,7,28,26");
    EXPECT_EQ(Str(KJRectZoomOut({10, 10, 20, 20}, {2, 3})), "12,13,16,14");
    // Scaling is in percent around the centre: half of 20 is 10, which leaves 5 on each side.
    EXPECT_EQ(Str(KJRectZoom({10, 10, 20, 20}, 50)), "15,15,10,10");
    EXPECT_EQ(Str(KJRectZoom({10, 10, 20, 20}, 100)), "10,10,20,20");
    EXPECT_EQ(Str(KJRectAdd({1, 2, 3, 4}, {10, 20})), "11,22,3,4");
    EXPECT_EQ(Str(KJRectPS({1, 2}, {3, 4})), "1,2,3,4");
    EXPECT_EQ(KJPointAdd({1, 2}, {3, 4}).y, 6);
}

TEST(KJGeometry, BoxPulledIntoTheFrame) {
    // The right limit is 240-5 = 235, so a width of 50 starts at 185. A box of 260 is too wide and
    // is cut to 240-10 = 230.
    EXPECT_EQ(Str(ZoomAdaptRect({0, 0, 240, 320}, {200, 10, 50, 20}, {5, 5})), "185,10,50,20");
    EXPECT_EQ(Str(ZoomAdaptRect({0, 0, 240, 320}, {10, 10, 260, 20}, {5, 5})), "5,10,230,20");
    EXPECT_EQ(Str(ZoomAdaptRect({0, 0, 240, 320}, {10, 300, 20, 30}, {5, 5})), "10,285,20,30");
}

TEST(KJGeometry, ColoursCompareWithoutTheFourthByte) {
    EXPECT_EQ(KJCrCompare({1, 2, 3, 4}, {1, 2, 3, 99}), 1);
    EXPECT_EQ(KJCrCompare({1, 2, 3, 4}, {1, 2, 4, 4}), 0);
}

TEST(KJGeometry, SelectionBox) {
    KJRecordingSurface thin;
    _zTRECT r{20, 20, 40, 10};
    // A thickness of 1 draws the inner box alone.
    DrawSelectRect(&thin, r, {200, 0, 0, 0}, {0, 0, 200, 0}, 1);
    ASSERT_EQ(thin.Calls().size(), 1u);
    EXPECT_EQ(thin.Calls()[0].op, "fillround");
    EXPECT_EQ(thin.Calls()[0].args, "20,20,40,10 4x3 #200.0.0");

    KJRecordingSurface s(100, 60);
    _zTRECT box{20, 20, 40, 12};
    DrawSelectRect(&s, box, {200, 0, 0, 0}, {0, 0, 200, 0}, 3);
    ASSERT_EQ(s.Calls().size(), 3u);
    // The outer box is 3 larger on each side and the middle one 1 larger. The middle colour is the
    // mean of the two given, 200 and 0 making 100. They are drawn from the outside in, so each
    // leaves a ring of the one before.
    EXPECT_EQ(s.Calls()[0].args, "17,17,46,18 8x8 #0.0.200");
    EXPECT_EQ(s.Calls()[1].op, "round");
    EXPECT_EQ(s.Calls()[1].args, "19,19,42,14 8x8 #100.0.100");
    EXPECT_EQ(s.Calls()[2].args, "20,20,40,12 8x8 #200.0.0");
    const QImage& px = *s.GetPixmap();
    EXPECT_EQ(px.pixelColor(17, 25), QColor(0, 0, 200));
    EXPECT_EQ(px.pixelColor(19, 25), QColor(100, 0, 100));
    EXPECT_EQ(px.pixelColor(20, 25), QColor(200, 0, 0));
    EXPECT_EQ(px.pixelColor(16, 25), QColor(Qt::white));

    KJRecordingSurface edge;
    _zTRECT atEdge{1, 1, 10, 10};
    DrawSelectRect(&edge, atEdge, {1, 1, 1, 0}, {3, 3, 3, 0}, 2);
    // At 1,1 a border of 2 would start at -1, so the caller's rectangle is moved to 2,2.
    EXPECT_EQ(Str(atEdge), "2,2,10,10");
    EXPECT_EQ(edge.Calls()[0].args, "0,0,14,14 4x3 #3.3.3");
}

class KJGeometryScreen : public KJProgramDirFixture {};

TEST_F(KJGeometryScreen, FittingOntoTheScreen) {
    _zTRECT r{0, 0, 10, 10};
    // This has to come before SetScrArea, since it checks the answer while no size is known.
    EXPECT_EQ(KJRECTMatchScrSize(r), 0) << "no screen size yet";
    KJGStatus::GetInst()->SetScrArea(240, 320);
    r = {200, 10, 50, 20};
    EXPECT_EQ(KJRECTMatchScrSize(r), 1);
    // The right limit is 232, so the box moves to 232-50 = 182. A box 300 wide is cut to 232 and
    // centred, with 4 left on each side.
    EXPECT_EQ(Str(r), "182,10,50,20");
    r = {0, 0, 300, 20};
    KJRECTMatchScrSize(r);
    EXPECT_EQ(Str(r), "4,0,232,20");
    r = {0, 300, 20, 100};
    KJRECTMatchScrSize(r);
    // The bottom limit is 288, and 288-100 = 188. A height of 330 is cut to 288 and centred at 16.
    EXPECT_EQ(Str(r), "0,188,20,100");
    r = {0, 0, 20, 330};
    KJRECTMatchScrSize(r);
    EXPECT_EQ(Str(r), "0,16,20,288");
    r = {0, 10, 20, 300};
    KJRECTMatchScrSize(r);
    // A height of 300 is not cut, so ending at 288 puts its top at -12.
    EXPECT_EQ(Str(r), "0,-12,20,300");
}
