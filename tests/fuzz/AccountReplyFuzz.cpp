// The readers of the account replies on outside bytes: byte 0 picks the reply, the rest is its
// body behind the result byte. Every text read must stay terminated inside its field.
#include "core/CRecvPacket.h"
#include "net/KJAccountPackets.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstdint>
#include <cstdlib>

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
        FuzzCheck(FuzzTerminated(answer.nick));
        break;
    }
    case 1: {
        KJLoginAnswer answer{};
        KJAccountPackets::ReadLogin(in, &answer);
        FuzzCheck(FuzzTerminated(answer.nick));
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
    FuzzCheck(in.Left() <= length);
    return 0;
}
