// The main screen and its tab bar on the real root board, drawing on the recording surface.
#include "core/KJGStatus.h"
#include "core/KJGskin.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJProcessValues.h"
#include "core/KJStats.h"
#include "core/KJTulVe.h"
#include "screens/main/FHTest.h"
#include "screens/main/KJMain.h"
#include "screens/main/MainTop.h"
#include "tests/screens/KJMainFixture.h"
#include "ui/UIBoard.h"
#include "ui/UIButton.h"
#include "ui/UIMsgID.h"
#include "ui/UIUserMsgHandle.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Checks what the main screen and its tab bar build, draw and send. Drawing tests build the screen
// through the fixture, clear the recording surface, call StaticShow and compare the recorded calls
// as text; Rect and Color write expected values in the form those calls use. The focus test puts
// RecordingHandler in main's place, so messages are caught before main can act on them. The modal
// flag and the root board's handler reach beyond a single call, so a test that changes them sets
// them back.
std::string Rect(const _zTRECT& r) {
    std::ostringstream out;
    out << r.x << ',' << r.y << ',' << r.w << ',' << r.h;
    return out.str();
}

// The int casts make the parts print as numbers, so 56, 54 and 55 give "#56.54.55".
std::string Color(_zTCOLOR c) {
    std::ostringstream out;
    out << '#' << int(c.r) << '.' << int(c.g) << '.' << int(c.b);
    return out.str();
}

// Takes the place of the main screen as the root board's handler and records what reaches it.
class RecordingHandler : public UIUserMsgHandle {
public:
    // Keeps a copy of each message in order of arrival and passes nothing on to main.
    int OnUserMSGHandle(_zTMSG msg) override {
        messages.push_back(msg);
        return 1;
    }
    std::vector<_zTMSG> messages;
};

class KJMainTest : public KJMainFixture {
protected:
    // Keeps the order of drawing, so comparing whole lists also checks what is drawn first.
    std::vector<std::string> Draws(const std::string& op) const {
        std::vector<std::string> out;
        for (const KJDrawCall& call : surface.CallsOf(op)) {
            out.push_back(call.args);
        }
        return out;
    }
    // Expected fill areas and colours are read from here, so those checks follow the skin in use.
    const KJGskin* Skin() const { return KJGStatus::GetInst()->GetGskin(); }
};

// The top row has no gaps: the left arrow starts at 0, the bar runs from 10 to 10 + 220 = 230, and
// the right arrow starts there.
TEST_F(KJMainTest, BuildsOnTheSavedTabWithTheBarFocused) {
    for (uint8_t tab = 0; tab <= TAB_INTERNET; ++tab) {
        SCOPED_TRACE(int(tab));
        Build(tab);
        UIBoard* board = root->Root();
        EXPECT_EQ(board->GetUIByIndex(0)->GetID(), KJMain::kBackId);
        EXPECT_EQ(board->GetUIByIndex(0)->IsDisable(), 0);
        ASSERT_EQ(Bar()->GetBoard(), board);
        EXPECT_EQ(Bar()->GetRect().x, 10);
        EXPECT_EQ(Bar()->GetRect().y, 0);
        EXPECT_EQ(Bar()->GetRect().w, 220u);
        EXPECT_EQ(Bar()->GetRect().h, 34u);
        EXPECT_EQ(Bar()->GetNextKey(), static_cast<int16_t>(KEY_DOWN));
        EXPECT_EQ(board->GetUI(KJMain::kLeftArrowId)->GetRect().x, 0);
        EXPECT_EQ(board->GetUI(KJMain::kRightArrowId)->GetRect().x, 230);
        EXPECT_EQ(Bar()->GetCurUI(), tab);
        EXPECT_EQ(Bar()->GetFocusButIndex(), tab);
        EXPECT_EQ(Bar()->GetCurIndex(), tab);
        EXPECT_EQ(GetDownNow(), tab == TAB_BOOKCASE ? 1 : 0);
        // Holds on the bookcase tab too. With a section board maker installed, as in
        // KJMainTabsTest, that tab gives the role to the bookcase's receiver.
        EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), static_cast<SysMSGInterface*>(main.get()));
        EXPECT_EQ(main->GetViewState(), MAINSTATE_TABS);
    }
}

