// Where the pictures of a news item go, page by page, in the cases where a page ends on a
// picture, a caption or the text itself.
#include "screens/content/KJNewsPages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A text page of `lines` lines then the picture pages, as "pic@y:rows" per page; cut pictures
// marked "cut" (shown again next) or "top" (taller than a page).
std::vector<std::string> Walk(int32_t lines, const std::vector<int32_t>& heights,
                              bool textFills = false) {
    // Lays out a page, writes it down and moves on until Forward refuses. The pictures start as
    // loaded and not skipped, and the -1 below says that no further text page follows, so a walk
    // is one text page and then picture pages.
    KJNewsPages pages;
    pages.Reset(true);
    for (int32_t h : heights) {
        pages.Pictures().push_back({h, true, false});
    }
    std::vector<std::string> out;
    // A layout that never came to an end would loop for ever; after 100 pages the test fails
    // instead.
    for (int guard = 0; guard < 100; ++guard) {
        // Laying out comes before Forward, because the layout settles whether there is a next
        // page.
        std::vector<KJNewsPages::Placed> placed =
            pages.IsPicturePage() ? pages.PicturePage()
                                  : pages.TextPage(textFills ? 16 : lines, 16, 17, -1);
        // Stays empty for a page without pictures, which still gets its entry in the result.
        std::string page;
        for (const KJNewsPages::Placed& p : placed) {
            page += (page.empty() ? "" : " ") + std::to_string(p.picture) + "@" +
                    std::to_string(p.y) + ":" + std::to_string(p.rows) +
                    (p.whole ? "" : p.again ? "cut" : "top");
        }
        out.push_back(page);
        if (!pages.Forward()) {
            return out;
        }
    }
    ADD_FAILURE() << "the walk did not end";
    return out;
}

// Positions start at 10 and grow by 17 for a text line and by the height plus 17 for a picture. A
// cut picture ends at 280: after 15 lines it starts at 10 + 15 * 17 = 265, shows 15 rows and comes
// again whole at 10 on the next page. One of 300 rows cannot fit even there, so its top 270 are
// shown and the walk goes on to the next picture.
TEST(KJNewsPages, EveryPictureIsShownWholeOnceInOrder) {
    struct Case {
        const char* name;
        int32_t lines;
        std::vector<int32_t> heights;
        bool textFills;
        std::vector<std::string> pages;
    };
    // A position of 279 with more to come gives no one-row cut; the next picture simply begins the
    // next page.
    const Case cases[] = {
        {"text fills its last page", 16, {50, 60}, true, {"", "0@10:50 1@77:60"}},
        // 10 + 17 * 2 = 44; 44 + 218 + 17 = 279, and 44 + 229 + 17 = 290.
        {"text page ends at 279 with more", 2, {218, 30}, false, {"0@44:218", "1@10:30"}},
        {"text page ends at 290 with more", 2, {229, 30}, false, {"0@44:229", "1@10:30"}},
        {"picture page ends at 279 with more", 15, {40, 252, 30, 20}, false,
         {"0@265:15cut", "0@10:40 1@67:213cut", "1@10:252", "2@10:30 3@57:20"}},
        {"picture page ends at 294 on the last picture", 15, {40, 210}, false,
         {"0@265:15cut", "0@10:40 1@67:210"}},
        {"pictures that fit on the text page", 1, {106, 100, 30}, false,
         {"0@27:106 1@150:100 2@267:13cut", "2@10:30"}},
        {"taller than a page", 15, {300, 40}, false, {"0@265:15cut", "0@10:270top", "1@10:40"}},
        {"253 rows is taller than a page", 0, {253}, false, {"0@10:253"}},
        {"no pictures", 3, {}, false, {""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Walk(c.lines, c.heights, c.textFills), c.pages) << c.name;
    }
}

// After 5 lines picture 0 starts at 95, and the next would start at 95 + 100 + 17 = 212. Picture 2
// is not loaded at first, so the page has no next one. Once it is, its 150 rows from 212 run past
// 280, so it is cut here and repeated on the next page.
TEST(KJNewsPages, APageIsLinkedOnlyOnceItsFirstPictureIsThere) {
    KJNewsPages pages;
    pages.Reset(true);
    pages.Pictures() = {{100, true, false}, {0, false, true}, {150, false, false}, {40, false, false}};
    EXPECT_EQ(pages.TextPage(5, 16, 17, -1).size(), 1u);
    EXPECT_FALSE(pages.HasNext());
    pages.Pictures()[2] = {150, true, false};
    // The skipped picture is passed over; the next one does not fit and begins the next page.
    const std::vector<KJNewsPages::Placed> placed = pages.TextPage(5, 16, 17, -1);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[1].picture, 2u);
    EXPECT_TRUE(placed[1].again);
    ASSERT_TRUE(pages.Forward());
    EXPECT_EQ(pages.PicturePage().size(), 1u) << "picture 3 is not loaded yet";
    EXPECT_FALSE(pages.HasNext());
    pages.Pictures()[3] = {40, true, false};
    // Picture 3 starts at 10 + 150 + 17 = 177 and ends at 217, so both fit and no page follows.
    EXPECT_EQ(pages.PicturePage().size(), 2u);
    EXPECT_FALSE(pages.HasNext());
    EXPECT_TRUE(pages.Back());
    EXPECT_EQ(pages.TextPage(5, 16, 17, -1).size(), 2u) << "laid out again the same";
    EXPECT_EQ(pages.Count(), 2u);
}

// 300 is where the next text page starts. As long as there is one, no picture is placed, even
// though one is loaded and waiting.
TEST(KJNewsPages, TextPagesComeFirst) {
    KJNewsPages pages;
    pages.Reset(true);
    pages.Pictures() = {{40, true, false}};
    EXPECT_TRUE(pages.TextPage(16, 16, 17, 300).empty());
    ASSERT_TRUE(pages.Forward());
    EXPECT_EQ(pages.Start(), 300);
    EXPECT_EQ(pages.TextPage(2, 16, 17, -1).size(), 1u);
    EXPECT_FALSE(pages.HasNext());
    // Reset(false) leaves no page at all, and laying out then places nothing.
    pages.Reset(false);
    EXPECT_FALSE(pages.HasPage());
    EXPECT_TRUE(pages.TextPage(1, 16, 17, -1).empty());
}
}  // namespace
