// Runs a fuzz target without libFuzzer: each file named on the command line (the files of a
// folder in name order), then a fixed number of seeded random inputs (KJ_FUZZ_RUNS, default
// 20000), so the sanitizer suite exercises every parser's target on every build.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
void RunFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

// The files to run for one argument.
std::vector<std::string> Inputs(const char* arg) {
    std::error_code ignored;
    if (!std::filesystem::is_directory(arg, ignored)) {
        return {arg};
    }
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(arg, ignored)) {
        if (e.is_regular_file()) {
            files.push_back(e.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}
} // namespace

int main(int argc, char** argv) {
    size_t inputs = 0;
    for (int i = 1; i < argc; ++i) {
        for (const std::string& file : Inputs(argv[i])) {
            RunFile(file.c_str());
            ++inputs;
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
    printf("fuzz driver: %zu files, %ld random inputs\n", inputs, runs);
    return 0;
}
