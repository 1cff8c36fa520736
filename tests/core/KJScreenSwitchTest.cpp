/*
 * Checks how KJGStatus moves between the registration, main and reader screens, and what it does
 * on clock ticks. Fake screens and a fake root window log their calls as strings, and each Take
 * returns the log and empties it. A switch creates the new screen at once but deletes the old one
 * only through a posted message, so tests compare the state before and after DispatchPosted. The
 * number behind a name such as main#1 counts created screens of all kinds together. The same state
 * decides which image set is loaded and which issue can be continued.
 */
#include "core/IMainWindow.h"
#include "core/KJGStatus.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJProcessValues.h"
#include "core/KJStats.h"
#include "core/KJTulVe.h"
#include "tests/support/KJAppFixture.h"
#include "tests/support/KJFakeClock.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
using Calls = std::vector<std::string>;
using Ids = std::vector<uint32_t>;

// A sprite of the main image set, one of the reader image set.
constexpr uint32_t kMainSlot = 102;
constexpr uint32_t kReaderSlot = 10;

class KJScreenSwitch : public KJAppFixture {
protected:
    KJGStatus* Status() { return KJGStatus::GetInst(); }
    void ToMain() { Status()->GotoMain(nullptr, 0, 0, 1); }
    void ToMag(const kjchar* path = u"/card/save/mag/a.kjm") {
        Status()->GotoMag(path, 0, 3, 0, {240, 320});
    }
    // One slot stands in for the whole set: it has an image while the main set is loaded and gives
    // null once the set is freed.
    bool MainSetLoaded() { return Status()->GetMainRes()->GetImage(kMainSlot) != nullptr; }
    // Everything so far dispatched and forgotten.
    void Settle() {
        // Dispatching comes first because the deletions it triggers add log entries of their own,
        // which the two Take calls then discard.
        DispatchPosted();
        screens->Take();
        root->Take();
    }
};

TEST_F(KJScreenSwitch, MainToReaderDeletesTheMainScreenOnlyWhenItsMessageIsDispatched) {
    ToMain();
    Settle();
    ToMag();
    EXPECT_EQ(screens->Take(),
              (Calls{"new mag#2 /card/save/mag/a.kjm mode 0 page 3 kind 0", "init mag#2"}));
    EXPECT_EQ(root->Take(), (Calls{"RemoveAllUI", "ClearUserMsgHandle"}));
    // The old screen must outlive the switch itself, since the call may come from inside one of
    // its own methods.
    EXPECT_EQ(screens->Alive("main"), 1);
    EXPECT_EQ(DispatchPosted(), (Ids{MSG_DELETE_MAIN}));
    EXPECT_EQ(screens->Take(), (Calls{"delete main#1"}));
    EXPECT_EQ(root->Take(), (Calls{"RePaint"}));
    EXPECT_EQ(screens->Alive("mag"), 1);
}

TEST_F(KJScreenSwitch, EmptyOrNullPathOnlyClosesThePaintingGate) {
    ToMain();
    Settle();
    for (const kjchar* path : {static_cast<const kjchar*>(nullptr), u""}) {
        // The gate is opened anew for each path, so reading 0 afterwards proves that this very
        // call closed it.
        Status()->SetPaintGate(1);
        Status()->GotoMag(path, 0, 0, 0, {240, 320});
        EXPECT_EQ(Status()->GetPaintGate(), 0u);
        EXPECT_TRUE(Posted().empty());
        EXPECT_TRUE(screens->Take().empty());
        EXPECT_TRUE(root->Take().empty());
        EXPECT_TRUE(MainSetLoaded());
    }
}

TEST_F(KJScreenSwitch, FailedOpenReturnsToTheMainScreenWithTheTipAndDeletesTheReader) {
    KJRecordingReceiver receiver;
    ToMain();
    Settle();
    screens->ReaderFails(3);
    ToMag();
    KJTulVe::GetInst()->SetSysMSGHandle(&receiver);
    // There is no "init mag#2" entry, unlike after a successful open: a reader that reports an
    // error is created but not started.
    EXPECT_EQ(screens->Take(), (Calls{"new mag#2 /card/save/mag/a.kjm mode 0 page 3 kind 0"}));
    EXPECT_EQ(GetUIErrCode(), 3u);
    // The failure is handled as a message of its own. It brings up main#3 and its tip, and leaving
    // the reader for that screen adds the last deletion. The main image set is loaded again along
    // the way.
    EXPECT_EQ(DispatchPosted(), (Ids{MSG_DELETE_MAIN, MSG_READER_OPEN_FAILED, MSG_DELETE_READER}));
    EXPECT_EQ(screens->Take(), (Calls{"delete main#1", "new main#3 flag 1", "tip main#3",
                                      "delete mag#2"}));
    EXPECT_EQ(screens->Alive("main"), 1);
    EXPECT_EQ(screens->Alive("mag"), 0);
    // The switch took the receiver role away; the failure never reached a screen.
    EXPECT_TRUE(receiver.Take().empty());
    EXPECT_EQ(KJTulVe::GetInst()->GetSysMSGHandle(), nullptr);
    EXPECT_TRUE(MainSetLoaded());
}

