// Test entry: the main thread gets its text buffer, Qt runs offscreen, and every test starts as
// in a fresh process, on an empty device root of its own: when a test ends, the process-wide
// objects are reset (their threads stopped) and its device root is removed.
#include "core/KJProcessReset.h"
#include "core/KJTextBuffer.h"
#include "tests/support/KJGuiApp.h"
#include "tests/support/KJTempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class KJFreshProcess : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        m_root = std::make_unique<KJTempDir>();
        setenv("KJ_DEVICE_ROOT", m_root->Path().c_str(), 1);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        KJProcessReset::Run();
        KJGuiApp::Release();
        m_root.reset();
    }

private:
    std::unique_ptr<KJTempDir> m_root;
};

} // namespace

int main(int argc, char** argv) {
    KJTextBufferScope text;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new KJFreshProcess);
    return RUN_ALL_TESTS();
}
