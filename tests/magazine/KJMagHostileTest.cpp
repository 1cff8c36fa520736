// Every damaged form of the demo issues that the builder makes opens or fails cleanly, and every
// page of what opens loads and draws, forward and backward (the sanitizers judge the rest).
#include "core/KJScreenImage.h"
#include "magazine/KJPage.h"
#include "tests/magazine/KJMagTestBase.h"
#include "tests/magazine/KJPageWorkout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
// Damaged page counts reach 65535; the demo issues have far fewer pages.
constexpr uint16_t kWalk = 40;

// Gives "set/family" paths, one for each parameter. It runs while the tests are being registered,
// before any fixture exists.
std::vector<std::string> Families() {
    std::vector<std::string> out;
    for (const std::string& set : KJMagFixtureNames("hostile")) {
        for (const std::string& family : KJMagFixtureNames("hostile/" + set)) {
            out.push_back(set + "/" + family);
        }
    }
    return out;
}

// Test names may hold only letters, digits and underscores, so every other character is replaced.
std::string Name(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    std::replace_if(name.begin(), name.end(), [](char c) { return !isalnum(c); }, '_');
    return name;
}

class KJMagHostileTest : public KJMagTestBase, public ::testing::WithParamInterface<std::string> {
protected:
    void Walk(KJMag& mag, KJScreenImage& surface) {
        uint16_t n = std::min(mag.GetMaxCnt(), kWalk);
        for (uint16_t i = 0; i < n; ++i) {
            mag.LoadPage(i, 0);
            mag.Show(&surface, {0, 0});
            KJPageWorkout(mag, surface);
            mag.NextPageState();
            mag.CanZoomRead();
        }
        // Counts from n down to 1 and loads i - 1, because an unsigned index tested for >= 0 would
        // never end. An issue with no pages skips both loops.
        for (uint16_t i = n; i > 0; --i) {
            mag.LoadPage(static_cast<uint16_t>(i - 1), 1);
            mag.ZoomRead();
            mag.Show(&surface, {0, 0});
        }
        mag.KeyRIGHT();
        mag.KeyLEFT();
        mag.ReturnToCatalog();
        mag.ReloadHeader();
        mag.SetMaxCount(mag.GetMaxCnt());
        mag.SetLoadEndS();
        mag.Show(&surface, {0, 0});
    }
};

TEST_P(KJMagHostileTest, OpensOrFailsCleanlyAndEveryPageDraws) {
    std::vector<std::string> files = KJMagFixtureNames("hostile/" + GetParam());
    ASSERT_FALSE(files.empty());
    KJScreenImage surface(240, 320);
    int opened = 0;
    for (size_t k = 0; k < files.size(); ++k) {
        auto mag = Open(KJMagFixture("hostile/" + GetParam() + "/" + files[k]),
                        static_cast<int32_t>(k % 2));
        // A document that failed to open must stay harmless: no page loads and nothing is drawn.
        if (mag->IsLoadError() != 0) {
            EXPECT_EQ(mag->LoadPage(0, 0), nullptr);
            EXPECT_EQ(mag->Show(&surface, {0, 0}), 0);
            continue;
        }
        ++opened;
        Walk(*mag, surface);
    }
    // Opening and failing are both accepted, so the number opened is recorded in the test results
    // to show how many files were really walked.
    RecordProperty("opened", opened);
}

INSTANTIATE_TEST_SUITE_P(Demo, KJMagHostileTest, ::testing::ValuesIn(Families()), Name);
} // namespace
