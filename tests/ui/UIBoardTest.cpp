#include "core/KJMsgID.h"
#include "tests/support/KJUiFixture.h"
#include "tests/ui/UIProbe.h"
#include "ui/UIBoard.h"
#include "ui/UIMsgID.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

bool SameRect(const _zTRECT& a, const _zTRECT& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

_zTMSG Key(uint32_t key) { return {MSG_KEY_UP, key, 0, 0}; }
_zTMSG Pen(uint32_t id, int32_t x, int32_t y) {
    return {id, static_cast<uintptr_t>(x), static_cast<uintptr_t>(y), 0};
}

// A screen board on the root with, in list order: a, a disabled child, b, a hidden child, c, a
// menu (overlay, no key focus) and a nested board holding n1 and n2. a and b move by Down/Up,
// c by Right/Left, n1 to n2 by Down inside the nested board.
class BoardTest : public KJUiFixture {
protected:
    BoardTest()
        : screen(100, 240, 320, {0, 0, 0, 0}, 0),
          nested(200, 240, 100, {0, 0, 0, 0}, 0),
          screenHandler(log, "S", 0),
          nestedHandler(log, "N", 0) {}

    void SetUp() override {
        KJUiFixture::SetUp();
        Add(a, "a", {10, 10});
        Add(dis, "dis", {10, 40});
        Add(b, "b", {10, 70});
        Add(hid, "hid", {10, 100});
        Add(c, "c", {10, 130});
        menu = std::make_unique<UIProbe>(log, "menu", 6, _zTSIZE{60, 60});
        menu->MakeOverlay();
        menu->SetKeyFocus(0);
        dis->SetDisable(0);
        hid->SetVisible(0, 0);
        a->SetNextKey(KEY_DOWN);
        a->SetForwardKey(KEY_UP);
        b->SetNextKey(KEY_DOWN);
        b->SetForwardKey(KEY_UP);
        c->SetNextKey(KEY_RIGHT);
        c->SetForwardKey(KEY_LEFT);
        screen.AddUI({100, 0}, menu.get(), 0, 0);
        n1 = std::make_unique<UIProbe>(log, "n1", 21, _zTSIZE{50, 20});
        n2 = std::make_unique<UIProbe>(log, "n2", 22, _zTSIZE{50, 20});
        n1->SetNextKey(KEY_DOWN);
        nested.AddUI({10, 10}, n1.get(), 0, 0);
        nested.AddUI({10, 40}, n2.get(), 0, 0);
        screen.AddUI({0, 200}, &nested, 0, 0);
        screen.SetUserMsgHandle(&screenHandler);
        nested.SetUserMsgHandle(&nestedHandler);
        // The root focuses the screen, which focuses a: start from no focus instead.
        root->Root()->AddUI({0, 0}, &screen, 0, 0);
        screen.SetFocusToUI(nullptr, 1);
        log.clear();
        root->TakeFlushes();
        sink->Take();
    }

    void TearDown() override {
        root->Root()->RemoveAllUI();
        KJUiFixture::TearDown();
    }

    void Add(std::unique_ptr<UIProbe>& probe, const char* name, _zTPOINT at) {
        probe = std::make_unique<UIProbe>(log, name, 1 + screen.GetUICount(), _zTSIZE{50, 20});
        screen.AddUI(at, probe.get(), 0, 0);
    }

    UIBase* Focused() const { return screen.GetUIByIndex(static_cast<uint32_t>(screen.GetCurUI())); }

    UILog log;
    UIBoard screen;
    UIBoard nested;
    UILogHandler screenHandler;
    UILogHandler nestedHandler;
    std::unique_ptr<UIProbe> a, dis, b, hid, c, menu, n1, n2;
};

TEST_F(BoardTest, KeysMoveTheFocusByTheFocusedChildsKeysWithoutWrapping) {
    struct Case {
        const char* from;
        uint32_t key;
        uint8_t upFlag;
        int result;
        const char* to;
    } cases[] = {
        {"a", KEY_DOWN, 0, 1, "b"},       // over the disabled child
        {"b", KEY_DOWN, 0, 1, "c"},       // over the hidden child
        {"c", KEY_LEFT, 0, 1, "b"},
        {"b", KEY_UP, 0, 1, "a"},
        {"a", KEY_UP, 0, 0, "a"},         // no wrap to the end
        {"c", KEY_RIGHT, 0, 1, "nested"}, // over the menu, which takes no key focus
        {"a", KEY_LEFT, 0, 0, "a"},       // not a's key
        {"a", KEY_UP, 1, 0, "a"},         // Up flag: the first usable child lets Up through
        {"c", KEY_UP, 1, 1, "c"},         // Up flag: any later child swallows it, without a move
        {"c", KEY_UP, 0, 0, "c"},
        {"c", KEY_DOWN, 1, 0, "c"},       // the Up flag is for Up only
    };
    std::map<std::string, UIBase*> byName{{"a", a.get()}, {"b", b.get()}, {"c", c.get()},
                                          {"nested", &nested}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.from) + " key " + std::to_string(k.key - KEY_UP));
        UIBoard board(100, 240, 320, {0, 0, 0, 0}, k.upFlag);
        for (uint32_t i = 0; i < screen.GetUICount(); ++i) {
            board.AddUI({screen.GetUIByIndex(i)->GetRect().x, screen.GetUIByIndex(i)->GetRect().y},
                        screen.GetUIByIndex(i), 0, 0);
        }
        board.SetFocusToUI(byName[k.from], 0);
        EXPECT_EQ(board.MSGHandle(Key(k.key)), k.result);
        EXPECT_EQ(board.GetUIByIndex(static_cast<uint32_t>(board.GetCurUI())), byName[k.to]);
        board.RemoveAllUI();
    }
}

