/*
 * Checks the application singleton: where HandleMSG sends each message, how screens are deleted,
 * and how Start completes the stored settings and picks the first screen. Recorders stand in for
 * the root window, screens, network and main window; they log calls as strings, and Take returns
 * the log and empties it, so each check sees only what happened since the last one. The fixture's
 * sink holds posted messages back, so a test has to hand them to HandleMSG itself. The singleton
 * outlives the tests, which is why handlers installed on it are removed again.
 */
#include "core/IPayService.h"
#include "core/KJCommList.h"
#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJQueue.h"
#include "core/KJScreenLock.h"
#include "core/KJTulVe.h"
#include "core/kjstr.h"
#include "tests/support/KJAppFixture.h"
#include "tests/support/KJStoredUser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
using Calls = std::vector<std::string>;

constexpr const char* kDefaultImei = "351756051234566";

// One message and who may receive it: receiver and pay say which handlers are installed, the three
// lists what each party must have logged. An empty list is a check too, namely that the message
// did not go there.
struct RouteCase {
    uint32_t id;
    bool receiver;
    bool pay;
    Calls rootCalls;
    Calls receiverCalls;
    Calls payCalls;
};

void PrintTo(const RouteCase& c, std::ostream* os) {
    *os << KJHexId(c.id) << (c.receiver ? " receiver" : "") << (c.pay ? " pay" : "");
}

class KJTulVeRouting : public KJAppFixture, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(KJTulVeRouting, SendsEachIdWhereItBelongs) {
    const RouteCase& c = GetParam();
    KJRecordingReceiver receiver;
    KJRecordingPay pay;
    KJTulVe* app = KJTulVe::GetInst();
    app->SetSysMSGHandle(c.receiver ? &receiver : nullptr);
    app->SetPayService(c.pay ? &pay : nullptr);
    // The payment records are owned by the message: the pay service takes them, or the
    // singleton frees them (the sanitizers check both ways).
    uintptr_t record = 0;
    if (c.id == PAYMSG_START) {
        auto* order = new _USER_PAYMENT{};
        order->userId = 7;
        record = reinterpret_cast<uintptr_t>(order);
    } else if (c.id == PAYMSG_CONFIG) {
        auto* config = new _USER_PAYMENT_ACK{};
        // The record carries an allocated array of its own, so whoever ends up with the record has
        // to free both.
        config->config = new kjchar[1]{};
        record = reinterpret_cast<uintptr_t>(config);
    }
    app->HandleMSG({c.id, 0, record, 0});
    EXPECT_EQ(root->Take(), c.rootCalls);
    EXPECT_EQ(receiver.Take(), c.receiverCalls);
    EXPECT_EQ(pay.Take(), c.payCalls);
    EXPECT_TRUE(screens->Take().empty());
    // Both handlers are locals of this test, and the singleton would keep pointers to dead
    // objects.
    app->SetPayService(nullptr);
    app->SetSysMSGHandle(nullptr);
}

const Calls kNone{};

