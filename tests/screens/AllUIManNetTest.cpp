// The internet tab of the content board under the real main screen, with the recording network
// side and the feed directory written where the network side keeps it on the card.
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJPath.h"
#include "core/KJStats.h"
#include "core/KJTulVe.h"
#include "net/KJListCache.h"
#include "net/KJNetConfig.h"
#include "net/KJNetDef.h"
#include "screens/content/AllUIMan.h"
#include "screens/main/KJMainMenu.h"
#include "screens/main/KJNavID.h"
#include "tests/screens/KJContentBoardMaker.h"
#include "tests/screens/KJMainFixture.h"
#include "tests/support/KJRecordingSeams.h"
#include "ui/UIFlash.h"
#include "ui/UIList.h"
#include "ui/UIMsgID.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// An empty id or link leaves its element out altogether, so a test can describe a channel that
// lacks one. The strings go in unescaped, so a title must not hold markup characters.
std::string Web(const std::string& title, const std::string& id, const std::string& link) {
    std::string s = "<web><title>" + title + "</title>";
    if (!id.empty()) {
        s += "<id>" + id + "</id>";
    }
    if (!link.empty()) {
        s += "<link>" + link + "</link>";
    }
    return s + "</web>";
}

// With no channels the group still has its name and so still gets a row in the left list.
std::string Group(const std::string& name, const std::vector<std::string>& webs) {
    std::string s = "<group><name>" + name + "</name>";
    for (const std::string& w : webs) {
        s += w;
    }
    return s + "</group>";
}

