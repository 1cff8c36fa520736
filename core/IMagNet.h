// What the page lists and the bookmarks ask of the network side: the transaction object's
// download-list forwarders and request queue, and the protocol object's magazine file names. The
// composition root installs the network side's implementation; tests install a recording fake.
// Never owned by the caller. Called on the dispatcher and on the network worker.
#pragma once

#include "core/KJTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class KJCommList;

class IMagNet {
public:
    // Room of a magazine file name, terminator included.
    static constexpr size_t kNameUnits = 80;

    static void Install(IMagNet* net) { s_installed.store(net); }
    static IMagNet* Installed() { return s_installed.load(); }

    // The complete flag of the download-list record; the list is saved.
    virtual void SetMagLoaded(uint32_t id, uint8_t flag) = 0;
    // A request to the network worker: 0 not queued, 1 queued, 2 queued while local data are
    // shown.
    virtual uint32_t PostMsg(uint32_t id, uintptr_t p1, intptr_t p2, uint32_t priority) = 0;
    // Page index (from 0) of the current issue to fetch next.
    virtual void SetPagePriority(uint16_t index) = 0;
    // Saves a shared list to its file; kind 1 is the download list. Called without the list's
    // lock; the save reads the list under it (KJCommList::WithLock).
    virtual void SetList2File(KJCommList* list, uint8_t kind) = 0;
    // The file as the found-files list knows it, into out (KJFile::kPathUnits units): 1, or
    // 0 with out empty.
    virtual int GetMagFullName(uint32_t id, kjchar* out) = 0;
    // The magazine file name from the download list (lists 1), the catalogue list (0) or
    // both in that order (2), into out (kNameUnits units): 1, or 0 when neither knows it.
    virtual int GetMagName(uint32_t id, uint8_t lists, kjchar* out) = 0;

protected:
    ~IMagNet() = default;

private:
    inline static std::atomic<IMagNet*> s_installed{nullptr};
};
