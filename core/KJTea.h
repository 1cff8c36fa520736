// The TEA block cipher and the padded two-feedback mode that request bodies and the stored user
// record are enciphered with. Stateless static functions; any thread.
#pragma once

#include <cstdint>

class KJTea {
public:
    // The padded mode adds at most this many bytes to a plaintext.
    static constexpr int32_t kMaxGrowth = 17;

    // One 8-byte block as two words, key as four words; 2^power cycles (the service uses 4).
    static void tinyEncrypt(const uint32_t in[2], const uint32_t key[4], uint32_t out[2],
                            uint32_t power = 4);
    static void tinyDecrypt(const uint32_t in[2], const uint32_t key[4], uint32_t out[2],
                            uint32_t power = 4);

    // Frames and enciphers length bytes (length >= 1) into out, which holds length + kMaxGrowth
    // bytes; out may be the same buffer as in. Stores the cipher text length; 1 on success, else 0.
    static int xTEAEncryptWithKey(const uint8_t* in, int32_t length, const uint8_t key[16],
                                  uint8_t* out, int32_t* outLength);
    // Deciphers and unframes; out needs room for length - 10 bytes. On failure (length not a
    // positive multiple of 8, a frame that does not check out, e.g. under a wrong key) returns 0
    // and writes nothing.
    static int xTEADecryptWithKey(const uint8_t* in, int32_t length, const uint8_t key[16],
                                  uint8_t* out, int32_t* outLength);
};
