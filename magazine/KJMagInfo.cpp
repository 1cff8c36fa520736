/*
 * Keeps the reading records as fixed 288-byte blocks packed back to back, with no header or index,
 * so a record's place is its ordinal times 288. A lookup reads from the start until an id matches;
 * edits read the record, change it in memory and write it back at the same offset, and a new
 * record goes behind the last whole one. Removal works differently: it collects the surviving
 * records in memory and swaps in a rewritten file. No file object outlives the call that made it.
 */
#include "magazine/KJMagInfo.h"

#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJPath.h"
#include "core/KJUserInfo.h"
#include "core/kjstr.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
constexpr uint8_t kPhoneRoot = 1;
constexpr uint8_t kSystemFolder = 8;
constexpr uint32_t kRecordBytes = sizeof(_zTMAGINI);

struct Path {
    kjchar text[KJPath::kFullUnits] = {};
};

Path PathOf(const kjchar* name, char create) {
    Path p;
    KJUserInfo::GetInst()->GetFullPathFileName(kPhoneRoot, kSystemFolder, name, p.text, create);
    return p;
}

bool OpenFile(KJFile& file, uint8_t mode, char create) {
    Path p = PathOf(u"maginfo.dat", create);
    // An empty path counts as a failure here, so open is not tried with a path that could not be
    // built.
    return p.text[0] != 0 && file.open(p.text, mode) == 1;
}

// The first record of the issue from the start; at its offset.
bool Find(KJFile& file, uint32_t id, _zTMAGINI& record, uint32_t& at) {
    // The rewind makes the result independent of where an earlier read or write left the file.
    if (file.seek(0, KJSEEK_BEGIN) != 1) {
        return false;
    }
    for (uint32_t offset = 0;; offset += kRecordBytes) {
        // End of file, a read error and a trailing part of a record look alike here: each is a
        // short read and means "not found". The record argument then holds leftovers and must not
        // be used.
        if (file.read(&record, kRecordBytes) != static_cast<int32_t>(kRecordBytes)) {
            return false;
        }
        if (record.magId == id) {
            at = offset;
            return true;
        }
    }
}

bool WriteAt(KJFile& file, uint32_t at, const _zTMAGINI& record) {
    // Both the seek and a full-length write have to succeed; a short write reports false.
    return file.seek(static_cast<int32_t>(at), KJSEEK_BEGIN) == 1 &&
           file.write(&record, kRecordBytes) == static_cast<int32_t>(kRecordBytes);
}

// Finds the record in an existing file, lets change edit it and writes it back in
// place when change says so. 1 when changed.
template <typename Change>
int Update(uint32_t id, Change change) {
    KJFile file;
    _zTMAGINI record{};
    uint32_t at = 0;
    // The order counts: Find fills record and at before change sees them, and a false from change
    // leaves the file unwritten.
    if (!OpenFile(file, KJFILE_READ_WRITE, 0) || !Find(file, id, record, at) || !change(record)) {
        return 0;
    }
    return WriteAt(file, at, record) ? 1 : 0;
}

// units leaves out the terminator, so out must have room for units + 1. Clearing the whole field
// first leaves nothing of an older, longer text in the file, and a null text gives an empty field.
void CopyText(kjchar* out, const kjchar* text, size_t units) {
    memset(out, 0, (units + 1) * sizeof(kjchar));
    if (text != nullptr) {
        kjstrcpy(out, text, units + 1);
    }
}
} // namespace

int32_t KJMagInfo::MarkCount(const _zTMAGINI& record) {
    // The count comes from the file and is used as an array index, so it is forced into range: -1
    // becomes 0 and 7 becomes 3.
    return std::clamp(record.markCount, 0, kMaxMarks);
}

int KJMagInfo::GetValue(uint32_t id, _zTMAGINI* out) {
    KJFile file;
    _zTMAGINI record{};
    uint32_t at = 0;
    // The search fills a local record, so the caller's structure keeps its old content when the
    // issue is not found.
    if (out == nullptr || !OpenFile(file, KJFILE_READ_CREATE, 1) || !Find(file, id, record, at)) {
        return 0;
    }
    *out = record;
    return 1;
}

int KJMagInfo::AddNewMag(uint32_t id, const kjchar* title, int complete, int32_t value) {
    size_t units = kjstrlen(title);
    // 63 units plus the terminator just fill the 64-unit title field. The id is not looked up
    // first: a second record with the same id would lie behind the first, where Find does not
    // reach it.
    if (id == 0 || id == 0xFFFFFFFFu || units == 0 || units > kTitleUnits) {
        return 0;
    }
    KJFile file;
    if (!OpenFile(file, KJFILE_READ_WRITE_CREATE, 1)) {
        return 0;
    }
    _zTMAGINI record{};
    record.magId = id;
    CopyText(record.title, title, kTitleUnits);
    record.loadEnd = complete != 0 ? 1 : 0;
    record.value = static_cast<uint32_t>(value);
    // A trailing part of a record is ignored by every reader: the new one goes behind the last
    // whole record.
    uint32_t at = file.GetLength() / kRecordBytes * kRecordBytes;
    // With a file of 700 bytes, 700 / 288 gives 2, so the record goes to offset 576, over the 124
    // leftover bytes.
    return WriteAt(file, at, record) ? 1 : 0;
}

