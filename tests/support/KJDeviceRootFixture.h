// Gives each test a fresh, empty device root (KJ_DEVICE_ROOT) and restores the previous one after.
#pragma once

#include "tests/support/KJTempDir.h"

#include <gtest/gtest.h>

#include <string>

class KJDeviceRootFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::string& Root() const { return m_root.Path(); }
    // Writes a file under the root (device path, folders made as needed).
    void WriteDeviceFile(const std::string& devicePath, const std::string& bytes) const;

private:
    KJTempDir m_root;
    std::string m_saved;
    bool m_hadSaved = false;
};
