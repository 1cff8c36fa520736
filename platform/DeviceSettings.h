// The device's own settings: one key=value file, "/device.conf" under the device root (network
// profiles, link behaviour, identity, SMS centre folders). Missing keys take the caller's default.
// Read afresh on each call so a test can rewrite it; any thread.
#pragma once

#include <cstdint>
#include <string>

class DeviceSettings {
public:
    static constexpr const char* kPath = "/device.conf";

    static std::string Get(const std::string& key, const std::string& fallback);
    static int32_t GetInt(const std::string& key, int32_t fallback);
};
