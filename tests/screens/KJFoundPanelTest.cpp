// The bookcase's found-files view on a board of its own, with magazine files in the card's and
// the phone's folders of a temporary device root.
#include "core/KJGStatus.h"
#include "core/KJTulVe.h"
#include "net/KJNetDef.h"
#include "screens/content/KJFoundPanel.h"
#include "tests/support/KJFakeScreens.h"
#include "tests/support/KJRecordingSeams.h"
#include "tests/screens/KJPanelFixture.h"
#include "tests/support/KJUiFixture.h"
#include "ui/UIBoard.h"
#include "ui/UIButton.h"
#include "ui/UIHint.h"
#include "ui/UIList.h"
#include "ui/UIRootBoard.h"
#include "ui/UIScrollBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Both folders begin and end with a slash, because Write joins root, folder and name without
// adding any.
const std::string kCardMag = "/mmc/mmca1/Korvalen/save/mag/";
const std::string kPhoneMag = "/ezxlocal/download/mystuff/Korvalen/save/mag/";

} // namespace

class KJFoundPanelTest : public KJPanelFixture {
protected:
    // The real root board is installed before the base SetUp, since the hint test needs its hint
    // box. Only the card's top folder is made here; the magazine folders appear when Write needs
    // them.
    void SetUp() override {
        UIRootBoard::Install();
        KJPanelFixture::SetUp();
        fs::create_directories(Root() + "/mmc/mmca1");
    }
    void TearDown() override {
        KJPanelFixture::TearDown();
        IRootBoard::Install(nullptr);
    }

    // Folders that exist are left alone and a file of the same name is overwritten. The stream is
    // a temporary that closes at the end of its statement, so the bytes are on disk before the
    // panel scans.
    void Write(const std::string& folder, const std::string& name,
               const std::string& bytes = "x") {
        fs::create_directories(Root() + folder);
        std::ofstream(Root() + folder + name, std::ios::binary) << bytes;
    }

    // Files "f00.tpub" ... in the card's folder, every third one in upper case.
    void WriteCard(size_t n) {
        for (size_t i = 0; i < n; ++i) {
            // The padding makes name order equal number order up to 99: 0 gives f00.TPUB, 1 gives
            // f01.tpub and 12 gives f12.TPUB.
            std::string name = (i < 10 ? "f0" : "f") + std::to_string(i);
            Write(kCardMag, name + (i % 3 == 0 ? ".TPUB" : ".tpub"));
        }
    }

    // Gives the rows of all pages, not just the one in view, and nothing when the panel has no
    // list yet.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int16_t i = 0; panel.List() != nullptr && i < panel.List()->GetListCount(); ++i) {
            rows.push_back(Narrow(panel.List()->GetItem(i)->text));
        }
        return rows;
    }

    // Compares pointers among the board's controls, so it tells whether a control is attached,
    // whatever its visibility.
    bool OnBoard(UIBase* control) const {
        for (uint32_t i = 0; i < board.GetUICount(); ++i) {
            if (board.GetUIByIndex(i) == control) {
                return true;
            }
        }
        return false;
    }
    bool BarShown() const { return panel.Scroll() != nullptr && panel.Scroll()->IsVisible() != 0; }

    // The buttons and the counter are declared before the panel that gets their addresses, so they
    // are also destroyed after it.
    UIButton read{7008, _zTSIZE{80, 40}, 1, nullptr, nullptr, nullptr, nullptr};
    UIButton remove{7009, _zTSIZE{80, 40}, 1, nullptr, nullptr, nullptr, nullptr};
    // Counts the panel's calls of the function given to it below.
    int statics = 0;
    KJFoundPanel panel{&board, &read, &remove, [this] { ++statics; }};
    KJRecordingNet net;
};

