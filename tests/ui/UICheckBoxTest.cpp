/*
 * Feeds key and pen messages to a check box list and to a two-way switch, then compares their
 * states, selection, repaints and reports with tables of expected values. The list tests build a
 * fresh UICheckBox per case, in check mode (0) or radio mode (1), while the switch tests reuse one
 * UICheckBoxHL and reset its index. Both send their reports to a message log. Setup also causes
 * reports and flushes, so the log and the root's flushes are emptied right before the input under
 * test.
 */
#include "core/KJResImage.h"
#include "tests/support/KJDeviceRootFixture.h"
#include "tests/ui/UIControlFixture.h"
#include "tests/ui/UIMsgLog.h"
#include "ui/UICheckBox.h"
#include "ui/UICheckBoxHL.h"
#include "ui/UIMsgID.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRow = 25;
// Slot 208 is 13 pixels wide: releases at x 18 or less hit the box.
constexpr int32_t kOnBox = 5;
constexpr int32_t kOnText = 100;

// Copies the raw state array into a vector. The array carries no length of its own, so the list
// count bounds the copy.
std::vector<int> States(UICheckBox& box) {
    const uint8_t* states = box.GetCheckStatus();
    return std::vector<int>(states, states + box.GetListCount());
}

// A 200 x 210 box (eight rows and a strip) at (0, 0) of a screen board without the focus.
class CheckBoxTest : public UIControlFixture {
protected:
    // Replaces the current box with a new one holding an item per entry of checked, labelled
    // "Option A", "Option B" and so on, starting again at A after 26. The reference returned is
    // good until the next Make, which destroys that box.
    UICheckBox& Make(uint8_t mode, const std::vector<int>& checked) {
        // The board must drop the old box before the assignment below deletes it.
        screen.RemoveAllUI();
        box = std::make_unique<UICheckBox>(9, _zTSIZE{200, 210}, mode);
        for (size_t i = 0; i < checked.size(); ++i) {
            const std::u16string text = u"Option " + std::u16string(1, u'A' + i % 26);
            EXPECT_EQ(1, box->Add(text.c_str(), nullptr, checked[i]));
        }
        box->SetUserMsgHandle(&log);
        screen.AddUI({0, 0}, box.get(), 0, 0);
        // Adding the box to the screen may flush; dropping that here lets tests count their own
        // repaints.
        root->TakeFlushes();
        return *box;
    }

    UIMsgLog log;
    std::unique_ptr<UICheckBox> box;
};

TEST_F(CheckBoxTest, RowsAreTwentyFivePixelsHigh) {
    EXPECT_EQ(kRow, Make(0, {0}).GetHeight());
}

