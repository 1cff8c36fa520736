/*
 * Calls each drawing routine on a recording surface and compares the logged calls, as text, with
 * the expected ones. Args pulls the argument strings of one operation out of that log, so a draw
 * that should not happen shows up as a surplus entry. Several calls share one surface within a
 * test, so the order of the expected strings is the order of drawing. The status box test also
 * reads pixels back from the surface's image.
 */
#include "core/KJDecorations.h"
#include "core/KJImage.h"
#include "core/KJResImage.h"
#include "tests/support/KJGuiApp.h"
#include "tests/support/KJRecordingSurface.h"

#include <gtest/gtest.h>

#include <QColor>

#include <string>
#include <vector>

namespace {
std::vector<std::string> Args(const KJRecordingSurface& s, const std::string& op) {
    std::vector<std::string> out;
    for (const KJDrawCall& c : s.CallsOf(op)) {
        out.push_back(c.args);
    }
    return out;
}

using Strings = std::vector<std::string>;
} // namespace

TEST(KJDecorationsTest, BackgroundFillsTheCutOrTheClip) {
    KJRecordingSurface s;
    const _zTRECT clip{0, 0, 100, 100};
    const _zTCOLOR blue{0, 0, 200, 77};
    // The offset is added to the box before it is cut: 20+10 gives 30,30, and 20+70 gives 90,90
    // with only 10 by 10 left inside the clip. A null colour fills white. The box at 150 and the
    // call without a clip draw nothing, and a first argument of 1 fills the whole clip.
    ShowBackPic(0, nullptr, nullptr, nullptr, &clip, &s, {20, 20}, {10, 10, 50, 50}, &blue);
    ShowBackPic(0, nullptr, nullptr, nullptr, &clip, &s, {20, 20}, {70, 70, 50, 50}, nullptr);
    ShowBackPic(0, nullptr, nullptr, nullptr, &clip, &s, {0, 0}, {150, 150, 5, 5}, &blue);
    ShowBackPic(0, nullptr, nullptr, nullptr, nullptr, &s, {0, 0}, {0, 0, 5, 5}, &blue);
    ShowBackPic(1, nullptr, nullptr, nullptr, &clip, &s, {40, 40}, {0, 0, 5, 5}, &blue);
    EXPECT_EQ(Args(s, "fill"), (Strings{"30,30,50,50 #0.0.200", "90,90,10,10 #255.255.255",
                                        "0,0,100,100 #0.0.200"}));
}

TEST(KJDecorationsTest, DownloadPictureDrawsOnlyWhatLiesInTheRectangle) {
    KJRecordingSurface s;
    KJImage picture;
    picture.create(120, 24, 32);
    // Both results fit a 120 by 24 picture standing at 60,296. The offset moves the rectangle down
    // to 300, so the source starts at row 4; a rectangle starting at x 100 gives source column
    // 100-60 = 40.
    ShowDownPic(nullptr, nullptr, &picture, &s, {0, 4}, {0, 296, 240, 20});
    ShowDownPic(nullptr, nullptr, &picture, &s, {0, 0}, {100, 296, 10, 24});
    ShowDownPic(nullptr, nullptr, &picture, &s, {0, 0}, {0, 0, 240, 200});
    ShowDownPic(nullptr, nullptr, nullptr, &s, {0, 0}, {0, 296, 240, 24});
    EXPECT_EQ(Args(s, "image"), (Strings{"60,300,120,20 0,4,120,20", "100,296,10,24 40,0,10,24"}));
}

TEST(KJDecorationsTest, RegistrationBackgroundFollowsItsAlignment) {
    KJRecordingSurface s;
    KJImage sheet;
    sheet.create(240, 320, 32);
    KJResImage sprite(&sheet, _zTRECT{0, 0, 240, 320});
    const _zTRECT clip{50, 60, 20, 10};
    // With 0 the sprite starts at 10+30, 10+40, so the clip at 50,60 takes source 10,10. With 1 it
    // starts at 0,0 and the 1 by 1 box does not limit it.
    ShowRegistBack(0, &sprite, &clip, &s, {10, 10}, {30, 40, 100, 100});
    ShowRegistBack(1, &sprite, &clip, &s, {0, 0}, {0, 0, 1, 1});
    EXPECT_EQ(Args(s, "sprite"), (Strings{"50,60,20,10 10,10,20,10", "50,60,20,10 50,60,20,10"}));
}

TEST(KJDecorationsTest, StatusBoxLeavesItsCornersUndrawn) {
    // Qt needs its GUI application object before text can be drawn.
    KJGuiApp::Ensure();
    KJRecordingSurface s(240, 320);
    ShowStatus(&s, 10, 20, u"");
    ShowStatus(nullptr, 10, 20, u"x");
    EXPECT_TRUE(s.Calls().empty());
    ShowStatus(&s, 10, 20, u"Ready");
    const QImage& pic = *s.GetPixmap();
    const QRgb frame = qRgb(0x6B, 0x6D, 0x6B);
    // The box covers columns 10 to 148 and rows 20 to 44. Its four corner pixels keep the white
    // ground, while their neighbours along the edges carry the frame colour.
    for (QPoint corner : {QPoint(10, 20), QPoint(148, 20), QPoint(10, 44), QPoint(148, 44)}) {
        EXPECT_EQ(pic.pixel(corner), qRgb(255, 255, 255)) << corner.x() << "," << corner.y();
    }
    for (QPoint edge : {QPoint(11, 20), QPoint(147, 44), QPoint(10, 21), QPoint(148, 43)}) {
        EXPECT_EQ(pic.pixel(edge), frame) << edge.x() << "," << edge.y();
    }
    EXPECT_EQ(pic.pixel(QPoint(140, 40)), qRgb(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(pic.pixel(QPoint(149, 30)), qRgb(255, 255, 255));
    EXPECT_EQ(Args(s, "text"), Strings{"13 25 12#17.17.17"});
    EXPECT_EQ(s.Texts(), std::vector<std::u16string>{u"Ready"});
}
