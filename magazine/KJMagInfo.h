// The reading records "maginfo.dat" in the user's system folder on the phone: per issue a title,
// read and complete flags, the last page read and up to three page marks. Holds no data; every
// operation opens the file itself. Dispatcher thread.
#pragma once

#include "core/KJTypes.h"

#include <cstdint>

#pragma pack(push, 1)
struct _zTMAGINI {
    uint32_t magId;
    kjchar title[64];        // at most 63 units and a terminator
    uint16_t readed;         // 1 once the issue was opened
    uint16_t loadEnd;        // 1 once the issue finished loading
    uint32_t value;          // given when the record was added
    uint32_t lastPage;       // page index
    int32_t markCount;       // 0 to 3
    kjchar markText[3][21];  // at most 20 units and a terminator each
    uint16_t reserved;
    int32_t markPage[3];
};
#pragma pack(pop)
static_assert(sizeof(_zTMAGINI) == 288, "a reading record is 288 bytes");

class KJMagInfo {
public:
    static constexpr uint32_t kTitleUnits = 63;
    static constexpr uint32_t kMarkUnits = 20;
    static constexpr int32_t kMaxMarks = 3;

    // The first record of the issue; 1 found, 0 not. The file is made when missing.
    int GetValue(uint32_t id, _zTMAGINI* out);
    // Appends a record; refuses ids 0 and 0xFFFFFFFF and a null, empty or over-long title.
    int AddNewMag(uint32_t id, const kjchar* title, int complete, int32_t value);
    // 1 when a mark was added, 0 without a record or with three marks.
    int AddPage(uint32_t id, int16_t page, const kjchar* text);
    // Mark i goes, later ones move down; 0 for i outside 0-2 or without a record, else 1.
    int DelPage(uint32_t id, int16_t i);
    void SetReaded(uint32_t id);
    void SetLoadEnd(uint32_t id);
    void SetLastRead(uint32_t id, int32_t page);
    // Replaces the record with the same id; 1 replaced, 0 not found.
    int Set(const _zTMAGINI* record);
    // Forgets the continue-reading entry, then rewrites the file without its record
    // (a new file renamed over the old one); 1 removed, 0 not found.
    int Remove(int32_t id);

    // The mark count as far as the record can hold it.
    static int32_t MarkCount(const _zTMAGINI& record);
};
