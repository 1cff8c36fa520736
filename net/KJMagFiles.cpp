/*
 * Stores an issue as one growing file and works out from it how much has been downloaded. The file
 * is a 20-byte head, an index block up to kBlockBytes with one entry a page, and then records
 * appended at the end. A download calls CreateMagFile, AddMagHead and WriteMagIndexBlock in that
 * order, and then AppendMagPage for its pages, which adds the record before its entry points to
 * it. These writers share the handles in m_slots, with m_current following the last one looked up.
 * AnalyseMagFile and GetCoverFromMag open the stored file read-only on their own.
 */
#include "net/KJMagFiles.h"

#include "core/KJBytes.h"
#include "core/KJCommList.h"
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJLoadList.h"
#include "core/KJMsgID.h"
#include "core/KJPageList.h"
#include "core/KJPath.h"
#include "core/KJProcessValues.h"
#include "core/KJQueue.h"
#include "core/KJStoredMag.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "core/kjstr.h"
#include "net/KJCatalogEdition.h"
#include "net/KJNetDef.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {
// Offsets from the start of the file. A block handed to WriteMagIndexBlock, or read by
// GetCatalogPageIndex, starts at the page count, so there the same fields lie 20 lower.
constexpr uint32_t kCountAt = 20;
constexpr uint32_t kCatalogueAt = 26;
constexpr uint32_t kFirstEntryAt = 56;
// The smallest file that holds the block and a byte of a page record.
constexpr uint32_t kSmallestFile = KJMagFiles::kBlockBytes + 1;
// The limit for reading a file; WriteMagIndexBlock holds what it writes to kMaxEntries.
constexpr uint16_t kMaxPageCount = 1000;
// The index block starts at offset 20: its entries at 36 within it.
constexpr uint32_t kBlockEntriesAt = kFirstEntryAt - kCountAt;
// Record frame: tag, length, page id, a word, kind.
constexpr uint32_t kFrameBytes = 17;
// Counted from the start of the record. The chunk follows the 17-byte frame: tag at 17, length at
// 21, a word at 25, picture at 29.
constexpr uint32_t kCoverChunkAt = 17;
constexpr uint32_t kCoverLengthAt = 21;
constexpr uint32_t kCoverPictureAt = 29;
constexpr uint32_t kCoverMinFile = 5120;
constexpr uint32_t kCoverMaxChunk = 102400;
constexpr uint32_t kCatalogueBytes = 1024;
constexpr uint32_t kCatalogueEntries = 128;
constexpr uint8_t kKindCatalogue = 1;

// Pages count from 1, so entry 1 has to fall on kFirstEntryAt: 47 + 9 = 56.
uint32_t EntryAt(uint16_t n) { return 47 + KJMagFiles::kEntryBytes * static_cast<uint32_t>(n); }

// Root of the storage-location byte: the phone for 1, else the card.
uint8_t StorageRoot() {
    return KJGStatus::GetInst()->GetTulveIni().storageLocation == STORAGE_PHONE ? LOC_PHONE
                                                                                : LOC_CARD;
}

uint8_t OtherRoot(uint8_t root) { return root == LOC_PHONE ? LOC_CARD : LOC_PHONE; }

// A downloaded issue could not be stored: the reader goes offline and the screens are told.
void StoreFailed() {
    SetNetError(NETERR_STORE_WRITE);
    KJGStatus::GetInst()->ChangeTulveIni([](_zTTULVEINI& ini) { ini.netMode = NETMODE_OFFLINE; });
    PostMSG(MSG_STORE_WRITE_FAILED, 0, 0);
}

bool WriteAt(KJFile& file, uint32_t at, const void* data, uint32_t size) {
    return file.seek(static_cast<int32_t>(at), KJSEEK_BEGIN) != 0 &&
           file.write(data, size) == static_cast<int32_t>(size);
}

bool ReadAt(KJFile& file, uint32_t at, void* data, uint32_t size) {
    return file.seek(static_cast<int32_t>(at), KJSEEK_BEGIN) != 0 &&
           file.read(data, size) == static_cast<int32_t>(size);
}

