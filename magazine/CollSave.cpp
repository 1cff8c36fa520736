/*
 * Stores page records in numbered files and reads their pictures back through an index at the head
 * of each file. A file is a 960-byte header block, holding the page count and a hundred index
 * entries, followed by the records in the order they were added. AddPage finds the file from the
 * total count, makes it when needed, appends the record and enters it; GetPage and GotoColl turn a
 * page number into a file and an entry by dividing by a hundred. No count is kept in memory, so
 * Length opens the files again on each call.
 */
#include "magazine/CollSave.h"

#include "core/KJBytes.h"
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJImage.h"
#include "core/KJPath.h"
#include "core/KJUserInfo.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// The count's offset is in the file; the offsets after it are counted from the start of a page
// record.
constexpr uint32_t kCountAt = 20;
constexpr uint32_t kPageIdAt = 8;
constexpr uint32_t kKindAt = 16;
constexpr uint32_t kTagAt = 17;
constexpr uint32_t kChunkLengthAt = 21;
constexpr uint32_t kPictureAt = 29;
constexpr char kBackTag[4] = {'B', 'L', 'A', 'C'};

// Without a status object the card is preferred.
bool CardFirst() {
    KJGStatus* status = KJGStatus::PeekInst();
    return status == nullptr || status->GetTulveIni().storageLocation == 1;
}

void PathOf(uint8_t root, uint32_t n, kjchar* out, char create) {
    kjchar name[CollSave::kNameUnits];
    CollSave::GetCurrentFileName(name, n);
    KJUserInfo::GetInst()->GetFullPathFileName(root, FOLDER_USER_COLL, name, out, create);
}

// A short read counts as failure, so callers need not handle partly filled buffers.
bool ReadAt(KJFile& file, uint32_t at, void* out, uint32_t n) {
    return file.seek(static_cast<int32_t>(at), KJSEEK_BEGIN) != 0 &&
           file.read(out, n) == static_cast<int32_t>(n);
}

bool WriteAt(KJFile& file, uint32_t at, const void* in, uint32_t n) {
    return file.seek(static_cast<int32_t>(at), KJSEEK_BEGIN) != 0 &&
           file.write(in, n) == static_cast<int32_t>(n);
}
} // namespace

void CollSave::GetCurrentFileName(kjchar* out, uint32_t n) {
    char name[kNameUnits];
    // The longest name, "COLL4294967295.tpub", takes 20 units with its terminator and fits the 24
    // that callers must provide.
    snprintf(name, sizeof(name), "COLL%u.tpub", n);
    size_t i = 0;
    for (; name[i] != 0; ++i) {
        out[i] = static_cast<kjchar>(name[i]);
    }
    out[i] = 0;
}

void CollSave::GetIndexFileName(kjchar* out, uint32_t page) {
    GetCurrentFileName(out, page / kPagesPerFile);
}

// With the card preferred, a card that gives no path or does not open is no error yet: the phone
// is tried next.
int CollSave::OpenForWrite(KJFile& file, uint32_t n, uint8_t mode) {
    kjchar path[KJPath::kFullUnits];
    if (CardFirst()) {
        PathOf(LOC_CARD, n, path, 1);
        if (path[0] != 0 && file.open(path, mode) != 0) {
            return 1;
        }
    }
    PathOf(LOC_PHONE, n, path, 1);
    return path[0] != 0 && file.open(path, mode) != 0 ? 1 : 0;
}

int CollSave::OpenForRead(KJFile& file, uint32_t n) {
    kjchar path[KJPath::kFullUnits];
    for (uint8_t root : {LOC_CARD, LOC_PHONE}) {
        PathOf(root, n, path, 0);
        if (path[0] != 0 && file.open(path, KJFILE_READ) != 0) {
            return 1;
        }
    }
    return 0;
}

// Writes the header block alone; the records follow when pages are added. Negative numbers are
// refused before the conversion to an unsigned file number.
int CollSave::CreateNewSave(int16_t n) {
    if (n < 0) {
        return 0;
    }
    uint8_t header[kHeaderBytes];
    // The fill also marks the index entries as unused: an offset of 0xFFFFFFFF is what GetImage
    // refuses. The index ends at 56 + 100 * 9 = 956, inside the block.
    memset(header, 0xFF, sizeof(header));
    memcpy(header, "KJAG", 4);
    KJPut32(header + 4, 0u);
    KJPut16(header + kCountAt, 0);
    KJPut32(header + 22, 2u);
    header[26] = 0;
    header[27] = 0;
    uint16_t w = 0;
    uint16_t h = 0;
    if (KJGStatus* status = KJGStatus::PeekInst()) {
        status->GetScrArea(w, h);
    }
    // Before the screen is known the phone's own size.
    KJPut16(header + 28, w != 0 ? w : 240);
    KJPut16(header + 30, h != 0 ? h : 320);
    KJPut32(header + 52, 0u);
    KJFile file;
    if (OpenForWrite(file, static_cast<uint32_t>(n), KJFILE_WRITE_NEW) == 0) {
        return 0;
    }
    return file.write(header, sizeof(header)) == static_cast<int32_t>(sizeof(header)) ? 1 : 0;
}

