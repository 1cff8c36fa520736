/*
 * Checks that the one hint held by KJTulVe is added to a board, reported as existing and taken off
 * again. Flushes recorded by the root scope show whether a removal repainted.
 */
#include "core/IRootBoard.h"
#include "core/KJTulVe.h"
#include "tests/support/KJUiFixture.h"
#include "ui/GlobalHint.h"
#include "ui/UIBoard.h"
#include "ui/UIHint.h"
#include "ui/UIRootBoard.h"

#include <gtest/gtest.h>

namespace {

class GlobalHintTest : public KJUiFixture {
protected:
    void SetUp() override {
        KJUiFixture::SetUp();
        // Installed once the base fixture has set up the root board, and taken back in TearDown.
        UIRootBoard::Install();
        app = KJTulVe::GetInst();
        root->Root()->AddUI({0, 0}, &screen, 0, 1);
    }
    void TearDown() override {
        // The screen is a member of the test, so it leaves the root before the fixture is torn
        // down.
        root->Root()->RemoveUI(&screen, 0, 0);
        IRootBoard::Install(nullptr);
        KJUiFixture::TearDown();
    }
    KJTulVe* app = nullptr;
    // A screen's board on the root, as the hint's hosts are.
    UIBoard screen{5, 240, 320, {250, 250, 250, 0}, 0};
    UIBoard* board = &screen;
};

TEST_F(GlobalHintTest, ShownOnTheBoardThenTakenAway) {
    // The hint object exists before it is first shown; adding it places this same object on the
    // board.
    ASSERT_NE(app->GetHint(), nullptr);
    AddGlobalHint(board, u"Title", u"Some text", {20, 40, 150, 60});
    EXPECT_EQ(app->GetHintExist(), 1);
    ASSERT_EQ(board->GetUICount(), 1u);
    EXPECT_EQ(board->GetUIByIndex(0), app->GetHint());
    EXPECT_EQ(app->GetHint()->GetRect().x, 20);
    EXPECT_EQ(app->GetHint()->GetRect().y, 40);
    // Drops the flushes caused by showing the hint, so the last check sees those of the removal
    // alone.
    root->TakeFlushes();

    ReMoveHint(board);
    EXPECT_EQ(app->GetHintExist(), 0);
    EXPECT_EQ(board->GetUICount(), 0u);
    EXPECT_FALSE(root->TakeFlushes().empty());
}

TEST_F(GlobalHintTest, RemovingWithoutAHintDoesNotRepaint) {
    root->TakeFlushes();
    ReMoveHint(board);
    EXPECT_TRUE(root->TakeFlushes().empty());
    EXPECT_EQ(app->GetHintExist(), 0);

    // An empty title is accepted too; this pair sets up the state after a real removal.
    AddGlobalHint(board, u"", u"x", {0, 0, 50, 20});
    ReMoveHint(board);
    // Discards what the first removal flushed, leaving the second to be judged by itself.
    root->TakeFlushes();
    ReMoveHint(board);
    EXPECT_TRUE(root->TakeFlushes().empty()) << "a second removal finds nothing shown";
}

} // namespace
