// Runs a copy of the real tulve in its own process group with a given working directory,
// program path and environment, and collects what it printed. Test main thread.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct TulveRunResult {
    int status = -1; // exit status; -1 when it did not end by itself
    std::string out;
    std::string err;
    bool timedOut = false;

    size_t Count(const std::string& text) const; // occurrences in out and err together
};

struct TulveInvocation {
    std::string cwd;
    std::string program;           // the file to execute
    std::string argv0;             // as the launcher sees it
    std::vector<std::string> args; // after argv0
    std::vector<std::string> env;
    unsigned umask = 022;
};

// Starts the launcher; its process group id is the returned pid (-1 on failure).
pid_t TulveStart(const TulveInvocation& how, const std::string& outFile,
                 const std::string& errFile);
// Waits at most timeoutMs for the launcher (and what it became) to end; kills the group after.
TulveRunResult TulveFinish(pid_t pid, const std::string& outFile, const std::string& errFile,
                           int timeoutMs);
TulveRunResult TulveRunOnce(const TulveInvocation& how, const std::string& scratch,
                            int timeoutMs = 20000);

std::string TulveReadFile(const std::string& path);
void TulveWriteFile(const std::string& path, const std::string& bytes, unsigned mode = 0644);
// Runs a program with arguments and waits; its exit status.
int TulveSystem(const std::vector<std::string>& argv);
