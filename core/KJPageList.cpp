/*
 * Builds, caches, merges and saves lists that say which pages of an issue are wanted and which are
 * downloaded. A list starts from a magazine file's index or from its stored file, lives in memory
 * as an image with the file's own layout, and goes back to disk through WriteImage. The public
 * methods take the lock and then use the private helpers, which expect it to be held. Calls to the
 * network side are made after the lock is released. The edition choice is a separate one-byte file
 * that uses neither the lock nor the cache.
 */
#include "core/KJPageList.h"

#include "core/IMagNet.h"
#include "core/KJBytes.h"
#include "core/KJFile.h"
#include "core/KJLoadList.h"
#include "core/KJMsgID.h"
#include "core/KJPath.h"
#include "core/KJUserInfo.h"
#include "core/kjstr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
// The page count of a magazine file's header, and where its index's page ids start.
constexpr uint32_t kMagCountAt = 20;
// Index entry k starts at 60 + 9 * k, and its first four bytes are the page id.
constexpr uint32_t kMagIndexIdAt = 60;
constexpr uint32_t kMagEntryBytes = 9;

uint16_t Count(const char* image) {
    // A null image counts as empty, so loops and range checks built on Count need no null test of
    // their own.
    return image == nullptr ? 0 : KJGet16(image + 4);
}

uint32_t ImageBytes(uint16_t count) {
    // Ten pages take 6 + 6 * 10 = 66 bytes; the largest count, 65535, gives 393216, which is why
    // the sum is done in 32 bits.
    return KJPageList::kHeadBytes + KJPageList::kEntryBytes * static_cast<uint32_t>(count);
}

char* Entry(char* image, uint16_t k) {
    return image + KJPageList::kHeadBytes + KJPageList::kEntryBytes * static_cast<uint32_t>(k);
}

const char* Entry(const char* image, uint16_t k) {
    return image + KJPageList::kHeadBytes + KJPageList::kEntryBytes * static_cast<uint32_t>(k);
}

void FilePath(uint8_t root, uint32_t id, const kjchar* extension, kjchar* out, char create) {
    // Ten digits for the largest 32-bit id, a four-unit extension and the closing zero take 15 of
    // the 24 units.
    kjchar name[24];
    KJI2W(id, name, 10);
    kjstrcat(name, extension);
    KJUserInfo::GetInst()->GetFullPathFileName(root, FOLDER_USER_MAGINI, name, out, create);
}

// Opens the file on the card, else on the phone.
bool OpenStored(uint32_t id, const kjchar* extension, KJFile& file) {
    kjchar path[KJPath::kFullUnits];
    for (uint8_t root : {LOC_CARD, LOC_PHONE}) {
        FilePath(root, id, extension, path, 0);
        if (path[0] != 0 && file.open(path, KJFILE_READ)) {
            return true;
        }
    }
    return false;
}

bool OpenMagFile(uint32_t id, KJFile& file) {
    IMagNet* net = IMagNet::Installed();
    if (net == nullptr) {
        return false;
    }
    kjchar full[KJFile::kPathUnits];
    // The full name is tried first; if there is none or it does not open, the plain name is looked
    // up in the magazine folder, card before phone.
    if (net->GetMagFullName(id, full) && full[0] != 0 && file.open(full, KJFILE_READ)) {
        return true;
    }
    kjchar name[IMagNet::kNameUnits];
    if (!net->GetMagName(id, 2, name)) {
        return false;
    }
    kjchar path[KJPath::kFullUnits];
    for (uint8_t root : {LOC_CARD, LOC_PHONE}) {
        KJUserInfo::GetInst()->GetFullPathFileName(root, FOLDER_MAG, name, path, 0);
        if (path[0] != 0 && file.open(path, KJFILE_READ)) {
            return true;
        }
    }
    return false;
}

