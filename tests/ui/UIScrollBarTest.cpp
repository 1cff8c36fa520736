/*
 * Tests the value range on its own first, then the scroll bar built on such a range. The fixture
 * puts a bar on a screen board with a log as its handler, and Range() brings it to a known state
 * before most tests. Pen positions are relative to the bar, while the thumb and arrow rectangles
 * include its place at (50, 30). The usual track is 76 pixels long, from y 42 to 118, and most
 * expected numbers follow from that.
 */
#include "tests/ui/UIControlFixture.h"
#include "tests/ui/UIMsgLog.h"
#include "ui/UIMsgID.h"
#include "ui/UIRangControl.h"
#include "ui/UIScrollBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A step that would pass an end stops on it, and wraps to the other end only if wrapping is on and
// the value already stands at the end. The 65534 + 10 and 3 - 10 rows would run over in 16 bits,
// to 8 and 65529, unless the limit is tested before the result is stored.
TEST(RangControlTest, StepsStopAtTheEndsOrWrap) {
    enum Op { ADD_LINE, ADD_PAGE, SUB_LINE, SUB_PAGE };
    struct Case {
        uint16_t min, max, value, line, page;
        int wrap;
        Op op;
        uint16_t expected;
    } cases[] = {
        {5, 20, 6, 3, 1, 0, SUB_LINE, 5},
        {5, 20, 5, 3, 1, 0, SUB_LINE, 5},
        {5, 20, 5, 3, 1, 1, SUB_LINE, 20},
        {5, 20, 20, 3, 1, 1, ADD_LINE, 5},
        {5, 20, 20, 3, 1, 0, ADD_LINE, 20},
        {5, 20, 18, 1, 4, 0, ADD_PAGE, 20},
        {5, 20, 18, 1, 4, 0, SUB_PAGE, 14},
        {0, 65535, 65534, 10, 1, 0, ADD_LINE, 65535},
        {0, 65535, 3, 1, 10, 0, SUB_PAGE, 0},
        {0, 100, 3, 10, 1, 0, SUB_LINE, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.value) + " op " + std::to_string(k.op));
        UIRangControl r;
        // The range goes first, since setValure clamps to whatever range is in force.
        r.setRang(k.min, k.max);
        r.setValure(k.value);
        r.setStep(k.line, k.page);
        r.isBound(k.wrap);
        switch (k.op) {
        case ADD_LINE: r.addLine(); break;
        case ADD_PAGE: r.addPage(); break;
        case SUB_LINE: r.subLine(); break;
        case SUB_PAGE: r.subPage(); break;
        }
        EXPECT_EQ(k.expected, r.Valure());
    }
}

TEST(RangControlTest, SettersClampOnlyTheValue) {
    UIRangControl r;
    EXPECT_EQ(1, r.MaxValure());
    r.setRang(10, 30);
    EXPECT_EQ(10, r.Valure());
    r.setValure(50);
    EXPECT_EQ(30, r.Valure());
    r.setValure(2);
    EXPECT_EQ(10, r.Valure());
    r.setValure(25);
    r.setMax(20);
    // Lowering the maximum does not touch the value, so 25 stays above 20 until setMin, which puts
    // it on the new minimum of 12 and not on the maximum.
    EXPECT_EQ(25, r.Valure());
    r.setMin(12);
    EXPECT_EQ(12, r.Valure());
}

// A bar of 12 x 100 at (50, 30) on a screen board, with its view registered.
class ScrollBarTest : public UIControlFixture {
protected:
    // The bar takes its pictures when made, so only once the skin is in place.
    void SetUp() override {
        UIControlFixture::SetUp();
        made = std::make_unique<UIScrollBar>(5, 0, 9);
        bar = made.get();
        const _zTSIZE size{12, 100};
        bar->Resize(&size);
        screen.AddUI({50, 30}, bar, 0, 0);
        bar->SetUserMsgHandle(&log);
        bar->RegistView(&screen);
    }

    // Sets the range before the value, which is clamped to it, and recounts the thumb once the
    // inputs are in place. Flushes and messages from this setup are dropped, so a test sees just
    // its own.
    void Range(int16_t min, int16_t max, int16_t page, int16_t value) {
        bar->setRang(min, max);
        bar->setPageStep(page);
        bar->setValure(value);
        bar->countSlider();
        root->TakeFlushes();
        log.Clear();
    }

    std::unique_ptr<UIScrollBar> made;
    UIScrollBar* bar = nullptr;
    UIMsgLog log;
};

