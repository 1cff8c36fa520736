// The real reader's prompts on a demo issue opened at the start (KJ_OPEN_ISSUE): the exit prompt
// from the menu, declined and accepted, and a bookmark added through its box that is still there
// when the reader starts again.
#include "core/KJBytes.h"
#include "core/KJLoadList.h"
#include "core/KJPath.h"
#include "core/KJUserInfo.h"
#include "tests/e2e/KJDumpProbe.h"
#include "tests/e2e/KJReaderRun.h"
#include "tests/support/KJDeviceRootFixture.h"
#include "tests/support/KJProgramDirFixture.h"
#include "tests/support/KJStoredUser.h"
#include "tests/support/KJTempDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
const char kCard[] = "/mmc/mmca1";
// The user stored in SetUp is also the one whose download list ListIssue writes, so both must use
// this number.
constexpr uint32_t kUser = 4242;
constexpr uint32_t kTitle = 31;

// The best share of the sprite's opaque pixels matched anywhere in the rows from top down.
double BestMatch(const QImage& dump, uint16_t slot, int top) {
    // An empty sprite yields no opaque pixels and so a share of 0, and so does a dump too small to
    // hold the sprite below top.
    QImage s = Sprite(slot);
    double best = 0;
    for (int y = top; y + s.height() <= dump.height(); ++y) {
        for (int x = 0; x + s.width() <= dump.width(); ++x) {
            int opaque = 0;
            int same = 0;
            // Every second row and column is enough to recognise a picture and cuts the work at
            // each position to about a quarter.
            for (int j = 0; j < s.height(); j += 2) {
                for (int i = 0; i < s.width(); i += 2) {
                    QRgb p = s.pixel(i, j);
                    // Pixels that are not fully opaque blend with whatever lies below, so their
                    // colour in the dump can't be foretold.
                    if (qAlpha(p) != 255) {
                        continue;
                    }
                    ++opaque;
                    same += (dump.pixel(x + i, y + j) & 0xFFFFFF) == (p & 0xFFFFFF) ? 1 : 0;
                }
            }
            best = std::max(best, opaque == 0 ? 0.0 : static_cast<double>(same) / opaque);
        }
    }
    return best;
}

// Counts differing pixels in rows top to bottom - 1 over the full width; both images must be at
// least 240 wide and bottom high.
int Differing(const QImage& a, const QImage& b, int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < 240; ++x) {
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
    }
    return n;
}

// Light grey of the bookmark boxes' paper.
int Paper(const QImage& img) {
    int n = 0;
    // Rows 30 to 289 hold 260 * 240 = 62400 pixels, the most this can return.
    for (int y = 30; y < 290; ++y) {
        for (int x = 0; x < 240; ++x) {
            QRgb p = img.pixel(x, y);
            n += qRed(p) == 228 && qGreen(p) == 228 && qBlue(p) == 228 ? 1 : 0;
        }
    }
    return n;
}

class KJReaderPromptTest : public KJDeviceRootFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because the steps below work in the device root.
        KJDeviceRootFixture::SetUp();
        ASSERT_TRUE(KJStoreUser(kUser, "pw9", 0));
        std::filesystem::create_directories(Root() + kCard);
        issuePath = Root() + kCard + "/Hearth2026-11, 1.tpub";
        std::filesystem::copy_file(std::string(KJ_DIST_DIR) + "/demo/Hearth2026-11, 1.tpub", issuePath);
        std::string bytes = KJReadFile(issuePath);
        ASSERT_GT(bytes.size(), 8u);
        // The issue's number is taken from bytes 4 to 7 of the file itself, hence the size check
        // above; the tests compare it with what the reader stores.
        issue = KJGet32(&bytes[4]);
    }
    // Runs the reader once from start to end. State in the device root carries over to a second
    // call in the same test, and a script may end the reader before the closing "quit" is reached.
    KJReaderRun Read(const std::vector<std::string>& steps) {
        std::vector<std::string> all{"wait 300", "dialog cancel", "wait 1500"};
        all.insert(all.end(), steps.begin(), steps.end());
        all.push_back("quit");
        KJReaderRun run = KJRunProgram(KJ_READER, Root(), work.Path(), all, 60000,
                                       {{"KJ_OPEN_ISSUE", issuePath}});
        EXPECT_FALSE(run.timedOut) << run.out << run.err;
        EXPECT_EQ(run.status, 0) << run.err;
        // A sanitizer can report an error and still let the program end with status 0, so its
        // output is searched as well.
        EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
        return run;
    }
    std::string Dump(const std::string& name) const { return work.Path() + "/" + name; }
    // A file the reader keeps for the user, searched in the device root.
    std::string Stored(const std::string& name) const {
        for (const auto& e : std::filesystem::recursive_directory_iterator(Root())) {
            if (e.path().filename() == name) {
                return KJReadFile(e.path().string());
            }
        }
        // No such file gives an empty string, which the callers' size check turns into a failure.
        return {};
    }
    // The issue in the download list, as an issue opened for reading leaves it.
    void ListIssue() {
        // Zeroed first, so the issue starts without bookmarks and a later markCount of 1 can only
        // come from the reader.
        _MAG_LOAD_LIST record{};
        record.magId = issue;
        record.titleId = kTitle;
        record.missionKind = 1;
        record.complete = 1;
        kjchar path[KJPath::kFullUnits] = {};
        KJUserInfo::GetInst()->SetUserID(kUser);
        KJUserInfo::GetInst()->GetFullPathFileName(LOC_CARD, FOLDER_USER_SYSTEM, u"LoadList.dat",
                                                   path, 1);
        // Each UTF-16 unit is cut to one char, which holds for ASCII paths only.
        listPath = std::string(path, path + std::char_traits<char16_t>::length(path));
        ASSERT_FALSE(listPath.empty());
        // The temporary stream closes at the end of the statement, so the record is on disk before
        // the reader starts.
        std::ofstream(listPath, std::ios::binary)
            .write(reinterpret_cast<const char*>(&record), sizeof(record));
    }

    // Both runs of a test share this folder, so their dumps need different names.
    KJTempDir work;
    std::string issuePath;
    std::string listPath;
    uint32_t issue = 0;
};

