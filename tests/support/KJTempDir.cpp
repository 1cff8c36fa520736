/*
 * Makes a uniquely named folder and deletes it again with the object.
 */
#include "tests/support/KJTempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

KJTempDir::KJTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kjtest-XXXXXX").string();
    // mkdtemp fills in the X's in place, so tmpl then holds the real name.
    if (mkdtemp(tmpl.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    m_path = tmpl;
}

KJTempDir::~KJTempDir() {
    std::error_code ec;
    // The error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}
