/*
 * Starts a program as a child process, hands it its steps through a script file named in the
 * environment, and gathers standard output over a pipe while standard error goes to a file. The
 * parent polls until the output ends, the deadline passes or the watch asks for a kill. Then it
 * reaps the child and reads the error file back. KJRunReader is the same run with the reader's
 * path and no watch.
 */
#include "tests/e2e/KJReaderRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
} // namespace

// A line that holds the text twice still counts once.
size_t KJReaderRun::Count(const std::string& text) const {
    std::istringstream lines(out);
    size_t n = 0;
    for (std::string line; std::getline(lines, line);) {
        n += line.find(text) != std::string::npos ? 1 : 0;
    }
    return n;
}

KJReaderRun KJRunReader(const std::string& deviceRoot, const std::string& work,
                        const std::vector<std::string>& steps, int timeoutMs,
                        const KJRunSettings& settings) {
    return KJRunProgram(KJ_READER, deviceRoot, work, steps, timeoutMs, settings);
}

KJReaderRun KJRunProgram(const std::string& program, const std::string& deviceRoot,
                         const std::string& work, const std::vector<std::string>& steps,
                         int timeoutMs, const KJRunSettings& settings,
                         const KJRunWatch& watch) {
    KJReaderRun run;
    std::string script = work + "/input-script.txt";
    std::string errPath = work + "/reader-stderr.txt";
    {
        std::ofstream s(script);
        for (const std::string& step : steps) {
            s << step << "\n";
        }
    }
    int fds[2];
    // Close-on-exec drops both original ends once the program starts; the copy dup2 puts on
    // standard output lacks the flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return run;
    }
    pid_t pid = fork();
    if (pid == 0) {
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fds[1], STDOUT_FILENO);
        if (err >= 0) {
            dup2(err, STDERR_FILENO);
        }
        setenv("KJ_DEVICE_ROOT", deviceRoot.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("KJ_INPUT_SCRIPT", script.c_str(), 1);
        // Set after the three fixed variables, so a setting of the same name replaces them.
        for (const auto& [name, value] : settings) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and stream buffers copied
        // from the test process; the caller sees status 127.
        _exit(127);
    }
    // While the parent holds a write end, read reports no end of output and the loop would run on
    // to the deadline.
    close(fds[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[4096];
    for (;;) {
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        deadline - std::chrono::steady_clock::now())
                                        .count());
        if (left <= 0) {
            run.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        if (watch && watch()) {
            run.killed = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        // With a watch the wait is cut to 20 ms slices, so a silent program is still watched: left
        // = 900 waits 20, left = 5 waits 5. A timeout goes back to the deadline check.
        if (poll(&p, 1, watch ? std::min(left, 20) : left) <= 0) {
            continue;
        }
        ssize_t n = read(fds[0], buf, sizeof(buf));
        if (n <= 0) {
            break;
        }
        run.out.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal from elsewhere also leaves status at -1, because WIFEXITED is then false.
    if (!run.timedOut && !run.killed && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    // Read only after waitpid, when the program has written its last error line.
    run.err = ReadAll(errPath);
    return run;
}
