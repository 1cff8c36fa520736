// The reading screen on the real root board with the synthetic skin, the builder's files and the
// recording network side; input goes in as the main window posts it.
#include "magazine/KJMagShow.h"
#include "core/KJCommList.h"
#include "core/KJGStatus.h"
#include "core/KJLoadList.h"
#include "core/KJMsgID.h"
#include "core/KJResImage.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "magazine/KJMag.h"
#include "magazine/KJMagMainMenu.h"
#include "magazine/KJMagMarkMenu.h"
#include "net/KJNetDef.h"
#include "tests/magazine/KJMagFiles.h"
#include "tests/magazine/KJMagShowFixture.h"
#include "tests/support/KJFakeMagNet.h"
#include "tests/support/KJProgramDirFixture.h"
#include "tests/support/KJUiFixture.h"
#include "ui/UIButton.h"
#include "ui/UIFlash.h"
#include "ui/UIMsgID.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
// Drives the reading screen with pen, key and system messages, then checks its state, its child
// controls and the pixels it painted. A test opens a built issue at a page, sends input and reads
// the outcome from the document, the menus or the colour slot found at a screen point. Download
// answers are played by first overwriting the issue file with a later snapshot and then handing
// the screen the matching message; that order matters, since the new pages are read from the file.
// Reading status, user and load list are reached through singletons, so their contents outlive a
// single screen.
constexpr uint32_t kStreamIssue = 5150;

TEST_F(KJMagShowTest, LayoutBySlotColours) {
    Open("ten.tpub", 1);
    struct Probe {
        int32_t x, y;
        int slot;
    } probes[] = {{3, 3, 37}, {2, 305, 216}, {238, 305, 218}};
    // Each point lies inside a different control, so a control that moved or took another picture
    // shows up as a wrong slot number at its point.
    for (const Probe& p : probes) {
        EXPECT_EQ(SlotAt(p.x, p.y), p.slot) << p.x << "," << p.y;
    }
    EXPECT_FALSE(Shown(show->GetZoomButton())) << "4 x 4 pictures on a 240 x 320 design";
    EXPECT_EQ(show->GetMainMenu()->GetRect().y, 24);
    // Six rows of 24 pixels plus 10 more make 154; the bookmark menu follows the same formula with
    // its own row count.
    EXPECT_EQ(show->GetMainMenu()->GetRect().h, 154);
    EXPECT_FALSE(Shown(show->GetMainMenu()));
    EXPECT_EQ(show->GetMarkMenu()->GetRect().x, 81);
    // The bookmark menu starts level with item 4 of the main menu, the item that opens it: 24 + 4
    // * 24 = 120.
    EXPECT_EQ(show->GetMarkMenu()->GetRect().y, 120);
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), show.get());
}

TEST_F(KJMagShowTest, BusyAnimationStandsInForTheRightButton) {
    Open("partial.tpub", 1);
    // Pages 0, 1 and 4 of this issue are downloaded, so the step right from page 1 passes over 2
    // and 3.
    Key(KEY_RIGHT);
    EXPECT_EQ(Page(), 4) << "page 2 not downloaded: the nearest after it";
    ASSERT_NE(show->GetFlash(), nullptr);
    EXPECT_EQ(show->GetFlash()->GetRect().x, 223);
    EXPECT_EQ(show->GetFlash()->GetRect().y, 298);
    EXPECT_EQ(show->GetFlash()->GetRun(), 1);
    // The button and the running animation exclude each other: with no later page to turn to, the
    // screen holds no right button at all, not just a hidden one.
    EXPECT_EQ(show->GetRightButton(), nullptr);
}

// One page turn: the issue and page to open, the input, and what the screen must look like
// afterwards.
struct Turn {
    const char* file;
    uint16_t start;
    const char* input; // "right", "left", "prev" (tap), "next" (tap)
    int page;
    bool prevShown;
    int rightSlot; // 218 next kind, 77 first-page kind, 0 busy animation
    // Pages whose priority the turn raises on the network side, in order. A step right names the
    // page wanted, not the one reached: from page 1 of partial.tpub it lists 2 although the reader
    // lands on 4.
    std::vector<uint16_t> hot;
};

