// What the network side reads and writes of the global state: fields of the settings record, its
// saving, and whether an update archive waits on the card. The global state installs the real one
// at start-up, tests a fake; with none installed the network side counts nothing, reads mode 0 and
// saves nothing. The installer keeps it alive; any thread calls it.
#pragma once

#include <cstdint>

class KJNetState {
public:
    virtual ~KJNetState() = default;

    // Adds to the settings record's traffic counter.
    virtual void AddTraffic(uint32_t bytes) = 0;
    // The settings record's network-use mode (NETMODE_).
    virtual uint8_t GetNetMode() = 0;
    virtual void SetUpdatePending(uint8_t pending) = 0;
    // Writes the settings record; 1 written, 0 not.
    virtual int WriteTulveIni() = 0;
    // 1 when the update archive lies in the card root's install folder.
    virtual int UpdateArchiveWaits() = 0;

    static KJNetState* Get();
    static void Install(KJNetState* state);
};
