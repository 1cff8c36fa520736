// A fresh temporary folder, removed with everything in it when the object goes.
#pragma once

#include <string>

class KJTempDir {
public:
    KJTempDir();
    ~KJTempDir();
    KJTempDir(const KJTempDir&) = delete;
    KJTempDir& operator=(const KJTempDir&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};