// The new page list of the magazine file's index: every page wanted, none downloaded. Null when
// the file holds no pages.
char* ImageOfMagFile(uint32_t id, KJFile& file) {
    static_assert(KJPageList::kMagHeadBytes > kMagIndexIdAt, "the head covers the index start");
    auto head = std::make_unique<char[]>(KJPageList::kMagHeadBytes);
    int32_t got = file.read(head.get(), KJPageList::kMagHeadBytes);
    // The count occupies bytes 20 and 21, so fewer than 22 bytes read cannot supply it.
    if (got < static_cast<int32_t>(kMagCountAt + 2)) {
        return nullptr;
    }
    uint16_t count = KJGet16(head.get() + kMagCountAt);
    if (count == 0) {
        return nullptr;
    }
    char* image = static_cast<char*>(malloc(ImageBytes(count)));
    KJPut32(image, id);
    memcpy(image + 4, &count, sizeof(count));
    for (uint16_t k = 0; k < count; ++k) {
        // With all 5120 bytes read, entry 561 starts at 5109 and its id fits; entry 562 starts at
        // 5118 and would need bytes up to 5122, so it gets id 0.
        uint32_t at = kMagIndexIdAt + kMagEntryBytes * k;
        // Ids past what was read are not known yet.
        uint32_t pageId = at + 4 <= static_cast<uint32_t>(got) ? KJGet32(head.get() + at) : 0;
        char* e = Entry(image, k);
        KJPut32(e, pageId);
        e[4] = 1;
        e[5] = 0;
    }
    return image;
}

bool Contains(const uint32_t* ids, uint8_t n, uint32_t id) {
    return std::find(ids, ids + n, id) != ids + n;
}
} // namespace

KJPageList::KJPageList() {
    m_lock.CreateCriSection();
}

KJPageList::~KJPageList() {
    free(m_cache);
}

// The result can still be null when the cache is empty. A cache pointer holds only while the lock
// does, because Replace may free that block.
char* KJPageList::Resolve(const char* buf) const {
    return buf != nullptr ? const_cast<char*>(buf) : m_cache;
}

// The slot must hold null or a malloc block, since its old content is freed; a caller's pointer
// therefore has to be initialised before its first use as an out argument.
void KJPageList::Replace(char** slot, char* image) {
    free(*slot);
    *slot = image;
}

char* KJPageList::ReadImage(uint32_t id) {
    KJFile file;
    if (!OpenStored(id, u".ini", file)) {
        return nullptr;
    }
    uint32_t length = file.GetLength();
    if (length == 0) {
        // The name is copied out before the close, because the delete needs it after the file
        // object has let go of the file.
        kjchar path[KJPath::kFullUnits];
        kjstrcpy(path, file.GetFileName());
        file.close();
        KJFile::DelFile(path);
        return nullptr;
    }
    char head[kHeadBytes];
    if (length < kHeadBytes || file.read(head, kHeadBytes) != static_cast<int32_t>(kHeadBytes)) {
        return nullptr;
    }
    // The six head bytes are enough for Count, so the full size is known before anything is
    // allocated.
    uint32_t need = ImageBytes(Count(head));
    // A longer file is accepted, and the bytes past the counted entries are not read.
    if (length < need) {
        return nullptr;
    }
    char* image = static_cast<char*>(malloc(need));
    memcpy(image, head, kHeadBytes);
    uint32_t rest = need - kHeadBytes;
    // A stored count of 0 leaves nothing more to read and yields an image of the head alone.
    if (rest > 0 && file.read(image + kHeadBytes, rest) != static_cast<int32_t>(rest)) {
        free(image);
        return nullptr;
    }
    return image;
}

// The merge changes list in place, so the cache or the caller's buffer holds the merged flags
// afterwards, even if saving fails.
int KJPageList::WriteImage(uint32_t id, char* list, uint8_t mode) {
    uint16_t count = Count(list);
    if (count == 0) {
        return 0;
    }
    char* stored = (mode == MERGE_KEEP_LOADED || mode == MERGE_KEEP_WANTED) ? ReadImage(id) : nullptr;
    // Entries are paired by position, not by page id. With 12 pages in list and 10 stored, entries
    // 0 to 9 take the stored flag and 10 and 11 keep their own; with no stored file, both is 0 and
    // list goes out as given.
    uint16_t both = std::min(count, Count(stored));
    for (uint16_t k = 0; k < count; ++k) {
        char* e = Entry(list, k);
        if (mode == MERGE_CLEAR_LOADED) {
            e[5] = 0;
        } else if (k < both && mode == MERGE_KEEP_LOADED) {
            e[5] = Entry(stored, k)[5];
        } else if (k < both && mode == MERGE_KEEP_WANTED) {
            e[4] = Entry(stored, k)[4];
        }
    }
    free(stored);
    kjchar path[KJPath::kFullUnits];
    FilePath(LOC_CARD, id, u".ini", path, 1);
    // Replaced whole, so a crash never leaves a list shorter than its count.
    return path[0] != 0 && KJFile::SaveWhole(path, list, ImageBytes(count)) ? count : 0;
}