TEST_F(KJScreenSwitch, TheReaderFreesTheMainImageSetAndTheOtherScreensLoadIt) {
    EXPECT_FALSE(MainSetLoaded());
    // Each screen is reached from several others, so the result depends on the target and not on
    // the path taken.
    const std::vector<std::pair<std::string, bool>> steps{
        {"reg", true}, {"main", true}, {"mag", false}, {"reg", true}, {"mag", false}, {"main", true}};
    for (const auto& [to, loaded] : steps) {
        if (to == "reg") {
            Status()->GotoReg(1, 0);
        } else if (to == "main") {
            ToMain();
        } else {
            ToMag();
        }
        // Checked before Settle, so the set has to be loaded or freed during the switch, not when
        // the old screen is deleted.
        EXPECT_EQ(MainSetLoaded(), loaded) << to;
        Settle();
    }

    // The reader's own images do not come with a switch; they appear with LoadMagRes and vanish
    // with CleanMagRes.
    EXPECT_EQ(Status()->GetMainRes()->GetImage(kReaderSlot), nullptr);
    Status()->LoadMagRes();
    EXPECT_NE(Status()->GetMainRes()->GetImage(kReaderSlot), nullptr);
    Status()->CleanMagRes();
    EXPECT_EQ(Status()->GetMainRes()->GetImage(kReaderSlot), nullptr);
}

// Which deletions each switch posts, from each current screen.
struct SwitchCase {
    const char* from;
    const char* to;
    Ids posted;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.from << " to " << c.to;
}

class KJScreenSwitchTable : public KJScreenSwitch,
                            public ::testing::WithParamInterface<SwitchCase> {
protected:
    // The name "none" matches no branch and leaves the state without a screen, which gives the
    // table its starting rows.
    void Go(const std::string& to) {
        if (to == "reg") {
            Status()->GotoReg(0, 0);
        } else if (to == "main") {
            ToMain();
        } else if (to == "mag") {
            ToMag();
        }
    }
};

TEST_P(KJScreenSwitchTable, PostsTheDeletionOfTheScreenLeft) {
    Go(GetParam().from);
    // Clears what the first switch posted, so the ids compared below belong to the second one
    // alone.
    Settle();
    Go(GetParam().to);
    // Looks at the waiting messages without dispatching them. From "none" the list has to be
    // empty, as there is no screen to delete.
    EXPECT_EQ(Posted(), GetParam().posted);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KJScreenSwitchTable,
    ::testing::Values(SwitchCase{"none", "reg", {}}, SwitchCase{"none", "main", {}},
                      SwitchCase{"none", "mag", {}},
                      SwitchCase{"reg", "main", {MSG_DELETE_REGISTRATION}},
                      SwitchCase{"reg", "mag", {MSG_DELETE_REGISTRATION}},
                      SwitchCase{"main", "reg", {MSG_DELETE_MAIN}},
                      SwitchCase{"main", "mag", {MSG_DELETE_MAIN}},
                      SwitchCase{"mag", "main", {MSG_DELETE_READER}},
                      SwitchCase{"mag", "reg", {MSG_DELETE_READER}}));

// One row: the issue name, id and page handed to GotoMain, then the expected log and the continue
// record it leaves behind.
struct LeaveCase {
    const kjchar* fileName;
    uint32_t magId;
    uint16_t page;
    Calls events;
    uint32_t continueId;
    std::u16string continueName;
};