// Five tabs of 44 fill the bar's 220, and their ids run on from kFirstTabId, so the offset from it
// is the tab index. The first button has no key to the left and the last none to the right, so
// this key chain does not wrap by itself.
TEST_F(KJMainTest, TabButtonsSitSideBySideWithTheirKeys) {
    Build(TAB_MAGAZINE);
    for (int i = 0; i < MainTop::kTabs; ++i) {
        SCOPED_TRACE(i);
        UIBase* button = Bar()->GetUIByIndex(static_cast<uint32_t>(i));
        EXPECT_EQ(button->GetID(), MainTop::kFirstTabId + static_cast<uint32_t>(i));
        EXPECT_EQ(button->GetRect().x, 44 * i);
        EXPECT_EQ(button->GetRect().w, 44u);
        EXPECT_EQ(button->GetForwardKey(), i > 0 ? static_cast<int16_t>(KEY_LEFT) : 0);
        EXPECT_EQ(button->GetNextKey(), i < 4 ? static_cast<int16_t>(KEY_RIGHT) : 0);
    }
}

TEST_F(KJMainTest, MarkerOnlyWhileTheBarIsNotFocused) {
    Build(TAB_NEWSPAPER);
    KJResImage* marker = Sprite(104);
    // Picks by picture, so sprites other than the marker do not count.
    auto markers = [&]() {
        std::vector<std::string> at;
        for (const KJDrawCall& call : surface.CallsOf("sprite")) {
            if (call.picture == marker) {
                at.push_back(call.args);
            }
        }
        return at;
    };
    surface.Clear();
    Bar()->StaticShow(&surface, {10, 0});
    EXPECT_TRUE(markers().empty());
    // Names twice, one pixel apart, in white font 12.
    std::vector<std::u16string> texts = surface.Texts();
    // Five names drawn twice make ten. Entries 4 and 5 are thus the two draws for tab 2, whose
    // button starts at 10 + 44 * 2 = 98.
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[0], u"T119");
    EXPECT_EQ(texts[9], u"T25");
    std::vector<std::string> at = Draws("text");
    EXPECT_EQ(at[4].rfind("108 10 ", 0), 0u) << at[4];
    EXPECT_EQ(at[5].rfind("109 10 ", 0), 0u) << at[5];
    EXPECT_EQ(Bar()->GetCurIndex(), TAB_NEWSPAPER);

    // With the focus on an arrow no tab button has it, hence -1. GetCurIndex still answers with
    // the last tab, and the marker is drawn at that tab's left edge, 98.
    root->Root()->SetFocusToUI(root->Root()->GetUI(KJMain::kRightArrowId), 1);
    EXPECT_EQ(Bar()->GetFocusButIndex(), -1);
    EXPECT_EQ(Bar()->GetCurIndex(), TAB_NEWSPAPER) << "the tab found last time";
    surface.Clear();
    Bar()->StaticShow(&surface, {10, 0});
    EXPECT_EQ(markers(), std::vector<std::string>{"98 0 null"});
}

TEST_F(KJMainTest, FocusMovesBetweenTabsAndSetFocusToTheCurrentOneSendsNothing) {
    Build(TAB_BOOKCASE);
    RecordingHandler handler;
    // From here on main gets no focus messages, so moving the focus does not enter tabs.
    root->Root()->SetUserMsgHandle(&handler);
    Bar()->SetFocusTo(TAB_BOOKCASE);
    EXPECT_TRUE(handler.messages.empty());
    Bar()->SetFocusTo(TAB_BOOK);
    EXPECT_EQ(Bar()->GetFocusButIndex(), TAB_BOOK);
    // Calling back() on an empty vector is undefined, so the test ends here if nothing was sent.
    ASSERT_FALSE(handler.messages.empty());
    EXPECT_EQ(handler.messages.back().id, UMSG_FOCUS_IN);
    EXPECT_EQ(handler.messages.back().p1, MainTop::kFirstTabId + TAB_BOOK);
    Bar()->FocusNextBut();
    EXPECT_EQ(Bar()->GetFocusButIndex(), TAB_INTERNET);
    Bar()->FocusNextBut();
    EXPECT_EQ(Bar()->GetFocusButIndex(), TAB_INTERNET) << "no wrap";
    // Four steps lead from tab 4 to tab 0; the two more show that this end does not wrap either.
    for (int i = 0; i < 6; ++i) {
        Bar()->FocusFront();
    }
    EXPECT_EQ(Bar()->GetFocusButIndex(), TAB_BOOKCASE);
    EXPECT_EQ(Bar()->OnUserMSGHandle({UMSG_FOCUS_IN, 4001, 0, 0}), 0);
    // handler is a local, so the root board has to let go of it before it is destroyed.
    root->Root()->SetUserMsgHandle(main.get());
}