TEST_F(BoardTest, AFocusMoveSendsFocusEventsAndANestedBoardFocusesItsFirstChild) {
    screen.SetFocusToUI(c.get(), 0);
    c->SetFocus(1);
    log.clear();
    sink->Take();

    EXPECT_EQ(screen.MSGHandle(Key(KEY_RIGHT)), 1);

    EXPECT_EQ(nested.GetCurUI(), 0);
    EXPECT_TRUE(n1->IsFocus());
    // c repaints and reports its focus-out through the screen; n1 repaints and reports through
    // both boards; the nested board's own focus-in goes to its own handler only.
    EXPECT_EQ(log, (UILog{"c msg 1005(28675,0)", "c blur", "c clip@0,0{0,0,50,20}",
                          "S user 2002(5,0)", "n1 focus", "n1 clip@0,200{0,0,50,20}",
                          "N user 2001(21,0)", "S user 2001(21,0)", "N user 2001(200,0)"}));
    auto posted = sink->Take();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].id, UMSG_FOCUS_OUT);
    EXPECT_EQ(posted[1].id, UMSG_FOCUS_IN);
}

TEST_F(BoardTest, KeysReachTheNestedBoardsFocusedChildAndMoveInsideItFirst) {
    screen.SetFocusToUI(&nested, 1);
    ASSERT_EQ(nested.GetUIByIndex(static_cast<uint32_t>(nested.GetCurUI())), n1.get());

    EXPECT_EQ(screen.MSGHandle(Key(KEY_DOWN)), 1);
    EXPECT_EQ(nested.GetCurUI(), 1);
    EXPECT_EQ(Focused(), &nested);

    // n2 has no next key and the nested board none either: nothing moves, nothing wraps.
    EXPECT_EQ(screen.MSGHandle(Key(KEY_DOWN)), 0);
    EXPECT_EQ(nested.GetCurUI(), 1);
    EXPECT_EQ(n2->Handled(), 1);
}

TEST_F(BoardTest, TheFirstKeyWithoutAUsableFocusFocusesTheFirstEnabledChildAndIsNotConsumed) {
    ASSERT_EQ(screen.GetCurUI(), -1);
    EXPECT_EQ(screen.MSGHandle(Key(KEY_DOWN)), 0);
    EXPECT_EQ(Focused(), a.get());
    EXPECT_TRUE(a->IsFocus());
    EXPECT_EQ(a->Handled(), 0);

    // A focused child that became unusable is replaced the same way.
    screen.SetFocusToUI(b.get(), 0);
    b->SetDisable(0);
    EXPECT_EQ(screen.MSGHandle(Key(KEY_SELECT)), 0);
    EXPECT_EQ(Focused(), a.get());
    EXPECT_EQ(b->Handled(), 0);
}

