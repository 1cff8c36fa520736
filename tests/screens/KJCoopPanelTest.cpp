// The bookcase's cooperating-media panel on a board of its own, over catalogue lists as the
// cooperation list's answer leaves them, with cover files on the card.
#include "core/KJCommList.h"
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJMainRes.h"
#include "core/KJPath.h"
#include "core/KJStats.h"
#include "core/KJStoredMag.h"
#include "core/KJTulVe.h"
#include "core/SysMSGInterface.h"
#include "net/KJCatalogPackets.h"
#include "screens/content/KJCoopPanel.h"
#include "screens/main/KJNavID.h"
#include "tests/support/KJRecordingSeams.h"
#include "tests/screens/KJPanelFixture.h"
#include "tests/support/KJUiFixture.h"
#include "ui/UIBoard.h"
#include "ui/UIList.h"
#include "ui/UIScrollBar.h"

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {
// Copies at most N - 1 units and writes no terminator, so the field must be zeroed beforehand;
// longer text is cut.
template <size_t N> void Put(kjchar (&field)[N], const std::u16string& text) {
    text.copy(field, N - 1);
}
} // namespace

class KJCoopPanelTest : public KJPanelFixture {
protected:
    void SetUp() override {
        uiTexts = {{34, "No."}, {36, "Price "}, {38, "Size "}, {114, "-"}, {115, ""}};
        KJPanelFixture::SetUp();
        // QImage::save creates no folders, so the covers' folder is made up front.
        std::filesystem::create_directories(Root() + "/mmc/mmca1");
        // Class 4 matches the second edition that Catalogue writes, the one of 1024 KB.
        KJGStatus::GetInst()->ChangeTulveIni([](_zTTULVEINI& ini) { return ini.screenClass = 4; });
    }

    // n titles "Title<i>" with ids 500 + i, issue "2026-12, <i>", 1024 KB for screen class 4.
    static void Catalogue(size_t n) {
        std::vector<_MAG_CATALOG_ITEM> records(n);
        for (size_t i = 0; i < n; ++i) {
            _MAG_CATALOG_ITEM& r = records[i];
            // Clearing the record first gives Put its terminators.
            r = _MAG_CATALOG_ITEM{};
            const std::string title = "Title" + std::to_string(i);
            const std::string issue = "2026-12, " + std::to_string(i);
            Put(r.title, std::u16string(title.begin(), title.end()));
            Put(r.issue, std::u16string(issue.begin(), issue.end()));
            r.magId = static_cast<uint32_t>(500 + i);
            r.editionCount = 2;
            r.editions[0] = _MAG_EDITION{1, 0, 300, 0, {}};
            // The two sizes differ so that a wrong choice of edition shows: 1024 KB reads "Size
            // 1.0M", while 300 KB would not.
            r.editions[1] = _MAG_EDITION{4, 0, 1024, 0, {}};
        }
        KJTulVe::GetInst()->GetMagCatalogList()->Refill(records.data(), records.size());
    }

    // The PNG format is named outright, so saving does not depend on the path's extension. A
    // failed ASSERT leaves only this helper, and the calling test runs on.
    static void WriteCover(uint32_t magId) {
        kjchar path[KJPath::kFullUnits] = {};
        GetMagCoverPath(magId, path);
        QImage cover(60, 80, QImage::Format_RGB32);
        cover.fill(Qt::darkGreen);
        ASSERT_TRUE(cover.save(QString::fromStdString(KJFile::ToLocalPath(path)), "PNG"));
    }

    // Reads the rows the panel shows at the moment, not the whole catalogue: three titles still
    // give two rows.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int16_t i = 0; i < panel.List()->GetListCount(); ++i) {
            rows.push_back(Narrow(panel.List()->GetItem(i)->text));
        }
        return rows;
    }

    static std::vector<std::string> Lines(const UIList* list) {
        std::vector<std::string> lines;
        for (int16_t i = 0; i < list->GetListCount(); ++i) {
            lines.push_back(Narrow(list->GetItem(i)->text));
        }
        return lines;
    }

    // A panel without a scroll bar object counts as one whose bar is hidden.
    bool BarShown() const { return panel.Scroll() != nullptr && panel.Scroll()->IsVisible() != 0; }

    KJCoopPanel panel{&board, [] {}};
    KJRecordingNet net;
};

