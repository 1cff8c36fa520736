#include "ui/UIMenu.h"
#include "core/KJMsgID.h"
#include "core/KJResImage.h"
#include "tests/support/KJUiFixture.h"
#include "tests/ui/UIClosingHandler.h"
#include "tests/ui/UIMsgLog.h"
#include "tests/ui/UIProbe.h"
#include "ui/UIBoard.h"
#include "ui/UIMsgID.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Msgs = std::vector<std::pair<uint32_t, intptr_t>>;

constexpr uint32_t kMenuId = 77;

_zTMSG Key(uint32_t key) {
    return {MSG_KEY_UP, key, 0, 0};
}
_zTMSG Pen(uint32_t id, int32_t x, int32_t y) {
    return {id, static_cast<uintptr_t>(static_cast<intptr_t>(x)),
            static_cast<uintptr_t>(static_cast<intptr_t>(y)), 0};
}

std::unique_ptr<UIMenu> MakeMenu(int items, _zTSIZE itemSize, uint32_t type = 0) {
    auto menu = std::make_unique<UIMenu>(kMenuId, itemSize, type);
    for (int i = 0; i < items; ++i) {
        const std::string text = "M" + std::to_string(i);
        menu->AddMenuItem(std::u16string(text.begin(), text.end()).c_str());
    }
    return menu;
}

// Tests take what they attach to the root board off it again before it goes.
class MenuTest : public KJUiFixture {
protected:
    UIMsgLog log;
};

