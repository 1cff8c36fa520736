/*
 * Exercises the drawing surface by painting on a real 100 by 160 picture and reading its pixels
 * back. Pictures are copied or scaled, text is placed and measured, shapes are filled and
 * outlined, and flushes are passed to an installed sink. A fresh surface is white, so a white
 * pixel just outside a drawn area proves that nothing spilled over. Text tests look for rows with
 * dark pixels or compare whole pictures, and measured widths are held against Qt's own font
 * metrics.
 */
#include "core/KJImage.h"
#include "core/KJScreenImage.h"
#include "tests/support/KJGuiApp.h"
#include "tests/support/KJRecordingFlushSink.h"

#include <QFontMetrics>
#include <QString>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// 20 by 10: the left half red, the right half blue.
void Halves(KJImage& img) {
    img.create(20, 10, 0);
    QImage* pic = img.GetPixmap();
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            pic->setPixelColor(x, y, x < 10 ? QColor(255, 0, 0) : QColor(0, 0, 255));
        }
    }
}

QColor At(KJScreenImage& s, int x, int y) { return s.GetPixmap()->pixelColor(x, y); }

// Rows of the surface holding a pixel darker than mid-grey, as (first, last); (-1, -1) for none.
std::pair<int, int> InkRows(KJScreenImage& s) {
    // Scans from the top down. The first row with ink is kept once found, while the last one moves
    // on with each later row that has some. One dark pixel is enough, so the rest of the row is
    // skipped.
    std::pair<int, int> rows{-1, -1};
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            if (qGray(s.GetPixmap()->pixel(x, y)) < 128) {
                rows.first = rows.first < 0 ? y : rows.first;
                rows.second = y;
                break;
            }
        }
    }
    return rows;
}

const _zTCOLOR kBlack{0, 0, 0, 0};
} // namespace

class KJScreenImageTest : public ::testing::Test {
protected:
    // Qt's fonts need a GUI application to exist. SetUp runs after the surface member is built and
    // before the test body, so text work belongs in the body.
    void SetUp() override { KJGuiApp::Ensure(); }
    KJScreenImage surface{100, 160};
};