// The row is y / 25, so y = 25 already belongs to row 1 and y = 50 to row 2. With two items, y =
// 51 is past the last one; with twenty, y = 205 lies below the eight visible rows, which end at
// 200. In check mode a release toggles within the box and just selects on the text, while in radio
// mode both pick the row and clear the others. A text release reports UMSG_CHECK_RIGHT even when
// it picks. The check report comes before the list's own.
TEST_F(CheckBoxTest, ReleasesAndKeysCheckPickAndReport) {
    struct Case {
        const char* name;
        uint8_t mode;
        std::vector<int> checked;
        int16_t selected;
        std::vector<_zTMSG> input;
        std::vector<int> after;
        int16_t selectedAfter;
        UIMsgs msgs;
    } cases[] = {
        {"radio: a release on a box picks it", 1, {0, 1, 0}, 0,
         {UIPenMsg(MSG_PEN_UP, kOnBox, 2 * kRow + 10)}, {0, 0, 1}, 2,
         {{UMSG_CHECK_ON, 2}, {UMSG_LIST_TAPPED, 2}}},
        {"radio: a release on the text picks it too", 1, {1, 0, 0}, 0,
         {UIPenMsg(MSG_PEN_UP, kOnText, kRow + 3)}, {0, 1, 0}, 1,
         {{UMSG_CHECK_RIGHT, 1}, {UMSG_LIST_TAPPED, 1}}},
        {"check: a release on the text only selects", 0, {0, 1, 0}, 0,
         {UIPenMsg(MSG_PEN_UP, kOnText, 2 * kRow)}, {0, 1, 0}, 2,
         {{UMSG_CHECK_RIGHT, 2}, {UMSG_LIST_TAPPED, 2}}},
        {"check: a release on a box toggles it", 0, {0, 1, 0}, 0,
         {UIPenMsg(MSG_PEN_UP, kOnBox + 13, kRow)}, {0, 0, 0}, 1,
         {{UMSG_CHECK_OFF, 1}, {UMSG_LIST_TAPPED, 1}}},
        {"check: select twice", 0, {0, 0}, 1, {UIKey(KEY_SELECT), UIKey(KEY_SELECT)}, {0, 0}, 1,
         {{UMSG_CHECK_ON, 1}, {UMSG_LIST_OK, 1}, {UMSG_CHECK_OFF, 1}, {UMSG_LIST_OK, 1}}},
        {"radio: select picks", 1, {1, 0, 1}, 1, {UIKey(KEY_SELECT)}, {0, 1, 0}, 1,
         {{UMSG_CHECK_ON, 1}, {UMSG_LIST_OK, 1}}},
        {"left and right", 0, {0, 0}, 1, {UIKey(KEY_LEFT), UIKey(KEY_RIGHT)}, {0, 0}, 1,
         {{UMSG_CHECK_LEFT, 1}, {UMSG_CHECK_RIGHT, 1}}},
        {"down goes to the list", 0, {0, 0}, 0, {UIKey(KEY_DOWN)}, {0, 0}, 1,
         {{UMSG_LIST_SEL_CHANGED, 1}, {UMSG_LIST_DOWN, 0}}},
        {"a release below the last item", 0, {1, 0}, 0, {UIPenMsg(MSG_PEN_UP, kOnBox, 2 * kRow + 1)},
         {1, 0}, 0, {}},
        {"a release in the strip below the rows", 0, std::vector<int>(20, 0), 0,
         {UIPenMsg(MSG_PEN_UP, kOnBox, 205)}, std::vector<int>(20, 0), 0, {}},
        {"nothing selected: select only confirms", 0, {0, 1}, -1, {UIKey(KEY_SELECT)}, {0, 1}, -1,
         {{UMSG_LIST_OK, -1}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        UICheckBox& b = Make(k.mode, k.checked);
        // Selects the starting row first and clears the log after it, so the expected messages
        // come from the input alone.
        b.SetIndex(k.selected, 0);
        log.Clear();
        for (const _zTMSG& m : k.input) {
            // The list consumes all of these inputs, including releases that hit no item.
            EXPECT_NE(0, b.MSGHandle(m));
        }
        EXPECT_EQ(k.after, States(b));
        EXPECT_EQ(k.selectedAfter, b.GetIndex());
        EXPECT_EQ(k.msgs, log.Take());
    }
}

// A pick also clears a box in another row, so repainting the picked row would not be enough.
// Smaller flushes may come as well; one of them must cover the full 200 x 210.
TEST_F(CheckBoxTest, RadioPickRepaintsTheWholeList) {
    UICheckBox& b = Make(1, {0, 1, 0});
    b.MSGHandle(UIPenMsg(MSG_PEN_UP, kOnBox, 2 * kRow + 10));
    bool whole = false;
    for (const _zTRECT& r : root->TakeFlushes()) {
        whole = whole || (r.x == 0 && r.y == 0 && r.w == 200 && r.h == 210);
    }
    EXPECT_TRUE(whole);
}

// Items 0, 3, 6, 9 and 12 start checked. After the first is deleted, the states begin 0, 0, 1, so
// moving row 1 down swaps a 0 with a 1 and a state that failed to follow its item would show.
TEST_F(CheckBoxTest, StatesSurviveGrowthDeletesAndMoves) {
    std::vector<int> checked;
    for (int i = 0; i < 13; ++i) {
        checked.push_back(i % 3 == 0 ? 1 : 0);
    }
    UICheckBox& b = Make(0, checked);
    EXPECT_EQ(checked, States(b));

    b.Delete(0);
    checked.erase(checked.begin());
    b.ListDown(1);
    std::swap(checked[1], checked[2]);
    EXPECT_EQ(checked, States(b));
    for (uint16_t i = 0; i < checked.size(); ++i) {
        EXPECT_EQ(checked[i], b.GetCheckStatus(i));
        // The picture shown follows the state.
        EXPECT_EQ(checked[i], b.GetItem(static_cast<int16_t>(i))->enable);
    }
    // Twelve items remain, so index 12 is just past the end. It held a 1 before the delete, and
    // that old state must not be returned.
    EXPECT_EQ(0, b.GetCheckStatus(uint16_t{12}));
    EXPECT_EQ(0, b.GetCheckStatus(uint16_t{40000}));

    // Both calls return 0, so the result does not tell an index past the end from a real item; the
    // state read afterwards does.
    EXPECT_EQ(0, b.SetEnable(20, 1));
    EXPECT_EQ(0, b.SetEnable(0, 1));
    EXPECT_EQ(1, b.GetCheckStatus(uint16_t{0}));
}

TEST_F(CheckBoxTest, SelectPastTheEndAfterDeletesChangesNothing) {
    UICheckBox& b = Make(1, {0, 1, 0, 0, 0});
    b.SetIndex(4, 0);
    // Deleting index 2 three times removes the last three items, as the later ones move up. The
    // selection stays at 4 although just items 0 and 1 are left.
    for (int i = 0; i < 3; ++i) {
        b.Delete(2);
    }
    log.Clear();
    EXPECT_EQ(1, b.MSGHandle(UIKey(KEY_SELECT)));
    // A radio pick would have cleared item 1. The key is still consumed and reported with the old
    // index 4, but no state changes.
    EXPECT_EQ((std::vector<int>{0, 1}), States(b));
    EXPECT_EQ((UIMsgs{{UMSG_LIST_OK, 4}}), log.Take());
}

TEST_F(CheckBoxTest, IndentedItemsAreBoxesToo) {
    UICheckBox& b = Make(0, {});
    // The indent of 12 moves the box picture to x = 12; the item keeps its check state like one
    // added without an indent.
    EXPECT_EQ(1, b.Add(12, u"In", nullptr, 1));
    EXPECT_EQ(1, b.GetCheckStatus(uint16_t{0}));
    surface.Clear();
    b.Show(&surface, {0, 0});
    const auto sprites = surface.CallsOf("spritemask");
    ASSERT_EQ(1u, sprites.size());
    EXPECT_EQ(Sprite(210), sprites[0].picture);
    EXPECT_EQ("12 4", sprites[0].args);
}

class CheckBoxWithoutSkinTest : public KJDeviceRootFixture {};

// Add fails and leaves the list empty, rather than adding an item it has no box pictures for.
TEST_F(CheckBoxWithoutSkinTest, AddRefusesWithoutTheBoxPictures) {
    UICheckBox b(9, {200, 100}, 0);
    EXPECT_EQ(0, b.Add(u"A", nullptr, 1));
    EXPECT_EQ(0, b.GetListCount());
}

// A 120 x 20 switch at (10, 30).
class SwitchTest : public UIControlFixture {
protected:
    SwitchTest() : sw(11, {120, 20}) {}

    void SetUp() override {
        UIControlFixture::SetUp();
        screen.AddUI({10, 30}, &sw, 0, 0);
        sw.SetUserMsgHandle(&log);
    }
    // Gives the marker for the chosen half, the marker for the other half, their mask and the two
    // texts. A failing ASSERT leaves this helper but not the test that called it.
    void Fill() { ASSERT_EQ(1, sw.Add(Sprite(214), Sprite(212), Sprite(215), u"Yes", u"No")); }

    UICheckBoxHL sw;
    UIMsgLog log;
};

// The switch is 120 wide and x = 60 still counts as left, so 61 is the first position on the
// right. Left, right and select flip the value whichever way the arrow points: right on 1 gives 0.
// With neither half chosen, select gives 0. A release on the chosen half is consumed without a
// repaint or report, while up and down are reported but not consumed.
TEST_F(SwitchTest, KeysToggleAndReleasesChooseAHalf) {
    struct Case {
        const char* name;
        int16_t index;
        _zTMSG msg;
        int consumed;
        int16_t after;
        bool repainted;
        UIMsgs msgs;
    } cases[] = {
        {"release on the right half", 0, UIPenMsg(MSG_PEN_UP, 61, 5), 1, 1, true,
         {{UMSG_SWITCH_CHANGED, 1}}},
        {"release on the chosen half", 1, UIPenMsg(MSG_PEN_UP, 100, 5), 1, 1, false, {}},
        {"release on the middle is left", 1, UIPenMsg(MSG_PEN_UP, 60, 5), 1, 0, true,
         {{UMSG_SWITCH_CHANGED, 0}}},
        {"right on 1", 1, UIKey(KEY_RIGHT), 1, 0, true, {{UMSG_SWITCH_CHANGED, 0}}},
        {"left on 0", 0, UIKey(KEY_LEFT), 1, 1, true, {{UMSG_SWITCH_CHANGED, 1}}},
        {"select on 0", 0, UIKey(KEY_SELECT), 1, 1, true, {{UMSG_SWITCH_CHANGED, 1}}},
        {"select with neither chosen", -1, UIKey(KEY_SELECT), 1, 0, true,
         {{UMSG_SWITCH_CHANGED, 0}}},
        {"up", 0, UIKey(KEY_UP), 0, 0, false, {{UMSG_SWITCH_UP, 0}}},
        {"down", 1, UIKey(KEY_DOWN), 0, 1, false, {{UMSG_SWITCH_DOWN, 1}}},
        {"press", 0, UIPenMsg(MSG_PEN_DOWN, 100, 5), 0, 0, false, {}},
    };
    Fill();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        sw.SetIndex(k.index);
        // SetIndex repaints when the value changes, so its flush has to go before the input's own
        // repaint is judged.
        root->TakeFlushes();
        log.Clear();
        EXPECT_EQ(k.consumed, sw.MSGHandle(k.msg));
        EXPECT_EQ(k.after, sw.GetIndex());
        EXPECT_EQ(k.repainted, !root->TakeFlushes().empty());
        EXPECT_EQ(k.msgs, log.Take());
    }
}

TEST_F(SwitchTest, SetIndexTakesOnlyNewValuesUpToOne) {
    Fill();
    // The 2 must be refused without being stored: otherwise the following 0 would count as a
    // change and flush.
    sw.SetIndex(2);
    sw.SetIndex(0);
    EXPECT_EQ(0, sw.GetIndex());
    EXPECT_TRUE(root->TakeFlushes().empty());
    sw.SetIndex(1);
    EXPECT_EQ(1, sw.GetIndex());
    EXPECT_EQ(1u, root->TakeFlushes().size());
    // A change made by code repaints but reports nothing; reports are for changes made by input.
    EXPECT_TRUE(log.All().empty());
}

TEST_F(SwitchTest, MarkersAndTextsSitSideBySide) {
    sw.Show(&surface, {0, 0});
    EXPECT_TRUE(surface.Calls().empty()) << "nothing before Add";
    Fill();
    sw.SetIndex(1);
    surface.Clear();
    sw.Show(&surface, {0, 0});
    const auto markers = surface.CallsOf("spritemask");
    ASSERT_EQ(2u, markers.size());
    // Index 1 gives the right half the chosen marker, 214, and the left half 212. The halves are
    // 120 / 2 = 60 apart, so the markers stand at 10 and 70.
    EXPECT_EQ(Sprite(212), markers[0].picture);
    EXPECT_EQ("10 33", markers[0].args);
    EXPECT_EQ(Sprite(214), markers[1].picture);
    EXPECT_EQ("70 33", markers[1].args);
    const auto texts = surface.CallsOf("text");
    ASSERT_EQ(2u, texts.size());
    // After the 12-pixel markers and a 5-pixel gap.
    EXPECT_EQ("27 33 12#17.17.17", texts[0].args);
    EXPECT_EQ("87 33 12#17.17.17", texts[1].args);

    // An index of -1 chooses neither half, so both get the marker 212.
    sw.SetIndex(-1);
    surface.Clear();
    sw.Show(&surface, {0, 0});
    for (const auto& marker : surface.CallsOf("spritemask")) {
        EXPECT_EQ(Sprite(212), marker.picture);
    }
}

TEST_F(SwitchTest, AddNeedsBothMarkersAndTexts) {
    // The second marker and both texts are required, the mask is not. A refused Add leaves nothing
    // to draw, and a later complete one still works.
    EXPECT_EQ(0, sw.Add(Sprite(214), nullptr, nullptr, u"Yes", u"No"));
    EXPECT_EQ(0, sw.Add(Sprite(214), Sprite(212), nullptr, nullptr, u"No"));
    sw.Show(&surface, {0, 0});
    EXPECT_TRUE(surface.Calls().empty());
    EXPECT_EQ(1, sw.Add(Sprite(214), Sprite(212), nullptr, u"Yes", u"No"));
    surface.Clear();
    sw.Show(&surface, {0, 0});
    // Without a mask the markers are plain sprites at the top.
    const auto markers = surface.CallsOf("sprite");
    ASSERT_EQ(2u, markers.size());
    EXPECT_EQ("10 30 null", markers[0].args);
}

} // namespace
