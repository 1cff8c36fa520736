/*
 * Two folder scans feed the found-files list, and a separate path reads the identity, texts and
 * cover of one magazine file. A scan turns each matching name into a heap record and hands the
 * records to the list while its lock is held. Loading opens a file in one of two roots or by its
 * full path, then reads the fixed head, whose offsets lead to the texts and the first page's
 * cover. Reading stops at the first failure, so outputs filled before that point keep what they
 * were given.
 */
#include "core/KJStoredMag.h"

#include "core/KJCommList.h"
#include "core/KJFile.h"
#include "core/KJImage.h"
#include "core/KJPath.h"
#include "core/KJResImage.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "core/ReadInt.h"
#include "core/kjstr.h"
#include "platform/DeviceRoot.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {
const char kCardMagFolder[] = "/mmc/mmca1/Korvalen/save/mag";
const char kPhoneMagFolder[] = "/ezxlocal/download/mystuff/Korvalen/save/mag";

constexpr uint32_t kNone32 = 0xFFFFFFFF;
constexpr uint32_t kTitleOffsetAt = 8;
constexpr uint32_t kDesignAt = 28;
constexpr uint32_t kFirstEntryAt = 56;
// Page 1's first chunk: its tag 17 bytes into the record, the picture from 29.
constexpr uint32_t kCoverTagAt = 17;
// After the tag at 17 come the length at 21 and one more word at 25, which puts the picture at 29.
constexpr uint32_t kCoverPictureAt = 29;
constexpr uint32_t kCoverTag = 0x43414C42; // "BLAC"
// The chunk length counts a word before the picture.
constexpr uint32_t kCoverWordBytes = 4;

// Both zero and all ones in an offset field mean that there is nothing to point to.
bool Absent(uint32_t offset) {
    return offset == 0 || offset == kNone32;
}

// The offset must lie strictly inside the file: with a length of 60, offset 56 is accepted and 60
// is refused.
bool SeekTo(KJFile& file, uint32_t offset) {
    return offset < file.GetLength() && file.seek(static_cast<int32_t>(offset), KJSEEK_BEGIN);
}

// Record, path and name share one block, so a single free() releases all three. A path of 40 units
// and a name of 10 add 41 + 11 = 52 units behind the record, terminators included. calloc leaves
// both numeric fields zero.
_LOCAL_MAG_FILE* NewRecord(const kjchar* path, const kjchar* name) {
    size_t pathUnits = kjstrlen(path) + 1;
    size_t nameUnits = kjstrlen(name) + 1;
    size_t bytes = sizeof(_LOCAL_MAG_FILE) + (pathUnits + nameUnits) * sizeof(kjchar);
    auto* record = static_cast<_LOCAL_MAG_FILE*>(calloc(1, bytes));
    record->fullPath = reinterpret_cast<kjchar*>(record + 1);
    record->fileName = record->fullPath + pathUnits;
    memcpy(record->fullPath, path, pathUnits * sizeof(kjchar));
    memcpy(record->fileName, name, nameUnits * sizeof(kjchar));
    return record;
}

// The records of the folder's files; made before the list is locked, since the paths take the
// folder map's lock.
std::vector<_LOCAL_MAG_FILE*> FolderRecords(const char* devicePath, uint8_t root) {
    QDir dir(QString::fromStdString(DeviceRoot::Map(devicePath)));
    dir.setNameFilters({QStringLiteral("*.tpub"), QStringLiteral("*.TPUB")});
    dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    const QStringList names = dir.entryList();
    std::vector<_LOCAL_MAG_FILE*> records;
    for (const QString& entry : names) {
        // The pointer borrows the QString's own buffer, which lives as long as the names list;
        // NewRecord copies the text before that goes away.
        const auto* name = reinterpret_cast<const kjchar*>(entry.utf16());
        kjchar path[KJPath::kFullUnits];
        KJUserInfo::GetInst()->GetFullPathFileName(root, FOLDER_MAG, name, path, 1);
        // An empty path means none could be formed for this name, so the entry is left out.
        if (path[0] != 0) {
            records.push_back(NewRecord(path, name));
        }
    }
    return records;
}

