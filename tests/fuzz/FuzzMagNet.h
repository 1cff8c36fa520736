// The network side of the page lists in fuzz targets: installed for the process, it names every
// issue's file "m.tpub" and answers nothing else. One thread.
#pragma once

#include "core/IMagNet.h"

class FuzzMagNet : public IMagNet {
public:
    // Installs the process's instance.
    static void Install();

    void SetMagLoaded(uint32_t, uint8_t) override {}
    uint32_t PostMsg(uint32_t, uintptr_t, intptr_t, uint32_t) override { return 1; }
    void SetPagePriority(uint16_t) override {}
    void SetList2File(KJCommList*, uint8_t) override {}
    int GetMagFullName(uint32_t, kjchar* out) override;
    int GetMagName(uint32_t, uint8_t, kjchar* out) override;
};