class KJMagShowTurnTest : public KJMagShowTest, public testing::WithParamInterface<Turn> {};

TEST_P(KJMagShowTurnTest, Turns) {
    const Turn& t = GetParam();
    Open(t.file, t.start);
    // Drops whatever opening the issue recorded, so the final comparison sees only the requests of
    // this turn.
    net.hotPages.clear();
    std::string in = t.input;
    if (in == "right" || in == "left") {
        Key(in == "right" ? KEY_RIGHT : KEY_LEFT);
    } else {
        // The two x values fall in the bottom left and bottom right corners, where the
        // previous-page and right buttons lie.
        Tap(in == "prev" ? 3 : 236, 312);
    }
    EXPECT_EQ(Page(), t.page);
    EXPECT_EQ(Shown(show->GetPrevButton()), t.prevShown);
    if (t.rightSlot == 0) {
        EXPECT_EQ(show->GetRightButton(), nullptr);
        ASSERT_NE(show->GetFlash(), nullptr);
        EXPECT_EQ(show->GetFlash()->GetRun(), 1);
    } else {
        ASSERT_TRUE(Shown(show->GetRightButton()));
        EXPECT_EQ(SlotAt(238, 305), t.rightSlot);
        // The width tells the two kinds apart as well as the picture does: 21 pixels for the
        // first-page button, 17 for the next-page button.
        EXPECT_EQ(show->GetRightButton()->GetRect().w, t.rightSlot == 77 ? 21 : 17);
    }
    EXPECT_EQ(net.hotPages, t.hot);
}

// The rows cover both ends of the issue. Going right from page 9 wraps to page 0 and raises no
// priority, while going left from page 0 wraps to page 9 and raises that page. Page 0 is the one
// place where the previous-page button is hidden.
INSTANTIATE_TEST_SUITE_P(
    Table, KJMagShowTurnTest,
    testing::Values(Turn{"ten.tpub", 0, "right", 1, true, 218, {1}},
                    Turn{"ten.tpub", 0, "next", 1, true, 218, {1}},
                    Turn{"ten.tpub", 8, "right", 9, true, 77, {9}},
                    Turn{"ten.tpub", 9, "right", 0, false, 218, {}},
                    Turn{"ten.tpub", 1, "left", 0, false, 218, {0}},
                    // A release on the hidden previous-page button of page 0 still turns back.
                    Turn{"ten.tpub", 0, "prev", 9, true, 77, {9}},
                    // A downloaded page follows (page 5): a next-page button.
                    Turn{"partial.tpub", 0, "right", 1, true, 218, {1}},
                    Turn{"partial.tpub", 1, "right", 4, true, 0, {2}}),
    [](const testing::TestParamInfo<Turn>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so the name
        // is cut at the dot: "ten.tpub" from page 0 with "right" becomes ten_0_right.
        std::string file = info.param.file;
        return file.substr(0, file.find('.')) + "_" + std::to_string(info.param.start) + "_" +
               info.param.input;
    });

TEST_F(KJMagShowTest, ZoomOnALargePage) {
    OpenHearth(2);
    ASSERT_TRUE(Shown(show->GetZoomButton())) << "a 480 x 640 page offers zoom";
    EXPECT_EQ(SlotAt(236, 4), 42);
    EXPECT_NE(show->GetMainMenu()->IsButtonEnable(3), 0);
    // This point lies on the zoom button, whose picture changes from slot 42 to slot 43 while the
    // page is zoomed.
    Tap(230, 5);
    ASSERT_EQ(show->IsZoomed(), 1);
    EXPECT_EQ(SlotAt(236, 4), 43);
    EXPECT_FALSE(Shown(show->GetPrevButton()));
    EXPECT_FALSE(Shown(show->GetRightButton()));
    EXPECT_EQ(show->GetMainMenu()->IsButtonEnable(1), 0) << "no read-mode switch while zoomed";
    EXPECT_EQ(show->GetMainMenu()->IsButtonEnable(3), 1);
    // Item 3 zooms out again.
    Tap(3, 3);
    ASSERT_TRUE(show->IsMainMenuOpen());
    // Rows start at y 24 and are 24 high, so y 101 falls in item 3, which covers 96 to 119.
    Tap(40, 24 * 4 + 5);
    EXPECT_EQ(show->IsZoomed(), 0);
    EXPECT_FALSE(show->IsMainMenuOpen());
    EXPECT_TRUE(Shown(show->GetPrevButton()));
    EXPECT_EQ(SlotAt(236, 4), 42);
}