// Appends data at the end of the file; its position into at.
bool Append(KJFile& file, const void* data, uint32_t size, uint32_t& at) {
    if (file.seek(0, KJSEEK_END) == 0) {
        return false;
    }
    // Taken before the write, so it is where the record starts and not where it ends.
    at = file.GetPosition();
    return file.write(data, size) == static_cast<int32_t>(size);
}

// Points entry n at a record already forced to storage, so an entry never names a record that
// is not whole.
bool Patch(KJFile& file, uint16_t n, uint32_t at) { return WriteAt(file, EntryAt(n), &at, 4); }

// An unreadable count gives 0, which makes the callers' test n > PageCount refuse every page.
uint16_t PageCount(KJFile& file) {
    uint8_t count[2];
    return ReadAt(file, kCountAt, count, sizeof(count)) ? KJGet16(count) : 0;
}

// A name from service texts stays one plain file name in save/mag: separators, control
// characters and runs of dots become "_".
void MakeSafe(kjchar* name) {
    // Works in place, as the result is never longer than the name. "a..b/c" becomes "a_b_c", while
    // a single dot, as in "1.5", stays.
    kjchar* out = name;
    for (const kjchar* in = name; *in != 0; ++in) {
        kjchar c = *in;
        if (c == u'.' && in[1] == u'.') {
            while (in[1] == u'.') {
                ++in;
            }
            *out++ = u'_';
        } else if (c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F) {
            *out++ = u'_';
        } else {
            *out++ = c;
        }
    }
    *out = 0;
}

// title, issue, "L" when other, then ".tpub", made safe, into out (KJMagFiles::kNameUnits).
void JoinName(const kjchar* title, size_t titleMax, const kjchar* issue, size_t issueMax,
              bool other, kjchar* out) {
    // The limits matter because a field may be filled to its last unit without a zero. Title
    // "Auto", issue "12" and other set give "Auto12L.tpub".
    size_t n = 0;
    for (size_t i = 0; i < titleMax && title[i] != 0; ++i) {
        out[n++] = title[i];
    }
    for (size_t i = 0; i < issueMax && issue[i] != 0; ++i) {
        out[n++] = issue[i];
    }
    out[n] = 0;
    if (other) {
        kjstrcat(out, u"L");
    }
    MakeSafe(out);
    kjstrcat(out, u".tpub");
}

bool NameFromLoadList(uint32_t id, kjchar* out) {
    // Uses the flag stored when the record was made, so a listed issue keeps its file name when
    // the preferred screen class changes later.
    return KJWithLoadRecord(KJTulVe::GetInst()->GetLoadList(), id, false,
                            [out](const _MAG_LOAD_LIST& r) {
                                JoinName(r.title, KJ_LOAD_TEXT_UNITS - 1, r.issue,
                                         KJ_LOAD_TEXT_UNITS - 1, r.otherEdition == 1, out);
                                return true;
                            });
}

// "L.tpub" counts seven here with its closing zero, so the sum covers the terminator.
static_assert(sizeof(_MAG_CATALOG_ITEM::title) / sizeof(kjchar) +
                      sizeof(_MAG_CATALOG_ITEM::issue) / sizeof(kjchar) + sizeof("L.tpub") <=
                  KJMagFiles::kNameUnits,
              "the longest title and issue text make a name that fits");

// The edition other than the preferred one gets "L".
bool NameFromCatalogue(uint32_t id, kjchar* out) {
    KJCatalogEdition found{};
    if (!KJFindCatalogEdition(id, found)) {
        return false;
    }
    const _MAG_CATALOG_ITEM& t = found.title;
    bool other = t.editions[found.edition].screenClass !=
                 KJGStatus::GetInst()->GetTulveIni().screenClass;
    JoinName(t.title, sizeof(t.title) / sizeof(kjchar), t.issue, sizeof(t.issue) / sizeof(kjchar),
             other, out);
    return true;
}

// A root of 0 marks a file the user's list named: Useless does not delete it and CopyToStorage
// does not copy it.
struct FoundFile {
    KJFile file;
    uint8_t root = 0; // 0: from the found-files list
    kjchar path[KJPath::kFullUnits] = {};
};