TEST_F(KJScreenImageTest, EqualSizesCopyPixelForPixel) {
    KJImage img;
    Halves(img);
    const _zTRECT src{0, 0, 20, 10};
    const _zTRECT dst{30, 40, 20, 10};
    ASSERT_EQ(surface.draw(&img, &dst, &src), 1);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            // Exact equality over the full area, including the sharp edge between the halves,
            // rules out any smoothing when source and destination have the same size.
            ASSERT_EQ(At(surface, 30 + x, 40 + y), img.GetPixmap()->pixelColor(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(At(surface, 29, 40), QColor(Qt::white));
    EXPECT_EQ(At(surface, 50, 40), QColor(Qt::white));
}

TEST_F(KJScreenImageTest, DifferentSizesScaleSmoothly) {
    KJImage img;
    Halves(img);
    const _zTRECT src{0, 0, 20, 10};
    const _zTRECT dst{10, 10, 40, 20};
    ASSERT_EQ(surface.draw(&img, &dst, &src), 1);
    EXPECT_EQ(At(surface, 12, 12), QColor(255, 0, 0));
    EXPECT_EQ(At(surface, 47, 27), QColor(0, 0, 255));
    EXPECT_EQ(At(surface, 50, 20), QColor(Qt::white)) << "doubled: 40 wide exactly";
    EXPECT_EQ(At(surface, 30, 30), QColor(Qt::white)) << "doubled: 20 high exactly";
    // Where the halves meet the filter mixes them.
    bool mixed = false;
    // The seam lies at source x 10, which doubling maps to 10+20, so columns 27 to 32 surround it.
    // A plain pixel repeat would give only pure red or pure blue there.
    for (int x = 27; x <= 32; ++x) {
        const QColor c = At(surface, x, 20);
        mixed = mixed || (c.red() > 20 && c.blue() > 20);
    }
    EXPECT_TRUE(mixed);
}

TEST_F(KJScreenImageTest, WholePictureAtAPoint) {
    KJImage img;
    Halves(img);
    ASSERT_EQ(surface.draw(&img, 5, 7, nullptr), 1);
    EXPECT_EQ(At(surface, 5, 7), QColor(255, 0, 0));
    // The far corner is 5+19, 7+9: at a point the picture keeps its own size.
    EXPECT_EQ(At(surface, 24, 16), QColor(0, 0, 255));
    EXPECT_EQ(At(surface, 25, 16), QColor(Qt::white));
    EXPECT_EQ(At(surface, 4, 7), QColor(Qt::white));
}

TEST_F(KJScreenImageTest, SourceWithoutDestinationFillsTheSurface) {
    KJImage img;
    Halves(img);
    // Just the red half is chosen, so red in the opposite corner shows that this part alone was
    // stretched over the surface.
    const _zTRECT src{0, 0, 10, 10};
    ASSERT_EQ(surface.draw(&img, nullptr, &src), 1);
    EXPECT_EQ(At(surface, 0, 0), QColor(255, 0, 0));
    EXPECT_EQ(At(surface, 99, 159), QColor(255, 0, 0));
}

TEST_F(KJScreenImageTest, TheBaselineLiesAtYPlusThePointSize) {
    const _zTFONT font{12, kBlack};
    ASSERT_EQ(surface.TextOut(10, 100, u"HHH", &font), 1);
    const auto rows = InkRows(surface);
    // The baseline is 100+12, and the letters stand on it, so their last dark row is the one
    // above.
    EXPECT_EQ(rows.second, 111) << "glyphs without descenders end just above the baseline 112";
    EXPECT_GE(rows.first, 100);
}

TEST_F(KJScreenImageTest, BaselineSumIsTakenAs16Bits) {
    const _zTFONT font{12, kBlack};
    // 65536+40+12 is 65588, whose low 16 bits are 52. The text therefore appears near the top,
    // with its last dark row at 51, instead of far below the surface.
    ASSERT_EQ(surface.TextOut(10, 65536 + 40, u"HHH", &font), 1);
    EXPECT_EQ(InkRows(surface).second, 51);
}

TEST_F(KJScreenImageTest, WithoutAFontTextIsRedAtTheDefaultSize) {
    ASSERT_EQ(surface.TextOut(10, 20, u"HHH", 0, 3, nullptr), 1);
    int red = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 100; ++x) {
            const QColor c = At(surface, x, y);
            if (c != QColor(Qt::white)) {
                // Smoothed letter edges blend red with the white ground. Red then stays high while
                // green and blue fall together, so these two checks hold for edge pixels as well
                // as solid ones.
                EXPECT_GE(c.red(), 250);
                EXPECT_EQ(c.green(), c.blue());
                red += c.green() < 60 ? 1 : 0;
                // Text starting at 20 with a size of 12 has to end before row 32.
                EXPECT_LT(y, 32);
            }
        }
    }
    EXPECT_GT(red, 10);
    _zTPOINT def{0, 0};
    const _zTFONT twelve{12, kBlack};
    _zTPOINT sized{0, 0};
    surface.GetTextSize(u"HHH", 0, 3, nullptr, def);
    surface.GetTextSize(u"HHH", 0, 3, &twelve, sized);
    EXPECT_EQ(def.x, sized.x);
    EXPECT_EQ(def.y, 12);
}

TEST_F(KJScreenImageTest, CountedTextDrawsExactlyItsUnits) {
    KJScreenImage whole(100, 40);
    KJScreenImage part(100, 40);
    const _zTFONT font{14, kBlack};
    whole.TextOut(0, 0, u"AB", &font);
    // The two numbers are the start and the count, so units 2 and 3 are drawn. Comparing the whole
    // pictures would expose a stray x on either side or a shifted start.
    part.TextOut(0, 0, u"xxABxx", 2, 2, &font);
    EXPECT_EQ(*whole.GetPixmap(), *part.GetPixmap());
    EXPECT_EQ(surface.TextOut(0, 0, nullptr, &font), 0);
    EXPECT_EQ(surface.TextOut(0, 0, nullptr, 0, 1, &font), 0);
}

