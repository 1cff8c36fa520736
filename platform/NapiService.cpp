/*
 * Keeps a table of clients, each with a socket pair, a set of links that are up and an object that
 * owns its pending timers. Opening a link only hands out an id and starts a timer; when that
 * fires, SendOutcome marks the link as up if the settings say so and writes the records to the
 * service end of the pair. The client's end is also its handle, so it must be opened before any
 * link call, and closing it drops its links and pending outcomes together.
 */
#include "platform/NapiService.h"

#include "platform/DeviceSettings.h"
#include "platform/NAPI.h"

#include <QObject>
#include <QTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>

// Device settings of the service:
//   net_profiles        comma-separated profile names in order ("" for none)   CMNET,CMWAP
//   net_init            answer of the service start: 0 runs, negative refuses  0
//   link_open           answer of a link open: 0 opens, negative refuses       0
//   link_first_id       id of the first link opened                            1
//   link_result         connect | fail | none (no outcome is ever sent)        connect
//   link_fail_code1/2   the two codes of a failure                             3 / 0
//   link_delay_ms       time from the open to the outcome                      100
//   link_extra_records  progress records sent in the same write before it      1 (0..64)
//   link_device         interface name of an open link                         ppp0
//   link_address        IPv4 address of an open link                           127.0.0.1
namespace {
constexpr const char* kDefaultProfiles = "CMNET,CMWAP";
// With the outcome record this bounds one write to 65 records, or 7280 bytes.
constexpr int32_t kMaxExtra = 64;

// State of one open handle. Both descriptors belong to it and are closed by Close, not by a
// destructor, so erasing an entry alone would leak them.
struct Client {
    int serviceFd = -1;
    int clientFd = -1;
    int32_t nextLink = 1;
    std::set<int32_t> linksUp;
    std::unique_ptr<QObject> timers; // pending outcomes die with the client
};

std::map<int32_t, Client>& Clients() {
    // A map keeps its entries in place, so a pointer from Find stays good while other clients come
    // and go, until its own entry is erased.
    static std::map<int32_t, Client> clients;
    return clients;
}

Client* Find(int32_t handle) {
    auto it = Clients().find(handle);
    return it == Clients().end() ? nullptr : &it->second;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) {
        return std::string();
    }
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Cuts a UTF-8 text to at most max bytes without splitting a character.
std::string CutUtf8(const std::string& s, size_t max) {
    if (s.size() <= max) {
        return s;
    }
    size_t n = max;
    // s[n] is the first byte left out; if it is a continuation byte, the cut lies inside a
    // character. With max 16 and a three-byte character at bytes 15 to 17, n steps from 16 to 15
    // and the whole character is dropped.
    while (n > 0 && (static_cast<uint8_t>(s[n]) & 0xC0) == 0x80) {
        --n;
    }
    return s.substr(0, n);
}

// Low byte first whatever the host's order: 17 is stored as 0x11, 0x00. The vector must already
// reach at + 1.
void PutU16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Runs from the timer of OpenLink. The settings are read here, not at the open, so a change made
// during the delay still decides the outcome.
void SendOutcome(int32_t handle, int32_t linkId) {
    Client* c = Find(handle);
    if (c == nullptr) {
        return;
    }
    uint8_t id = static_cast<uint8_t>(linkId);
    std::vector<uint8_t> bytes;
    int32_t extra = DeviceSettings::GetInt("link_extra_records", 1);
    extra = extra < 0 ? 0 : (extra > kMaxExtra ? kMaxExtra : extra);
    for (int32_t i = 0; i < extra; ++i) {
        NapiService::AppendIndication(bytes, NAPI_IND_LINK_PROGRESS, id);
    }
    std::string result = DeviceSettings::Get("link_result", "connect");
    if (result == "connect") {
        // Marked as up before the record goes out, so a client that reacts to it can bind or ask
        // for device info at once. The set keeps the full id; the record carries its low byte.
        c->linksUp.insert(linkId);
        NapiService::AppendIndication(bytes, NAPI_IND_LINK_CONNECTED, id);
    } else if (result == "fail") {
        NapiService::AppendIndication(
            bytes, NAPI_IND_LINK_FAILED, id,
            static_cast<uint16_t>(DeviceSettings::GetInt("link_fail_code1", 3)),
            static_cast<uint16_t>(DeviceSettings::GetInt("link_fail_code2", 0)));
    }
    // A result of "none" adds no outcome record, but the progress records are still sent.
    NapiService::Deliver(handle, bytes.data(), bytes.size());
}
} // namespace

std::vector<std::string> NapiService::Profiles() {
    std::string list = DeviceSettings::Get("net_profiles", kDefaultProfiles);
    std::vector<std::string> names;
    size_t start = 0;
    // Each round takes the text up to the next comma. For "CMNET,CMWAP" start goes 0, 6, 12 and
    // stops past the size of 11; an empty list or a trailing comma gives one blank round, which
    // adds no name.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) {
            comma = list.size();
        }
        std::string name = Trim(list.substr(start, comma - start));
        if (!name.empty()) {
            names.push_back(CutUtf8(name, kNameMax));
        }
        start = comma + 1;
    }
    return names;
}

