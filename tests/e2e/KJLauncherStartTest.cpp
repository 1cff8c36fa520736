// The deployed launcher starts the real reader: the banners, then the reader's first screen.
#include "tests/e2e/KJReaderRun.h"
#include "tests/support/KJDeviceRootFixture.h"
#include "tests/support/KJTempDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace {
// The dark pixels of the soft-key bar's button places 2 and 3, where the terms screen has its
// two labels.
int DarkIn(const QImage& img, int left) {
    int n = 0;
    for (int y = 290; y < 320; ++y) {
        for (int x = left; x < left + 60; ++x) {
            n += qGray(img.pixel(x, y)) < 110 ? 1 : 0;
        }
    }
    return n;
}

class KJLauncherStartTest : public KJDeviceRootFixture {
protected:
    KJTempDir work;
};

TEST_F(KJLauncherStartTest, LauncherBecomesTheReaderShowingTheTerms) {
    std::string dump = work.Path() + "/terms.png";
    KJReaderRun run = KJRunProgram(KJ_TULVE, Root(), work.Path(),
                                   {"wait 300", "dump " + dump, "quit"});
    ASSERT_FALSE(run.timedOut) << run.out << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.Count("VESSION : tulve 1.01 for A1200"), 1u) << run.out;
    EXPECT_EQ(run.Count("get ENV :" + std::string(KJ_DIST_DIR)), 1u) << run.out;
    EXPECT_EQ(run.Count("RunMain: para is NULL !"), 1u);
    EXPECT_EQ(run.Count("KJWidget::RunTulve11111111!"), 1u) << run.out;
    QImage terms = QImage(QString::fromStdString(dump)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(terms.size(), QSize(240, 320));
    EXPECT_GE(DarkIn(terms, 60), 20);
    EXPECT_GE(DarkIn(terms, 120), 20);
}
} // namespace