TEST_F(KJScreenImageTest, MeasuringCharactersAndRuns) {
    const _zTFONT font{16, kBlack};
    // Odd starting values make it visible whether a call wrote to the result. The zero character
    // returns 0 and leaves them alone, while an empty run succeeds with width 0 and the font size
    // as height.
    _zTPOINT size{-5, -6};
    EXPECT_EQ(surface.GetTextSize(kjchar(0), &font, size), 0);
    EXPECT_EQ(size.x, -5);
    EXPECT_EQ(size.y, -6);
    EXPECT_EQ(surface.GetTextSize(u"", 0, 0, &font, size), 1);
    EXPECT_EQ(size.x, 0);
    EXPECT_EQ(size.y, 16);
    EXPECT_EQ(surface.GetTextSize(nullptr, 0, 2, &font, size), 0);
    _zTPOINT m{0, 0};
    _zTPOINT mm{0, 0};
    ASSERT_EQ(surface.GetTextSize(u'M', &font, m), 1);
    ASSERT_EQ(surface.GetTextSize(u"MM", 0, 2, &font, mm), 1);
    EXPECT_GT(m.x, 4);
    EXPECT_EQ(mm.x, 2 * m.x);
    _zTPOINT wide{0, 0};
    ASSERT_EQ(surface.GetTextSize(u'\u4E2D', &font, wide), 1);
    EXPECT_GE(wide.x, 14) << "CJK comes from the fallback family";
}

TEST_F(KJScreenImageTest, RunWidthsMeasuredAgainAreQtsOwnPastTheRememberedMany) {
    // More runs than the surface keeps, in two sizes, asked twice: every answer is the width Qt
    // gives the same run.
    const QFontMetrics twelve(KJScreenImage::Font(12));
    const QFontMetrics sixteen(KJScreenImage::Font(16));
    std::vector<std::u16string> runs;
    for (int i = 0; i < 5000; ++i) {
        // Each run ends in a different character, from 0x4E00 upwards, so no two of the 5000 are
        // equal. The leading text has pairs such as "fi" and "Te" that a font may join or kern,
        // where adding up single widths could differ from Qt's answer.
        runs.push_back(u"fi Te, " + std::u16string(static_cast<size_t>(i % 40 + 1), u'W') +
                       static_cast<char16_t>(u'a' + i % 26) + static_cast<char16_t>(0x4E00 + i));
    }
    // The second round asks for everything again, when some widths may be remembered and others
    // already dropped; both paths must agree with Qt.
    for (int round = 0; round < 2; ++round) {
        for (const std::u16string& run : runs) {
            const QString q = QString::fromStdU16String(run);
            // The same text is asked for in both sizes back to back, so a width remembered by text
            // alone would be wrong for the second.
            for (uint8_t px : {uint8_t{12}, uint8_t{16}}) {
                const _zTFONT font{px, kBlack};
                _zTPOINT size{0, 0};
                ASSERT_EQ(surface.GetTextSize(run.c_str(), 0, static_cast<int32_t>(run.size()),
                                              &font, size),
                          1);
                ASSERT_EQ(size.x, (px == 12 ? twelve : sixteen).horizontalAdvance(q));
            }
        }
    }
    _zTPOINT part{0, 0};
    const _zTFONT font{12, kBlack};
    surface.GetTextSize(u"xxWWxx", 2, 2, &font, part);
    // The remembered width must belong to the two units asked for, not to the whole string they
    // were taken from.
    EXPECT_EQ(part.x, twelve.horizontalAdvance(QStringLiteral("WW")));
}

TEST_F(KJScreenImageTest, RoundRectangleFillIsSquare) {
    const _zTRECT r{10, 10, 30, 20};
    const _zTSIZE corner{99, 99};
    ASSERT_EQ(surface.FillRoundRect(&r, &corner, {0, 128, 0, 0}), 1);
    // The very corner pixel is filled although a corner size of 99 is passed, so that size has no
    // effect.
    EXPECT_EQ(At(surface, 10, 10), QColor(0, 128, 0));
    EXPECT_EQ(At(surface, 39, 29), QColor(0, 128, 0));
    EXPECT_EQ(At(surface, 40, 29), QColor(Qt::white));
}

