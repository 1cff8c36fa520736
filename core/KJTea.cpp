/*
 * The TEA block cipher, offered for single 8-byte blocks and for messages of other lengths. A
 * message is laid out as a frame of mark byte, filler, plaintext and seven zeros, padded to a
 * multiple of 8, and its blocks are then chained so that each depends on those before it.
 * Decryption undoes the chain in a separate buffer, tests the zeros and takes the padding length
 * from the first byte to find the plaintext. Both directions must use the same key, cycle count
 * and frame layout.
 */
#include "core/KJTea.h"

#include <cstring>
#include <memory>
#include <new>

namespace {
constexpr uint32_t kDelta = 0x9E3779B9u;
constexpr uint32_t kServicePower = 4;
constexpr uint8_t kFrameMark = 0xA8;
constexpr uint8_t kFiller = 0xAD;
constexpr uint32_t kTrailingZeros = 7;
// Mark byte, two filler bytes that are always there, seven trailing zeros.
constexpr uint32_t kFrameOverhead = 10;
// Frames up to this size are deciphered on the stack.
constexpr uint32_t kStackFrame = 4096;

struct Block {
    uint32_t y;
    uint32_t z;
};

struct Key {
    uint32_t k0, k1, k2, k3;
};

// Assembling the word byte by byte gives the same value on any host byte order and needs no
// alignment: 01 02 03 04 loads as 0x04030201.
inline uint32_t LoadLE(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline void StoreLE(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline Block LoadBlock(const uint8_t* p) { return {LoadLE(p), LoadLE(p + 4)}; }

inline void StoreBlock(uint8_t* p, Block b) {
    StoreLE(p, b.y);
    StoreLE(p + 4, b.z);
}

inline Block Xor(Block a, Block b) { return {a.y ^ b.y, a.z ^ b.z}; }

inline Key LoadKey(const uint8_t* p) {
    return {LoadLE(p), LoadLE(p + 4), LoadLE(p + 8), LoadLE(p + 12)};
}

inline Block Encipher(Block b, const Key& k, uint32_t cycles) {
    uint32_t y = b.y;
    uint32_t z = b.z;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < cycles; ++i) {
        sum += kDelta;
        y += ((z << 4) + k.k0) ^ (z + sum) ^ ((z >> 5) + k.k1);
        z += ((y << 4) + k.k2) ^ (y + sum) ^ ((y >> 5) + k.k3);
    }
    return {y, z};
}

inline Block Decipher(Block b, const Key& k, uint32_t cycles) {
    uint32_t y = b.y;
    uint32_t z = b.z;
    // Starts from the value Encipher's sum ends with, modulo 2^32: for 16 cycles that is
    // 0xE3779B90.
    uint32_t sum = kDelta * cycles;
    for (uint32_t i = 0; i < cycles; ++i) {
        // Encipher changes z last, using the new y, so z has to be restored first, while y still
        // holds that value.
        z -= ((y << 4) + k.k2) ^ (y + sum) ^ ((y >> 5) + k.k3);
        y -= ((z << 4) + k.k0) ^ (z + sum) ^ ((z >> 5) + k.k1);
        sum -= kDelta;
    }
    return {y, z};
}

// The service's 16 cycles get a loop of fixed length, which the compiler unrolls.
inline Block EncipherService(Block b, const Key& k) { return Encipher(b, k, 1u << kServicePower); }
inline Block DecipherService(Block b, const Key& k) { return Decipher(b, k, 1u << kServicePower); }

// Powers of 32 and above would shift past the word; cycles stay below 2^32.
inline uint32_t Cycles(uint32_t power) { return 1u << (power & 31u); }

// c_i = E(p_i ^ c_(i-1)) ^ (p_(i-1) ^ c_(i-2)), everything before block 0 zero; in place.
void EncipherFrame(uint8_t* frame, uint32_t length, const Key& key) {
    Block previousCipher = {0, 0};
    Block previousInput = {0, 0};
    for (uint32_t at = 0; at < length; at += 8) {
        Block input = Xor(LoadBlock(frame + at), previousCipher);
        Block cipher = Xor(EncipherService(input, key), previousInput);
        StoreBlock(frame + at, cipher);
        previousCipher = cipher;
        previousInput = input;
    }
}

// The inverse of EncipherFrame. The deciphered block before its XOR with the previous cipher block
// is the value the next step needs, so input is kept rather than the plaintext.
void DecipherFrame(const uint8_t* in, uint8_t* frame, uint32_t length, const Key& key) {
    Block previousCipher = {0, 0};
    Block previousInput = {0, 0};
    for (uint32_t at = 0; at < length; at += 8) {
        Block cipher = LoadBlock(in + at);
        Block input = DecipherService(Xor(cipher, previousInput), key);
        StoreBlock(frame + at, Xor(input, previousCipher));
        previousCipher = cipher;
        previousInput = input;
    }
}

bool TrailingZeros(const uint8_t* frame, uint32_t length) {
    // Callers must pass at least 7 bytes, or the unsigned start index would wrap; the decrypting
    // caller passes a multiple of 8.
    for (uint32_t i = length - kTrailingZeros; i < length; ++i) {
        if (frame[i] != 0) {
            return false;
        }
    }
    return true;
}
} // namespace

void KJTea::tinyEncrypt(const uint32_t in[2], const uint32_t key[4], uint32_t out[2],
                        uint32_t power) {
    Key k = {key[0], key[1], key[2], key[3]};
    // Power 4 means 1 << 4 = 16 cycles, so both branches give the same result and the first merely
    // uses the fixed-length loop.
    Block b = power == kServicePower ? EncipherService({in[0], in[1]}, k)
                                     : Encipher({in[0], in[1]}, k, Cycles(power));
    out[0] = b.y;
    out[1] = b.z;
}

void KJTea::tinyDecrypt(const uint32_t in[2], const uint32_t key[4], uint32_t out[2],
                        uint32_t power) {
    Key k = {key[0], key[1], key[2], key[3]};
    Block b = power == kServicePower ? DecipherService({in[0], in[1]}, k)
                                     : Decipher({in[0], in[1]}, k, Cycles(power));
    out[0] = b.y;
    out[1] = b.z;
}

int KJTea::xTEAEncryptWithKey(const uint8_t* in, int32_t length, const uint8_t key[16],
                              uint8_t* out, int32_t* outLength) {
    // A frame is 10 to 17 bytes longer than its plaintext, so this bound reserves kMaxGrowth bytes
    // of the int32_t range for it.
    if (length < 1 || length > INT32_MAX - kMaxGrowth) {
        return 0;
    }
    uint32_t plain = static_cast<uint32_t>(length);
    // Five bytes of plaintext make 15 with the overhead, so pad is 1 and the frame 16 bytes. The
    // first byte becomes 0xA9, filler takes bytes 1 to 3, the text 4 to 8 and the zeros 9 to 15.
    uint32_t pad = (8 - (plain + kFrameOverhead) % 8) % 8;
    uint32_t frameLength = pad + plain + kFrameOverhead;
    *outLength = static_cast<int32_t>(frameLength);
    // The plaintext moves first so that in and out may be one buffer.
    memmove(out + pad + 3, in, plain);
    // The mark's low three bits are clear, so they can carry pad, 0 to 7, for the decrypting side.
    out[0] = static_cast<uint8_t>(kFrameMark | pad);
    memset(out + 1, kFiller, pad + 2);
    memset(out + pad + 3 + plain, 0, kTrailingZeros);
    EncipherFrame(out, frameLength, LoadKey(key));
    return 1;
}

int KJTea::xTEADecryptWithKey(const uint8_t* in, int32_t length, const uint8_t key[16],
                              uint8_t* out, int32_t* outLength) {
    if (length < 1 || length % 8 != 0) {
        return 0;
    }
    uint32_t frameLength = static_cast<uint32_t>(length);
    uint8_t stackFrame[kStackFrame];
    std::unique_ptr<uint8_t[]> heapFrame;
    uint8_t* frame = stackFrame;
    if (frameLength > kStackFrame) {
        heapFrame.reset(new (std::nothrow) uint8_t[frameLength]);
        frame = heapFrame.get();
        if (frame == nullptr) {
            return 0;
        }
    }
    // The output is written only after the checks below pass, so a failed call leaves out as it
    // was.
    DecipherFrame(in, frame, frameLength, LoadKey(key));
    uint32_t pad = frame[0] & 7u;
    // The size test keeps the subtraction below from wrapping: an 8-byte frame is refused, because
    // even with pad 0 it would need 10.
    if (!TrailingZeros(frame, frameLength) || pad + kFrameOverhead > frameLength) {
        return 0;
    }
    uint32_t plain = frameLength - pad - kFrameOverhead;
    memcpy(out, frame + pad + 3, plain);
    *outLength = static_cast<int32_t>(plain);
    return 1;
}
