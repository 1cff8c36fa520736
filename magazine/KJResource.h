// One resource of an area: rich text of styled segments shown page by page, a picture, a filled
// rectangle or a bare rectangle. It reads its block (owned by the page record), copies its texts
// into the page's text buffer and draws itself. Owned by its area. Dispatcher thread.
#pragma once

#include "core/KJTypes.h"
#include "magazine/KJMemReader.h"
#include "magazine/KJMemWrite.h"

#include <cstdint>
#include <memory>
#include <vector>

class KJImage;
class KJScreenImage;

constexpr uint32_t KJTAG_RTF = 0x00465452; // "RTF" and a zero byte

enum : uint8_t {
    KJRES_TEXT = 0,
    KJRES_PICTURE = 1,
    KJRES_PICTURE2 = 2,
    KJRES_FILL = 3,
    KJRES_RECT = 4,
    KJRES_UNPARSED = 5
};

// One styled run of text and its copy in the text buffer (null when it got none).
struct _zTRTF {
    uint8_t lead0;
    uint8_t lead1;
    uint8_t size;   // adjusted once when read
    uint8_t second;
    _zTCOLOR colour;
    uint32_t units; // of the copy
    kjchar* copy;
};

class KJResource {
public:
    static constexpr uint16_t kNoSegment = 0xFFFF;

    // The block from its tag, size L + 8 (cut to its parent by the creator).
    KJResource(uint8_t* block, uint32_t size);
    virtual ~KJResource();
    KJResource(const KJResource&) = delete;
    KJResource& operator=(const KJResource&) = delete;

    virtual void Show(KJScreenImage* surface);
    // 1 when the block was understood.
    virtual int ParseData();

    void SetProportion(_zTRECT screen, _zTRECT design);
    // 1 when the room is not 0; null window 0.
    int SetWriteMemPtr(uint8_t* window, uint32_t room);
    // Copies the segments' texts while they fit; the bytes written.
    uint32_t WriteText2Mem();
    uint8_t* GetCurrPtr() const { return m_writer.Current(); }
    uint32_t GetWcharCnt() const { return m_units; }

    uint8_t GetResType() const { return m_type; }
    uint16_t GetRtfCnt() const { return static_cast<uint16_t>(m_segments.size()); }
    _zTCOLOR GetBackColor() const { return m_colour; }
    const _zTRTF* GetSegments() const { return m_segments.empty() ? nullptr : m_segments.data(); }
    KJImage* GetPicture() const { return m_picture.get(); }
    const _zTRECT& GetRect() const { return m_rect; }
    const _zTRECT& GetUpRect() const { return m_upRect; }
    const _zTRECT& GetDownRect() const { return m_downRect; }

    // Text pages: 1 shows page 0, 0 hides them (text only).
    void SetCurrPgIndex(int show);
    int32_t GetCurrPgIndex() const { return m_currPage; }
    uint16_t GetPageCount() const { return static_cast<uint16_t>(m_pages.size()); }
    uint32_t AllPagesKnown() const { return m_allKnown; }
    // Direction 1 next page, 0 previous; a failed turn shows page 0. 1 when turned.
    int IsTurnOverPage(int32_t direction);
    // A tap on the up or down icon's target; 1 when turned.
    int IsTurnOverPage(int32_t x, int32_t y);
    void DrawPageIcon(KJScreenImage* surface);
    // The next segment after k that has a copy, or kNoSegment.
    uint16_t GetValidRtf(uint16_t k) const;
    static int IsInRect(const _zTRECT& r, int32_t x, int32_t y);

private:
    int ParseHeader();
    int ParseResData();
    int ParseRichText(KJMemReader& data);
    void ShowText(KJScreenImage* surface);
    // The segment whose copy holds p, or kNoSegment.
    uint16_t SegmentOf(const kjchar* p) const;
    void AddShowPage(kjchar* start);
    uint8_t FontSize(const _zTRTF& segment, int32_t limit) const;

    KJMemReader m_reader;
    KJMemWrite m_writer;
    uint32_t m_units = 0;
    uint8_t m_type = KJRES_UNPARSED;
    uint32_t m_flag = 0;
    uint16_t m_word = 0;
    _zTCOLOR m_colour{};
    _zTRECT m_rect{};
    std::unique_ptr<KJImage> m_picture;
    uint16_t m_fillWord = 0;
    // Per segment: its bytes in the block.
    std::vector<std::pair<uint32_t, uint8_t*>> m_texts;
    std::vector<_zTRTF> m_segments;
    uint32_t m_allKnown = 0;
    std::vector<kjchar*> m_pages;
    int32_t m_currPage = -1;
    uint8_t m_iconFlags = 0;
    _zTRECT m_upRect{};
    _zTRECT m_downRect{};
    _zTRECT m_screenFrame{};
    _zTRECT m_designFrame{};
};
