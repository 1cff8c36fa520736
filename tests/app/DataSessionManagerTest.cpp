/*
 * Drives a DataSessionManager from the service side and compares the signals it emits, written as
 * text lines into a log, with the expected ones. Some tests push hand-made indication records
 * through the handle that init returned; others write /device.conf and let the platform produce
 * the outcome. Signals arrive through the Qt event loop, so each delivery or opened link is
 * followed by a spin before the log is read.
 */
#include "app/DataSessionManager.h"
#include "platform/NAPI.h"
#include "platform/NapiService.h"
#include "tests/support/KJQtAppFixture.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>
#include <vector>

class DataSessionManagerTest : public KJQtAppFixture {
protected:
    void SetUp() override {
        KJQtAppFixture::SetUp();
        Watch();
    }
    void TearDown() override {
        // The manager goes before the fixture it runs on is taken down, and closes its service on
        // the way.
        manager.reset();
        KJQtAppFixture::TearDown();
    }
    // A fresh manager whose signals are logged.
    void Watch() {
        manager = std::make_unique<DataSessionManager>();
        // The assignment above destroys the old manager, so clearing afterwards also drops
        // whatever it reported while going away.
        log.clear();
        QObject::connect(manager.get(), &DataSessionManager::connected,
                         [this](int link) { log.push_back("connected " + std::to_string(link)); });
        QObject::connect(manager.get(), &DataSessionManager::openFailed,
                         [this](int link, unsigned short a, unsigned short b) {
                             log.push_back("failed " + std::to_string(link) + " " +
                                           std::to_string(a) + " " + std::to_string(b));
                         });
    }
    // Sends bytes from the service side and lets the manager's socket notification run.
    void Deliver(const std::vector<uint8_t>& bytes) {
        // A failed assertion here leaves only this helper, not the calling test. The handle must
        // come from a successful init.
        ASSERT_TRUE(NapiService::Deliver(handle, bytes.data(), bytes.size()));
        Spin(20);
    }
    static std::vector<uint8_t> Record(uint16_t type, uint8_t link, uint16_t a = 0,
                                       uint16_t b = 0) {
        std::vector<uint8_t> r;
        NapiService::AppendIndication(r, type, link, a, b);
        return r;
    }
    static std::vector<uint8_t> Join(std::vector<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> all;
        for (const auto& p : parts) {
            all.insert(all.end(), p.begin(), p.end());
        }
        return all;
    }

    std::unique_ptr<DataSessionManager> manager;
    std::vector<std::string> log;
    int32_t handle = -1;
};

TEST_F(DataSessionManagerTest, IndicationRecordsBecomeSignals) {
    handle = manager->init();
    ASSERT_GE(handle, 0);

    Deliver(Record(NAPI_IND_LINK_CONNECTED, 3));
    EXPECT_EQ(log, std::vector<std::string>{"connected 3"});

    log.clear();
    // Two records in one delivery must both be reported, in order. The 65535 shows that the second
    // code stays unsigned over its full 16 bits.
    Deliver(Join({Record(NAPI_IND_LINK_FAILED, 4, 7, 65535), Record(NAPI_IND_LINK_CONNECTED, 5)}));
    EXPECT_EQ(log, (std::vector<std::string>{"failed 4 7 65535", "connected 5"}));

    log.clear();
    // 0x1110 has the bytes 0x11 and 0x10, which are 17 and 16, so a reader that looked at one byte
    // of the type would wrongly report it.
    Deliver(Join({Record(NAPI_IND_LINK_PROGRESS, 3), Record(0, 3), Record(0x1110, 3)}));
    EXPECT_TRUE(log.empty()) << "only types 16 and 17 are reported";
}

// A record that arrives in pieces is reported once it is whole, and the pieces may carry the
// head of the next record.
TEST_F(DataSessionManagerTest, PartialRecordsWaitForTheRest) {
    handle = manager->init();
    std::vector<uint8_t> bytes =
        Join({Record(NAPI_IND_LINK_CONNECTED, 1), Record(NAPI_IND_LINK_FAILED, 2, 9, 1),
              Record(NAPI_IND_LINK_PROGRESS, 2)});
    // After 50 and 111 bytes the first record is still incomplete, so nothing is logged. At 200 it
    // is whole and the second has begun, giving one line; at 336 the second and third are whole,
    // but the third is a progress record and adds none, giving two.
    const size_t cuts[] = {0, 50, 111, 200, 336};
    const size_t seen[] = {0, 0, 1, 2};
    for (size_t i = 0; i + 1 < sizeof(cuts) / sizeof(cuts[0]); ++i) {
        Deliver(std::vector<uint8_t>(bytes.begin() + cuts[i], bytes.begin() + cuts[i + 1]));
        EXPECT_EQ(log.size(), seen[i]) << "after " << cuts[i + 1] << " bytes";
    }
    EXPECT_EQ(log, (std::vector<std::string>{"connected 1", "failed 2 9 1"}));
}

