// Cost of the block cipher and of the padded mode against the published TEA routine written out
// plainly, in one run. BM_Ratios reports the two ratios that matter as counters:
// block_vs_reference (goal <= 1) and padded_vs_block_per_byte (goal <= 1.2).
#include "core/KJTea.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {
constexpr size_t kBytes = 4096;
const uint32_t kKeyWords[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
const uint8_t kKeyBytes[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                               0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

// The published routine, 16 cycles.
void ReferenceEncipher(const uint32_t* v, const uint32_t* k, uint32_t* w) {
    uint32_t y = v[0], z = v[1], sum = 0, delta = 0x9E3779B9u, n = 16;
    while (n-- > 0) {
        sum += delta;
        y += ((z << 4) + k[0]) ^ (z + sum) ^ ((z >> 5) + k[1]);
        z += ((y << 4) + k[2]) ^ (y + sum) ^ ((y >> 5) + k[3]);
    }
    w[0] = y;
    w[1] = z;
}

// The blocks of the buffer enciphered in place, each input mixed with the previous output as the
// padded mode does, so neither routine can overlap blocks.
template <typename Cipher> void EncipherBlocks(std::vector<uint32_t>& words, Cipher cipher) {
    uint32_t out[2] = {0, 0};
    for (size_t i = 0; i < words.size(); i += 2) {
        const uint32_t in[2] = {words[i] ^ out[0], words[i + 1] ^ out[1]};
        cipher(in, kKeyWords, out);
        words[i] = out[0];
        words[i + 1] = out[1];
    }
}

void ReferenceBlocks(std::vector<uint32_t>& words) { EncipherBlocks(words, ReferenceEncipher); }

void KJTeaBlocks(std::vector<uint32_t>& words) {
    EncipherBlocks(words, [](const uint32_t* in, const uint32_t* key, uint32_t* out) {
        KJTea::tinyEncrypt(in, key, out);
    });
}

struct Padded {
    Padded() : plain(kBytes - 10, 0x5A), cipher(kBytes + KJTea::kMaxGrowth) {}
    void Encipher() {
        KJTea::xTEAEncryptWithKey(plain.data(), static_cast<int32_t>(plain.size()), kKeyBytes,
                                  cipher.data(), &length);
    }
    void Decipher() {
        int32_t back = 0;
        KJTea::xTEADecryptWithKey(cipher.data(), length, kKeyBytes, plain.data(), &back);
    }
    std::vector<uint8_t> plain;
    std::vector<uint8_t> cipher;
    int32_t length = 0;
};

template <void (*Blocks)(std::vector<uint32_t>&)> void BM_Block(benchmark::State& state) {
    std::vector<uint32_t> words(kBytes / 4, 7);
    for (auto _ : state) {
        Blocks(words);
        benchmark::DoNotOptimize(words.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK_TEMPLATE(BM_Block, ReferenceBlocks)->Name("BM_BlockReference");
BENCHMARK_TEMPLATE(BM_Block, KJTeaBlocks)->Name("BM_BlockKJTea");

void BM_PaddedEncipher(benchmark::State& state) {
    Padded padded;
    for (auto _ : state) {
        padded.Encipher();
        benchmark::DoNotOptimize(padded.cipher.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_PaddedEncipher);

void BM_PaddedDecipher(benchmark::State& state) {
    Padded padded;
    padded.Encipher();
    for (auto _ : state) {
        padded.Decipher();
        benchmark::DoNotOptimize(padded.plain.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_PaddedDecipher);

template <typename F> double Seconds(F work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The three measured side by side in every iteration, so that the ratios share one machine state.
void BM_Ratios(benchmark::State& state) {
    std::vector<uint32_t> words(kBytes / 4, 7);
    Padded padded;
    double reference = 0;
    double block = 0;
    double encipher = 0;
    double decipher = 0;
    for (auto _ : state) {
        reference += Seconds([&] { ReferenceBlocks(words); });
        block += Seconds([&] { KJTeaBlocks(words); });
        encipher += Seconds([&] { padded.Encipher(); });
        decipher += Seconds([&] { padded.Decipher(); });
        benchmark::DoNotOptimize(words.data());
        benchmark::DoNotOptimize(padded.plain.data());
    }
    // Both padded runs handle a frame of kBytes, the same bytes as the block runs.
    state.counters["block_vs_reference"] = block / reference;
    state.counters["padded_vs_block_per_byte"] = encipher / block;
    state.counters["unpad_vs_block_per_byte"] = decipher / block;
}
BENCHMARK(BM_Ratios);
} // namespace