// Pins the drag thresholds, which differ by direction: a move of 10 to the left already counts,
// the same move to the right does not. The view origin moves against the pen, so dragging up from
// y 100 to 80 adds one step to its y.
TEST_F(KJMagShowTest, DragTable) {
    struct Drag {
        _zTPOINT down, move;
        int dx, dy; // steps of the view origin
    } drags[] = {
        {{100, 100}, {110, 100}, 0, 0}, // exactly 10 right: dead zone
        {{100, 100}, {90, 100}, 1, 0},  // exactly 10 left: one step
        {{100, 100}, {100, 80}, 0, 1},
        {{0, 100}, {50, 80}, 0, 1}, // last x 0: vertical only
    };
    for (const Drag& d : drags) {
        // Each row reopens the issue, because the expected origins are counted from zero and a
        // former drag would shift them.
        Close();
        OpenHearth(2);
        Tap(230, 5);
        ASSERT_EQ(show->IsZoomed(), 1);
        Send(MSG_PEN_DOWN, d.down.x, d.down.y);
        Send(MSG_PEN_MOVE, d.move.x, d.move.y);
        _zTPOINT view = show->GetViewOrigin();
        // One step is the size of the slot 35 cursor picture, so the expected origin is taken from
        // the skin instead of being a fixed number.
        EXPECT_EQ(view.x, d.dx * Sprite(35)->width()) << d.move.x;
        EXPECT_EQ(view.y, d.dy * Sprite(35)->height()) << d.move.y;
        // The release after a drag is no tap: the page stays zoomed where it was.
        Send(MSG_PEN_UP, d.move.x, d.move.y);
        EXPECT_EQ(show->IsZoomed(), 1);
        EXPECT_EQ(show->GetViewOrigin().x, view.x);
    }
}

// In zoom, one key-down moves either the cursor or the view by one cursor size, never both here:
// down and up change the cursor's y, while right leaves its x alone and shifts the view origin.
TEST_F(KJMagShowTest, KeyDownsMoveTheZoomCursor) {
    OpenHearth(2);
    Tap(230, 5);
    ASSERT_EQ(show->IsZoomed(), 1);
    _zTPOINT c0 = show->GetCursor();
    Send(MSG_KEY_DOWN, KEY_DOWN);
    EXPECT_EQ(show->GetCursor().y, c0.y + Sprite(35)->height());
    // Right of the middle the view moves, not the cursor.
    Send(MSG_KEY_DOWN, KEY_RIGHT);
    EXPECT_EQ(show->GetCursor().x, c0.x);
    EXPECT_EQ(show->GetViewOrigin().x, Sprite(35)->width());
    Send(MSG_KEY_DOWN, KEY_UP);
    EXPECT_EQ(show->GetCursor().y, c0.y);
}

