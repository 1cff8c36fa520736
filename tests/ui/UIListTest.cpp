/*
 * Checks the layout, selection, paging, messages and drawing of a UIList on a screen board. Make
 * builds a fresh list, puts it on the board and drops the flushes and messages this caused; Place
 * can then set the selection, page and first shown item before a key or pen message goes to
 * MSGHandle. The outcome is read from the list, the log, the root's flushes and the recording
 * surface. Pen positions count from the list's own corner, while drawn and flushed rectangles are
 * in screen coordinates.
 */
#include "core/KJResImage.h"
#include "tests/ui/UIControlFixture.h"
#include "tests/ui/UIMsgLog.h"
#include "ui/UIList.h"
#include "ui/UIMsgID.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int32_t kX = 10;
constexpr int32_t kY = 20;
constexpr int32_t kW = 200;
// The expected heights fit the taller of font and picture plus 9 in style 0, 16 + 9 = 25, and both
// stacked plus 9 in style 1, 16 + 11 + 9 = 36.
constexpr int32_t kRow = 25;
constexpr int32_t kStyle1Row = 36;

std::u16string Name(int i) {
    const std::string s = "Item " + std::to_string(i);
    return std::u16string(s.begin(), s.end());
}

bool Same(const _zTRECT& a, const _zTRECT& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

std::string Rects(const std::vector<_zTRECT>& rects) {
    std::string out;
    for (const _zTRECT& r : rects) {
        out += std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) +
               "," + std::to_string(r.h) + " ";
    }
    return out;
}

// Lists of 200 pixels' width at (10, 20) on a screen board that does not hold the focus, with
// 16 x 16 pictures and the default 11-point font: 25-pixel rows in style 0, 36 in style 1.
class ListTest : public UIControlFixture {
protected:
    // Replaces the list made before.
    UIList* Make(uint8_t style, int count, int32_t height) {
        // The board is emptied first, because replacing made deletes the old list while the board
        // would still hold it.
        screen.RemoveAllUI();
        made = std::make_unique<UIList>(7, _zTSIZE{kW, height}, _zTSIZE{16, 16}, style);
        UIList* list = made.get();
        for (int i = 0; i < count; ++i) {
            list->Add(Name(i).c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr);
        }
        list->SetUserMsgHandle(&log);
        screen.AddUI({kX, kY}, list, 0, 0);
        root->TakeFlushes();
        log.Clear();
        return list;
    }

    // Eight rows a page.
    UIList* MakePaged(uint8_t style, int count) {
        return Make(style, count, 8 * (style == 0 ? kRow : kStyle1Row));
    }

    // The values are set separately, so a test can also start from a first item that does not
    // begin a page, such as item 3 on page 0.
    static void Place(UIList& list, int16_t selected, int16_t page, int16_t first) {
        list.SetIndex(selected, 0);
        list.SetPage(page);
        list.SetPageIndex(first, 0);
    }

    UIMsgLog log;
    std::unique_ptr<UIList> made;
};