TEST_F(MenuTest, KeysMoveWithWrapAndReportTheNewIndex) {
    auto menu = MakeMenu(3, {60, 20});
    menu->SetUserMsgHandle(&log);
    struct Step {
        uint32_t key;
        int result;
        int16_t index; // afterwards
        Msgs sent;
    } steps[] = {
        {KEY_DOWN, 1, 1, {{MENU_DOWN, 1}}},
        {KEY_DOWN, 1, 2, {{MENU_DOWN, 2}}},
        {KEY_DOWN, 1, 0, {{MENU_DOWN, 0}}},
        {KEY_UP, 1, 2, {{MENU_UP, 2}}},
        {KEY_UP, 1, 1, {{MENU_UP, 1}}},
        {KEY_LEFT, 1, 1, {{MENU_LEFT, 0}}},
        {KEY_RIGHT, 1, 1, {{MENU_RIGHT, 0}}},
        {KEY_SELECT, 1, 1, {{MENU_ITEM_CHOSEN, 1}}},
        {KEY_SOFT_LEFT, 0, 1, {}},
        {KEY_SOFT_RIGHT, 0, 1, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("key " + std::to_string(s.key));
        EXPECT_EQ(menu->MSGHandle(Key(s.key)), s.result);
        EXPECT_EQ(menu->GetIndex(), s.index);
        for (const _zTMSG& m : log.All()) {
            EXPECT_EQ(m.p1, kMenuId);
        }
        EXPECT_EQ(log.Take(), s.sent);
    }
}

TEST_F(MenuTest, TheSecondTypeReportsChoicesWithItsOwnMessage) {
    for (uint32_t type : {UI_MENU_TYPE_B, 0u, UI_MENU_TYPE_B + 1}) {
        auto menu = MakeMenu(2, {60, 20}, type);
        menu->SetUserMsgHandle(&log);
        const uint32_t chosen = type == UI_MENU_TYPE_B ? MENU_ITEM_CHOSEN_B : MENU_ITEM_CHOSEN;
        EXPECT_EQ(menu->MSGHandle(Key(KEY_SELECT)), 1);
        EXPECT_EQ(menu->MSGHandle(Pen(MSG_PEN_UP, 5, 25)), 1);
        EXPECT_EQ(log.Take(), (Msgs{{chosen, 0}, {chosen, 1}}));
    }
}

TEST_F(MenuTest, DisabledItemsAreSkippedAndRefuseTheChoice) {
    auto menu = MakeMenu(4, {60, 20});
    menu->SetUserMsgHandle(&log);
    menu->SetItemDisable(1);
    menu->SetItemDisable(2);
    EXPECT_EQ(menu->MSGHandle(Key(KEY_DOWN)), 1);
    EXPECT_EQ(menu->GetIndex(), 3);
    EXPECT_EQ(menu->MSGHandle(Key(KEY_UP)), 1);
    EXPECT_EQ(menu->GetIndex(), 0);
    EXPECT_EQ(log.Take(), (Msgs{{MENU_DOWN, 3}, {MENU_UP, 0}}));

    // A tap on a disabled item chooses nothing and marks the miss; a good tap clears it.
    EXPECT_EQ(menu->MSGHandle(Pen(MSG_PEN_UP, 5, 25)), 0);
    EXPECT_EQ(menu->GetStatus(), 0);
    EXPECT_EQ(menu->MSGHandle(Pen(MSG_PEN_UP, 5, 65)), 1);
    EXPECT_EQ(menu->GetStatus(), 1);
    EXPECT_EQ(log.Take(), (Msgs{{MENU_ITEM_CHOSEN, 3}}));

    // With every other item disabled, the keys change nothing.
    menu->SetItemDisable(0);
    EXPECT_EQ(menu->MSGHandle(Key(KEY_DOWN)), 1);
    EXPECT_EQ(menu->GetIndex(), 3);
    menu->SetItemDisable(3);
    EXPECT_EQ(menu->MSGHandle(Key(KEY_SELECT)), 0);
    EXPECT_EQ(menu->GetStatus(), 0);
    menu->SetAble(3);
    EXPECT_EQ(menu->MSGHandle(Key(KEY_SELECT)), 1);
    EXPECT_EQ(log.Take(), (Msgs{{MENU_ITEM_CHOSEN, 3}}));
}

TEST_F(MenuTest, PenUpChoosesTheRowUnderIt) {
    auto menu = MakeMenu(5, {60, 20});
    menu->SetUserMsgHandle(&log);
    root->Root()->AddUI({0, 0}, menu.get(), 0, 0);
    menu->Show(&surface, {0, 0});
    EXPECT_EQ(menu->GetRect().w, 60);
    EXPECT_EQ(menu->GetRect().h, 100);
    struct Case {
        int32_t y;
        int result;
        Msgs sent;
    } cases[] = {
        {45, 1, {{MENU_ITEM_CHOSEN, 2}}},
        {0, 1, {{MENU_ITEM_CHOSEN, 0}}},
        {99, 1, {{MENU_ITEM_CHOSEN, 4}}},
        // The bottom edge belongs to no row.
        {100, 0, {}},
        {250, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("y " + std::to_string(c.y));
        EXPECT_EQ(menu->MSGHandle(Pen(MSG_PEN_UP, 30, c.y)), c.result);
        EXPECT_EQ(log.Take(), c.sent);
    }
    // A pen-down or move only repaints; the choice waits for the pen-up.
    root->TakeFlushes();
    EXPECT_EQ(menu->MSGHandle(Pen(MSG_PEN_DOWN, 30, 45)), 1);
    EXPECT_EQ(menu->MSGHandle(Pen(MSG_PEN_MOVE, 30, 45)), 1);
    EXPECT_EQ(menu->GetIndex(), 4);
    EXPECT_TRUE(log.All().empty());
    EXPECT_EQ(root->TakeFlushes().size(), 2u);
    root->Root()->RemoveUI(menu.get(), 0, 0);
}

TEST_F(MenuTest, IndexesOutsideTheItemsAndAZeroItemHeightAreIgnored) {
    auto menu = MakeMenu(2, {60, 20});
    menu->SetUserMsgHandle(&log);
    for (int16_t bad : {int16_t(-1), int16_t(2), int16_t(200), int16_t(-128)}) {
        SCOPED_TRACE(bad);
        menu->ModifyItem(bad, u"X");
        menu->SetAble(bad);
        menu->SetItemDisable(bad);
        menu->SetItemExpand(bad, 1);
        EXPECT_EQ(menu->SetMenuItem(bad, Sprite(250), nullptr, nullptr, nullptr, 0, u"X"), 0);
    }
    EXPECT_EQ(menu->SetMenuItem(1, nullptr, nullptr, nullptr, nullptr, 0, u"Y"), 1);
    menu->ModifyItem(0, nullptr);
    surface.Clear();
    menu->Show(&surface, {0, 0});
    EXPECT_EQ(surface.Texts(), (std::vector<std::u16string>{u"M", u"0", u"Y"}));
    EXPECT_TRUE(surface.CallsOf("sprite").empty());

    auto flat = MakeMenu(2, {60, 0});
    flat->SetUserMsgHandle(&log);
    EXPECT_EQ(flat->MSGHandle(Pen(MSG_PEN_UP, 5, 0)), 0);
    EXPECT_EQ(flat->MSGHandle(Pen(MSG_PEN_UP, 5, 7)), 0);
    EXPECT_TRUE(log.All().empty());

    // An empty menu takes nothing.
    UIMenu empty(kMenuId, {60, 20}, 0);
    EXPECT_EQ(empty.MSGHandle(Key(KEY_DOWN)), 0);
    EXPECT_EQ(empty.MSGHandle(Pen(MSG_PEN_DOWN, 5, 5)), 0);
    EXPECT_EQ(empty.GetRect().h, 0);
}

// A menu that notes every message it is offered before handling it.
class LoggedMenu : public UIMenu {
public:
    LoggedMenu(UILog& log) : UIMenu(kMenuId, {60, 20}, 0), m_log(log) {
        AddMenuItem(u"A");
        AddMenuItem(u"B");
    }
    int MSGHandle(_zTMSG msg) override {
        const int result = UIMenu::MSGHandle(msg);
        m_log.push_back("menu " + std::to_string(msg.id) + "=" + std::to_string(result));
        return result;
    }

private:
    UILog& m_log;
};

// The log without the drawing the repaints caused.
UILog Events(UILog& trace) {
    UILog out;
    for (const std::string& e : trace) {
        if (e.find(" clip@") == std::string::npos && e.find(" show@") == std::string::npos) {
            out.push_back(e);
        }
    }
    trace.clear();
    return out;
}

TEST_F(MenuTest, OnABoardTheMenuIsOfferedSoftKeysAndThePenFirstButNeverTheFocus) {
    UILog trace;
    UIBoard screen(100, 240, 320, {0, 0, 0, 0}, 0);
    UILogHandler screenHandler(trace, "screen", 1);
    screen.SetUserMsgHandle(&screenHandler);
    root->Root()->AddUI({0, 0}, &screen, 0, 0);
    // The focused control spans the screen's top; the menu (60 x 40 at (0, 100)) covers part of
    // it.
    UIProbe control(trace, "control", 5, {240, 120});
    screen.AddUI({0, 0}, &control, 0, 0);
    screen.SetFocusToUI(&control, 0);
    LoggedMenu menu(trace);
    screen.AddUI({0, 100}, &menu, 0, 0);
    trace.clear();

    EXPECT_EQ(screen.MSGHandle(Key(KEY_SOFT_LEFT)), 0);
    EXPECT_EQ(Events(trace),
              (UILog{"menu " + std::to_string(MSG_KEY_UP) + "=0", "control msg 1005(28677,0)"}));

    // A pen-down on the menu outside the control: the menu takes it, the focus stays.
    EXPECT_EQ(screen.MSGHandle(Pen(MSG_PEN_DOWN, 30, 130)), 1);
    EXPECT_EQ(screen.GetCurUI(), 0);
    EXPECT_EQ(Events(trace), (UILog{"menu " + std::to_string(MSG_PEN_DOWN) + "=1"}));

    // A pen-up where both lie goes to the menu: 25 pixels into it is its second row.
    EXPECT_EQ(screen.MSGHandle(Pen(MSG_PEN_UP, 30, 125)), 1);
    EXPECT_EQ(Events(trace),
              (UILog{"screen user 5001(77,1)", "menu " + std::to_string(MSG_PEN_UP) + "=1"}));
    // Beside the menu the focused control gets it.
    EXPECT_EQ(screen.MSGHandle(Pen(MSG_PEN_UP, 100, 110)), 0);
    EXPECT_EQ(Events(trace), (UILog{"control msg 1002(100,110)"}));
    EXPECT_EQ(screen.GetCurUI(), 0);
    EXPECT_EQ(control.IsFocus(), 1);
    EXPECT_EQ(menu.IsFocus(), 0);
    screen.RemoveAllUI();
    root->Root()->RemoveUI(&screen, 0, 0);
}

TEST_F(MenuTest, DrawingLaysTilesEndsTextsArrowAndFrame) {
    auto menu = MakeMenu(3, {60, 20});
    root->Root()->AddUI({10, 50}, menu.get(), 0, 0);
    KJResImage* tile = Sprite(102);
    KJResImage* tileSelected = Sprite(103);
    ASSERT_NE(tile, nullptr);
    ASSERT_GT(tile->width(), 0);
    menu->SetMenuItem(0, Sprite(134), Sprite(135), Sprite(137), Sprite(141), 1, nullptr);
    menu->SetMenuItem(1, tile, tileSelected, nullptr, nullptr, 0, nullptr);
    menu->SetItemExpand(1, 1);
    menu->MSGHandle(Key(KEY_DOWN)); // item 1 selected
    surface.Clear();
    menu->Show(&surface, {0, 0});

    // The first item with its own normal pair, at its corner.
    const auto masks = surface.CallsOf("spritemask");
    ASSERT_EQ(masks.size(), 2u);
    EXPECT_EQ(masks[0].picture, Sprite(134));
    EXPECT_EQ(masks[0].args, "10 50");
    // The expand arrow of item 1.
    EXPECT_EQ(masks[1].picture, Sprite(151));
    EXPECT_EQ(masks[1].args, "65 77");
    // Items 1 and 2 take tiles side by side; item 1's are the selected ones.
    const int32_t perItem = (60 + tile->width() - 1) / tile->width();
    const auto tiles = surface.CallsOf("sprite");
    ASSERT_EQ(tiles.size(), static_cast<size_t>(2 * perItem));
    EXPECT_EQ(tiles[0].picture, tileSelected);
    EXPECT_EQ(tiles[0].args, "10 70 null");
    EXPECT_EQ(tiles[1].args, std::to_string(10 + tile->width()) + " 70 null");
    EXPECT_EQ(tiles[static_cast<size_t>(perItem)].picture, tile);
    EXPECT_EQ(tiles[static_cast<size_t>(perItem)].args, "10 90 null");
    // Texts centred in white 12 (two 6-pixel units in a 60-pixel item), frame below the first.
    const auto texts = surface.CallsOf("text");
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0].args, "35 55 12#255.255.255");
    EXPECT_EQ(texts[2].args, "35 75 12#255.255.255");
    EXPECT_EQ(surface.CallsOf("rect").back().args, "10,70,60,40 #0.0.0");
    EXPECT_EQ(Describe(menu->GetDrawnRect()), "{10,50,60,60}");
    root->Root()->RemoveUI(menu.get(), 0, 0);
}

