// What the global state needs of the magazine reader: the reading screen for GotoMag and the
// last-read page of an issue left for the main screen. Installed by the composition root; tests
// install fakes. Called with the screen lock held.
#pragma once

#include "core/KJTypes.h"

#include <atomic>
#include <cstdint>

class IMagScreen;

class IMagReader {
public:
    static void Install(IMagReader* reader) { s_installed.store(reader); }
    static IMagReader* Installed() { return s_installed.load(); }

    // The reading screen on the file at path (the caller's copy, valid for the call only).
    virtual IMagScreen* NewMagShow(const kjchar* path, int32_t mode, uint16_t page,
                                   uint8_t kind) = 0;
    // Records page as the last page read, when its reading record exists.
    virtual void SetLastRead(uint32_t magId, int32_t page) = 0;

protected:
    ~IMagReader() = default;

private:
    inline static std::atomic<IMagReader*> s_installed{nullptr};
};