TEST_F(ListTest, RowHeightFollowsStyleFontAndPicture) {
    // Rows per page is the list height divided by the row height, rounded down: 200 / 29 gives 6,
    // and 20 / 25 gives 0.
    struct Case {
        uint8_t style;
        uint8_t font;
        _zTSIZE picture;
        int32_t height;
        int16_t row;
        int16_t rows;
    } cases[] = {
        {0, 11, {16, 16}, 200, 25, 8}, {0, 20, {16, 16}, 200, 29, 6},
        {1, 11, {16, 16}, 200, 36, 5}, {0, 12, {0, 0}, 220, 21, 10},
        {0, 12, {0, 0}, 210, 21, 10},  {0, 11, {16, 16}, 20, 25, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("style " + std::to_string(k.style) + " font " + std::to_string(k.font));
        UIList list(1, {kW, k.height}, k.picture, k.style);
        // The font is set after construction, so the row height has to be worked out again: font
        // 20 gives 20 + 9 = 29.
        list.SetFont({k.font, {17, 17, 17, 0}});
        EXPECT_EQ(k.row, list.GetHeight());
        EXPECT_EQ(k.rows, list.GetRowsPerPage());
    }
}

TEST_F(ListTest, PictureSitsFourAndTextSixPixelsBelowTheRowTop) {
    auto list = Make(0, 0, 200);
    KJResImage* picture = Sprite(208);
    list->Add(u"A", picture, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    list->Add(u"B", picture, nullptr, u"N", nullptr, nullptr, nullptr, nullptr);
    surface.Clear();
    list->Show(&surface, {0, 0});
    const auto sprites = surface.CallsOf("sprite");
    // Row 1 starts at 20 + 25 = 45, so its picture is at 49 and its text at 51.
    ASSERT_EQ(2u, sprites.size());
    // Scaled from the sprite's whole extent into the 16 x 16 picture box.
    EXPECT_EQ("10,49,16,16 0,0,13,16", sprites[1].args);
    const auto texts = surface.CallsOf("text");
    ASSERT_EQ(3u, texts.size());
    EXPECT_EQ(u"B", texts[1].text);
    // The text begins right after the picture: 10 + 16 = 26.
    EXPECT_EQ("26 51 11#17.17.17", texts[1].args);
    // The note column starts after the 90-pixel text column and a 5-pixel gap.
    EXPECT_EQ("121 51 11#17.17.17", texts[2].args);
}

TEST_F(ListTest, AStyleOneRowCentresItsPictureAndItsTextEachOnTheList) {
    auto list = Make(1, 0, 200);
    list->Add(u"Tidewater", Sprite(208), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    surface.Clear();
    list->Show(&surface, {0, 0});
    const auto sprites = surface.CallsOf("sprite");
    ASSERT_EQ(1u, sprites.size());
    EXPECT_EQ("102,24,16,16 0,0,13,16", sprites[0].args);
    // Nine 6-pixel units, centred on the 200-pixel row below the picture, none cut.
    std::u16string drawn;
    // The text may be drawn in several calls, so the pieces are joined before comparing.
    for (const std::u16string& t : surface.Texts()) {
        drawn += t;
    }
    EXPECT_EQ(u"Tidewater", drawn);
    const auto texts = surface.CallsOf("text");
    ASSERT_FALSE(texts.empty());
    // The x is 10 + (200 - 54) / 2 = 83, and the y is 20 + 4 + 16 + 4 = 44.
    EXPECT_EQ("83 44 11#17.17.17", texts[0].args);
}

TEST_F(ListTest, KeysMoveSelectionAndPages) {
    // Twenty items at eight a page start their pages at 0, 8 and 16. UMSG_LIST_DOWN and
    // UMSG_LIST_UP carry the index from before the move, UMSG_LIST_SEL_CHANGED the new one, so
    // Down from 7 logs 8 and then 7. The style 0 wrap sends UMSG_LIST_DOWN both before and after
    // the change. A key that is not consumed can still report, as Up on item 0 does.
    struct Case {
        const char* name;
        uint8_t style;
        int count;
        int16_t selected, page, first;
        uint32_t key;
        int consumed;
        int16_t selectedAfter, pageAfter, firstAfter;
        UIMsgs msgs;
    } cases[] = {
        {"down within the page", 0, 20, 3, 0, 0, KEY_DOWN, 1, 4, 0, 0,
         {{UMSG_LIST_SEL_CHANGED, 4}, {UMSG_LIST_DOWN, 3}}},
        {"down turns the page", 0, 20, 7, 0, 0, KEY_DOWN, 1, 8, 1, 8,
         {{UMSG_LIST_SEL_CHANGED, 8}, {UMSG_LIST_DOWN, 7}}},
        {"up turns back", 0, 20, 8, 1, 8, KEY_UP, 1, 7, 0, 0,
         {{UMSG_LIST_SEL_CHANGED, 7}, {UMSG_LIST_UP, 8}}},
        {"up at the top", 0, 20, 0, 0, 0, KEY_UP, 0, 0, 0, 0, {{UMSG_LIST_UP, 0}}},
        {"up with nothing selected", 0, 20, -1, 0, 0, KEY_UP, 0, -1, 0, 0, {}},
        {"down wraps in style 0", 0, 20, 19, 2, 16, KEY_DOWN, 1, 0, 0, 0,
         {{UMSG_LIST_DOWN, 19}, {UMSG_LIST_SEL_CHANGED, 0}, {UMSG_LIST_DOWN, 19}}},
        {"down stops in style 1", 1, 20, 19, 2, 16, KEY_DOWN, 0, 19, 2, 16,
         {{UMSG_LIST_DOWN, 19}}},
        {"left", 0, 20, 5, 0, 0, KEY_LEFT, 0, 5, 0, 0, {{UMSG_LIST_SIDE_KEY, KEY_LEFT}}},
        {"right", 0, 20, 5, 0, 0, KEY_RIGHT, 0, 5, 0, 0, {{UMSG_LIST_SIDE_KEY, KEY_RIGHT}}},
        {"select", 0, 20, 5, 0, 0, KEY_SELECT, 1, 5, 0, 0, {{UMSG_LIST_OK, 5}}},
        {"soft key", 0, 20, 5, 0, 0, KEY_SOFT_LEFT, 0, 5, 0, 0, {}},
        {"empty up", 0, 0, 0, 0, 0, KEY_UP, 0, 0, 0, 0, {{UMSG_LIST_UP, 0}}},
        {"empty down style 0", 0, 0, 0, 0, 0, KEY_DOWN, 1, 0, 0, 0, {{UMSG_LIST_DOWN, 0}}},
        {"empty down style 1", 1, 0, 0, 0, 0, KEY_DOWN, 0, 0, 0, 0, {{UMSG_LIST_DOWN, 0}}},
        {"empty select", 0, 0, 0, 0, 0, KEY_SELECT, 1, 0, 0, 0, {{UMSG_LIST_OK, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto list = MakePaged(k.style, k.count);
        Place(*list, k.selected, k.page, k.first);
        log.Clear();
        EXPECT_EQ(k.consumed, list->MSGHandle(UIKey(k.key, 0x55)));
        EXPECT_EQ(k.selectedAfter, list->GetIndex());
        EXPECT_EQ(k.pageAfter, list->GetPage());
        EXPECT_EQ(k.firstAfter, list->GetPageIndex());
        for (const _zTMSG& m : log.All()) {
            EXPECT_EQ(7u, m.p1);
            // Only the selection change hands on the key's 0x55 in p3; the other messages leave it
            // 0.
            EXPECT_EQ(m.id == UMSG_LIST_SEL_CHANGED ? 0x55u : 0u, m.p3);
        }
        EXPECT_EQ(k.msgs, log.Take());
    }
}

TEST_F(ListTest, PointerSelectsTheRowUnderItAndMissesTheStripBelowTheRows) {
    // With item 8 on top, y 30 is row 30 / 25 = 1 and so item 9. The strip from 200 to 209 and
    // rows past the last item are consumed without selecting: 103 / 25 is row 4, and 16 + 4 = 20
    // does not exist. With item 3 on top the tap picks item 4, and the first item snaps to 0, the
    // start of that item's page. A press selects but only a release sends UMSG_LIST_TAPPED.
    struct Case {
        const char* name;
        int16_t page, first;
        uint32_t id;
        int32_t y;
        int consumed;
        int16_t selectedAfter, firstAfter;
        UIMsgs msgs;
    } cases[] = {
        {"release on a row", 1, 8, MSG_PEN_UP, 30, 1, 9, 8, {{UMSG_LIST_TAPPED, 9}}},
        {"press on a row", 1, 8, MSG_PEN_DOWN, 30, 1, 9, 8, {}},
        {"strip below the last row", 0, 0, MSG_PEN_UP, 205, 1, 2, 0, {}},
        {"above the list", 0, 0, MSG_PEN_UP, -1, 0, 2, 0, {}},
        {"below the last item", 2, 16, MSG_PEN_UP, 4 * kRow + 3, 1, 2, 16, {}},
        {"first shown off the grid", 0, 3, MSG_PEN_UP, 30, 1, 4, 0, {{UMSG_LIST_TAPPED, 4}}},
        {"a move is not handled", 0, 0, MSG_PEN_MOVE, 30, 0, 2, 0, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // 210 pixels high: eight rows and a 10-pixel strip.
        auto list = Make(0, 20, 210);
        Place(*list, 2, k.page, k.first);
        log.Clear();
        EXPECT_EQ(k.consumed, list->MSGHandle(UIPenMsg(k.id, 50, k.y)));
        EXPECT_EQ(k.selectedAfter, list->GetIndex());
        EXPECT_EQ(k.firstAfter, list->GetPageIndex());
        EXPECT_EQ(k.msgs, log.Take());
    }
}

TEST_F(ListTest, ARowMoveFlushesTwoRowsAndAPageTurnTheList) {
    auto list = MakePaged(0, 20);
    Place(*list, 3, 0, 0);
    // Drops whatever Place flushed, so that only the key's repaint is counted.
    root->TakeFlushes();
    list->MSGHandle(UIKey(KEY_DOWN));
    const auto rows = root->TakeFlushes();
    ASSERT_EQ(2u, rows.size()) << Rects(rows);
    EXPECT_TRUE(Same({kX, kY + 3 * kRow, kW, kRow}, rows[0])) << Rects(rows);
    EXPECT_TRUE(Same({kX, kY + 4 * kRow, kW, kRow}, rows[1])) << Rects(rows);

    Place(*list, 7, 0, 0);
    root->TakeFlushes();
    list->MSGHandle(UIKey(KEY_DOWN));
    const auto page = root->TakeFlushes();
    // Going from item 7 to 8 changes every visible row, so one flush of the whole list replaces
    // the two row flushes.
    ASSERT_EQ(1u, page.size()) << Rects(page);
    EXPECT_TRUE(Same({kX, kY, kW, 8 * kRow}, page[0])) << Rects(page);
}

TEST_F(ListTest, SetIndexToTheCurrentIndexDoesNothing) {
    auto list = MakePaged(0, 20);
    // A new list already stands on index 0, so nothing is repainted.
    list->SetIndex(0, 1);
    EXPECT_TRUE(root->TakeFlushes().empty());

    list->SetIndex(2, 1);
    const auto flushes = root->TakeFlushes();
    // A real change flushes the old row, the new row and then the whole list, unlike a key move
    // within a page.
    ASSERT_EQ(3u, flushes.size()) << Rects(flushes);
    EXPECT_TRUE(Same({kX, kY, kW, kRow}, flushes[0]));
    EXPECT_TRUE(Same({kX, kY + 2 * kRow, kW, kRow}, flushes[1]));
    EXPECT_TRUE(Same({kX, kY, kW, 8 * kRow}, flushes[2]));
    EXPECT_TRUE(log.All().empty());

    // 20 is one past the last item and -2 lies below -1, the value that clears the selection.
    for (int16_t ignored : {int16_t{20}, int16_t{-2}}) {
        list->SetIndex(ignored, 1);
        EXPECT_EQ(2, list->GetIndex());
    }
    list->SetIndex(-1, 0);
    EXPECT_EQ(-1, list->GetIndex());
}

TEST_F(ListTest, ItemsMoveWithTheirIndentsAndEnableWords) {
    auto list = Make(0, 0, 200);
    for (int i = 0; i < 4; ++i) {
        list->Add(i * 10, Name(i).c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr);
    }
    // A null text adds nothing and returns 0, so the list stays at four items.
    EXPECT_EQ(0, list->Add(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, u"x", u"y"));
    list->SetEnable(1, 5);
    // This gives the order 0, 2, 1, 3, and the 5 goes along with item 1. The moves past either end
    // and the deletes outside 0 to 3 change nothing.
    list->ListDown(1);
    list->ListUp(0);
    list->ListDown(3);
    list->Delete(4);
    list->Delete(-1);
    // Gives item 3 the word 7, clears the others' words and moves item 3 to the top.
    EXPECT_EQ(0, list->SetOneEnable(3, 7));
    // Order now: 3 (enabled, at the top), 0, 2, 1 (its 5 cleared by SetOneEnable).
    const int expected[] = {3, 0, 2, 1};
    for (int16_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Name(expected[i]), list->GetItem(i)->text);
        EXPECT_EQ(i == 0 ? 7 : 0, list->GetItem(i)->enable);
    }
    surface.Clear();
    list->Show(&surface, {0, 0});
    const auto texts = surface.CallsOf("text");
    // The top row's text starts at its item's indent, 30.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ("40 26 11#17.17.17", texts[0].args);
    EXPECT_EQ(0, list->SetEnable(4, 1));
    list->Delete(0);
    EXPECT_EQ(3, list->GetListCount());
    EXPECT_EQ(Name(0), list->GetItem(0)->text);
}

TEST_F(ListTest, EnableWordChoosesThePicture) {
    auto list = Make(0, 0, 200);
    KJResImage* first = Sprite(210);
    KJResImage* second = Sprite(208);
    list->Add(u"A", nullptr, nullptr, nullptr, second, nullptr, nullptr, nullptr);
    list->Add(u"B", first, nullptr, nullptr, second, nullptr, nullptr, nullptr);
    auto pictures = [&]() {
        surface.Clear();
        list->Show(&surface, {0, 0});
        std::vector<const void*> out;
        for (const auto& call : surface.CallsOf("sprite")) {
            out.push_back(call.picture);
        }
        return out;
    };
    // At word 0 the second picture is drawn, even for B, which has both.
    EXPECT_EQ((std::vector<const void*>{second, second}), pictures());
    list->SetEnable(0, 1);
    list->SetEnable(1, 1);
    // At word 1 the first picture is drawn. A has none and does not fall back on its second, so
    // one sprite is left.
    EXPECT_EQ((std::vector<const void*>{first}), pictures());
}

TEST_F(ListTest, SelectionFillFollowsFocusAndAddTurnsTheFillsBackOn) {
    auto list = MakePaged(0, 3);
    list->SetIndex(1, 0);
    auto fills = [&]() {
        surface.Clear();
        list->Show(&surface, {0, 0});
        std::vector<std::string> out;
        for (const auto& call : surface.CallsOf("fill")) {
            out.push_back(call.args);
        }
        return out;
    };
    // The selected row 1 starts at 20 + 25 = 45. Its fill is the only one, as the list paints no
    // background.
    EXPECT_EQ(std::vector<std::string>{"10,45,200,25 #17.17.17"}, fills());
    list->SetFocus(1);
    EXPECT_EQ(std::vector<std::string>{"10,45,200,25 #0.255.0"}, fills());
    list->SetDisPlayNoFoucusBack(0, 0);
    EXPECT_TRUE(fills().empty());
    list->Add(u"more", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(1u, fills().size());
}

TEST_F(ListTest, OnlyANamedItemTakesTheIndexColour) {
    auto list = MakePaged(0, 260);
    // Item 255, the highest value of a byte, goes on the top row; until an item is named for the
    // colour it must keep the normal font.
    list->SetPageIndex(255, 0);
    auto fontOfTopRow = [&]() {
        surface.Clear();
        list->Show(&surface, {0, 0});
        const auto texts = surface.CallsOf("text");
        // A text call is recorded as x, y and font, so the part after the last space is the font.
        return texts.empty() ? std::string() : texts[0].args.substr(texts[0].args.rfind(' ') + 1);
    };
    EXPECT_EQ("11#17.17.17", fontOfTopRow());
    list->SetIndexColor(255, {200, 0, 0, 0});
    EXPECT_EQ("12#200.0.0", fontOfTopRow());
}

TEST_F(ListTest, RowHeightOfZeroOrLessIsIgnored) {
    auto list = Make(0, 5, 200);
    // The row height divides the list height and the pen's y, so 0 and below must leave the 25 in
    // place.
    list->SetHeight(0);
    list->SetHeight(-4);
    EXPECT_EQ(kRow, list->GetHeight());
    // Now 200 / 40 gives 5 rows, and the tap at 85 falls on row 85 / 40 = 2.
    list->SetHeight(40);
    EXPECT_EQ(40, list->GetHeight());
    EXPECT_EQ(5, list->GetRowsPerPage());
    // A tap is still answered after the change.
    EXPECT_EQ(1, list->MSGHandle(UIPenMsg(MSG_PEN_UP, 5, 85)));
    EXPECT_EQ(2, list->GetIndex());
}

} // namespace
