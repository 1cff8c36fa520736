// The real reader opens each demo issue at the start (KJ_OPEN_ISSUE) and is read by scripted
// taps; the dumps are checked by pixel probes against the issue's own pages and the skin sheets.
#include "tests/e2e/KJDumpProbe.h"
#include "tests/e2e/KJReaderRun.h"
#include "tests/support/KJDeviceRootFixture.h"
#include "tests/support/KJProgramDirFixture.h" // KJReadFile
#include "tests/support/KJTempDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <fstream>
#include <string>
#include <vector>

namespace {
const char kLoginFile[] = "/ezxlocal/download/mystuff/Korvalen/login/login.dat";
const char kCard[] = "/mmc/mmca1";

// The share of the sprite's opaque pixels that the dump shows at (x, y); the others blend with
// the page.
double SpriteMatch(const QImage& dump, uint16_t slot, int x, int y) {
    QImage s = Sprite(slot);
    if (s.isNull() || dump.isNull()) {
        return 0;
    }
    int opaque = 0;
    int same = 0;
    for (int j = 0; j < s.height(); ++j) {
        for (int i = 0; i < s.width(); ++i) {
            QRgb p = s.pixel(i, j);
            if (qAlpha(p) != 255) {
                continue;
            }
            ++opaque;
            same += (dump.pixel(x + i, y + j) & 0xFFFFFF) == (p & 0xFFFFFF) ? 1 : 0;
        }
    }
    return opaque == 0 ? 0 : static_cast<double>(same) / opaque;
}

// Magenta pixels (the page number) in the top-right corner.
int Magenta(const QImage& img) {
    int n = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 150; x < 240; ++x) {
            QRgb p = img.pixel(x, y);
            n += qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) > 200 ? 1 : 0;
        }
    }
    return n;
}

