/*
 * Turns one catalogue entry of the record into page ids and up to three texts, in two stages.
 * ParseInfo only notes where the texts lie and counts the units their copies need, so that a
 * buffer can be sized from GetWcharCnt. Once SetWriteMemPtr has handed over a window,
 * WriteText2Mem makes terminated copies there. TypesetBriefStr measures the copied brief and so
 * has to come last.
 */
#include "magazine/KJCatalogItem.h"

#include "core/KJTextLayout.h"
#include "magazine/KJCatalog.h"

#include <algorithm>

namespace {
constexpr uint16_t kBriefLines = 10;
constexpr uint16_t kBriefGap = 5;
} // namespace

KJCatalogItem::KJCatalogItem(uint8_t* entry, uint32_t size, const _zTCATALOG_STYLE* style,
                             int hasColumns)
    : m_reader(entry, size), m_hasColumns(hasColumns), m_style(style) {}

KJCatalogItem::Raw KJCatalogItem::ReadText(uint32_t offset) {
    KJMemReader block = m_reader.Sub(offset, UINT32_MAX);
    uint32_t tag = 0;
    uint32_t bytes = 0;
    block.ReadDigit(tag);
    block.ReadDigit(bytes);
    // Whole units only, and only what the entry holds.
    if (tag != KJTAG_TEXT || bytes > block.Left()) {
        return {};
    }
    Raw raw{bytes / 2 * 2, block.Current()};
    // Counts the terminator too: 7 bytes are cut to 6, which need (6 + 2) / 2 = 4 units.
    m_units += (raw.bytes + 2) / 2;
    return raw;
}

void KJCatalogItem::ParseInfo() {
    m_reader.Skip(8);
    if (m_hasColumns != 0) {
        m_reader.ReadDigit(m_columnId);
    }
    uint32_t count = 0;
    m_reader.ReadDigit(count);
    // An id list the entry cannot hold is empty.
    if (count > m_reader.Left() / 4) {
        count = 0;
    }
    m_pageIds.resize(count);
    for (uint32_t& id : m_pageIds) {
        m_reader.ReadDigit(id);
    }
    uint32_t number = 0;
    uint32_t title = 0;
    uint32_t brief = 0;
    if (m_hasColumns == 0) {
        m_reader.ReadDigit(number);
    }
    m_reader.ReadDigit(title);
    m_reader.ReadDigit(brief);
    // An entry without page ids takes no texts and adds nothing to GetWcharCnt.
    if (count == 0) {
        return;
    }
    if (m_hasColumns == 0) {
        m_rawNumber = ReadText(number);
    }
    m_rawTitle = ReadText(title);
    m_rawBrief = ReadText(brief);
}

void KJCatalogItem::SetWriteMemPtr(uint8_t* window, uint32_t room) {
    if (room != 0 && window != nullptr) {
        m_writer.Set(window, room);
    }
}

_zTSTRING KJCatalogItem::Copy(const Raw& raw) {
    // The terminator must fit as well. A text that does not fit becomes null, while a shorter one
    // after it may still be copied.
    if (raw.data == nullptr || m_writer.Left() < raw.bytes + 2) {
        return {0, nullptr};
    }
    const kjchar zero = 0;
    auto* copy = reinterpret_cast<kjchar*>(m_writer.Current());
    m_writer.WriteByte(raw.data, static_cast<int32_t>(raw.bytes));
    m_writer.WriteWchar(&zero, 1);
    return {raw.bytes / 2, copy};
}

uint32_t KJCatalogItem::WriteText2Mem() {
    uint32_t before = m_writer.GetSize();
    if (m_hasColumns == 0) {
        m_first = Copy(m_rawNumber);
    }
    m_title = Copy(m_rawTitle);
    m_brief = Copy(m_rawBrief);
    return m_writer.GetSize() - before;
}

int32_t KJCatalogItem::TypesetBriefStr(KJScreenImage* surface, uint16_t width) {
    // -1 means not measured yet. The first result is kept, so a later call with another width
    // returns the old height.
    if (m_briefHeight >= 0) {
        return m_briefHeight;
    }
    const kjchar* lines[kBriefLines] = {};
    typeSetInfo info{lines, kBriefLines, 0};
    _zTSIZE size{0, 0};
    uint16_t consumed = 0;
    const _zTFONT font = KJCatalog::FontOf(m_style->styles[4]);
    m_briefHeight = 0;
    if (m_brief.text != nullptr) {
        TextTypeSet(surface, width, 0, &font, m_brief.text,
                    static_cast<uint16_t>(std::min<uint32_t>(m_brief.units, UINT16_MAX)), 0,
                    kBriefGap, consumed, size, &info);
        m_briefHeight = size.h;
    }
    return m_briefHeight;
}
