/*
 * Checks an update package, runs its install script and keeps the earlier reader under a second
 * name until the new one has proved to start. The file names carry the state across a killed
 * launcher: ".kept" marks an update in progress, ".old" a finished one. TulveApplyUpdate moves
 * from the first to the second, TulveRecover undoes the first at the next start, and
 * TulveUndoUpdate goes back from the second. TulveRecover has to run before a new update, since
 * that would overwrite ".kept".
 */
#include "launcher/TulveUpdate.h"

#include "launcher/TulveFile.h"
#include "launcher/TulveProcess.h"
#include "launcher/TulveSignature.h"
#include "launcher/TulveStart.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
const char kShell[] = "/bin/sh";
const char kTar[] = "/bin/tar";
// A listing longer than this is not an update package of this program.
const size_t kListingLimit = 1 << 20;

std::string ArchivePath(const std::string& work) {
    return work + "/install/linuxupdate.tar.gz";
}

// The reader while the install script runs; present at a start only when an update was cut off.
std::string KeptPath(const std::string& work) { return TulveReaderPath(work) + ".kept"; }

// The reader before the last finished update, until the next start.
std::string OldPath(const std::string& work) { return TulveReaderPath(work) + ".old"; }

// Splits the name at slashes and refuses a part that is exactly "..", so "a/../b" fails while
// "..a" passes. Empty names, absolute names and names holding a zero byte fail at once.
bool SafeName(const char* name, size_t n) {
    if (n == 0 || name[0] == '/' || memchr(name, 0, n) != nullptr) {
        return false;
    }
    size_t start = 0;
    // start may equal n after a trailing slash; the last part is then empty and passes.
    while (start <= n) {
        const char* slash = static_cast<const char*>(memchr(name + start, '/', n - start));
        size_t end = slash != nullptr ? static_cast<size_t>(slash - name) : n;
        if (end - start == 2 && name[start] == '.' && name[start + 1] == '.') {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool RunScript(const std::string& work, const char* step) {
    TulveChild child;
    child.argv = {"sh", work + "/install.sh", work, step};
    int status = TulveRun(kShell, child);
    // 127 is the shell's own status for a command it could not find. An end by a signal is
    // negative and falls to the general message below.
    if (status == TULVE_RUN_FAILED || status == 127) {
        std::string line = std::string("Execute sh install.sh ") + step + " Fail";
        perror(line.c_str());
        return false;
    }
    if (status != 0) {
        fprintf(stderr, "Error : sh install.sh %s ended with status %d\n", step, status);
        return false;
    }
    return true;
}

// Puts the kept reader back over whatever the script left.
void Restore(const std::string& work) {
    // The rename replaces the reader in one step. Without a kept copy it fails and nothing
    // changes.
    if (rename(KeptPath(work).c_str(), TulveReaderPath(work).c_str()) == 0) {
        TulveSyncDirOf(TulveReaderPath(work));
    }
}

bool Install(const std::string& work) {
    if (!RunScript(work, "-unpack") || !RunScript(work, "-update")) {
        return false;
    }
    // The script's success status alone is not enough: a reader must really be in place before the
    // kept one is given up.
    if (!TulveIsProgram(TulveReaderPath(work))) {
        fprintf(stderr, "Error : the update left no reader at %s\n",
                TulveReaderPath(work).c_str());
        return false;
    }
    return true;
}
} // namespace

int isNeedUpdate(const std::string& work) {
    int fd = open(ArchivePath(work).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        perror("Error : No Need Update File ! ");
        return 0;
    }
    close(fd);
    return 1;
}

// Checks line by line; one bad name refuses the whole listing. The last line may lack its newline,
// but an empty line counts as an empty name and is refused.
bool TulveListingIsSafe(const char* text, size_t n) {
    if (n == 0) {
        return false;
    }
    size_t start = 0;
    while (start < n) {
        const char* nl = static_cast<const char*>(memchr(text + start, '\n', n - start));
        size_t end = nl != nullptr ? static_cast<size_t>(nl - text) : n;
        if (!SafeName(text + start, end - start)) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool TulveArchiveIsSound(const std::string& work) {
    int fd = open(ArchivePath(work).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // tar reads the archive from its standard input, so nothing in the path can be taken for
    // an option or a remote host; its environment is fixed.
    static char path[] = "PATH=/usr/bin:/bin";
    static char locale[] = "LC_ALL=C";
    char* env[] = {path, locale, nullptr};
    std::string listing;
    TulveChild child;
    child.argv = {"tar", "-tz"};
    child.envp = env;
    child.stdinFd = fd;
    child.out = &listing;
    child.outLimit = kListingLimit;
    // Damaged data makes tar end with a nonzero status, and a listing over the limit gives a
    // negative one, so both are refused by the test for 0.
    int status = TulveRun(kTar, child);
    close(fd);
    return status == 0 && TulveListingIsSafe(listing.data(), listing.size());
}

bool TulveRecover(const std::string& work) {
    // Dropped even when nothing is to be recovered: reaching this start ends the time in which the
    // last update can be undone.
    unlink(OldPath(work).c_str());
    if (access(KeptPath(work).c_str(), F_OK) != 0) {
        return false;
    }
    Restore(work);
    printf("Notice : an unfinished update was undone\n");
    return true;
}

bool TulveApplyUpdate(const std::string& work, TulveUpdate* update) {
    // Downloaded code: nothing of it is read further before its signature holds.
    if (!TulvePackageIsSigned(work, ArchivePath(work))) {
        fprintf(stderr, "Error : %s is not signed by the release key, nothing installed\n",
                ArchivePath(work).c_str());
        return false;
    }
    if (!TulveArchiveIsSound(work)) {
        fprintf(stderr, "Error : %s is damaged, nothing installed\n", ArchivePath(work).c_str());
        return false;
    }
    // Read before the script runs, so that before holds the record as TulveUndoUpdate must restore
    // it.
    update->iniRead = ReadTulveIni(&update->before, work);
    bool hadReader = access(TulveReaderPath(work).c_str(), F_OK) == 0;
    // A copy, not a move: the reader stays in place while the script runs, and a failed copy stops
    // the update before anything is replaced.
    if (hadReader && !TulveCopyFileAtomic(TulveReaderPath(work), KeptPath(work))) {
        perror("Error : keep kjreader ");
        return false;
    }
    if (!Install(work)) {
        Restore(work);
        fprintf(stderr, "Error : update failed, the reader is kept\n");
        return false;
    }
    if (hadReader) {
        // This rename marks the update as finished. If the launcher is killed before it, the next
        // TulveRecover puts the earlier reader back; after it, the new one stays.
        rename(KeptPath(work).c_str(), OldPath(work).c_str());
        TulveSyncDirOf(OldPath(work));
    }
    update->installed = true;
    // A record that could not be read is left alone, as writing would replace its contents with
    // zeros. The update still counts as installed.
    if (update->iniRead == TULVE_INI_BROKEN) {
        return true;
    }
    _zTTULVEINI ini = update->before;
    // The offered version becomes the installed one: 100 installed and 101 offered gives 101 in
    // both fields. The rest comes from the copy read earlier, so the file ends up with those bytes
    // whatever the script wrote there.
    ini.SetU16(_zTTULVEINI::kVersion, ini.U16(_zTTULVEINI::kNewVersion));
    ini.bytes[_zTTULVEINI::kUpdatePending] = 0;
    WriteTulveIni(ini, work);
    return true;
}

// Meant for the moment after RunMain has returned, while ".old" still exists. When there was no
// earlier reader the rename fails, and the record is left as the update wrote it.
void TulveUndoUpdate(const std::string& work, const TulveUpdate& update) {
    if (rename(OldPath(work).c_str(), TulveReaderPath(work).c_str()) != 0) {
        return;
    }
    TulveSyncDirOf(TulveReaderPath(work));
    if (update.iniRead == TULVE_INI_READ) {
        WriteTulveIni(update.before, work);
    } else if (update.iniRead == TULVE_INI_MISSING) {
        // There was no record before, so the one the update created is removed. For a record that
        // was unreadable neither branch applies, because the update did not write it.
        unlink(TulveIniPath(work).c_str());
    }
    printf("Notice : the new reader did not start, the previous one is back\n");
}