std::vector<_LOCAL_MAG_FILE*> PhoneRecords() {
    printf(" +++++++++++++++++++++     FindDownLoadMagModule\n");
    return FolderRecords(kPhoneMagFolder, LOC_PHONE);
}

// A record the list accepts belongs to the list from then on; a refused one is freed here, since
// no one else holds it.
void AppendAll(KJCommList::Locked& list, const std::vector<_LOCAL_MAG_FILE*>& records) {
    for (_LOCAL_MAG_FILE* record : records) {
        if (!list.Append(record)) {
            free(record);
        }
    }
}

// A counted text at offset into buffer (at most KJ_MAG_INFO_UNITS - 1 units); empty without an
// offset. A null buffer skips it.
bool ReadText(KJFile& file, uint32_t offset, kjchar* buffer) {
    if (buffer == nullptr) {
        return true;
    }
    buffer[0] = 0;
    if (Absent(offset)) {
        return true;
    }
    uint16_t count = 0;
    if (!SeekTo(file, offset) || ReadUInt16(&file, count) != 2) {
        return false;
    }
    // Longer texts are cut to leave room for the terminator: a count of 120 becomes 49 units, with
    // the zero at index 49, the last of the 50.
    uint32_t units = count < KJ_MAG_INFO_UNITS - 1 ? count : KJ_MAG_INFO_UNITS - 1;
    int32_t bytes = static_cast<int32_t>(units * sizeof(kjchar));
    if (units > 0 && file.read(buffer, static_cast<uint32_t>(bytes)) != bytes) {
        // A short read may have left part of a text behind, so the buffer is emptied before
        // failing.
        buffer[0] = 0;
        return false;
    }
    buffer[units] = 0;
    return true;
}

// The whole picture is read before the image is touched, so a damaged chunk leaves image
// unchanged. With a null image the cover must still be present and readable for the call to
// succeed.
bool ReadCover(KJFile& file, uint32_t page, KJImage* image) {
    uint32_t tag = 0;
    uint32_t length = 0;
    // The first test keeps page plus the fixed offsets from wrapping round 32 bits into a small,
    // valid-looking position.
    if (page > kNone32 - kCoverPictureAt || !SeekTo(file, page + kCoverTagAt) ||
        ReadUInt32(&file, tag) != 4 || tag != kCoverTag || ReadUInt32(&file, length) != 4 ||
        length <= kCoverWordBytes) {
        return false;
    }
    uint64_t start = static_cast<uint64_t>(page) + kCoverPictureAt;
    uint32_t bytes = length - kCoverWordBytes;
    // The sum is formed in 64 bits so that a huge length cannot wrap. Checking it against the file
    // size before allocating also keeps a damaged length from requesting a buffer larger than the
    // file.
    if (start + bytes > file.GetLength() || !SeekTo(file, static_cast<uint32_t>(start))) {
        return false;
    }
    auto picture = std::make_unique<char[]>(bytes);
    if (file.read(picture.get(), bytes) != static_cast<int32_t>(bytes)) {
        return false;
    }
    if (image != nullptr) {
        image->load(picture.get(), bytes, 0);
    }
    return true;
}

struct MagHead {
    uint32_t magId = 0;
    uint32_t titleAt = 0;
    uint32_t issueAt = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t page = 0;
};

// The leading word is read to step to the id at offset 4. Title and issue offsets follow at 8 and
// 12, width and height at 28 and 30, and the page offset at 56. An absent page offset fails the
// head, whereas absent text offsets are left to ReadText, which accepts them.
bool ReadHead(KJFile& file, MagHead& head) {
    uint32_t magic = 0;
    return file.seek(0, KJSEEK_BEGIN) && ReadUInt32(&file, magic) == 4 &&
           ReadUInt32(&file, head.magId) == 4 && SeekTo(file, kTitleOffsetAt) &&
           ReadUInt32(&file, head.titleAt) == 4 && ReadUInt32(&file, head.issueAt) == 4 &&
           SeekTo(file, kDesignAt) && ReadUInt16(&file, head.width) == 2 &&
           ReadUInt16(&file, head.height) == 2 && SeekTo(file, kFirstEntryAt) &&
           ReadUInt32(&file, head.page) == 4 && !Absent(head.page);
}

