/*
 * Puts the KJ_DEVICE_ROOT directory before absolute device paths and leaves relative ones alone;
 * trailing slashes are cut, so "/sim/" and "/data" give "/sim/data".
 */
#include "platform/DeviceRoot.h"

#include <cstdlib>

std::string DeviceRoot::Root() {
    const char* root = getenv("KJ_DEVICE_ROOT");
    if (root == nullptr) {
        return std::string();
    }
    std::string r(root);
    while (r.size() > 1 && r.back() == '/') {
        r.pop_back();
    }
    return r == "/" ? std::string() : r;
}

std::string DeviceRoot::Map(const std::string& devicePath) {
    if (devicePath.empty() || devicePath[0] != '/') {
        return devicePath;
    }
    return Root() + devicePath;
}
