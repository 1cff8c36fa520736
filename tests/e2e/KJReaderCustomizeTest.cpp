// The real kjreader logged in against the local service with the demo catalogue: Hearth's store
// page, its customise row, the issue's catalogue fetched and the column and article choice shown,
// one article unchecked and the choice confirmed, then the issue downloaded from the bookcase; the
// page list on the card and the pages the service was asked for.
#include "tests/e2e/KJReaderFixture.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
// The edition for this phone's screen class, its pages 1 to 5 (cover, contents, three articles).
constexpr uint32_t kIssue = 30203;
constexpr uint32_t kPageBase = 3020300;
constexpr uint32_t kBerries = kPageBase + 3;
const QColor kBackground{228, 228, 228};
const QColor kFrame{36, 167, 209};

int Differing(const QImage& image, const QRect& r, const QColor& from) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            n += image.pixelColor(x, y) != from ? 1 : 0;
        }
    }
    return n;
}

struct ListEntry {
    uint32_t page;
    uint8_t wanted;
    uint8_t loaded;
};

// The page list file: u32 issue, u16 count, then u32 page id, u8 wanted, u8 downloaded each.
std::vector<ListEntry> Entries(const std::string& bytes, uint32_t& issue) {
    std::vector<ListEntry> out;
    issue = 0;
    if (bytes.size() < 6) {
        return out;
    }
    uint16_t n = 0;
    memcpy(&issue, bytes.data(), 4);
    memcpy(&n, bytes.data() + 4, 2);
    for (size_t k = 0; k < n && 6 + 6 * (k + 1) <= bytes.size(); ++k) {
        ListEntry e{};
        memcpy(&e.page, bytes.data() + 6 + 6 * k, 4);
        e.wanted = static_cast<uint8_t>(bytes[6 + 6 * k + 4]);
        e.loaded = static_cast<uint8_t>(bytes[6 + 6 * k + 5]);
        out.push_back(e);
    }
    return out;
}

// The page numbers of the issue's page requests in the service's log lines.
std::set<uint32_t> AskedPages(const std::vector<std::string>& lines) {
    std::set<uint32_t> out;
    const std::string issue = "\"issue_id\": " + std::to_string(kIssue) + ",";
    for (const std::string& line : lines) {
        const size_t at = line.find("\"pages\": [");
        if (at == std::string::npos || line.find(issue) == std::string::npos) {
            continue;
        }
        std::string pages = line.substr(at + 10, line.find(']', at) - at - 10);
        std::replace(pages.begin(), pages.end(), ',', ' ');
        std::istringstream in(pages);
        for (uint32_t page = 0; in >> page;) {
            out.insert(page);
        }
    }
    return out;
}

class ReaderCustomize : public KJReaderFixture {};

TEST_F(ReaderCustomize, UncheckedArticleIsLeftOutOfTheIssuesPageList) {
    Register();
    // The hot list of the magazine tab down to its fifth title (Hearth), OK; then the action
    // list (on its read row), up to the customisation.
    LoggedIn({"key right", "wait 1500", "key select", "wait 300", "key right", "wait 300",
              "key down", "wait 200", "key down", "wait 200", "key down", "wait 200", "key down",
              "wait 300", "key select", "wait 2500", "key right", "wait 300", "key up",
              "wait 300", DumpStep("actions"), "key select",
              "wait 5000", DumpStep("choice"), "key down", "wait 200", "key select", "wait 300",
              DumpStep("unchecked"), "key left", "wait 300", DumpStep("columns"), "key right",
              "wait 300", "tap 30 308", "wait 500", DumpStep("confirm"), "key select",
              "wait 1500", DumpStep("store"),
              // Its download row, Back, and the bookcase, where queued downloads run.
              "key down", "wait 300", "key down", "wait 300", "key select", "wait 1000",
              DumpStep("added"), "tap 210 308", "wait 1000", "tap 30 17", "wait 12000",
              DumpStep("bookcase"), "quit"},
             40000);

    Image("actions");
    const QImage choice = Image("choice");
    ASSERT_FALSE(choice.isNull());
    EXPECT_EQ(choice.pixelColor(120, 40), kBackground) << "the choice covers the store page";
    EXPECT_EQ(choice.pixelColor(36, 150), kFrame) << "the article view's frame";
    EXPECT_GT(Differing(choice, QRect(197, 75, 8, 10), kBackground), 5) << "the back arrow";
    EXPECT_GT(Differing(choice, QRect(197, 275, 8, 10), kBackground), 5) << "the next column";
    const QImage unchecked = Image("unchecked");
    const QRect firstCheck(38, 96, 16, 16);
    EXPECT_GT(Differing(unchecked, firstCheck, choice.pixelColor(46, 104)), 10)
        << "the first article's check mark went";
    const QImage columns = Image("columns");
    EXPECT_EQ(columns.pixelColor(12, 150), kFrame) << "the column view's frame";
    EXPECT_GT(Differing(columns, QRect(197, 78, 8, 10), kBackground), 5) << "an enter arrow";
    EXPECT_GT(Differing(columns, QRect(197, 103, 8, 10), kBackground), 5) << "an enter arrow";
    EXPECT_FALSE(Image("confirm").isNull());
    EXPECT_FALSE(Image("added").isNull());
    EXPECT_FALSE(Image("bookcase").isNull());

    uint32_t issue = 0;
    const std::vector<ListEntry> list =
        Entries(KJReadFile(Root() + kCard + "/10001/magini/" + std::to_string(kIssue) + ".ini"),
                issue);
    EXPECT_EQ(issue, kIssue);
    ASSERT_EQ(list.size(), 5u);
    for (const ListEntry& e : list) {
        EXPECT_EQ(e.wanted, e.page == kBerries ? 0 : 1) << e.page;
        EXPECT_EQ(e.loaded, e.page == kBerries ? 0 : 1) << e.page;
    }
    EXPECT_EQ(KJReadFile(Root() + kCard + "/10001/magini/" + std::to_string(kIssue) + ".dat"),
              std::string(1, '\0'));
    // The cover comes with the first page request; the others are asked for one by one.
    EXPECT_EQ(AskedPages(LinesOf("get-magazine")), (std::set<uint32_t>{2, 4, 5}));
}
} // namespace
