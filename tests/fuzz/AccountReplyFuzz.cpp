// The readers of the account replies on outside bytes: byte 0 picks the reply, the rest is its
// body behind the result byte. Every text read must stay terminated inside its field.
#include "core/CRecvPacket.h"
#include "net/KJAccountPackets.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition) {
    if (!condition) {
        abort();
    }
}

template <size_t N> bool Terminated(const kjchar (&text)[N]) {
    for (kjchar c : text) {
        if (c == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const uint8_t* body = data + 1;
    uint32_t length = static_cast<uint32_t>(size - 1);
    CRecvPacket in(body, length);
    switch (data[0] % 4) {
    case 0: {
        KJRegisterAnswer answer{};
        KJAccountPackets::ReadRegister(in, &answer);
        Check(Terminated(answer.nick));
        break;
    }
    case 1: {
        KJLoginAnswer answer{};
        KJAccountPackets::ReadLogin(in, &answer);
        Check(Terminated(answer.nick));
        break;
    }
    case 2: {
        uint32_t ids[KJAccountPackets::kMaxUserIds] = {};
        KJAccountPackets::ReadUserIds(in, ids);
        break;
    }
    default:
        KJAccountPackets::HeartbeatEchoed(body, length);
        break;
    }
    Check(in.Left() <= length);
    return 0;
}
