// The catalogue records that the shared lists hold (titles with their current issue, categories of
// a tab), the plain bodies of the list, category and cover requests, and the checked readers of
// their answers and of the list caches that keep those answers. Stateless; any thread.
#pragma once

#include "core/CRecvPacket.h"
#include "core/KJTypes.h"

#include <cstdint>
#include <vector>

// One edition of an issue; the low 32 bits of the first value are its media server's address.
struct _MAG_EDITION {
    uint8_t screenClass;
    uint32_t issueId;
    uint16_t sizeKb;
    uint8_t valueCount;
    uint64_t values[3];
};
static_assert(sizeof(_MAG_EDITION) == 40, "an edition is 40 bytes");

// One offered title with its current issue.
struct _MAG_CATALOG_ITEM {
    uint16_t first;
    kjchar title[33];
    uint32_t magId;
    uint8_t bought; // 1: the user owns the title
    kjchar issue[32];
    kjchar third[150];
    uint8_t editionCount;
    _MAG_EDITION editions[2];
};
static_assert(sizeof(_MAG_CATALOG_ITEM) == 520, "a catalogue record is 520 bytes");

struct _MAG_CLASS_ENTRY {
    uint16_t classId;
    kjchar name[33];
};

// One category of a tab with its classes.
struct _MAG_CLASS_INFO {
    uint8_t kind;
    kjchar name[32];
    uint8_t entryCount;
    _MAG_CLASS_ENTRY entries[64];
};
static_assert(sizeof(_MAG_CLASS_INFO) == 4420, "a category record is 4420 bytes");

// The head of a list answer or cache (behind the result byte).
struct KJListHead {
    uint8_t result;
    uint8_t kind; // type, or the kind of a class list
    uint8_t sub;  // lists by type only
    uint16_t classId; // class lists only
    uint8_t count;
};

enum class KJListForm : uint8_t { ByType, Categories, ByClass };

struct KJCoverPicture {
    uint32_t magId;
    const uint8_t* data;
    uint32_t length;
};

class KJCatalogPackets {
public:
    static constexpr uint8_t kMaxListRecords = 200;
    static constexpr uint8_t kMaxClassRecords = 100;
    static constexpr uint8_t kMaxEditionsRead = 7;
    static constexpr uint8_t kMaxEditionValues = 3;
    static constexpr uint8_t kMaxEntriesRead = 128;
    // At most this many cover pictures are asked for in one request.
    static constexpr uint8_t kMaxPictureIds = 100;

    // Each writes a plain body into out and returns its length (0 when it does not fit).
    static uint32_t MagList(uint8_t* out, uint32_t capacity, uint32_t userId, uint8_t type,
                            uint8_t sub);
    static uint32_t MagPics(uint8_t* out, uint32_t capacity, uint32_t userId,
                            const uint32_t* ids, uint8_t n);
    static uint32_t MagClass(uint8_t* out, uint32_t capacity, uint32_t userId, uint8_t type);
    static uint32_t ListByClass(uint8_t* out, uint32_t capacity, uint32_t userId, uint8_t kind,
                                uint16_t classId);

    // One record each; false when a field is cut short or a text is longer than its field.
    static bool ReadCatalogItem(CRecvPacket& in, _MAG_CATALOG_ITEM* item);
    static bool ReadClassInfo(CRecvPacket& in, _MAG_CLASS_INFO* info);

    // A whole list body (result byte first, as answered and as cached) of a form: true only when
    // the count is within the form's cap and every record reads; the records go to items or
    // classes (whichever the form fills; either may be null to only check).
    static bool ReadList(const uint8_t* body, uint32_t length, KJListForm form, KJListHead* head,
                         std::vector<_MAG_CATALOG_ITEM>* items,
                         std::vector<_MAG_CLASS_INFO>* classes);
    // The pictures of a cover answer (result byte first); true only when every stated picture is
    // there whole. The pictures point into body.
    static bool ReadPictures(const uint8_t* body, uint32_t length,
                             std::vector<KJCoverPicture>* pictures);
};
