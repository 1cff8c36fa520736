// A fresh device root with a program directory inside it ("<root>/prog", set as the reader's
// program directory), for tests that read the program's own files from its "icon" folder.
#pragma once

#include "tests/support/KJDeviceRootFixture.h"

#include <string>

class KJProgramDirFixture : public KJDeviceRootFixture {
protected:
    void SetUp() override;

    const std::string& ProgramDir() const { return m_program; }
    std::string IconDir() const { return m_program + "/icon"; }

private:
    std::string m_program;
};
