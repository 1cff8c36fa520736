// The bookcase's system-news panel on a board of its own, with message lists where the network
// side stores them.
#include "core/KJFile.h"
#include "core/KJPath.h"
#include "core/KJTulVe.h"
#include "core/SysMSGInterface.h"
#include "net/KJListCache.h"
#include "net/KJNetDef.h"
#include "screens/content/KJNewsPanel.h"
#include "screens/main/KJNavID.h"
#include "tests/support/KJRecordingSeams.h"
#include "tests/screens/KJPanelFixture.h"
#include "tests/support/KJUiFixture.h"
#include "ui/UIBoard.h"
#include "ui/UIList.h"
#include "ui/UIRootBoard.h"
#include "ui/UIScrollBar.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Feeds the news panel from message-list files and checks its list, its scroll bar and what
// choosing a message sends. WriteList stores an XML list at the path KJListCache gives, and
// AddNews reads it from there, so a changed list shows only after another AddNews. The panel sits
// on the fixture's board and reports its background through a callback that counts in statics.
// Messages for the UI queue are read from sink, network posts from net.
class KJNewsPanelTest : public KJPanelFixture {
protected:
    // A message list of n messages "Message<i>" named "m<i>"; links replaces the names given.
    static void WriteList(size_t n, const std::vector<std::string>& links = {}) {
        std::ostringstream x;
        x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><channel><title>News</title>";
        for (size_t i = 0; i < n; ++i) {
            // An empty name in links stays empty; the default "m<i>" is used only past the end of
            // links.
            const std::string link = i < links.size() ? links[i] : "m" + std::to_string(i);
            x << "<item><title>Message" << i << "</title><link>" << link << "</link></item>";
        }
        x << "</channel>";
        kjchar path[KJPath::kFullUnits] = {};
        // A failed ASSERT returns from WriteList alone; the calling test goes on.
        ASSERT_EQ(KJListCache::FeedPath("MSGLIST", XMLREQ_MSGLIST, path, 1), 1u);
        // The stream is a temporary, so the file is written out and closed by the end of this
        // statement, before AddNews reads it.
        std::ofstream(KJFile::ToLocalPath(path), std::ios::binary) << x.str();
    }

    bool BarShown() const {
        // False both before the bar is made and while it is hidden.
        return panel.Scroll() != nullptr && panel.Scroll()->IsVisible() != 0;
    }

    // Declared before panel, whose callback counts it up.
    int statics = 0;
    KJNewsPanel panel{&board, [this] { ++statics; }};
    KJRecordingNet net;
};

// The number of pages is messages / 10 rounded up, so 11 gives 2 and 21 gives 3. The last case, 4,
// follows one with a bar, so the bar has to disappear again.
TEST_F(KJNewsPanelTest, OnePageHasNoBarLongerListsPageByTen) {
    const struct {
        size_t messages;
        int16_t pages;
    } cases[] = {{10, 1}, {11, 2}, {21, 3}, {4, 1}};
    for (const auto& c : cases) {
        WriteList(c.messages);
        panel.AddNews();
        ASSERT_NE(panel.List(), nullptr);
        EXPECT_EQ(panel.List()->GetListCount(), static_cast<int16_t>(c.messages));
        EXPECT_NE(panel.List()->IsVisible(), 0);
        EXPECT_EQ(Narrow(panel.List()->GetItem(0)->text), "Message0");
        EXPECT_EQ(BarShown(), c.pages > 1) << c.messages;
        if (c.pages > 1) {
            EXPECT_EQ(panel.Scroll()->MinValure(), 1);
            EXPECT_EQ(panel.Scroll()->MaxValure(), c.pages);
            EXPECT_EQ(panel.Scroll()->Valure(), 1);
        }
    }
    EXPECT_EQ(statics, 1) << "the background goes in once, with the list";
}

