/*
 * Runs the Python service from tools/service as a child process on a loopback address, for as long
 * as the object lives. The constructor tries random addresses until StartOn sees the child's
 * "ready" line, and keeps the one that worked. StartOn spawns the child and reads its standard
 * output through a pipe; an exit status that means a taken port lets the caller try again, and
 * other failures throw. m_pid and m_stdout belong to the running child and are -1 after Stop.
 * StartAgain reuses the address, the options and the log path.
 */
#include "tests/support/KJLocalService.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

// Exit status of the service when one of its ports is taken: try another address.
constexpr int kExitAddressTaken = 3;
// Exit status when the gateway could not start (its port may have been taken meanwhile).
constexpr int kExitGateway = 4;
constexpr int kAttempts = 20;
constexpr int kReadyTimeoutMs = 20000;
constexpr int kStopTimeoutMs = 10000;

std::string PickAddress() {
    static std::mt19937 rng(std::random_device{}() ^ static_cast<uint32_t>(getpid()));
    return "127.0.0." + std::to_string(std::uniform_int_distribution<int>(2, 254)(rng));
}

// Binds to port 0, which makes the system choose a free port, and reads the number back; the
// result is 0 when that fails. Closing the socket gives the port up again, so it is not reserved
// for the gateway.
uint16_t FreePort(const std::string& address) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        throw std::runtime_error("no socket for a free port");
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
    socklen_t len = sizeof sa;
    uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0) {
        port = ntohs(sa.sin_port);
    }
    close(fd);
    return port;
}

// Reads one line from fd within the time-out; false at end of stream or time-out.
bool ReadLine(int fd, std::string& line, int timeoutMs) {
    // One deadline for the whole line, so a child that writes a byte now and then cannot stretch
    // the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    line.clear();
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        char c = 0;
        // Reads a single byte at a time, so nothing after the newline is taken out of the pipe.
        if (read(fd, &c, 1) != 1) {
            return false;
        }
        if (c == '\n') {
            return true;
        }
        line += c;
    }
}