TEST_F(BoardTest, AFocusedChildThatConsumesTheKeyKeepsTheFocus) {
    screen.SetFocusToUI(a.get(), 0);
    a->SetResult(1);
    EXPECT_EQ(screen.MSGHandle(Key(KEY_DOWN)), 1);
    EXPECT_EQ(Focused(), a.get());
}

TEST_F(BoardTest, AModalChildTakesEveryMessageAndThePointerOnlyInsideIt) {
    UIProbe modal(log, "modal", 50, {100, 50}, 0);
    screen.SetFocusToUI(b.get(), 0);
    screen.AddModalUI({20, 60}, &modal);
    EXPECT_EQ(screen.GetModalIndex(), 7);
    EXPECT_EQ(Focused(), &modal);
    log.clear();

    EXPECT_EQ(screen.MSGHandle(Key(KEY_DOWN)), 1);  // the modal child returns 0
    EXPECT_EQ(screen.MSGHandle(Key(KEY_SOFT_LEFT)), 1);
    EXPECT_EQ(screen.MSGHandle(Pen(MSG_PEN_DOWN, 110, 20)), 1);  // on the menu, outside the modal
    EXPECT_EQ(screen.MSGHandle(Pen(MSG_PEN_UP, 120, 110)), 1);   // the modal's bottom-right corner
    EXPECT_EQ(screen.MSGHandle({0x4321, 7, 8, 9}), 1);
    EXPECT_EQ(log, (UILog{"modal msg 1005(28673,0)", "modal msg 1005(28677,0)",
                          "modal msg 1002(100,50)", "modal msg 4321(7,8)"}));

    screen.DeleteModal();
    EXPECT_EQ(Focused(), b.get());
    EXPECT_EQ(screen.GetModalIndex(), -1);
    EXPECT_EQ(screen.GetUICount(), 8u);
    screen.RemoveUI(&modal, 0, 0);
}

TEST_F(BoardTest, TheMenuTakesSoftKeysAndPointerFirstWithoutTakingTheFocus) {
    screen.SetFocusToUI(a.get(), 0);
    menu->SetResult(1);

    EXPECT_EQ(screen.MSGHandle(Key(KEY_SOFT_RIGHT)), 1);
    EXPECT_EQ(screen.MSGHandle(Pen(MSG_PEN_DOWN, 130, 30)), 1);
    EXPECT_EQ(screen.MSGHandle(Pen(MSG_PEN_UP, 160, 60)), 1);
    EXPECT_EQ(log, (UILog{"menu msg 1005(28678,0)", "menu msg 1001(30,30)", "menu msg 1002(60,60)"}));
    EXPECT_EQ(Focused(), a.get());

    // Other keys skip the menu; a soft key it does not take goes on to the focused child.
    log.clear();
    menu->SetResult(0);
    a->SetResult(1);
    EXPECT_EQ(screen.MSGHandle(Key(KEY_SELECT)), 1);
    EXPECT_EQ(screen.MSGHandle(Key(KEY_SOFT_LEFT)), 1);
    EXPECT_EQ(log, (UILog{"a msg 1005(28676,0)", "menu msg 1005(28677,0)", "a msg 1005(28677,0)"}));
}

TEST_F(BoardTest, PenDownFocusesTheEnabledChildItHitsAndDeliversRelativeCoordinates) {
    screen.SetFocusToUI(a.get(), 1);
    b->SetResult(1);
    log.clear();

    EXPECT_EQ(screen.MSGHandle(Pen(MSG_PEN_DOWN, 15, 75)), 1);
    EXPECT_EQ(Focused(), b.get());
    EXPECT_FALSE(a->IsFocus());
    EXPECT_EQ(log[0], "a blur");
    EXPECT_EQ(b->Last().p1, 5u);
    EXPECT_EQ(b->Last().p2, 5u);

    // The pen-up that follows goes to the focused child while inside it; outside, to nobody.
    EXPECT_EQ(screen.MSGHandle(Pen(MSG_PEN_UP, 60, 90)), 1);
    EXPECT_EQ(b->Last().p1, 50u);
    EXPECT_EQ(screen.MSGHandle(Pen(MSG_PEN_UP, 61, 90)), 0);

    // The disabled child is never hit; the hidden one is (visibility is not tested there).
    EXPECT_EQ(screen.MSGHandle(Pen(MSG_PEN_DOWN, 20, 50)), 0);
    EXPECT_EQ(Focused(), b.get());
    EXPECT_EQ(dis->Handled(), 0);
    screen.MSGHandle(Pen(MSG_PEN_DOWN, 20, 110));
    EXPECT_EQ(Focused(), hid.get());

    // A hit in the nested board focuses it and its own routing focuses n2.
    screen.MSGHandle(Pen(MSG_PEN_DOWN, 20, 245));
    EXPECT_EQ(Focused(), &nested);
    EXPECT_EQ(nested.GetUIByIndex(static_cast<uint32_t>(nested.GetCurUI())), n2.get());
    EXPECT_EQ(n2->Last().p1, 10u);
    EXPECT_EQ(n2->Last().p2, 5u);
}

