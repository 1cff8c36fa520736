/*
 * Looks for the icon folder first, then for the fixed names and the skin sheets inside it, and
 * stops at the first one that fails. Report turns that path into an error line and a yes or no for
 * the caller.
 */
#include "app/KJProgramFiles.h"

#include "core/KJSkinTable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {
const char* const kTables[] = {"logo.png", "textres.dat", "tip.txt", "help.txt"};

bool IsFolder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsReadableFile(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a readable regular file passes; a folder of the
    // same name does not.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), R_OK) == 0;
}
} // namespace

std::string KJProgramFiles::FirstMissing(const std::string& programDir) {
    const std::string icon = programDir + "/icon";
    if (!IsFolder(icon)) {
        return icon;
    }
    std::vector<std::string> names(std::begin(kTables), std::end(kTables));
    for (uint8_t sheet = 0; sheet < SHEET_COUNT; ++sheet) {
        names.push_back(KJSkinSheetName(static_cast<KJSkinSheet>(sheet)));
    }
    for (const std::string& name : names) {
        if (!IsReadableFile(icon + "/" + name)) {
            return icon + "/" + name;
        }
    }
    return std::string();
}

bool KJProgramFiles::Report(const char* programDir) {
    // Null is checked as an empty directory, so the first path tried is "/icon".
    const std::string missing = FirstMissing(programDir != nullptr ? programDir : "");
    if (missing.empty()) {
        return true;
    }
    fprintf(stderr, "Error : the reader's program files are incomplete: %s is missing\n",
            missing.c_str());
    fflush(stderr);
    return false;
}
