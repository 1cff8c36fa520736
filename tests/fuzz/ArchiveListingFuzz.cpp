// A tar listing of any bytes: an accepted one names only relative members without a ".." part,
// and one bad member anywhere rejects the whole listing.
#include "launcher/TulveUpdate.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
bool Safe(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) {
        return false;
    }
    std::string padded = "/" + name + "/";
    return padded.find("/../") == std::string::npos;
}

bool Accepts(const std::string& listing) {
    return TulveListingIsSafe(listing.data(), listing.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string listing(reinterpret_cast<const char*>(data), size);
    bool accepted = Accepts(listing);
    std::string rest = listing;
    bool expected = !listing.empty();
    while (expected && !rest.empty()) {
        size_t nl = rest.find('\n');
        expected = Safe(rest.substr(0, nl));
        rest = nl == std::string::npos ? std::string() : rest.substr(nl + 1);
    }
    if (accepted != expected) {
        abort();
    }
    if (accepted && (Accepts(listing + "\n../x") || Accepts("/" + listing))) {
        abort();
    }
    return 0;
}
