// The reader behind the global state's seam: makes the reading screen and records the last page
// read. One per process, installed by the composition root; never deleted while installed.
// Dispatcher thread, screen lock held.
#pragma once

#include "core/IMagReader.h"

class KJMagReader : public IMagReader {
public:
    IMagScreen* NewMagShow(const kjchar* path, int32_t mode, uint16_t page, uint8_t kind) override;
    void SetLastRead(uint32_t magId, int32_t page) override;
    // Installs the process's one reader.
    static void Install();
};