// Waits for the child; its exit status, or -1 when it did not end in time.
int WaitExit(pid_t pid, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            // A child ended by a signal gives 128 plus the signal number, as in a shell: SIGKILL
            // gives 137. Neither form can be mistaken for the -1 of a time-out.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (done < 0 || std::chrono::steady_clock::now() > deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

KJLocalService::KJLocalService() : KJLocalService(Options{}) {}

KJLocalService::KJLocalService(const Options& options) : m_options(options) {
    m_logPath = m_work.Path() + "/requests.log";
    StartOnFreeAddress(options);
}

KJLocalService::~KJLocalService() {
    Stop();
}

uint32_t KJLocalService::AddressWord() const {
    in_addr a{};
    inet_pton(AF_INET, m_address.c_str(), &a);
    return a.s_addr;
}

std::vector<std::string> KJLocalService::LogLines() const {
    std::vector<std::string> lines;
    std::ifstream in(m_logPath);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

void KJLocalService::StartOnFreeAddress(const Options& options) {
    for (int i = 0; i < kAttempts; ++i) {
        std::string address = PickAddress();
        if (StartOn(address, options) == Start::Ready) {
            // Set only after a successful start, so m_address names an address the service has
            // really run on.
            m_address = address;
            return;
        }
    }
    throw std::runtime_error("the local service found no free loopback address");
}

std::vector<std::string> KJLocalService::Arguments(const std::string& address,
                                                   const Options& options) const {
    std::string content = options.content;
    if (content.empty()) {
        content = m_work.Path() + "/content";
        std::filesystem::create_directories(content);
    }
    std::vector<std::string> args = {KJ_PYTHON3_EXECUTABLE,
                                     KJ_SOURCE_DIR "/tools/service",
                                     "--addr",
                                     address,
                                     "--content",
                                     content,
                                     "--log",
                                     m_logPath,
                                     // Accounts outlive a restart of the service, as on a real one.
                                     "--accounts",
                                     options.accounts.empty() ? m_work.Path() + "/accounts.json"
                                                              : options.accounts,
                                     "--parent-pid",
                                     std::to_string(getpid())};
    for (const std::string& rule : options.faults) {
        args.insert(args.end(), {"--fault", rule});
    }
    if (!options.scenario.empty()) {
        args.insert(args.end(), {"--scenario", options.scenario});
    }
    if (options.gateway) {
        args.insert(args.end(), {"--gateway-port", std::to_string(m_gatewayPort)});
    }
    // The inbox is passed only together with an outbox; an inbox alone has no effect.
    if (!options.smsOutbox.empty()) {
        args.insert(args.end(), {"--sms-outbox", options.smsOutbox, "--sms-inbox", options.smsInbox});
    }
    for (const std::string& rule : options.smsRules) {
        args.insert(args.end(), {"--sms", rule});
    }
    if (!options.addressFolder.empty()) {
        args.insert(args.end(), {"--address-files", options.addressFolder});
    }
    return args;
}

void KJLocalService::StartAgain() {
    Stop();
    // The old listening sockets may linger a moment after the service ended.
    for (int i = 0; i < kAttempts; ++i) {
        if (StartOn(m_address, m_options) == Start::Ready) {
            return;
        }
        // Twenty tries with 200 ms after each make up to 4 s of pauses, besides the time the
        // starts themselves take.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    throw std::runtime_error("the local service did not start again on " + m_address);
}

KJLocalService::Start KJLocalService::StartOn(const std::string& address, const Options& options) {
    // A restart on the same address keeps its gateway port, so a client that was given the port
    // can go on using it.
    if (m_gatewayPort == 0 || address != m_address) {
        m_gatewayPort = options.gateway ? FreePort(address) : 0;
    }
    std::vector<std::string> args = Arguments(address, options);
    // These pointers lead into the strings of args, which must stay unchanged until the spawn is
    // done. The null at the end is how the child's argument list is closed.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    int out[2];
    // O_CLOEXEC keeps both pipe ends from leaking into spawned programs. The copy that dup2 puts
    // on the child's standard output does not carry the flag and stays open.
    if (pipe2(out, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe for the local service");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // posix_spawn does not search PATH, so the first argument has to be a path to the interpreter.
    int failed = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this end, the pipe would never report end of stream, and a child that
    // died early would cost the full 20 s of ReadLine.
    close(out[1]);
    if (failed != 0) {
        close(out[0]);
        m_pid = -1;
        throw std::runtime_error("cannot start " + args[0]);
    }
    m_stdout = out[0];

    std::string line;
    // rfind from position 0 can match only at the very start, which makes it a test for the
    // prefix. A different first line counts as a failed start.
    if (ReadLine(m_stdout, line, kReadyTimeoutMs) && line.rfind("ready ", 0) == 0) {
        // The read end stays open after this, since closing it would make later output of the
        // child fail.
        m_readyLine = line;
        return Start::Ready;
    }
    // A child that gave up has ended by now or soon will. One that hangs is killed after 10 s;
    // status then stays -1, which leads to the exception and not to another try.
    int status = WaitExit(m_pid, kStopTimeoutMs);
    if (status < 0) {
        kill(m_pid, SIGKILL);
        WaitExit(m_pid, kStopTimeoutMs);
    }
    m_pid = -1;
    close(m_stdout);
    m_stdout = -1;
    if (status == kExitAddressTaken || status == kExitGateway) {
        return Start::AddressTaken;
    }
    throw std::runtime_error("the local service did not start (exit status " +
                             std::to_string(status) + ")");
}

void KJLocalService::Stop() {
    if (m_pid > 0) {
        // SIGTERM gives the service the chance to end in order, and SIGKILL follows after 10 s.
        // Waiting also collects the exit status, without which the child would remain as a zombie.
        kill(m_pid, SIGTERM);
        if (WaitExit(m_pid, kStopTimeoutMs) < 0) {
            kill(m_pid, SIGKILL);
            WaitExit(m_pid, kStopTimeoutMs);
        }
        // Makes a second Stop do nothing, as when the destructor runs after an explicit one.
        m_pid = -1;
    }
    if (m_stdout >= 0) {
        close(m_stdout);
        m_stdout = -1;
    }
}
