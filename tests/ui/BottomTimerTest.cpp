/*
 * Checks the clock strip at the bottom of a screen through three records: the rectangles flushed
 * to the root board, the text calls on the recording surface, and a count of background repaints.
 * A fake clock fixes the time, so the expected strings are exact. SetUp empties the records last,
 * which means each test sees just what its own steps cause.
 */
#include "tests/support/KJFakeClock.h"
#include "tests/support/KJUiFixture.h"
#include "tests/support/KJTestText.h"
#include "ui/BottomTimer.h"
#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIMsgID.h"
#include "ui/UIStatic.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A content screen as the screens build it: its background static first, then the strip at
// (0, 299), disabled. The device clock stands at 01:05 UTC, which the clock shows as 9:05.
class BottomTimerTest : public KJUiFixture, public ShowInterface {
protected:
    BottomTimerTest()
        : clock(KJFakeClock::Utc(2024, 3, 1, 1, 5, 0)),
          screen(100, 240, 320, {0, 0, 0, 0}, 0),
          background(this, 1, {240, 320}) {}

    void SetUp() override {
        KJUiFixture::SetUp();
        screen.AddUI({0, 0}, &background, 0, 0);
        root->Root()->AddUI({0, 0}, &screen, 0, 0);
        strip = std::make_unique<BottomTimer>();
        strip->SetDisable(0);
        screen.AddUI({0, 299}, strip.get(), 0, 0);
        // Building and adding the strip may already have flushed and drawn, so the records are
        // emptied before the test starts.
        root->TakeFlushes();
        surface.Clear();
        backgrounds = 0;
    }
    void TearDown() override {
        // The boards are members of the test, so they leave the root while they are still alive.
        root->Root()->RemoveAllUI();
        KJUiFixture::TearDown();
    }

    // Both overloads count, so a background repaint is seen with or without a clip rectangle.
    void StaticShow(KJScreenImage*, _zTPOINT) override { ++backgrounds; }
    void StaticShow(KJScreenImage*, _zTPOINT, _zTRECT) override { ++backgrounds; }

    std::string Text() const { return KJU8(strip->GetTimeText()); }
    // The characters drawn, in order.
    std::u16string Drawn() const {
        // The strip draws its text in several calls per pass, so the pieces are joined before
        // comparing.
        std::u16string all;
        for (const std::u16string& t : surface.Texts()) {
            all += t;
        }
        return all;
    }

    KJFakeClock clock;
    UIBoard screen;
    UIStatic background;
    std::unique_ptr<BottomTimer> strip;
    int backgrounds = 0;
};

// In screen coordinates: the strip stands at y 299, so the clock takes x 100 to 149 and y 299 to
// 315.
bool IsClockArea(const _zTRECT& r) { return r.x == 100 && r.y == 299 && r.w == 50 && r.h == 17; }

TEST_F(BottomTimerTest, ANewStripShowsTheLocalTimeAtOnce) {
    EXPECT_EQ(Text(), "9:05");
    EXPECT_EQ(strip->GetID(), UI_ID_BOTTOM_TIMER);
    EXPECT_EQ(strip->GetRect().w, 240);
    EXPECT_EQ(strip->GetRect().h, 22);
    EXPECT_EQ(strip->GetUICount(), 1u);
    EXPECT_EQ(strip->GetUIByIndex(0)->GetID(), UI_ID_BOTTOM_TIMER_STATIC);

    // At a full hour too.
    clock.Advance(55 * 60 * 1000);
    // 55 minutes after 01:05 UTC is 02:00, shown as 10:00; the minutes must keep both zeros.
    BottomTimer fresh;
    EXPECT_EQ(KJU8(fresh.GetTimeText()), "10:00");
    auto flushes = root->TakeFlushes();
    // The new strip is on no board, yet making it flushes the clock area. ASSERT ends the test
    // here if the list has another size, before flushes[0] is read.
    ASSERT_EQ(flushes.size(), 1u);
    EXPECT_TRUE(IsClockArea(flushes[0]));
}

TEST_F(BottomTimerTest, SetTimeRepaintsExactlyTheClockAreaWhenTheTimeChanged) {
    // Equal to the time already shown.
    strip->SetTime(9, 5);
    EXPECT_TRUE(root->TakeFlushes().empty()) << "unchanged: nothing flushed";
    EXPECT_TRUE(surface.Calls().empty());

    strip->SetTime(10, 0);
    EXPECT_EQ(Text(), "10:00");
    auto flushes = root->TakeFlushes();
    ASSERT_EQ(flushes.size(), 1u);
    EXPECT_TRUE(IsClockArea(flushes[0]));
    // The screen's background under it, then the clock three times: shadow, then two faces.
    EXPECT_EQ(backgrounds, 1);
    EXPECT_EQ(Drawn(), u"10:0010:0010:00");
    auto calls = surface.CallsOf("text");
    // "10:00" is five units, each drawn by its own call, so calls 0, 5 and 10 begin the three
    // passes. The shadow starts 2 pixels right of and 1 below the last face.
    EXPECT_EQ(calls[0].args, "102 303 14#37.71.113");
    EXPECT_EQ(calls[5].args, "101 302 14#255.255.255");
    EXPECT_EQ(calls[10].args, "100 302 14#255.255.255");

    // The same minute of another hour is a change.
    strip->SetTime(11, 0);
    EXPECT_EQ(Text(), "11:00");
    EXPECT_EQ(root->TakeFlushes().size(), 1u);
    strip->SetTime(14, 30);
    EXPECT_EQ(Text(), "14:30");
}

TEST_F(BottomTimerTest, AHiddenClockDrawsNothingButKeepsItsTime) {
    strip->HideTime();
    EXPECT_TRUE(root->TakeFlushes().empty());
    strip->PaintBot();
    strip->SetTime(12, 30);
    EXPECT_EQ(Text(), "12:30");
    // Hiding stops the text but not the flushing: PaintBot and SetTime together account for the
    // two.
    EXPECT_EQ(root->TakeFlushes().size(), 2u);
    EXPECT_TRUE(surface.Texts().empty());

    // Showing takes the time from the clock again, so the 12:30 set by hand gives way to 9:05.
    strip->ShowTime();
    EXPECT_EQ(Text(), "9:05");
    EXPECT_EQ(Drawn(), u"9:059:059:05");
    auto flushes = root->TakeFlushes();
    ASSERT_EQ(flushes.size(), 1u);
    EXPECT_TRUE(IsClockArea(flushes[0]));
}

TEST_F(BottomTimerTest, AWholeScreenRepaintKeepsTheClock) {
    root->Root()->RePaint();
    EXPECT_EQ(Drawn(), u"9:059:059:05");
    // Without this the second check would also count the text of the root's repaint.
    surface.Clear();
    strip->PaintBot();
    EXPECT_EQ(Drawn(), u"9:059:059:05");
}

TEST_F(BottomTimerTest, ANewBackgroundStaticReplacesTheOld) {
    strip->AddStatic();
    // A count of one shows that the old static was removed, not just covered.
    EXPECT_EQ(strip->GetUICount(), 1u);
    EXPECT_NE(strip->GetUIByIndex(0), nullptr);
    EXPECT_EQ(strip->GetUIByIndex(0)->GetID(), UI_ID_BOTTOM_TIMER_STATIC);
    auto flushes = root->TakeFlushes();
    ASSERT_EQ(flushes.size(), 1u);  // the whole strip
    EXPECT_EQ(flushes[0].y, 299);
    // The height tells the whole strip, 22, from the clock area, 17.
    EXPECT_EQ(flushes[0].h, 22);
}

}  // namespace