// Begins with 21 messages, so there is a list and a bar to hide. A file without items and a
// deleted file both give 0 entries.
TEST_F(KJNewsPanelTest, AnEmptyOrMissingListHidesThePanel) {
    WriteList(21);
    panel.AddNews();
    WriteList(0);
    panel.AddNews();
    EXPECT_EQ(panel.List()->GetListCount(), 0);
    EXPECT_EQ(panel.List()->IsVisible(), 0);
    EXPECT_FALSE(BarShown());
    kjchar path[KJPath::kFullUnits] = {};
    ASSERT_EQ(KJListCache::FeedPath("MSGLIST", XMLREQ_MSGLIST, path, 0), 1u);
    KJFile::DelFile(path);
    panel.AddNews();
    EXPECT_EQ(panel.List()->GetListCount(), 0);
    WriteList(3);
    panel.AddNews();
    EXPECT_NE(panel.List()->IsVisible(), 0) << "a fresh list shows the panel again";
    EXPECT_EQ(panel.List()->GetListCount(), 3);
}

// The request does not fill the panel by itself: AddNews finds 0 entries until the list file is
// there, and has to be called again then.
TEST_F(KJNewsPanelTest, TheRequestGoesOutOnceAndTheAnsweredListFillsIt) {
    net.SetPostResult(1);
    EXPECT_EQ(KJNewsPanel::RequestList(), 1u);
    EXPECT_EQ(net.Take(), (std::vector<std::string>{"PostMsg 0x4014 'MSGLIST' 720896 4"}));
    panel.AddNews();
    EXPECT_EQ(panel.List()->GetListCount(), 0);
    WriteList(2);
    panel.AddNews();
    EXPECT_EQ(panel.List()->GetListCount(), 2);
}

TEST_F(KJNewsPanelTest, ChoosingAMessageHandsItsNameToTheMainScreen) {
    // Entry 0 has a plain name. Entries 1 to 4 have names the panel refuses: an empty one, a path
    // leading upwards, one with a slash and one of 256 characters.
    WriteList(12, {"welcome", "", "../../save/mag/x", "a/b", std::string(256, 'n')});
    panel.AddNews();
    // Drops anything posted so far, so the size below counts the choice alone.
    sink->Take();
    panel.List()->SetIndex(0, 0);
    panel.OpenSelected(&mainScreen);
    std::vector<_zTMSG> posted = sink->Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(KJWord32(posted[0].id), NAV_OPEN_SYSTEM_MESSAGE);
    EXPECT_STREQ(panel.GetXmlPath(), "welcome");
    EXPECT_EQ(panel.GetRightSel(), 0);
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), &mainScreen);
    for (int16_t unsafe = 1; unsafe <= 4; ++unsafe) {
        // The choice of entry 0 made mainScreen the receiver. Clearing it first shows that a
        // refused name does not set it again.
        KJTulVe::GetInst()->SetSysMSGHandle(nullptr);
        panel.List()->SetIndex(unsafe, 0);
        panel.OpenSelected(&mainScreen);
        EXPECT_TRUE(sink->Take().empty()) << unsafe;
        // A refused name empties the path; the "welcome" of the earlier choice does not stay in
        // it.
        EXPECT_STREQ(panel.GetXmlPath(), "") << unsafe;
        EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), nullptr);
    }
}

TEST_F(KJNewsPanelTest, TheBarAndTheListFollowEachOther) {
    WriteList(25);
    panel.AddNews();
    // The bar counts pages from 1, so page 3 starts at entry (3 - 1) * 10 = 20.
    panel.ScrollTo(3);
    EXPECT_EQ(panel.List()->GetIndex(), 20);
    EXPECT_EQ(panel.List()->GetPageIndex(), 20);
    panel.List()->SetIndex(12, 0);
    // Entry 12 lies on page 12 / 10 + 1 = 2.
    panel.FollowSelection();
    EXPECT_EQ(panel.Scroll()->Valure(), 2);
    // Page 2 begins at entry 10, but as it is already shown the selection stays at 12. Otherwise a
    // bar that follows the selection could pull it back to the top of the page.
    panel.ScrollTo(2);
    EXPECT_EQ(panel.List()->GetIndex(), 12) << "the page it shows already";
    panel.SetNewsDisable();
    EXPECT_EQ(panel.List()->IsVisible(), 0);
    EXPECT_FALSE(BarShown());
}