int KJPageList::CreateDownPageList(uint32_t id, char** out) {
    kjchar path[KJPath::kFullUnits];
    FilePath(LOC_CARD, id, u".ini", path, 1);
    if (path[0] == 0) {
        return 0;
    }
    {
        KJCriLock lock(m_lock);
        KJFile existing;
        // An empty file does not count as an existing list, so creation goes on and replaces it.
        if (existing.open(path, KJFILE_READ) && existing.GetLength() > 0) {
            return 0;
        }
    }
    // The magazine file is not a page-list file: it is read without the lock, so the network
    // side's name lookups never run under it.
    KJFile mag;
    if (!OpenMagFile(id, mag)) {
        return 0;
    }
    char* image = ImageOfMagFile(id, mag);
    if (image == nullptr) {
        return 0;
    }
    KJCriLock lock(m_lock);
    // The slot owns the image before it is written, so a failed write returns 0 but still leaves
    // the new list in memory. The earlier returns leave the slot untouched.
    Replace(out != nullptr ? out : &m_cache, image);
    return WriteImage(id, image, MERGE_NONE);
}

int KJPageList::ReadDownPageList(uint32_t id, char** out, uint8_t force) {
    KJCriLock lock(m_lock);
    // This shortcut serves the cache alone: a caller with its own out pointer gets a fresh image
    // from the file.
    if (out == nullptr && force == 0 && m_cache != nullptr && KJGet32(m_cache) == id) {
        return Count(m_cache);
    }
    char* image = ReadImage(id);
    // The old image is replaced only after a successful read, so a failure keeps what the slot
    // held.
    if (image == nullptr) {
        return 0;
    }
    Replace(out != nullptr ? out : &m_cache, image);
    return Count(image);
}

int KJPageList::WriteDownPageList(uint32_t id, char* list, uint8_t mode) {
    KJCriLock lock(m_lock);
    // With a null list and an empty cache, WriteImage sees a count of 0 and writes nothing.
    return WriteImage(id, Resolve(list), mode);
}

int KJPageList::DelDownPageIni(uint32_t id) {
    KJCriLock lock(m_lock);
    kjchar path[KJPath::kFullUnits];
    // Both copies have to go: readers fall back to the phone, so a copy left there would bring the
    // list back. The cache is not cleared.
    for (uint8_t root : {LOC_CARD, LOC_PHONE}) {
        FilePath(root, id, u".ini", path, 0);
        if (path[0] != 0) {
            KJFile::DelFile(path);
        }
    }
    return 1;
}

uint16_t KJPageList::GetDPageListLen(const char* buf) {
    // A caller's own buffer is read without the lock, which is needed here for the cache.
    if (buf != nullptr) {
        return Count(buf);
    }
    KJCriLock lock(m_lock);
    return Count(m_cache);
}

uint32_t KJPageList::GetDPageListMagID(const char* buf) {
    KJCriLock lock(m_lock);
    const char* list = Resolve(buf);
    return list == nullptr ? 0 : KJGet32(list);
}

int KJPageList::GetDPageListValue(uint16_t i, KJPageEntry& out, const char* buf) {
    KJCriLock lock(m_lock);
    const char* list = Resolve(buf);
    // This covers a missing list as well, since its count is 0 and no index lies below that.
    if (i >= Count(list)) {
        return 0;
    }
    const char* e = Entry(list, i);
    out.pageId = KJGet32(e);
    out.wanted = static_cast<uint8_t>(e[4]);
    out.loaded = static_cast<uint8_t>(e[5]);
    return 1;
}

uint32_t KJPageList::GetDPageListValueID(uint16_t i, const char* buf) {
    KJPageEntry e{};
    return GetDPageListValue(i, e, buf) ? e.pageId : 0;
}

uint8_t KJPageList::GetDPageListValueisLoad(uint16_t i, const char* buf) {
    KJPageEntry e{};
    return GetDPageListValue(i, e, buf) ? e.wanted : 0;
}

// Changes the image in memory; the file keeps its old flag until the list is written.
void KJPageList::SetDPageListValue(uint16_t i, uint8_t wanted, char* buf) {
    KJCriLock lock(m_lock);
    char* list = Resolve(buf);
    if (i < Count(list)) {
        Entry(list, i)[4] = static_cast<char>(wanted);
    }
}

void KJPageList::SetDPageListLoaded(uint16_t i, uint8_t loaded, char* buf) {
    KJCriLock lock(m_lock);
    char* list = Resolve(buf);
    if (i < Count(list)) {
        Entry(list, i)[5] = static_cast<char>(loaded);
    }
}

