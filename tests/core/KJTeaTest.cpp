/*
 * Checks the TEA block cipher and the padded, chained mode built on it. The block cipher is
 * compared with a separate reference routine and a known vector. The padded mode is checked from
 * both sides: one helper takes real ciphertext apart into its frame using the block decipher
 * alone, and another enciphers hand-made frames that the encipher would not produce. A frame is a
 * mark byte with the pad count in its low three bits, the pad count plus two filler bytes, the
 * message, and seven zero bytes. Failed calls must leave the output and its length untouched.
 */
#include "core/KJTea.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace {
// The published routine as it is usually printed, with the cycle count as a parameter.
void ReferenceEncipher(const uint32_t v[2], const uint32_t k[4], uint32_t w[2], uint32_t cycles) {
    uint32_t y = v[0], z = v[1], sum = 0, delta = 0x9E3779B9u;
    for (uint32_t n = cycles; n > 0; --n) {
        // The sum is raised before it is used, so the first cycle works with delta and not with
        // zero. The second half then uses the y just changed, which is why the two lines below
        // cannot be swapped.
        sum += delta;
        y += ((z << 4) + k[0]) ^ (z + sum) ^ ((z >> 5) + k[1]);
        z += ((y << 4) + k[2]) ^ (y + sum) ^ ((y >> 5) + k[3]);
    }
    w[0] = y;
    w[1] = z;
}

