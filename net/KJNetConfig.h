// Build-time settings of the network side: the carrier proxy's dotted address, the fixed
// four-digit key suffix and the host names of the connection and feed servers. Tests may override them before any network thread starts; afterwards
// they are only read (any thread).
#pragma once

#include <cstdint>

class KJNetConfig {
public:
    static constexpr uint16_t kProxyPort = 80;

    static const char* ProxyAddress();
    static const char* KeySuffix();
    // Looked up when the address files name no server; the proxy's target for link 1 and, in
    // WAP mode, for the feed server.
    static const char* ConnectionHost();
    static const char* FeedHost();
    // The address the feed directory is asked for at.
    static const char* FeedDirectory();

    // Test overrides; null restores the built-in value. The text must outlive its use.
    static void SetProxyAddress(const char* dotted);
    static void SetKeySuffix(const char* digits);
};
