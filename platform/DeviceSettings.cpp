/*
 * Looks a key up by scanning the whole settings file from the top, and builds the integer lookup
 * on the text one.
 */
#include "platform/DeviceSettings.h"

#include "platform/DeviceRoot.h"

#include <cstdlib>
#include <fstream>

namespace {
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) {
        return std::string();
    }
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
} // namespace

std::string DeviceSettings::Get(const std::string& key, const std::string& fallback) {
    std::ifstream in(DeviceRoot::Map(kPath));
    std::string line;
    std::string value = fallback;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        size_t eq = line.find('=');
        if (eq != std::string::npos && Trim(line.substr(0, eq)) == key) {
            // There is no early exit, so the last line with the key wins, and an empty value there
            // also replaces the fallback.
            value = Trim(line.substr(eq + 1));
        }
    }
    return value;
}

int32_t DeviceSettings::GetInt(const std::string& key, int32_t fallback) {
    std::string v = Get(key, std::string());
    if (v.empty()) {
        return fallback;
    }
    char* end = nullptr;
    // Base 0 takes decimal, 0x hex and leading-zero octal, so "010" gives 8; trailing text as in
    // "5s" gives the fallback.
    long n = strtol(v.c_str(), &end, 0);
    return (end == nullptr || *end != 0) ? fallback : static_cast<int32_t>(n);
}