// One panel goes through all the cases, so each AddCooperateMedia must also bring the window and
// the selection back to the start. Bottom stays 1 even with a single title, because it marks the
// window's second row and not the last title.
TEST_F(KJCoopPanelTest, WindowsOfOneTwoAndThreeTitles) {
    const struct {
        size_t titles;
        std::vector<std::string> rows;
        bool bar;
        bool bottomInfo;
    } cases[] = {{1, {"Title0"}, false, false},
                 {2, {"Title0", "Title1"}, false, true},
                 {3, {"Title0", "Title1"}, true, true}};
    for (const auto& c : cases) {
        Catalogue(c.titles);
        panel.AddCooperateMedia();
        EXPECT_EQ(Rows(), c.rows) << c.titles;
        EXPECT_EQ(BarShown(), c.bar) << c.titles;
        EXPECT_EQ(panel.Top(), 0);
        EXPECT_EQ(panel.Bottom(), 1);
        EXPECT_EQ(panel.Sel(), 0);
        EXPECT_NE(panel.InfoTop()->IsVisible(), 0);
        EXPECT_EQ(panel.InfoBottom()->IsVisible() != 0, c.bottomInfo) << c.titles;
    }
    // The bar counts window positions from 1: three titles in two rows give 3 - 2 + 1 = 2
    // positions.
    EXPECT_EQ(panel.Scroll()->MinValure(), 1);
    EXPECT_EQ(panel.Scroll()->MaxValure(), 2);
    EXPECT_EQ(panel.Scroll()->Valure(), 1);
}

TEST_F(KJCoopPanelTest, WithOneTitleDownSelectsNothingPastIt) {
    Catalogue(1);
    panel.AddCooperateMedia();
    // The argument is the row the key is pressed on; row 1 is empty here, so the selection stays
    // on title 0.
    panel.OnDown(0);
    EXPECT_EQ(panel.Sel(), 0);
    ASSERT_NE(panel.GetHotCurSel(), nullptr);
    EXPECT_EQ(panel.GetHotCurSel()->magId, 500u);
    // Drops what building the panel posted, so that the check below sees only the tap.
    sink->Take();
    panel.OnTapped(1, &mainScreen);
    EXPECT_TRUE(sink->Take().empty()) << "no title behind the empty row";
    ASSERT_NE(panel.GetHotCurSel(), nullptr);
    EXPECT_EQ(panel.GetHotCurSel()->magId, 500u);
}