bool NapiService::IsProfile(const char* name) {
    if (name == nullptr) {
        return false;
    }
    // Compares with the names as listed, after the cut, so an over-long configured name matches
    // only in its shortened form.
    for (const std::string& p : Profiles()) {
        if (p == name) {
            return true;
        }
    }
    return false;
}

int32_t NapiService::Open() {
    int32_t answer = DeviceSettings::GetInt("net_init", 0);
    if (answer < 0) {
        return answer;
    }
    int fds[2];
    // A stream socket keeps no record boundaries: one read by the client may return part of a
    // record or several, so it must reassemble them by size.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        perror("NAPI: socketpair");
        return -1;
    }
    // The descriptor number is unique while it is open, which makes it usable as the key.
    Client& c = Clients()[fds[0]];
    c.clientFd = fds[0];
    c.serviceFd = fds[1];
    c.nextLink = DeviceSettings::GetInt("link_first_id", 1);
    c.timers = std::make_unique<QObject>();
    return fds[0];
}

int32_t NapiService::Close(int32_t handle) {
    Client* c = Find(handle);
    if (c == nullptr) {
        return -1;
    }
    close(c->serviceFd);
    close(c->clientFd);
    // Erasing also destroys the timers object and so cancels outcomes still pending. Without that,
    // a later client given the same descriptor number could receive them.
    Clients().erase(handle);
    return 0;
}

bool NapiService::IsOpen(int32_t handle) {
    return Find(handle) != nullptr;
}

int32_t NapiService::OpenLink(int32_t handle, const char* profileName) {
    Client* c = Find(handle);
    if (c == nullptr || !IsProfile(profileName)) {
        return -1;
    }
    int32_t answer = DeviceSettings::GetInt("link_open", 0);
    if (answer < 0) {
        return answer;
    }
    // Taken only after the checks, so a refused open uses up no id.
    int32_t linkId = c->nextLink++;
    // The client's timers object is the context: once it is destroyed the callback does not run.
    // The lambda holds plain numbers and looks the client up again.
    QTimer::singleShot(DeviceSettings::GetInt("link_delay_ms", 100), c->timers.get(),
                       [handle, linkId] { SendOutcome(handle, linkId); });
    return linkId;
}

int32_t NapiService::CloseLink(int32_t handle, int32_t linkId) {
    Client* c = Find(handle);
    // Only a link that is up can be closed; one still waiting for its outcome gives -1, as does a
    // second close.
    if (c == nullptr || c->linksUp.erase(linkId) == 0) {
        return -1;
    }
    return 0;
}

bool NapiService::IsLinkUp(int32_t handle, int32_t linkId) {
    Client* c = Find(handle);
    return c != nullptr && c->linksUp.count(linkId) != 0;
}

int32_t NapiService::DeviceInfo(int32_t item, void* out, uint32_t size) {
    if (out == nullptr) {
        return -1;
    }
    if (item == NAPI_DEVINFO_NAME) {
        std::string name = CutUtf8(DeviceSettings::Get("link_device", "ppp0"), 16);
        // The rest of the buffer is zeroed, but a name that fills all size bytes has no
        // terminating zero.
        memset(out, 0, size);
        memcpy(out, name.data(), name.size() < size ? name.size() : size);
        return 0;
    }
    if (item == NAPI_DEVINFO_ADDRESS && size >= 4) {
        in_addr addr{};
        if (inet_pton(AF_INET, DeviceSettings::Get("link_address", "127.0.0.1").c_str(), &addr) !=
            1) {
            return -1;
        }
        // inet_pton already stores network order, so the bytes are copied without swapping.
        memcpy(out, &addr.s_addr, 4);
        return 0;
    }
    return -1;
}

bool NapiService::Deliver(int32_t handle, const void* bytes, size_t size) {
    Client* c = Find(handle);
    if (c == nullptr) {
        return false;
    }
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    while (size > 0) {
        // MSG_NOSIGNAL turns a closed client end into an error return instead of a SIGPIPE that
        // would end the process. A stream send may take only part of the bytes, so the loop
        // advances by what was written.
        ssize_t n = send(c->serviceFd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            perror("NAPI: send");
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void NapiService::AppendIndication(std::vector<uint8_t>& out, uint16_t type, uint8_t linkId,
                                   uint16_t code1, uint16_t code2) {
    size_t at = out.size();
    // Zero-fills the new record, so unused fields read as 0. Offsets count from the old end, which
    // lets records stack up in one buffer: a second one has its type at 112 and its codes at 220
    // and 222.
    out.resize(at + NAPI_IND_SIZE, 0);
    PutU16(out, at + NAPI_IND_TYPE_AT, type);
    out[at + NAPI_IND_LINK_AT] = linkId;
    PutU16(out, at + NAPI_IND_CODE1_AT, code1);
    PutU16(out, at + NAPI_IND_CODE2_AT, code2);
}
