/*
 * Feeds key and pen messages to a UIListBox and checks the result code, the selected row, the
 * reported index and the drawing. Fill adds rows and then attaches the log; Run sends a table of
 * steps to MSGHandle and compares the state after each. Chosen empties the log as it reads, so a
 * comparison sees just what came in since the last one. Drawing is read back from the recording
 * surface, repaints from the root's flushes.
 */
#include "ui/UIListBox.h"
#include "core/KJMsgID.h"
#include "tests/support/KJUiFixture.h"
#include "tests/ui/UIMsgLog.h"
#include "ui/UIBoard.h"
#include "ui/UIMsgID.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Msgs = std::vector<std::pair<uint32_t, intptr_t>>;

constexpr _zTFONT kFont{12, {1, 2, 3, 0}};

_zTMSG Key(uint32_t key) {
    return {MSG_KEY_UP, key, 0, 0};
}
// A negative coordinate is sign-extended to the full width of the parameter, so casting it back
// gives the same value.
_zTMSG Pen(uint32_t id, int32_t x, int32_t y) {
    return {id, static_cast<uintptr_t>(static_cast<intptr_t>(x)),
            static_cast<uintptr_t>(static_cast<intptr_t>(y)), 0};
}

// The chosen index travels in p1.
std::vector<uintptr_t> Chosen(UIMsgLog& log) {
    std::vector<uintptr_t> out;
    for (const _zTMSG& m : log.All()) {
        EXPECT_EQ(m.id, UMSG_LISTBOX_CHOSEN);
        EXPECT_EQ(m.p2, 0u);
        out.push_back(m.p1);
    }
    log.Clear();
    return out;
}

// One input and what it leaves behind.
struct Step {
    _zTMSG msg;
    int result;
    uint8_t selected;
    std::vector<uintptr_t> chosen;
};

class ListBoxTest : public KJUiFixture {
protected:
    // Rows of 100 x 20 named "A", "B", ...
    void Fill(UIListBox& box, int count) {
        for (int i = 0; i < count; ++i) {
            const char16_t text[] = {static_cast<char16_t>(u'A' + i % 26), 0};
            ASSERT_EQ(box.AddItem(text, static_cast<uint8_t>(i)), 1);
        }
        box.SetUserMsgHandle(&log);
    }
    // The steps share one box, so each starts from the selection the step before it left.
    void Run(UIListBox& box, const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            SCOPED_TRACE("message " + std::to_string(s.msg.id) + " " + std::to_string(s.msg.p1) +
                         " " + std::to_string(s.msg.p2));
            EXPECT_EQ(box.MSGHandle(s.msg), s.result);
            EXPECT_EQ(box.GetSelected(), s.selected);
            EXPECT_EQ(Chosen(log), s.chosen);
        }
    }
    UIMsgLog log;
};

TEST_F(ListBoxTest, ThreeItemsStartOnTheSecondAndWrap) {
    UIListBox box(9, {100, 20}, kFont);
    EXPECT_EQ(box.GetRect().h, 0);
    Fill(box, 3);
    EXPECT_EQ(box.GetRect().w, 100);
    EXPECT_EQ(box.GetRect().h, 60);
    EXPECT_EQ(box.GetSelected(), 1);
    // Down from row 2 wraps to 0 and Up from row 0 wraps to 2. Left and the soft key are not
    // consumed.
    Run(box, {
                 {Key(KEY_SELECT), 1, 1, {1}},
                 {Key(KEY_DOWN), 1, 2, {}},
                 {Key(KEY_DOWN), 1, 0, {}},
                 {Key(KEY_UP), 1, 2, {}},
                 {Key(KEY_UP), 1, 1, {}},
                 {Key(KEY_UP), 1, 0, {}},
                 {Key(KEY_SELECT), 1, 0, {0}},
                 {Key(KEY_LEFT), 0, 0, {}},
                 {Key(KEY_SOFT_LEFT), 0, 0, {}},
             });
    EXPECT_EQ(std::u16string(box.GetInfo(2)), u"C");
    EXPECT_EQ(box.GetInfo(3), nullptr);
    box.ResetSelection();
    // The selection was 0 before the reset, so landing on 2 shows that the reset put it back on 1.
    Run(box, {{Key(KEY_DOWN), 1, 2, {}}});
    box.ResetSelection();
    EXPECT_EQ(box.GetSelected(), 1);
}

TEST_F(ListBoxTest, APenUpOnAnItemChoosesItAndAMissIsNotConsumed) {
    UIListBox box(9, {100, 20}, kFont);
    Fill(box, 3);
    // The pen's y is divided by the row height: 45 / 20 is row 2. Three rows cover 0 to 59, so 60
    // is the first miss.
    Run(box, {
                 {Pen(MSG_PEN_UP, 50, 45), 1, 2, {2}},
                 {Pen(MSG_PEN_UP, 50, 0), 1, 0, {0}},
                 // Below the last item: not consumed, nothing changes.
                 {Pen(MSG_PEN_UP, 50, 60), 0, 0, {}},
                 {Pen(MSG_PEN_UP, 50, 300), 0, 0, {}},
                 // Presses, moves and key presses are consumed and change nothing.
                 {Pen(MSG_PEN_DOWN, 50, 25), 1, 0, {}},
                 {Pen(MSG_PEN_MOVE, 50, 25), 1, 0, {}},
                 {{MSG_KEY_DOWN, KEY_DOWN, 0, 0}, 1, 0, {}},
             });
}