TEST_F(BoardTest, UserMessagesClimbTheBoardsAndArePostedWhereNoHandlerTakesThem) {
    const _zTMSG note{UMSG_BUTTON_CLICKED, 21, 0, 0};
    EXPECT_EQ(n1->SendUserMsg(note), 0);
    EXPECT_EQ(log, (UILog{"N user 2003(21,0)", "S user 2003(21,0)"}));
    auto posted = sink->Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, UMSG_BUTTON_CLICKED);
    EXPECT_EQ(posted[0].p1, 21u);

    // A handler on the way that takes it ends the climb.
    log.clear();
    UILogHandler taker(log, "S", 1);
    screen.SetUserMsgHandle(&taker);
    EXPECT_EQ(n1->SendUserMsg(note), 1);
    EXPECT_EQ(log, (UILog{"N user 2003(21,0)", "S user 2003(21,0)"}));

    // An element's own handler is the only route, even when it declines.
    log.clear();
    UILogHandler own(log, "own", 0);
    n1->SetUserMsgHandle(&own);
    EXPECT_EQ(n1->SendUserMsg(note), 0);
    EXPECT_EQ(log, (UILog{"own user 2003(21,0)"}));
    EXPECT_TRUE(sink->Take().empty());
}

TEST_F(BoardTest, AnElementWithoutHandlerOrBoardPostsItsUserMessages) {
    UIProbe loose(log, "loose", 77, {10, 10});
    loose.SetFocus(1);
    loose.SetFocus(1);
    auto posted = sink->Take();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].id, UMSG_FOCUS_IN);
    EXPECT_EQ(posted[1].p1, 77u);
    EXPECT_EQ(log, (UILog{"loose focus", "loose focus"}));
    EXPECT_TRUE(root->TakeFlushes().empty());
}

TEST_F(BoardTest, ARepaintDrawsOnlyTheTouchedChildrenAndFlushesTheScreenRectangle) {
    n1->RePaintThis();
    EXPECT_EQ(log, (UILog{"n1 clip@0,200{0,0,50,20}"}));
    auto flushes = root->TakeFlushes();
    ASSERT_EQ(flushes.size(), 1u);
    EXPECT_TRUE(SameRect(flushes[0], {10, 210, 50, 20})) << Describe(flushes[0]);

    // Touching edges count: a rectangle ending on b's top edge draws b too.
    log.clear();
    screen.RePaint({0, 30, 240, 40});
    EXPECT_EQ(log, (UILog{"a clip@0,0{-10,20,240,40}", "dis clip@0,0{-10,-10,240,40}",
                          "b clip@0,0{-10,-40,240,40}", "menu clip@0,0{-100,30,240,40}"}));
    // The hidden child is not drawn.
    log.clear();
    screen.RePaint({10, 100, 5, 5});
    EXPECT_TRUE(log.empty());
}

TEST_F(BoardTest, TheModalChildIsDrawnLastWhereverItStands) {
    screen.SetModalUI(b.get());
    screen.RePaint({0, 0, 240, 320});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "b clip@0,0{-10,-70,240,320}");
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("b ", 0) == 0; }),
              1);
    // The whole repaint draws the modal child last as well, even while hidden.
    log.clear();
    b->SetVisible(0, 0);
    screen.RePaint();
    EXPECT_EQ(log.back(), "b show@0,0");
    auto flushes = root->TakeFlushes();
    ASSERT_FALSE(flushes.empty());
    EXPECT_TRUE(SameRect(flushes.back(), {0, 0, 240, 320}));
}

