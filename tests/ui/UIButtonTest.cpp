/*
 * Drives a UIButton through drawing, repainting, input and focus, and compares the pixels, draw
 * calls, flushes and messages that result with fixed values. The fixture puts a screen board on
 * the root and a white background on the screen; a test then adds its button at (20, 40), changes
 * its state and reads the surface or the sink. White paint between draws keeps an earlier image
 * from passing for a new one. Recorded calls, flushes and posted messages pile up, so tests drop
 * the old ones just before the step they measure.
 */
#include "core/KJMsgID.h"
#include "tests/support/KJUiFixture.h"
#include "tests/ui/UIProbe.h"
#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIButton.h"
#include "ui/UIMsgID.h"
#include "ui/UIStatic.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kNormal = 246;
constexpr uint32_t kFocused = 247;
constexpr uint32_t kDisabled = 249;
constexpr int32_t kX = 20;
constexpr int32_t kY = 40;
constexpr int32_t kW = 60;
constexpr int32_t kH = 24;

// A screen whose background static paints white, holding one 60 x 24 button at (20, 40).
class ButtonTest : public KJUiFixture, public ShowInterface {
protected:
    // The fixture passes itself to the background static as its painter, so the StaticShow
    // overloads below supply the white behind the button.
    ButtonTest() : screen(100, 240, 320, {0, 0, 0, 0}, 0), background(this, 1, {240, 320}) {}

    // The base SetUp runs first because the lines after it use the root.
    void SetUp() override {
        KJUiFixture::SetUp();
        screen.AddUI({0, 0}, &background, 0, 0);
        root->Root()->AddUI({0, 0}, &screen, 0, 0);
        // Without the screen's focus, added buttons are not focused on their own.
        screen.SetFocus(0);
    }
    // Takes the screen off the root before the base fixture is torn down, as the root was given a
    // plain pointer to this member.
    void TearDown() override {
        root->Root()->RemoveAllUI();
        KJUiFixture::TearDown();
    }

    void StaticShow(KJScreenImage* img, _zTPOINT) override {
        const _zTRECT all{0, 0, 240, 320};
        img->FillRect(&all, {255, 255, 255, 0});
    }
    // Fills just the clip it is handed, so a partial repaint leaves the rest of the surface as it
    // was.
    void StaticShow(KJScreenImage* img, _zTPOINT, _zTRECT clip) override {
        img->FillRect(&clip, {255, 255, 255, 0});
    }

    // Builds a button with id 7 and puts it on the screen. Slot 0 stands for a null image, so
    // Make(1, 0, 0) has the normal image alone. The caller owns the button while the board is
    // given a raw pointer, so a button that dies before the test ends must first be removed from
    // the screen.
    std::unique_ptr<UIButton> Make(int16_t shift, uint32_t focused, uint32_t disabled) {
        auto button = std::make_unique<UIButton>(7, _zTSIZE{kW, kH}, shift, Sprite(kNormal),
                                                 focused == 0 ? nullptr : Sprite(focused), nullptr,
                                                 disabled == 0 ? nullptr : Sprite(disabled));
        screen.AddUI({kX, kY}, button.get(), 0, 0);
        return button;
    }

    UIBoard screen;
    UIStatic background;
};

