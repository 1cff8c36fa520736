// The deployed launcher starts the real reader: the banners, then the reader's first screen.
#include "tests/e2e/KJDumpProbe.h"
#include "tests/e2e/KJReaderRun.h"
#include "tests/support/KJDeviceRootFixture.h"
#include "tests/support/KJTempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Runs the launcher KJ_TULVE with scripted steps that wait, dump the screen and quit, then judges
// the start by its exit status, its printed lines and the dumped picture.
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
    // Each start line must appear exactly once, so a second start of the reader fails here as
    // surely as a missing one.
    EXPECT_EQ(run.Count("VESSION : tulve 1.01 for A1200"), 1u) << run.out;
    EXPECT_EQ(run.Count("get ENV :" + std::string(KJ_DIST_DIR)), 1u) << run.out;
    EXPECT_EQ(run.Count("RunMain: para is NULL !"), 1u);
    EXPECT_EQ(run.Count("KJWidget::RunTulve11111111!"), 1u) << run.out;
    EXPECT_TRUE(TermsLabelsShown(Load(dump)));
}
} // namespace