class KJScreenSwitchLeave : public KJScreenSwitch,
                            public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(KJScreenSwitchLeave, RecordsTheIssueLeftAndItsLastPageOnlyWithAnId) {
    const LeaveCase& c = GetParam();
    // The id decides. With 77 the page is logged and the id kept, even if the name is null and the
    // stored name stays empty. With 0 nothing is recorded, although a name was given.
    Status()->GotoMain(c.fileName, c.magId, c.page, 1);
    EXPECT_EQ(screens->Take(), c.events);
    EXPECT_EQ(Status()->GetContinueReadID(), c.continueId);
    EXPECT_EQ(std::u16string(Status()->GetContinueFileName()), c.continueName);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KJScreenSwitchLeave,
    ::testing::Values(
        LeaveCase{u"/card/a.kjm", 77, 12, {"lastread 77 12", "new main#1 flag 1"}, 77,
                  u"/card/a.kjm"},
        LeaveCase{u"/card/a.kjm", 0, 12, {"new main#1 flag 1"}, 0, u""},
        LeaveCase{nullptr, 77, 5, {"lastread 77 5", "new main#1 flag 1"}, 77, u""},
        LeaveCase{nullptr, 0, 0, {"new main#1 flag 1"}, 0, u""}));

TEST_F(KJScreenSwitch, AnOverlongIssueNameIsCutToTheContinueRecord) {
    std::u16string name(300, u'x');
    Status()->GotoMain(name.c_str(), 9, 1, 1);
    // Of 300 characters 99 are kept, and the stored name still has to end in a zero for this
    // conversion to stop.
    EXPECT_EQ(std::u16string(Status()->GetContinueFileName()), std::u16string(99, u'x'));
}

TEST_F(KJScreenSwitch, ContinueReadOpensTheIssueLeftAndCleanContinueForgetsOnlyThatOne) {
    // Nothing has been left yet, so there is no issue to continue and no screen is made.
    Status()->ContinueRead();
    EXPECT_TRUE(screens->Take().empty());
    Status()->GotoMain(u"/card/b.kjm", 55, 4, 1);
    Settle();
    // Neither 0 nor 54 is the stored id 55, so the record survives both calls and the reader opens
    // at page 4. The matching id below then clears the id and the name.
    Status()->CleanContinue(0);
    Status()->CleanContinue(54);
    Status()->ContinueRead();
    EXPECT_EQ(screens->Take(), (Calls{"new mag#2 /card/b.kjm mode 0 page 4 kind 0", "init mag#2"}));
    Status()->CleanContinue(55);
    EXPECT_EQ(Status()->GetContinueReadID(), 0u);
    EXPECT_EQ(Status()->GetContinueFileName()[0], 0);
}

TEST_F(KJScreenSwitch, ForwardersReachOnlyAScreenThatExists) {
    Status()->SetMenuVisiable(0);
    Status()->SetXiaXinTimer();
    Status()->GotoLog();
    Status()->SendLoginMsg();
    EXPECT_TRUE(screens->Take().empty());
    // No messages are dispatched between the two switches, so the registration screen still waits
    // for its deletion while the main screen is current. Both kinds of forwarders therefore find
    // their target.
    Status()->GotoReg(0, 0);
    ToMain();
    screens->Take();
    Status()->SetMenuVisiable(0);
    Status()->SetXiaXinTimer();
    Status()->GotoLog();
    Status()->SendLoginMsg();
    EXPECT_EQ(screens->Take(), (Calls{"menu0 main#2", "offline main#2", "autolog reg#1",
                                      "register reg#1"}));
}

TEST_F(KJScreenSwitch, MainScreenMadeWithFlagZeroLeavesTheRegistrationScreenCurrent) {
    // The hook runs while the main screen is being created, so the registration screen is opened
    // from within GotoMain. With flag 0 the main screen must not take over again when that call
    // finishes.
    screens->OnNewMain([this] { Status()->GotoReg(1, 0); });
    Status()->GotoMain(nullptr, 0, 0, 0);
    EXPECT_EQ(screens->Take(), (Calls{"new main#1 flag 0", "new reg#2 type 1 flag 0 text null"}));
    KJFakeClock clock(KJFakeClock::Utc(2024, 5, 1, 9, 30, 0));
    Status()->UpdateTimeInfo({MSG_CLOCK_TICK, 30, 9, 0});
    // A current main screen would have logged the time here. The empty log shows that it is not
    // the current one.
    EXPECT_TRUE(screens->Take().empty());
}

// The clock work.
class KJClockWork : public KJScreenSwitch {
protected:
    // The minute comes before the hour in the message words: 30 and 9 are logged as 9:30.
    void Tick() { Status()->UpdateTimeInfo({MSG_CLOCK_TICK, 30, 9, 0}); }
    KJFakeClock clock{KJFakeClock::Utc(2024, 5, 1, 9, 30, 0)};
    KJRecordingPay pay;
};