// Shift 0 moves just the focused image, which then starts at 20 - 4 = 16; with shift 1 it stays at
// 20. A disabled button shows the disabled image at 20 even when it has the focus.
TEST_F(ButtonTest, EachStateDrawsItsImageInItsPlace) {
    struct Case {
        int enable;
        int focus;
        int16_t shift;
        uint32_t slot;
        int32_t left;  // where the image starts
    } cases[] = {
        {1, 0, 0, kNormal, kX},        {1, 0, 1, kNormal, kX},
        {1, 1, 0, kFocused, kX - 4},   {1, 1, 1, kFocused, kX},
        {0, 0, 0, kDisabled, kX},      {0, 1, 0, kDisabled, kX},
        {0, 1, 1, kDisabled, kX},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("enable " + std::to_string(k.enable) + " focus " + std::to_string(k.focus) +
                     " shift " + std::to_string(k.shift));
        auto button = Make(k.shift, kFocused, kDisabled);
        button->SetDisable(k.enable);
        button->SetFocus(k.focus);
        // Once whole, once through the button's own repaint, which must land the same.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "whole" : "own repaint");
            // Wipes the surface to white so that the second pass can't succeed on pixels left by
            // the first.
            StaticShow(&surface, {0, 0});
            if (pass == 0) {
                root->Root()->RePaint();
            } else {
                button->RePaintThis();
            }
            // Two opposite corners of the image must carry the expected slot and the pixels just
            // outside them none. For the focused image with shift 0 that means 16 and 75 inside,
            // 15 and 76 outside.
            EXPECT_EQ(SlotAt(k.left, kY), static_cast<int>(k.slot));
            EXPECT_EQ(SlotAt(k.left + kW - 1, kY + kH - 1), static_cast<int>(k.slot));
            EXPECT_EQ(SlotAt(k.left - 1, kY), -1);
            EXPECT_EQ(SlotAt(k.left + kW, kY + kH - 1), -1);
        }
        // The button is destroyed at the end of this iteration, so the board has to let go of it
        // first.
        screen.RemoveUI(button.get(), 0, 0);
    }
}

// With the focused and disabled images null, both states fall back to the normal image.
TEST_F(ButtonTest, ABareButtonShowsItsNormalImageInEveryState) {
    auto button = Make(1, 0, 0);
    for (int enable : {1, 0}) {
        for (int focus : {0, 1}) {
            button->SetDisable(enable);
            button->SetFocus(focus);
            root->Root()->RePaint();
            EXPECT_EQ(SlotAt(kX, kY), static_cast<int>(kNormal));
        }
    }
}