// A test writes the feed and the saved position first and then calls Open, because the board reads
// both while it is being built.
class InternetTab : public KJMainFixture {
protected:
    void SetUp() override {
        KJMainFixture::SetUp();
        // std::ofstream creates files but no folders, so the card's folder is made before a test
        // writes the feed.
        std::filesystem::create_directories(Root() + "/mmc/mmca1");
        KJGStatus::GetInst()->ChangeTulveIni([](_zTTULVEINI& ini) {
            ini.netMode = NETMODE_ONLINE;
            ini.screenClass = 4;
        });
    }
    // Replaces the whole feed, since opening the stream for output truncates the file. A failed
    // ASSERT here leaves only this helper, not the calling test.
    static void WriteDirectory(const std::vector<std::string>& groups) {
        kjchar path[KJPath::kFullUnits] = {};
        ASSERT_EQ(KJListCache::FeedPath("", XMLREQ_DIRECTORY, path, 1), 1u);
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><groups>";
        for (const std::string& g : groups) {
            xml += g;
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a board reads it.
        std::ofstream(KJFile::ToLocalPath(path), std::ios::binary) << xml << "</groups>";
    }
    // The groups hold two, one and no channels, so the channel list's row count tells which group
    // is showing.
    static void WriteDemo() {
        WriteDirectory({Group("Coast", {Web("Harbour", "coast", ""), Web("Ferries", "ferry", "")}),
                        Group("Kitchen", {Web("Market", "", "kitchen")}),
                        Group("Empty", {})});
    }
    // The first value of the position is the left row and the second the channel row: {0, 1, 0, 0}
    // reopens on Coast with Ferries selected.
    static void SaveStats(_zStatsIdx pos) {
        KJGStatus::GetInst()->GetStats()->SetTopStats(static_cast<char>(TAB_INTERNET), pos);
    }
    AllUIMan* Board() const { return static_cast<AllUIMan*>(main->GetContentBoard()); }
    void Open() {
        Build(TAB_INTERNET);
        requests = net.Take();
    }
    // Calls the board's handler directly, past the list, so a test has to set the list's index
    // itself before it sends a list message.
    int User(uint32_t id, uint32_t list, int32_t p2) {
        return Board()->OnUserMSGHandle({id, list, static_cast<uintptr_t>(p2), 0});
    }
    // Goes to whichever object is the receiver at that moment, which is the board only until a
    // channel is chosen.
    int Answer(uint32_t id, uintptr_t p1, uintptr_t p2) {
        return KJTulVe::GetInst()->GetSysMSGHandle()->OnSysMSGHandle({id, p1, p2, 0});
    }
    // Gives the text only while the flash state is 1, so a stopped animation reads as empty even
    // if the flash object still exists.
    std::u16string BusyText() const {
        UIFlash* flash = main->GetMenuBar()->GetFlash();
        return flash != nullptr && main->GetMenuBar()->GetFlashState() == 1 ? flash->GetText()
                                                                          : u"";
    }

    KJRecordingNet net;
    KJContentBoardMaker maker;
    std::vector<std::string> requests;
};

// Results 0 and 2 must look the same here: the cached file is shown without waiting, though the
// directory is still requested once per opening.
TEST_F(InternetTab, CachedDirectoryShowsTheSavedGroupAndChannelAtOnce) {
    WriteDemo();
    SaveStats({0, 1, 0, 0});
    for (uint32_t result : {0u, 2u}) {
        SCOPED_TRACE(result);
        net.SetPostResult(result);
        Open();
        EXPECT_EQ(requests, (std::vector<std::string>{"PostMsg 0x4018 '" +
                                                      std::string(KJNetConfig::FeedDirectory()) +
                                                      "' 0 3"}));
        EXPECT_EQ(Rows(Board()->GetLeftList()),
                  (std::vector<std::u16string>{u"Coast", u"Kitchen", u"Empty"}));
        EXPECT_EQ(Rows(Board()->GetTypeList()), (std::vector<std::u16string>{u"Harbour", u"Ferries"}));
        EXPECT_EQ(Board()->GetTypeList()->GetIndex(), 1);
        EXPECT_EQ(BusyText(), u"");
        EXPECT_EQ(Board()->IsFeedWaiting(), 0u);
        EXPECT_TRUE(Shown(Board()->GetLeftList()));
        EXPECT_TRUE(Shown(Board()->GetTypeList()));
    }
}

TEST_F(InternetTab, NoFileWaitsThenTheAnswerFillsBothLists) {
    net.SetPostResult(1);
    Open();
    EXPECT_EQ(BusyText(), u"Tip2");
    EXPECT_FALSE(Shown(Board()->GetLeftList()));
    EXPECT_FALSE(Shown(Board()->GetTypeList()));
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), Board()->Receiver());
    // The answer names only the kind of request and carries no data, so the file must be on the
    // card before it is delivered.
    WriteDemo();
    EXPECT_EQ(Answer(ANS_FEED_FILE, XMLREQ_DIRECTORY, 0), 1);
    EXPECT_EQ(BusyText(), u"");
    EXPECT_EQ(Rows(Board()->GetLeftList()).size(), 3u);
    EXPECT_EQ(Rows(Board()->GetTypeList()), (std::vector<std::u16string>{u"Harbour", u"Ferries"}));
    EXPECT_TRUE(Shown(Board()->GetLeftList()));
    EXPECT_TRUE(Shown(Board()->GetTypeList()));
}

TEST_F(InternetTab, FailedDirectoryRequestStopsTheWaiting) {
    net.SetPostResult(1);
    Open();
    // The first parameter is the error code and the second the request that failed.
    Answer(ANS_ERROR, 3, REQ_FEED_FILE);
    EXPECT_EQ(BusyText(), u"");
    EXPECT_EQ(Board()->GetTipText(), u"Tip88");
}

