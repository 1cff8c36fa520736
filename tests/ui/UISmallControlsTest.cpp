/*
 * Builds a static area, a status panel, a hint box and a small animation, drives them directly or
 * through boards hung on the root, and compares what they draw, return and queue for flushing. The
 * fixture supplies the root, a recording surface and a message sink; drawings are compared as
 * recorded argument strings, in order. One screen-sized board is attached before each test, and
 * the flushes and messages this causes are drained so that later counts start from zero. For the
 * animation, a second recording surface turns image pointers back into skin slot numbers.
 */
#include "core/KJGStatus.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "tests/support/KJUiFixture.h"
#include "ui/UIBoard.h"
#include "ui/UIFlash.h"
#include "ui/UIHint.h"
#include "ui/UIMsgID.h"
#include "ui/UIStatic.h"
#include "ui/UIStatus.h"
#include "ui/ShowInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Where each text call of the surface went, as "x y".
std::vector<std::string> TextPlaces(const KJRecordingSurface& s) {
    std::vector<std::string> out;
    for (const KJDrawCall& call : s.CallsOf("text")) {
        // The inner find stops at the first space and the outer one at the second, so "10 20
        // 11#17.17.17" is cut to "10 20". With fewer than two spaces the result is npos and the
        // whole string is kept.
        out.push_back(call.args.substr(0, call.args.find(' ', call.args.find(' ') + 1)));
    }
    return out;
}

// The skin slots of the sprites drawn with a mask, with the mask's slot, in order.
class MaskLog : public KJRecordingSurface {
public:
    explicit MaskLog(uint32_t first, uint32_t last) : m_first(first), m_last(last) {}
    // Logs the pair and still passes the call to the base surface, which records it and supplies
    // the return value. The using-declaration below keeps the base's other overloads visible,
    // since this override would hide them.
    int MaskDraw(const KJResImage* img, const KJResImage* mask, int32_t x, int32_t y) override {
        drawn.push_back(Slot(img) + "/" + Slot(mask) + "@" + std::to_string(x) + "," +
                        std::to_string(y));
        return KJRecordingSurface::MaskDraw(img, mask, x, y);
    }
    using KJRecordingSurface::MaskDraw;
    // Reads as image/mask@x,y: "203/207@10,295" is slot 203 drawn through the mask in slot 207 at
    // (10, 295).
    std::vector<std::string> drawn;

private:
    std::string Slot(const KJResImage* sprite) const;
    // Both ends belong to the range that Slot searches.
    uint32_t m_first;
    uint32_t m_last;
};

class SmallControlsTest : public KJUiFixture {
protected:
    SmallControlsTest() : screen(100, 240, 320, {0, 0, 0, 0}, 0) {}
    void SetUp() override {
        KJUiFixture::SetUp();
        root->Root()->AddUI({0, 0}, &screen, 0, 0);
        screen.SetFocus(0);
        // Attaching and focusing the board can queue flushes and messages of their own; they are
        // thrown away so a test counts just what it causes itself.
        root->TakeFlushes();
        sink->Take();
    }
    void TearDown() override {
        // The root was given the address of a member of this object, so the board comes off before
        // the base fixture takes its own parts down.
        root->Root()->RemoveAllUI();
        KJUiFixture::TearDown();
    }

    UIBoard screen;
};

std::string MaskLog::Slot(const KJResImage* sprite) const {
    // Compares addresses, so it relies on the store handing out the same object for a slot each
    // time. If two slots shared one object the lower number would be reported; an image outside
    // the range gives "?".
    for (uint32_t i = m_first; i <= m_last; ++i) {
        if (KJGStatus::GetInst()->GetMainRes()->GetImage(i) == sprite) {
            return std::to_string(i);
        }
    }
    return "?";
}

// Acts as the owner that a static area paints through and notes which of the two forms was called.
// The clip's width and height are not noted, just its corner.
class Painter : public ShowInterface {
public:
    void StaticShow(KJScreenImage*, _zTPOINT origin) override {
        calls.push_back("whole@" + std::to_string(origin.x) + "," + std::to_string(origin.y));
    }
    void StaticShow(KJScreenImage*, _zTPOINT origin, _zTRECT clip) override {
        calls.push_back("clip@" + std::to_string(origin.x) + "," + std::to_string(origin.y) + " " +
                        std::to_string(clip.x) + "," + std::to_string(clip.y));
    }
    std::vector<std::string> calls;
};