// Opens the issue's file read-only: the found-files path, else in save/mag of each root in
// order. false when none opens (or the issue has no name).
bool OpenStored(const KJMagFiles& files, uint32_t id, std::initializer_list<uint8_t> roots,
                FoundFile& found) {
    // When the listed path does not open, found.path is reused for the roots, and root is set only
    // for the one that opens.
    if (files.GetMagFullName(id, found.path) && found.file.open(found.path, KJFILE_READ)) {
        return true;
    }
    kjchar name[KJMagFiles::kNameUnits];
    if (!files.GetMagName(id, 2, name)) {
        return false;
    }
    for (uint8_t root : roots) {
        KJUserInfo::GetInst()->GetFullPathFileName(root, FOLDER_MAG, name, found.path, 0);
        if (found.path[0] != 0 && found.file.open(found.path, KJFILE_READ)) {
            found.root = root;
            return true;
        }
    }
    return false;
}

// A useless file is deleted when asked, unless the user's found-files list named it.
uint8_t Useless(FoundFile& found, uint8_t deleteFlag) {
    // Closed first, so the file is not deleted while this handle holds it.
    found.file.close();
    if (deleteFlag == 1 && found.root != 0) {
        KJFile::DelFile(found.path);
    }
    return MAGFILE_NONE;
}

// An entry counts as downloaded when it names a record frame inside the file.
bool Present(const uint8_t* entry, uint32_t fileLength) {
    // Eight bytes are the tag and length of a frame. In a file of 6000 bytes an entry of 5992
    // counts and 5993 does not. at <= fileLength is tested first, or the unsigned subtraction
    // would wrap.
    uint32_t at = KJGet32(entry);
    return at != KJMagFiles::kNotLoaded && at <= fileLength && fileLength - at >= 8;
}

// The index entries 1..count; entries past the file read "not downloaded".
std::vector<uint8_t> ReadIndex(KJFile& file, uint16_t count) {
    // Filled with 0xFF first, so whatever is not read stands as kNotLoaded, with a kind byte that
    // is not the catalogue's. A failed read may have changed part of it, hence the second fill.
    std::vector<uint8_t> index(KJMagFiles::kEntryBytes * count, 0xFF);
    uint32_t length = file.GetLength();
    uint32_t have = length > kFirstEntryAt ? std::min<uint32_t>(length - kFirstEntryAt,
                                                               static_cast<uint32_t>(index.size()))
                                           : 0;
    if (have > 0 && !ReadAt(file, kFirstEntryAt, index.data(), have)) {
        std::fill(index.begin(), index.end(), 0xFF);
    }
    return index;
}

// A cover-only file: 500 pages of which only the first is there (a real 500-page issue has
// more entries set or none unset).
bool CoverOnly(uint16_t count, const std::vector<uint8_t>& index) {
    if (count != KJMagFiles::kMaxEntries) {
        return false;
    }
    // Starts at the second entry; the first is not tested.
    for (uint16_t k = 1; k < count; ++k) {
        if (KJGet32(index.data() + KJMagFiles::kEntryBytes * k) != KJMagFiles::kNotLoaded) {
            return false;
        }
    }
    return true;
}

// complete falls only for a wanted page that is missing or when the page list is absent or too
// short. catalogueMissing is set by a missing catalogue page, wanted or not.
struct Walk {
    bool complete = true;
    bool catalogueMissing = false;
};