TEST_F(ListBoxTest, OneItemIsHighlightedAndChosen) {
    UIListBox box(9, {100, 20}, kFont);
    Fill(box, 1);
    EXPECT_EQ(box.GetSelected(), 0);
    EXPECT_EQ(box.MSGHandle(Key(KEY_SELECT)), 1);
    EXPECT_EQ(Chosen(log), std::vector<uintptr_t>{0});
    // With a single row Down wraps onto the same row: it is consumed but reports nothing.
    EXPECT_EQ(box.MSGHandle(Key(KEY_DOWN)), 1);
    EXPECT_EQ(box.GetSelected(), 0);
    surface.Clear();
    box.Show(&surface, {0, 0});
    const auto fills = surface.CallsOf("fill");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].args, "0,0,100,20 #32.173.229");

    // An empty box chooses nothing.
    UIListBox empty(9, {100, 20}, kFont);
    empty.SetUserMsgHandle(&log);
    // Keys are consumed even with no rows, while a pen has no row to hit and is not.
    EXPECT_EQ(empty.MSGHandle(Key(KEY_SELECT)), 1);
    EXPECT_EQ(empty.MSGHandle(Key(KEY_DOWN)), 1);
    EXPECT_EQ(empty.MSGHandle(Pen(MSG_PEN_UP, 5, 5)), 0);
    EXPECT_TRUE(log.All().empty());
}

TEST_F(ListBoxTest, TheCountStopsAt255AndAZeroItemHeightTakesNoTap) {
    UIListBox box(9, {100, 2}, kFont);
    Fill(box, 255);
    // The box is full, so a 256th row is refused with 0 and the count stays.
    EXPECT_EQ(box.AddItem(u"Z", 0), 0);
    EXPECT_EQ(box.GetCount(), 255);
    EXPECT_EQ(box.GetRect().h, 510);
    // Rows are 2 pixels high, so 255 of them end at 510 and y 509 falls on the last: 509 / 2 =
    // 254.
    EXPECT_EQ(box.MSGHandle(Pen(MSG_PEN_UP, 5, 509)), 1);
    EXPECT_EQ(Chosen(log), std::vector<uintptr_t>{254});
    EXPECT_EQ(box.MSGHandle(Key(KEY_DOWN)), 1);
    EXPECT_EQ(box.GetSelected(), 0);

    UIListBox flat(9, {100, 0}, kFont);
    Fill(flat, 2);
    // No y lies inside a row of height 0, so even a tap at the very top is not consumed.
    EXPECT_EQ(flat.MSGHandle(Pen(MSG_PEN_UP, 5, 0)), 0);
    EXPECT_TRUE(log.All().empty());
}

TEST_F(ListBoxTest, DrawsWhiteRowsTheHighlightTextsAndAnOutline) {
    UIBoard screen(100, 240, 320, {0, 0, 0, 0}, 0);
    root->Root()->AddUI({0, 0}, &screen, 0, 0);
    UIListBox box(9, {100, 20}, kFont);
    Fill(box, 3);
    screen.AddUI({30, 40}, &box, 0, 0);
    surface.Clear();
    box.Show(&surface, {0, 0});
    const auto fills = surface.CallsOf("fill");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].args, "30,40,100,60 #255.255.255");
    // Row 1 is selected at the start, so the highlight sits one row down: 40 + 20 = 60.
    EXPECT_EQ(fills[1].args, "30,60,100,20 #32.173.229");
    const auto texts = surface.CallsOf("text");
    ASSERT_EQ(texts.size(), 3u);
    // x + 2; row top + (20 - 12) / 2 + 1.
    EXPECT_EQ(texts[0].args, "32 45 12#1.2.3");
    EXPECT_EQ(texts[2].args, "32 85 12#1.2.3");
    EXPECT_EQ(surface.CallsOf("rect").back().args, "30,40,100,60 #0.0.0");

    // Up and Down repaint the box where it is; a tap does not.
    root->TakeFlushes();
    box.MSGHandle(Key(KEY_DOWN));
    const auto flushes = root->TakeFlushes();
    ASSERT_EQ(flushes.size(), 1u);
    EXPECT_EQ(flushes[0].x, 30);
    EXPECT_EQ(flushes[0].y, 40);
    EXPECT_EQ(flushes[0].h, 60);
    box.MSGHandle(Pen(MSG_PEN_UP, 5, 5));
    EXPECT_TRUE(root->TakeFlushes().empty());
    // Focus changes draw nothing.
    box.SetFocus(1);
    EXPECT_TRUE(root->TakeFlushes().empty());
    // Screen and box are locals, so they are taken off their parents while both still exist.
    screen.RemoveAllUI();
    root->Root()->RemoveUI(&screen, 0, 0);
}

} // namespace
