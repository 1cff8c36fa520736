// Every area chunk of the demo issues, whole, with each integer field poked and cut short: the
// area parses, copies its texts, draws and pages cleanly (the sanitizers judge the rest).
#include "core/KJUserInfo.h"
#include "tests/magazine/KJAreaWorkout.h"
#include "tests/magazine/KJMagFiles.h"
#include "tests/support/KJUiFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
constexpr int kShards = 8;

class KJAreaHostileTest : public KJUiFixture, public ::testing::WithParamInterface<int> {};

TEST_P(KJAreaHostileTest, ParsesDrawsAndPagesCleanly) {
    KJUserInfo::GetInst()->SetUserID(77);
    std::vector<std::string> files = KJMagFixtureNames("areas");
    ASSERT_GT(files.size(), 100u);
    for (size_t k = static_cast<size_t>(GetParam()); k < files.size(); k += kShards) {
        std::string bytes = KJMagFixture("areas/" + files[k]);
        std::vector<uint8_t> chunk(bytes.begin(), bytes.end());
        KJAreaWorkout(chunk, 4096, {0, 0, 480, 640}, surface);
        surface.Clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, KJAreaHostileTest, ::testing::Range(0, kShards));
} // namespace
