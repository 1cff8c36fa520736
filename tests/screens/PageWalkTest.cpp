// The walk that places the positions of a page list in the articles of the columns.
#include "screens/content/PageWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Columns of articles given as their page ids; selected flags from sel, article by article.
std::vector<ColumnItemInfo> Columns(const std::vector<std::vector<std::vector<uint32_t>>>& cols,
                                    const std::vector<uint32_t>& sel = {}) {
    std::vector<ColumnItemInfo> out;
    // The counter runs on across columns, so sel is one flat list. With {{{1, 2}, {3}}, {{4}}} and
    // {1, 0, 1}, the flags go to entries 0.0, 0.1 and 1.0.
    size_t n = 0;
    for (const auto& col : cols) {
        ColumnItemInfo c;
        for (const auto& pages : col) {
            ColumnEntryInfo e;
            e.pageIds = pages;
            e.pageCount = static_cast<uint16_t>(pages.size());
            // A sel shorter than the number of articles leaves the remaining flags at 0.
            e.selected = n < sel.size() ? sel[n] : 0;
            ++n;
            c.entries.push_back(e);
        }
        c.entryCount = static_cast<uint16_t>(c.entries.size());
        out.push_back(c);
    }
    return out;
}

// "position:column.entry" for every hit.
std::string Hits(const std::vector<PageWalkHit>& hits) {
    std::string out;
    for (const PageWalkHit& h : hits) {
        out += (out.empty() ? "" : " ") + std::to_string(h.position) + ":" +
               std::to_string(h.column) + "." + std::to_string(h.entry);
    }
    return out;
}
} // namespace

TEST(PageWalkTest, PlacesEveryPositionInItsArticle) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::vector<uint32_t>>> columns;
        std::vector<uint32_t> ids;
        std::string hits;
    } cases[] = {
        {"consecutive pages of one article in one pass", {{{1, 2, 3}}, {{4}}}, {1, 2, 3, 4},
         "0:0.0 1:0.0 2:0.0 3:1.0"},
        {"interleaved columns", {{{1, 3}}, {{2}}}, {1, 2, 3}, "0:0.0 1:1.0 2:0.0"},
        {"unknown ids are left out", {{{1}}, {{2}}}, {9, 2, 8, 1}, "1:1.0 3:0.0"},
        {"pages out of article order", {{{1, 2}}}, {2, 1}, "0:0.0 1:0.0"},
        {"a page in two articles goes to the first", {{{5}, {5}}}, {5}, "0:0.0"},
        {"no columns", {}, {1, 2}, ""},
        {"an empty list", {{{1}}}, {}, ""},
        {"an article without pages", {{{}, {1}}}, {1}, "0:0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no sel given, the articles here carry flag 0 and are still placed, so a pass of -1
        // does not ask for an equal flag.
        EXPECT_EQ(Hits(PageWalk(Columns(c.columns), c.ids, -1)), c.hits);
    }
}

TEST(PageWalkTest, APassTakesOnlyTheArticlesWithItsFlag) {
    const auto columns = Columns({{{1, 2}, {3}}, {{4}}}, {1, 0, 1});
    // A filtered pass still counts positions in the full id list: id 3 is at position 2 and lies
    // in entry 1 of column 0, hence "2:0.1" and not "0:0.1". Id 7 is in no article and appears in
    // neither pass.
    EXPECT_EQ(Hits(PageWalk(columns, {1, 2, 3, 4, 7}, 0)), "2:0.1");
    EXPECT_EQ(Hits(PageWalk(columns, {1, 2, 3, 4, 7}, 1)), "0:0.0 1:0.0 3:1.0");
}
