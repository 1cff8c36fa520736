// The base of the two page kinds of an issue: the bounded reader over the record the document
// lent it, the page header, the background picture of the "BLAC" chunk (owned), the page
// rectangles, the zoom state and the window into the document's text buffer. The document owns
// one page of each kind for its whole life. Dispatcher thread.
#pragma once

#include "core/KJTypes.h"
#include "core/KJUserInfo.h"
#include "magazine/KJMemReader.h"

#include <cstdint>
#include <memory>

class KJImage;
class KJMag;
class KJScreenImage;

// Page kinds of the index and the record header.
enum : uint8_t { KJPAGE_CONTENT = 0, KJPAGE_CATALOGUE = 1, KJPAGE_FIRST_CONTENT = 2 };

// Chunk tags as little-endian words.
constexpr uint32_t KJTAG_PAGE = 0x45474150; // "PAGE"
constexpr uint32_t KJTAG_CONT = 0x544E4F43; // "CONT"
constexpr uint32_t KJTAG_BLAC = 0x43414C42; // "BLAC"

class KJPage {
public:
    KJPage(KJMag* mag, KJScreenImage* surface);
    virtual ~KJPage();
    KJPage(const KJPage&) = delete;
    KJPage& operator=(const KJPage&) = delete;

    // The record's own parse; 1 when the page has a background picture.
    virtual int ParseData() = 0;
    // Draws the page; 0 when the background could not be drawn.
    virtual int Show(KJScreenImage* surface) = 0;
    virtual int KeyUP() = 0;
    virtual int KeyDOWN() = 0;
    virtual int KeySELECT() = 0;
    virtual int MouseDOWN(int32_t x, int32_t y) = 0;
    // The item under a point, or -1.
    virtual int Focus(int32_t x, int32_t y) = 0;
    virtual int ZoomRead() = 0;
    // Puts the page over a record the document owns (null, 0 releases the page). Result 1.
    virtual int InitPage(uint8_t* record, uint32_t size);
    virtual void SetReadMode(uint32_t mode);
    virtual void UpdataMagSize() = 0;

    // The frame behind the record tag and length: page id, header word, kind, then the optional
    // "BLAC" chunk. 1 when a background picture was loaded.
    int ParseHeader();
    // Draws the background picture, or a plain fill; 0 without a surface.
    int ShowBlackMap();
    // The screen size: page and view rectangles, and the page-icon strip of content pages.
    void SetSrcRect(_zTSIZE size);
    // Grows the document's text buffer to at least bytes (rounded up to 4096); the window
    // follows, or is empty when the memory could not be had.
    void ReAllocBufSize(uint32_t bytes);
    uint8_t* GetTextResPtr();
    // 1 when the point lies strictly inside the rectangle (edges are outside).
    static int IsInRect(const _zTRECT& r, int32_t x, int32_t y);
    int32_t GetPageIndex(uint32_t pageId);

    uint8_t GetPageType() const { return m_pageKind; }
    uint16_t GetItemCnt() const { return m_itemCnt; }
    uint32_t GetBigShow() const { return m_zoomed; }
    void SetBigShow(int zoomed) { m_zoomed = zoomed != 0 ? 1 : 0; }
    uint32_t HasBackMap() const { return m_hasBack; }
    KJImage* GetBlackMap() const { return m_backMap.get(); }
    void GetSrcSize(_zTSIZE& size) const { size = {m_pageRect.w, m_pageRect.h}; }
    void SetBigPoint(_zTPOINT window, _zTPOINT cursor);
    uint32_t GetReadMode() const { return m_readMode; }
    uint32_t GetPageId() const { return m_pageId; }
    const _zTRECT& GetViewRect() const { return m_viewRect; }
    const _zTRECT& GetIconStrip() const { return m_iconStrip; }
    uint32_t GetTextCapacity() const { return m_textCapacity; }

protected:
    // Stores mode; mode 1 sets the flow rectangles.
    void TakeReadMode(uint32_t mode);

    KJScreenImage* m_surface = nullptr;
    std::unique_ptr<KJImage> m_backMap;
    KJMemReader m_reader;
    uint8_t* m_record = nullptr;
    uint32_t m_recordSize = 0;

    // The window into the document's text buffer.
    uint8_t* m_textBase = nullptr;
    uint8_t* m_textWrite = nullptr;
    uint32_t m_textUnits = 0;
    uint32_t m_textRoom = 0;
    uint32_t m_textCapacity = 4096;

    KJMag* m_mag;
    uint32_t m_readMode;
    // A content page without a picture reads in flow mode whatever the document's mode.
    bool m_flowOnly = false;
    uint32_t m_chunkTag = 0;
    uint32_t m_chunkLen = 0;
    uint32_t m_pageId = 0;
    uint32_t m_headerWord = 0;
    uint8_t m_pageKind = 0;
    uint16_t m_itemCnt = 0;
    int32_t m_focus = -1;
    _zTRECT m_viewRect{};
    _zTRECT m_iconStrip{};
    uint32_t m_hasBack = 0;
    _zTRECT m_pageRect{};
    uint32_t m_zoomed = 0;
    _zTPOINT m_bigPoint[2]{};
};
