// The local service (tools/service) as a child process on its own 127.0.0.N for one test,
// optionally with the WAP gateway in front. Owns the child and its temporary folders; the
// destructor stops both. Used on the test's main thread.
#pragma once

#include "tests/support/KJTempDir.h"

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class KJLocalService {
public:
    struct Options {
        std::string content;             // content folder; empty: an empty one of its own
        std::vector<std::string> faults; // fault rules, one --fault each
        std::string scenario;            // scenario file of fault rules
        bool gateway = false;            // also run the WAP gateway
        std::string addressFolder;       // where to write the reader's address files
        std::string accounts;            // accounts file; empty: one of the service's own
        // The SMS centre on these folders (both or neither), answering by these rules.
        std::string smsOutbox;
        std::string smsInbox;
        std::vector<std::string> smsRules;
    };

    KJLocalService();
    explicit KJLocalService(const Options& options);
    ~KJLocalService();
    KJLocalService(const KJLocalService&) = delete;
    KJLocalService& operator=(const KJLocalService&) = delete;

    const std::string& Address() const { return m_address; }
    // The address as the protocol holds it: first octet in the lowest byte.
    uint32_t AddressWord() const;
    uint16_t GatewayPort() const { return m_gatewayPort; }
    const std::string& ReadyLine() const { return m_readyLine; }
    const std::string& LogPath() const { return m_logPath; }
    // The request log so far, one JSON object a line.
    std::vector<std::string> LogLines() const;
    // Stops the service as an outage would (connections cut, nothing answers), and starts it
    // again on the same address and gateway port with the same options; its accounts and log
    // stay, its logins and media sessions are lost.
    void Stop();
    void StartAgain();

    static constexpr uint16_t kMediaPort = 8081;
    static constexpr uint16_t kAccountPort = 8082;
    static constexpr uint16_t kBusinessPort = 8083;
    static constexpr uint16_t kFeedPort = 8085;

private:
    enum class Start { Ready, AddressTaken };

    void StartOnFreeAddress(const Options& options);
    Start StartOn(const std::string& address, const Options& options);
    std::vector<std::string> Arguments(const std::string& address, const Options& options) const;

    KJTempDir m_work;
    Options m_options;
    std::string m_logPath;
    std::string m_address;
    std::string m_readyLine;
    uint16_t m_gatewayPort = 0;
    pid_t m_pid = -1;
    int m_stdout = -1;
};
