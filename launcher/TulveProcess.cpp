/*
 * Starts a program with posix_spawn, optionally gathers its standard output through a pipe, and
 * waits for it to end. TulveRun builds the argument vector and redirections, Collect drains the
 * pipe, and only then does Wait fetch the status, because a child blocked on a full pipe would not
 * exit.
 */
#include "launcher/TulveProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

extern char** environ;

namespace {
int Wait(pid_t pid) {
    int status = 0;
    // A signal that interrupts the wait must not leave the child unreaped, so the call is
    // repeated.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return TULVE_RUN_FAILED;
        }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : TULVE_RUN_KILLED;
}

// Reads the child's output until it closes it; false when it says more than limit.
bool Collect(int fd, std::string* out, size_t limit) {
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return true;
        }
        // Tested before appending, so out stays within limit: with 4000 bytes held and a limit of
        // 4096, a read of 97 is refused.
        if (out->size() + static_cast<size_t>(n) > limit) {
            return false;
        }
        out->append(buf, static_cast<size_t>(n));
    }
}
} // namespace

int TulveRun(const char* path, const TulveChild& child) {
    std::vector<char*> argv;
    for (const std::string& a : child.argv) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    int fds[2] = {-1, -1};
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copy dup2 makes as its
    // standard output stays open.
    if (child.out != nullptr && pipe2(fds, O_CLOEXEC) != 0) {
        return TULVE_RUN_FAILED;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (child.stdinFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, child.stdinFd, STDIN_FILENO);
    }
    if (child.out != nullptr) {
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    }
    // What the launcher printed so far must come before what the child prints.
    fflush(stdout);
    fflush(stderr);
    pid_t pid = 0;
    int err = posix_spawn(&pid, path, &actions, nullptr, argv.data(),
                          child.envp != nullptr ? child.envp : environ);
    posix_spawn_file_actions_destroy(&actions);
    if (child.out != nullptr) {
        // While this write end stayed open, Collect would not see the end of the output.
        close(fds[1]);
    }
    if (err != 0) {
        if (child.out != nullptr) {
            close(fds[0]);
        }
        // posix_spawn returns its error instead of setting errno, and callers report with perror.
        errno = err;
        return TULVE_RUN_FAILED;
    }
    bool fits = child.out == nullptr || Collect(fds[0], child.out, child.outLimit);
    if (child.out != nullptr) {
        close(fds[0]);
    }
    if (!fits) {
        // A child that still runs would hold up the wait below.
        kill(pid, SIGKILL);
    }
    int status = Wait(pid);
    return fits ? status : TULVE_RUN_TOO_LONG;
}