// The selection is an index into the catalogue, while the keys pass a row of the window. Down on
// row 0 moves the selection to 1 within the window; Down on row 1 shifts the window to titles 1
// and 2 and selects 2; the next Down wraps to title 0 at the top.
TEST_F(KJCoopPanelTest, ThreeTitlesMoveAndWrapTwoDoNot) {
    Catalogue(3);
    panel.AddCooperateMedia();
    panel.OnDown(0);
    EXPECT_EQ(panel.Sel(), 1);
    panel.OnDown(1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Title1", "Title2"}));
    EXPECT_EQ(panel.Scroll()->Valure(), 2);
    EXPECT_EQ(panel.Sel(), 2);
    panel.OnDown(1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Title0", "Title1"}));
    EXPECT_EQ(panel.Scroll()->Valure(), 1);
    EXPECT_EQ(panel.Sel(), 0);
    panel.OnUp(0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Title1", "Title2"})) << "Up wraps to the last";
    EXPECT_EQ(panel.Sel(), 2);
    // Up on row 1 only moves the selection, from 2 to 1, and the window stays; the Up on row 0
    // that follows shifts it back to titles 0 and 1.
    panel.OnUp(1);
    EXPECT_EQ(panel.Sel(), 1);
    panel.OnUp(0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Title0", "Title1"}));
    // A scroll value is the one-based number of the window's first title, so 2 puts Title1 on top.
    panel.OnScroll(2);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Title1", "Title2"}));
    panel.OnScroll(1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Title0", "Title1"}));

    // Two titles fill the window exactly, so there is nothing to shift or wrap to at either end.
    Catalogue(2);
    panel.AddCooperateMedia();
    panel.OnUp(0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Title0", "Title1"}));
    EXPECT_EQ(panel.Sel(), 0);
    panel.OnDown(1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Title0", "Title1"}));
}

TEST_F(KJCoopPanelTest, InformationLinesPriceSizeAndDateByTab) {
    Catalogue(2);
    // The high byte is the whole part and the low byte the decimal: 0x0305 reads 3.5. Only title
    // 500 gets a fee, which leaves 501 to show the missing record.
    net.SetFee(500, 0x0305);
    KJGStatus::GetInst()->GetStats()->SetLastTopIdx(TAB_MAGAZINE);
    panel.AddCooperateMedia();
    // The date line is the issue up to its comma: "2026-12, 0" shows as "2026-12".
    EXPECT_EQ(Lines(panel.InfoTop()),
              (std::vector<std::string>{"No.0", "2026-12", "Price 3.5", "Size 1.0M"}));
    EXPECT_EQ(Lines(panel.InfoBottom()),
              (std::vector<std::string>{"No.1", "2026-12", "Price 0.0", "Size 1.0M"}))
        << "no fee record: 0.0";
    // On the book tab the date line is left out. AddMagInfoStatu fills the information again by
    // itself, without building the rows anew.
    KJGStatus::GetInst()->GetStats()->SetLastTopIdx(TAB_BOOK);
    panel.AddMagInfoStatu();
    EXPECT_EQ(Lines(panel.InfoTop()), (std::vector<std::string>{"No.0", "Price 3.5", "Size 1.0M"}));
}

TEST_F(KJCoopPanelTest, CoversFromTheCardOrTheDefaultPicture) {
    Catalogue(2);
    // The cover must be on the card before AddCooperateMedia, which picks the pictures; 501 is the
    // second row, so the first falls back to image 133.
    WriteCover(501);
    panel.AddCooperateMedia();
    KJResImage* missing = KJGStatus::GetInst()->GetMainRes()->GetImage(133);
    EXPECT_EQ(panel.List()->GetItem(0)->picture, missing);
    // Both checks are needed, since a null picture would also differ from the default one.
    ASSERT_NE(panel.List()->GetItem(1)->picture, nullptr);
    EXPECT_NE(panel.List()->GetItem(1)->picture, missing);
}

TEST_F(KJCoopPanelTest, ChoosingATitleHandsItToTheMainScreen) {
    Catalogue(3);
    net.SetPostResult(1);
    // RequestList hands back the result of the post, set to 1 above.
    EXPECT_EQ(KJCoopPanel::RequestList(), 1u);
    EXPECT_EQ(net.Take(), (std::vector<std::string>{"PostMsg 0x4002 0 5 3"}));
    panel.AddCooperateMedia();
    sink->Take();
    // Row 1 of the first window is title 1, id 501. The tap posts one message without the title in
    // it; the receiver is expected to ask GetHotCurSel, so the selection must already have moved.
    panel.OnTapped(1, &mainScreen);
    std::vector<_zTMSG> posted = sink->Take();
    // Stops the test here if nothing was posted, because posted[0] would then be out of range.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(KJWord32(posted[0].id), NAV_OPEN_HOT_TITLE);
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), &mainScreen);
    ASSERT_NE(panel.GetHotCurSel(), nullptr);
    EXPECT_EQ(panel.GetHotCurSel()->magId, 501u);
    panel.SetCooperateDis(0);
    EXPECT_EQ(panel.List()->IsVisible(), 0);
    EXPECT_FALSE(BarShown());
    EXPECT_EQ(panel.InfoTop()->IsVisible(), 0);
}
