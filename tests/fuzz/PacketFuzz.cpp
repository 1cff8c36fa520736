// Reads of every kind from outside bytes, and the padded-mode decipher of outside bytes. Byte 0
// gives the number of read operations that follow it; the rest is the packet they read.
#include "core/CRecvPacket.h"
#include "core/KJTea.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {
const uint8_t kKey[16] = {0x6B, 0x6F, 0x72, 0x76, 0x61, 0x6C, 0x65, 0x6E,
                          0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB, 0xED, 0x0F};

void Check(bool condition) {
    // Calls abort directly, so the check also holds in builds where NDEBUG turns assert off.
    if (!condition) {
        abort();
    }
}

template <typename T> void ReadString(CRecvPacket& in, uint32_t capacity) {
    // Exactly the capacity, so that a write past it is caught.
    std::unique_ptr<T[]> target(new T[capacity == 0 ? 1 : capacity]);
    uint32_t before = in.Left();
    in.ReadString(target.get(), capacity);
    uint32_t taken = before - in.Left();
    // The subtraction above is unsigned and would wrap if the read had given bytes back, so this
    // is checked before taken is used.
    Check(before >= in.Left());
    if (taken > 2) {
        // Two of the bytes taken are not text. A kjchar read that takes 8 bytes leaves 3 units,
        // which must fit the capacity, and target[2] must be the terminator.
        uint32_t units = (taken - 2) / sizeof(T);
        Check(units <= capacity && target[units - 1] == 0);
    }
}

void RunReads(const uint8_t* ops, size_t opCount, const uint8_t* body, uint32_t size) {
    CRecvPacket in(body, size);
    for (size_t i = 0; i < opCount; ++i) {
        const uint32_t arg = ops[i] >> 4;
        const uint32_t before = in.Left();
        // The low half of the operation byte picks the read and the high half sizes it: 0x35 reads
        // a char string with a capacity of 15.
        switch (ops[i] & 0x0F) {
        case 0: {
            uint8_t v = 0;
            in >> v;
            break;
        }
        case 1: {
            uint16_t v = 0;
            in >> v;
            break;
        }
        case 2: {
            uint32_t v = 0;
            in >> v;
            break;
        }
        case 3: {
            uint64_t v = 0;
            in >> v;
            break;
        }
        case 4:
            in >> KJGap{arg * 3};
            break;
        case 5:
            ReadString<char>(in, arg * 5);
            break;
        case 6:
            ReadString<kjchar>(in, arg * 3);
            break;
        case 7: {
            // The added 1 keeps the target from being empty; sizes run from 1 to 106 bytes.
            std::vector<uint8_t> target(arg * 7 + 1);
            uint32_t n = static_cast<uint32_t>(target.size());
            uint32_t copied = in.ReadPacket(target.data(), n);
            // The read is all or nothing: a partial count fails.
            Check(copied == 0 || copied == n);
            break;
        }
        case 8: {
            std::vector<uint8_t> target(arg * 9 + 1);
            in.ReadData(target.data(), static_cast<uint32_t>(target.size()));
            break;
        }
        // Low halves 9 to 15 all land here, so every operation byte is a valid read.
        default: {
            XT_HEAD head;
            in.GetXtHead(head);
            break;
        }
        }
        // Holds after each read, including one that ran short: the bytes left may not grow and the
        // packet's total size stays fixed.
        Check(in.Left() <= before && in.GetSize() == size);
    }
}

void Decipher(const uint8_t* data, int32_t size) {
    // The buffer holds just the longest plain text the input can give, size - 10, so that a longer
    // write runs past the vector. Short inputs still get one byte.
    std::vector<uint8_t> plain(size > 10 ? static_cast<size_t>(size - 10) : 1);
    int32_t plainLength = -1;
    if (KJTea::xTEADecryptWithKey(data, size, kKey, plain.data(), &plainLength) == 0) {
        // The -1 set above shows that a refused input leaves the length untouched.
        Check(plainLength == -1);
        return;
    }
    // Success needs whole 8-byte blocks, with at least 10 bytes that are not plain text: 16 bytes
    // in give at most 6 out.
    Check(size % 8 == 0 && plainLength >= 0 && plainLength <= size - 10);
}

void RoundTrip(const uint8_t* data, int32_t size) {
    std::vector<uint8_t> cipher(static_cast<size_t>(size) + KJTea::kMaxGrowth);
    int32_t cipherLength = 0;
    Check(KJTea::xTEAEncryptWithKey(data, size, kKey, cipher.data(), &cipherLength) == 1);
    // The size plus 10 is rounded up to a multiple of 8: 6 bytes become 16, the smallest growth,
    // and 7 become 24, the largest.
    Check(cipherLength % 8 == 0 && cipherLength >= size + 10 && cipherLength <= size + 17);
    std::vector<uint8_t> back(static_cast<size_t>(cipherLength - 10));
    int32_t backLength = 0;
    Check(KJTea::xTEADecryptWithKey(cipher.data(), cipherLength, kKey, back.data(), &backLength) ==
          1);
    Check(backLength == size && memcmp(back.data(), data, static_cast<size_t>(size)) == 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The upper limit keeps the later casts to int32_t and uint32_t in range; an empty input has
    // no byte 0 to read.
    if (size == 0 || size > (1u << 20)) {
        return 0;
    }
    size_t opCount = data[0] & 0x3F;
    // Caps the count at the bytes that follow: in a 10-byte input, byte 0 of 0x3F asks for 63
    // operations but gets 9, and the packet is then empty.
    if (opCount > size - 1) {
        opCount = size - 1;
    }
    const uint8_t* body = data + 1 + opCount;
    RunReads(data + 1, opCount, body, static_cast<uint32_t>(size - 1 - opCount));
    Decipher(data, static_cast<int32_t>(size));
    // Cut down to whole blocks, since a length such as 21 can't succeed; here it becomes 16 and
    // the deciphering gets further. Inputs under 8 bytes become size 0.
    Decipher(data, static_cast<int32_t>(size & ~size_t{7}));
    RoundTrip(data, static_cast<int32_t>(size));
    return 0;
}
