/*
 * Points KJ_DEVICE_ROOT at the fixture's own temporary folder for the length of a test, and writes
 * files below that folder.
 */
#include "tests/support/KJDeviceRootFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

void KJDeviceRootFixture::SetUp() {
    const char* old = getenv("KJ_DEVICE_ROOT");
    // Tells an unset variable from one set to an empty text, so that TearDown unsets the first and
    // restores the second.
    m_hadSaved = old != nullptr;
    m_saved = old == nullptr ? "" : old;
    setenv("KJ_DEVICE_ROOT", m_root.Path().c_str(), 1);
}

void KJDeviceRootFixture::TearDown() {
    if (m_hadSaved) {
        setenv("KJ_DEVICE_ROOT", m_saved.c_str(), 1);
    } else {
        unsetenv("KJ_DEVICE_ROOT");
    }
}

void KJDeviceRootFixture::WriteDeviceFile(const std::string& devicePath,
                                          const std::string& bytes) const {
    // The two texts are simply joined, so devicePath has to begin with a slash.
    std::filesystem::path p = m_root.Path() + devicePath;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