// Length is 76 * page / (max - min + 1), kept between 12 and 76: 76 * 5 / 10 = 38, while 76 * 1 /
// 1000 is raised to 12. The top moves through the space left over: value 4 of 9 gives 42 + (76 -
// 38) * 4 / 9 = 58, rounded down. The row {0, -1} behaves as 0 to 65535 would, not as a reversed
// range.
TEST_F(ScrollBarTest, ThumbLengthIsTheVisibleShareAndTopFollowsTheValue) {
    struct Case {
        int16_t min, max, page, value;
        int32_t length, top;
    } cases[] = {
        {0, 9, 5, 0, 38, 42},    {0, 9, 5, 9, 38, 80},    {0, 9, 5, 4, 38, 58},
        {0, 0, 1, 0, 76, 42},    {0, 3, 10, 2, 76, 42},   {0, 999, 1, 999, 12, 106},
        {0, 18, 5, 0, 20, 42},   {-1, -1, 1, -1, 76, 42}, {0, -1, 1, -1, 12, 106},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.min) + ".." + std::to_string(k.max) + " page " +
                     std::to_string(k.page) + " value " + std::to_string(k.value));
        Range(k.min, k.max, k.page, k.value);
        EXPECT_EQ(k.length, bar->ThumbRect().h);
        EXPECT_EQ(k.top, bar->ThumbRect().y);
        EXPECT_EQ(52, bar->ThumbRect().x);
    }
    EXPECT_EQ(35, bar->UpArrowRect().y);
    EXPECT_EQ(118, bar->DownArrowRect().y);
}

TEST_F(ScrollBarTest, AReversedRangeIsPutRight) {
    bar->setRang(9, 0);
    bar->countSlider();
    EXPECT_EQ(0, bar->MinValure());
    EXPECT_EQ(9, bar->MaxValure());
    EXPECT_EQ(0, bar->Valure());
}

// Between the two-pixel end pieces go middle pieces of 8 pixels. Length 38 leaves 34, which is
// four whole pieces and 2 pixels over, so a fifth is laid at 70 to end at 78, where the bottom
// piece starts.
TEST_F(ScrollBarTest, ThumbIsBuiltFromWholeMiddlePiecesAndOneOverlap) {
    struct Case {
        int16_t max, page;
        int32_t length;
        size_t middles;
    } cases[] = {{999, 1, 12, 1}, {18, 5, 20, 2}, {9, 5, 38, 5}};
    for (const Case& k : cases) {
        SCOPED_TRACE("length " + std::to_string(k.length));
        Range(0, k.max, k.page, 0);
        surface.Clear();
        bar->Show(&surface, {0, 0});
        std::vector<std::string> middles;
        std::string bottom;
        for (const auto& call : surface.CallsOf("sprite")) {
            if (call.picture == Sprite(258)) {
                middles.push_back(call.args);
            } else if (call.picture == Sprite(259)) {
                bottom = call.args;
            }
        }
        EXPECT_EQ(k.middles, middles.size());
        EXPECT_EQ("52 " + std::to_string(42 + k.length - 2) + " null", bottom);
        if (k.length == 38) {
            // Four whole pieces from top + 2, then one ending 2 pixels further.
            EXPECT_EQ("52 44 null", middles[0]);
            EXPECT_EQ("52 70 null", middles[4]);
        }
    }
}

// The thumb is 20 long, and a drag counts one step for each 20 pixels. From 15 to 60 is 45 pixels:
// two steps, with 5 kept as the offset for the next move. Running into the maximum drops the rest,
// and after pen-up a move is no longer taken.
TEST_F(ScrollBarTest, DragMovesByWholeThumbLengthsAndKeepsTheRest) {
    Range(0, 18, 5, 0);
    EXPECT_EQ(1, bar->MSGHandle(UIPenMsg(MSG_PEN_DOWN, 5, 15)));
    EXPECT_TRUE(log.Take().empty()) << "grabbing the thumb reports nothing";
    EXPECT_EQ(1, bar->MSGHandle(UIPenMsg(MSG_PEN_MOVE, 5, 60)));
    EXPECT_EQ(2, bar->Valure());
    EXPECT_EQ(5, bar->DragOffset());
    EXPECT_EQ((UIMsgs{{UMSG_SCROLL_CHANGED, 2}}), log.Take());

    root->TakeFlushes();
    EXPECT_EQ(1, bar->MSGHandle(UIPenMsg(MSG_PEN_MOVE, 8, 60)));
    EXPECT_TRUE(root->TakeFlushes().empty()) << "no vertical move, no repaint";

    EXPECT_EQ(1, bar->MSGHandle(UIPenMsg(MSG_PEN_MOVE, 5, 500)));
    EXPECT_EQ(18, bar->Valure());
    EXPECT_EQ(0, bar->DragOffset());
    EXPECT_EQ(1, bar->MSGHandle(UIPenMsg(MSG_PEN_UP, 5, 500)));
    EXPECT_EQ(0, bar->MSGHandle(UIPenMsg(MSG_PEN_MOVE, 5, 20)));
}

TEST_F(ScrollBarTest, DraggingUpAtTheMinimumDoesNothing) {
    Range(0, 18, 5, 0);
    bar->MSGHandle(UIPenMsg(MSG_PEN_DOWN, 5, 20));
    root->TakeFlushes();
    log.Clear();
    EXPECT_EQ(1, bar->MSGHandle(UIPenMsg(MSG_PEN_MOVE, 5, 10)));
    EXPECT_EQ(0, bar->Valure());
    EXPECT_EQ(0, bar->DragOffset());
    EXPECT_TRUE(log.All().empty());
    EXPECT_TRUE(root->TakeFlushes().empty());
}

