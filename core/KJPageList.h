// The per-issue page lists ("<issue>.ini" in the user's magini folder) and the edition choice
// ("<issue>.dat"): the cached image of the list last read or created, the issue pair remembered
// for a merge, and the lock that guards both and the files. An image is one malloc block laid out
// as the file (u32 issue id, u16 count, then per page u32 page id, u8 wanted, u8 downloaded);
// whoever holds an image frees it with free(). Owned by the global state, which forwards to it;
// used by the dispatcher, the network worker and request posters. Null image arguments mean the
// cache.
#pragma once

#include "core/KJCriSection.h"

#include <cstdint>

class KJCommList;

// One entry of a page list, copied out of an image.
struct KJPageEntry {
    uint32_t pageId;
    uint8_t wanted;
    uint8_t loaded;
};

class KJPageList {
public:
    static constexpr uint32_t kHeadBytes = 6;
    static constexpr uint32_t kEntryBytes = 6;
    // The bytes of a magazine file that the page index is taken from.
    static constexpr uint32_t kMagHeadBytes = 5120;

    // Merge modes of WriteDownPageList.
    enum : uint8_t {
        MERGE_NONE = 0,       // written as given
        MERGE_KEEP_LOADED = 1, // downloaded flags from the stored file
        MERGE_KEEP_WANTED = 2, // wanted flags from the stored file
        MERGE_CLEAR_LOADED = 3 // every downloaded flag 0
    };

    KJPageList();
    ~KJPageList();
    KJPageList(const KJPageList&) = delete;
    KJPageList& operator=(const KJPageList&) = delete;

    // From the magazine file, unless a non-empty list file exists: the count written, or
    // 0. *out (or the cache) gets the new image in place of the old.
    int CreateDownPageList(uint32_t id, char** out);
    // The list file (card, else phone) into *out (or the cache): its count, or 0 when there is no
    // sound file (shorter than its count says, or empty, which is deleted). With a null out and
    // force 0 a cache holding this issue is used as it is.
    int ReadDownPageList(uint32_t id, char** out, uint8_t force);
    // Writes list (or the cache) to the card after merging flags from the stored file by mode;
    // the count written, or 0.
    int WriteDownPageList(uint32_t id, char* list, uint8_t mode);
    // Deletes the list file on card and phone; 1.
    int DelDownPageIni(uint32_t id);

    uint16_t GetDPageListLen(const char* buf);
    uint32_t GetDPageListMagID(const char* buf);
    // Copies entry i into out: 1, or 0 when i is not below the count or there is no list.
    int GetDPageListValue(uint16_t i, KJPageEntry& out, const char* buf);
    uint32_t GetDPageListValueID(uint16_t i, const char* buf);
    // The wanted flag of entry i; 0 out of range.
    uint8_t GetDPageListValueisLoad(uint16_t i, const char* buf);
    void SetDPageListValue(uint16_t i, uint8_t wanted, char* buf);
    // The downloaded flag of entry i.
    void SetDPageListLoaded(uint16_t i, uint8_t loaded, char* buf);

    // Remembers (a, b) for a merge, marks both incomplete and wakes the worker.
    void ModifyPageListMSG(uint32_t a, uint32_t b);
    // Completes the merge for a remembered issue; the pair is forgotten either way.
    void UpdateDownPageList(uint32_t id);
    // Marks the requested pages wanted and saves; when the issue has a record in loadList (the
    // download list), asks the network side for the issue with the first requested page next.
    void UpdateDownPageList(uint32_t id, const uint32_t* pageIds, uint8_t n, KJCommList* loadList);

    // The edition choice: 1 written for big, else 0. 1, or 0 when the file cannot be opened.
    int WriteBigOrSmall2File(uint32_t id, int big);
    int GetBigOrSmall2File(uint32_t id);

private:
    // The caller holds m_lock.
    char* Resolve(const char* buf) const;
    static void Replace(char** slot, char* image);
    // The stored list into a fresh image; null when there is none or it is shorter than its
    // count says.
    static char* ReadImage(uint32_t id);
    // Merges by mode and writes list over the card's file: its count, or 0.
    static int WriteImage(uint32_t id, char* list, uint8_t mode);

    KJCriSection m_lock;
    char* m_cache = nullptr;
    uint32_t m_pairA = 0;
    uint32_t m_pairB = 0;
};