// Board messages go to the root window, except MSG_STORE_WRITE_FAILED, which lies in that range
// (0x100f) but goes to the receiver. Request messages and PAYMSG_IGNORED are dropped. The other
// payment messages go to the pay service or, without one, nowhere; they do not fall back to the
// receiver. The remaining ids, such as 0x2003, reach the receiver, and are dropped if there is
// none.
INSTANTIATE_TEST_SUITE_P(
    Table, KJTulVeRouting,
    ::testing::Values(
        RouteCase{MSG_BOARD_FIRST, true, true, {"MSGHandle 0x1000"}, kNone, kNone},
        RouteCase{MSG_KEY_UP, true, true, {"MSGHandle 0x1005"}, kNone, kNone},
        RouteCase{MSG_BOARD_LAST, true, true, {"MSGHandle 0x1fff"}, kNone, kNone},
        RouteCase{MSG_STORE_WRITE_FAILED, true, true, kNone, {"OnSysMSGHandle 0x100f"}, kNone},
        RouteCase{MSG_REQUEST_FIRST, true, true, kNone, kNone, kNone},
        RouteCase{0x4012, true, true, kNone, kNone, kNone},
        RouteCase{MSG_REQUEST_LAST, true, true, kNone, kNone, kNone},
        RouteCase{PAYMSG_START, true, true, kNone, kNone, {"DoPayStart 7"}},
        RouteCase{PAYMSG_START, true, false, kNone, kNone, kNone},
        RouteCase{PAYMSG_IGNORED, true, true, kNone, kNone, kNone},
        RouteCase{PAYMSG_CANCEL, true, true, kNone, kNone, {"Clear"}},
        RouteCase{PAYMSG_CANCEL, true, false, kNone, kNone, kNone},
        RouteCase{PAYMSG_CONFIG, true, true, kNone, kNone, {"DoGetConfig record"}},
        RouteCase{PAYMSG_CONFIG, true, false, kNone, kNone, kNone},
        RouteCase{PAYMSG_END, true, true, kNone, kNone, {"Clear"}},
        RouteCase{0x308D, true, true, kNone, {"OnSysMSGHandle 0x308d"}, kNone},
        RouteCase{0x2003, true, true, kNone, {"OnSysMSGHandle 0x2003"}, kNone},
        RouteCase{MSG_TIMER_FIRED, true, true, kNone, {"OnSysMSGHandle 0x5502"}, kNone},
        RouteCase{0x3001, false, true, kNone, kNone, kNone},
        RouteCase{MSG_STORE_WRITE_FAILED, false, true, kNone, kNone, kNone}));

class KJTulVeDeletion : public KJAppFixture {};

TEST_F(KJTulVeDeletion, EachDeletionMessageDeletesItsScreenAndOnlyMainRepaints) {
    KJGStatus* status = KJGStatus::GetInst();
    status->GotoReg(0, 0);
    status->GotoMain(nullptr, 0, 0, 1);
    status->GotoMag(u"/card/a.kjm", 0, 0, 0, {240, 320});
    // Opening three screens in a row has logged and posted things of its own. They are discarded
    // here so that the checks below see the deletions alone. The numbers in the log follow the
    // order of creation across all kinds of screen.
    Posted();
    screens->Take();
    root->Take();
    KJTulVe* app = KJTulVe::GetInst();

    app->HandleMSG({MSG_DELETE_REGISTRATION, 0, 0, 0});
    EXPECT_EQ(screens->Take(), (Calls{"delete reg#1"}));
    app->HandleMSG({MSG_DELETE_MAIN, 0, 0, 0});
    EXPECT_EQ(screens->Take(), (Calls{"delete main#2"}));
    // The log was not emptied after the registration screen went, so a single RePaint here also
    // proves that its deletion caused none.
    EXPECT_EQ(root->Take(), (Calls{"RePaint"}));
    app->HandleMSG({MSG_DELETE_READER, 0, 0, 0});
    EXPECT_EQ(screens->Take(), (Calls{"delete mag#3"}));
    EXPECT_TRUE(root->Take().empty());

    // A second deletion finds no screen and changes nothing.
    app->HandleMSG({MSG_DELETE_READER, 0, 0, 0});
    app->HandleMSG({MSG_DELETE_REGISTRATION, 0, 0, 0});
    EXPECT_TRUE(screens->Take().empty());
    EXPECT_TRUE(Posted().empty());
}

// No screen exists at this point. The order in the log matters: the tip needs the main screen to
// be there.
TEST_F(KJTulVeDeletion, ReaderOpenFailedBuildsTheMainScreenWithTheTip) {
    KJTulVe::GetInst()->HandleMSG({MSG_READER_OPEN_FAILED, 0, 0, 0});
    EXPECT_EQ(screens->Take(), (Calls{"new main#1 flag 1", "tip main#1"}));
}