// A press on the track moves by one line, not by the page of 5. The up arrow at the minimum still
// reports a change with the same value. At x 13 the press is outside the 12-pixel width, yet it is
// consumed and repaints without a message.
TEST_F(ScrollBarTest, ArrowsAndTrackStepByTheLine) {
    struct Case {
        const char* name;
        int16_t value;
        int32_t x, y;
        int16_t after;
        UIMsgs msgs;
    } cases[] = {
        {"up arrow at the minimum", 0, 5, 7, 0, {{UMSG_SCROLL_CHANGED, 0}}},
        {"up arrow", 4, 5, 7, 3, {{UMSG_SCROLL_CHANGED, 3}}},
        {"down arrow", 4, 5, 90, 5, {{UMSG_SCROLL_CHANGED, 5}}},
        {"track below the thumb", 0, 5, 70, 1, {{UMSG_SCROLL_CHANGED, 1}}},
        {"track above the thumb", 9, 5, 30, 8, {{UMSG_SCROLL_CHANGED, 8}}},
        {"outside the track", 4, 13, 30, 4, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Range(0, 9, 5, k.value);
        EXPECT_EQ(1, bar->MSGHandle(UIPenMsg(MSG_PEN_DOWN, k.x, k.y)));
        EXPECT_EQ(k.after, bar->Valure());
        EXPECT_EQ(k.msgs, log.Take());
        EXPECT_FALSE(root->TakeFlushes().empty());
        // Releases the bar so that the next case does not start in the middle of a press.
        bar->MSGHandle(UIPenMsg(MSG_PEN_UP, k.x, k.y));
    }
}

TEST_F(ScrollBarTest, KeysWorkOnlyOnKeyDown) {
    Range(0, 9, 5, 4);
    EXPECT_EQ(0, bar->MSGHandle({MSG_KEY_UP, KEY_DOWN, 0, 0}));
    EXPECT_EQ(1, bar->MSGHandle({MSG_KEY_DOWN, KEY_DOWN, 0, 0}));
    EXPECT_EQ(1, bar->MSGHandle({MSG_KEY_DOWN, KEY_DOWN, 0, 0}));
    EXPECT_EQ(1, bar->MSGHandle({MSG_KEY_DOWN, KEY_UP, 0, 0}));
    EXPECT_EQ(5, bar->Valure());
    EXPECT_EQ((UIMsgs{{UMSG_SCROLL_CHANGED, 5}, {UMSG_SCROLL_CHANGED, 6}, {UMSG_SCROLL_CHANGED, 5}}),
              log.Take());
}

// This bar is on no board and names itself as its view. The click still steps the value, but the
// handler hears nothing.
TEST_F(ScrollBarTest, NothingIsSentWithoutARegisteredView) {
    UIScrollBar lone(6, 0, 9);
    const _zTSIZE size{12, 100};
    lone.Resize(&size);
    lone.SetUserMsgHandle(&log);
    lone.RegistView(&lone);
    EXPECT_EQ(1, lone.MSGHandle(UIPenMsg(MSG_PEN_DOWN, 5, 90)));
    EXPECT_EQ(1, lone.Valure());
    EXPECT_TRUE(log.All().empty());
}

// The clamped result is what counts as a change: 40 becomes 9 and repaints once. Setting the value
// from code sends no message, unlike a step by pen or key.
TEST_F(ScrollBarTest, SetValureRepaintsOnlyAChange) {
    Range(0, 9, 5, 4);
    bar->setValure(4);
    EXPECT_TRUE(root->TakeFlushes().empty());
    bar->setValure(40);
    EXPECT_EQ(9, bar->Valure());
    EXPECT_EQ(1u, root->TakeFlushes().size());
    EXPECT_TRUE(log.All().empty());
}

// The width stays 12 whatever is asked, and a height of 20 is raised to 36. Null pointers are
// accepted by both calls.
TEST_F(ScrollBarTest, ResizeKeepsTheWidthAndAMinimumHeight) {
    struct Case {
        _zTSIZE in, out;
    } cases[] = {{{30, 20}, {12, 36}}, {{5, 100}, {12, 100}}};
    for (const Case& k : cases) {
        bar->Resize(&k.in);
        _zTSIZE got{};
        bar->Size(&got);
        EXPECT_EQ(k.out.w, got.w);
        EXPECT_EQ(k.out.h, got.h);
    }
    bar->Resize(nullptr);
    bar->Size(nullptr);
    EXPECT_EQ(0, bar->IsCanKeyGet());
    EXPECT_EQ(static_cast<int16_t>(KEY_LEFT), bar->GetForwardKey());
}

} // namespace
