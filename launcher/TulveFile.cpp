/*
 * Replaces files so that a reader of the target path finds either the old content or the complete
 * new one. Both writers fill a temporary file beside the target and hand it to Finish, which
 * syncs, closes and renames it.
 */
#include "launcher/TulveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {
bool WriteAll(int fd, const uint8_t* data, size_t n) {
    while (n > 0) {
        ssize_t w = write(fd, data, n);
        // A signal may interrupt the call before anything is written; a short write just continues
        // with the rest.
        if (w < 0 && errno == EINTR) {
            continue;
        }
        if (w <= 0) {
            return false;
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Closes fd after syncing it and renames tmp over path; removes tmp when anything failed.
bool Finish(int fd, bool ok, const std::string& tmp, const std::string& path) {
    // Data must reach the disk before the rename, or a power cut could leave the new name on
    // incomplete content.
    ok = ok && fsync(fd) == 0;
    // close stands first so that the descriptor is released even after an earlier failure.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        // unlink may overwrite errno, which still holds the cause of the failure for the caller.
        int saved = errno;
        unlink(tmp.c_str());
        errno = saved;
        return false;
    }
    TulveSyncDirOf(path);
    return true;
}

int CreateTemp(const std::string& tmp, unsigned mode) {
    // A leftover from an interrupted run would make O_EXCL fail.
    unlink(tmp.c_str());
    return open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
}
} // namespace

long TulveReadUpTo(int fd, uint8_t* buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = read(fd, buf + got, n - got);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0) {
            return -1;
        }
        if (r == 0) {
            break;
        }
        got += static_cast<size_t>(r);
    }
    return static_cast<long>(got);
}

bool TulveWriteFileAtomic(const std::string& path, const uint8_t* data, size_t n, unsigned mode) {
    std::string tmp = path + ".tmp";
    int fd = CreateTemp(tmp, mode);
    if (fd < 0) {
        return false;
    }
    return Finish(fd, WriteAll(fd, data, n), tmp, path);
}

bool TulveCopyFileAtomic(const std::string& from, const std::string& to) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (in < 0) {
        return false;
    }
    if (fstat(in, &st) != 0) {
        close(in);
        return false;
    }
    std::string tmp = to + ".tmp";
    int out = CreateTemp(tmp, st.st_mode & 07777);
    if (out < 0) {
        close(in);
        return false;
    }
    // The umask may have narrowed the bits the copy must keep.
    bool ok = fchmod(out, st.st_mode & 07777) == 0;
    uint8_t buf[65536];
    // The initial 1 only lets the loop start; a read of 0 ends it with ok still true, a read error
    // with ok false.
    for (long n = 1; ok && n > 0;) {
        n = TulveReadUpTo(in, buf, sizeof(buf));
        ok = n >= 0 && WriteAll(out, buf, static_cast<size_t>(n < 0 ? 0 : n));
    }
    close(in);
    return Finish(out, ok, tmp, to);
}

void TulveSyncDirOf(const std::string& path) {
    size_t slash = path.rfind('/');
    // "/a/b" gives "/a", "/a" gives "/" and a bare name gives ".".
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

bool TulveIsProgram(const std::string& path) {
    struct stat st;
    // The regular-file test matters because on a folder X_OK means permission to search it.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
           access(path.c_str(), X_OK) == 0;
}
