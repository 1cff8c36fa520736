#include "tests/support/KJProgramDirFixture.h"

#include "core/KJPath.h"

#include <filesystem>

void KJProgramDirFixture::SetUp() {
    KJDeviceRootFixture::SetUp();
    m_program = Root() + "/prog";
    std::filesystem::create_directories(m_program);
    KJPath::SetMudulePath(m_program.c_str());
}