// Pixels of the page area (below the top strip, above the buttons) where a and b differ.
int Differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 40; y < 290; ++y) {
        for (int x = 0; x < 240; ++x) {
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return n;
}

class KJReaderReadTest : public KJDeviceRootFixture {
protected:
    void SetUp() override {
        KJDeviceRootFixture::SetUp();
        WriteDeviceFile(kLoginFile, "");
        std::filesystem::create_directories(Root() + kCard);
    }
    // Puts the file on the card and runs the reader opening it.
    KJReaderRun Read(const std::string& name, const std::string& bytes,
                     const std::vector<std::string>& steps,
                     const std::string& program = KJ_READER) {
        std::string path = Root() + kCard + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        std::vector<std::string> all{"wait 300", "dialog cancel", "wait 1500"};
        all.insert(all.end(), steps.begin(), steps.end());
        all.push_back("quit");
        KJReaderRun run =
            KJRunProgram(program, Root(), work.Path(), all, 60000, {{"KJ_OPEN_ISSUE", path}});
        EXPECT_FALSE(run.timedOut) << run.out << run.err;
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
        return run;
    }
    std::string Dump(const std::string& name) const { return work.Path() + "/" + name; }
    static std::string Demo(const std::string& file) {
        std::ifstream in(std::string(KJ_DIST_DIR) + "/demo/" + file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    KJTempDir work;
};

class KJReaderDemoTest : public KJReaderReadTest,
                         public testing::WithParamInterface<const char*> {};

TEST_P(KJReaderDemoTest, PagesTurnBothWaysAndTheMenuLeadsToTheCatalogue) {
    std::string issue = Demo(GetParam());
    ASSERT_FALSE(issue.empty());
    Read(GetParam(), issue,
         {"dump " + Dump("cover.png"), "tap 236 310", "wait 400", "dump " + Dump("one.png"),
          "tap 236 310", "wait 400", "dump " + Dump("two.png"), "tap 3 310", "wait 400",
          "dump " + Dump("back.png"), "tap 3 3", "wait 400", "dump " + Dump("menu.png"),
          "tap 40 84", "wait 400", "dump " + Dump("catalogue.png")});
    QImage cover = Load(Dump("cover.png"));
    QImage one = Load(Dump("one.png"));
    QImage two = Load(Dump("two.png"));
    QImage back = Load(Dump("back.png"));
    QImage menu = Load(Dump("menu.png"));
    QImage catalogue = Load(Dump("catalogue.png"));
    ASSERT_EQ(cover.size(), QSize(240, 320));
    QImage logo = Load(std::string(KJ_DIST_DIR) + "/icon/logo.png");
    EXPECT_GT(Differing(cover, logo), 10000) << "the cover, not the logo";
    EXPECT_EQ(Magenta(cover), 0) << "no number on the first page";
    EXPECT_GT(Magenta(one), 20);
    EXPECT_GT(Differing(cover, one), 5000);
    EXPECT_GT(Differing(one, two), 5000);
    EXPECT_EQ(Differing(back, one), 0) << "back to the page before";
    EXPECT_GT(SpriteMatch(cover, 37, 0, 0), 0.9) << "menu button";
    EXPECT_GT(SpriteMatch(cover, 218, 223, 302), 0.9) << "next-page button";
    EXPECT_LT(SpriteMatch(cover, 216, 0, 302), 0.5) << "no previous-page button on the cover";
    EXPECT_GT(SpriteMatch(one, 216, 0, 302), 0.9) << "previous-page button";
    EXPECT_GT(SpriteMatch(menu, 10, 0, 24), 0.9) << "main menu, item 0 focused";
    EXPECT_GT(SpriteMatch(menu, 15, 0, 72), 0.9) << "main menu, item 2";
    EXPECT_EQ(Differing(catalogue, one), 0) << "the catalogue is the page after the cover";
}

INSTANTIATE_TEST_SUITE_P(Demo, KJReaderDemoTest,
                         testing::Values("Hearth2026-11, 1.tpub", "Hearth2026-12, 2.tpub",
                                         "Tidewater2026-11, 1.tpub", "Tidewater2026-12, 2.tpub"));

TEST_F(KJReaderReadTest, HearthZooms) {
    Read("Hearth2026-11, 1.tpub", Demo("Hearth2026-11, 1.tpub"),
         {"tap 236 310", "wait 300", "tap 236 310", "wait 400", "dump " + Dump("page.png"),
          "tap 230 5", "wait 400", "dump " + Dump("zoomed.png"), "tap 230 5", "wait 400",
          "dump " + Dump("unzoomed.png")});
    QImage page = Load(Dump("page.png"));
    QImage zoomed = Load(Dump("zoomed.png"));
    QImage unzoomed = Load(Dump("unzoomed.png"));
    EXPECT_GT(SpriteMatch(page, 42, 224, 0), 0.8) << "zoom offered";
    EXPECT_GT(SpriteMatch(zoomed, 43, 224, 0), 0.8) << "zoomed face";
    EXPECT_GT(Differing(page, zoomed), 5000) << "the page at its design size";
    EXPECT_LT(SpriteMatch(zoomed, 216, 0, 302), 0.5) << "page buttons hidden while zoomed";
    EXPECT_EQ(Differing(page, unzoomed), 0);
    EXPECT_GT(SpriteMatch(unzoomed, 216, 0, 302), 0.9);
}

// A scripted drag pans the zoomed page as a pen would: sideways, then down the page.
TEST_F(KJReaderReadTest, ADragPansTheZoomedPage) {
    Read("Hearth2026-11, 1.tpub", Demo("Hearth2026-11, 1.tpub"),
         {"tap 236 310", "wait 300", "tap 236 310", "wait 400", "tap 230 5", "wait 400",
          "dump " + Dump("zoomed.png"), "drag 200 150 40 150", "wait 400",
          "dump " + Dump("sideways.png"), "drag 120 250 120 100", "wait 400",
          "dump " + Dump("down.png")});
    QImage zoomed = Load(Dump("zoomed.png"));
    QImage sideways = Load(Dump("sideways.png"));
    QImage down = Load(Dump("down.png"));
    ASSERT_EQ(zoomed.size(), QSize(240, 320));
    EXPECT_GT(SpriteMatch(zoomed, 43, 224, 0), 0.8) << "zoomed";
    EXPECT_GT(Differing(zoomed, sideways), 5000) << "the view moved sideways";
    EXPECT_GT(Differing(sideways, down), 1000) << "and down the page (the stripes run down it)";
    EXPECT_GT(SpriteMatch(down, 43, 224, 0), 0.8) << "a release after a drag is no tap";
    EXPECT_LT(SpriteMatch(down, 216, 0, 302), 0.5);
}

// Select on page 2 opens its area's text; no text may run past the area's right frame.
TEST_F(KJReaderReadTest, AnOpenAreaKeepsItsTextInsideTheFrame) {
    Read("Hearth2026-11, 1.tpub", Demo("Hearth2026-11, 1.tpub"),
         {"tap 236 310", "wait 300", "tap 236 310", "wait 400", "dump " + Dump("closed.png"),
          "key select", "wait 400", "dump " + Dump("open.png")});
    QImage closed = Load(Dump("closed.png"));
    QImage open = Load(Dump("open.png"));
    ASSERT_EQ(open.size(), QSize(240, 320));
    // The frame's outer edge: the rightmost column that opening changed on a middle row.
    const int mid = 150;
    int frame = -1;
    for (int x = 0; x < 240; ++x) {
        frame = open.pixel(x, mid) != closed.pixel(x, mid) ? x : frame;
    }
    ASSERT_GT(frame, 200) << "the open area reaches the right side";
    ASSERT_LT(frame, 239);
    int top = mid;
    int bottom = mid;
    while (top > 0 && open.pixel(frame, top - 1) == open.pixel(frame, mid)) {
        --top;
    }
    while (bottom < 319 && open.pixel(frame, bottom + 1) == open.pixel(frame, mid)) {
        ++bottom;
    }
    EXPECT_GT(bottom - top, 150) << "a frame edge, not a glyph";
    int dark = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < frame; ++x) {
            dark += qGray(open.pixel(x, y)) < 100 ? 1 : 0;
        }
        for (int x = frame + 1; x < 240; ++x) {
            EXPECT_EQ(open.pixel(x, y), closed.pixel(x, y))
                << "text right of the frame at " << x << ", " << y;
        }
    }
    EXPECT_GT(dark, 1500) << "the text is drawn";
}

TEST_F(KJReaderReadTest, TheLauncherPassesTheIssueOn) {
    Read("Hearth2026-11, 1.tpub", Demo("Hearth2026-11, 1.tpub"), {"dump " + Dump("cover.png")}, KJ_TULVE);
    QImage cover = Load(Dump("cover.png"));
    ASSERT_EQ(cover.size(), QSize(240, 320));
    EXPECT_GT(SpriteMatch(cover, 37, 0, 0), 0.9) << "the reading screen's menu button";
    EXPECT_GT(SpriteMatch(cover, 218, 223, 302), 0.9);
}

TEST_F(KJReaderReadTest, DamagedAndForeignFilesLeadToTheMainScreen) {
    std::string issue = Demo("Hearth2026-11, 1.tpub");
    Read("cut.tpub", issue.substr(0, 3000), {"dump " + Dump("cut.png")});
    Read("text.tpub", "hello, not a magazine\n", {"dump " + Dump("text.png")});
    QImage cut = Load(Dump("cut.png"));
    QImage text = Load(Dump("text.png"));
    ASSERT_EQ(cut.size(), QSize(240, 320));
    // Below the tab bar the screens show how far each start has gone: the bookcase's busy tip or
    // its lists, and whatever the links met. The tab bar is the main screen's own; its half-clear
    // edges take a shade of what was drawn before them, so shades may differ a little.
    int unlike = 0;
    for (int y = 0; y < 34; ++y) {
        for (int x = 0; x < 240; ++x) {
            const QRgb a = cut.pixel(x, y);
            const QRgb b = text.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            unlike += d > 32 ? 1 : 0;
        }
    }
    EXPECT_EQ(unlike, 0) << "both end on the same main screen";
    EXPECT_EQ(Magenta(cut), 0);
    EXPECT_LT(SpriteMatch(cut, 37, 0, 0), 0.5) << "no reader menu button";
}
// The builder's damaged issues, a seeded sample of every kind of damage, opened and paged through:
// the reader neither crashes nor hangs and leaves the file as it was.
TEST_F(KJReaderReadTest, DamagedIssuesOfTheBuilderAreReadWithoutCrashOrHang) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(KJ_MAG_FIXTURES "/hostile")) {
        if (e.is_regular_file()) {
            files.push_back(e.path().string());
        }
    }
    ASSERT_GT(files.size(), 100u);
    std::sort(files.begin(), files.end());
    std::shuffle(files.begin(), files.end(), std::mt19937(20261227));
    files.resize(16);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::string bytes = KJReadFile(file);
        Read("damaged.tpub", bytes,
             {"tap 236 310", "wait 300", "tap 236 310", "wait 300", "tap 3 310", "wait 300",
              "tap 3 3", "wait 300", "dump " + Dump("damaged.png")});
        EXPECT_EQ(Load(Dump("damaged.png")).size(), QSize(240, 320));
        EXPECT_EQ(KJReadFile(Root() + kCard + "/damaged.tpub"), bytes);
    }
}
} // namespace