// Brings the downloaded flags of the page list in line with the index.
Walk SyncPageList(uint32_t id, uint16_t count, const std::vector<uint8_t>& index,
                  uint32_t fileLength) {
    KJGStatus* status = KJGStatus::GetInst();
    char* list = nullptr;
    if (status->ReadDownPageList(id, &list, 1) == 0) {
        status->CreateDownPageList(id, &list);
    }
    Walk walk;
    // Without a page list it is unknown which pages are wanted, so the issue counts as incomplete.
    if (list == nullptr) {
        walk.complete = false;
        return walk;
    }
    for (uint16_t n = 1; n <= count; ++n) {
        const uint8_t* entry = index.data() + KJMagFiles::kEntryBytes * (n - 1);
        KJPageEntry page{};
        if (!status->GetDPageListValue(static_cast<uint16_t>(n - 1), page, list)) {
            walk.complete = false;
            break;
        }
        // A missing page that is not wanted does not hold up completeness: of three pages with the
        // second missing and unwanted, the issue is complete.
        if (!Present(entry, fileLength)) {
            walk.catalogueMissing = walk.catalogueMissing || entry[8] == kKindCatalogue;
            if (page.wanted != 0) {
                walk.complete = false;
                status->SetDPageListLoaded(static_cast<uint16_t>(n - 1), 0, list);
            }
        } else if (page.loaded == 0) {
            status->SetDPageListLoaded(static_cast<uint16_t>(n - 1), 1, list);
        }
    }
    // Also reached after the early break, so the flags set up to there are kept. The list buffer
    // is this function's to free.
    status->WriteDownPageList(id, list, KJPageList::MERGE_KEEP_WANTED);
    free(list);
    return walk;
}

// A partial file found outside the storage location is copied there when none is there yet, so
// the download goes on where the user keeps issues without writing over another copy.
void CopyToStorage(const KJMagFiles& files, uint32_t id, const FoundFile& found) {
    // Runs after AnalyseMagFile has closed the found file. Files from the user's list and files
    // already in the right place stay where they are.
    uint8_t storage = StorageRoot();
    if (found.root == 0 || found.root == storage) {
        return;
    }
    kjchar name[KJMagFiles::kNameUnits];
    kjchar target[KJPath::kFullUnits];
    if (!files.GetMagName(id, 2, name)) {
        return;
    }
    KJUserInfo::GetInst()->GetFullPathFileName(storage, FOLDER_MAG, name, target, 1);
    KJFile existing;
    // Any file that opens at the target stops the copy, whatever it holds.
    if (target[0] == 0 || existing.open(target, KJFILE_READ)) {
        return;
    }
    KJFile::CopyWhole(found.path, target);
}

// Three counted strings fit in data.
bool StringsFit(const uint8_t* data, uint32_t length, uint32_t (&at)[3]) {
    // Each string is a two-byte count and that many two-byte units. Counts 1, 0 and 2 in 12 bytes
    // start at 0, 4 and 6. The room is halved rather than the count doubled, and pos never passes
    // length, so the subtractions cannot wrap. Bytes after the third string are allowed.
    uint32_t pos = 0;
    for (uint32_t& a : at) {
        if (length - pos < 2) {
            return false;
        }
        a = pos;
        uint32_t units = KJGet16(data + pos);
        if ((length - pos - 2) / 2 < units) {
            return false;
        }
        pos += 2 + 2 * units;
    }
    return true;
}
} // namespace

KJMagFiles::KJMagFiles() = default;

KJMagFiles::~KJMagFiles() { ClearMagFileHandle(); }

// lists picks the source: 0 the catalogue, 1 the download list, 2 the list and then the catalogue.
// On failure out still holds a usable-looking default name, so callers must go by the result.
int KJMagFiles::GetMagName(uint32_t id, uint8_t lists, kjchar* out) const {
    if (out == nullptr) {
        return 0;
    }
    kjstrcpy(out, u"untitle.tpub");
    if (id == 0) {
        return 0;
    }
    if ((lists == 1 || lists == 2) && NameFromLoadList(id, out)) {
        return 1;
    }
    if ((lists == 0 || lists == 2) && NameFromCatalogue(id, out)) {
        return 1;
    }
    kjstrcpy(out, u"untitle.tpub");
    return 0;
}

int KJMagFiles::GetMagFullName(uint32_t id, kjchar* out) const {
    if (out == nullptr) {
        return 0;
    }
    out[0] = 0;
    if (id == 0) {
        return 0;
    }
    return KJTulVe::GetInst()->GetLocalMagList()->FindAndChange<_LOCAL_MAG_FILE>(
        [id](const _LOCAL_MAG_FILE& file) {
            // The text is copied inside the list's callback, while the record is at hand; one too
            // long for kPathUnits with its zero counts as not found.
            return file.magId == id && file.fullPath != nullptr &&
                   kjstrlen(file.fullPath) < KJFile::kPathUnits;
        },
        0,
        [out](const _LOCAL_MAG_FILE& file) {
            kjstrcpy(out, file.fullPath);
            return 1;
        });
}

