/*
 * Checks that link_check_failures makes the first checks of the process fail with 0 and later ones
 * succeed with 1. The count of failures is shared by the whole process and outlives a change of
 * the settings file, so the tests reset it between cases.
 */
#include "platform/LinkCheck.h"
#include "tests/support/KJDeviceRootFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LinkCheckTest : public KJDeviceRootFixture {
protected:
    void TearDown() override {
        LinkCheck::Reset();
        KJDeviceRootFixture::TearDown();
    }
    static std::vector<int> Checks(int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            out.push_back(LinkCheck::Check());
        }
        return out;
    }
};

TEST_F(LinkCheckTest, TheSettingFailsTheFirstChecksOfTheProcess) {
    const struct {
        const char* conf;
        std::vector<int> checks;
    } table[] = {{"", {1, 1, 1}},
                 {"link_check_failures=0\n", {1, 1, 1}},
                 {"link_check_failures=1\n", {0, 1, 1}},
                 {"link_check_failures=2\n", {0, 0, 1}},
                 {"link_check_failures=-3\n", {1, 1, 1}},
                 {"link_check_failures=two\n", {1, 1, 1}}};
    for (const auto& c : table) {
        // Without the reset, failures used up by an earlier row would count against this row's
        // setting.
        LinkCheck::Reset();
        WriteDeviceFile("/device.conf", c.conf);
        EXPECT_EQ(Checks(3), c.checks) << c.conf;
    }
}

TEST_F(LinkCheckTest, ARaisedCountFailsOnlyTheChecksNotYetFailed) {
    WriteDeviceFile("/device.conf", "link_check_failures=1\n");
    EXPECT_EQ(Checks(2), (std::vector<int>{0, 1}));
    WriteDeviceFile("/device.conf", "link_check_failures=2\n");
    // One failure is already spent, so a setting of 2 leaves 2 - 1 = 1 check to fail.
    EXPECT_EQ(Checks(2), (std::vector<int>{0, 1}));
}

} // namespace
