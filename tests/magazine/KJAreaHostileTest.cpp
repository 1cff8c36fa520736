// Every area chunk of the demo issues, whole, with each integer field poked and cut short: the
// area parses, copies its texts, draws and pages cleanly (the sanitizers judge the rest).
#include "core/KJUserInfo.h"
#include "magazine/KJArea.h"
#include "magazine/KJResource.h"
#include "tests/magazine/KJMagFiles.h"
#include "tests/support/KJUiFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
constexpr int kShards = 8;

class KJAreaHostileTest : public KJUiFixture, public ::testing::WithParamInterface<int> {};

void Exercise(std::string chunk, KJScreenImage& surface) {
    std::vector<uint8_t> text(4096);
    KJArea area(reinterpret_cast<uint8_t*>(&chunk[0]), static_cast<uint32_t>(chunk.size()),
                {20, 20, 100, 60});
    area.SetProportion({0, 0, 240, 320}, {0, 0, 480, 640});
    area.ParseData();
    area.SetWriteMemPtr(text.data(), static_cast<uint32_t>(text.size()));
    area.WriteText2Mem();
    area.SetAreaOnFocus(1);
    area.Show(&surface, {0, 0});
    area.SelectDown();
    for (int i = 0; i < 4; ++i) {
        area.Show(&surface, {0, 0});
        area.MoveDown();
    }
    area.MoveUp();
    area.IsTurnOverPage(110, 70);
    area.ShowEye(&surface);
    area.SetZoomShow(1);
    area.Show(&surface, {0, 0});
    area.SetStatus(0);
    uint16_t segments = 0;
    area.GetMainRes(segments);
    area.GetBackColor(KJArea::kNone);
}

TEST_P(KJAreaHostileTest, ParsesDrawsAndPagesCleanly) {
    KJUserInfo::GetInst()->SetUserID(77);
    std::vector<std::string> files = KJMagFixtureNames("areas");
    ASSERT_GT(files.size(), 100u);
    for (size_t k = static_cast<size_t>(GetParam()); k < files.size(); k += kShards) {
        Exercise(KJMagFixture("areas/" + files[k]), surface);
        surface.Clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, KJAreaHostileTest, ::testing::Range(0, kShards));
} // namespace
