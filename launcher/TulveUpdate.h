// Applying the update package of the work directory's folder "install": the archive's signature
// and contents are checked before anything changes, the present reader is kept beside it while
// the install script runs, and any failure puts it back with the settings record as it was.
// Single-threaded.
#pragma once

#include "launcher/TulveIni.h"

#include <cstddef>
#include <string>

// 1 when "<work>/install/linuxupdate.tar.gz" can be opened for reading, else 0 with a message.
int isNeedUpdate(const std::string& work);

// Whether a tar listing (one member name a line) names at least one member and only relative
// paths without a ".." part.
bool TulveListingIsSafe(const char* text, size_t n);

// Whether the archive is a complete gzip-compressed tar whose listing is safe.
bool TulveArchiveIsSound(const std::string& work);

// Puts back a reader kept by an update that did not finish (the launcher was killed) and drops
// the copy kept by the last finished one. True when a reader was put back.
bool TulveRecover(const std::string& work);

struct TulveUpdate {
    bool installed = false;
    TulveIniRead iniRead = TULVE_INI_MISSING;
    _zTTULVEINI before; // the record as it was before the update
};

// Checks (signature, then contents) and installs the package; on any failure the reader and the
// record stay as they were.
// True when the new reader is installed (the old one is then kept until the next start).
bool TulveApplyUpdate(const std::string& work, TulveUpdate* update);

// After the new reader failed to start: the previous reader and record go back.
void TulveUndoUpdate(const std::string& work, const TulveUpdate& update);