// The steps run on one board, each starting from the group the step before it left.
TEST_F(InternetTab, GroupMovesFillTheChannelsAndWrap) {
    WriteDemo();
    Open();
    UIList* left = Board()->GetLeftList();
    struct Step {
        uint32_t id;
        int16_t index;  // the list's index after the key
        int32_t p2;     // the index before it
        int32_t group;
        size_t channels;
    };
    // On the wrapping step index and p2 are both 2, the last of three groups, and group 0 is
    // expected. The OK step has index 0 but p2 1 and expects group 0, so a choice follows the
    // list's index.
    const Step steps[] = {
        {UMSG_LIST_UP, 0, 0, 0, 2},       // Up on the first changes nothing
        {UMSG_LIST_DOWN, 1, 0, 1, 1},     {UMSG_LIST_DOWN, 2, 1, 2, 0},
        {UMSG_LIST_DOWN, 2, 2, 0, 2},     // Down on the last shows group 0 before the wrap
        {UMSG_LIST_UP, 1, 2, 1, 1},       {UMSG_LIST_OK, 0, 1, 0, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.id) + " " + std::to_string(s.p2));
        // Stands in for the list, which has already moved its index when its message arrives.
        left->SetIndex(s.index, 0);
        EXPECT_EQ(User(s.id, AllUIMan::kLeftListId, s.p2), 1);
        EXPECT_EQ(Board()->GetCurGroup(), s.group);
        EXPECT_EQ(Rows(Board()->GetTypeList()).size(), s.channels);
        EXPECT_EQ(Shown(Board()->GetTypeList()), s.channels != 0);
    }
}

TEST_F(InternetTab, ChoosingAChannelHandsTheReceiverToTheMainScreenFirst) {
    // The case below keeps a bare pointer into this string, so it has to outlive the table.
    const std::string l255(255, 'a');
    struct Case {
        std::string web;
        const char* link;  // null: refused
        std::u16string title;
    };
    // The id wins over the link, which serves when the id is missing. An address of 255 characters
    // is accepted, while 256, a non-ASCII character or no address at all is refused. Titles are
    // cut to 19 characters, so the 20 of "Twenty characters ab" lose the final b.
    const Case cases[] = {
        {Web("Nineteen characters", "first", "second"), "first", u"Nineteen characters"},
        {Web("Twenty characters ab", "", "second"), "second", u"Twenty characters a"},
        {Web("Long", l255, ""), l255.c_str(), u"Long"},
        {Web("Too long", std::string(256, 'a'), ""), nullptr, u""},
        {Web("Wide", "caf\xc3\xa9", ""), nullptr, u""},
        {Web("None", "", ""), nullptr, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.web.substr(0, 40));
        WriteDirectory({Group("G", {c.web})});
        Open();
        // Drops what opening posted, so the counts below belong to the choice alone.
        sink->Take();
        EXPECT_EQ(User(UMSG_LIST_OK, AllUIMan::kTypeListId, 0), 1);
        if (c.link == nullptr) {
            EXPECT_EQ(Posted(NAV_OPEN_CHANNEL), 0u);
            EXPECT_EQ(Board()->GetTipText(), u"Tip88");
            EXPECT_STREQ(Board()->GetXMLUrl(), "");
            continue;
        }
        EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), static_cast<SysMSGInterface*>(main.get()));
        EXPECT_EQ(Posted(NAV_OPEN_CHANNEL), 1u);
        EXPECT_STREQ(Board()->GetXMLUrl(), c.link);
        EXPECT_EQ(std::u16string(Board()->GetNetTitle()), c.title);
    }
}

TEST_F(InternetTab, PositionsAreSavedOnceTheRestoreIsDone) {
    WriteDemo();
    SaveStats({0, 1, 0, 0});
    Open();
    Board()->GetLeftList()->SetIndex(1, 0);
    User(UMSG_LIST_DOWN, AllUIMan::kLeftListId, 0);
    Board()->SetTopStaInfo();
    _zStatsIdx saved{};
    KJGStatus::GetInst()->GetStats()->GetTopStats(static_cast<char>(TAB_INTERNET), saved);
    EXPECT_EQ(saved.left, 1);
    // The restored channel row 1 does not carry over to the new group, which has a single channel.
    EXPECT_EQ(saved.right, 0);
    // Puts the board back into its restoring state, in which SetTopStaInfo must not write: the
    // left list stands at 2 but the saved row stays 1.
    Board()->SetLAndRNet(1);
    Board()->GetLeftList()->SetIndex(2, 0);
    Board()->SetTopStaInfo();
    KJGStatus::GetInst()->GetStats()->GetTopStats(static_cast<char>(TAB_INTERNET), saved);
    EXPECT_EQ(saved.left, 1);
}

} // namespace
