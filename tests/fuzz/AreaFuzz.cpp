// An area chunk of any bytes with its resources and action items: it parses, copies its texts
// into a fixed buffer, draws and pages without leaving its chunk or the buffer.
#include "tests/fuzz/FuzzDevice.h"
#include "tests/fuzz/FuzzSurface.h"
#include "tests/magazine/KJAreaWorkout.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzSurface surface;
    // The device root with a user, whose private settings give the text size step.
    static const bool device = !FuzzDevice::Root().empty();
    (void)device;
    std::vector<uint8_t> chunk(data, data + size);
    KJAreaWorkout(chunk, size % 3 == 0 ? 64 : 4096,
                  size % 2 == 0 ? _zTRECT{0, 0, 480, 640} : _zTRECT{0, 0, 0, 0}, surface);
    return 0;
}
