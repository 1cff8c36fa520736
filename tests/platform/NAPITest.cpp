/*
 * Drives the network interface through its C calls: listing profiles, starting the service,
 * opening and closing links and asking for device details. Each test writes device.conf first,
 * since the settings there choose the answers. NAPI_Init returns a descriptor, and a link's
 * outcome arrives on it later as fixed-size records. Tests therefore run the event loop with Spin
 * or SpinUntil before they look for bytes.
 */
#include "platform/NAPI.h"
#include "platform/NapiService.h"
#include "tests/support/KJQtAppFixture.h"

#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Lists the profiles into an array of the given room plus one guard record. On return count holds
// the number of configured profiles, which may be more than the room.
std::vector<std::string> List(uint32_t room, uint32_t* count) {
    std::vector<NAPI_PROFILE> records(room + 1);
    // The filler shows two faults: a name left without its terminating zero, and a write into the
    // guard record.
    memset(records.data(), 'x', records.size() * sizeof(NAPI_PROFILE));
    *count = room;
    EXPECT_EQ(NAPI_ListAllProfile(records.data(), count), 0);
    std::vector<std::string> names;
    // Both bounds are needed: with 12 profiles and room for 10 the count is 12, but only 10
    // records were filled.
    for (uint32_t i = 0; i < room && i < *count; ++i) {
        EXPECT_NE(memchr(records[i].name, 0, sizeof(records[i].name)), nullptr);
        names.emplace_back(records[i].name);
    }
    EXPECT_EQ(records[room].name[0], 'x') << "wrote past the room given";
    return names;
}

// The bytes waiting on the descriptor, without taking them; -1 when it can't be asked.
int Available(int fd) {
    int n = 0;
    return ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
}

// Lowest byte first: 07 00 is 7.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
} // namespace

class NAPITest : public KJQtAppFixture {};

TEST_F(NAPITest, ProfilesComeInTheConfiguredOrderAndCount) {
    struct Case {
        const char* conf;
        std::vector<std::string> names;
    };
    // Twelve names are more than the first call's room of 10.
    std::vector<std::string> twelve;
    std::string line = "net_profiles=";
    for (int i = 1; i <= 12; ++i) {
        twelve.push_back("ap" + std::to_string(i));
        line += (i > 1 ? "," : "") + twelve.back();
    }
    const Case cases[] = {
        {"", {"CMNET", "CMWAP"}},
        {"net_profiles=CMWAP, CMNET ,office\n", {"CMWAP", "CMNET", "office"}},
        {"net_profiles=\n", {}},
        {"net_profiles=,,one,\n", {"one"}},
        {line.c_str(), twelve},
    };
    for (const Case& c : cases) {
        WriteDeviceFile("/device.conf", c.conf);
        uint32_t count = 0;
        // The first call learns the total, the second asks again with exactly that room. For
        // twelve profiles the first gives ap1 to ap10 and a count of 12, the second all twelve.
        std::vector<std::string> first = List(10, &count);
        ASSERT_EQ(count, c.names.size()) << c.conf;
        std::vector<std::string> all = List(count, &count);
        EXPECT_EQ(all, c.names) << c.conf;
        EXPECT_EQ(first, std::vector<std::string>(c.names.begin(),
                                                  c.names.begin() + std::min<size_t>(10, count)));
    }
}

TEST_F(NAPITest, LongNamesAreCutOnACharacterBoundary) {
    // 61 letters and 3 bytes make 64, one too many beside the terminating zero. A cut at 63 would
    // leave two bytes of the character, so it goes as a whole and 61 letters remain.
    std::string name(61, 'a');
    name += "\xE7\xBD\x91"; // one 3-byte character straddling byte 63
    WriteDeviceFile("/device.conf", "net_profiles=" + name + "\n");
    uint32_t count = 0;
    std::vector<std::string> names = List(1, &count);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], std::string(61, 'a'));
    EXPECT_EQ(NAPI_ListAllProfile(nullptr, &count), -1);
    EXPECT_EQ(NAPI_ListAllProfile(nullptr, nullptr), -1);
}

TEST_F(NAPITest, ServiceStartAnswersAsConfigured) {
    int32_t h = NAPI_Init(2);
    EXPECT_GE(h, 0);
    EXPECT_EQ(NAPI_Fini(h), 0);
    // The handle is used up by the first Fini, so a second one is refused.
    EXPECT_EQ(NAPI_Fini(h), -1);
    for (int32_t answer : {-200, -1, -7}) {
        WriteDeviceFile("/device.conf", "net_init=" + std::to_string(answer) + "\n");
        EXPECT_EQ(NAPI_Init(2), answer);
    }
}

