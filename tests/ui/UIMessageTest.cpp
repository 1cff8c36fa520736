/*
 * Exercises a message box from the outside: each test feeds it keys, pen taps or click notices and
 * checks the return value, the answer that reaches a handler, and which button holds the focus.
 * The box sits as a modal child of a screen board, and the screen's handler is a log, so an answer
 * travels from box to screen to log. Open replaces the current box and empties the log, which
 * means every test step starts from a fresh state. The last test uses a board and handler of its
 * own, because there the box goes away in the middle of its answer.
 */
#include "ui/UIMessage.h"
#include "core/KJMsgID.h"
#include "core/KJResImage.h"
#include "tests/support/KJUiFixture.h"
#include "tests/ui/UIClosingHandler.h"
#include "tests/ui/UIMsgLog.h"
#include "tests/ui/UIProbe.h"
#include "ui/UIBoard.h"
#include "ui/UIButton.h"
#include "ui/UIMsgID.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using AnswerList = std::vector<std::pair<uint32_t, int32_t>>;

constexpr int32_t kTag = 4321;
constexpr int32_t kBoxY = 100;

// A key-up message with the key code in p1. The box answers on key-up, and p3 is settable because
// answers carry it back.
_zTMSG Key(uint32_t key, uintptr_t p3 = 0) {
    return {MSG_KEY_UP, key, 0, p3};
}
// Coordinates are widened through intptr_t first, so a negative one keeps its sign when p1 or p2
// is cast back to a signed type. Tests that call the box directly give positions relative to the
// box, not to the screen.
_zTMSG Pen(uint32_t id, int32_t x, int32_t y) {
    return {id, static_cast<uintptr_t>(static_cast<intptr_t>(x)),
            static_cast<uintptr_t>(static_cast<intptr_t>(y)), 0};
}

// A screen at the origin holding the box as its modal child at (0, 100); the screen's handler
// takes the box's answers.
class MessageBoxTest : public KJUiFixture {
protected:
    MessageBoxTest() : screen(100, 240, 320, {0, 0, 0, 0}, 0) {}

    // The root is given the address of a member of this fixture, so TearDown has to take the
    // screen out again before the fixture is destroyed.
    void SetUp() override {
        KJUiFixture::SetUp();
        root->Root()->AddUI({0, 0}, &screen, 0, 0);
        screen.SetUserMsgHandle(&log);
    }
    // Runs from the inside out: the box leaves the screen, the screen leaves the root, and the
    // base fixture goes last because the root is still needed for the removal.
    void TearDown() override {
        Close();
        root->Root()->RemoveUI(&screen, 0, 0);
        KJUiFixture::TearDown();
    }

    // Closes the previous box first, since the screen would otherwise keep a pointer to an object
    // that the assignment to `box` destroys. The log is cleared last, so nothing sent while the
    // box is being added counts as an answer.
    UIMessage* Open(char style, const char16_t* title = u"Title", int32_t tag = kTag) {
        Close();
        box = std::make_unique<UIMessage>(title, text, style, tag);
        screen.AddModalUI({0, kBoxY}, box.get());
        log.Clear();
        return box.get();
    }
    // Ends the modal state and takes the box out of the screen before freeing it; the screen holds
    // a bare pointer and `box` is the owner. Without a box it does nothing, so Open and TearDown
    // can both call it freely.
    void Close() {
        if (box) {
            screen.DeleteModal();
            screen.RemoveUI(box.get(), 0, 0);
            box.reset();
        }
    }
    UIBase* Left() const { return box->GetUI(UI_ID_MSGBOX_LEFT); }
    UIBase* Right() const { return box->GetUI(UI_ID_MSGBOX_RIGHT); }
    // The answers since the last call: p1, and the tag read back from p2.
    AnswerList Answers() {
        AnswerList out;
        for (const _zTMSG& m : log.All()) {
            EXPECT_EQ(m.id, UMSG_MSGBOX_RESULT);
            out.emplace_back(static_cast<uint32_t>(m.p1), static_cast<int32_t>(m.p2));
        }
        log.Clear();
        return out;
    }