TEST_F(SmallControlsTest, TheStaticPaintsThroughItsOwnerAndTakesNothing) {
    Painter owner;
    UIStatic background(&owner, 5, {240, 320});
    EXPECT_EQ(background.IsDisable(), 0);
    UIBoard inner(7, 100, 100, {0, 0, 0, 0}, 0);
    inner.AddUI({0, 0}, &background, 0, 0);
    screen.AddUI({20, 30}, &inner, 0, 0);
    // The clip arrives relative to the static area: its origin is (20, 30), so (25, 40) becomes
    // (5, 10). The repaint without a rectangle takes the unclipped form.
    root->Root()->RePaint({25, 40, 5, 5});
    root->Root()->RePaint();
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"clip@20,30 5,10", "whole@20,30"}));
    EXPECT_EQ(background.MSGHandle({MSG_PEN_DOWN, 1, 1, 0}), 0);
    EXPECT_EQ(inner.MSGHandle({MSG_PEN_DOWN, 1, 1, 0}), 0);  // never hit: it is not enabled
    EXPECT_EQ(inner.GetCurUI(), -1);
}

TEST_F(SmallControlsTest, EveryStatusAndValueStartsOnALineOfItsOwn) {
    UIStatus panel({100, 200});
    screen.AddUI({10, 20}, &panel, 0, 0);
    std::u16string name = u"Name", value = u"Value", wide = u"Long status text here", v2 = u"V";
    EXPECT_EQ(panel.AddStatus(name.data(), value.data()), 0);
    EXPECT_EQ(panel.AddStatus(wide.data(), v2.data()), 1);
    // A null status takes up no line: only its value is drawn, one step below the previous value,
    // at 86 + 17 = 103.
    EXPECT_EQ(panel.AddStatus(nullptr, v2.data()), 2);
    panel.Show(&surface, {0, 0});
    // Size-11 fonts: 17 pixels from line to line; the status that wraps steps 15 inside itself.
    EXPECT_EQ(surface.Texts(), (std::vector<std::u16string>{u"Name", u"Value", u"Long status text ",
                                                            u"here", u"V", u"V"}));
    EXPECT_EQ(TextPlaces(surface),
              (std::vector<std::string>{"10 20", "10 37", "10 54", "10 69", "10 86", "10 103"}));
    EXPECT_EQ(surface.CallsOf("text")[0].args, "10 20 11#17.17.17");

    // A larger value font makes a larger step after its value; a size of 0 changes nothing.
    surface.Clear();
    // With a status size of 0 the colour beside it is ignored too, so the status stays 11#17.17.17
    // while the value takes both its new size and colour.
    panel.SetFont({0, {1, 1, 1, 0}}, {20, {2, 2, 2, 0}});
    panel.Show(&surface, {0, 0}, {0, 0, 1, 1});  // the clipped form draws the whole panel
    EXPECT_EQ(TextPlaces(surface)[2], "10 69");  // 37 + 8 * 20 / 5
    EXPECT_EQ(surface.CallsOf("text")[0].args, "10 20 11#17.17.17");
    // Six characters cover the place and its space, "10 37 ", leaving the font part.
    EXPECT_EQ(surface.CallsOf("text")[1].args.substr(6), "20#2.2.2");
}

TEST_F(SmallControlsTest, TheStatusPanelHoldsTenPairsAndReplacesOnlyThoseItHas) {
    UIStatus panel({100, 400});
    screen.AddUI({0, 0}, &panel, 0, 0);
    std::u16string s = u"s", v = u"v", t = u"t";
    EXPECT_EQ(panel.SetStatus(0, s.data(), v.data()), 0);  // empty: appended
    EXPECT_EQ(root->TakeFlushes().size(), 1u);
    EXPECT_EQ(panel.AddStatus(s.data(), v.data()), 1);
    // Adding queues no flush, unlike a SetStatus that stores something; a caller that only adds
    // has to get the panel drawn itself.
    EXPECT_TRUE(root->TakeFlushes().empty());
    // Two pairs are held, so indexes 0 and 1 can be replaced. Index 3 and the negative one are
    // refused, and a refusal queues no flush.
    EXPECT_EQ(panel.SetStatus(3, t.data(), t.data()), -1);
    EXPECT_EQ(panel.SetStatus(-1, t.data(), t.data()), -1);
    EXPECT_TRUE(root->TakeFlushes().empty());
    EXPECT_EQ(panel.SetStatus(1, t.data(), t.data()), 1);
    EXPECT_EQ(root->TakeFlushes().size(), 1u);
    // Pairs 2 to 9 fill the panel to ten, each call returning the index it used; the eleventh pair
    // below is refused with -1.
    for (int16_t i = 2; i < 10; ++i) {
        EXPECT_EQ(panel.AddStatus(s.data(), v.data()), i);
    }
    EXPECT_EQ(panel.AddStatus(t.data(), t.data()), -1);
    surface.Clear();
    panel.Show(&surface, {0, 0});
    EXPECT_EQ(surface.Texts().size(), 20u);
    // Texts alternate status and value, so entry 2 is the status of pair 1, the one replaced
    // above.
    EXPECT_EQ(surface.Texts()[2], u"t");
    EXPECT_EQ(panel.GetID(), UI_ID_STATUS);
    EXPECT_EQ(panel.MSGHandle({MSG_KEY_UP, KEY_SELECT, 0, 0}), 0);
}

