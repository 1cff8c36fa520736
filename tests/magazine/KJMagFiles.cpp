/*
 * Reads the built test files and writes altered copies of them, with whole-file replacement and
 * in-place patching kept apart.
 */
#include "tests/magazine/KJMagFiles.h"

#include "tests/support/KJProgramDirFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

std::string KJMagFixture(const std::string& relative) {
    return KJReadFile(std::string(KJ_MAG_FIXTURES) + "/" + relative);
}

std::vector<std::string> KJMagFixtureNames(const std::string& relativeFolder) {
    std::vector<std::string> names;
    std::error_code ignored;
    // The error code keeps a missing folder from throwing; the result is then an empty list.
    for (const auto& e : fs::directory_iterator(std::string(KJ_MAG_FIXTURES) + "/" + relativeFolder,
                                                ignored)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Widens byte by byte without decoding, so the path has to be ASCII.
std::u16string KJText(const std::string& path) { return std::u16string(path.begin(), path.end()); }

void KJWriteOver(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "r+b");
    // "r+b" fails when the file does not exist, so it is created instead.
    if (f == nullptr) {
        f = fopen(path.c_str(), "wb");
    }
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

void KJWriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void KJMarkNotLoaded(std::string& bytes, unsigned index) {
    // Index entries are 9 bytes: page 2 starts at 56 + 18 = 74.
    memset(&bytes[56 + 9 * index], 0xFF, 4);
}
