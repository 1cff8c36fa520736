/*
 * Reads a counted run of tagged action items from a byte block into owned records and finds them
 * again by slot or position. ParseData takes the count and calls ReadActionItem for one item after
 * the other; that reads the head and leaves the rest to ReadData, which picks the fields by the
 * item's kind. Parsing comes first, then ClipTo and the lookups, which work on the stored items.
 */
#include "magazine/KJAction.h"

#include "magazine/KJDesign.h"

#include <algorithm>

namespace {
constexpr uint32_t kItemHead = 12;
constexpr uint32_t kRectData = 23;
constexpr uint32_t kSlotAndKind = 4;

// Only the low byte decides: 0 gives 240, 100 gives 178, and 200 or 456 (low byte 200) stays as it
// is, high byte included.
uint16_t Level(uint16_t level) {
    uint8_t low = static_cast<uint8_t>(level);
    if (low == 0) {
        return 240;
    }
    return low < 178 ? 178 : level;
}

uint32_t ReadData(KJMemReader& r, uint32_t length, _zTACTION_ITEM& item) {
    switch (item.kind) {
    case KJACT_RECT:
    case KJACT_RECT2: {
        auto data = std::make_unique<_zTACTION_RECT>();
        r.ReadRECT(data->rect);
        r.ReadDigit(data->value);
        r.ReadColor(data->colour1);
        r.ReadColor(data->colour2);
        r.ReadColor(data->colour3);
        r.ReadDigit(data->level);
        data->level = Level(data->level);
        item.rect = std::move(data);
        return kRectData;
    }
    case KJACT_TEXT: {
        // A length below 4 holds no text; a text the item cannot hold is empty.
        uint32_t bytes = length >= kSlotAndKind ? length - kSlotAndKind : 0;
        bytes = bytes <= r.Left() ? bytes / 2 * 2 : 0;
        // One unit more than the text is zeroed as the terminator: a length of 11 leaves 7 bytes,
        // cut to 6, so 3 units and a zero.
        item.text.assign(bytes / 2 + 1, 0);
        r.ReadByte(reinterpret_cast<uint8_t*>(item.text.data()), static_cast<int32_t>(bytes));
        return bytes;
    }
    case KJACT_VALUE:
        r.ReadDigit(item.value);
        return 4;
    default:
        return 0;
    }
}
} // namespace

KJAction::KJAction(uint8_t* block, uint32_t length) : m_reader(block, length) {}

int32_t KJAction::ReadActionItem(KJMemReader& reader, _zTACTION_ITEM& item) {
    uint32_t tag = 0;
    uint32_t length = 0;
    uint32_t start = reader.Position();
    if (reader.ReadDigit(tag) != 1 || tag != KJTAG_ACTI) {
        // Going back to the tag leaves the bytes for the caller to read as something else.
        reader.Seek(static_cast<int32_t>(start), KJMEM_FROM_START);
        return -1;
    }
    reader.ReadDigit(length);
    // The item's data are read inside the item only.
    KJMemReader inside = reader.Sub(reader.Position(), length);
    inside.ReadDigit(item.slot);
    inside.ReadDigit(item.kind);
    uint32_t data = length != 0 ? ReadData(inside, length, item) : 0;
    // The outer reader moves by what the inner one consumed, not by length.
    reader.Skip(std::min(inside.Position(), inside.GetSize()));
    return length == kSlotAndKind ? 0 : static_cast<int32_t>(kItemHead + data);
}

int KJAction::ParseData(const _zTRECT* rect) {
    if (rect != nullptr) {
        m_rect = *rect;
    }
    uint16_t count = 0;
    m_reader.ReadDigit(count);
    for (uint16_t i = 0; i < count && m_items.size() < kMaxItems; ++i) {
        auto item = std::make_unique<_zTACTION_ITEM>();
        if (ReadActionItem(m_reader, *item) < 0) {
            // Items read before the failing one stay in the list.
            break;
        }
        m_items.push_back(std::move(item));
    }
    return 1;
}

void KJAction::ClipTo(const _zTRECT& design) {
    for (const auto& item : m_items) {
        if (item->rect) {
            item->rect->rect = KJDesignClip(item->rect->rect, design);
        }
    }
}

// If two items have the same slot, the first one read wins.
const _zTACTION_ITEM* KJAction::FindItem(uint16_t slot) const {
    for (const auto& item : m_items) {
        if (item->slot == slot) {
            return item.get();
        }
    }
    return nullptr;
}

const _zTACTION_ITEM* KJAction::GetItem(int32_t i) const {
    return i >= 0 && i < static_cast<int32_t>(m_items.size()) ? m_items[static_cast<size_t>(i)].get()
                                                              : nullptr;
}
