// The real kjreader logged in against the local service (a registered device started again, which
// logs in by itself): the main screen's tab bar, arrows and background against the deployed skin
// sheets, and moving between the tabs by keys, by a tap on an arrow and the wrap from tab 0 to
// tab 4, seen in the window's dumps.
#include "core/KJSkinTable.h"
#include "tests/e2e/KJReaderFixture.h"

#include <QImage>

#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint16_t kTabFace = 105;
constexpr uint16_t kFocusedTabFace = 100;
constexpr uint16_t kRightArrow = 102;
constexpr uint16_t kLeftArrow = 103;
// The tab bar starts beside the left arrow; its names (descenders too) are drawn above this row,
// and neighbouring faces meet over the outer columns.
constexpr int kBarX = 10;
constexpr int kTabWidth = 44;
constexpr int kBelowNames = 28;
constexpr int kFaceEdge = 4;

_zTRECT SpriteRect(uint16_t slot) {
    size_t count = 0;
    const KJSkinSprite* sprites = KJSkinSprites(count);
    for (size_t i = 0; i < count; ++i) {
        if (sprites[i].slot == slot) {
            return sprites[i].rect;
        }
    }
    return {0, 0, 0, 0};
}

class ReaderMain : public KJReaderFixture {
protected:
    void SetUp() override {
        KJReaderFixture::SetUp();
        // The service keeps its accounts only while it runs: one registration per test.
        StartService(false);
        FirstRun(kModes[0], 3000);
        sheet = QImage(QString::fromStdString(std::string(KJ_DIST_DIR) + "/icon/MainUI.png"));
    }
    // Whether the dump shows the sheet's sprite at (x, y), from row top down and without edge
    // columns at either side.
    bool Shows(const QImage& dump, uint16_t slot, int x, int y, int top = 0, int edge = 0) const {
        _zTRECT r = SpriteRect(slot);
        if (r.w == 0 || sheet.isNull() || dump.isNull()) {
            return false;
        }
        for (int dy = top; dy < r.h; ++dy) {
            for (int dx = edge; dx < r.w - edge; ++dx) {
                if (dump.pixel(x + dx, y + dy) != sheet.pixel(r.x + dx, r.y + dy)) {
                    return false;
                }
            }
        }
        return true;
    }
    // The tab whose face below the names is the focused face; -1 for none or more than one.
    int FocusedTab(const QImage& dump) const {
        int focused = -1;
        for (int tab = 0; tab < 5; ++tab) {
            int x = kBarX + kTabWidth * tab;
            bool face = Shows(dump, kFocusedTabFace, x, 0, kBelowNames, kFaceEdge);
            EXPECT_TRUE(face || Shows(dump, kTabFace, x, 0, kBelowNames, kFaceEdge))
                << "tab " << tab;
            if (face) {
                focused = focused < 0 ? tab : 5;
            }
        }
        return focused < 5 ? focused : -1;
    }

    QImage sheet;
};

TEST_F(ReaderMain, TabBarArrowsAndMovesBetweenTabs) {
    LoggedIn({"dump " + Dump("start"), "key right", "wait 300", "key right", "wait 300",
              "dump " + Dump("right2"), "tap 5 17", "wait 500", "dump " + Dump("tapped"),
              "key left", "wait 300", "key left", "wait 500", "dump " + Dump("wrapped"), "quit"},
             3000);
    const std::vector<std::string> commands = Commands();
    ASSERT_GE(commands.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 4),
              (std::vector<std::string>{"get-all-user-id", "register", "login", "login"}))
        << "the second start logs in by itself";
    EXPECT_NE(std::find(commands.begin(), commands.end(), "get-mag-class"), commands.end())
        << "the catalogue tabs ask for their categories";

    QImage start = Image("start");
    ASSERT_FALSE(start.isNull());
    ASSERT_FALSE(sheet.isNull());
    EXPECT_EQ(FocusedTab(start), 0) << "a fresh device starts on the bookcase";
    EXPECT_TRUE(Shows(start, kLeftArrow, 0, 0));
    EXPECT_TRUE(Shows(start, kRightArrow, 230, 0));
    // The view-0 background: the left list's grey, the divider, the white right side.
    EXPECT_EQ(start.pixelColor(30, 150), QColor(228, 228, 228));
    EXPECT_EQ(start.pixelColor(63, 150), QColor(56, 54, 55));
    EXPECT_EQ(start.pixelColor(64, 150), QColor(203, 203, 203));
    EXPECT_EQ(start.pixelColor(150, 150), QColor(255, 255, 255));

    EXPECT_EQ(FocusedTab(Image("right2")), 2);
    EXPECT_EQ(FocusedTab(Image("tapped")), 1) << "the left arrow moves one tab";
    EXPECT_EQ(FocusedTab(Image("wrapped")), 4) << "Left on tab 0 wraps to tab 4";
}

} // namespace