TEST_F(KJScreenImageTest, OutlinesStayInsideTheirRectangle) {
    const _zTRECT r{10, 10, 30, 20};
    ASSERT_EQ(surface.DrawRect(&r, kBlack), 1);
    EXPECT_EQ(At(surface, 10, 10), QColor(Qt::black));
    // The outline's last column is 10+30-1 and its last row 10+20-1, so it covers the same area as
    // a fill of that rectangle.
    EXPECT_EQ(At(surface, 39, 29), QColor(Qt::black));
    EXPECT_EQ(At(surface, 40, 29), QColor(Qt::white));
    EXPECT_EQ(At(surface, 20, 20), QColor(Qt::white));
    ASSERT_EQ(surface.line({0, 50}, {9, 50}, kBlack), 1);
    // Both end points of a line are painted, hence 10 pixels from 0 to 9.
    EXPECT_EQ(At(surface, 9, 50), QColor(Qt::black));
    EXPECT_EQ(At(surface, 10, 50), QColor(Qt::white));
    surface.SetPixel(99, 159, kBlack);
    // One column beyond the right edge: the call has to be tolerated and must not disturb the
    // pixel set just before.
    surface.SetPixel(100, 159, kBlack);
    EXPECT_EQ(At(surface, 99, 159), QColor(Qt::black));
}

TEST_F(KJScreenImageTest, WithoutAPictureNothingIsDrawn) {
    // Built without a size, the surface has no picture. Drawing calls have to notice this and
    // return 0 before they touch any pixels.
    KJScreenImage screen;
    KJImage img;
    Halves(img);
    const _zTRECT r{0, 0, 4, 4};
    EXPECT_EQ(screen.GetPixmap(), nullptr);
    EXPECT_EQ(screen.draw(&img, 0, 0, nullptr), 0);
    EXPECT_EQ(screen.MaskDraw(&img, &img, &r, &r), 0);
    EXPECT_EQ(screen.FillRect(&r, kBlack), 0);
    EXPECT_EQ(screen.TextOut(0, 0, u"a", nullptr), 0);
    EXPECT_EQ(surface.draw(static_cast<KJImage*>(nullptr), 0, 0, nullptr), 0);
}

TEST_F(KJScreenImageTest, MaskDrawingDrawsThePicturesOwnTransparency) {
    KJImage img;
    img.create(4, 4, 0);
    *img.GetPixmap() = QImage(4, 4, QImage::Format_ARGB32_Premultiplied);
    img.GetPixmap()->fill(Qt::transparent);
    img.GetPixmap()->setPixelColor(1, 1, QColor(0, 0, 255));
    KJImage mask;
    mask.create(4, 4, 0);
    // The mask is the same black everywhere, so it cannot account for a difference between two
    // pixels. Blue at 21,21 and white at 20,20 come from the picture's own alpha.
    mask.GetPixmap()->fill(Qt::black);
    ASSERT_EQ(surface.MaskDraw(&img, &mask, 20, 20), 1);
    EXPECT_EQ(At(surface, 21, 21), QColor(0, 0, 255));
    EXPECT_EQ(At(surface, 20, 20), QColor(Qt::white));
}

TEST_F(KJScreenImageTest, FlushesGoToTheInstalledSink) {
    // No sink is installed yet, so this flush goes nowhere. Only the two later ones are recorded.
    surface.FlushOffImage({1, 2, 3, 4});
    KJRecordingFlushSink sink;
    KJFlushSink::Install(&sink);
    surface.FlushOffImage({1, 2, 3, 4});
    surface.FlushOffImage();
    // The sink is a local object, so it is taken out again before it goes out of scope.
    KJFlushSink::Install(nullptr);
    const auto rects = sink.Rects();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].x, 1);
    EXPECT_EQ(rects[0].h, 4);
    // A flush without a rectangle reports the full size of the surface.
    EXPECT_EQ(rects[1].w, 100);
    EXPECT_EQ(rects[1].h, 160);
}

TEST_F(KJScreenImageTest, DefaultFontIsWhiteTwelveUntilSet) {
    EXPECT_EQ(surface.GetDefaultFont().size, 12);
    EXPECT_TRUE((surface.GetDefaultFont().color == _zTCOLOR{255, 255, 255, 0}));
    EXPECT_EQ(surface.SetDefaultFont(nullptr), 0);
    const _zTFONT big{20, kBlack};
    EXPECT_EQ(surface.SetDefaultFont(&big), 1);
    _zTPOINT size{0, 0};
    // Measuring without a font takes the size from the default just set, so the height is 20
    // instead of the initial 12.
    surface.GetTextSize(u'H', nullptr, size);
    EXPECT_EQ(size.y, 20);
}
