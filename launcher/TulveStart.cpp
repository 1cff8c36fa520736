/*
 * Finds the work directory from the program path and replaces the launcher with the reader stored
 * there. RunMain joins the path from TulveReaderPath with the environment from TulveReaderEnv and
 * calls execve, so it returns only when the start failed.
 */
#include "launcher/TulveStart.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const char* const kReaderEnv[] = {
    "LD_LIBRARY_PATH=/usr/lib/ezx/lib/",
    "QTDIR=/usr/lib/ezx/",
    "EZX_RES_FONT_PATH=/usr/language/fonts",
};

#ifndef TULVE_DEVICE_ENV
// Passed on with the launcher's values when set: the device root, headless runs and the display.
const char* const kDesktopNames[] = {
    "KJ_DEVICE_ROOT", "KJ_INPUT_SCRIPT", "KJ_OPEN_ISSUE", "QT_QPA_PLATFORM", "DISPLAY",
    "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "HOME", "LD_PRELOAD",
};
#endif

// Empty when the path cannot be resolved, which getEnv takes as the sign to try its next source.
std::string RealPath(const char* path) {
    char buf[PATH_MAX];
    return realpath(path, buf) != nullptr ? std::string(buf) : std::string();
}

std::string WorkingDirectory() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof(buf)) != nullptr ? std::string(buf) : std::string(".");
}

// Expects an absolute path: "/opt/tulve" gives "/opt", and "/tulve" gives "/" instead of an empty
// string.
std::string FolderOf(const std::string& file) {
    size_t slash = file.rfind('/');
    return slash == 0 ? std::string("/") : file.substr(0, slash);
}
} // namespace

int getEnv(std::string* out, const char* programPath) {
    if (programPath == nullptr || *programPath == 0) {
        *out = WorkingDirectory();
        return -1;
    }
    std::string exe;
    // A bare name was found through the search path, so resolving it against the working directory
    // could hit another file.
    if (strchr(programPath, '/') != nullptr) {
        exe = RealPath(programPath);
    }
    if (exe.empty()) {
        exe = RealPath("/proc/self/exe");
    }
    if (exe.empty()) {
        *out = WorkingDirectory();
        return -1;
    }
    *out = FolderOf(exe);
    // Judged by the path as given, not as resolved: "./tulve" gives 2, "/opt/tulve" gives 1.
    return strncmp(programPath, "./", 2) == 0 ? 2 : 1;
}

std::string TulveDevicePath(const char* devicePath) {
    const char* root = getenv("KJ_DEVICE_ROOT");
    std::string r = root != nullptr ? root : "";
    // devicePath brings its own leading slash: "/srv/dev/" and "/home/x" give "/srv/dev/home/x". A
    // root of "/" becomes empty and changes nothing.
    while (!r.empty() && r.back() == '/') {
        r.pop_back();
    }
    return r + devicePath;
}

std::string TulveReaderPath(const std::string& work) { return work + "/kjreader"; }

std::vector<std::string> TulveReaderEnv() {
    std::vector<std::string> env(std::begin(kReaderEnv), std::end(kReaderEnv));
#ifndef TULVE_DEVICE_ENV
    for (const char* name : kDesktopNames) {
        const char* value = getenv(name);
        // A name that is set but empty is still passed on; an unset one is left out.
        if (value != nullptr) {
            env.push_back(std::string(name) + "=" + value);
        }
    }
#endif
    return env;
}

int RunMain(const std::string& work, const char* para) {
    std::string path = TulveReaderPath(work);
    if (para != nullptr) {
        printf("RunMain : para : %s \n", para);
    } else {
        printf("RunMain: para is NULL !\n");
    }
    std::vector<std::string> env = TulveReaderEnv();
    std::vector<char*> envp;
    for (std::string& e : env) {
        // These pointers lead into env's strings, so env must stay unchanged until execve.
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::string arg = para != nullptr ? para : "";
    char* argv[] = {path.data(), para != nullptr ? arg.data() : nullptr, nullptr};
    // A successful execve discards whatever is still in the stdio buffers.
    fflush(stdout);
    fflush(stderr);
    execve(path.c_str(), argv, envp.data());
    // Kept aside because the printing below may change errno before perror reads it.
    int err = errno;
    printf("Execute Routin( file: %s )", path.c_str());
    fflush(stdout);
    errno = err;
    perror(" Fail  ");
    return -1;
}