    // A member, declared before `box`, so the buffer outlives each box opened with it.
    kjchar text[16] = u"Some text";
    UIBoard screen;
    UIMsgLog log;
    std::unique_ptr<UIMessage> box;
};

const AnswerList kLeft{{MSGBOX_LEFT, kTag}};
const AnswerList kRight{{MSGBOX_RIGHT, kTag}};
const AnswerList kNone{};

// Child order and rectangles for a two-button box (0x07) and a one-button box (0x13). Child
// rectangles are relative to the box: the buttons start at y 112 and are 20 high, so they reach
// 132, two pixels past the box height of 130. With 0x13 the text panel is 236 wide instead of 152,
// and the right button does not exist.
TEST_F(MessageBoxTest, BuiltWithItsButtonsPanelAndLeftFocus) {
    Open(0x07);
    ASSERT_EQ(box->GetUICount(), 4u);
    EXPECT_EQ(box->GetUIByIndex(0)->GetID(), UI_ID_MSGBOX_STATIC);
    EXPECT_EQ(box->GetUIByIndex(1)->GetID(), UI_ID_MSGBOX_RIGHT);
    EXPECT_EQ(box->GetUIByIndex(2)->GetID(), UI_ID_MSGBOX_LEFT);
    EXPECT_EQ(box->GetUIByIndex(3)->GetID(), UI_ID_STATUS);
    EXPECT_EQ(Describe(box->GetRect()), "{0,100,240,130}");
    EXPECT_EQ(Describe(Left()->GetRect()), "{0,112,120,20}");
    EXPECT_EQ(Describe(Right()->GetRect()), "{120,112,120,20}");
    EXPECT_EQ(Describe(box->GetUI(UI_ID_STATUS)->GetRect()), "{6,28,152,80}");
    EXPECT_EQ(Left()->IsFocus(), 1);
    EXPECT_EQ(Right()->IsFocus(), 0);
    EXPECT_EQ(Left()->GetNextKey(), static_cast<int16_t>(KEY_RIGHT));
    EXPECT_EQ(Right()->GetForwardKey(), static_cast<int16_t>(KEY_LEFT));
    EXPECT_EQ(box->GetTag(), kTag);

    Open(0x13);
    EXPECT_EQ(box->GetUICount(), 3u);
    EXPECT_EQ(Right(), nullptr);
    EXPECT_EQ(Describe(box->GetUI(UI_ID_STATUS)->GetRect()), "{6,28,236,80}");
}

// With one button, a key or tap answers left wherever it lands: the taps at y 10 and y 0 are far
// above the button at y 112. The answer also takes the focus off the button, so the next key is
// spent on restoring it and returns 0, and the key after that answers again.
TEST_F(MessageBoxTest, AOneButtonBoxAnswersLeftToEveryKeyAndTap) {
    const _zTMSG inputs[] = {Key(KEY_UP),          Key(KEY_DOWN),   Key(KEY_LEFT),
                             Key(KEY_RIGHT),       Key(KEY_SELECT), Key(KEY_SOFT_LEFT),
                             Key(KEY_SOFT_RIGHT),  Key(0x1234),     Pen(MSG_PEN_UP, 200, 10),
                             Pen(MSG_PEN_UP, 0, 0)};
    for (const _zTMSG& input : inputs) {
        SCOPED_TRACE("message " + std::to_string(input.id) + " " + std::to_string(input.p1));
        // A new box for each input, because the previous answer left the button without focus.
        Open(0x02);
        EXPECT_EQ(box->MSGHandle(input), 1);
        EXPECT_EQ(Answers(), kLeft);
        EXPECT_EQ(Left()->IsFocus(), 0);
        // Without a current button the next key only gives the left button the focus back.
        if (input.id == MSG_KEY_UP) {
            EXPECT_EQ(box->MSGHandle(input), 0);
            EXPECT_EQ(Answers(), kNone);
            EXPECT_EQ(Left()->IsFocus(), 1);
            EXPECT_EQ(box->MSGHandle(input), 1);
            EXPECT_EQ(Answers(), kLeft);
        }
    }
}

