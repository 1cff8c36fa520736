/*
 * Checks how a sprite, a rectangle within a larger sheet, is cut and drawn. ComputeRect is tested
 * alone on plain rectangles, then the draw and MaskDraw calls run on a recording surface that
 * notes the final destination and source rectangles as text and also paints them. The sheet's
 * colours encode their own coordinates, so a pixel read from the surface tells which sheet
 * position it came from. The last test covers loading a picture from memory and from a path.
 */
#include "core/KJImage.h"
#include "core/KJResImage.h"
#include "tests/support/KJRecordingSurface.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {
// One row for ComputeRect: destination and source go in, part gives the limits, and the two want
// rectangles are the expected results after the cut.
struct ComputeCase {
    const char* name;
    _zTRECT dst, src, part;
    _zTRECT wantDst, wantSrc;
};

bool Same(const _zTRECT& a, const _zTRECT& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::string Str(const _zTRECT& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," +
           std::to_string(r.h);
}

// A 64 by 64 sheet whose pixel (x, y) has red x and green y.
void Ramp(KJImage& sheet) {
    sheet.create(64, 64, 0);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            sheet.GetPixmap()->setPixelColor(x, y, QColor(x, y, 7));
        }
    }
}

QByteArray Png(const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save needs a device that is already open for writing; the buffer then appends
    // straight into the returned byte array.
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}
} // namespace

TEST(KJResImage, ComputeRectCutsTheSourceToThePart) {
    // Past the right edge, a source from 20 to 40 meets a part 30 wide, so source and destination
    // both shrink to 10. Left of the part, a source x of -4 becomes 0, the width drops from 20 to
    // 16 and the destination moves from 10 to 14. When nothing overlaps, both rectangles become
    // all zero. Only the part's size counts, not its position.
    const ComputeCase cases[] = {
        {"inside", {5, 5, 10, 10}, {2, 3, 10, 10}, {0, 0, 30, 40}, {5, 5, 10, 10}, {2, 3, 10, 10}},
        {"past the right edge", {0, 0, 20, 40}, {20, 0, 20, 40}, {0, 0, 30, 40}, {0, 0, 10, 40},
         {20, 0, 10, 40}},
        {"past the bottom", {0, 0, 30, 40}, {0, 30, 30, 40}, {0, 0, 30, 40}, {0, 0, 30, 10},
         {0, 30, 30, 10}},
        {"left of the part", {10, 10, 20, 20}, {-4, 0, 20, 20}, {0, 0, 30, 40}, {14, 10, 16, 20},
         {0, 0, 16, 20}},
        {"above the part", {10, 10, 20, 20}, {0, -5, 20, 20}, {0, 0, 30, 40}, {10, 15, 20, 15},
         {0, 0, 20, 15}},
        {"beyond the part", {1, 2, 3, 4}, {31, 0, 5, 5}, {0, 0, 30, 40}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"all left of it", {1, 2, 3, 4}, {-8, 0, 5, 5}, {0, 0, 30, 40}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"part position unused", {0, 0, 8, 8}, {0, 0, 8, 8}, {100, 100, 6, 6}, {0, 0, 6, 6},
         {0, 0, 6, 6}},
    };
    for (const auto& c : cases) {
        // ComputeRect changes both rectangles in place, so each row works on copies of its inputs.
        _zTRECT dst = c.dst;
        _zTRECT src = c.src;
        KJResImage::ComputeRect(&dst, &src, c.part);
        EXPECT_TRUE(Same(dst, c.wantDst)) << c.name << ": dst " << Str(dst);
        EXPECT_TRUE(Same(src, c.wantSrc)) << c.name << ": src " << Str(src);
    }
}