TEST_F(KJFoundPanelTest, PagesOfTenWithTheBarOnlyPastOnePage) {
    const struct {
        size_t files;
        int16_t pages;
    } cases[] = {{10, 1}, {11, 2}, {25, 3}, {3, 1}};
    // The page count is the file count divided by ten and rounded up, so 10 gives 1, 11 gives 2
    // and 25 gives 3. The same panel runs through all the cases, and the last one checks that the
    // bar goes away again after three pages.
    for (const auto& c : cases) {
        // Without this the files of the larger case before would still be found.
        fs::remove_all(Root() + kCardMag);
        WriteCard(c.files);
        panel.FindDownLoadMagUI();
        EXPECT_EQ(panel.FoundCount(), static_cast<int32_t>(c.files));
        // Stops the test on a wrong count, because the next lines read rows 0 and 1.
        ASSERT_EQ(Rows().size(), c.files);
        EXPECT_EQ(Rows()[0], "f00.TPUB");
        EXPECT_EQ(Rows()[1], "f01.tpub");
        EXPECT_EQ(BarShown(), c.pages > 1) << c.files;
        if (c.pages > 1) {
            EXPECT_EQ(panel.Scroll()->MaxValure(), c.pages);
            EXPECT_EQ(panel.Scroll()->Valure(), 1);
        }
        EXPECT_TRUE(OnBoard(&read) && OnBoard(&remove));
        // The buttons stand side by side: 70 plus the width of 80 is 150.
        EXPECT_EQ(read.GetRect().x, 70);
        EXPECT_EQ(remove.GetRect().x, 150);
        EXPECT_EQ(remove.GetRect().y, 217);
    }
    // Four scans ran, but the function given to the panel was called only once.
    EXPECT_EQ(statics, 1);
}

TEST_F(KJFoundPanelTest, TheCardsFilesComeFirstAndAFileInBothRootsTwice) {
    Write(kCardMag, "same.tpub");
    Write(kCardMag, "b.TPUB");
    Write(kPhoneMag, "same.tpub");
    Write(kPhoneMag, "a.tpub");
    Write(kPhoneMag, "notes.txt");
    panel.FindDownLoadMagUI();
    // The files were written in another order. Within each root they are sorted by name, the two
    // roots are not merged, and notes.txt is left out for its extension.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"b.TPUB", "same.tpub", "a.tpub", "same.tpub"}));
    // Rows 1 and 3 show the same text, so only the full path tells which root a row belongs to.
    panel.List()->SetIndex(1, 0);
    EXPECT_EQ(Narrow(panel.Selected()->fullPath), Root() + kCardMag + "same.tpub");
    panel.List()->SetIndex(3, 0);
    EXPECT_EQ(Narrow(panel.Selected()->fullPath), Root() + kPhoneMag + "same.tpub");
}

TEST_F(KJFoundPanelTest, NoFilesShowNoListNoBarAndNoButtons) {
    // A first scan with two pages puts the list, the bar and the buttons up, so the empty scan has
    // something to take away.
    WriteCard(12);
    panel.FindDownLoadMagUI();
    fs::remove_all(Root() + kCardMag);
    panel.FindDownLoadMagUI();
    EXPECT_EQ(panel.FoundCount(), 0);
    EXPECT_FALSE(panel.HasRows());
    // The list object is still there after an empty scan and is only hidden, so callers must not
    // take a list pointer as a sign of rows.
    EXPECT_EQ(panel.List()->IsVisible(), 0);
    EXPECT_FALSE(BarShown());
    EXPECT_FALSE(OnBoard(&read) || OnBoard(&remove));
    EXPECT_FALSE(panel.ReadSelected());
    EXPECT_FALSE(panel.DeleteSelected());
    // Reading or deleting without a selection returns false and also posts nothing to the network
    // side.
    EXPECT_TRUE(net.Take().empty());
}

TEST_F(KJFoundPanelTest, TheHintStandsBelowRowsOneToSixAndAboveTheOthers) {
    WriteCard(25);
    panel.FindDownLoadMagUI();
    const _zTRECT list = panel.List()->GetRect();
    const int16_t rowHeight = panel.List()->GetHeight();
    const struct {
        int16_t index;
        // The row's place on its page, counted from 1: index 15 is 15 % 10 + 1 = 6, still below,
        // and index 16 is place 7, above.
        int32_t place;
        bool above;
    } cases[] = {{0, 1, false}, {5, 6, false}, {6, 7, true}, {9, 10, true}, {15, 6, false},
                 {16, 7, true}};
    for (const auto& c : cases) {
        panel.List()->SetIndex(c.index, 0);
        panel.ShowRightHint(20);
        ASSERT_TRUE(KJTulVe::GetInst()->GetHintExist()) << c.index;
        const _zTRECT hint = KJTulVe::GetInst()->GetHint()->GetRect();
        // The lower edge of the selected row. A hint above the row starts 74 higher and is 50
        // high, so it ends 24 above this edge.
        const int32_t below = list.y + c.place * rowHeight;
        EXPECT_EQ(hint.y, c.above ? below - 74 : below) << c.index;
        EXPECT_EQ(hint.x, list.x);
        EXPECT_EQ(hint.h, 50);
    }
}

