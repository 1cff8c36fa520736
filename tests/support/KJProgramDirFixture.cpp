/*
 * Puts a program directory under the fresh device root and registers it with KJPath, so tests can
 * place module files there and read any host file back as raw bytes.
 */
#include "tests/support/KJProgramDirFixture.h"

#include "core/KJPath.h"

#include <filesystem>
#include <fstream>
#include <iterator>

void KJProgramDirFixture::SetUp() {
    // The base goes first because Root() is used next.
    KJDeviceRootFixture::SetUp();
    m_module = Root() + "/prog";
    std::filesystem::create_directories(m_module);
    KJPath::SetMudulePath(m_module.c_str());
}

void KJProgramDirFixture::WriteModuleFile(const std::string& relative,
                                          const std::string& bytes) const {
    std::filesystem::path p = m_module + "/" + relative;
    // A relative path such as "icon/a.bin" needs its folder before the stream can create the file.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string KJReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