// The total count picks the file: with 200 pages the next goes to file 2, which is made first
// because 200 is a multiple of 100; with 201 it is expected to exist.
int CollSave::AddPage(const uint8_t* record, uint32_t size) {
    uint32_t count = Length();
    uint32_t n = count / kPagesPerFile;
    // CreateNewSave takes a signed 16-bit number, and Length stops counting at the same bound.
    if (n > INT16_MAX) {
        return 0;
    }
    // Counts that do not add up may name a file that exists: it is not made anew.
    KJFile existing;
    if (count % kPagesPerFile == 0 && OpenForRead(existing, n) == 0 &&
        CreateNewSave(static_cast<int16_t>(n)) == 0) {
        return 0;
    }
    KJFile file;
    if (OpenForWrite(file, n, KJFILE_READ_WRITE) == 0) {
        return 0;
    }
    return AddPage(&file, record, size);
}

int CollSave::AddPage(KJFile* file, const uint8_t* record, uint32_t size) {
    // The kind byte at offset 16 is copied into the index, so a record needs at least 17 bytes.
    if (file == nullptr || record == nullptr || size <= kKindAt) {
        return 0;
    }
    const uint16_t c = GetPageCount(file);
    // The index has room for a hundred entries; a larger count would write over the records.
    if (c >= kPagesPerFile || file->GetLength() < kHeaderBytes) {
        return 0;
    }
    const uint32_t at = file->GetLength();
    // The order matters: record, then index entry, then count. If a step fails, the count still
    // leaves the page out, and the next call writes its entry over the same slot.
    if (!WriteAt(*file, at, record, size)) {
        return 0;
    }
    uint8_t entry[kEntryBytes];
    // An entry is the record's offset (4 bytes), its page id (4) and its kind (1). The first
    // record of a new file is at 960; the third page's entry is at 56 + 9 * 2 = 74.
    KJPut32(entry, at);
    memcpy(entry + 4, record + kPageIdAt, 4);
    entry[8] = record[kKindAt];
    uint8_t next[2];
    KJPut16(next, static_cast<uint16_t>(c + 1));
    return WriteAt(*file, kIndexAt + kEntryBytes * c, entry, sizeof(entry)) &&
                   WriteAt(*file, kCountAt, next, sizeof(next))
               ? 1
               : 0;
}

uint16_t CollSave::GetPageCount(KJFile* file) {
    uint8_t count[2];
    if (file == nullptr || !ReadAt(*file, kCountAt, count, sizeof(count))) {
        return 0;
    }
    return KJGet16(count);
}

// Counts up from file 0 and stops at the first number that does not open, so files behind a gap
// are not counted.
uint32_t CollSave::Length() {
    uint32_t total = 0;
    for (uint32_t n = 0; n <= INT16_MAX; ++n) {
        KJFile file;
        if (OpenForRead(file, n) == 0) {
            break;
        }
        total += GetPageCount(&file);
    }
    return total;
}

// Follows entry i to its record and loads the picture from there. i is checked against the index
// size, not the page count; unused entries are caught by their offset.
int CollSave::GetImage(KJImage* image, KJFile* file, uint32_t i) {
    if (image == nullptr || file == nullptr || i >= kPagesPerFile) {
        return 0;
    }
    uint8_t word[4];
    if (!ReadAt(*file, kIndexAt + kEntryBytes * i, word, sizeof(word))) {
        return 0;
    }
    const uint32_t at = KJGet32(word);
    const uint32_t length = file->GetLength();
    // at > length is tested before the subtraction, which would otherwise wrap around to a large
    // number.
    if (at == 0 || at == 0xFFFFFFFFu || at > length || length - at < kPictureAt) {
        return 0;
    }
    // One read covers the tag at 17 to 20 and the chunk length at 21 to 24, so the length is at
    // head + 4.
    uint8_t head[8];
    if (!ReadAt(*file, at + kTagAt, head, sizeof(head)) || memcmp(head, kBackTag, 4) != 0) {
        return 0;
    }
    const uint32_t chunk = KJGet32(head + (kChunkLengthAt - kTagAt));
    // The picture must lie within the file.
    if (chunk <= 4 || chunk - 4 > length - at - kPictureAt) {
        return 0;
    }
    std::vector<char> picture(chunk - 4);
    if (!ReadAt(*file, at + kPictureAt, picture.data(), chunk - 4)) {
        return 0;
    }
    return image->load(picture.data(), chunk - 4, 0) != 0 ? 1 : 0;
}

// Page 250 is entry 50 of file 2.
int CollSave::GetPage(KJImage* image, uint32_t page) {
    KJFile file;
    if (OpenForRead(file, page / kPagesPerFile) == 0) {
        return 0;
    }
    return GetImage(image, &file, page % kPagesPerFile);
}

void CollSave::GotoColl(uint32_t page) {
    KJFile file;
    if (OpenForRead(file, page / kPagesPerFile) == 0) {
        return;
    }
    // The reading screen gets the page's place within its file, not its number in the whole
    // collection.
    KJGStatus::GetInst()->GotoMag(file.GetFileName(), 0,
                                  static_cast<uint16_t>(page % kPagesPerFile), 0, {240, 320});
}