// The button that KEY_SELECT answers for is tracked apart from the focus flags. After a tap on the
// right button the flags still read left 1, right 0, yet select answers right; after a soft key
// both flags are 0 and select repeats that key's button. An arrow towards a side that is already
// current returns 0 and sends nothing.
TEST_F(MessageBoxTest, ATwoButtonBoxMovesTheFocusAndAnswersForTheCurrentButton) {
    struct Step {
        _zTMSG input;
        int result;
        // A reference, so it has to name a list that outlives the table, as kLeft, kRight and
        // kNone do. The vector copies its steps, and a list written in place would be gone before
        // the loop reads it.
        const AnswerList& answers;
        int leftFocus;
        int rightFocus;
    };
    const struct Sequence {
        const char* what;
        std::vector<Step> steps;
    } sequences[] = {
        {"right, right, select",
         {{Key(KEY_RIGHT), 1, kNone, 0, 1},
          {Key(KEY_RIGHT), 0, kNone, 0, 1},
          {Key(KEY_SELECT), 1, kRight, 0, 1}}},
        {"left first, back and select",
         {{Key(KEY_LEFT), 0, kNone, 1, 0},
          {Key(KEY_RIGHT), 1, kNone, 0, 1},
          {Key(KEY_LEFT), 1, kNone, 1, 0},
          {Key(KEY_SELECT), 1, kLeft, 1, 0}}},
        {"soft keys",
         {{Key(KEY_SOFT_RIGHT), 1, kRight, 0, 0},
          {Key(KEY_SELECT), 1, kRight, 0, 0},
          {Key(KEY_SOFT_LEFT), 1, kLeft, 0, 0},
          {Key(KEY_SELECT), 1, kLeft, 0, 0}}},
        {"other keys", {{Key(KEY_UP), 0, kNone, 1, 0}, {Key(KEY_DOWN), 0, kNone, 1, 0}}},
        {"taps",
         {{Pen(MSG_PEN_UP, 130, 115), 1, kRight, 1, 0},
          {Key(KEY_SELECT), 1, kRight, 1, 0},
          {Pen(MSG_PEN_UP, 10, 131), 1, kLeft, 1, 0},
          // Both buttons hold their shared edge; the left one is tried first.
          {Pen(MSG_PEN_UP, 120, 112), 1, kLeft, 1, 0},
          // Above the buttons: nothing.
          {Pen(MSG_PEN_UP, 100, 50), 0, kNone, 1, 0},
          {Pen(MSG_PEN_DOWN, 10, 115), 0, kNone, 1, 0}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.what);
        // One box per sequence, not per step: each step depends on the current button left by the
        // one before it.
        Open(0x07);
        for (size_t i = 0; i < sequence.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const Step& step = sequence.steps[i];
            EXPECT_EQ(box->MSGHandle(step.input), step.result);
            EXPECT_EQ(Answers(), step.answers);
            EXPECT_EQ(Left()->IsFocus(), step.leftFocus);
            EXPECT_EQ(Right()->IsFocus(), step.rightFocus);
        }
    }
}

// The tag must survive the trip through the unsigned p2, hence -1 and both int32_t limits. The p3
// of the key that caused the answer comes back unchanged, 9 for the first and 8 for the second.
TEST_F(MessageBoxTest, TheTagAndTheInputP3ComeBackInEveryAnswer) {
    for (int32_t tag : {0, kTag, -1, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(tag);
        Open(0x07, u"T", tag);
        box->MSGHandle(Key(KEY_SOFT_RIGHT, 9));
        box->MSGHandle(Key(KEY_SOFT_LEFT, 8));
        // Checked before Answers(), which empties the log, and asserted because the next lines
        // index into it.
        ASSERT_EQ(log.All().size(), 2u);
        EXPECT_EQ(log.All()[0].p3, 9u);
        EXPECT_EQ(log.All()[1].p3, 8u);
        EXPECT_EQ(Answers(), (AnswerList{{MSGBOX_RIGHT, tag}, {MSGBOX_LEFT, tag}}));
    }
    // Through the screen's own routing the answer reaches its handler the same way.
    Open(0x03);
    // The key goes in at the screen this time, which passes it to its modal child.
    EXPECT_EQ(screen.MSGHandle(Key(KEY_SELECT)), 1);
    EXPECT_EQ(Answers(), kLeft);
}

// Bit 0x04 decides whether there is a right button: 0x16, 0x07, 0x26 and 0x06 have one, 0x42 and
// 0x02 do not. The picture depends on the path as well as on the style, since 0x16 gives picture
// 271 when the box is built with it and 270 when it is set through Style().
TEST_F(MessageBoxTest, StyleChangesChooseThePictureAndAddOrRemoveButtons) {
    Open(0x16);
    EXPECT_EQ(box->GetPicture(), Sprite(271));
    box->Style(0x16);
    EXPECT_EQ(box->GetPicture(), Sprite(270));
    EXPECT_NE(Left(), nullptr);
    EXPECT_NE(Right(), nullptr);

    Open(0x07);
    EXPECT_EQ(box->GetPicture(), Sprite(270));
    // Drops the repaints caused by opening, so the flushes read below come from the style change.
    root->TakeFlushes();
    box->Style(0x42);
    EXPECT_EQ(box->Style(), 0x42);
    EXPECT_EQ(box->GetPicture(), Sprite(269));
    EXPECT_EQ(Right(), nullptr);
    // Removed with a repaint of the whole box.
    auto flushes = root->TakeFlushes();
    ASSERT_FALSE(flushes.empty());
    EXPECT_EQ(Describe(flushes.back()), "{0,100,240,130}");
    // Now a one-button box.
    EXPECT_EQ(box->MSGHandle(Key(KEY_RIGHT)), 1);
    EXPECT_EQ(Answers(), kLeft);

    box->Style(0x26);
    EXPECT_EQ(box->GetPicture(), Sprite(268));
    ASSERT_NE(Right(), nullptr);
    EXPECT_EQ(Describe(Right()->GetRect()), "{120,112,120,20}");
    // The tap at (200, 120) lies inside the right button, which covers x 120 to 240 and y 112 to
    // 132. A one-button box would answer left to the same tap, so kRight shows that the box has
    // switched back to two-button behaviour.
    EXPECT_EQ(box->MSGHandle(Pen(MSG_PEN_UP, 200, 120)), 1);
    EXPECT_EQ(Answers(), kRight);

    // A right button the box was built without is made when its bit is set.
    Open(0x02);
    box->Style(0x06);
    ASSERT_NE(Right(), nullptr);
    EXPECT_EQ(box->MSGHandle(Pen(MSG_PEN_UP, 200, 120)), 1);
    EXPECT_EQ(Answers(), kRight);
}

// A title of 25 units is drawn whole. One of 26 is not drawn in full, and the check accepts
// neither the long text in a draw call nor a match for `shown`.
TEST_F(MessageBoxTest, TitlesUpTo25UnitsAreShown) {
    const std::u16string t25(25, u'x');
    const std::u16string t26(26, u'y');
    for (const std::u16string* title : {&t25, &t26}) {
        SCOPED_TRACE(title->size());
        Open(0x02, title->c_str());
        surface.Clear();
        box->StaticShow(&surface, {0, kBoxY});
        bool shown = false;
        for (const KJDrawCall& call : surface.CallsOf("text")) {
            shown = shown || call.text == *title;
            EXPECT_NE(call.text, t26);
        }
        EXPECT_EQ(shown, title == &t25);
    }
    // The open box is the one built with the 26-unit title, so this also shows that a fitting
    // title can be set later. It is then the first text drawn, at y 104, four pixels below the
    // box's top at 100.
    box->SetCapture(t25.c_str());
    surface.Clear();
    box->StaticShow(&surface, {0, kBoxY});
    ASSERT_FALSE(surface.CallsOf("text").empty());
    EXPECT_EQ(surface.CallsOf("text")[0].args, "8 104 12#240.240.240");
}

// Draw positions are on the surface, so the box's own y of 100 is included: the picture at y 130
// is 30 below the box's top. The clip, by contrast, is relative to the box.
TEST_F(MessageBoxTest, TheBackgroundDrawsTheTitleBarThePictureAndInAClipTheBand) {
    Open(0x03);
    surface.Clear();
    box->StaticShow(&surface, {0, kBoxY});
    auto sprites = surface.CallsOf("sprite");
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0].picture, Sprite(251));
    EXPECT_EQ(sprites[0].args, "0,100,240,18 0,0,240,18");
    auto masks = surface.CallsOf("spritemask");
    ASSERT_EQ(masks.size(), 1u);
    EXPECT_EQ(masks[0].picture, Sprite(270));
    EXPECT_EQ(masks[0].args, "156,130,74,74 0,0,74,74");

    // The wide text style has no picture.
    Open(0x13);
    surface.Clear();
    box->StaticShow(&surface, {0, kBoxY});
    EXPECT_TRUE(surface.CallsOf("spritemask").empty());

    // A clipped repaint refills the band between the title bar and the buttons.
    Open(0x03);
    surface.Clear();
    // The clip lies within the 18-pixel title bar, yet the whole band is refilled, from 120 for 92
    // pixels down to 212, which is where the buttons start (100 + 112). The picture lies in that
    // band and is drawn again over it.
    box->StaticShow(&surface, {0, kBoxY}, {10, 10, 5, 5});
    auto fills = surface.CallsOf("fill");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].args, "0,120,240,92 #78.78.78");
    EXPECT_EQ(surface.CallsOf("spritemask").size(), 1u);
    // A clip off the box draws nothing.
    surface.Clear();
    // Starts at y 200 in box coordinates, below the box's height of 130. Read as a surface
    // position it would fall inside the box.
    box->StaticShow(&surface, {0, kBoxY}, {0, 200, 5, 5});
    EXPECT_TRUE(surface.Calls().empty());
}