int KJMagInfo::AddPage(uint32_t id, int16_t page, const kjchar* text) {
    return Update(id, [&](_zTMAGINI& r) {
        // n is both the number of marks and the index of the free slot. With three marks the false
        // makes Update return 0 without writing.
        int32_t n = MarkCount(r);
        if (n >= kMaxMarks) {
            return false;
        }
        r.markPage[n] = page;
        CopyText(r.markText[n], text, kMarkUnits);
        r.markCount = n + 1;
        return true;
    });
}

// Does its own search rather than using Update, because a mark that is not there must give 1
// without a write, while a missing record gives 0.
int KJMagInfo::DelPage(uint32_t id, int16_t i) {
    if (i < 0 || i >= kMaxMarks) {
        return 0;
    }
    KJFile file;
    _zTMAGINI r{};
    uint32_t at = 0;
    if (!OpenFile(file, KJFILE_READ_WRITE, 0) || !Find(file, id, r, at)) {
        return 0;
    }
    int32_t n = MarkCount(r);
    if (n <= i) {
        return 1;
    }
    // With three marks and i = 0, marks 1 and 2 move to slots 0 and 1, and slot 2 is cleared
    // below. n is greater than i here, so n - 1 is a valid slot.
    for (int32_t k = i; k + 1 < n; ++k) {
        r.markPage[k] = r.markPage[k + 1];
        memcpy(r.markText[k], r.markText[k + 1], sizeof r.markText[k]);
    }
    r.markPage[n - 1] = 0;
    memset(r.markText[n - 1], 0, sizeof r.markText[n - 1]);
    r.markCount = n - 1;
    WriteAt(file, at, r);
    return 1;
}

void KJMagInfo::SetReaded(uint32_t id) {
    Update(id, [](_zTMAGINI& r) {
        r.readed = 1;
        return true;
    });
}

void KJMagInfo::SetLoadEnd(uint32_t id) {
    Update(id, [](_zTMAGINI& r) {
        r.loadEnd = 1;
        return true;
    });
}

void KJMagInfo::SetLastRead(uint32_t id, int32_t page) {
    Update(id, [page](_zTMAGINI& r) {
        r.lastPage = static_cast<uint32_t>(page);
        return true;
    });
}

int KJMagInfo::Set(const _zTMAGINI* record) {
    if (record == nullptr) {
        return 0;
    }
    // The search key is the new record's own id, so the replacement cannot change which issue the
    // slot belongs to.
    return Update(record->magId, [record](_zTMAGINI& r) {
        r = *record;
        return true;
    });
}

int KJMagInfo::Remove(int32_t id) {
    uint32_t magId = static_cast<uint32_t>(id);
    // Comes before the file is opened, so the continue entry goes even when the issue has no
    // record.
    KJGStatus::GetInst()->CleanContinue(magId);
    std::vector<_zTMAGINI> kept;
    bool found = false;
    {
        KJFile file;
        if (!OpenFile(file, KJFILE_READ_WRITE, 0)) {
            return 0;
        }
        _zTMAGINI r{};
        while (file.read(&r, kRecordBytes) == static_cast<int32_t>(kRecordBytes)) {
            // Drops the first match and keeps a later record with the same id. A trailing part of
            // a record ends the loop and is not carried over.
            if (!found && r.magId == magId) {
                found = true;
            } else {
                kept.push_back(r);
            }
        }
    }
    if (!found) {
        return 0;
    }
    // A cut write leaves the old file whole: the records go to a new file that then replaces it.
    Path path = PathOf(u"maginfo.dat", 0);
    Path temp = PathOf(u"maginfo.dat.tmp", 0);
    KJFile out;
    if (temp.text[0] == 0 || out.open(temp.text, KJFILE_WRITE_NEW) != 1) {
        return 0;
    }
    for (const _zTMAGINI& r : kept) {
        if (out.write(&r, kRecordBytes) != static_cast<int32_t>(kRecordBytes)) {
            out.close();
            KJFile::DelFile(temp.text);
            return 0;
        }
    }
    // The new file is closed before it is renamed, and likewise before it is deleted after a
    // failed write.
    out.close();
    return KJFile::RenameFile(temp.text, path.text);
}
