// The page-view recorder: counts the content pages parsed while the process runs and can write
// the view counts to the user's system folder. Recording is switched off: the reader's
// calls only count or do nothing, and nothing writes the files. A process-long singleton made by
// the first GetInst; the content pages and the reading screen call it on the dispatcher.
#pragma once

#include "core/KJCommList.h"

#include <atomic>
#include <cstdint>

class KJUserRecord {
public:
    static KJUserRecord* GetInst();
    // Deletes the singleton (KJProcessReset).
    static void Reset();

    // Counts one view; the other arguments are not used.
    void StartRecord(uint32_t magId, uint8_t kind, uint16_t a, uint16_t b);
    // The views counted since the process started.
    uint32_t GetViewCnt() const { return m_views; }
    // Does nothing: 1.
    int SetRecord(uint8_t kind);
    // Does nothing: 0.
    int EndRecord();
    // Starts the records of an issue: counter 0, lists emptied; 1.
    int OpenRecord(uint32_t magId);
    // Writes "rec_mag_pv.dat" (issue id and counter), "rec_ad_pv.dat" (12-byte advert views) and
    // "rec_cata_pv.dat" (8-byte catalogue views) to the card's user system folder, skipping a file
    // that cannot be opened; 1.
    int CloseRecord();

private:
    KJUserRecord() = default;
    ~KJUserRecord() = default;
    KJUserRecord(const KJUserRecord&) = delete;
    KJUserRecord& operator=(const KJUserRecord&) = delete;

    std::atomic<uint32_t> m_magId{0};
    std::atomic<uint32_t> m_views{0};
    KJCommList m_adverts;
    KJCommList m_catalogue;
};
