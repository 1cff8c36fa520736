/*
 * Gives a fuzz process one temporary device folder, made on first use and kept until normal exit,
 * and writes input files into it.
 */
#include "tests/fuzz/FuzzDevice.h"

#include "core/KJUserInfo.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

const std::string& FuzzDevice::Root() {
    static const std::string root = [] {
        char pattern[] = "/tmp/kj_fuzz_XXXXXX";
        std::string made = mkdtemp(pattern);
        setenv("KJ_DEVICE_ROOT", made.c_str(), 1);
        fs::create_directories(made + "/mmc/mmca1");
        KJUserInfo::GetInst()->SetUserID(77);
        // The folder goes when the process ends.
        static struct Remover {
            // Its own copy of the path: root finishes construction after the remover, so it is
            // destroyed first.
            std::string path;
            ~Remover() {
                std::error_code ignored;
                fs::remove_all(path, ignored);
            }
        } remover{made};
        return made;
    }();
    return root;
}

void FuzzDevice::Put(const std::string& devicePath, const uint8_t* data, size_t size) {
    fs::path p = Root() + devicePath;
    fs::create_directories(p.parent_path());
    // Truncates, so nothing of an earlier, longer input remains; size 0 leaves an empty file.
    FILE* f = fopen(p.c_str(), "wb");
    if (f == nullptr) {
        abort();
    }
    if (size > 0) {
        fwrite(data, 1, size, f);
    }
    fclose(f);
}