TEST_F(SmallControlsTest, TheHintSwallowsEveryMessageEvenWhenEmpty) {
    UIHint hint({100, 40}, u"", u"");
    hint.Show(&surface, {0, 0});
    EXPECT_TRUE(surface.Calls().empty());
    // The list includes a pen-up far outside the 100 by 40 box and an id that no control here
    // uses: neither position nor kind matters to the answer.
    for (const _zTMSG& msg : std::vector<_zTMSG>{{MSG_PEN_DOWN, 5, 5, 0},
                                                 {MSG_PEN_UP, 500, 500, 0},
                                                 {MSG_KEY_UP, KEY_SOFT_LEFT, 0, 0},
                                                 {MSG_KEY_UP, KEY_DOWN, 0, 0},
                                                 {MSG_TIMER_FIRED, TIMER_TICK, 0, 0},
                                                 {0x4444, 0, 0, 0}}) {
        EXPECT_EQ(hint.MSGHandle(msg), 1) << std::hex << msg.id;
    }
    // As the focused child of a board it takes the keys the board would otherwise move by.
    UIBoard board(9, 240, 320, {0, 0, 0, 0}, 1);
    board.AddUI({0, 0}, &hint, 0, 0);
    board.SetFocusToUI(&hint, 0);
    hint.SetNextKey(KEY_DOWN);
    EXPECT_EQ(board.MSGHandle({MSG_KEY_UP, KEY_UP, 0, 0}), 1);
    EXPECT_EQ(board.MSGHandle({MSG_PEN_DOWN, 10, 10, 0}), 1);
    board.RemoveAllUI();
}

TEST_F(SmallControlsTest, TheHintDrawsItsTitleAboveItsTextInARoundedBox) {
    UIHint hint({100, 60}, u"Title", u"Body");
    screen.AddUI({20, 50}, &hint, 0, 0);
    surface.Clear();
    root->Root()->RePaint({0, 0, 1, 1});  // elsewhere: not drawn
    EXPECT_TRUE(surface.Calls().empty());
    root->Root()->RePaint({30, 60, 1, 1});  // the clipped form draws the whole box
    EXPECT_EQ(surface.CallsOf("fillround").at(0).args, "20,50,100,60 4x4 #239.239.239");
    EXPECT_EQ(surface.CallsOf("round").at(0).args, "20,50,100,60 4x4 #110.110.110");
    EXPECT_EQ(surface.Texts(), (std::vector<std::u16string>{u"Title", u"Body"}));
    // The title starts 3 pixels in and 5 down from the corner (20, 50), and the text 18 below it.
    EXPECT_EQ(TextPlaces(surface), (std::vector<std::string>{"23 55", "23 73"}));
    _zTRECT drawn{};
    hint.GetRect(drawn);
    EXPECT_EQ(drawn.x, 20);
    EXPECT_EQ(drawn.y, 50);

    // SetText widens the caller's size by 5 and repaints; without a title no break is added.
    _zTSIZE size{100, 30};
    // Drained here so that the one flush counted below belongs to SetText.
    root->TakeFlushes();
    surface.Clear();
    hint.SetText(&size, nullptr, u"Only");
    // The size is changed in the caller's own struct: 100 becomes 105, while the height of 30
    // stays.
    EXPECT_EQ(size.w, 105);
    EXPECT_EQ(hint.GetRect().w, 105);
    EXPECT_EQ(hint.GetRect().h, 30);
    EXPECT_EQ(root->TakeFlushes().size(), 1u);
    EXPECT_EQ(surface.Texts(), (std::vector<std::u16string>{u"Only"}));
    EXPECT_EQ(TextPlaces(surface), (std::vector<std::string>{"23 55"}));
}

