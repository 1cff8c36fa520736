// Build-time settings of the network side: the carrier proxy's dotted address and the fixed
// four-digit key suffix. Tests may override them before any network thread starts; afterwards
// they are only read (any thread).
#pragma once

#include <cstdint>

class KJNetConfig {
public:
    static constexpr uint16_t kProxyPort = 80;

    static const char* ProxyAddress();
    static const char* KeySuffix();

    // Test overrides; null restores the built-in value. The text must outlive its use.
    static void SetProxyAddress(const char* dotted);
    static void SetKeySuffix(const char* digits);
};