// A click notice takes another route than a key or tap: the answer is posted to the sink, and the
// screen's handler log stays empty. Ids that are not the box's buttons, and notices other than a
// click, return 0 and post nothing.
TEST_F(MessageBoxTest, AButtonClickWhileHeldIsPosted) {
    Open(0x07);
    sink->Take();
    EXPECT_EQ(box->OnUserMSGHandle({UMSG_BUTTON_CLICKED, UI_ID_MSGBOX_RIGHT, 0, 0}), 1);
    EXPECT_EQ(box->OnUserMSGHandle({UMSG_BUTTON_CLICKED, 5, 0, 0}), 0);
    EXPECT_EQ(box->OnUserMSGHandle({UMSG_FOCUS_IN, UI_ID_MSGBOX_LEFT, 0, 0}), 0);
    auto posted = sink->Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, UMSG_MSGBOX_RESULT);
    EXPECT_EQ(posted[0].p1, MSGBOX_RIGHT);
    EXPECT_EQ(static_cast<int32_t>(posted[0].p2), kTag);
    EXPECT_TRUE(log.All().empty());

    // This box was never added to a board, so the same click finds no holder and returns 0 with
    // nothing posted.
    UIMessage loose(u"T", text, 0x07, kTag);
    sink->Take();
    EXPECT_EQ(loose.OnUserMSGHandle({UMSG_BUTTON_CLICKED, UI_ID_MSGBOX_LEFT, 0, 0}), 0);
    EXPECT_TRUE(sink->Take().empty());
}

