// Runs a program from a fixed path with an argument vector (never through a shell command line)
// and waits for it. Single-threaded.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct TulveChild {
    std::vector<std::string> argv; // argv[0] included
    char* const* envp = nullptr;   // null: the launcher's own environment
    int stdinFd = -1;              // -1: the launcher's standard input
    std::string* out = nullptr;    // when set, collects standard output ...
    size_t outLimit = 0;           // ... up to this many bytes; more ends the child
};

enum : int {
    TULVE_RUN_FAILED = -1,   // could not be started (errno tells why)
    TULVE_RUN_KILLED = -2,   // ended by a signal
    TULVE_RUN_TOO_LONG = -3, // printed more than outLimit
};

// The child's exit status (0-255), or one of TULVE_RUN_*.
int TulveRun(const char* path, const TulveChild& child);
