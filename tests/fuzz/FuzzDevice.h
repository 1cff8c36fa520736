// A device root of its own for fuzz targets that read files: made once per process with a
// memory card and a signed-in user, and a helper that stores an input as a device file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class FuzzDevice {
public:
    // The root, made at the first call.
    static const std::string& Root();
    // Writes the bytes to the device path (folders made).
    static void Put(const std::string& devicePath, const uint8_t* data, size_t size);
};
