// The table of contents of an issue: a page of kind 1 with the record tag "CONT". It lists its
// entries a row each, opens the focused one into a box with a "go" button, and makes the document
// load the chosen article. Owns its entries (up to 48) and columns (up to 48); owned by the
// document. Dispatcher thread.
#pragma once

#include "core/KJTypes.h"
#include "magazine/KJCatalogItem.h"
#include "magazine/KJMemWrite.h"
#include "magazine/KJPage.h"

#include <cstdint>
#include <memory>
#include <vector>

constexpr uint32_t KJTAG_CTYP = 0x50595443; // "CTYP"
constexpr uint32_t KJTAG_COLM = 0x4D4C4F43; // "COLM"
constexpr uint32_t KJTAG_CINX = 0x584E4943; // "CINX"

// Goto results.
enum : uint8_t { KJGOTO_NONE = 0, KJGOTO_LOADED = 1, KJGOTO_WANTED = 2, KJGOTO_NO_PAGE = 3 };

struct _zTCATALOG_TEXTSTYLE {
    _zTCOLOR colour;
    uint8_t size;
    uint8_t second;
};

struct _zTCATALOG_STYLE {
    _zTRECT rect;
    uint16_t leftInset;
    uint16_t topOffset;
    _zTCOLOR separator;
    _zTCOLOR colour2;
    uint16_t rowHeight;
    _zTCOLOR focusFill;
    _zTCOLOR focusBorder;
    uint32_t word;
    // 0-2 page number, first text and title of a row; 3-6 page number, first text, title and
    // brief in the focused box.
    _zTCATALOG_TEXTSTYLE styles[7];
};

// One column of the catalogue with its entries, as the customisation board reads it. The
// texts point into a text buffer of the document; the id lists are copies.
struct ColumnEntryInfo {
    uint16_t pageCount = 0;
    std::vector<uint32_t> pageIds;
    _zTSTRING name{0, nullptr}; // null text when the entry has no title
    uint32_t selected = 0;
};

struct ColumnItemInfo {
    _zTSTRING name{0, nullptr};
    uint16_t entryCount = 0;
    std::vector<ColumnEntryInfo> entries;
};

class KJCatalog : public KJPage {
public:
    static constexpr uint16_t kMaxEntries = 48;
    static constexpr uint16_t kMaxColumns = 48;
    static constexpr uint16_t kEmptySlot = 0xFFFF;

    struct Column {
        uint32_t id = KJCatalogItem::kNoColumn;
        std::vector<uint16_t> entries; // entry indices, kEmptySlot for free slots
        _zTSTRING name{0, nullptr};
        uint32_t rawBytes = 0;
        uint8_t* raw = nullptr;
    };

    KJCatalog(KJMag* mag, KJScreenImage* surface);
    ~KJCatalog() override;

    // 0 for a record whose tag is not "CONT"; else 1 when the page has a background picture.
    int ParseData() override;
    // 0 (nothing drawn) when the background was not drawn.
    int Show(KJScreenImage* surface) override;
    int KeyUP() override;
    int KeyDOWN() override;
    // The goto; its code is stored in the document.
    int KeySELECT() override;
    int MouseDOWN(int32_t x, int32_t y) override;
    int Focus(int32_t, int32_t) override { return -1; }
    // A catalogue page is never zoomed.
    int ZoomRead() override;
    int InitPage(uint8_t* record, uint32_t size) override;
    void UpdataMagSize() override {}

    uint16_t GetColumnCnt() const { return static_cast<uint16_t>(m_columns.size()); }
    // Column k of this page: its name, its entries' page ids and titles (texts of this page, gone
    // with its next record). 0 for a k outside the columns.
    int GetColInfo(ColumnItemInfo& info, int16_t k) const;
    const Column* GetColumn(uint16_t k) const;
    const KJCatalogItem* GetItem(uint16_t i) const;
    const _zTCATALOG_STYLE& GetStyle() const { return m_style; }
    int32_t GetRowsPerScreen() const { return m_rows; }
    int32_t GetScrollTop() const { return m_top; }
    int32_t GetFocus() const { return m_focus; }
    void SetFocus(int32_t focus, int32_t top);

    static _zTFONT FontOf(const _zTCATALOG_TEXTSTYLE& style);

private:
    void ParserStyle();
    void FitStyle();
    void ParserColumn(KJMemReader body);
    void ParserMenus(KJMemReader body);
    void CopyTexts();
    int Goto();
    void ShowRow(int32_t row, const KJCatalogItem& item);
    void ShowFocus(int32_t row);
    int32_t NumberWidth(int style);

    KJMemWrite m_writer;
    int32_t m_rows = 1;
    int32_t m_top = 0;
    _zTCATALOG_STYLE m_style{};
    std::vector<std::unique_ptr<KJCatalogItem>> m_items;
    uint32_t m_hasColumns = 0;
    std::vector<Column> m_columns;
};