bool KJMagFiles::PathIn(uint32_t id, uint8_t root, kjchar* out, char create) const {
    kjchar name[kNameUnits];
    if (!GetMagName(id, 2, name)) {
        return false;
    }
    KJUserInfo::GetInst()->GetFullPathFileName(root, FOLDER_MAG, name, out, create);
    return out[0] != 0;
}

// An issue in the user's found-files list is continued at its own path, any other in the storage
// location. A handle already open answers 1 at once, so an issue takes one slot.
uint32_t KJMagFiles::CreateMagFile(uint32_t id) {
    if (id == 0) {
        return 0;
    }
    if (GetCurMagFile(id) != nullptr) {
        return 1;
    }
    kjchar path[KJPath::kFullUnits];
    if (!GetMagFullName(id, path) && !PathIn(id, StorageRoot(), path, 1)) {
        return 0;
    }
    auto* file = new KJFile();
    if (!file->open(path, KJFILE_READ_WRITE_CREATE)) {
        delete file;
        return 0;
    }
    // The file belongs to SetMagFileHandle from here on, also when it returns 0.
    return SetMagFileHandle(id, file) ? 1 : 0;
}

// Uses GetCurMagFile rather than WritableFile because a new file is still empty; the other writers
// refuse it until this has run. The head is 4 + 4 * 4 = 20 bytes and ends where the index block
// begins. Its three string offsets stay unset until AppendMagStrings.
uint32_t KJMagFiles::AddMagHead(uint32_t id) {
    KJFile* file = GetCurMagFile(id);
    if (file == nullptr) {
        return 0;
    }
    uint8_t head[20];
    memcpy(head, "KJAG", 4);
    KJPut32(head + 4, id);
    KJPut32(head + 8, kNotLoaded);
    KJPut32(head + 12, kNotLoaded);
    KJPut32(head + 16, kNotLoaded);
    return WriteAt(*file, 0, head, sizeof(head)) ? 1 : 0;
}

// Needs no slot: head, index block and cover record go out in one SaveWhole. An existing file with
// bytes is left alone and gives 0, so a started download is not replaced by a cover.
uint32_t KJMagFiles::CreateCoverMag(uint32_t id, const uint8_t* record, uint32_t length) {
    kjchar path[KJPath::kFullUnits];
    if (id == 0 || record == nullptr || length == 0 || !PathIn(id, StorageRoot(), path, 1)) {
        return 0;
    }
    {
        KJFile existing;
        if (existing.open(path, KJFILE_READ) && existing.GetLength() > 0) {
            return 0;
        }
    }
    // The 0xFF filling leaves the entries after the first unset, which together with a count of
    // kMaxEntries is the pattern CoverOnly looks for.
    std::vector<uint8_t> block(kBlockBytes, 0xFF);
    uint8_t* b = block.data();
    memcpy(b, "KJAG", 4);
    KJPut32(b + 4, id);
    KJPut16(b + kCountAt, kMaxEntries);
    KJPut32(b + 22, 1);
    b[kCatalogueAt] = 2;
    b[27] = 0;
    uint16_t w = 0;
    uint16_t h = 0;
    KJGStatus::GetInst()->GetScrArea(w, h);
    KJPut16(b + 28, w);
    KJPut16(b + 30, h);
    KJPut32(b + 48, kNotLoaded);
    KJPut32(b + 52, 0);
    // The record follows the block directly. WriteMagIndexBlock knows a stored cover by this same
    // value.
    KJPut32(b + kFirstEntryAt, kBlockBytes);
    KJPut32(b + kFirstEntryAt + 4, 0);
    b[kFirstEntryAt + 8] = 0;
    if (!KJFile::SaveWhole(path, b, kBlockBytes, record, length)) {
        StoreFailed();
        return 0;
    }
    return 1;
}

