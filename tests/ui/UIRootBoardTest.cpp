/*
 * Checks that calls made through the installed root board interface reach the actual root board.
 * SetUp installs the adapter and fetches it back through the interface, so the tests use the same
 * global pointer as other callers. A probe and a logging handler on the board then show what
 * arrives.
 */
#include "core/IRootBoard.h"
#include "core/KJMsgID.h"
#include "tests/support/KJUiFixture.h"
#include "tests/ui/UIProbe.h"
#include "ui/UIBoard.h"
#include "ui/UIFlash.h"
#include "ui/UIHint.h"
#include "ui/UIRootBoard.h"

#include <gtest/gtest.h>

namespace {

class UIRootBoardTest : public KJUiFixture {
protected:
    void SetUp() override {
        KJUiFixture::SetUp();
        UIRootBoard::Install();
        seam = IRootBoard::Installed();
    }
    void TearDown() override {
        // The installed pointer is global, so it is cleared here, before the base fixture takes
        // down the root it works on.
        IRootBoard::Install(nullptr);
        KJUiFixture::TearDown();
    }
    IRootBoard* seam = nullptr;
    UILog log;
};

TEST_F(UIRootBoardTest, RoutesToTheRootBoardAndEmptiesItForASwitch) {
    UIProbe probe(log, "p", 77, {240, 320}, 1);
    UILogHandler handler(log, "H", 0);
    UIBoard* board = root->Root();
    board->AddUI({0, 0}, &probe, 0, 1);
    board->SetUserMsgHandle(&handler);

    EXPECT_EQ(seam->MSGHandle({MSG_PEN_UP, 5, 6, 0}), 1);
    EXPECT_EQ(probe.Handled(), 1);
    root->TakeFlushes();
    seam->RePaint();
    std::vector<_zTRECT> flushes = root->TakeFlushes();
    ASSERT_FALSE(flushes.empty());
    EXPECT_EQ(flushes.back().w, 240);
    EXPECT_EQ(flushes.back().h, 320);

    // Log lengths are compared instead of contents, as earlier steps have already written lines.
    size_t logged = log.size();
    probe.SendUserMsg({0x2003, 77, 0, 0});
    EXPECT_GT(log.size(), logged);
    // Detaches the handler but leaves the children in place; taking those out is the separate step
    // below.
    seam->ClearUserMsgHandle();
    EXPECT_EQ(board->GetUICount(), 1u);
    logged = log.size();
    probe.SendUserMsg({0x2003, 77, 0, 0});
    EXPECT_EQ(log.size(), logged);
    // The probe is a local object, so the board must let go of it before the test ends.
    seam->RemoveAllUI();
    EXPECT_EQ(board->GetUICount(), 0u);
}

TEST_F(UIRootBoardTest, GlobalHintIsSmallEmptyAndNotEnabled) {
    // The adapter keeps both until the process reset.
    UIHint* hint = seam->NewGlobalHint();
    UIFlash* flash = seam->NewGlobalFlash();
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(hint->GetRect().w, 10);
    EXPECT_EQ(hint->GetRect().h, 10);
    EXPECT_EQ(hint->IsDisable(), 0);
    EXPECT_EQ(flash->GetRun(), 0);
}

} // namespace
