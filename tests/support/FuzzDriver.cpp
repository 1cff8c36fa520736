// Runs a fuzz target without libFuzzer: each file named on the command line and each file of the
// folder KJ_FUZZ_SEEDS, then a fixed number of seeded random inputs (KJ_FUZZ_RUNS, default 20000),
// so the sanitizer suite exercises every parser's target on every build.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
void RunFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}
} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        RunFile(argv[i]);
    }
    if (const char* seeds = getenv("KJ_FUZZ_SEEDS")) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(seeds, error)) {
            RunFile(entry.path().c_str());
        }
    }
    const char* env = getenv("KJ_FUZZ_RUNS");
    long runs = env == nullptr ? 20000 : strtol(env, nullptr, 10);
    std::mt19937 rng(12345);
    std::vector<uint8_t> buf;
    for (long r = 0; r < runs; ++r) {
        size_t size = rng() % (r % 16 == 0 ? 65536 : 512);
        buf.resize(size);
        for (auto& b : buf) {
            b = static_cast<uint8_t>(rng());
        }
        LLVMFuzzerTestOneInput(buf.data(), buf.size());
    }
    printf("fuzz driver: %d files, %ld random inputs\n", argc - 1, runs);
    return 0;
}
