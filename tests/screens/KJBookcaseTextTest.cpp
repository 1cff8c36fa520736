/*
 * Checks two bookcase text helpers: one shows a byte count as megabytes and kilobytes, the other
 * decides whether a message link can be a file name and copies it out.
 */
#include "screens/content/KJBookcaseText.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>

TEST(KJBookcaseText, TrafficInWholeMegabytesAndKilobytes) {
    EXPECT_EQ(KJBookcaseTraffic(3500000), u"3M(3417K)");
    // Both figures are the whole count rounded down, not a remainder: 3500000 / 1024 gives 3417.
    EXPECT_EQ(KJBookcaseTraffic(1023), u"0M(0K)");
    EXPECT_EQ(KJBookcaseTraffic(0xFFFFFFFF), u"4095M(4194303K)");
}

TEST(KJBookcaseText, MessageNamesThatCanBeFileNames) {
    const struct {
        std::u16string link;
        bool taken;
    } cases[] = {
        {u"welcome", true},
        {u"notice-7_b", true},
        {u"", false},
        {u"..", false},
        {u"../../save/mag/x", false},
        {u"a/b", false},
        {u"a\\b", false},
        {u"caf\u00e9", false},
        {u"tab\tname", false},
        {std::u16string(255, u'n'), true},
        {std::u16string(256, u'n'), false},
    };
    for (const auto& c : cases) {
        char out[KJ_BOOKCASE_NAME_CHARS + 1];
        // With this fill, an empty result shows that the helper wrote the terminator itself, even
        // for a refused name.
        memset(out, 'x', sizeof out);
        EXPECT_EQ(KJBookcaseMessageName(c.link.c_str(), out), c.taken) << c.link.size();
        const std::string got(out);
        EXPECT_EQ(got, c.taken ? std::string(c.link.begin(), c.link.end()) : std::string());
    }
    char out[KJ_BOOKCASE_NAME_CHARS + 1];
    EXPECT_FALSE(KJBookcaseMessageName(nullptr, out));
}
