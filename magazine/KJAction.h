// Action items ("ACTI"): the rectangles and colours of an area's focus frame and expanded box,
// texts and values; and KJAction, a stand-alone list of up to four of them, as the issue-level
// action block is read into. A KJAction owns its items; its creator deletes it. Dispatcher
// thread.
#pragma once

#include "core/KJTypes.h"
#include "magazine/KJMemReader.h"

#include <cstdint>
#include <memory>
#include <vector>

constexpr uint32_t KJTAG_ACT = 0x00544341;  // "ACT" and a zero byte
constexpr uint32_t KJTAG_ACTI = 0x49544341; // "ACTI"

// Slots and kinds of an item.
enum : uint16_t { KJACT_SLOT_FRAME = 0, KJACT_SLOT_BOX = 2 };
enum : uint16_t { KJACT_RECT = 1, KJACT_RECT2 = 2, KJACT_TEXT = 3, KJACT_VALUE = 4 };

// The data of kinds 1 and 2.
struct _zTACTION_RECT {
    _zTRECT rect; // design pixels
    _zTCOLOR colour1;
    _zTCOLOR colour2;
    _zTCOLOR colour3;
    uint8_t value;
    uint16_t level;
};

struct _zTACTION_ITEM {
    uint16_t slot = 0;
    uint16_t kind = 0;
    std::unique_ptr<_zTACTION_RECT> rect; // kinds 1 and 2
    std::vector<kjchar> text;             // kind 3, terminated
    uint32_t value = 0;                   // kind 4
};

class KJAction {
public:
    static constexpr uint16_t kMaxItems = 4;

    // The block bytes must stay while ParseData runs; the items keep copies.
    KJAction(uint8_t* block, uint32_t length);

    // Reads the item count and the items (further items than four are ignored); 1.
    int ParseData(const _zTRECT* rect);
    // Cuts every item rectangle to end 2 pixels inside the design frame (an area's items).
    void ClipTo(const _zTRECT& design);
    // One item at the reader: -1 (nothing read) when the tag is not "ACTI"; 0 for an item of
    // length 4; else the bytes the item takes. The reader stands behind what was understood:
    // the header and the data of the item's kind, as far as the item holds them.
    static int32_t ReadActionItem(KJMemReader& reader, _zTACTION_ITEM& item);

    const _zTACTION_ITEM* FindItem(uint16_t slot) const;
    const _zTACTION_ITEM* GetItem(int32_t i) const;
    uint16_t GetActionCnt() const { return static_cast<uint16_t>(m_items.size()); }

private:
    _zTRECT m_rect{};
    KJMemReader m_reader;
    std::vector<std::unique_ptr<_zTACTION_ITEM>> m_items;
};