TEST_F(MenuTest, ATextWiderThanItsItemIsCut) {
    auto menu = std::make_unique<UIMenu>(kMenuId, _zTSIZE{30, 20}, 0);
    menu->AddMenuItem(u"ABCDEFGHIJ");
    surface.Clear();
    menu->Show(&surface, {0, 0});
    // Ten 6-pixel units do not fit 30 pixels from a start left of the item.
    const auto texts = surface.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_LT(texts.size(), 10u);
    EXPECT_EQ(surface.CallsOf("rect").back().args, "0,0,30,20 #0.0.0");
}

} // namespace

TEST_F(MenuTest, AnOwnerMayDeleteTheMenuWhileItHandlesAChoice) {
    for (const _zTMSG& input :
         {Key(KEY_SELECT), Key(KEY_DOWN), Key(KEY_LEFT), Pen(MSG_PEN_UP, 10, 25)}) {
        SCOPED_TRACE(input.p1);
        UIBoard screen(100, 240, 320, {0, 0, 0, 0}, 0);
        root->Root()->AddUI({0, 0}, &screen, 0, 0);
        UIMenu* menu = MakeMenu(3, {60, 20}).release();
        UIClosingHandler<UIMenu> owner(screen, menu);
        screen.SetUserMsgHandle(&owner);
        // The screen holds the focus, so the menu takes it as its first child and gets the keys.
        screen.AddUI({0, 0}, menu, 1, 0);
        EXPECT_EQ(screen.MSGHandle(input), 1);
        EXPECT_EQ(owner.reports.size(), 1u);
        EXPECT_EQ(screen.GetUICount(), 0u);
        root->Root()->RemoveUI(&screen, 0, 0);
    }
}
