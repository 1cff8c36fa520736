/*
 * Checks how device paths are mapped under the root named by KJ_DEVICE_ROOT, and how settings are
 * read from device.conf below that root, with the caller's default for what is absent or no
 * number.
 */
#include "platform/DeviceRoot.h"
#include "platform/DeviceSettings.h"
#include "tests/support/KJDeviceRootFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

class DeviceRootTest : public KJDeviceRootFixture {};

TEST_F(DeviceRootTest, AbsoluteDevicePathsGoUnderTheRoot) {
    EXPECT_EQ(DeviceRoot::Map("/mmc/mmca1/Korvalen"), Root() + "/mmc/mmca1/Korvalen");
    EXPECT_EQ(DeviceRoot::Map("relative/x"), "relative/x");
    EXPECT_EQ(DeviceRoot::Map(""), "");
}

TEST_F(DeviceRootTest, UnsetRootLeavesPathsAsTheyStand) {
    unsetenv("KJ_DEVICE_ROOT");
    EXPECT_EQ(DeviceRoot::Map("/ezxlocal/x"), "/ezxlocal/x");
    // Slashes at the end of the root are dropped, so the joined path has a single one.
    setenv("KJ_DEVICE_ROOT", (Root() + "//").c_str(), 1);
    EXPECT_EQ(DeviceRoot::Map("/a"), Root() + "/a");
}

TEST_F(DeviceRootTest, SettingsFileKeysWithDefaults) {
    EXPECT_EQ(DeviceSettings::Get("imei", "x"), "x");
    // Blanks around key and value go, the comment and the line without '=' are passed over, and
    // the later a=3 beats a = 1. 0x10 is read as hexadecimal, but 7z is not wholly a number and
    // gives the default.
    WriteDeviceFile("/device.conf", "# comment\n a = 1 \nb=two\nbad line\nc=0x10\nd=7z\na=3\n");
    EXPECT_EQ(DeviceSettings::Get("a", "-"), "3");
    EXPECT_EQ(DeviceSettings::Get("b", "-"), "two");
    EXPECT_EQ(DeviceSettings::Get("missing", "-"), "-");
    EXPECT_EQ(DeviceSettings::GetInt("c", 0), 16);
    EXPECT_EQ(DeviceSettings::GetInt("d", 5), 5);
    EXPECT_EQ(DeviceSettings::GetInt("b", -1), -1);
}
