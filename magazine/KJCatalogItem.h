// One entry of a catalogue page: its page ids (owned), its texts in the record and their copies
// in the document's text buffer, and its focused box. Owned by the catalogue page; lives until
// the page's next record. Dispatcher thread.
#pragma once

#include "core/KJTypes.h"
#include "magazine/KJMemReader.h"
#include "magazine/KJMemWrite.h"

#include <cstdint>
#include <vector>

class KJScreenImage;
struct _zTCATALOG_STYLE;

constexpr uint32_t KJTAG_TEXT = 0x54584554; // "TEXT"

// A counted text.
struct _zTSTRING {
    uint32_t units;
    kjchar* text;
};

class KJCatalogItem {
public:
    static constexpr uint32_t kNoColumn = 0xFFFFFFFFu;

    // The entry from its tag (cut to the record), the page's style and whether the page has
    // columns.
    KJCatalogItem(uint8_t* entry, uint32_t size, const _zTCATALOG_STYLE* style, int hasColumns);

    void ParseInfo();
    void SetWriteMemPtr(uint8_t* window, uint32_t room);
    // Copies the number text (without columns), the title and the brief; the bytes written.
    uint32_t WriteText2Mem();
    // Units of the copies the texts need, terminators included.
    uint32_t GetWcharCnt() const { return m_units; }
    uint8_t* Get4KCurrPtr() const { return m_writer.Current(); }
    // First text := the column's name.
    void SetColumnData(const _zTSTRING& name) { m_first = name; }

    // The brief's typeset height, measured on the first call; h of the box follows.
    int32_t TypesetBriefStr(KJScreenImage* surface, uint16_t width);
    int32_t GetBriefHeight() const { return m_briefHeight; }

    void SetItemPageIndex(int16_t index) { m_pageIndex = index; }
    int16_t GetItemPageIndex() const { return m_pageIndex; }
    void SetItemIndex(int16_t index) { m_number = index; }
    int16_t GetItemIndex() const { return m_number; }
    uint32_t GetPageCount() const { return static_cast<uint32_t>(m_pageIds.size()); }
    uint32_t Get1stPageID() const { return m_pageIds.empty() ? 0 : m_pageIds[0]; }
    const uint32_t* GetItemPageVec() const {
        return m_pageIds.empty() || m_pageIds[0] == 0 ? nullptr : m_pageIds.data();
    }
    uint32_t GetColumnID() const { return m_columnId; }
    const _zTSTRING& GetFirstText() const { return m_first; }
    // Null when empty.
    const _zTSTRING* GetItemName() const { return m_title.units == 0 ? nullptr : &m_title; }
    const _zTSTRING& GetBrief() const { return m_brief; }
    void SetShowRect(const _zTRECT& r) { m_box = r; }
    const _zTRECT& GetShowRect() const { return m_box; }
    void SetGotoRect(const _zTRECT& r) { m_go = r; }
    const _zTRECT& GetGoToRect() const { return m_go; }

private:
    struct Raw {
        uint32_t bytes = 0;
        uint8_t* data = nullptr;
    };
    Raw ReadText(uint32_t offset);
    _zTSTRING Copy(const Raw& raw);

    KJMemReader m_reader;
    KJMemWrite m_writer;
    uint32_t m_units = 0;
    uint32_t m_columnId = kNoColumn;
    std::vector<uint32_t> m_pageIds;
    int m_hasColumns;
    Raw m_rawNumber;
    Raw m_rawTitle;
    Raw m_rawBrief;
    _zTSTRING m_first{0, nullptr};
    _zTSTRING m_title{0, nullptr};
    _zTSTRING m_brief{0, nullptr};
    int32_t m_briefHeight = -1;
    int16_t m_number = 0;
    int16_t m_pageIndex = -1;
    _zTRECT m_box{};
    _zTRECT m_go{};
    const _zTCATALOG_STYLE* m_style;
};