bool ReadInfo(KJFile& file, KJImage* image, kjchar* title, kjchar* issue, MagHead& head) {
    return ReadHead(file, head) && ReadText(file, head.titleAt, title) &&
           ReadText(file, head.issueAt, issue) && ReadCover(file, head.page, image);
}

// The order of roots decides which copy wins when both folders hold the name. On success the file
// is left open for the caller to read.
bool OpenInRoots(const kjchar* name, const uint8_t (&roots)[2], KJFile& file) {
    kjchar path[KJPath::kFullUnits];
    for (uint8_t root : roots) {
        KJUserInfo::GetInst()->GetFullPathFileName(root, FOLDER_MAG, name, path, 1);
        if (path[0] != 0 && file.open(path, KJFILE_READ)) {
            return true;
        }
    }
    return false;
}

int Finish(KJFile& file, KJImage* image, kjchar* title, kjchar* issue, uint32_t* magId,
           kjchar* fullPath, MagHead& head) {
    // Written before the contents are read, so the caller gets the path even when the file then
    // proves damaged; magId is set only on success.
    if (fullPath != nullptr) {
        kjstrcpy(fullPath, file.GetFileName());
    }
    if (!ReadInfo(file, image, title, issue, head)) {
        return 0;
    }
    if (magId != nullptr) {
        *magId = head.magId;
    }
    return 1;
}
} // namespace

void FindDownLoadMag(const kjchar*, const kjchar*) {
    const std::vector<_LOCAL_MAG_FILE*> card = FolderRecords(kCardMagFolder, LOC_CARD);
    const std::vector<_LOCAL_MAG_FILE*> phone = PhoneRecords();
    // Replaced in one step: the network side never reads the list empty or half filled.
    KJTulVe::GetInst()->GetLocalMagList()->WithLock([&](KJCommList::Locked& list) {
        list.DeleteList();
        AppendAll(list, card);
        AppendAll(list, phone);
    });
}

void FindDownLoadMagModule(const kjchar*) {
    const std::vector<_LOCAL_MAG_FILE*> phone = PhoneRecords();
    KJTulVe::GetInst()->GetLocalMagList()->WithLock(
        [&phone](KJCommList::Locked& list) { AppendAll(list, phone); });
}

int LoadMagInfo(const kjchar* name, KJImage* image, kjchar* title, kjchar* issue, uint32_t* magId,
                kjchar* fullPath) {
    KJFile file;
    if (name == nullptr || !OpenInRoots(name, {LOC_CARD, LOC_PHONE}, file)) {
        return 0;
    }
    MagHead head;
    return Finish(file, image, title, issue, magId, fullPath, head);
}

int LoadMagInfoRes(const kjchar* name, KJImage* image, KJResImage* sprite, kjchar* title,
                   kjchar* issue, uint32_t* magId, kjchar* fullPath, int byPath) {
    KJFile file;
    if (name == nullptr) {
        return 0;
    }
    bool opened = byPath != 0 ? file.open(name, KJFILE_READ) != 0
                              : OpenInRoots(name, {LOC_PHONE, LOC_CARD}, file);
    MagHead head;
    if (!opened || !Finish(file, image, title, issue, magId, fullPath, head)) {
        return 0;
    }
    // Reached only after Finish succeeded, since width and height in head are zero until the file
    // has been read.
    if (sprite != nullptr) {
        sprite->SetImage(image, head.width, head.height);
    }
    return 1;
}

void GetMagCoverPath(uint32_t magId, kjchar* out) {
    if (out == nullptr) {
        return;
    }
    // The largest 32-bit id, 4294967295, needs 10 digits, 4 units of extension and a terminator,
    // 15 of the 24 units.
    kjchar name[24];
    KJI2W(magId, name, 10);
    kjstrcat(name, u".jpg");
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_CARD, FOLDER_PIC, name, out, 1);
}
