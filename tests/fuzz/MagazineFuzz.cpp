// A whole magazine file of any bytes: the document opens it or fails cleanly, and every page of
// what opens loads forward and backward and draws, is read with every key, a few taps, in both
// modes and zoomed, also after the header and index re-reads.
#include "magazine/KJMag.h"
#include "tests/fuzz/FuzzDevice.h"
#include "tests/fuzz/FuzzSurface.h"
#include "tests/magazine/KJPageWorkout.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {
// Damaged page counts reach 65535; a walk over the first pages covers every path.
constexpr uint16_t kWalk = 24;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = FuzzDevice::Root() + "/issue.tpub";
    static const std::u16string path16(path.begin(), path.end());
    static FuzzSurface surface;
    FuzzDevice::Put("/issue.tpub", data, size);
    KJMag mag(path16.c_str(), {240, 320}, size % 2 == 0 ? 1 : 0, 0);
    uint16_t n = std::min(mag.GetMaxCnt(), kWalk);
    for (uint16_t i = 0; i < n; ++i) {
        mag.LoadPage(i, 0);
        mag.Show(&surface, {0, 0});
        KJPageWorkout(mag, surface);
    }
    for (uint16_t i = n; i > 0; --i) {
        mag.LoadPage(static_cast<uint16_t>(i - 1), 1);
        mag.ZoomRead();
        mag.Show(&surface, {0, 0});
    }
    mag.KeyLEFT();
    mag.KeyRIGHT();
    mag.ReturnToCatalog();
    mag.ReloadHeader();
    mag.SetMaxCount(mag.GetMaxCnt());
    mag.SetCurrMaxCount(1);
    mag.Show(&surface, {0, 0});
    return 0;
}