// Every press is a key-down and a key-up; the key-ups of the first four open and close the
// focused area, the fifth key-down frames every area instead until the alarm.
TEST_F(KJMagShowTest, TheFifthSelectFramesEveryAreaUntilTheAlarm) {
    OpenHearth(2);
    ASSERT_EQ(show->GetMag()->GetAreaNum(0), 3);
    // A deep copy is needed, since the screen goes on painting into the surface and the test
    // compares later states with this one.
    const QImage plain = surface.GetPixmap()->copy();
    // The page's two lower boxes on the screen (design 480 x 640 halved); the top one is
    // focused, so it shows its frame all along.
    const _zTRECT boxes[] = {{12, 190, 100, 100}, {128, 190, 100, 100}};
    // Counts the boxes that have gained a frame by looking at the four columns just left of each.
    // For the first box these are x 8 to 11 over rows 186 to 293, 432 pixels in all, and more than
    // 50 of them must differ from the plain picture. Small changes nearby therefore do not pass
    // for a frame.
    auto frameShown = [&](const QImage& img) {
        int shown = 0;
        for (const _zTRECT& r : boxes) {
            int changed = 0;
            for (int y = r.y - 4; y < r.y + r.h + 4; ++y) {
                for (int x : {r.x - 4, r.x - 3, r.x - 2, r.x - 1}) {
                    changed += img.pixel(x, y) != plain.pixel(x, y) ? 1 : 0;
                }
            }
            shown += changed > r.h / 2 ? 1 : 0;
        }
        return shown;
    };
    for (int press = 1; press <= 4; ++press) {
        // A result of 0 means the key-down was not consumed, so the key-up that follows still
        // works on the focused area. The fifth key-down returns non-zero instead.
        EXPECT_EQ(Send(MSG_KEY_DOWN, KEY_SELECT), 0) << press;
        Key(KEY_SELECT);
        EXPECT_EQ(show->GetMag()->GetAreaStatus(), press % 2) << "opened, closed, ...";
    }
    EXPECT_EQ(AreaAlarms(), 0u);
    EXPECT_NE(Send(MSG_KEY_DOWN, KEY_SELECT), 0);
    Key(KEY_SELECT);
    EXPECT_EQ(show->GetMag()->GetAreaStatus(), 0) << "the fifth opens nothing";
    EXPECT_EQ(frameShown(*surface.GetPixmap()), 2);
    size_t rang = 0;
    // The sink may be woken by messages other than the area alarm, so the wait is repeated until
    // the alarm is counted. The limit of 100 rounds ends the loop if it never comes, and the
    // assertion below then fails.
    for (int i = 0; i < 100 && rang == 0; ++i) {
        sink->WaitForCount(1);
        rang = AreaAlarms();
    }
    ASSERT_EQ(rang, 1u);
    // The sink only collects the alarm; the test passes it to the screen itself, which is what
    // removes the frames.
    show->OnSysMSGHandle({MSG_TIMER_FIRED, TIMER_AREA_FRAME, 0, 0});
    EXPECT_EQ(frameShown(*surface.GetPixmap()), 0);
    // Comparing the whole image shows that nothing of the frames is left anywhere, not only at the
    // probed columns.
    EXPECT_EQ(*surface.GetPixmap(), plain);
}

TEST_F(KJMagShowTest, NoFramesWhileAnAreaIsOpenOrOnACataloguePage) {
    OpenHearth(2);
    Key(KEY_SELECT);
    ASSERT_EQ(show->GetMag()->GetAreaStatus(), 1);
    // Six key-downs are one more than it takes to frame the areas on a page with none open, so a
    // count that still ran on would show here.
    for (int press = 0; press < 6; ++press) {
        EXPECT_EQ(Send(MSG_KEY_DOWN, KEY_SELECT), 0) << "the count stops at 4 with an area open";
    }
    Close();
    OpenPath(1);
    EXPECT_EQ(show->GetMag()->GetAreaNum(0), 0) << "the catalogue page";
    // With no areas on the page there is nothing to frame, so no press is consumed and no alarm is
    // started.
    for (int press = 0; press < 6; ++press) {
        EXPECT_EQ(Send(MSG_KEY_DOWN, KEY_SELECT), 0);
    }
    EXPECT_EQ(AreaAlarms(), 0u);
}