TEST_F(BoardTest, ABoardWithoutSurfaceOrHolderDrawsAndFlushesNothing) {
    UIBoard loose(300, 100, 100, {1, 2, 3, 0}, 0);
    UIProbe child(log, "child", 1, {10, 10});
    loose.AddUI({0, 0}, &child, 1, 0);
    loose.RePaint({0, 0, 100, 100});
    loose.RePaint();
    EXPECT_EQ(loose.MSGHandle({MSG_REPAINT, 0, 0, 0}), 1);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(root->TakeFlushes().empty());
}

TEST_F(BoardTest, ChildrenPastTheFirstTenKeepTheirOrder) {
    UIBoard board(300, 240, 320, {0, 0, 0, 0}, 0);
    std::vector<std::unique_ptr<UIProbe>> kids;
    for (uint32_t i = 0; i < 21; ++i) {
        kids.push_back(std::make_unique<UIProbe>(log, "k", i, _zTSIZE{1, 1}));
        board.AddUI({static_cast<int32_t>(i), 0}, kids.back().get(), 0, 0);
    }
    ASSERT_EQ(board.GetUICount(), 21u);
    for (uint32_t i = 0; i < 21; ++i) {
        EXPECT_EQ(board.GetUIByIndex(i), kids[i].get());
        EXPECT_EQ(kids[i]->GetBoard(), &board);
    }
    EXPECT_EQ(board.GetUIByIndex(21), nullptr);
    EXPECT_EQ(board.GetUI(10), kids[10].get());
}

TEST_F(BoardTest, TheUniqueFlagLeavesOneCopyAtTheEnd) {
    screen.AddUI({5, 5}, a.get(), 0, 0);
    ASSERT_EQ(screen.GetUICount(), 8u);
    screen.AddUI({7, 7}, a.get(), 0, 1);
    ASSERT_EQ(screen.GetUICount(), 7u);
    EXPECT_EQ(screen.GetUIByIndex(0), dis.get());
    EXPECT_EQ(screen.GetUIByIndex(6), a.get());
    EXPECT_EQ(a->GetRect().x, 7);
}

TEST_F(BoardTest, RemovingAChildShiftsTheModalSavedAndFocusIndexesWithTheirChildren) {
    screen.SetFocusToUI(c.get(), 0);
    screen.SetModalUI(b.get());  // saved: c (4), modal and focus: b (2)

    screen.RemoveUI(a.get(), 0, 0);
    EXPECT_EQ(screen.GetModalIndex(), 1);
    EXPECT_EQ(Focused(), b.get());
    screen.RemoveUI(menu.get(), 0, 0);  // after the modal child: unchanged
    EXPECT_EQ(screen.GetModalIndex(), 1);

    screen.DeleteModal();
    EXPECT_EQ(Focused(), c.get());
    b->SetResult(0);
    c->SetResult(1);
    EXPECT_EQ(screen.MSGHandle(Key(KEY_SELECT)), 1);
    EXPECT_EQ(c->Handled(), 1);
    EXPECT_EQ(a->GetBoard(), &screen);  // a removed child keeps its link
}

TEST_F(BoardTest, RemovingTheModalChildEndsTheModalIndex) {
    screen.SetModalUI(c.get());
    screen.RemoveUI(c.get(), 0, 0);
    EXPECT_EQ(screen.GetModalIndex(), -1);
    EXPECT_EQ(screen.MSGHandle(Pen(MSG_PEN_DOWN, 20, 20)), 0);
    EXPECT_EQ(Focused(), a.get());
}

TEST_F(BoardTest, RemovingTheFocusedLastChildFocusesTheLastUsableWithoutEvents) {
    screen.SetFocusToUI(&nested, 0);
    screen.RemoveUI(&nested, 0, 0);
    EXPECT_EQ(Focused(), menu.get());  // usable, though it takes no key focus
    EXPECT_TRUE(log.empty());

    UIBoard board(300, 240, 320, {0, 0, 0, 0}, 0);
    UIProbe only(log, "only", 1, {10, 10});
    UIProbe off(log, "off", 2, {10, 10});
    off.SetDisable(0);
    board.AddUI({0, 0}, &off, 0, 0);
    board.AddUI({0, 0}, &only, 0, 0);
    board.SetFocusToUI(&only, 0);
    board.RemoveUI(&only, 0, 0);
    EXPECT_EQ(board.GetCurUI(), -1);
}