// Sets up the page entries for a download. The record offsets in the given block are not used:
// they are written as kNotLoaded, so calling this on a file that already has pages makes them
// count as missing, apart from a cover right behind the block.
uint32_t KJMagFiles::WriteMagIndexBlock(uint32_t id, const uint8_t* block, uint32_t length) {
    KJFile* file = WritableFile(id);
    if (file == nullptr || block == nullptr || length < 2) {
        return 0;
    }
    uint16_t count = KJGet16(block);
    // Ten pages need 36 + 9 * 10 = 126 bytes of block.
    uint32_t used = kBlockEntriesAt + kEntryBytes * count;
    if (count == 0 || count > kMaxEntries || length < used) {
        return 0;
    }
    uint32_t fileLength = file->GetLength();
    uint8_t first[4] = {};
    // The file must also reach past the block, or the first entry would name a record that is not
    // there.
    bool cover = fileLength > kBlockBytes && ReadAt(*file, kFirstEntryAt, first, 4) &&
                 KJGet32(first) == kBlockBytes;
    // A file born empty gets the whole block, so its first record lands behind it.
    std::vector<uint8_t> out(block, block + used);
    if (fileLength < kBlockBytes) {
        out.resize(kBlockBytes - kCountAt, 0xFF);
    }
    for (uint16_t k = 0; k < count; ++k) {
        KJPut32(out.data() + kBlockEntriesAt + kEntryBytes * k,
              k == 0 && cover ? kBlockBytes : kNotLoaded);
    }
    // The page count goes last: until then the file still reads as it was.
    if (!WriteAt(*file, kCountAt + 2, out.data() + 2, static_cast<uint32_t>(out.size() - 2)) ||
        !WriteAt(*file, kCountAt, out.data(), 2)) {
        StoreFailed();
        return 0;
    }
    return 1;
}

// The index block must have been written, since n is checked against its page count. Sending a
// page again appends a second record and moves the entry to it; the earlier bytes stay in the file
// unused.
uint32_t KJMagFiles::AppendMagPage(uint32_t id, uint16_t n, const uint8_t* record,
                                   uint32_t length) {
    KJFile* file = WritableFile(id);
    if (file == nullptr || record == nullptr || length == 0 || !IsAvailData(3, length) || n == 0 ||
        n > PageCount(*file)) {
        return 0;
    }
    uint32_t at = 0;
    if (!Append(*file, record, length, at) || !Patch(*file, n, at)) {
        StoreFailed();
        return 0;
    }
    return 1;
}

// Marks page n as present without content: it appends a bare 17-byte frame made from the page's
// own entry and points the entry at it. Present then counts the page as downloaded, since 17 bytes
// exceed the 8 it asks for.
uint32_t KJMagFiles::WriteMagIndex(uint32_t id, uint16_t n) {
    KJFile* file = id == 0 ? nullptr : WritableFile(id);
    uint8_t entry[kEntryBytes];
    if (file == nullptr || n == 0 || n > PageCount(*file) ||
        !ReadAt(*file, EntryAt(n), entry, sizeof(entry))) {
        return 0;
    }
    uint8_t frame[kFrameBytes] = {};
    memcpy(frame, entry[8] == kKindCatalogue ? "CONT" : "PAGE", 4);
    // The length leaves out the tag and itself: 17 - 8 = 9.
    KJPut32(frame + 4, kFrameBytes - 8);
    memcpy(frame + 8, entry + 4, 4);
    frame[16] = entry[8];
    uint32_t at = 0;
    if (!Append(*file, frame, sizeof(frame), at) || !Patch(*file, n, at)) {
        StoreFailed();
        return 0;
    }
    return 1;
}

// Appends the three strings and then records in the head where each begins. With the data landing
// at 9000 and strings at 0, 4 and 6 within it, the head gets 9000, 9004 and 9006.
uint32_t KJMagFiles::AppendMagStrings(uint32_t id, const uint8_t* data, uint32_t length) {
    KJFile* file = WritableFile(id);
    uint32_t within[3] = {};
    if (file == nullptr || data == nullptr || !StringsFit(data, length, within)) {
        return 0;
    }
    uint32_t at = 0;
    uint8_t offsets[16];
    if (!Append(*file, data, length, at)) {
        StoreFailed();
        return 0;
    }
    // The id is written again so that id and offsets, bytes 4 to 19 of the head, go out in one
    // write.
    KJPut32(offsets, id);
    for (int k = 0; k < 3; ++k) {
        KJPut32(offsets + 4 + 4 * k, at + within[k]);
    }
    if (!WriteAt(*file, 4, offsets, sizeof(offsets))) {
        StoreFailed();
        return 0;
    }
    return 1;
}