// Losing the focus clears the button's focus flag but leaves it selected, and that is how the box
// knows where to put the focus when it returns.
TEST_F(MessageBoxTest, GainingAndLosingTheFocusGoesToTheCurrentButton) {
    Open(0x07);
    box->SetFocus(0);
    EXPECT_EQ(Left()->IsFocus(), 0);
    EXPECT_EQ(Left()->IsSelected(), 1);
    box->SetFocus(1);
    EXPECT_EQ(Left()->IsFocus(), 1);
    // After an answer from a one-button box there is no current button: focus brings it back.
    Open(0x02);
    box->MSGHandle(Key(KEY_SELECT));
    EXPECT_EQ(Left()->IsFocus(), 0);
    box->SetFocus(1);
    EXPECT_EQ(Left()->IsFocus(), 1);
}

// Moving a child keeps its size, and resizing one keeps its position. An unknown id returns 0 and
// changes nothing checked here.
TEST_F(MessageBoxTest, ChildrenAreMovedAndResizedById) {
    Open(0x07);
    EXPECT_EQ(box->AdjustWidgetPos({10, 20}, UI_ID_MSGBOX_RIGHT), 1);
    EXPECT_EQ(Describe(Right()->GetRect()), "{10,20,120,20}");
    // A move also puts the child at the end of the child list; the right button was at index 1
    // when the box was built.
    EXPECT_EQ(box->GetUIByIndex(box->GetUICount() - 1), Right());
    EXPECT_EQ(box->AdjustWidgetSize({50, 10}, UI_ID_STATUS), 1);
    EXPECT_EQ(Describe(box->GetUI(UI_ID_STATUS)->GetRect()), "{6,28,50,10}");
    EXPECT_EQ(box->AdjustWidgetPos({0, 0}, 12345), 0);
    EXPECT_EQ(box->AdjustWidgetSize({0, 0}, 12345), 0);
    kjchar other[] = u"Other";
    EXPECT_EQ(box->SetMBStcText(other, nullptr), 0);
    EXPECT_EQ(box->SetMsgBoxPic(0xFFFFFFFF, 0), 0);
}