// The right side is filled before the left, from skin rectangles 2 and 3 with colours 4 and 6. The
// divider is two lines side by side, at x 63 and 64, from the bottom of the bar at 34 down to 296.
TEST_F(KJMainTest, ViewZeroBackgroundFillsBothSidesAndTheDivider) {
    Build(TAB_MAGAZINE);
    const std::string right = Rect(Skin()->GetRect(2)) + " " + Color(Skin()->GetColor(4));
    const std::string left = Rect(Skin()->GetRect(3)) + " " + Color(Skin()->GetColor(6));
    const std::vector<std::string> lines{"63 34 63 296 #56.54.55", "64 34 64 296 #203.203.203"};
    surface.Clear();
    main->StaticShow(&surface, {0, 0});
    EXPECT_EQ(Draws("fill"), (std::vector<std::string>{right, left}));
    EXPECT_EQ(Draws("line"), lines);

    // A part of the right side only.
    surface.Clear();
    // This area starts at x 100, right of the divider, so one fill remains and is cut to the area.
    // The divider lines are drawn in full all the same.
    main->StaticShow(&surface, {0, 0}, _zTRECT{100, 100, 40, 20});
    EXPECT_EQ(Draws("fill"),
              (std::vector<std::string>{"100,100,40,20 " + Color(Skin()->GetColor(4))}));
    EXPECT_EQ(Draws("line"), lines);

    // While the modal flag is set, neither form of StaticShow draws anything.
    KJGStatus::GetInst()->SetModal(1);
    surface.Clear();
    main->StaticShow(&surface, {0, 0});
    main->StaticShow(&surface, {0, 0}, _zTRECT{0, 0, 240, 299});
    EXPECT_TRUE(surface.Calls().empty());
    KJGStatus::GetInst()->SetModal(0);
}

TEST_F(KJMainTest, MenuVisibilityCoversTheTabBar) {
    Build(TAB_MAGAZINE);
    main->SetMenuVisiable(0);
    EXPECT_EQ(Bar()->IsVisible(), 0);
    main->SetMenuVisiable(1);
    EXPECT_EQ(Bar()->IsVisible(), 1);
}
} // namespace

namespace {
TEST_F(KJMainTest, TestHookBuildsAMainScreenAndTakesItAway) {
    {
        // Build is not called here, so the main screen comes from FHTest. The inner scope ends its
        // life before the last checks, which expect an empty root board and no receiver.
        FHTest test;
        test.Test();
        ASSERT_NE(test.Main(), nullptr);
        EXPECT_EQ(root->Root()->GetUI(KJMain::kBackId), root->Root()->GetUIByIndex(0));
        EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(),
                  static_cast<SysMSGInterface*>(test.Main()));
    }
    EXPECT_EQ(root->Root()->GetUICount(), 0u);
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), nullptr);
}
} // namespace

namespace {
class KJMainLongNameTest : public KJMainFixture {
protected:
    void SetUp() override {
        // This is the name of the first tab. It is set before the fixture's SetUp runs, so the
        // long name is in place for everything done from there on.
        uiTexts[119] = "Twelve chars";
        KJMainFixture::SetUp();
    }
};

// "Twelve chars" has 12 characters and is cut to the first 9, "Twelve ch", in both of its draws.
// The name after it is not affected.
TEST_F(KJMainLongNameTest, TwelveCharacterNameIsShownAsNine) {
    Build(TAB_MAGAZINE);
    surface.Clear();
    Bar()->StaticShow(&surface, {10, 0});
    std::vector<std::u16string> texts = surface.Texts();
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[0], u"Twelve ch");
    EXPECT_EQ(texts[1], u"Twelve ch");
    EXPECT_EQ(texts[2], u"T22");
}
} // namespace