TEST_F(KJTulVeDeletion, PostedDeletionIsCarriedOutByTheSingletonsOwnDispatcher) {
    // Without a sink PostMSG makes the singleton, whose own dispatcher carries messages out.
    sink.reset();
    {
        // A real dispatcher thread may be at work now, so the screen is opened under the screen
        // lock. The block releases it before the message is posted, as the test must not hold it
        // while another thread deletes the screen.
        std::lock_guard<std::mutex> lock(KJScreenLock::Get());
        KJGStatus::GetInst()->GotoMain(nullptr, 0, 0, 1);
    }
    PostMSG(MSG_DELETE_MAIN, 0, 0);
    // The deletion happens on another thread at an unknown moment. The loop looks every 10 ms and
    // gives up after 500 tries, about 5 seconds, so a lost message fails the test and does not
    // hang it.
    for (int i = 0; i < 500 && screens->Alive("main") != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(screens->Alive("main"), 0);
    // Waited for separately, because the screen can already be gone while the repaint is still to
    // come.
    for (int i = 0; i < 500 && root->Count("RePaint") == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(root->Count("RePaint"), 1u);
}

TEST_F(KJTulVeDeletion, QuitClosesTheInstalledMainWindow) {
    KJTulVe::GetInst()->CloseMainWindow();
    EXPECT_EQ(window->Take(), (Calls{"CloseMainWindow"}));
}

TEST(KJTulVeLists, SevenSeparateSharedLists) {
    KJTulVe* app = KJTulVe::GetInst();
    std::vector<KJCommList*> lists{app->GetMagCatalogList(), app->GetMagFeeList(),
                                   app->GetMagClassList(),   app->GetLoadList(),
                                   app->GetLocalMagList(),   app->GetUserList(),
                                   app->GetADList()};
    // Comparing each list with those behind it covers every pair once, 21 for seven lists. The
    // null check is an assertion since the next line dereferences the pointer.
    for (size_t i = 0; i < lists.size(); ++i) {
        ASSERT_NE(lists[i], nullptr);
        EXPECT_EQ(lists[i]->Length(), 0u);
        for (size_t j = i + 1; j < lists.size(); ++j) {
            EXPECT_NE(lists[i], lists[j]);
        }
    }
    EXPECT_EQ(app->GetHintExist(), 0);
    EXPECT_EQ(app->GetFlashExist(), 0);
}

struct SizeCase {
    uint8_t screenClass;
    uint16_t w;
    uint16_t h;
};

// The table is read both ways, from class to size and back. For the unknown classes 0, 9 and 255
// the arguments keep their 11 and 12, so a caller has to set them beforehand.
TEST(KJTulVeScreenSize, ClassTableAndUnknownClassesLeaveTheSize) {
    const SizeCase table[] = {{1, 176, 208}, {2, 176, 220}, {3, 208, 320}, {4, 240, 320},
                              {5, 320, 240}, {6, 352, 416}, {7, 360, 480}, {8, 480, 640}};
    for (const SizeCase& c : table) {
        uint16_t w = 0;
        uint16_t h = 0;
        KJTulVe::GetScreenSize(c.screenClass, w, h);
        EXPECT_EQ(w, c.w) << int(c.screenClass);
        EXPECT_EQ(h, c.h) << int(c.screenClass);
        EXPECT_EQ(KJTulVe::ScreenClassOf(c.w, c.h), c.screenClass);
    }
    for (uint8_t bad : {uint8_t(0), uint8_t(9), uint8_t(255)}) {
        uint16_t w = 11;
        uint16_t h = 12;
        KJTulVe::GetScreenSize(bad, w, h);
        EXPECT_EQ(w, 11);
        EXPECT_EQ(h, 12);
    }
}

// Start: the settings record.
class KJTulVeStart : public KJAppFixture {
protected:
    // Returns a copy of the current record, so it has to be called again after Start to see the
    // changes.
    static _zTTULVEINI Ini() { return KJGStatus::GetInst()->GetTulveIni(); }
    void Start() { KJTulVe::GetInst()->Start(nullptr); }
};

// The area is set before Start because the screen class is derived from it: 240 x 320 gives 4. No
// device file is written here, and the client identifier then falls back to the default one.
TEST_F(KJTulVeStart, FreshRecordIsCompleted) {
    KJGStatus::GetInst()->SetScrArea(240, 320);
    Start();
    const _zTTULVEINI ini = Ini();
    EXPECT_EQ(ini.storageLocation, STORAGE_CARD);
    EXPECT_EQ(ini.accessPoint, ACCESS_CMWAP);
    EXPECT_EQ(ini.version, 259);
    EXPECT_EQ(ini.newVersion, 259);
    EXPECT_EQ(ini.channel, 1029);
    EXPECT_EQ(ini.screenClass, 4);
    EXPECT_STREQ(ini.clientId, kDefaultImei);
    EXPECT_EQ(window->Take(), (Calls{"SetTimer 32 5000"}));
}

// A record that already has version 259 keeps the user's choices, even a newVersion of 300 and a
// screen class of 6. The connection kind and the network mode belong to one session, so Start
// resets them.
TEST_F(KJTulVeStart, InstalledRecordKeepsItsChoicesButNotTheSessionFields) {
    KJGStatus::GetInst()->ChangeTulveIni([](_zTTULVEINI& ini) {
        ini.version = 259;
        ini.newVersion = 300;
        ini.storageLocation = STORAGE_PHONE;
        ini.accessPoint = ACCESS_CMNET;
        ini.channel = 7;
        ini.screenClass = 6;
        ini.connectKind = 4;
        ini.netMode = NETMODE_OFFLINE;
    });
    Start();
    const _zTTULVEINI ini = Ini();
    EXPECT_EQ(ini.version, 259);
    EXPECT_EQ(ini.newVersion, 300);
    EXPECT_EQ(ini.storageLocation, STORAGE_PHONE);
    EXPECT_EQ(ini.accessPoint, ACCESS_CMNET);
    EXPECT_EQ(ini.channel, 7);
    EXPECT_EQ(ini.screenClass, 6);
    EXPECT_EQ(ini.connectKind, 0);
    EXPECT_EQ(ini.netMode, NETMODE_NONE);
}

struct ClientIdCase {
    const char* stored;
    const char* after;
};

void PrintTo(const ClientIdCase& c, std::ostream* os) {
    *os << '"' << c.stored << '"';
}

class KJTulVeClientId : public KJTulVeStart, public ::testing::WithParamInterface<ClientIdCase> {};

TEST_P(KJTulVeClientId, ShortIdentifiersTakeTheDeviceIdentity) {
    WriteDeviceFile("/device.conf", "imei=860000000000001\n");
    KJGStatus::GetInst()->ChangeTulveIni([](_zTTULVEINI& ini) {
        // Clearing the whole field first leaves no remains of a longer identifier behind a short
        // one. The lambda captures nothing, which works because GetParam is static.
        memset(ini.clientId, 0, sizeof(ini.clientId));
        kjstrcpy(ini.clientId, GetParam().stored, sizeof(ini.clientId));
    });
    Start();
    EXPECT_STREQ(Ini().clientId, GetParam().after);
}

// The limit lies between 8 and 9 characters: eight are replaced by the device's identity, nine are
// kept, and so are letters.
INSTANTIATE_TEST_SUITE_P(Table, KJTulVeClientId,
                         ::testing::Values(ClientIdCase{"", "860000000000001"},
                                           ClientIdCase{"12345678", "860000000000001"},
                                           ClientIdCase{"123456789", "123456789"},
                                           ClientIdCase{"abcdefghijklmnop", "abcdefghijklmnop"}));

struct AreaCase {
    uint16_t w;
    uint16_t h;
    uint8_t screenClass;
};

void PrintTo(const AreaCase& c, std::ostream* os) {
    *os << c.w << "x" << c.h;
}

class KJTulVeScreenClass : public KJTulVeStart, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(KJTulVeScreenClass, FromTheScreenArea) {
    KJGStatus::GetInst()->SetScrArea(GetParam().w, GetParam().h);
    Start();
    EXPECT_EQ(Ini().screenClass, GetParam().screenClass);
}

// The width of 176 occurs in two classes: a height of 208 gives class 1, while 220 and also the
// unlisted 100 give class 2. An area that matches nothing, such as 100 x 100, ends up in class 4.
INSTANTIATE_TEST_SUITE_P(Table, KJTulVeScreenClass,
                         ::testing::Values(AreaCase{176, 208, 1}, AreaCase{176, 220, 2},
                                           AreaCase{176, 100, 2}, AreaCase{208, 320, 3},
                                           AreaCase{240, 320, 4}, AreaCase{320, 240, 5},
                                           AreaCase{352, 416, 6}, AreaCase{360, 480, 7},
                                           AreaCase{480, 640, 8}, AreaCase{100, 100, 4}));

// The last argument of KJStoreUser turns automatic login on. Comparing the whole network log makes
// a second login fail the test. The stored number and password are passed on unchanged.
TEST_F(KJTulVeStart, StoredUserWithAutomaticLoginLogsInOnceAndOpensTheMainScreen) {
    ASSERT_TRUE(KJStoreUser(4242, "pw9", 1));
    Start();
    EXPECT_EQ(net->Take(), (Calls{"SetUserData 1 4242 pw9 -"}));
    EXPECT_EQ(screens->Take(), (Calls{"new main#1 flag 1"}));
}

// With automatic login off, the same user only causes a StartTransaction. The form opens with flag
// 0, whereas a missing user gives flag 1.
TEST_F(KJTulVeStart, StoredUserWithoutAutomaticLoginGetsTheLoginForm) {
    ASSERT_TRUE(KJStoreUser(4242, "pw9", 0));
    Start();
    EXPECT_EQ(net->Take(), (Calls{"StartTransaction"}));
    EXPECT_EQ(screens->Take(), (Calls{"new reg#1 type 0 flag 0 text null"}));
}

TEST_F(KJTulVeStart, NoStoredUserGetsTheAutomaticRegistration) {
    Start();
    EXPECT_TRUE(net->Take().empty());
    EXPECT_EQ(screens->Take(), (Calls{"new reg#1 type 0 flag 1 text null"}));
}

// The quotation marks around the path are removed. The reader opens on top of the usual first
// screen, whose deletion is only posted: the log shows no "delete", and the message waits in the
// sink.
TEST_F(KJTulVeStart, QuotedPathOpensTheReaderAfterTheFirstScreen) {
    KJTulVe::GetInst()->Start(u"\"/card/save/mag/a.kjm\"");
    EXPECT_EQ(screens->Take(), (Calls{"new reg#1 type 0 flag 1 text null",
                                      "new mag#2 /card/save/mag/a.kjm mode 0 page 0 kind 0",
                                      "init mag#2"}));
    EXPECT_EQ(Posted(), (std::vector<uint32_t>{MSG_DELETE_REGISTRATION}));
}

// Removing the quotation mark leaves nothing, so no reader is opened and the start goes on as
// without a path. The paint gate has to be 0 afterwards, not left closed by an opening that never
// took place.
TEST_F(KJTulVeStart, LoneQuoteIsAnEmptyPath) {
    KJTulVe::GetInst()->Start(u"\"");
    EXPECT_EQ(screens->Take(), (Calls{"new reg#1 type 0 flag 1 text null"}));
    EXPECT_EQ(KJGStatus::GetInst()->GetPaintGate(), 0u);
}
} // namespace