// The outcome of a link open arrives later, in one write, after the configured progress records.
TEST_F(NAPITest, LinkOutcomeArrivesAsIndicationRecords) {
    // The types are those of all records in order; code1 and code2 are looked for in the last one,
    // which carries the outcome.
    struct Case {
        const char* conf;
        std::vector<uint16_t> types;
        uint16_t code1, code2;
        bool up;
    };
    const Case cases[] = {
        {"", {NAPI_IND_LINK_PROGRESS, NAPI_IND_LINK_CONNECTED}, 0, 0, true},
        {"link_result=fail\nlink_fail_code1=7\nlink_fail_code2=9\nlink_extra_records=3\n",
         {5, 5, 5, NAPI_IND_LINK_FAILED},
         7,
         9,
         false},
        {"link_extra_records=0\n", {NAPI_IND_LINK_CONNECTED}, 0, 0, true},
    };
    for (const Case& c : cases) {
        // The case's lines follow the common ones: a short delay, and 3 as the first link's id,
        // which each record must carry too.
        WriteDeviceFile("/device.conf", std::string("link_delay_ms=5\nlink_first_id=3\n") + c.conf);
        int32_t h = NAPI_Init(2);
        ASSERT_GE(h, 0);
        EXPECT_EQ(NAPI_OpenLink(h, "CMWAP"), 3);
        size_t want = c.types.size() * NAPI_IND_SIZE;
        ASSERT_TRUE(SpinUntil([&] { return Available(h) >= static_cast<int>(want); })) << c.conf;
        // The wait above ends as soon as enough bytes are there. This pause gives a surplus record
        // time to show before the exact count is checked.
        Spin(20);
        ASSERT_EQ(Available(h), static_cast<int>(want)) << c.conf;
        std::vector<uint8_t> bytes(want);
        ASSERT_EQ(read(h, bytes.data(), want), static_cast<ssize_t>(want));
        for (size_t i = 0; i < c.types.size(); ++i) {
            const uint8_t* r = bytes.data() + i * NAPI_IND_SIZE;
            EXPECT_EQ(U16(r + NAPI_IND_TYPE_AT), c.types[i]) << c.conf;
            EXPECT_EQ(r[NAPI_IND_LINK_AT], 3) << c.conf;
        }
        const uint8_t* last = bytes.data() + want - NAPI_IND_SIZE;
        EXPECT_EQ(U16(last + NAPI_IND_CODE1_AT), c.code1);
        EXPECT_EQ(U16(last + NAPI_IND_CODE2_AT), c.code2);
        // A link that came up can be bound and closed once; a failed one is refused both, like a
        // link already closed.
        EXPECT_EQ(NAPI_BindSocket2Link(h, 3, 0), c.up ? 0 : -1);
        EXPECT_EQ(NAPI_CloseLink(h, 3), c.up ? 0 : -1);
        EXPECT_EQ(NAPI_CloseLink(h, 3), -1);
        NAPI_Fini(h);
    }
}

TEST_F(NAPITest, RefusedOpensSendNothing) {
    WriteDeviceFile("/device.conf", "link_delay_ms=1\n");
    int32_t h = NAPI_Init(2);
    ASSERT_GE(h, 0);
    EXPECT_EQ(NAPI_OpenLink(h, "no such profile"), -1);
    EXPECT_EQ(NAPI_OpenLink(h, nullptr), -1);
    EXPECT_EQ(NAPI_OpenLink(h + 1000, "CMNET"), -1);
    WriteDeviceFile("/device.conf", "link_delay_ms=1\nlink_open=-4\n");
    EXPECT_EQ(NAPI_OpenLink(h, "CMNET"), -4);
    // An accepted open whose outcome never comes. The progress records are set to 0 as well, so
    // the descriptor must stay empty.
    WriteDeviceFile("/device.conf", "link_delay_ms=1\nlink_result=none\nlink_extra_records=0\n");
    EXPECT_EQ(NAPI_OpenLink(h, "CMNET"), 1);
    Spin(30);
    EXPECT_EQ(Available(h), 0);
    NAPI_Fini(h);
}

TEST_F(NAPITest, ClosingTheServiceDropsAPendingOutcome) {
    WriteDeviceFile("/device.conf", "link_delay_ms=10\n");
    int32_t h = NAPI_Init(2);
    ASSERT_GT(NAPI_OpenLink(h, "CMNET"), 0);
    // The event loop has not run since the open, so the outcome is still pending here.
    NAPI_Fini(h);
    int32_t again = NAPI_Init(2); // may reuse the descriptor number
    // Well past the 10 ms delay: an outcome that outlived its service would by now lie on the new
    // descriptor, if the number was reused.
    Spin(40);
    EXPECT_EQ(Available(again), 0);
    NAPI_Fini(again);
}

TEST_F(NAPITest, DeviceInfoOfAnOpenLink) {
    WriteDeviceFile("/device.conf", "link_delay_ms=1\nlink_device=ppp7\nlink_address=127.0.0.9\n");
    int32_t h = NAPI_Init(2);
    int32_t link = NAPI_OpenLink(h, "CMNET");
    char name[16];
    uint32_t address = 0;
    // Opening only starts the link, so until it is up there is no device to name.
    EXPECT_NE(NAPI_GetDeviceInfo(h, link, NAPI_DEVINFO_NAME, name, sizeof(name)), 0);
    ASSERT_TRUE(SpinUntil([&] { return NapiService::IsLinkUp(h, link); }));
    ASSERT_EQ(NAPI_GetDeviceInfo(h, link, NAPI_DEVINFO_NAME, name, sizeof(name)), 0);
    EXPECT_STREQ(name, "ppp7");
    ASSERT_EQ(NAPI_GetDeviceInfo(h, link, NAPI_DEVINFO_ADDRESS, &address, sizeof(address)), 0);
    // The address is in network order, so 127 is the first byte in memory and 9 the last, whatever
    // the machine's own order.
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&address);
    EXPECT_EQ(b[0], 127);
    EXPECT_EQ(b[3], 9);
    EXPECT_NE(NAPI_GetDeviceInfo(h, link, 1, name, sizeof(name)), 0);
    EXPECT_EQ(NAPI_Attach(h, 1, "CMNET"), 0);
    // The name differs from the one attached on the line before, and the drop is refused.
    EXPECT_EQ(NAPI_Drop(h, 1, "other"), -1);
    NAPI_Fini(h);
}