// Judges the stored file in steps: size and head first, then the cover-only pattern, then the
// index against the page list. Besides answering it updates the saved page list and may copy a
// partial file to the storage location. It deletes only for flag 1, and only files that fail the
// first checks.
uint8_t KJMagFiles::AnalyseMagFile(uint32_t id, uint8_t deleteFlag) {
    FoundFile found;
    uint8_t storage = StorageRoot();
    if (id == 0 || !OpenStored(*this, id, {storage, OtherRoot(storage)}, found)) {
        return MAGFILE_NONE;
    }
    uint32_t length = found.file.GetLength();
    uint8_t head[kFirstEntryAt];
    if (length < kSmallestFile || !ReadAt(found.file, 0, head, sizeof(head))) {
        return Useless(found, deleteFlag);
    }
    uint16_t count = KJGet16(head + kCountAt);
    // A file of the right name whose head names another issue is as useless as a broken one.
    if (KJGet32(head + 4) != id || count == 0 || count > kMaxPageCount) {
        return Useless(found, deleteFlag);
    }
    std::vector<uint8_t> index = ReadIndex(found.file, count);
    found.file.close();
    // Asked before SyncPageList, so a lone cover does not cause a page list to be made.
    if (CoverOnly(count, index)) {
        return MAGFILE_COVER_ONLY;
    }
    Walk walk = SyncPageList(id, count, index, length);
    if (walk.complete) {
        return MAGFILE_COMPLETE;
    }
    CopyToStorage(*this, id, found);
    return walk.catalogueMissing ? MAGFILE_NO_CATALOG : MAGFILE_PARTIAL;
}

// The byte at offset 26 gives the number of pages before the catalogue, and each catalogue entry
// moves last on by one. With 2 there and three such entries, first is 3 and last 5; with none,
// last is 2 and so lies below first. Returns first, or 0 when the block cannot be read.
uint8_t KJMagFiles::GetCatalogPageIndex(uint32_t id, uint8_t& first, uint8_t& last) {
    first = 0;
    last = 0;
    KJFile* file = GetCurMagFile(id);
    if (file == nullptr || file->seek(static_cast<int32_t>(kCountAt), KJSEEK_BEGIN) == 0) {
        return 0;
    }
    uint8_t block[kCatalogueBytes];
    int32_t got = file->read(block, sizeof(block));
    if (got < static_cast<int32_t>(kCatalogueAt - kCountAt + 1)) {
        return 0;
    }
    uint32_t entries = std::min<uint32_t>(KJGet16(block), kCatalogueEntries);
    uint8_t c = block[kCatalogueAt - kCountAt];
    first = static_cast<uint8_t>(c + 1);
    last = c;
    for (uint32_t k = 0; k < entries; ++k) {
        uint32_t kindAt = kBlockEntriesAt + kEntryBytes * k + 8;
        // Stops at the end of what was read, which a short file or the buffer's size can bring
        // before the last entry.
        if (kindAt >= static_cast<uint32_t>(got)) {
            break;
        }
        if (block[kindAt] == kKindCatalogue) {
            ++last;
        }
    }
    return first;
}

