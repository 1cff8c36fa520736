// Page collections: background pictures of pages gathered into magazine-format files "COLL<n>.tpub"
// in the user's coll folder, a hundred pages a file (page p is entry p mod 100 of file p / 100).
// Holds no data; every operation opens the files itself. Dispatcher thread.
#pragma once

#include "core/KJTypes.h"

#include <cstddef>
#include <cstdint>

class KJFile;
class KJImage;

class CollSave {
public:
    static constexpr uint32_t kPagesPerFile = 100;
    static constexpr uint32_t kHeaderBytes = 960;
    static constexpr uint32_t kIndexAt = 56;
    static constexpr uint32_t kEntryBytes = 9;
    // A file name's room, terminator included.
    static constexpr size_t kNameUnits = 24;

    static void GetCurrentFileName(kjchar* out, uint32_t n);
    static void GetIndexFileName(kjchar* out, uint32_t page);
    // Makes file n with an empty header block (truncating one that exists): 1, or 0.
    int CreateNewSave(int16_t n);
    // Appends a page record (frame of a magazine page) to the collection: 1, or 0.
    int AddPage(const uint8_t* record, uint32_t size);
    // Appends to an open file and enters it in its index: 1, or 0 when the file's index is full
    // or the record too short to name its page.
    int AddPage(KJFile* file, const uint8_t* record, uint32_t size);
    uint16_t GetPageCount(KJFile* file);
    // The pages of all files.
    uint32_t Length();
    // The background picture of entry i: 1, or 0.
    int GetImage(KJImage* image, KJFile* file, uint32_t i);
    int GetPage(KJImage* image, uint32_t page);
    // Opens the page's file in the reading screen at the page.
    void GotoColl(uint32_t page);

private:
    // Opens file n: the card, then the phone when card first, else the phone only.
    static int OpenForWrite(KJFile& file, uint32_t n, uint8_t mode);
    // Opens file n to read, card first, then phone.
    static int OpenForRead(KJFile& file, uint32_t n);
};
