/*
 * Checks the process-wide network error, the data size limits for each kind, the link calls and
 * the device identity. The identity tests write a device.conf through their fixture before calling
 * GetImei, which fills the caller's buffer and returns 1, or returns 0 when the client cannot
 * start.
 */
#include "core/KJProcessValues.h"
#include "tests/support/KJDeviceRootFixture.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(KJProcessValues, LastNetworkErrorStartsAsConnecting) {
    // 240 is the value before the first SetNetError in the process, so an earlier test that sets
    // the error would break this check.
    EXPECT_EQ(GetNetError(), 240u);
    SetNetError(243);
    EXPECT_EQ(GetNetError(), 243u);
}

TEST(KJProcessValues, DataSizeCheckBounds) {
    struct Case {
        uint32_t kind;
        uint32_t size;
        int pass;
    } cases[] = {
        {1, 3072, 1},   {1, 10240, 1},  {1, 3000, 0},   {1, 10241, 0}, {2, 3071, 0},
        {2, 262144, 1}, {2, 262145, 0}, {3, 0, 1},      {3, 262145, 0}, {7, 0, 1},
        {7, 0xFFFFFFFFu, 1}, {0, 5, 1},
    };
    // The pairs sit on either side of each limit: kind 1 passes at 3072 and 10240 but fails at
    // 3000 and 10241, while kinds 0 and 7 show no limit here.
    for (const auto& c : cases) {
        EXPECT_EQ(IsAvailData(c.kind, c.size), c.pass) << c.kind << " " << c.size;
    }
}

TEST(KJProcessValues, LinkCountsAsUpAndLeavesTheStatus) {
    int32_t status = 0;
    EXPECT_EQ(IsGPRSConnect(), 1);
    EXPECT_EQ(GPRSConnect(&status), 1);
    EXPECT_EQ(status, 0);
}

class KJImei : public KJDeviceRootFixture {};

TEST_F(KJImei, DefaultIdentityHasFifteenDigits) {
    uint8_t buf[32];
    // The fill leaves no zero byte, so strlen can give 15 only if GetImei writes the terminator
    // itself.
    memset(buf, 0xAA, sizeof(buf));
    ASSERT_EQ(GetImei(buf), 1);
    auto* text = reinterpret_cast<const char*>(buf);
    ASSERT_EQ(strlen(text), 15u);
    EXPECT_EQ(strspn(text, "0123456789"), 15u);
}

TEST_F(KJImei, IdentityComesFromTheDeviceSettings) {
    WriteDeviceFile("/device.conf", "# test phone\nimei = 490154203237518\n");
    uint8_t buf[32] = {};
    ASSERT_EQ(GetImei(buf), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(buf), "490154203237518");
}

TEST_F(KJImei, OverlongIdentityStaysInsideTheBuffer) {
    WriteDeviceFile("/device.conf", "imei=" + std::string(80, '7') + "\n");
    uint8_t buf[32] = {};
    ASSERT_EQ(GetImei(buf), 1);
    // Of the 80 digits 31 are kept, because the last of the 32 bytes holds the terminator.
    EXPECT_EQ(strlen(reinterpret_cast<const char*>(buf)), 31u);
}

TEST_F(KJImei, ClientThatCannotStartGivesNoIdentity) {
    WriteDeviceFile("/device.conf", "tapi_init=-1\n");
    uint8_t buf[32] = {};
    EXPECT_EQ(GetImei(buf), 0);
    EXPECT_EQ(buf[0], 0);
}