TEST_F(KJClockWork, RunsAtMostOncePerFourSeconds) {
    KJTulVe::GetInst()->SetPayService(&pay);
    ToMain();
    screens->Take();
    const Calls network{"ActiveSessionKey", "GetLoadMission", "HeartbeatConnectPro"};
    Tick();
    EXPECT_EQ(screens->Take(), (Calls{"time main#1 9:30"}));
    EXPECT_EQ(net->Take(), network);
    EXPECT_EQ(pay.Take(), (Calls{"OnTimer"}));
    // Exactly 4000 ms is still too soon; the work needs more than that since its last run.
    clock.Advance(4000);
    Tick();
    EXPECT_TRUE(screens->Take().empty());
    EXPECT_TRUE(net->Take().empty());
    EXPECT_TRUE(pay.Take().empty());
    // Now 5000 ms have passed since the last run but only 1000 since the skipped tick. A skipped
    // tick must therefore not restart the interval.
    clock.Advance(1000);
    Tick();
    EXPECT_EQ(screens->Take(), (Calls{"time main#1 9:30"}));
    EXPECT_EQ(net->Take(), network);
    EXPECT_EQ(pay.Take(), (Calls{"OnTimer"}));
    // The pay object is a member of the fixture, so the global pointer is cleared before it is
    // destroyed.
    KJTulVe::GetInst()->SetPayService(nullptr);
}

TEST_F(KJClockWork, TheMainScreenLeftForTheReaderGetsNoTick) {
    ToMain();
    ToMag();
    screens->Take();
    // The old main screen is still alive at this point, as its deletion has not been dispatched.
    // It gets no time update all the same, while the network part of the tick goes on.
    Tick();
    EXPECT_TRUE(screens->Take().empty());
    EXPECT_EQ(net->Count("GetLoadMission"), 1u);
    DispatchPosted();
    // Moves past the four-second limit, or the next tick would be skipped whichever screen is
    // current.
    clock.Advance(5000);
    ToMain();
    screens->Take();
    Tick();
    EXPECT_EQ(screens->Take(), (Calls{"time main#3 9:30"}));
}

TEST(KJStatsMemory, TabPositionsRoundTripAndOtherTabsAreIgnored) {
    KJStats stats;
    EXPECT_EQ(stats.GetLastTopIdx(), 0);
    EXPECT_EQ(stats.GetLastManagIdx(), 0xFF);
    stats.SetTopStats(3, {2, 5, 1, 0xCAFEF00D});
    _zStatsIdx pos{};
    stats.GetTopStats(3, pos);
    EXPECT_EQ(pos.left, 2);
    EXPECT_EQ(pos.right, 5);
    EXPECT_EQ(pos.first, 1);
    EXPECT_EQ(pos.magId, 0xCAFEF00Du);
    stats.GetTopStats(2, pos);
    EXPECT_EQ(pos.magId, 0u);

    // Filled with 9 so that a read from an unknown tab can be seen to leave the caller's record as
    // it was. Tabs 5 and -1 lie outside the range, and writes to them are ignored.
    _zStatsIdx untouched{9, 9, 9, 9};
    stats.SetTopStats(5, {1, 1, 1, 1});
    stats.SetTopStats(-1, {1, 1, 1, 1});
    stats.GetTopStats(5, untouched);
    EXPECT_EQ(untouched.magId, 9u);
    stats.SetLastTopIdx(4);
    EXPECT_EQ(stats.GetLastTopIdx(), 4);

    std::u16string name(120, u'm');
    stats.SetMagPos(name.c_str(), 17);
    // The stored name is cut to 79 of the 120 characters, a shorter limit than the 99 of the
    // continue record.
    EXPECT_EQ(std::u16string(stats.GetMagFileName()), std::u16string(79, u'm'));
    EXPECT_EQ(stats.GetMagPageIndex(), 17);
}

TEST(KJStatsMemory, TheGlobalStateKeepsOneForTheRun) {
    KJStats* stats = KJGStatus::GetInst()->GetStats();
    ASSERT_NE(stats, nullptr);
    stats->SetLastTopIdx(2);
    // Asks for the object again rather than using the pointer at hand, so a new KJStats made on
    // each call would fail here.
    EXPECT_EQ(KJGStatus::GetInst()->GetStats()->GetLastTopIdx(), 2);
}
} // namespace