// On success data is a new[] array the caller must release; on failure it is null and length 0.
uint32_t KJMagFiles::GetCoverFromMag(uint32_t id, uint8_t*& data, uint32_t& length) const {
    data = nullptr;
    length = 0;
    FoundFile found;
    if (id == 0 || !OpenStored(*this, id, {LOC_CARD, LOC_PHONE}, found)) {
        return 0;
    }
    uint32_t fileLength = found.file.GetLength();
    uint8_t head[kFirstEntryAt + 4];
    if (fileLength < kCoverMinFile || !ReadAt(found.file, 0, head, sizeof(head)) ||
        KJGet32(head + 4) != id) {
        return 0;
    }
    // An entry of kNotLoaded lies past the end of the file and is refused by the check below.
    uint32_t at = KJGet32(head + kFirstEntryAt);
    uint8_t frame[kCoverPictureAt];
    if (at > fileLength || fileLength - at < sizeof(frame) || !ReadAt(found.file, at, frame, sizeof(frame))) {
        return 0;
    }
    // The chunk length counts a word before the picture; the picture stays inside the record.
    uint32_t record = KJGet32(frame + 4);
    uint32_t chunk = KJGet32(frame + kCoverLengthAt);
    // Summed in 64 bits, as a huge record length would wrap in 32, and then held to the file's
    // end. With at 6000 and record 1021 the end is 7029, which leaves 7029 - 6029 = 1000 bytes for
    // the picture, so chunk may be at most 1004.
    uint32_t recordEnd = std::min<uint64_t>(static_cast<uint64_t>(at) + 8 + record, fileLength);
    // The order guards the subtractions: chunk - 4 and the room left are computed only once
    // neither can go below zero.
    if (memcmp(frame + kCoverChunkAt, "BLAC", 4) != 0 || chunk <= 4 || chunk > kCoverMaxChunk ||
        recordEnd < at + kCoverPictureAt || chunk - 4 > recordEnd - at - kCoverPictureAt) {
        return 0;
    }
    auto picture = std::make_unique<uint8_t[]>(chunk - 4);
    // Reads on from where ReadAt stopped, the first byte of the picture.
    if (found.file.read(picture.get(), chunk - 4) != static_cast<int32_t>(chunk - 4)) {
        return 0;
    }
    data = picture.release();
    length = chunk - 4;
    return 1;
}

// Takes over file in every case: a free slot, known by id 0, keeps it, and with no slot free it is
// deleted. It does not look for the id in other slots, so callers check with GetCurMagFile first.
int KJMagFiles::SetMagFileHandle(uint32_t id, KJFile* file) {
    for (Slot& slot : m_slots) {
        if (slot.id == 0) {
            slot = Slot{id, 0, file};
            // The session id stays where the session answer put it.
            m_current.id = id;
            m_current.file = file;
            return 1;
        }
    }
    delete file;
    return 0;
}

// Looking up also makes the issue current. m_current.file is a second pointer to the slot's file
// and is never deleted through m_current.
KJFile* KJMagFiles::GetCurMagFile(uint32_t id) {
    if (id == 0) {
        return nullptr;
    }
    for (Slot& slot : m_slots) {
        if (slot.id == id) {
            // The current entry keeps the media session's id.
            m_current.id = slot.id;
            m_current.file = slot.file;
            return slot.file;
        }
    }
    return nullptr;
}

// An empty file has no head yet, so it counts as not writable for index, pages and strings.
KJFile* KJMagFiles::WritableFile(uint32_t id) {
    KJFile* file = GetCurMagFile(id);
    return file != nullptr && file->GetLength() > 0 ? file : nullptr;
}

// One session id serves all held issues: any id in a slot gets the one in m_current, and an id
// that is not held gets 0.
uint32_t KJMagFiles::GetMagSessionID(uint32_t id) const {
    if (id == 0) {
        return 0;
    }
    bool held = m_current.id == id ||
                std::any_of(m_slots, m_slots + kSlots, [id](const Slot& s) { return s.id == id; });
    return held ? m_current.session : 0;
}

// Pointers obtained from GetCurMagFile for this id are dead afterwards, so m_current lets go of
// its copy as well. The session id is kept for the other issues.
void KJMagFiles::CloseMagFileHandle(uint32_t id) {
    if (id == 0) {
        return;
    }
    for (Slot& slot : m_slots) {
        if (slot.id == id) {
            delete slot.file;
            slot = Slot{};
        }
    }
    if (m_current.id == id) {
        m_current.id = 0;
        m_current.file = nullptr;
    }
}

void KJMagFiles::ClearMagFileHandle() {
    for (Slot& slot : m_slots) {
        delete slot.file;
        slot = Slot{};
    }
    // Unlike closing a single issue, this also forgets the session id. The file m_current pointed
    // to went with its slot.
    m_current = Slot{};
}
