/*
 * Loads sprite sheets written by the synthetic skin helper and checks which numbered slots end up
 * with a sprite. A slot can be told from the colour its sprite shows, so drawing one and reading a
 * pixel reveals whether it was cut from the right place. The sets load and clear separately: slots
 * 200 to 299 come with the constructor, 100 to 199 with LoadMainRes and 10 to 99 with loadMagRes.
 * The skin files therefore have to be written before a KJMainRes, or the global state that holds
 * one, is created.
 */
#include "core/KJGStatus.h"
#include "core/KJGskin.h"
#include "core/KJImage.h"
#include "core/KJMainRes.h"
#include "core/KJResImage.h"
#include "core/KJScreenImage.h"
#include "tests/support/KJProgramDirFixture.h"
#include "tests/support/KJSyntheticSkin.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

class KJMainResTest : public KJProgramDirFixture {
protected:
    std::string Icons() const { return IconDir(); }

    // Counts the filled slots from first to last, both included.
    static int Loaded(const KJMainRes& res, uint32_t first, uint32_t last) {
        int n = 0;
        for (uint32_t i = first; i <= last; ++i) {
            n += res.GetImage(i) != nullptr ? 1 : 0;
        }
        return n;
    }

    // The slot whose colour a sprite shows when drawn on its own at (0, 0).
    static int DrawnSlot(const KJResImage* sprite) {
        KJScreenImage s(300, 300);
        s.draw(sprite, 0, 0, nullptr);
        return KJSlotOfPixel(s.GetPixmap()->pixel(1, 1));
    }
};

TEST_F(KJMainResTest, EverySheetFillsItsSlots) {
    KJWriteSyntheticSkin(Icons());
    KJMainRes res;
    res.LoadMainRes();
    res.loadMagRes();
    // Sprites are grouped by the sheet they point to; the counts go into a multiset because the
    // map is ordered by address, which varies between runs.
    std::map<const KJImage*, int> perSheet;
    for (uint32_t i = 0; i < 300; ++i) {
        if (const KJResImage* sprite = res.GetImage(i)) {
            ++perSheet[sprite->GetImage()];
        }
    }
    std::multiset<int> counts;
    for (const auto& [sheet, n] : perSheet) {
        counts.insert(n);
    }
    // The eight sheets hold 165 sprites, the same total as the three ranges below: 45 + 51 + 69.
    EXPECT_EQ(counts, (std::multiset<int>{29, 8, 8, 8, 36, 7, 51, 18}));
    EXPECT_EQ(Loaded(res, 0, 9), 0);
    EXPECT_EQ(Loaded(res, 10, 99), 45);
    EXPECT_EQ(Loaded(res, 100, 199), 51);
    EXPECT_EQ(Loaded(res, 200, 299), 69);
    EXPECT_EQ(res.GetImage(300), nullptr);
    EXPECT_EQ(res.GetImage(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(res.GetImage(5), nullptr);
    EXPECT_EQ(res.GetImage(252), nullptr) << "no sprite of the table";
    for (uint32_t slot : {11u, 37u, 103u, 133u, 156u, 201u, 250u, 273u}) {
        EXPECT_EQ(DrawnSlot(res.GetImage(slot)), static_cast<int>(slot));
    }
}

TEST_F(KJMainResTest, WhileReadingTheMainSetIsGone) {
    KJWriteSyntheticSkin(Icons());
    KJMainRes res;
    EXPECT_EQ(Loaded(res, 200, 299), 69) << "the constructor loads the global set";
    EXPECT_EQ(Loaded(res, 10, 199), 0);
    res.LoadMainRes();
    EXPECT_NE(res.GetImage(103), nullptr);
    res.ClearMainRes();
    res.loadMagRes();
    EXPECT_EQ(res.GetImage(103), nullptr);
    KJResImage* face = res.GetImage(10);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetRect()->x, 0);
    EXPECT_EQ(face->GetRect()->y, 0);
    EXPECT_EQ(face->width(), 81);
    EXPECT_EQ(face->height(), 24);
    EXPECT_EQ(DrawnSlot(face), 10);
    EXPECT_EQ(DrawnSlot(res.GetImage(24)), 24);
    res.ClearMagRes();
    EXPECT_EQ(Loaded(res, 10, 99), 0);
    EXPECT_EQ(Loaded(res, 200, 299), 69);
}

TEST_F(KJMainResTest, AMissingSheetStopsItsSet) {
    // The second argument names the sheets to leave out of the skin.
    KJWriteSyntheticSkin(Icons(), {"MainUI.png", "other.png"});
    KJMainRes res;
    res.LoadMainRes();
    res.loadMagRes();
    EXPECT_EQ(Loaded(res, 100, 199), 0) << "StdCtrUI.png follows MainUI.png";
    EXPECT_EQ(Loaded(res, 10, 99), 29) << "parse.png loads, other.png and its mask do not";
    EXPECT_EQ(res.GetImage(33), nullptr);
    EXPECT_EQ(res.GetImage(34), nullptr);
}

TEST_F(KJMainResTest, ABrokenSheetLeavesNoSpriteOfThePicture) {
    KJWriteSyntheticSkin(Icons());
    KJMainRes res;
    res.loadMagRes();
    ASSERT_NE(res.GetImage(10), nullptr);
    // Overwriting the file after a good load makes the second load fail on a sheet that already
    // has sprites.
    std::ofstream(Icons() + "/parse.png", std::ios::binary) << "not a picture";
    res.loadMagRes();
    EXPECT_EQ(Loaded(res, 10, 32), 0) << "the old sprites went with the old sheet";
    // 45 sprites less the 29 of parse.png leaves 16.
    EXPECT_EQ(Loaded(res, 10, 99), 16) << "other.png and its mask stay as they were";
    EXPECT_EQ(DrawnSlot(res.GetImage(71)), 71);
    KJWriteSyntheticSkin(Icons());
    res.loadMagRes();
    EXPECT_EQ(DrawnSlot(res.GetImage(57)), 57);
    EXPECT_EQ(Loaded(res, 10, 99), 45);
}

TEST_F(KJMainResTest, TheGlobalStateKeepsTheSkinAndTheSurfaces) {
    KJWriteSyntheticSkin(Icons());
    KJGStatus* g = KJGStatus::GetInst();
    ASSERT_NE(g->GetMainRes(), nullptr);
    EXPECT_NE(g->GetMainRes()->GetImage(250), nullptr);
    // LoadMainRes has not been called here, so the main set is empty while slot 250 of the global
    // set is filled.
    EXPECT_EQ(g->GetMainRes()->GetImage(100), nullptr);
    ASSERT_NE(g->GetGskin(), nullptr);
    EXPECT_EQ(g->GetGskin()->GetInt32(0), 81);
    g->SetScrArea(240, 320);
    uint16_t w = 0;
    uint16_t h = 0;
    g->GetScrArea(w, h);
    EXPECT_EQ(w, 240);
    EXPECT_EQ(h, 320);
    ASSERT_EQ(g->GetOffImage(), KJScreenImage::GetOffImage());
    EXPECT_EQ(g->GetOffImage()->width(), 240);
    EXPECT_EQ(g->GetOffImage()->height(), 320);
    ASSERT_EQ(g->GetScreenImage(), KJScreenImage::GetScreenImage());
    // SetScrArea sizes the off-screen image but gives the screen image no pixmap.
    EXPECT_EQ(g->GetScreenImage()->GetPixmap(), nullptr);
}
