// The readers of the fee, purchase, balance, payment configuration and update answers on outside
// bytes: byte 0 picks the answer, the rest is its body behind the result byte.
#include "core/CRecvPacket.h"
#include "net/KJMoneyPackets.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const uint8_t* body = data + 1;
    uint32_t length = static_cast<uint32_t>(size - 1);
    // For a one-byte input the length is 0 and body points just past the data, so the readers also
    // meet an empty body.
    CRecvPacket in(body, length);
    // The remainder picks the reader: 7 gives 2, the balance answer, and only a remainder of 4
    // reaches the default.
    switch (data[0] % 5) {
    case 0: {
        std::vector<_MAG_FEE_INFO> fees;
        if (KJMoneyPackets::ReadFees(in, &fees)) {
            for (const _MAG_FEE_INFO& fee : fees) {
                FuzzCheck(fee.magId != 0);
            }
        }
        break;
    }
    case 1: {
        // Nothing is checked on the result; the case only exercises the reading itself.
        KJBuyAnswer answer{};
        KJMoneyPackets::ReadBuy(in, &answer);
        break;
    }
    case 2: {
        _GET_BALANCE_ACK account{};
        KJMoneyPackets::ReadBalance(in, 0, &account);
        break;
    }
    case 3: {
        _USER_PAYMENT_ACK* ack = KJMoneyPackets::ReadPaymentInfo(in);
        // Null means the answer was refused. Otherwise the caller owns both the record and its
        // config array, and the array must go first because its pointer lives in the record.
        if (ack != nullptr) {
            FuzzCheck(FuzzTerminated(ack->serviceNumber) && FuzzTerminated(ack->text) &&
                  FuzzTerminated(ack->stepText) && ack->config != nullptr);
            delete[] ack->config;
            delete ack;
        }
        break;
    }
    default: {
        KJUpdateChunk chunk{};
        if (KJMoneyPackets::ReadUpdate(body, length, &chunk)) {
            // The chunk must end within the body: with a length of 10, data at body + 4 allows at
            // most 6 bytes.
            FuzzCheck(chunk.data + chunk.length <= body + length);
        }
        break;
    }
    }
    return 0;
}
