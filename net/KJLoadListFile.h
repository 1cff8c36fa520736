// "LoadList.dat": the download list's records one after another, in the user's system folder on
// the card; read from the card, else the phone, else the program directory. Stateless; any
// thread (the records are copied under the list's lock, the file written outside it).
#pragma once

#include <cstdint>

class KJCommList;

class KJLoadListFile {
public:
    // The most records a list (and so the file) holds.
    static constexpr uint32_t kMaxRecords = 65534;

    // Replaces the file with the list so that a crash leaves the old file or the new one whole;
    // 1, or 0 with the file unchanged.
    static int Save(KJCommList* list);
    // Fills the list from the file: 1. A missing file empties the list; a file that is not whole
    // records (or more than the list holds) is ignored and the list kept: 0.
    static int Load(KJCommList* list);
    // The list from the bytes of a file; as Load.
    static int LoadBytes(KJCommList* list, const uint8_t* data, uint32_t size);
};