// Zoomed, the cursor walks onto an area; Select opens it (no cursor, state 2) and closes it again,
// after which the cursor moves as before.
TEST_F(KJMagShowTest, AnOpenAreaHidesTheZoomCursor) {
    OpenHearth(2);
    Tap(230, 5);
    ASSERT_EQ(show->IsZoomed(), 1);
    // Walks diagonally, down and right by turns, until the cursor state leaves 0. The limit of 40
    // steps keeps a missed area from looping forever; the assertion after the loop catches that
    // case.
    for (int step = 0; step < 40 && show->GetCursorState() == 0; ++step) {
        Send(MSG_KEY_DOWN, step % 2 == 0 ? KEY_DOWN : KEY_RIGHT);
    }
    ASSERT_EQ(show->GetCursorState(), 1);
    const _zTPOINT cursor = show->GetCursor();
    // One pixel in from the cursor's position, so that the probe falls inside its picture and not
    // on its edge.
    const int32_t cx = cursor.x + 1;
    const int32_t cy = cursor.y + 1;
    EXPECT_EQ(SlotAt(cx, cy), 33) << "the cursor over an area";
    Key(KEY_SELECT);
    ASSERT_EQ(show->GetMag()->GetAreaStatus(), 1);
    // The states seen here are 0 off any area, 1 over an area and 2 while an area is open.
    EXPECT_EQ(show->GetCursorState(), 2);
    EXPECT_NE(SlotAt(cx, cy), 33) << "no cursor while the area is open";
    EXPECT_NE(SlotAt(cx, cy), 35);
    Send(MSG_KEY_DOWN, KEY_DOWN);
    EXPECT_EQ(show->GetCursor().y, cursor.y) << "the cursor stays while the area is open";
    Key(KEY_SELECT);
    EXPECT_EQ(show->GetMag()->GetAreaStatus(), 0);
    EXPECT_EQ(show->GetCursorState(), 1) << "back over the area it closed";
    EXPECT_EQ(SlotAt(cx, cy), 33);
    Send(MSG_KEY_DOWN, KEY_UP);
    EXPECT_NE(show->GetCursor().y, cursor.y) << "and it moves again";
}