void KJPageList::ModifyPageListMSG(uint32_t a, uint32_t b) {
    {
        // The lock covers just the pair and is released before the calls into the network side.
        KJCriLock lock(m_lock);
        m_pairA = a;
        m_pairB = b;
    }
    IMagNet* net = IMagNet::Installed();
    if (net == nullptr) {
        return;
    }
    net->SetMagLoaded(a, 0);
    net->SetMagLoaded(b, 0);
    if (a != 0 || b != 0) {
        net->PostMsg(REQ_WAKE, 0, 0, PRIO_BACKGROUND);
    }
}

void KJPageList::UpdateDownPageList(uint32_t id) {
    KJCriLock lock(m_lock);
    // Id 0 is excluded because 0 also marks an empty pair slot and would otherwise match one.
    bool remembered = id != 0 && (id == m_pairA || id == m_pairB);
    m_pairA = 0;
    m_pairB = 0;
    // Only the cache holding this list may be written over its file.
    if (!remembered || m_cache == nullptr || KJGet32(m_cache) != id) {
        return;
    }
    char* stored = ReadImage(id);
    // The file supplies the wanted flags and the cache the downloaded ones. Since the merge is
    // done here, the write below uses MERGE_NONE.
    uint16_t both = std::min(Count(m_cache), Count(stored));
    for (uint16_t k = 0; k < both; ++k) {
        Entry(m_cache, k)[4] = Entry(stored, k)[4];
    }
    free(stored);
    WriteImage(id, m_cache, MERGE_NONE);
}

void KJPageList::UpdateDownPageList(uint32_t id, const uint32_t* pageIds, uint8_t n,
                                    KJCommList* loadList) {
    // With n at 0 the loop below does not run, so pageIds[0] is not read through a null pointer.
    if (pageIds == nullptr) {
        n = 0;
    }
    bool marked = false;
    uint16_t first = 0;
    {
        KJCriLock lock(m_lock);
        bool inCache = m_cache != nullptr && KJGet32(m_cache) == id;
        char* list = inCache ? m_cache : ReadImage(id);
        bool started = false;
        for (uint16_t k = 0; k < Count(list) && n > 0; ++k) {
            char* e = Entry(list, k);
            uint32_t pageId = KJGet32(e);
            // Marking starts at the entry of the first requested page. With list ids 11, 12, 13,
            // 14 and a request for 12 and 14, first becomes 1 and entries 1 and 3 are marked;
            // entries before the start are left alone.
            if (!started && pageId == pageIds[0]) {
                started = true;
                first = k;
            }
            // Pages already wanted do not set marked, so a request that changes nothing causes no
            // write.
            if (started && e[4] == 0 && Contains(pageIds, n, pageId)) {
                e[4] = 1;
                marked = true;
            }
        }
        if (marked) {
            // The cache may hold older downloaded flags than the file, so those are taken from the
            // file; an image just read under this same lock already has them.
            WriteImage(id, list, inCache ? MERGE_KEEP_LOADED : MERGE_NONE);
        }
        // The cache stays with the object, while an image from ReadImage belongs to this call.
        if (!inCache) {
            free(list);
        }
    }
    IMagNet* net = IMagNet::Installed();
    if (net == nullptr) {
        return;
    }
    if (marked) {
        net->SetMagLoaded(id, 0);
    }
    const _MAG_LOAD_LIST* record = KJFindLoadRecord(loadList, id);
    if (record == nullptr) {
        return;
    }
    // The request goes out even when no page was newly marked; first is 0 if the first requested
    // page was not found.
    net->PostMsg(REQ_READ_MAG, id, static_cast<intptr_t>(record->titleId), PRIO_NORMAL);
    net->SetPagePriority(first);
}

int KJPageList::WriteBigOrSmall2File(uint32_t id, int big) {
    kjchar path[KJPath::kFullUnits];
    FilePath(LOC_CARD, id, u".dat", path, 1);
    KJFile file;
    if (path[0] == 0 || !file.open(path, KJFILE_WRITE_NEW)) {
        return 0;
    }
    uint8_t byte = big != 0 ? 1 : 0;
    return file.write(&byte, 1) == 1 ? 1 : 0;
}

int KJPageList::GetBigOrSmall2File(uint32_t id) {
    KJFile file;
    uint8_t byte = 0;
    // A missing or empty file gives 0, the same answer as a stored 0.
    if (!OpenStored(id, u".dat", file) || file.read(&byte, 1) != 1) {
        return 0;
    }
    return byte != 0 ? 1 : 0;
}