TEST(KJResImage, SpriteCopiesItsRectangleOfTheSheet) {
    KJImage sheet;
    Ramp(sheet);
    KJResImage sprite(&sheet, {10, 20, 30, 40});
    KJRecordingSurface s(100, 100);
    ASSERT_EQ(s.draw(&sprite, 5, 5, nullptr), 1);
    ASSERT_EQ(s.CallsOf("image").size(), 1u);
    // The recorded text is the destination followed by the source, each as x, y, width, height.
    // The source is already in sheet coordinates.
    EXPECT_EQ(s.CallsOf("image")[0].args, "5,5,30,40 10,20,30,40");
    EXPECT_EQ(s.GetPixmap()->pixelColor(5, 5), QColor(10, 20, 7));
    // The sprite's last pixel lands at 5+29, 5+39 and comes from sheet position 10+29, 20+39. One
    // column further the surface is still white.
    EXPECT_EQ(s.GetPixmap()->pixelColor(34, 44), QColor(39, 59, 7));
    EXPECT_EQ(s.GetPixmap()->pixelColor(35, 44), QColor(Qt::white));
}

TEST(KJResImage, ClipLeftOfTheSpriteMovesTheDestination) {
    KJImage sheet;
    Ramp(sheet);
    KJResImage sprite(&sheet, {10, 20, 30, 40});
    KJRecordingSurface s(100, 100);
    // The clip is relative to the sprite. Its first 4 columns lie left of it, so 6 of the 10
    // remain, the destination moves from 5 to 9 and the source still starts at the sprite's own
    // left edge.
    const _zTRECT clip{-4, 0, 10, 40};
    ASSERT_EQ(s.draw(&sprite, 5, 5, &clip), 1);
    ASSERT_EQ(s.CallsOf("image").size(), 1u);
    EXPECT_EQ(s.CallsOf("image")[0].args, "9,5,6,40 10,20,6,40");
    EXPECT_EQ(s.GetPixmap()->pixelColor(9, 5), QColor(10, 20, 7));
    EXPECT_EQ(s.GetPixmap()->pixelColor(15, 5), QColor(Qt::white));
    // This clip ends exactly at the sprite's left edge. Nothing is left to draw and the call
    // returns 0.
    const _zTRECT gone{-10, 0, 10, 40};
    EXPECT_EQ(s.draw(&sprite, 5, 5, &gone), 0);
}

TEST(KJResImage, PartDrawIsCutToTheSprite) {
    KJImage sheet;
    Ramp(sheet);
    KJResImage sprite(&sheet, {10, 20, 30, 40});
    KJRecordingSurface s(100, 100);
    const _zTRECT dst{0, 0, 20, 40};
    const _zTRECT src{20, 0, 20, 40};
    ASSERT_EQ(s.draw(&sprite, &dst, &src), 1);
    ASSERT_EQ(s.CallsOf("image").size(), 1u);
    // The source strip runs from 20 to 40 but the sprite is 30 wide, so 10 columns remain. They
    // start at sheet x 10+20, and the neighbouring sheet columns, which do have pixels, must not
    // leak in.
    EXPECT_EQ(s.CallsOf("image")[0].args, "0,0,10,40 30,20,10,40");
    EXPECT_EQ(s.GetPixmap()->pixelColor(9, 0), QColor(39, 20, 7));
    EXPECT_EQ(s.GetPixmap()->pixelColor(10, 0), QColor(Qt::white));
}

TEST(KJResImage, WithoutSourceTheSpriteIsScaledOverTheSurface) {
    KJImage sheet;
    Ramp(sheet);
    KJResImage sprite(&sheet, {10, 20, 30, 40});
    KJRecordingSurface s(60, 80);
    // With neither rectangle given, the source is the whole sprite and the destination the whole
    // surface, here twice the sprite's size.
    ASSERT_EQ(s.draw(&sprite, static_cast<const _zTRECT*>(nullptr), nullptr), 1);
    EXPECT_EQ(s.CallsOf("image")[0].args, "0,0,60,80 10,20,30,40");
}