TEST_F(SmallControlsTest, TheSmallAnimationStepsOneFramePerDrawingWithItsText) {
    UIFlash flash(FLASH_SMALL, 500);
    EXPECT_EQ(flash.GetRect().w, 71);  // "T118": 14 x 4 + 15
    EXPECT_EQ(flash.GetRect().h, 22);
    EXPECT_EQ(flash.GetID(), UI_ID_FLASH);
    MaskLog frames(200, 299);
    flash.Show(&frames, {0, 0});
    EXPECT_TRUE(frames.Calls().empty()) << "not running yet";

    screen.AddUI({10, 290}, &flash, 0, 0);
    // Drawings that go through the tree now land in the mask log. The log is a local, so the
    // fixture's surface is put back at the end of the test, before the log is destroyed.
    root->Root()->SetOffImage(&frames);
    flash.Start();
    flash.Run();
    flash.Run();
    flash.Run();
    flash.Run();
    // Start draws the first frame itself and each Run the next, so four Runs give five drawings
    // and the fifth is back at slot 203. All frames share mask 207 and sit 5 pixels below the
    // control's top of 290.
    EXPECT_EQ(frames.drawn, (std::vector<std::string>{"203/207@10,295", "204/207@10,295",
                                                      "205/207@10,295", "206/207@10,295",
                                                      "203/207@10,295"}));
    EXPECT_EQ(frames.Texts(), std::vector<std::u16string>(5, u"T118"));
    EXPECT_EQ(frames.CallsOf("text")[0].args, "30 295 12#255.255.255");

    flash.Stop();
    EXPECT_EQ(flash.GetRun(), 0);
    frames.drawn.clear();
    flash.Run();
    root->Root()->RePaint();
    EXPECT_TRUE(frames.drawn.empty());
    // The last frame drawn before the stop was 203, so going on would have given 204; 203 shows
    // that Start begins again from the first frame.
    flash.Start();
    EXPECT_EQ(frames.drawn, (std::vector<std::string>{"203/207@10,295"}));
    root->Root()->SetOffImage(&surface);
}

TEST_F(SmallControlsTest, TheLargeAnimationHasSixFramesWithTheirMasksAndNoText) {
    UIFlash flash(FLASH_LARGE, 500);
    EXPECT_EQ(flash.GetRect().w, 18);
    MaskLog frames(200, 299);
    flash.Start();
    for (int i = 0; i < 7; ++i) {
        // The control is on no board, so only these direct calls reach the log, and each one steps
        // a frame. The first four frames share mask 230, the last two have their own, and the
        // seventh drawing wraps to slot 224.
        flash.Show(&frames, {0, 0});
    }
    EXPECT_EQ(frames.drawn,
              (std::vector<std::string>{"224/230@0,5", "225/230@0,5", "226/230@0,5",
                                        "227/230@0,5", "228/231@0,5", "229/232@0,5",
                                        "224/230@0,5"}));
    EXPECT_TRUE(frames.Texts().empty());

    // A null text leaves the size alone. Four characters give 14 x 4 + 15 = 71 pixels and the
    // height of the small form.
    flash.ChangText(nullptr);
    EXPECT_EQ(flash.GetRect().w, 18);
    flash.ChangText(u"Wait");
    EXPECT_EQ(flash.GetRect().w, 71);
    EXPECT_EQ(flash.GetRect().h, 22);
}

TEST_F(SmallControlsTest, EachRunAsksForOneAlarm) {
    UIFlash flash(FLASH_SMALL, 500);
    screen.AddUI({10, 290}, &flash, 0, 0);
    flash.Start();
    // The owner's part: one Run per expiry.
    for (size_t expiries = 1; expiries <= 4; ++expiries) {
        // Stops the test if an alarm does not come, since the later steps depend on it.
        ASSERT_TRUE(sink->WaitForCount(expiries));
        // Start asks for the first alarm and three Runs for the next three. No Run follows the
        // fourth expiry, so no fifth alarm can blur the count.
        if (expiries < 4) {
            flash.Run();
        }
    }
    auto fired = sink->Take();
    ASSERT_EQ(fired.size(), 4u);
    for (const _zTMSG& m : fired) {
        EXPECT_EQ(m.id, MSG_TIMER_FIRED);
        EXPECT_EQ(m.p1, TIMER_TICK);
    }
    // A stopped animation asks for nothing.
    flash.Stop();
    flash.Run();
    // Waits five alarm periods, long enough for an alarm wrongly asked for by the stopped
    // animation to show up.
    std::this_thread::sleep_for(kAlarm * 5);
    EXPECT_TRUE(sink->Take().empty());
}

}  // namespace
