// One magazine file opened for reading: its header and page index, the one page record in
// memory and the two page objects it is handed to (both owned for the document's life),
// navigation, drawing, zoom and read mode, and the download state of an issue still arriving.
// The reading screen owns the document. Dispatcher thread; the network worker appends to the
// same file through its own descriptor, and the document only reads it.
#pragma once

#include "core/KJTypes.h"
#include "magazine/KJCatalog.h"
#include "magazine/KJFileReader.h"
#include "magazine/KJMemWrite.h"

#include <cstdint>
#include <memory>
#include <vector>

class KJAction;
class KJContentPage;
class KJPage;
class KJScreenImage;

// One entry of the page index.
struct KJPageIndexEntry {
    uint32_t offset; // 0xFFFFFFFF: not downloaded yet
    uint32_t pageId;
    uint8_t kind;
};

class KJMag {
public:
    static constexpr uint32_t kNotLoaded = 0xFFFFFFFFu;
    static constexpr uint32_t kMagicKJAG = 0x47414A4B; // "KJAG"
    static constexpr uint32_t kMagicJmag = 0x67616D6A; // "jmag"
    static constexpr uint8_t kErrNotMagazine = 2;

    // The file's path, the screen size, whether the issue is still downloading and the user's
    // read mode.
    KJMag(const kjchar* path, _zTSIZE screen, int32_t streaming, uint32_t readMode);
    ~KJMag();
    KJMag(const KJMag&) = delete;
    KJMag& operator=(const KJMag&) = delete;

    int32_t IsLoadError() const { return m_loadError; }
    uint8_t GetErrType() const { return m_errType; }

    // Direction 0 forward, 1 backward: a page not downloaded yet gives way to the nearest
    // downloaded one in that direction. The page now current, or null.
    KJPage* LoadPage(uint16_t page, uint8_t direction);
    // Next page (the last wraps to page 0); 1.
    int KeyRIGHT();
    // Previous page (page 0 wraps to the last); 0 without a current page or pages.
    int KeyLEFT();
    // The catalogue page, or null without one.
    KJPage* ReturnToCatalog();
    // 2: nothing after the current page; 1: a downloaded page follows; 0: only pages not
    // downloaded yet follow.
    int NextPageState() const;
    int16_t GetwCurrPageIndex() const { return static_cast<int16_t>(m_currIndex); }

    // Forwarded to the current page; 0 without one.
    int KeyUP();
    int KeyDOWN();
    int KeySELECT();
    int MouseDOWN(int32_t x, int32_t y);

    // The current page, then its number top right on every page but the first. The origin is
    // not used. 0 when nothing was drawn.
    int Show(KJScreenImage* surface, _zTPOINT origin);

    int CanZoomRead() const;
    int ZoomRead();
    int32_t GetBigShow();
    // The zoom cursor moved: the content page focuses the area under it; 0 when none is.
    int InArea();
    // The areas of the current content page (0 on a catalogue page); the argument is not used.
    uint16_t GetAreaNum(uint8_t unused) const;
    // 1 when an area of the current content page is open.
    int GetAreaStatus() const;
    // With flag 1 every area of the current content page draws its focus frame; 0 on a
    // catalogue page or with flag 0.
    int ShowPageAreaFrame(KJScreenImage* surface, int flag);
    void SetBigPoint(_zTPOINT window, _zTPOINT cursor);
    // The previous mode.
    uint32_t SetReadMode(uint32_t mode);
    uint32_t GetReadMode() const { return m_readMode; }
    int HasBackMap() const;
    void GetMagSize(_zTSIZE& size) const { size = {m_designW, m_designH}; }
    void GetBlackMapSize(_zTSIZE& size) const { size = {m_designW, m_designH}; }

    // Download state, as the network answers arrive.
    int ReloadHeader();
    void SetMaxCount(uint32_t count);
    void SetCurrMaxCount(uint32_t count);
    void SetLoadEndS();
    void ReadPgIdxInfo();
    uint16_t GetMaxCnt() const { return m_pageCnt; }
    uint16_t GetPageCnt() const { return m_loadedCnt; }
    int32_t IsFlowRead() const { return m_streaming; }
    // Marks the pages as wanted in the issue's page list.
    void UpdateDownPageList(const uint32_t* pageIds, uint8_t n);

    // Page index of a downloaded page with that id, else -1.
    int32_t GetPageIndex(uint32_t pageId) const;
    // Page index of the page with that id, downloaded or not, else -1.
    int32_t GetArticleIndex(uint32_t pageId) const;
    const KJPageIndexEntry* GetPageInfo(int16_t index) const;
    const KJPageIndexEntry* GetPageInfo(uint32_t pageId) const;
    uint32_t GetPageStartAddr(uint16_t index) const;
    uint8_t GetCataItemGotoResult() const;
    void SetCataItemGotoResult(uint8_t code);
    int32_t GetCatalogIndex() const { return m_cataIndex; }
    int32_t GetFirstContentIndex() const { return m_firstContent; }
    uint16_t GetCataPgCnt() const { return m_cataPgCnt; }