TEST(KJResImage, ZeroPartIsTheWholePicture) {
    KJImage sheet;
    Ramp(sheet);
    // A part of zero width and height stands for the full sheet, so the sprite takes on its 64 by
    // 64 size.
    KJResImage whole(&sheet, {0, 0, 0, 0});
    EXPECT_EQ(whole.width(), 64);
    EXPECT_EQ(whole.height(), 64);
    KJRecordingSurface s(100, 100);
    ASSERT_EQ(s.draw(&whole, 3, 4, nullptr), 1);
    EXPECT_EQ(s.GetPixmap()->pixelColor(3, 4), QColor(0, 0, 7));
    EXPECT_EQ(s.GetPixmap()->pixelColor(66, 67), QColor(63, 63, 7));
    // Without a sheet there is no size to take over: the width stays 0, and drawing it returns 0
    // just as drawing a null sprite does.
    KJResImage none(nullptr, {0, 0, 0, 0});
    EXPECT_EQ(none.width(), 0);
    EXPECT_EQ(s.draw(&none, 0, 0, nullptr), 0);
    EXPECT_EQ(s.draw(static_cast<const KJResImage*>(nullptr), 0, 0, nullptr), 0);
    KJResImage cover(nullptr, {2, 3, 0, 0});
    // A sheet set later brings an explicit size. The sprite reports that 60, not the sheet's 64,
    // and keeps the position it was built with.
    cover.SetImage(&sheet, 60, 80);
    EXPECT_EQ(cover.GetRect()->x, 2);
    EXPECT_EQ(cover.width(), 60);
}

TEST(KJResImage, MaskDrawHandsTheMaskAlongAndDrawsWithoutOne) {
    KJImage sheet;
    Ramp(sheet);
    KJImage maskSheet;
    maskSheet.create(64, 64, 0);
    KJResImage sprite(&sheet, {10, 20, 30, 40});
    // The mask is much smaller than the sprite, yet the recorded rectangles below keep the
    // sprite's size, so the mask does not take part in the cut.
    KJResImage mask(&maskSheet, {0, 0, 5, 5});
    KJRecordingSurface s(100, 100);
    ASSERT_EQ(s.MaskDraw(&sprite, &mask, 1, 2), 1);
    ASSERT_EQ(s.MaskDraw(&sprite, nullptr, 1, 2), 1);
    // The destination is 30 wide, but only 10 source columns survive the cut. The drawn width
    // becomes 10 too, so the remainder is not stretched to fill the space.
    const _zTRECT dst{0, 0, 30, 40};
    const _zTRECT src{20, 0, 20, 40};
    ASSERT_EQ(s.MaskDraw(&sprite, &mask, &dst, &src), 1);
    const auto masked = s.CallsOf("mask");
    ASSERT_EQ(masked.size(), 2u);
    EXPECT_EQ(masked[0].args, "1,2,30,40 10,20,30,40 mask");
    EXPECT_EQ(masked[1].args, "0,0,10,40 30,20,10,40 mask");
    ASSERT_EQ(s.CallsOf("image").size(), 1u) << "a missing mask draws plainly";
    EXPECT_EQ(s.CallsOf("image")[0].args, "1,2,30,40 10,20,30,40");
}

TEST(KJResImage, TruncatedPictureDataFails) {
    QImage pic(16, 16, QImage::Format_RGB32);
    pic.fill(QColor(1, 2, 3));
    const QByteArray png = Png(pic);
    KJImage img;
    // Half of the PNG data must not yield a partial picture: the load returns 0 and the width
    // remains 0.
    EXPECT_EQ(img.load(png.constData(), static_cast<uint32_t>(png.size() / 2), 0), 0);
    EXPECT_EQ(img.width(), 0);
    EXPECT_EQ(img.load(nullptr, 10, 0), 0);
    EXPECT_EQ(img.load(png.constData(), 0, 0), 0);
    ASSERT_EQ(img.load(png.constData(), static_cast<uint32_t>(png.size()), 0), 1);
    EXPECT_EQ(img.width(), 16);
    EXPECT_EQ(img.height(), 16);
    EXPECT_EQ(img.load(png.constData(), 20, 0), 0);
    EXPECT_EQ(img.width(), 16) << "a failed load keeps the picture";
    EXPECT_FALSE(img.load(static_cast<const kjchar*>(nullptr)));
    EXPECT_FALSE(img.load(u"/no/such/picture.png"));
}
