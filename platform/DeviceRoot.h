// Maps the phone's absolute device paths into the folder named by KJ_DEVICE_ROOT, so tests and
// the demo run on a device of their own. Unset, paths are used as they stand. Any thread.
#pragma once

#include <string>

class DeviceRoot {
public:
    // The root folder, or "" when KJ_DEVICE_ROOT is unset or empty.
    static std::string Root();
    // devicePath with the root prefixed when it is absolute; relative paths are returned as given.
    static std::string Map(const std::string& devicePath);
};
