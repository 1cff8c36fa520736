// Pages of the demo issues drawn into a 240 x 320 surface as the reader draws them, written to
// PNG files beside the test files for a person to look at, and checked by probing pixels.
#include "core/KJImage.h"
#include "core/KJScreenImage.h"
#include "core/KJUserInfo.h"
#include "magazine/KJArea.h"
#include "magazine/KJContentPage.h"
#include "magazine/KJMag.h"
#include "tests/magazine/KJMagFiles.h"
#include "tests/support/KJFakeMagNet.h"
#include "tests/support/KJUiFixture.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
class KJContentRenderTest : public KJUiFixture {
protected:
    void SetUp() override {
        KJUiFixture::SetUp();
        KJUserInfo::GetInst()->ChangePrivateIni([](_zTPRIVATEINI& ini) { ini.fontStep = 0; });
        QDir().mkpath(Out());
    }
    static QString Out() { return QString(KJ_MAG_FIXTURES) + "/../render"; }
    KJContentPage* Open(const std::string& seed, uint16_t page, uint32_t mode = READMODE_PAGE) {
        std::string path = Root() + "/issue.tpub";
        KJWriteFile(path, KJMagFixture("seeds/" + seed));
        mag = std::make_unique<KJMag>(KJText(path).c_str(), _zTSIZE{240, 320}, 0, mode);
        return static_cast<KJContentPage*>(mag->LoadPage(page, 0));
    }
    QImage Draw(KJContentPage* page, const char* name) {
        KJScreenImage s(240, 320);
        EXPECT_EQ(page->Show(&s), 1);
        s.GetPixmap()->save(Out() + "/" + name + ".png");
        return s.GetPixmap()->copy();
    }

    KJFakeMagNet net;
    std::unique_ptr<KJMag> mag;
};

TEST_F(KJContentRenderTest, ALayoutPageShowsItsPictureAndTheFocusFrame) {
    KJContentPage* page = Open("Hearth2026-11, 1.tpub", 0);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetBlackMap(), nullptr);
    ASSERT_GT(page->GetItemCnt(), 0);
    QImage focused = Draw(page, "layout");
    const QImage* back = page->GetBlackMap()->GetPixmap();
    // The 480 x 640 picture is halved onto the screen.
    EXPECT_EQ(focused.pixelColor(60, 40).rgb(), back->pixelColor(120, 80).rgb());
    const _zTRECT r = page->GetAreaScreenRect(0);
    page->KeyUP();
    ASSERT_EQ(page->GetFocusIndex(), -1);
    QImage plain = Draw(page, "layout_unfocused");
    int frame = 0;
    for (int32_t x = r.x - 3; x < r.x + r.w + 3; ++x) {
        frame += focused.pixel(x, r.y - 2) != plain.pixel(x, r.y - 2) ? 1 : 0;
    }
    EXPECT_GT(frame, r.w / 2);
}

TEST_F(KJContentRenderTest, AZoomedPageShowsThePictureAtItsOwnSize) {
    KJContentPage* page = Open("Hearth2026-11, 1.tpub", 0);
    ASSERT_NE(page, nullptr);
    mag->SetBigPoint({100, 200}, {0, 0});
    ASSERT_EQ(mag->ZoomRead(), 1);
    QImage zoomed = Draw(page, "zoomed");
    const QImage* back = page->GetBlackMap()->GetPixmap();
    for (int p : {0, 50, 150}) {
        EXPECT_EQ(zoomed.pixelColor(p, p).rgb(), back->pixelColor(100 + p, 200 + p).rgb()) << p;
    }
}

TEST_F(KJContentRenderTest, AFlowPageKeepsItsTextInsideTheTextRectangle) {
    KJContentPage* page = Open("Tidewater2026-11, 1.tpub", 3);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetBlackMap(), nullptr);
    QImage first = Draw(page, "flow");
    const _zTRECT R = page->GetFlowRect();
    const QRgb fill = first.pixel(1, 1);
    // Area backgrounds span the view's width; text and pictures keep to R: the margins of a row
    // are all of the row's own background.
    int ink = 0;
    for (int y = 0; y < 320; ++y) {
        const QRgb row = first.pixel(0, y);
        const bool band = y >= R.y && y < R.y + R.h;
        for (int x = 0; x < 228; ++x) {
            if (first.pixel(x, y) == row) {
                continue;
            }
            // A glyph standing at the left edge (a "T") antialiases into the column before it.
            EXPECT_TRUE(band && x >= R.x - 1) << x << "," << y;
            ++ink;
        }
    }
    EXPECT_GT(ink, 500);
    if (page->GetScreenCnt() > 1) {
        const _zTRECT& s = page->GetIconStrip();
        int icon = 0;
        for (int y = s.y + s.h - 10; y < s.y + s.h; ++y) {
            for (int x = s.x; x < s.x + s.w; ++x) {
                icon += first.pixel(x, y) != fill ? 1 : 0;
            }
        }
        EXPECT_GT(icon, 10);
        ASSERT_EQ(page->KeyDOWN(), 1);
        Draw(page, "flow_next");
    }
}
} // namespace