TEST_F(DataSessionManagerTest, InitOnceAndNoLinkBeforeIt) {
    EXPECT_EQ(manager->openLinkNoDialog("CMNET"), -1);
    handle = manager->init();
    ASSERT_GE(handle, 0);
    // The service would now refuse: a second init must not ask it again.
    WriteDeviceFile("/device.conf", "net_init=-200\n");
    // A repeated request to the service would return -200, so the -3 proves that the manager
    // answered by itself.
    EXPECT_EQ(manager->init(), -3);
    EXPECT_TRUE(NapiService::IsOpen(handle));
    manager.reset();
    EXPECT_FALSE(NapiService::IsOpen(handle)) << "the manager closes the service it started";
}

TEST_F(DataSessionManagerTest, RefusedServiceLeavesNoLink) {
    WriteDeviceFile("/device.conf", "net_init=-200\n");
    EXPECT_EQ(manager->init(), -200);
    EXPECT_EQ(manager->openLinkNoDialog("CMNET"), -1);
    // An empty file takes the refusal away again; the next init succeeds only if the refused one
    // left the manager in its unstarted state.
    WriteDeviceFile("/device.conf", "");
    EXPECT_GE(manager->init(), 0) << "a refused start may be tried again";
}

// Through the platform: the link of a chosen profile connects or fails as the device says.
TEST_F(DataSessionManagerTest, OpenedLinkReportsItsOutcome) {
    struct Case {
        const char* conf;
        const char* want;
    };
    const Case cases[] = {
        {"", "connected 1"},
        {"link_result=fail\nlink_fail_code1=12\nlink_fail_code2=4\n", "failed 1 12 4"},
        {"link_first_id=6\nlink_extra_records=5\n", "connected 6"},
    };
    for (const Case& c : cases) {
        WriteDeviceFile("/device.conf", std::string("link_delay_ms=5\n") + c.conf);
        // Each case needs a new manager, because a second init on the same one returns -3.
        Watch();
        ASSERT_GE(manager->init(), 0);
        EXPECT_GT(manager->openLinkNoDialog(QString::fromUtf8("CMWAP")), 0);
        EXPECT_TRUE(SpinUntil([this] { return !log.empty(); })) << c.conf;
        // The extra wait gives a surplus signal time to show up, as in the case with five extra
        // records, where one line must remain.
        Spin(20);
        EXPECT_EQ(log, std::vector<std::string>{c.want}) << c.conf;
    }
}

TEST_F(DataSessionManagerTest, LinkCallsCheckTheirArguments) {
    EXPECT_EQ(manager->closeLink(0), -2);
    EXPECT_EQ(manager->bindSocket2Link(-1, 3), -2);
    manager->slotCancelBtnClicked();
    EXPECT_EQ(log, std::vector<std::string>{"failed -1 13 0"});

    WriteDeviceFile("/device.conf", "link_delay_ms=1\n");
    handle = manager->init();
    int32_t link = manager->openLinkNoDialog("CMNET");
    // The first of the two entries is the cancel line from above; the second is the link coming
    // up.
    ASSERT_TRUE(SpinUntil([&] { return log.size() == 2; }));
    QString name;
    uint32_t address = 0;
    EXPECT_EQ(manager->getDeviceInfo(link, name, address), 0);
    EXPECT_EQ(name, QString("ppp0"));
    // The loopback address, expected in network byte order.
    EXPECT_EQ(address, htonl(0x7F000001));
    EXPECT_EQ(manager->attach(0x101, "CMNET"), 0);
    EXPECT_EQ(manager->bindSocket2Link(link, 0), 0);
    EXPECT_EQ(manager->closeLink(link), 0);
    // The link is gone after the first close. The -1 for an unknown link differs from the -2 for
    // the invalid number 0.
    EXPECT_EQ(manager->closeLink(link), -1);
    EXPECT_NE(manager->getDeviceInfo(link, name, address), 0);
}
