/*
 * Reads known entries from a default-constructed skin and then indices beyond its tables, pinning
 * what the getters give back there.
 */
#include "core/KJGskin.h"

#include <gtest/gtest.h>

TEST(KJGskin, ValuesInRangeAndPastTheEnd) {
    const KJGskin skin;
    const _zTRECT r = skin.GetRect(5);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 299);
    EXPECT_EQ(r.w, 240);
    EXPECT_EQ(r.h, 21);
    const _zTRECT past = skin.GetRect(9);
    // OR-ing the fields gives 0 only when all four are 0, so one check covers the rectangle.
    EXPECT_EQ(past.x | past.y | past.w | past.h, 0);
    EXPECT_EQ(skin.GetPoint(5).x, 176);
    EXPECT_EQ(skin.GetPoint(8).x | skin.GetPoint(8).y, 0);
    EXPECT_EQ(skin.GetSize(7).w, 44);
    EXPECT_EQ(skin.GetSize(7).h, 34);
    EXPECT_EQ(skin.GetSize(8).w, 220);
    EXPECT_EQ(skin.GetSize(8).h, 34);
    EXPECT_EQ(skin.GetSize(12).w | skin.GetSize(12).h, 0);
    EXPECT_TRUE((skin.GetColor(2) == _zTCOLOR{33, 61, 111, 0}));
    EXPECT_TRUE((skin.GetColor(7) == _zTCOLOR{255, 255, 255, 0}));
    // An index past the colours gives white, not the zeros that the rectangle, point, size and
    // integer getters give.
    EXPECT_TRUE((skin.GetColor(0xFFFFFFFFu) == _zTCOLOR{255, 255, 255, 0}));
    EXPECT_TRUE((skin.GetFont(1).color == _zTCOLOR{180, 180, 180, 0}));
    EXPECT_EQ(skin.GetFont(2).size, 12);
    EXPECT_TRUE((skin.GetFont(2).color == _zTCOLOR{255, 255, 255, 0}));
    EXPECT_EQ(skin.GetInt32(0), 81);
    EXPECT_EQ(skin.GetInt32(11), 232);
    EXPECT_EQ(skin.GetInt32(12), 0);
}
