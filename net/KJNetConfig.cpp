/*
 * Hands out the network settings: an override pointer wins while it is set, otherwise the built-in
 * constant applies.
 */
#include "net/KJNetConfig.h"

namespace {
const char* g_proxy = nullptr;
const char* g_suffix = nullptr;
} // namespace

const char* KJNetConfig::ProxyAddress() { return g_proxy != nullptr ? g_proxy : KJ_CARRIER_PROXY; }

const char* KJNetConfig::KeySuffix() { return g_suffix != nullptr ? g_suffix : KJ_KEY_SUFFIX; }

void KJNetConfig::SetProxyAddress(const char* dotted) { g_proxy = dotted; }

void KJNetConfig::SetKeySuffix(const char* digits) { g_suffix = digits; }

const char* KJNetConfig::ConnectionHost() { return KJ_CONNECTION_HOST; }

const char* KJNetConfig::FeedHost() { return KJ_FEED_HOST; }

// Adjacent literals are joined at compile time, so both macros must stay string literals.
const char* KJNetConfig::FeedDirectory() { return "http://" KJ_FEED_HOST KJ_FEED_DIRECTORY; }
