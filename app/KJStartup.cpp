/*
 * Works out where the running program lives and picks out its one argument. SetWorkEnv gets a
 * candidate path from argv0, from PATH or from /proc, resolves its links, cuts off the file name
 * and stores the directory in KJPath. The helpers report failure as an empty string, and that is
 * what moves the search on to the next source.
 */
#include "app/KJStartup.h"

#include "core/KJPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
std::string CurrentDir() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof(buf)) != nullptr ? std::string(buf) : std::string();
}

std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    return CurrentDir() + "/" + path;
}

bool IsProgram(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// What a shell would start for a bare name; empty when nothing on PATH fits.
std::string OnPath(const char* name) {
    const char* path = getenv("PATH");
    if (path == nullptr) {
        return std::string();
    }
    std::string list(path);
    size_t start = 0;
    // The test is <= so that an empty last entry still counts: "/bin:" gives "/bin", then an empty
    // entry at position 5, which is taken as the current directory.
    while (start <= list.size()) {
        size_t colon = list.find(':', start);
        if (colon == std::string::npos) {
            colon = list.size();
        }
        std::string dir = list.substr(start, colon - start);
        std::string candidate = Absolute((dir.empty() ? "." : dir) + "/" + name);
        if (IsProgram(candidate)) {
            return candidate;
        }
        start = colon + 1;
    }
    return std::string();
}

std::string OwnExecutable() {
    char buf[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) {
        return std::string();
    }
    return std::string(buf, static_cast<size_t>(n));
}

// An absolute path without ".", ".." and doubled separators, for a file that does not exist.
std::string Clean(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        std::string part = path.substr(start, slash - start);
        if (part == "..") {
            // A ".." at the root has nothing to remove and is ignored: "/../a/./b/../c" becomes
            // "/a/c".
            if (!parts.empty()) {
                parts.pop_back();
            }
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& part : parts) {
        out += "/" + part;
    }
    return out.empty() ? std::string("/") : out;
}

std::string Resolved(const std::string& file) {
    char real[PATH_MAX];
    // realpath needs an existing file; otherwise the path is tidied as text, without following
    // links.
    if (realpath(file.c_str(), real) != nullptr) {
        return std::string(real);
    }
    return Clean(file);
}

std::string Directory(const std::string& file) {
    size_t slash = file.rfind('/');
    if (slash == std::string::npos) {
        return std::string();
    }
    // A file directly under the root keeps "/", since an empty result would read as no directory.
    return slash == 0 ? std::string("/") : file.substr(0, slash);
}
} // namespace

int SetWorkEnv(const char* argv0) {
    std::string exe;
    // A slash means the program was started by path, so PATH is not searched.
    if (argv0 != nullptr && strchr(argv0, '/') != nullptr) {
        exe = Absolute(argv0);
    } else if (argv0 != nullptr && *argv0 != 0) {
        exe = OnPath(argv0);
    }
    // Reached when argv0 is null, empty or a bare name that PATH does not hold.
    if (exe.empty()) {
        exe = OwnExecutable();
    }
    std::string dir = exe.empty() ? std::string() : Directory(Resolved(exe));
    return KJPath::SetMudulePath(dir.empty() ? nullptr : dir.c_str());
}

char* StartArgument(int argc, char** argv) {
    return argc == 2 && argv != nullptr ? argv[1] : nullptr;
}