TEST_F(KJFoundPanelTest, TheBarAndTheListFollowEachOther) {
    WriteCard(25);
    panel.FindDownLoadMagUI();
    panel.ScrollTo(3);
    // Page 3 begins at row (3 - 1) * 10 = 20.
    EXPECT_EQ(panel.List()->GetIndex(), 20);
    panel.List()->SetIndex(9, 0);
    panel.FollowSelection();
    // Row 9 is the last row of page 1, so the bar must come back from 3 to 1.
    EXPECT_EQ(panel.Scroll()->Valure(), 1);
    panel.SetFindDownLoadMagDis();
    EXPECT_EQ(panel.List()->IsVisible(), 0);
    EXPECT_FALSE(BarShown());
    EXPECT_FALSE(OnBoard(&read) || OnBoard(&remove));
    EXPECT_EQ(read.IsVisible(), 0);
}

TEST_F(KJFoundPanelTest, DeletingOneFileNamesOnlyThatFileAndTheRescanDropsIt) {
    WriteCard(3);
    panel.FindDownLoadMagUI();
    panel.List()->SetIndex(1, 0);
    // The path is copied before the rescan, which builds the rows anew.
    const std::string path = Narrow(panel.Selected()->fullPath);
    ASSERT_TRUE(panel.DeleteSelected());
    const std::vector<std::string> posted = net.Take();
    ASSERT_EQ(posted.size(), 1u);
    // The rfind call at position 0 tests the beginning only. The second parameter is left
    // unchecked, and the end of the line is compared separately.
    EXPECT_EQ(posted[0].rfind("PostMsg 0x4020 0 ", 0), 0u) << posted[0];
    EXPECT_EQ(posted[0].substr(posted[0].size() - 2), " 0");
    // The posted request goes to the recording network side, so the test removes the file itself
    // before it scans again.
    fs::remove(path);
    panel.FindDownLoadMagUI();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"f00.TPUB", "f02.tpub"}));
}

TEST_F(KJFoundPanelTest, ReadingAsksForTheIssueOnlyWhenTheHeaderNamesOne) {
    KJFakeScreens screens;
    std::ifstream good(std::string(KJ_STORED_FIXTURES) + "/good.tpub", std::ios::binary);
    // Copies the stored file byte for byte, so its header can be read from the card as it stands.
    Write(kCardMag, "a.tpub", std::string(std::istreambuf_iterator<char>(good), {}));
    Write(kCardMag, "b.tpub", "not a magazine");
    const struct {
        int16_t row;
        const char* name;
        std::vector<std::string> posted;
    } cases[] = {{0, "a.tpub", {"PostMsg 0x4004 4242 0 3"}}, {1, "b.tpub", {}}};
    for (const auto& c : cases) {
        root->Root()->AddUI({0, 34}, &board, 0, 1);
        panel.FindDownLoadMagUI();
        panel.List()->SetIndex(c.row, 0);
        ASSERT_TRUE(panel.ReadSelected());
        EXPECT_EQ(net.Take(), c.posted);
        // The reader is deleted before the log is taken, so the log may hold more than its making.
        // The count below therefore looks only at lines that begin with "new mag#".
        KJGStatus::GetInst()->DeleteMag();
        const std::vector<std::string> calls = screens.Take();
        const std::string opened = Root() + kCardMag + c.name + " mode 1 page 0 kind 0";
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [&](const std::string& call) {
                                    return call.rfind("new mag#", 0) == 0 &&
                                           call.find(opened) != std::string::npos;
                                }),
                  1)
            << c.name;
    }
}
