// The real kjreader logged in against the local service with the demo feeds: the internet tab's
// directory, a channel opened from it and a news item from the channel, seen in the dumps.
#include "tests/e2e/KJReaderFixture.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

const QColor kSelection{32, 173, 229};

size_t Colours(const QImage& image, const QRect& r) {
    std::set<QRgb> seen;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            seen.insert(image.pixel(x, y));
        }
    }
    return seen.size();
}

int Coloured(const QImage& image, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.hsvSaturation() > 100 && c.value() > 100 ? 1 : 0;
        }
    }
    return n;
}

int Selected(const QImage& image, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - kSelection.red()) < 8 &&
                         std::abs(c.green() - kSelection.green()) < 8 &&
                         std::abs(c.blue() - kSelection.blue()) < 8
                     ? 1
                     : 0;
        }
    }
    return n;
}

class ReaderInternet : public KJReaderFixture {};

TEST_F(ReaderInternet, DirectoryOpensAChannelAndANewsItem) {
    Register();
    LoggedIn({"key left", "wait 1500", "dump " + Dump("directory"), "key select", "wait 300",
              "key right", "wait 300", "dump " + Dump("channelfocus"), "key select", "wait 2000",
              "dump " + Dump("channel"), "key select", "wait 300", "dump " + Dump("hint"),
              "key select", "wait 2000", "dump " + Dump("item"), "key down", "wait 2500",
              "dump " + Dump("pictures"), "key softright", "wait 1500",
              "key softright", "wait 1500", "dump " + Dump("back"), "quit"},
             12000);
    QImage directory = Image("directory");
    ASSERT_FALSE(directory.isNull());
    EXPECT_GT(Colours(directory, QRect(0, 40, 62, 60)), 3u) << "the groups";
    EXPECT_GT(Colours(directory, QRect(72, 44, 140, 40)), 3u) << "the channels";
    QImage focus = Image("channelfocus");
    EXPECT_GT(Selected(focus, QRect(72, 44, 140, 21)), 500) << "the first channel selected";
    QImage channel = Image("channel");
    EXPECT_NE(channel, focus) << "the channel board";
    QImage hint = Image("hint");
    EXPECT_GT(Selected(hint, QRect(48, 34, 180, 18)), 500) << "the first news title selected";
    QImage item = Image("item");
    EXPECT_NE(item, hint) << "the news item";
    // Left of the text nothing of the channel board stays on the screen.
    EXPECT_EQ(Colours(item, QRect(0, 0, 9, 290)), 1u) << "the page's margin is white";
    EXPECT_EQ(item.pixelColor(4, 50), QColor(255, 255, 255));
    QImage pictures = Image("pictures");
    ASSERT_FALSE(pictures.isNull());
    EXPECT_NE(pictures, item) << "the next page";
    // The demo pictures are strongly coloured, the text is not: a page with two of them has
    // thousands of such pixels more than a page of text.
    const QRect page(10, 10, 206, 275);
    EXPECT_GT(Coloured(pictures, page), Coloured(item, page) + 5000) << "the pictures drawn";
    // Back through the channel board to the directory, the same channel selected.
    QImage back = Image("back");
    EXPECT_GT(Selected(back, QRect(0, 40, 62, 20)), 200) << "the group focused";
    EXPECT_EQ(back.pixelColor(74, 47), QColor(204, 204, 204)) << "the channel kept";
    EXPECT_EQ(back.pixelColor(74, 47), directory.pixelColor(74, 47));
    EXPECT_NE(back.pixelColor(120, 10), channel.pixelColor(120, 10)) << "the tab bar drawn again";
}

} // namespace