    // The columns of every catalogue page of the issue (loading each catalogue page once).
    uint16_t GetColumnCnt();
    // Column n into info, its texts copied into the document's name buffer; 1 when the column was
    // filled now, 0 when it was filled before or n is not a column (info then untouched).
    int GetColItemInfo(ColumnItemInfo& info, int16_t n);

    // Null when the file has none.
    const kjchar* GetMagName() const { return m_name.get(); }
    const kjchar* GetMagIssue() const { return m_issue.get(); }
    const kjchar* GetMagDesc() const { return m_desc.get(); }
    uint32_t GetMagID() const { return m_magId; }
    uint8_t GetMagShowDir() const { return m_showDir; }
    // The issue-level action items, or null.
    const KJAction* GetAction() const { return m_action.get(); }

    uint8_t* GetTextBufPtr() const { return m_textBuf.get(); }
    uint32_t GetTextBufSize() const { return m_textSize; }
    // which 0 the record buffer (only while no page holds it), 1 the text buffer: a new one of
    // size bytes, contents not kept. 1, or 0 (old buffer kept) without memory or for another
    // which.
    int ReAllocBufSize(uint8_t which, uint32_t size);
    const kjchar* GetFileName() const { return m_reader.File().GetFileName(); }

private:
    enum class Read { Ok, FailedBeforeRelease, FailedAfterRelease };

    bool LoadHeader();
    // Steps over the record at the entry of index into the right page object.
    Read ReadRecord(int32_t index);
    // Where the index starts for the word at 52.
    static uint32_t IndexStart(uint32_t word52);
    // N entries from the file; entries a short read did not fill read "not downloaded". The
    // bytes read.
    uint32_t ReadIndex(std::vector<KJPageIndexEntry>& table, uint32_t start, uint16_t n);
    std::unique_ptr<kjchar[]> ReadText(uint32_t offset, uint32_t& units);
    void ReadActions();
    // The page count; the table grows to hold it.
    void SetPageCount(uint32_t count);
    uint16_t CountLoaded() const;
    void CountCatalogue();
    _zTSTRING CopyName(const _zTSTRING& text);

    mutable KJFileReader m_reader;
    std::unique_ptr<KJCatalog> m_catalog;
    std::unique_ptr<KJContentPage> m_content;
    KJPage* m_currPage = nullptr;
    int32_t m_currIndex = -1;
    int32_t m_prevIndex = -1;
    uint32_t m_recordSize = 0;
    int32_t m_streaming;
    int32_t m_loadError = 0;
    uint32_t m_magic = 0;
    uint32_t m_magId = 0;
    uint8_t m_recordKind = 0;
    uint8_t m_showDir = 0;
    int32_t m_firstContent = -1;
    int32_t m_cataIndex = -1;

    uint32_t m_nameUnits = 0;
    uint32_t m_issueUnits = 0;
    uint32_t m_descUnits = 0;
    std::unique_ptr<kjchar[]> m_name;
    std::unique_ptr<kjchar[]> m_issue;
    std::unique_ptr<kjchar[]> m_desc;

    uint16_t m_pageCnt = 0;
    uint16_t m_loadedCnt = 0;
    uint32_t m_word22 = 0;
    uint16_t m_cataPgCnt = 0;
    uint16_t m_designW = 0;
    uint16_t m_designH = 0;
    _zTSIZE m_screen;
    uint32_t m_readMode;
    uint32_t m_actionOffset = 0;
    std::unique_ptr<KJAction> m_action;
    std::vector<KJPageIndexEntry> m_index;

    std::unique_ptr<uint8_t[]> m_recordBuf;
    uint32_t m_recordBufSize = 0;
    // The column table: columns of the first k catalogue pages (entry k) and the page index of
    // each counted catalogue page.
    std::vector<ColumnItemInfo> m_columns;
    std::vector<bool> m_columnFilled;
    std::vector<uint16_t> m_columnSums;
    std::vector<int32_t> m_cataPages;
    std::unique_ptr<uint8_t[]> m_nameBuf;
    KJMemWrite m_nameWriter;
    std::unique_ptr<uint8_t[]> m_textBuf;
    uint32_t m_textSize = 0;
    uint8_t m_gotoResult = 0;
    int32_t m_zoomed = 0;
    uint8_t m_errType = 0;
};