// The handler closes the box from inside the answer, while calls of the root, the board and the
// box are still on the stack. Each way of answering gets a case, because each may touch the box
// again after sending. The result must still be 1, with exactly one report and an empty board.
TEST_F(MessageBoxTest, AScreenMayDeleteTheBoxWhileItHandlesTheAnswer) {
    struct Case {
        char style;
        // The box's top is at 100, so (200, 220) is (200, 120) in the box, on the right button,
        // and (100, 150) is above the buttons, where a one-button box still answers left.
        _zTMSG input; // screen coordinates
        uint32_t answer;
    } cases[] = {
        {0x02, Key(KEY_SELECT), MSGBOX_LEFT},
        {0x02, Key(KEY_DOWN), MSGBOX_LEFT},
        {0x02, Pen(MSG_PEN_UP, 100, 150), MSGBOX_LEFT},
        {0x07, Key(KEY_SELECT), MSGBOX_LEFT},
        {0x07, Key(KEY_SOFT_RIGHT), MSGBOX_RIGHT},
        {0x07, Key(KEY_SOFT_LEFT), MSGBOX_LEFT},
        {0x07, Pen(MSG_PEN_UP, 200, 220), MSGBOX_RIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " " + std::to_string(c.input.id));
        UIBoard closing(101, 240, 320, {0, 0, 0, 0}, 0);
        root->Root()->AddUI({0, 0}, &closing, 0, 0);
        // The fixture's own screen is on the root too, so this board needs the focus for the keys
        // to reach it.
        root->Root()->SetFocusToUI(&closing, 0);
        // Kept out of `box`, whose unique_ptr would free it a second time. The pointer is not used
        // here once the message has been sent.
        auto* opened = new UIMessage(u"T", text, c.style, kTag);
        UIClosingHandler<UIMessage> handler(closing, opened);
        closing.SetUserMsgHandle(&handler);
        closing.AddModalUI({0, kBoxY}, opened);
        EXPECT_EQ(root->Root()->MSGHandle(c.input), 1);
        ASSERT_EQ(handler.reports.size(), 1u);
        EXPECT_EQ(handler.reports[0].id, UMSG_MSGBOX_RESULT);
        EXPECT_EQ(handler.reports[0].p1, c.answer);
        EXPECT_EQ(closing.GetUICount(), 0u);
        // The board is local to this pass of the loop and must leave the root before it is
        // destroyed.
        root->Root()->RemoveUI(&closing, 0, 0);
    }
}

} // namespace