TEST_F(KJReaderPromptTest, ExitPromptFromTheMenu) {
    // Menu rows are 24 high from y = 24, so a tap at y = 149 hits item (149 - 24) / 24 = 5, exit.
    // The prompt is declined at x = 180 and, one page further on, accepted at x = 60.
    KJReaderRun run = Read({"dump " + Dump("page.png"), "tap 3 3", "wait 300", "tap 40 149",
                            "wait 400", "dump " + Dump("exit.png"), "tap 180 312", "wait 400",
                            "dump " + Dump("kept.png"), "tap 236 310", "wait 400", "tap 3 3",
                            "wait 300", "tap 40 149", "wait 400", "tap 60 312", "wait 2000",
                            "dump " + Dump("after.png")});
    QImage page = Load(Dump("page.png"));
    QImage exit = Load(Dump("exit.png"));
    QImage kept = Load(Dump("kept.png"));
    ASSERT_EQ(exit.size(), QSize(240, 320));
    EXPECT_GT(BestMatch(exit, 268, 190), 0.9) << "the box's picture";
    EXPECT_GT(Differing(page, exit, 190, 320), 10000) << "the box covers the bottom";
    EXPECT_EQ(Differing(page, kept, 0, 320), 0) << "declined: the page as before";
    // A reader that has ended can't carry out the last dump step, so the missing file is the
    // proof.
    EXPECT_FALSE(std::filesystem::exists(Dump("after.png"))) << "accepted: the reader ended";
    std::string ini = Stored("privateini.dat");
    // The size must match before the bytes are copied over the struct.
    ASSERT_EQ(ini.size(), sizeof(_zTPRIVATEINI));
    _zTPRIVATEINI p{};
    memcpy(&p, ini.data(), sizeof(p));
    EXPECT_EQ(p.continueMagId, issue);
    // Pages count from 0 at the cover, and the script turned one page between the two prompts.
    EXPECT_EQ(p.continuePage, 1) << "the page turned to before leaving";
}

TEST_F(KJReaderPromptTest, ABookmarkOutlivesTheReader) {
    ListIssue();
    // Menu, item 4 (bookmarks), "add": the box offers the page; OK stores it.
    Read({"tap 236 310", "wait 400", "tap 3 3", "wait 300", "tap 40 125", "wait 300",
          "tap 100 125", "wait 400", "dump " + Dump("add.png"), "tap 20 310", "wait 400",
          "dump " + Dump("added.png")});
    QImage add = Load(Dump("add.png"));
    ASSERT_EQ(add.size(), QSize(240, 320));
    EXPECT_GT(Paper(add), 40000) << "the box covers the page";
    // The shares of both slots are added, so the check passes whichever of the two is drawn.
    EXPECT_GT(BestMatch(add, 248, 290) + BestMatch(add, 249, 290), 0.9) << "OK";
    EXPECT_LT(Paper(Load(Dump("added.png"))), 1000) << "closed: the page again";

    std::string list = KJReadFile(listPath);
    // Still exactly one record: the reader updated the listed issue and added no other.
    ASSERT_EQ(list.size(), sizeof(_MAG_LOAD_LIST));
    _MAG_LOAD_LIST record{};
    memcpy(&record, list.data(), sizeof(record));
    EXPECT_EQ(record.markCount, 1);
    EXPECT_EQ(record.markPage[0], 1);
    EXPECT_EQ(record.markText[0][0], u'1') << "the page index starts the default name";

    // Started again: the bookmark menu has the bookmark, and it leads to its page.
    Read({"dump " + Dump("cover.png"), "tap 3 3", "wait 300", "tap 40 125", "wait 300",
          "dump " + Dump("marks.png"), "tap 100 173", "wait 400", "dump " + Dump("marked.png"),
          "tap 236 310", "wait 400", "tap 3 310", "wait 400", "dump " + Dump("back.png")});
    QImage cover = Load(Dump("cover.png"));
    QImage marks = Load(Dump("marks.png"));
    QImage marked = Load(Dump("marked.png"));
    EXPECT_GT(Differing(cover, marks, 168, 192), 500) << "a third item below add and delete";
    EXPECT_GT(Differing(cover, marked, 40, 290), 5000) << "the bookmark's page, not the cover";
    // One page on and one back returns to the same picture, so the jump also moved the position
    // that page turning starts from.
    EXPECT_EQ(Differing(marked, Load(Dump("back.png")), 0, 320), 0);
}
} // namespace
