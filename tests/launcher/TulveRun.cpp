/*
 * Launches a program with its output sent to two files, waits for it under a deadline, then kills
 * its process group and reads the files back. TulveRunOnce chains TulveStart and TulveFinish; a
 * caller that must act while the program runs uses the two itself, passing both the same paths.
 * TulveSystem stands apart, with no redirection and no time limit.
 */
#include "tests/launcher/TulveRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace {
// The result points into the caller's strings, so those must outlive it unchanged; exec needs the
// closing null.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> p;
    for (std::string& t : texts) {
        p.push_back(t.data());
    }
    p.push_back(nullptr);
    return p;
}

// Steps on by one character, so overlapping matches count: "aa" occurs twice in "aaa".
size_t Occurrences(const std::string& in, const std::string& text) {
    size_t n = 0;
    for (size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + 1)) {
        ++n;
    }
    return n;
}
} // namespace

size_t TulveRunResult::Count(const std::string& text) const {
    return Occurrences(out, text) + Occurrences(err, text);
}

pid_t TulveStart(const TulveInvocation& how, const std::string& outFile,
                 const std::string& errFile) {
    std::vector<std::string> argv{how.argv0};
    argv.insert(argv.end(), how.args.begin(), how.args.end());
    std::vector<std::string> env = how.env;
    std::vector<char*> argp = Pointers(argv);
    std::vector<char*> envp = Pointers(env);
    pid_t pid = fork();
    if (pid == 0) {
        // Parent and child both set the group, so it exists whichever runs first and kill(-pid)
        // finds it.
        setpgid(0, 0);
        umask(how.umask);
        // Opened before chdir, so relative output paths belong to the caller's directory, while a
        // relative program path is looked up in how.cwd.
        int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || chdir(how.cwd.c_str()) != 0) {
            _exit(126);
        }
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execve(how.program.c_str(), argp.data(), envp.data());
        // _exit keeps the child from running the parent's exit handlers; 126 means the setup
        // failed, 127 that exec did.
        _exit(127);
    }
    if (pid > 0) {
        setpgid(pid, pid);
    }
    return pid;
}

TulveRunResult TulveFinish(pid_t pid, const std::string& outFile, const std::string& errFile,
                           int timeoutMs) {
    TulveRunResult r;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            r.timedOut = true;
            kill(-pid, SIGKILL);
            // Reaps the killed child so that no zombie stays behind.
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Whatever the launcher left running (a script it was killed over) goes with it.
    kill(-pid, SIGKILL);
    // A timeout or a death by signal leaves status at -1.
    if (!r.timedOut && WIFEXITED(status)) {
        r.status = WEXITSTATUS(status);
    }
    r.out = TulveReadFile(outFile);
    r.err = TulveReadFile(errFile);
    return r;
}

TulveRunResult TulveRunOnce(const TulveInvocation& how, const std::string& scratch,
                            int timeoutMs) {
    std::string out = scratch + "/tulve.out";
    std::string err = scratch + "/tulve.err";
    return TulveFinish(TulveStart(how, out, err), out, err, timeoutMs);
}

std::string TulveReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void TulveWriteFile(const std::string& path, const std::string& bytes, unsigned mode) {
    {
        // The inner scope closes the stream, so the bytes are written before chmod, which sets the
        // mode regardless of the umask.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    chmod(path.c_str(), mode);
}

int TulveSystem(const std::vector<std::string>& argv) {
    std::vector<std::string> args = argv;
    std::vector<char*> argp = Pointers(args);
    pid_t pid = fork();
    if (pid == 0) {
        execv(argp[0], argp.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