TEST_F(KJMagShowTest, MainMenuKeysAndPen) {
    KJMagMainMenu menu(0);
    // With item 3 disabled the focus jumps over it both ways: down from 2 gives 4, and up from 4
    // gives 2. The steps below also wrap round the ends, up from 0 to 5 and down from 5 to 0.
    menu.SetButtonEnable(3, 0);
    struct Step {
        uint32_t key;
        uint16_t index;
        int consumed;
    } steps[] = {{KEY_DOWN, 1, 1}, {KEY_DOWN, 2, 1},  {KEY_DOWN, 4, 1}, {KEY_UP, 2, 1},
                 {KEY_UP, 1, 1},   {KEY_UP, 0, 1},    {KEY_UP, 5, 1},   {KEY_DOWN, 0, 1},
                 {KEY_LEFT, 0, 0}, {KEY_SELECT, 0, 1}};
    for (const Step& s : steps) {
        EXPECT_EQ(menu.MSGHandle({MSG_KEY_UP, s.key, 0, 0}), s.consumed);
        EXPECT_EQ(menu.GetIndex(), s.index);
    }
    // Empties the sink of anything the keys posted, above all by the Select at the end, so each
    // pen row sees only its own messages.
    sink->Take();
    struct Pen {
        int32_t y;
        // Whether the release is consumed; the item is (y - 24) / 24, so 47 is still item 0 and 48
        // is item 1. Nothing is chosen at 23 above the rows, at 96 on the disabled item 3, or at
        // 168 just below the sixth row.
        int consumed;
        int item;
    } pens[] = {{23, 0, -1}, {24, 1, 0},  {47, 1, 0},     {48, 1, 1},
                {71, 1, 1},  {96, 0, -1}, {24 * 7, 0, -1}};
    for (const Pen& p : pens) {
        EXPECT_EQ(menu.MSGHandle({MSG_PEN_UP, 10, static_cast<uintptr_t>(p.y), 0}), p.consumed)
            << p.y;
        std::vector<_zTMSG> got;
        // Other messages may be posted along with the choice, so only the chosen-item messages are
        // kept and counted.
        for (const _zTMSG& m : sink->Take()) {
            if (m.id == MENU_ITEM_CHOSEN) {
                got.push_back(m);
            }
        }
        if (p.item < 0) {
            EXPECT_TRUE(got.empty()) << p.y;
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << p.y;
        EXPECT_EQ(got[0].id, MENU_ITEM_CHOSEN);
        EXPECT_EQ(got[0].p1, 0u);
        EXPECT_EQ(got[0].p2, static_cast<uintptr_t>(p.item));
    }
}

TEST_F(KJMagShowTest, MenuOpensAndCloses) {
    Open("ten.tpub", 1);
    Tap(3, 3);
    EXPECT_TRUE(show->IsMainMenuOpen());
    EXPECT_TRUE(Shown(show->GetMainMenu()));
    EXPECT_EQ(SlotAt(3, 3), 37);
    EXPECT_EQ(SlotAt(3, 24 + 3), 10) << "item 0, focused, under the menu button";
    Tap(200, 200);
    EXPECT_FALSE(show->IsMainMenuOpen()) << "a release outside closes it";
    EXPECT_EQ(Page(), 1) << "and is no tap on the page";
    // Soft left opens, item 4 with Right opens the bookmark menu, soft right closes them.
    Key(KEY_SOFT_LEFT);
    EXPECT_TRUE(show->IsMainMenuOpen());
    // Item 3 (zoom) is disabled on these small pages: three steps reach item 4.
    for (int i = 0; i < 3; ++i) {
        Key(KEY_DOWN);
    }
    EXPECT_EQ(show->GetMainMenu()->GetIndex(), 4);
    Key(KEY_RIGHT);
    EXPECT_TRUE(show->IsMarkMenuOpen());
    // Left closes just the bookmark menu and gives control back to the main menu, which a second
    // key then closes.
    Key(KEY_LEFT);
    EXPECT_FALSE(show->IsMarkMenuOpen());
    EXPECT_TRUE(show->IsMainMenuOpen());
    Key(KEY_SOFT_RIGHT);
    EXPECT_FALSE(show->IsMainMenuOpen());
    EXPECT_EQ(Page(), 1);
}

TEST_F(KJMagShowTest, MenuItems) {
    // Page 0 of this issue is the catalogue, and starting from page 2 makes the jump to it
    // visible.
    Open("catalogue.tpub", 2);
    Tap(3, 3);
    Tap(40, 24 * 3 + 5); // item 2: the catalogue
    EXPECT_EQ(Page(), 0);
    EXPECT_FALSE(show->IsMainMenuOpen());
    // The catalogue page cannot be zoomed, so both ways into zoom, the button and item 3, must be
    // off after the jump.
    EXPECT_FALSE(Shown(show->GetZoomButton()));
    EXPECT_EQ(show->GetMainMenu()->IsButtonEnable(3), 0);
    EXPECT_EQ(show->GetMainMenu()->GetIndex(), 0);

    Tap(3, 3);
    Tap(40, 24 * 2 + 5); // item 1: the read mode
    EXPECT_EQ(show->GetMag()->GetReadMode(), 1u);

    Tap(3, 3);
    // Clears earlier requests, so that the first one found is the one sent on leaving the screen.
    net.posts.clear();
    Tap(40, 24 + 5); // item 0: back to the main screen
    ASSERT_FALSE(net.posts.empty());
    EXPECT_EQ(net.posts[0].id, REQ_STOP_FRONT);
    EXPECT_EQ(net.posts[0].priority, 3u);
    KJGStatus* status = KJGStatus::GetInst();
    // Leaving stores both the issue id and the path of its file, the pair by which reading can be
    // taken up again.
    EXPECT_EQ(status->GetContinueReadID(), show->GetIssueId());
    EXPECT_EQ(std::u16string(status->GetContinueFileName()), KJText(path));
}

TEST_F(KJMagShowTest, BookmarkMenuForEachCount) {
    for (uint16_t marks = 0; marks <= 3; ++marks) {
        Close();
        // The load list outlives the screen, so the record of the former round has to be dropped
        // before a new one is added.
        KJTulVe::GetInst()->GetLoadList()->DeleteList();
        Open("ten.tpub", 0);
        AddRecord(show->GetIssueId(), 77);
        for (uint16_t i = 0; i < marks; ++i) {
            KJGStatus::GetInst()->SetMark(show->GetIssueId(), u"mark",
                                          static_cast<uint16_t>(3 + i));
        }
        // The menu is built from the marks that exist at this moment, so it is rebuilt after they
        // are set.
        show->CreatMarkMenu();
        KJMagMarkMenu* menu = show->GetMarkMenu();
        EXPECT_EQ(menu->GetTotalCount(), 2 + marks);
        // Two fixed items plus one per mark: 58 pixels high without marks, 130 with three.
        EXPECT_EQ(menu->GetRect().h, (2 + marks) * 24 + 10);
        EXPECT_EQ(menu->CanAddMark(), marks < 3 ? 1 : 0);
        EXPECT_EQ(menu->CanDelMark(), marks > 0 ? 1 : 0);
        // With three marks none can be added, and the focus starts on item 1 instead of item 0.
        EXPECT_EQ(menu->GetIndex(), marks == 3 ? 1 : 0);
        // Marks are numbered from 0, so the index equal to their count is the first one past the
        // end and gives null.
        EXPECT_EQ(menu->GetMarkText(static_cast<int16_t>(marks)), nullptr);
    }
}

TEST_F(KJMagShowTest, BookmarkItemLoadsItsPageWithTheRefresh) {
    Open("ten.tpub", 0);
    AddRecord(show->GetIssueId(), 77);
    KJGStatus::GetInst()->SetMark(show->GetIssueId(), u"five", 5);
    show->CreatMarkMenu();
    Tap(3, 3);
    Tap(40, 24 * 5 + 5); // item 4 opens the bookmark menu beside it
    ASSERT_TRUE(show->IsMarkMenuOpen());
    // Rows of this menu start at y 120: 173 is 53 below that, hence the third row, which follows
    // the two fixed items.
    Tap(100, 120 + 2 * 24 + 5); // its item 2: bookmark 0
    EXPECT_EQ(Page(), 5);
    EXPECT_TRUE(Shown(show->GetPrevButton())) << "off page 0 the previous-page button shows";
    EXPECT_TRUE(Shown(show->GetRightButton()));
    EXPECT_FALSE(show->IsMarkMenuOpen());
    EXPECT_FALSE(show->IsMainMenuOpen());
}

TEST_F(KJMagShowTest, MagazineIdIsTheRecordsSecondWord) {
    path = Root() + "/issue.tpub";
    KJWriteFile(path, KJMagFixture("ten.tpub"));
    // The unrelated record goes in first, so a lookup that took the first record instead of
    // matching the issue id would return 1.
    AddRecord(999, 1);
    AddRecord(5150, 4242);
    OpenPath(0);
    EXPECT_EQ(show->GetIssueId(), 5150u);
    EXPECT_EQ(show->GetMagazineId(), 4242u);
}

TEST_F(KJMagShowTest, DownloadAnswersFollowTheAppender) {
    path = Root() + "/issue.tpub";
    KJWriteFile(path, KJMagFixture("stream/0.tpub"));
    // The second argument opens the issue as still downloading, which makes the screen act on the
    // answers that follow.
    OpenPath(0, 1);
    SysMSGInterface* screen = show.get();
    // The index arrives.
    KJWriteFile(path, KJMagFixture("stream/1.tpub"));
    uint16_t before = show->GetMag()->GetMaxCnt();
    screen->OnSysMSGHandle({ANS_PAGE_INDEX, 999, 6, 0});
    EXPECT_EQ(show->GetMag()->GetMaxCnt(), before) << "another issue's index is ignored";
    screen->OnSysMSGHandle({ANS_PAGE_INDEX, kStreamIssue, 6, 0});
    EXPECT_EQ(show->GetMag()->GetMaxCnt(), 6);
    EXPECT_NE(show->GetFlash(), nullptr) << "no later page yet";
    // Page 4 arrives first, the one asked for.
    KJWriteFile(path, KJMagFixture("stream/2.tpub"));
    screen->OnSysMSGHandle({ANS_FRONT_PROGRESS, kStreamIssue, 4, 0});
    // An arrival for another issue must not turn the page, even though the file already holds page
    // 4.
    screen->OnSysMSGHandle({ANS_PAGE_ARRIVED, 999, 4, 0});
    EXPECT_EQ(Page(), 0);
    // The message counts pages from 1 and the document from 0, so arrival 4 shows page index 3,
    // and arrival 6 below shows index 5.
    screen->OnSysMSGHandle({ANS_PAGE_ARRIVED, kStreamIssue, 4, 0});
    EXPECT_EQ(Page(), 3);
    EXPECT_TRUE(Shown(show->GetPrevButton())) << "the arrival refreshes the buttons";
    EXPECT_EQ(show->GetFlash()->GetRun(), 1) << "pages 5 and 6 are still awaited";
    // The rest arrives; on the last page the right button is the first-page kind.
    KJWriteFile(path, KJMagFixture("stream/6.tpub"));
    screen->OnSysMSGHandle({ANS_PAGE_ARRIVED, kStreamIssue, 6, 0});
    EXPECT_EQ(Page(), 5);
    ASSERT_NE(show->GetRightButton(), nullptr);
    EXPECT_EQ(show->GetRightButton()->GetRect().w, 21);
    // The animation object may stay once the button is back, but it must no longer run.
    EXPECT_EQ(show->GetFlash()->GetRun(), 0);
    screen->OnSysMSGHandle({ANS_FRONT_DONE, kStreamIssue, 0, 0});
}

TEST_F(KJMagShowTest, ProgressIgnoredWithoutStreaming) {
    path = Root() + "/issue.tpub";
    KJWriteFile(path, KJMagFixture("stream/1.tpub"));
    OpenPath(0, 0);
    uint16_t before = show->GetMag()->GetPageCnt();
    // The file does grow here, so an unchanged count shows that the message was ignored, not that
    // there was nothing new to read.
    KJWriteFile(path, KJMagFixture("stream/2.tpub"));
    show->OnSysMSGHandle({ANS_FRONT_PROGRESS, kStreamIssue, 4, 0});
    EXPECT_EQ(show->GetMag()->GetPageCnt(), before);
}

TEST_F(KJMagShowTest, DestructionStoresTheReadingPosition) {
    KJUserInfo::GetInst()->SetUserID(42);
    Open("ten.tpub", 4);
    uint32_t issue = show->GetIssueId();
    show->SetTime(9, 5);
    // Hours are written without a leading zero, minutes with two digits.
    EXPECT_EQ(std::u16string(show->GetTime()), u"9:05");
    show->SetTime(12, 30);
    EXPECT_EQ(std::u16string(show->GetTime()), u"12:30");
    Tap(3, 3);
    Tap(40, 24 * 2 + 5); // read mode 1
    // Closing destroys the screen, and that is when the position is written; the search below
    // would find nothing newer if it ran earlier.
    Close();
    std::string stored;
    // Looks for the file by name in the whole tree, so the test does not depend on the directory
    // it is stored in.
    for (const auto& e : std::filesystem::recursive_directory_iterator(Root())) {
        if (e.path().filename() == "privateini.dat") {
            stored = KJReadFile(e.path().string());
        }
    }
    // The size must match the structure exactly before the bytes are copied over it; a shorter
    // file would make the copy read past the end of the string.
    ASSERT_EQ(stored.size(), sizeof(_zTPRIVATEINI));
    _zTPRIVATEINI ini{};
    memcpy(&ini, stored.data(), sizeof(ini));
    EXPECT_EQ(ini.readMode, 1);
    EXPECT_EQ(ini.continueMagId, issue);
    EXPECT_EQ(ini.continuePage, 4);
}
} // namespace