TEST_F(BoardTest, RemovingRepaintsTheChildsAreaOrTheWholeBoard) {
    screen.RemoveUI(b.get(), 1, 1);
    auto flushes = root->TakeFlushes();
    ASSERT_EQ(flushes.size(), 1u);
    EXPECT_TRUE(SameRect(flushes[0], {10, 70, 50, 20}));
    EXPECT_TRUE(log.empty());  // nothing else lies there

    screen.RemoveUI(c.get(), 1, 0);
    flushes = root->TakeFlushes();
    ASSERT_EQ(flushes.size(), 1u);
    EXPECT_TRUE(SameRect(flushes[0], {0, 0, 240, 320}));
    screen.RemoveUI(c.get(), 1, 1);  // no longer a child: nothing
    EXPECT_TRUE(root->TakeFlushes().empty());
}

TEST_F(BoardTest, CoverUIPutsTheNewcomerInTheOldSlot) {
    UIProbe newcomer(log, "new", 90, {50, 20});
    EXPECT_EQ(screen.CoverUI(b.get(), &newcomer), b.get());
    EXPECT_EQ(screen.GetUIByIndex(2), &newcomer);
    EXPECT_EQ(newcomer.GetRect().x, 10);
    EXPECT_EQ(newcomer.GetRect().y, 70);
    EXPECT_EQ(newcomer.GetBoard(), &screen);
    EXPECT_EQ(b->GetBoard(), nullptr);
    EXPECT_EQ(screen.CoverUI(b.get(), &newcomer), nullptr);
    EXPECT_EQ(screen.CoverUI(nullptr, &newcomer), nullptr);
}

TEST_F(BoardTest, AFocusedBoardFocusesItsFirstUsableChildAsChildrenArrive) {
    UIBoard board(300, 240, 320, {0, 0, 0, 0}, 0);
    board.SetFocus(1);
    UIProbe off(log, "off", 1, {10, 10});
    UIProbe on(log, "on", 2, {10, 10});
    off.SetDisable(0);
    board.AddUI({0, 0}, &off, 1, 0);
    EXPECT_EQ(board.GetCurUI(), -1);
    board.AddUI({0, 0}, &on, 1, 0);
    EXPECT_EQ(board.GetCurUI(), 1);
    EXPECT_TRUE(on.IsFocus());

    // Losing the board's focus takes it from the child and marks the child selected.
    board.SetFocus(0);
    EXPECT_FALSE(on.IsFocus());
    EXPECT_TRUE(on.IsSelected());
}

TEST_F(BoardTest, SetFocusToUIMovesTheFocusWithOrWithoutEvents) {
    EXPECT_EQ(screen.SetFocusToUI(a.get(), 1), nullptr);
    EXPECT_TRUE(a->IsFocus());
    log.clear();
    EXPECT_EQ(screen.SetFocusToUI(a.get(), 1), a.get());  // already focused: nothing
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(screen.SetFocusToUI(c.get(), 0), a.get());
    EXPECT_TRUE(a->IsFocus());  // without events only the index moved
    EXPECT_EQ(Focused(), c.get());
    UIProbe stranger(log, "x", 99, {1, 1});
    EXPECT_EQ(screen.SetFocusToUI(&stranger, 0), c.get());
    EXPECT_EQ(screen.GetCurUI(), -1);

    screen.SetCurUI(1);  // disabled: refused
    EXPECT_EQ(screen.GetCurUI(), -1);
    screen.SetCurUI(2);
    EXPECT_EQ(Focused(), b.get());
    EXPECT_EQ(screen.SetNextUIFocus(), 4);
    EXPECT_TRUE(c->IsFocus());
    EXPECT_EQ(screen.SetForwardUIFocus(), 2);
    EXPECT_TRUE(b->IsFocus());
    EXPECT_FALSE(c->IsFocus());
}

}  // namespace
