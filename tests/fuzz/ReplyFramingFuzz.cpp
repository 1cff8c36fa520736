// Replies of the raw TCP and the HTTP transports as a server might send them, in pieces of any
// size: a raw link hands on whole replies exactly as they came, one after the other; an HTTP link
// hands on bodies that fit the buffer, with the rest of the buffer cleared; neither reads or
// writes past its buffer.
#include "core/XT_HEAD.h"
#include "net/KJCMNETComm.h"
#include "net/KJCMWAPComm.h"
#include "tests/fuzz/FuzzDevice.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// A transport fed through one end of a socket pair instead of a server connection.
template <typename Comm> class Fed : public Comm {
public:
    explicit Fed(int fd) {
        this->m_socket = fd;
        this->m_connected = 1;
    }
};

void Check(bool ok) {
    if (!ok) {
        abort();
    }
}

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Every reply handed on; the raw link's must be the stream's prefix, reply by reply.
struct Delivered {
    std::vector<uint8_t> raw;
};

void CheckRaw(const uint8_t* buf, uint32_t len, Delivered& out) {
    Check(len >= XT_HEAD_SIZE && len <= KJCMNETComm::kRecvBufferSize);
    Check(buf[0] == XT_START_REPLY);
    Check(Le32(buf + offsetof(XT_HEAD, bodyLength)) + XT_HEAD_SIZE == len);
    out.raw.insert(out.raw.end(), buf, buf + len);
}

void CheckHttp(const uint8_t* buf, uint32_t len) {
    Check(len <= KJCMNETComm::kRecvBufferSize);
    for (uint32_t i = len; i < KJCMNETComm::kRecvBufferSize; ++i) {
        Check(buf[i] == 0);
    }
}

template <typename Comm>
void Feed(bool http, const uint8_t* data, size_t size, size_t piece, uint8_t* buf) {
    int fds[2];
    Check(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0);
    Delivered out;
    {
        Fed<Comm> comm(fds[0]);
        auto drain = [&] {
            uint32_t len = 0;
            while (comm.Recv(buf, len) == 1) {
                http ? CheckHttp(buf, len) : CheckRaw(buf, len, out);
                len = 0;
            }
        };
        for (size_t at = 0; at < size; at += piece) {
            size_t n = size - at < piece ? size - at : piece;
            if (send(fds[1], data + at, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n)) {
                break;
            }
            drain();
        }
        shutdown(fds[1], SHUT_WR);
        drain();
    }
    close(fds[1]);
    if (!http) {
        Check(out.raw.size() <= size &&
              (out.raw.empty() || memcmp(out.raw.data(), data, out.raw.size()) == 0));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The transports count traffic in the settings record; their console lines are not wanted.
    static const bool ready = [] {
        FuzzDevice::Root();
        return freopen("/dev/null", "w", stdout) != nullptr;
    }();
    static std::vector<uint8_t> buf(KJCMNETComm::kRecvBufferSize);
    Check(ready);
    if (size < 2) {
        return 0;
    }
    const bool http = (data[0] & 1) != 0;
    const size_t piece = data[1] + 1u;
    if (http) {
        Feed<KJCMWAPComm>(true, data + 2, size - 2, piece, buf.data());
    } else {
        Feed<KJCMNETComm>(false, data + 2, size - 2, piece, buf.data());
    }
    return 0;
}
