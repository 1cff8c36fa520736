// A fresh device root with a program directory inside it ("<root>/prog"), set as the reader's
// program directory (its "icon" folder holds the program's own files), and a helper that
// reads a whole host file.
#pragma once

#include "tests/support/KJDeviceRootFixture.h"

#include <string>

class KJProgramDirFixture : public KJDeviceRootFixture {
protected:
    void SetUp() override;

    const std::string& ModuleDir() const { return m_module; }
    std::string IconDir() const { return m_module + "/icon"; }
    // Writes a file under the program directory (folders made as needed).
    void WriteModuleFile(const std::string& relative, const std::string& bytes) const;

private:
    std::string m_module;
};

// The whole content of a host file ("" when it cannot be read).
std::string KJReadFile(const std::string& path);
