// An area chunk of any bytes with its resources and action items: it parses, copies its texts
// into a fixed buffer, draws and pages without leaving its chunk or the buffer.
#include "magazine/KJArea.h"
#include "tests/fuzz/FuzzDevice.h"
#include "tests/fuzz/FuzzSurface.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzSurface surface;
    // The device root with a user, whose private settings give the text size step.
    static const bool device = !FuzzDevice::Root().empty();
    (void)device;
    std::vector<uint8_t> chunk(data, data + size);
    std::vector<uint8_t> text(size % 3 == 0 ? 64 : 4096);
    KJArea area(chunk.data(), static_cast<uint32_t>(chunk.size()), {20, 20, 100, 60});
    area.SetProportion({0, 0, 240, 320}, size % 2 == 0 ? _zTRECT{0, 0, 480, 640}
                                                       : _zTRECT{0, 0, 0, 0});
    area.ParseData();
    area.SetWriteMemPtr(text.data(), static_cast<uint32_t>(text.size()));
    area.WriteText2Mem();
    area.SetAreaOnFocus(1);
    area.Show(&surface, {0, 0});
    area.SelectDown();
    for (int i = 0; i < 4; ++i) {
        area.Show(&surface, {0, 0});
        area.MoveDown();
    }
    area.MoveUp();
    area.IsTurnOverPage(110, 70);
    area.ShowEye(&surface);
    return 0;
}