TEST_F(ButtonTest, TheFocusedImageMovesLeftButTheCaptionStays) {
    auto button = Make(0, kFocused, 0);
    button->AddText(u"OK");
    // The caption starts 5 pixels from the button's left edge, at 20 + 5 = 25. It is measured from
    // the button, not from the focused image at 16, so x is the same in both states.
    button->SetExcursion(5);
    const _zTCOLOR focused{1, 2, 3, 0};
    const _zTCOLOR normal{4, 5, 6, 0};
    // The first colour is for the focused state and the second for the normal one; the fourth,
    // used in the next test, is for the disabled state.
    button->SetTextColor(&focused, &normal, nullptr, nullptr);
    surface.Clear();
    // No repaint is requested here: the text calls read next come from SetFocus itself.
    button->SetFocus(1);
    auto texts = surface.CallsOf("text");
    ASSERT_EQ(texts.size(), 2u);  // one call per character
    // y: the top plus (24 - 13) / 2.
    EXPECT_EQ(texts[0].args, "25 45 13#1.2.3");
    EXPECT_EQ(SlotAt(kX - 4, kY), static_cast<int>(kFocused));

    surface.Clear();
    button->SetFocus(0);
    texts = surface.CallsOf("text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].args, "25 45 13#4.5.6");
    EXPECT_EQ(SlotAt(kX - 4, kY), -1);  // the strip the focused image took is painted again
}

TEST_F(ButtonTest, CaptionColoursDefaultToBlackAndTheSecondFontDrawsUpAndLeft) {
    auto button = Make(1, kFocused, kDisabled);
    button->AddText(u"A");
    // The second font adds another drawing of the same text after the first, one pixel up and
    // left: (20, 45) in size 13, then (19, 44) in size 12.
    button->SetExFont({12, {9, 9, 9, 0}});
    surface.Clear();
    button->Show(&surface, {0, 0});
    auto texts = surface.CallsOf("text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].args, "20 45 13#0.0.0");
    EXPECT_EQ(texts[1].args, "19 44 12#9.9.9");

    // A null text or a null first colour changes nothing.
    button->AddText(nullptr);
    const _zTCOLOR red{255, 0, 0, 0};
    // A null first colour makes the whole call count for nothing: the three red ones are dropped
    // too and the caption stays black.
    button->SetTextColor(nullptr, &red, &red, &red);
    surface.Clear();
    button->Show(&surface, {0, 0});
    ASSERT_EQ(surface.Texts().size(), 2u);
    EXPECT_EQ(surface.Texts()[0], u"A");
    EXPECT_EQ(surface.CallsOf("text")[0].args, "20 45 13#0.0.0");

    // The disabled colour wins over the focused one.
    const _zTCOLOR all{1, 1, 1, 0};
    const _zTCOLOR off{2, 2, 2, 0};
    button->SetTextColor(&all, nullptr, nullptr, &off);
    button->SetFocus(1);
    button->SetDisable(0);
    surface.Clear();
    button->Show(&surface, {0, 0});
    EXPECT_EQ(surface.CallsOf("text")[0].args, "20 45 13#2.2.2");
}

// Pen positions count from the button's own corner, and both edges belong to it: x from 0 to 60
// and y from 0 to 24 hit, 61 misses, and -1 is read as a negative number and misses. A click
// reports the button's id and the second parameter of the input, so a release at (60, 24) gives
// 24. Disabling stops pen clicks but not the select key. Arrow keys are reported with their key
// code yet return 0, which leaves them for the board to act on.
TEST_F(ButtonTest, InputClicksInsideAndEnabledAndLeavesArrowsToTheBoard) {
    UILog log;
    UILogHandler handler(log, "h", 1);
    auto button = Make(1, kFocused, kDisabled);
    button->SetUserMsgHandle(&handler);
    struct Case {
        const char* what;
        int enable;
        _zTMSG msg;
        int result;
        const char* sent;  // empty: nothing
    } cases[] = {
        {"inside", 1, {MSG_PEN_UP, 10, 10, 3}, 1, "h user 2003(7,10)"},
        {"bottom-right edge", 1, {MSG_PEN_UP, kW, kH, 0}, 1, "h user 2003(7,24)"},
        {"top-left edge", 1, {MSG_PEN_UP, 0, 0, 0}, 1, "h user 2003(7,0)"},
        {"right of it", 1, {MSG_PEN_UP, kW + 1, 10, 0}, 0, ""},
        {"above it", 1, {MSG_PEN_UP, 10, static_cast<uintptr_t>(-1), 0}, 0, ""},
        {"disabled", 0, {MSG_PEN_UP, 10, 10, 0}, 0, ""},
        {"pen down", 1, {MSG_PEN_DOWN, 10, 10, 0}, 0, ""},
        {"select", 1, {MSG_KEY_UP, KEY_SELECT, 5, 0}, 1, "h user 2003(7,5)"},
        {"select while disabled", 0, {MSG_KEY_UP, KEY_SELECT, 0, 0}, 1, "h user 2003(7,0)"},
        {"left", 1, {MSG_KEY_UP, KEY_LEFT, 0, 0}, 0, "h user 2004(7,28674)"},
        {"down", 1, {MSG_KEY_UP, KEY_DOWN, 0, 0}, 0, "h user 2004(7,28673)"},
        {"soft key", 1, {MSG_KEY_UP, KEY_SOFT_LEFT, 0, 0}, 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        log.clear();
        button->SetDisable(k.enable);
        EXPECT_EQ(button->MSGHandle(k.msg), k.result);
        // An empty expected string means the log must have no entry at all, not one empty entry.
        EXPECT_EQ(log, k.sent[0] == 0 ? UILog{} : UILog{k.sent});
    }
}

// The pen click sets the flag without a flush, unlike SetFocus, which draws. With no user handler
// set, the click lands in the sink as its single message.
TEST_F(ButtonTest, APenUpClickSetsTheFocusFlagWithoutEvents) {
    auto button = Make(1, kFocused, 0);
    // Drops the flushes and messages caused by adding the button, so what is counted below comes
    // from the click.
    root->TakeFlushes();
    sink->Take();
    EXPECT_EQ(button->MSGHandle({MSG_PEN_UP, 1, 1, 0}), 1);
    EXPECT_TRUE(button->IsFocus());
    EXPECT_TRUE(root->TakeFlushes().empty());
    auto posted = sink->Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, UMSG_BUTTON_CLICKED);
}

TEST_F(ButtonTest, ItsOwnRepaintCoversTheShiftedImageUnlessTheOwnerRepaints) {
    auto button = Make(0, kFocused, 0);
    root->TakeFlushes();
    // The area leaves room for the image in either place, 4 pixels to the left and 3 to the right:
    // it runs from 16 for 60 + 7 = 67 pixels, up to 83, although the unfocused image covers 20 to
    // 79.
    button->RePaintThis();
    auto flushes = root->TakeFlushes();
    ASSERT_EQ(flushes.size(), 1u);
    EXPECT_EQ(flushes[0].x, kX - 4);
    EXPECT_EQ(flushes[0].y, kY);
    EXPECT_EQ(flushes[0].w, kW + 7);
    EXPECT_EQ(flushes[0].h, kH);

    // From here neither the focus change nor the button's own repaint may flush anything.
    button->SetNoLocalRepaint(1);
    button->SetFocus(1);
    button->RePaintThis();
    EXPECT_TRUE(root->TakeFlushes().empty());
}

TEST_F(ButtonTest, ItsOwnRepaintDrawsNothingOfTheSheetBesideTheImage) {
    auto button = Make(1, kFocused, 0);
    StaticShow(&surface, {0, 0});
    button->RePaintThis();  // 3 pixels wider than the image on the right
    // Columns 80 to 82 lie inside the repainted area but beyond the image, so they must stay
    // white.
    for (int32_t x = kX + kW; x < kX + kW + 3; ++x) {
        EXPECT_EQ(SlotAt(x, kY + 1), -1) << x;
    }
}

TEST_F(ButtonTest, WithoutANormalImageTheButtonHasNoSizeUntilSetImage) {
    // The constructor is given 60 x 24, yet the rectangle stays empty while the normal image is
    // null; a focused image does not make up for it.
    UIButton button(8, {kW, kH}, 1, nullptr, Sprite(kFocused), nullptr, nullptr);
    EXPECT_EQ(button.GetRect().w, 0);
    EXPECT_EQ(button.GetRect().h, 0);
    button.SetImage(Sprite(kNormal), nullptr, nullptr, nullptr);
    EXPECT_EQ(button.GetRect().w, kW);
    EXPECT_EQ(button.GetRect().h, kH);
}

TEST_F(ButtonTest, MaskedDrawingHandsTheStateMaskToTheSurface) {
    auto button = Make(1, kFocused, 0);
    // The first mask belongs to the normal image. Drawing must then go through the masked call
    // alone, with no plain sprite call beside it.
    button->SetMaskImage(Sprite(207), nullptr, nullptr, nullptr);
    surface.Clear();
    button->Show(&surface, {0, 0});
    auto masked = surface.CallsOf("spritemask");
    ASSERT_EQ(masked.size(), 1u);
    EXPECT_EQ(masked[0].picture, Sprite(kNormal));
    EXPECT_EQ(masked[0].args, "20 40");
    EXPECT_TRUE(surface.CallsOf("sprite").empty());
}

TEST_F(ButtonTest, ArrowKeysOnABoardOfButtonsWalkTheFocus) {
    auto first = Make(1, kFocused, 0);
    auto second = std::make_unique<UIButton>(9, _zTSIZE{kW, kH}, 1, Sprite(kNormal),
                                             Sprite(kFocused), nullptr, nullptr);
    screen.AddUI({kX, kY + 40}, second.get(), 0, 0);
    // Down leaves the first button for the next one, and up leaves the second for the one before.
    // The board does the moving, since the buttons themselves return 0 for arrows.
    first->SetNextKey(KEY_DOWN);
    second->SetForwardKey(KEY_UP);
    // The focus has to be placed by hand, because the screen has none and adding the buttons did
    // not set it.
    screen.SetFocusToUI(first.get(), 1);
    root->Root()->RePaint();

    EXPECT_EQ(screen.MSGHandle({MSG_KEY_UP, KEY_DOWN, 0, 0}), 1);
    EXPECT_EQ(SlotAt(kX, kY), static_cast<int>(kNormal));
    EXPECT_EQ(SlotAt(kX, kY + 40), static_cast<int>(kFocused));
    EXPECT_EQ(screen.MSGHandle({MSG_KEY_UP, KEY_DOWN, 0, 0}), 0);  // no wrap
    EXPECT_EQ(screen.MSGHandle({MSG_KEY_UP, KEY_UP, 0, 0}), 1);
    EXPECT_EQ(SlotAt(kX, kY), static_cast<int>(kFocused));
    EXPECT_EQ(screen.MSGHandle({MSG_KEY_UP, KEY_SELECT, 0, 0}), 1);
    // Empties the board while both local buttons are still alive, since the screen outlives them.
    screen.RemoveAllUI();
}

}  // namespace
