// The files the reader needs in its program directory's "icon" folder (logo, text tables, skin
// sheets), checked once at the start so that an incomplete install names what it lacks instead of
// showing a blank logo. GUI thread, during start-up; holds nothing.
#pragma once

#include <string>

class KJProgramFiles {
public:
    // The first needed path under programDir that is not a readable file (the icon folder itself
    // when that is missing); empty when all are there.
    static std::string FirstMissing(const std::string& programDir);
    // Prints one error line naming the first missing file; true when nothing is missing.
    static bool Report(const char* programDir);
};
