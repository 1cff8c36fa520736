// Test entry: the main thread gets its text buffer and the process a fresh device root, so every
// test (CTest runs each in its own process) starts on an empty device; Qt runs offscreen.
#include "core/KJTextBuffer.h"
#include "tests/support/KJTempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    KJTextBufferScope text;
    KJTempDir root;
    setenv("KJ_DEVICE_ROOT", root.Path().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