const uint8_t kKey[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                          0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

// Reads four bytes, lowest first. The top byte is made unsigned before the shift, since a value of
// 0x80 or more would otherwise reach the sign bit of an int.
uint32_t LE(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// The frame under the padded mode, recovered with the block decipher alone.
Bytes DecipherFrameByHand(const Bytes& cipher, const uint8_t key[16]) {
    const uint32_t k[4] = {LE(key), LE(key + 4), LE(key + 8), LE(key + 12)};
    Bytes frame(cipher.size());
    uint32_t prevCipher[2] = {0, 0};
    uint32_t prevInput[2] = {0, 0};
    // The length must be a multiple of 8, as each step reads and writes a whole block. The first
    // block is chained with zeros.
    for (size_t at = 0; at < cipher.size(); at += 8) {
        const uint32_t c[2] = {LE(&cipher[at]), LE(&cipher[at + 4])};
        // Undoes the two chaining steps in reverse order: the previous block's cipher input comes
        // off before deciphering, and the previous ciphertext after it.
        const uint32_t x[2] = {c[0] ^ prevInput[0], c[1] ^ prevInput[1]};
        uint32_t input[2];
        KJTea::tinyDecrypt(x, k, input);
        const uint32_t p[2] = {input[0] ^ prevCipher[0], input[1] ^ prevCipher[1]};
        // The words are copied in the machine's own byte order, which agrees with LE on a
        // little-endian machine.
        memcpy(&frame[at], p, 8);
        memcpy(prevCipher, c, 8);
        // The chain carries the block as it went into the cipher, already mixed with the previous
        // ciphertext, not the plain frame bytes.
        memcpy(prevInput, input, 8);
    }
    return frame;
}

Bytes Encipher(const Bytes& plain, const uint8_t key[16] = kKey) {
    // The ciphertext is longer than the message, so room is added first and the vector is then cut
    // to the length reported.
    Bytes out(plain.size() + KJTea::kMaxGrowth);
    int32_t length = -1;
    EXPECT_EQ(KJTea::xTEAEncryptWithKey(plain.data(), static_cast<int32_t>(plain.size()), key,
                                        out.data(), &length),
              1);
    out.resize(static_cast<size_t>(length));
    return out;
}
} // namespace

TEST(KJTea, PublishedVectorWith32Cycles) {
    const uint32_t zeroKey[4] = {0, 0, 0, 0};
    const uint32_t zeroBlock[2] = {0, 0};
    uint32_t out[2];
    // The last argument is a power of two: 5 gives 32 cycles.
    KJTea::tinyEncrypt(zeroBlock, zeroKey, out, 5);
    EXPECT_EQ(out[0], 0x41EA3A0Au);
    EXPECT_EQ(out[1], 0x94BAA940u);
    uint32_t back[2];
    KJTea::tinyDecrypt(out, zeroKey, back, 5);
    EXPECT_EQ(back[0], 0u);
    EXPECT_EQ(back[1], 0u);
}

TEST(KJTea, AgreesWithTheReferenceRoutineAndRoundTrips) {
    std::mt19937 rng(7);
    auto word = [&rng] { return static_cast<uint32_t>(rng()); };
    // These powers stand for 16, 32, 1 and 64 cycles. The generator has a fixed seed, so a failure
    // can be repeated.
    for (uint32_t power : {4u, 5u, 0u, 6u}) {
        for (int i = 0; i < 200; ++i) {
            const uint32_t key[4] = {word(), word(), word(), word()};
            const uint32_t block[2] = {word(), word()};
            uint32_t expected[2];
            ReferenceEncipher(block, key, expected, 1u << power);
            uint32_t out[2];
            KJTea::tinyEncrypt(block, key, out, power);
            ASSERT_EQ(out[0], expected[0]) << power;
            ASSERT_EQ(out[1], expected[1]) << power;
            uint32_t back[2];
            KJTea::tinyDecrypt(out, key, back, power);
            ASSERT_EQ(back[0], block[0]) << power;
            ASSERT_EQ(back[1], block[1]) << power;
        }
    }
}

TEST(KJTea, DefaultIs16Cycles) {
    const uint32_t key[4] = {1, 2, 3, 4};
    const uint32_t block[2] = {5, 6};
    uint32_t expected[2];
    ReferenceEncipher(block, key, expected, 16);
    uint32_t out[2];
    KJTea::tinyEncrypt(block, key, out);
    EXPECT_EQ(out[0], expected[0]);
    EXPECT_EQ(out[1], expected[1]);
}

TEST(KJTea, PaddedFrames) {
    struct Case {
        uint32_t length;
        uint32_t cipherLength;
        uint8_t pad;
    };
    // The pad count brings length + 10 up to a multiple of 8. For 7 bytes that is 17 + 7 = 24; for
    // 6 bytes it is already 16, so the pad is 0.
    const Case cases[] = {{4, 16, 2}, {6, 16, 0}, {7, 24, 7}, {1, 16, 5}, {14, 24, 0}, {100, 112, 2}};
    for (const Case& c : cases) {
        Bytes plain(c.length);
        for (uint32_t i = 0; i < c.length; ++i) {
            plain[i] = static_cast<uint8_t>(0x10 + i);
        }
        Bytes cipher = Encipher(plain);
        ASSERT_EQ(cipher.size(), c.cipherLength) << c.length;
        Bytes frame = DecipherFrameByHand(cipher, kKey);
        Bytes expected = {static_cast<uint8_t>(0xA8 | c.pad)};
        // Two filler bytes are present even when the pad count is 0.
        expected.insert(expected.end(), c.pad + 2u, 0xAD);
        expected.insert(expected.end(), plain.begin(), plain.end());
        expected.insert(expected.end(), 7, 0);
        EXPECT_EQ(frame, expected) << c.length;
    }
}

TEST(KJTea, FourBytesGiveTheFrameOfTheExample) {
    Bytes frame = DecipherFrameByHand(Encipher({1, 2, 3, 4}), kKey);
    // Length 4 needs a pad of 2, so the mark is 0xA8 | 2 = 0xAA and four filler bytes follow.
    EXPECT_EQ(frame, (Bytes{0xAA, 0xAD, 0xAD, 0xAD, 0xAD, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(KJTea, RoundTripOfEveryLengthUpTo64AndALongOne) {
    std::mt19937 rng(11);
    std::vector<uint32_t> lengths;
    for (uint32_t n = 1; n <= 64; ++n) {
        lengths.push_back(n);
    }
    lengths.push_back(10000); // past the decipher's stack frame
    for (uint32_t n : lengths) {
        Bytes plain(n);
        for (auto& b : plain) {
            b = static_cast<uint8_t>(rng());
        }
        Bytes cipher = Encipher(plain);
        // The output is as large as the ciphertext, not the message; it is cut to the message
        // length only after that length has been checked.
        Bytes back(cipher.size(), 0xEE);
        int32_t length = -1;
        ASSERT_EQ(KJTea::xTEADecryptWithKey(cipher.data(), static_cast<int32_t>(cipher.size()),
                                            kKey, back.data(), &length),
                  1)
            << n;
        ASSERT_EQ(length, static_cast<int32_t>(n));
        back.resize(n);
        ASSERT_EQ(back, plain) << n;
    }
}

TEST(KJTea, EncipheringInPlace) {
    // Nine bytes become 24, so the shared buffer needs the room for growth before the call. The
    // output starts with mark and filler, so the encipher must not overwrite message bytes it has
    // still to read.
    Bytes buffer(9 + KJTea::kMaxGrowth);
    const Bytes plain = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    std::copy(plain.begin(), plain.end(), buffer.begin());
    int32_t length = 0;
    ASSERT_EQ(KJTea::xTEAEncryptWithKey(buffer.data(), 9, kKey, buffer.data(), &length), 1);
    buffer.resize(static_cast<size_t>(length));
    EXPECT_EQ(buffer, Encipher(plain));
}

TEST(KJTea, FeedbackHidesRepeatsButTheSameMessageEnciphersTheSame) {
    // The frame is 22 + 10 = 32 bytes with pad 0. Block 0 holds the mark, two fillers and five
    // message bytes, which leaves blocks 1 and 2 filled with 0x41.
    const Bytes plain(6 + 16, 0x41); // blocks 1 and 2 of the frame are equal plaintext
    Bytes cipher = Encipher(plain);
    ASSERT_EQ(cipher.size(), 32u);
    EXPECT_NE(Bytes(cipher.begin() + 8, cipher.begin() + 16),
              Bytes(cipher.begin() + 16, cipher.begin() + 24));
    // Neither the filler nor the start of the chain is random, so equal messages under one key
    // give equal ciphertext.
    EXPECT_EQ(Encipher(plain), cipher);
}

TEST(KJTea, EmptyPlaintextIsRefusedAndTheOutputLengthLeftAlone) {
    uint8_t out[32];
    int32_t length = 1234;
    // A real byte to point at, so that the length is the reason for the refusal and not a null
    // pointer.
    const uint8_t one = 0;
    EXPECT_EQ(KJTea::xTEAEncryptWithKey(&one, 0, kKey, out, &length), 0);
    EXPECT_EQ(KJTea::xTEAEncryptWithKey(&one, -5, kKey, out, &length), 0);
    EXPECT_EQ(length, 1234);
}

namespace {
// Enciphers a hand-made frame, so that frames the encipher never makes can be fed to decipher.
Bytes EncipherFrame(const Bytes& frame) {
    const uint32_t k[4] = {LE(kKey), LE(kKey + 4), LE(kKey + 8), LE(kKey + 12)};
    Bytes cipher(frame.size());
    uint32_t prevCipher[2] = {0, 0};
    uint32_t prevInput[2] = {0, 0};
    for (size_t at = 0; at < frame.size(); at += 8) {
        // The mirror of DecipherFrameByHand: the previous ciphertext is mixed in before the block
        // cipher and the previous input after it. The frame length must be a multiple of 8 here
        // too.
        const uint32_t x[2] = {LE(&frame[at]) ^ prevCipher[0], LE(&frame[at + 4]) ^ prevCipher[1]};
        uint32_t e[2];
        KJTea::tinyEncrypt(x, k, e);
        const uint32_t c[2] = {e[0] ^ prevInput[0], e[1] ^ prevInput[1]};
        memcpy(&cipher[at], c, 8);
        memcpy(prevCipher, c, 8);
        memcpy(prevInput, x, 8);
    }
    return cipher;
}

struct Decoded {
    int result;
    int32_t length;
    Bytes out;
};

Decoded Decipher(const Bytes& cipher, const uint8_t key[16] = kKey) {
    // The length -7 and the 0xEE bytes are values that a failed call must leave in place. The
    // eight extra bytes let the comparison notice writes beyond the ciphertext's size.
    Decoded d{0, -7, Bytes(cipher.size() + 8, 0xEE)};
    d.result = KJTea::xTEADecryptWithKey(cipher.data(), static_cast<int32_t>(cipher.size()), key,
                                         d.out.data(), &d.length);
    return d;
}
} // namespace

TEST(KJTea, AHandMadeFrameIsUnpackedByItsPadCount) {
    // The low bits of 0xA6 give a pad of 6, so 1 + 6 + 2 + 7 bytes use up all 16 and the message
    // is empty. Decipher accepts that, although the encipher refuses an empty message.
    Bytes frame = {0xA6, 0xAD, 0xAD, 0xAD, 0xAD, 0xAD, 0xAD, 0xAD, 0xAD, 0, 0, 0, 0, 0, 0, 0};
    Decoded d = Decipher(EncipherFrame(frame));
    EXPECT_EQ(d.result, 1);
    EXPECT_EQ(d.length, 0);
    // The mark's upper bits and the filler are not checked.
    frame = {0x01, 0x55, 0x55, 0x55, 'h', 'i', 'j', 'k', 'l', 0, 0, 0, 0, 0, 0, 0};
    d = Decipher(EncipherFrame(frame));
    EXPECT_EQ(d.result, 1);
    ASSERT_EQ(d.length, 5);
    EXPECT_EQ(Bytes(d.out.begin(), d.out.begin() + 5), (Bytes{'h', 'i', 'j', 'k', 'l'}));
}

TEST(KJTea, DecipherFailuresWriteNothing) {
    uint8_t wrongKey[16];
    memcpy(wrongKey, kKey, 16);
    // One changed bit in the key has to be enough for the refusal.
    wrongKey[15] ^= 0x01;
    const Bytes valid = Encipher({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    Bytes damaged = valid;
    // Thirteen bytes make a 24-byte frame whose last block holds the final message byte and the
    // seven zeros, so damage to this block shows up in the zeros.
    damaged.back() ^= 0x80;
    // Pad count 7 in a 16-byte frame leaves no room: 7 + 10 > 16.
    const Bytes noRoom = EncipherFrame({0xAF, 0xAD, 0xAD, 0xAD, 0xAD, 0xAD, 0xAD, 0xAD, 0xAD, 0, 0,
                                        0, 0, 0, 0, 0});
    // The pad is 0 and the six letters fit exactly; the last byte, 1 where a zero belongs, is the
    // one thing wrong with this frame.
    const Bytes trailing = EncipherFrame({0xA8, 0xAD, 0xAD, 'a', 'b', 'c', 'd', 'e', 'f', 0, 0, 0,
                                          0, 0, 0, 1});
    struct Case {
        const char* what;
        Bytes cipher;
        const uint8_t* key;
    };
    // The first three are refused by length: 12 is not a multiple of 8, and 8 and 0 are below the
    // smallest frame of 16 bytes.
    const Case cases[] = {
        {"12 bytes", Bytes(12, 0x11), kKey},
        {"8 bytes", Bytes(valid.begin(), valid.begin() + 8), kKey},
        {"empty", Bytes(), kKey},
        {"wrong key", valid, wrongKey},
        {"damaged last block", damaged, kKey},
        {"pad count leaves no room", noRoom, kKey},
        {"nonzero trailing byte", trailing, kKey},
    };
    for (const Case& c : cases) {
        Decoded d = Decipher(c.cipher, c.key);
        EXPECT_EQ(d.result, 0) << c.what;
        EXPECT_EQ(d.length, -7) << c.what;
        EXPECT_EQ(d.out, Bytes(c.cipher.size() + 8, 0xEE)) << c.what;
    }
    uint8_t out[8];
    int32_t length = -7;
    // The data is valid, so the negative length alone must cause the refusal.
    EXPECT_EQ(KJTea::xTEADecryptWithKey(valid.data(), -16, kKey, out, &length), 0);
    EXPECT_EQ(length, -7);
}

TEST(KJTea, WrongKeysAreAlmostAlwaysRejected) {
    std::mt19937 rng(3);
    const Bytes cipher = Encipher(Bytes(40, 0x5A));
    int accepted = 0;
    for (int i = 0; i < 2000; ++i) {
        uint8_t key[16];
        for (auto& b : key) {
            b = static_cast<uint8_t>(rng());
        }
        // The result is 1 or 0, so the sum counts the keys accepted. A wrong key would have to
        // bring out the zeros at the frame's end by chance, and the fixed seed keeps the outcome
        // the same on each run.
        accepted += Decipher(cipher, key).result;
    }
    EXPECT_EQ(accepted, 0);
}
