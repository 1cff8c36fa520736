/*
 * Opens a magazine file, keeps its page index in memory and serves one page at a time to the
 * screen, the keys and the pointer. The constructor reads header, texts and actions, then walks
 * the catalogue to fill the column table. LoadPage picks an index entry and ReadRecord reads that
 * record into one shared buffer, where either the catalogue or the content page object parses it,
 * so loading a page ends the data of the one before. While a download is running, ReadPgIdxInfo
 * rereads the index to find pages that have arrived. After a load error in the constructor
 * LoadPage returns null.
 */
#include "magazine/KJMag.h"

#include "core/IMagNet.h"
#include "core/KJGStatus.h"
#include "core/KJScreenImage.h"
#include "core/kjstr.h"
#include "magazine/KJAction.h"
#include "magazine/KJCatalog.h"
#include "magazine/KJContentPage.h"
#include "magazine/KJMagInfo.h"
#include "magazine/KJMemReader.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
constexpr uint32_t kHeaderBytes = 56;
constexpr uint32_t kEntryBytes = 9;
constexpr uint32_t kRecordBuffer = 65536;
constexpr uint32_t kTextBuffer = 4096;
constexpr uint32_t kRecordFrame = 8;
// The word at 52 belongs to the header when it is small; above this it is the first index
// entry's record offset of a file without that word.
constexpr uint32_t kHeaderWordMax = 10;
constexpr uint8_t kNoCatalogue = 0xFF;

// Null means out of memory, which the constructor turns into a load error and ReAllocBufSize into
// a refusal. A size of 0 still gets one byte.
std::unique_ptr<uint8_t[]> Allocate(uint32_t size) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size == 0 ? 1 : size]);
}

void SetPagePriority(int32_t index) {
    if (IMagNet* net = IMagNet::Installed()) {
        net->SetPagePriority(static_cast<uint16_t>(index));
    }
}
} // namespace

KJMag::KJMag(const kjchar* path, _zTSIZE screen, int32_t streaming, uint32_t readMode)
    : m_streaming(streaming), m_screen(screen), m_readMode(readMode) {
    if (m_reader.File().open(path, KJFILE_READ) != 1 || !LoadHeader()) {
        m_loadError = 1;
        return;
    }
    m_recordBuf = Allocate(kRecordBuffer);
    m_textBuf = Allocate(kTextBuffer);
    m_nameBuf = Allocate(kTextBuffer);
    if (!m_recordBuf || !m_textBuf || !m_nameBuf) {
        m_loadError = 1;
        return;
    }
    m_recordBufSize = kRecordBuffer;
    m_textSize = kTextBuffer;
    memset(m_nameBuf.get(), 0, kTextBuffer);
    m_nameWriter.Set(m_nameBuf.get(), kTextBuffer);
    m_catalog = std::make_unique<KJCatalog>(this, nullptr);
    m_content = std::make_unique<KJContentPage>(this, nullptr);
    m_catalog->SetSrcRect(screen);
    m_content->SetSrcRect(screen);
    KJMagInfo().SetReaded(m_magId);
    // Has to run before GetColumnCnt, which walks the catalogue up to the m_firstContent found
    // here.
    CountCatalogue();
    // A file still arriving counts the index entries that have an offset; a complete one is taken
    // to hold every page.
    m_loadedCnt = m_streaming != 0 ? CountLoaded() : m_pageCnt;
    ColumnItemInfo info;
    // Filling the columns loads catalogue pages through LoadPage, so the document can already
    // stand on one of them when the constructor returns.
    for (uint16_t n = 0, count = GetColumnCnt(); n < count; ++n) {
        GetColItemInfo(info, static_cast<int16_t>(n));
    }
}

KJMag::~KJMag() = default;

// Counts catalogue pages until the first content page behind m_cataIndex. With catalogue pages at
// 1 and 2, a first content page at 3 and m_cataIndex 1, it counts 2 pages and sets m_firstContent
// to 3. A first content page at or before m_cataIndex is passed over.
void KJMag::CountCatalogue() {
    for (uint32_t i = 0; i < m_pageCnt && m_firstContent == -1; ++i) {
        uint8_t kind = m_index[i].kind;
        if (kind == KJPAGE_CATALOGUE) {
            ++m_cataPgCnt;
        } else if (kind == KJPAGE_FIRST_CONTENT && m_cataIndex != -1 &&
                   static_cast<int32_t>(i) > m_cataIndex) {
            m_firstContent = static_cast<int32_t>(i);
        }
    }
}

// A word of 3 belongs to the header, so the index starts at 56; a word of 700 is already the first
// entry's offset, so the index starts at 52. The kNotLoaded marker also gives 56.
uint32_t KJMag::IndexStart(uint32_t word52) {
    return word52 > kHeaderWordMax && word52 != kNotLoaded ? 52 : kHeaderBytes;
}

bool KJMag::LoadHeader() {
    uint8_t head[kHeaderBytes] = {};
    KJFile& file = m_reader.File();
    int32_t got = file.seek(0, KJSEEK_BEGIN) == 1 ? file.read(head, kHeaderBytes) : -1;
    KJMemReader r(head, got > 0 ? static_cast<uint32_t>(got) : 0);
    r.ReadDigit(m_magic);
    // The tag is checked before the length, so a short file of another kind still reports
    // kErrNotMagazine, while a cut-off header with a good tag fails without setting that code.
    if (m_magic != kMagicKJAG && m_magic != kMagicJmag) {
        m_errType = kErrNotMagazine;
        return false;
    }
    if (got != static_cast<int32_t>(kHeaderBytes)) {
        return false;
    }
    uint32_t textOffsets[3] = {};
    uint8_t catalogue = 0;
    r.ReadDigit(m_magId);
    for (uint32_t& offset : textOffsets) {
        r.ReadDigit(offset);
    }
    r.ReadDigit(m_pageCnt);
    r.ReadDigit(m_word22);
    r.ReadDigit(catalogue);
    m_cataIndex = catalogue == kNoCatalogue ? -1 : catalogue;
    r.ReadDigit(m_showDir);
    r.ReadDigit(m_designW);
    r.ReadDigit(m_designH);
    r.Skip(16);
    r.ReadDigit(m_actionOffset);
    uint32_t word52 = 0;
    r.ReadDigit(word52);
    // ReadIndex fills only slots that exist, so the table gets its full size first.
    m_index.assign(m_pageCnt, {kNotLoaded, 0, 0});
    ReadIndex(m_index, IndexStart(word52), m_pageCnt);
    m_name = ReadText(textOffsets[0], m_nameUnits);
    m_issue = ReadText(textOffsets[1], m_issueUnits);
    m_desc = ReadText(textOffsets[2], m_descUnits);
    ReadActions();
    return true;
}

// Actions are optional: each early return here leaves the magazine usable, because LoadHeader goes
// on to succeed.
void KJMag::ReadActions() {
    KJFile& file = m_reader.File();
    uint32_t tag = 0;
    uint32_t length = 0;
    if (m_actionOffset == 0 || m_actionOffset == kNotLoaded ||
        m_reader.Seek(m_actionOffset, KJSEEK_BEGIN) != 1 || m_reader.ReadDigit(tag) != 4 ||
        tag != KJTAG_ACT || m_reader.ReadDigit(length) != 4 || length == 0) {
        return;
    }
    // The block's length comes from the file: no more than the file still holds.
    uint64_t left = file.GetLength() - std::min<uint64_t>(file.GetLength(), file.GetPosition());
    if (length > left) {
        return;
    }
    std::vector<uint8_t> block(length);
    if (file.read(block.data(), length) != static_cast<int32_t>(length)) {
        return;
    }
    m_action = std::make_unique<KJAction>(block.data(), length);
    m_action->ParseData(nullptr);
}

// Fills the first n slots and returns the bytes consumed, by which ReadPgIdxInfo recognises a
// short read. If 20 of the 27 bytes for three entries arrive, two entries are taken, the third is
// marked kNotLoaded and the result is 18.
uint32_t KJMag::ReadIndex(std::vector<KJPageIndexEntry>& table, uint32_t start, uint16_t n) {
    uint32_t bytes = kEntryBytes * n;
    std::vector<uint8_t> block(bytes);
    KJFile& file = m_reader.File();
    int32_t got = bytes == 0 || file.seek(static_cast<int32_t>(start), KJSEEK_BEGIN) != 1
                      ? 0
                      : file.read(block.data(), bytes);
    KJMemReader r(block.data(), got > 0 ? static_cast<uint32_t>(got) : 0);
    for (uint16_t i = 0; i < n && i < table.size(); ++i) {
        KJPageIndexEntry e{kNotLoaded, 0, 0};
        if (r.Left() >= kEntryBytes) {
            r.ReadDigit(e.offset);
            r.ReadDigit(e.pageId);
            r.ReadDigit(e.kind);
        }
        table[i] = e;
    }
    return r.Position();
}

// Reads a 2-byte unit count and then the text, always ending it with a zero. After a short read
// only whole units count: 7 bytes of a 5-unit text give units 3, and the zero overwrites the half
// unit. Null when there is no text or no memory.
std::unique_ptr<kjchar[]> KJMag::ReadText(uint32_t offset, uint32_t& units) {
    units = 0;
    if (offset == 0 || offset == kNotLoaded || m_reader.Seek(offset, KJSEEK_BEGIN) != 1) {
        return nullptr;
    }
    uint16_t count = 0;
    if (m_reader.ReadDigit(count) != 2) {
        return nullptr;
    }
    std::unique_ptr<kjchar[]> text(new (std::nothrow) kjchar[count + 1u]());
    if (!text) {
        return nullptr;
    }
    int32_t got = m_reader.File().read(text.get(), 2u * count);
    units = got > 0 ? static_cast<uint32_t>(got) / 2 : 0;
    text[units] = 0;
    return text;
}

uint16_t KJMag::CountLoaded() const {
    uint16_t n = 0;
    for (uint32_t i = 0; i < m_pageCnt; ++i) {
        n += m_index[i].offset != kNotLoaded ? 1 : 0;
    }
    return n;
}

// The table grows with the count but is not cut when the count falls, so each index below
// m_pageCnt has an entry. Counts above 65535 are capped.
void KJMag::SetPageCount(uint32_t count) {
    m_pageCnt = static_cast<uint16_t>(std::min<uint32_t>(count, UINT16_MAX));
    if (m_index.size() < m_pageCnt) {
        m_index.resize(m_pageCnt, {kNotLoaded, 0, 0});
    }
}

// Reads and parses the record of one index entry. The result tells LoadPage whether the page shown
// before is still intact: everything that can be checked from the file alone is checked before
// that page is released. The caller sets m_currIndex and must pass an index inside the table.
KJMag::Read KJMag::ReadRecord(int32_t index) {
    m_recordKind = 0;
    KJFile& file = m_reader.File();
    uint32_t offset = m_index[static_cast<size_t>(index)].offset;
    uint32_t tag = 0;
    uint32_t length = 0;
    uint32_t pageId = 0;
    uint32_t word = 0;
    uint8_t kind = 0;
    if (m_reader.Seek(offset, KJSEEK_BEGIN) != 1 || m_reader.ReadDigit(tag) != 4 ||
        (tag != KJTAG_PAGE && tag != KJTAG_CONT) || m_reader.ReadDigit(length) != 4 ||
        length == 0) {
        return Read::FailedBeforeRelease;
    }
    // The record must lie inside the file; its size may not wrap.
    uint64_t size = static_cast<uint64_t>(length) + kRecordFrame;
    if (static_cast<uint64_t>(offset) + size > file.GetLength() || size >= UINT32_MAX ||
        m_reader.ReadDigit(pageId) != 4 || m_reader.ReadDigit(word) != 4 ||
        m_reader.ReadDigit(kind) != 1) {
        return Read::FailedBeforeRelease;
    }
    // Released before the buffer is replaced or cleared; after this point a failure can only be
    // mended by reading the old page again.
    if (m_currPage != nullptr) {
        m_currPage->InitPage(nullptr, 0);
    }
    m_currPage = kind == KJPAGE_CATALOGUE ? static_cast<KJPage*>(m_catalog.get())
                                          : static_cast<KJPage*>(m_content.get());
    uint32_t recordSize = static_cast<uint32_t>(size);
    // A length of 65530 makes a record of 65538 bytes with its frame, so the 65536-byte buffer
    // gives way to one of 65539. The spare byte is zeroed below and follows the record.
    if (m_recordBufSize < recordSize && ReAllocBufSize(0, recordSize + 1) != 1) {
        return Read::FailedAfterRelease;
    }
    memset(m_recordBuf.get(), 0, m_recordBufSize);
    if (m_reader.Seek(offset, KJSEEK_BEGIN) != 1 ||
        file.read(m_recordBuf.get(), recordSize) != static_cast<int32_t>(recordSize)) {
        return Read::FailedAfterRelease;
    }
    memset(m_textBuf.get(), 0, m_textSize);
    m_recordSize = recordSize;
    m_recordKind = kind;
    m_currPage->InitPage(m_recordBuf.get(), recordSize);
    // The result is not looked at: a page with a chunk that was not understood still counts as
    // read.
    m_currPage->ParseData();
    return Read::Ok;
}

// Returns the page that is current afterwards, which need not be the one asked for: it may be a
// neighbour that has arrived, or the old page if nothing could be loaded. A caller that needs an
// exact page must compare m_currIndex, as GetColumnCnt and GetColItemInfo do.
KJPage* KJMag::LoadPage(uint16_t page, uint8_t direction) {
    if (m_loadError != 0) {
        return nullptr;
    }
    if (m_currIndex != -1) {
        m_prevIndex = m_currIndex;
    }
    if (page == m_currIndex) {
        return m_currPage;
    }
    if (page >= m_pageCnt) {
        // An entry can outlast a lowered page count; such a page is requested from the download
        // and the current page stays.
        if (m_loadedCnt < m_pageCnt && page < m_index.size()) {
            UpdateDownPageList(&m_index[page].pageId, 1);
        }
        return m_currPage;
    }
    int32_t target = page;
    if (m_index[page].offset == kNotLoaded) {
        ReadPgIdxInfo();
        target = -1;
        // With page 5 absent and 6 absent too, direction 0 takes 7 if it is there, and direction 1
        // the nearest present page below 5. Any other direction searches nothing and keeps the
        // current page.
        if (direction == 0) {
            for (int32_t i = page + 1; i < m_pageCnt && target == -1; ++i) {
                target = m_index[static_cast<size_t>(i)].offset != kNotLoaded ? i : -1;
            }
        } else if (direction == 1) {
            for (int32_t i = page - 1; i >= 0 && target == -1; --i) {
                target = m_index[static_cast<size_t>(i)].offset != kNotLoaded ? i : -1;
            }
        }
        if (target == -1) {
            return m_currPage;
        }
    }
    uint8_t shownKind = m_recordKind;
    Read result = ReadRecord(target);
    if (result == Read::Ok) {
        m_currIndex = target;
        return m_currPage;
    }
    // Here m_currIndex is -1 as well, which keeps Show and the key and mouse handlers away from
    // the page object ReadRecord may have chosen.
    if (m_prevIndex == -1) {
        return nullptr;
    }
    if (result == Read::FailedBeforeRelease) {
        // ReadRecord cleared the kind at its start, but the old page is still in place and needs
        // its own kind back.
        m_recordKind = shownKind;
        return m_currPage;
    }
    // The page shown was released: read it again, once.
    if (m_prevIndex < m_pageCnt && ReadRecord(m_prevIndex) == Read::Ok) {
        m_currIndex = m_prevIndex;
        return m_currPage;
    }
    // Both reads failed, so the document returns to the state of showing nothing.
    if (m_currPage != nullptr) {
        m_currPage->InitPage(nullptr, 0);
    }
    m_currPage = nullptr;
    m_currIndex = -1;
    return nullptr;
}

// Past the last page it wraps to page 0. The priority is announced before the load, so a page that
// has not arrived is put forward even when LoadPage skips it.
int KJMag::KeyRIGHT() {
    if (m_currIndex >= static_cast<int32_t>(m_pageCnt) - 1) {
        LoadPage(0, 0);
        return 1;
    }
    SetPagePriority(m_currIndex + 1);
    LoadPage(static_cast<uint16_t>(m_currIndex + 1), 0);
    return 1;
}

int KJMag::KeyLEFT() {
    // The target stays local: a failed load must not leave the page count as the current index.
    int32_t from = m_currIndex == 0 ? m_pageCnt : m_currIndex;
    // In a magazine of 10 pages, page 0 gives 10 and so wraps to page 9. With no current page the
    // value is -1 and the key is refused.
    if (from < 1) {
        return 0;
    }
    LoadPage(static_cast<uint16_t>(from - 1), 1);
    if (m_currPage != nullptr) {
        SetPagePriority(m_currIndex);
    }
    return 1;
}

// Searches forward, so a catalogue page that has not arrived gives way to the next page that has.
KJPage* KJMag::ReturnToCatalog() {
    if (m_cataIndex == -1) {
        return nullptr;
    }
    return LoadPage(static_cast<uint16_t>(m_cataIndex), 0);
}

// 2 when no page follows, 1 when some later page is in the file, 0 when pages follow but none of
// them has arrived.
int KJMag::NextPageState() const {
    if (m_index.empty() || m_currIndex + 1 >= m_pageCnt) {
        return 2;
    }
    for (int32_t i = m_currIndex + 1; i < m_pageCnt; ++i) {
        if (m_index[static_cast<size_t>(i)].offset != kNotLoaded) {
            return 1;
        }
    }
    return 0;
}

int KJMag::KeyUP() { return m_currPage != nullptr && m_currIndex >= 0 ? m_currPage->KeyUP() : 0; }

int KJMag::KeyDOWN() {
    return m_currPage != nullptr && m_currIndex >= 0 ? m_currPage->KeyDOWN() : 0;
}

int KJMag::KeySELECT() {
    return m_currPage != nullptr && m_currIndex >= 0 ? m_currPage->KeySELECT() : 0;
}

int KJMag::MouseDOWN(int32_t x, int32_t y) {
    return m_currPage != nullptr && m_currIndex >= 0 ? m_currPage->MouseDOWN(x, y) : 0;
}

int KJMag::Show(KJScreenImage* surface, _zTPOINT) {
    if (m_loadedCnt == 0 || m_currIndex < 0 || m_currIndex >= m_pageCnt ||
        m_currPage == nullptr) {
        return 0;
    }
    int shown = m_currPage->Show(surface);
    if (shown == 0 || m_currIndex == 0 || surface == nullptr) {
        return shown;
    }
    kjchar number[12] = {};
    KJI2W(static_cast<uint32_t>(m_currIndex), number, 10);
    int32_t digits = static_cast<int32_t>(kjstrlen(number));
    // The size field is one byte, hence the clamp: a screen 320 high gives 32.
    _zTFONT font{static_cast<uint8_t>(std::clamp(m_screen.h / 10, 1, 255)), {255, 0, 255, 0}};
    _zTPOINT size{0, 0};
    surface->GetTextSize(number, 0, digits, &font, size);
    // A single digit reserves twice its width: 8 pixels wide, it starts 19 pixels from the right
    // edge.
    int32_t width = digits == 1 ? 2 * size.x : size.x;
    surface->TextOut(m_screen.w - width - 3, 3, number, &font);
    return shown;
}

int KJMag::CanZoomRead() const {
    if (m_currPage == nullptr || m_currPage->GetPageType() == KJPAGE_CATALOGUE) {
        return 0;
    }
    return m_designW > m_screen.w || m_designH > m_screen.h ? 1 : 0;
}

int KJMag::ZoomRead() { return m_currPage == nullptr ? 0 : m_currPage->ZoomRead(); }

int KJMag::InArea() {
    if (m_currPage == nullptr || m_currPage != m_content.get()) {
        return 0;
    }
    return m_content->IsInArea();
}

uint16_t KJMag::GetAreaNum(uint8_t) const {
    if (m_currPage == nullptr || m_currPage->GetPageType() == KJPAGE_CATALOGUE) {
        return 0;
    }
    return m_currPage->GetItemCnt();
}

int KJMag::GetAreaStatus() const {
    if (m_currPage == nullptr || m_currPage != m_content.get()) {
        return 0;
    }
    return m_content->GetAreaStatus();
}

int KJMag::ShowPageAreaFrame(KJScreenImage* surface, int flag) {
    if (m_currPage == nullptr || m_currPage != m_content.get()) {
        return 0;
    }
    return m_content->AllAreaOnFocusShow(surface, flag);
}

// Refreshed from the current page; without one the last known value is returned.
int32_t KJMag::GetBigShow() {
    if (m_currPage != nullptr) {
        m_zoomed = static_cast<int32_t>(m_currPage->GetBigShow());
    }
    return m_zoomed;
}

void KJMag::SetBigPoint(_zTPOINT window, _zTPOINT cursor) {
    if (m_catalog) {
        m_catalog->SetBigPoint(window, cursor);
    }
    if (m_content) {
        m_content->SetBigPoint(window, cursor);
    }
}

// Only the content page takes the mode. The previous one is returned so that a caller can put it
// back.
uint32_t KJMag::SetReadMode(uint32_t mode) {
    uint32_t previous = m_readMode;
    m_readMode = mode;
    if (m_content) {
        m_content->SetReadMode(mode);
    }
    return previous;
}

int KJMag::HasBackMap() const {
    return m_currPage == nullptr ? 0 : static_cast<int>(m_currPage->HasBackMap());
}

// Takes over header fields that may have changed since opening, and restores the file position. A
// short read keeps the old values and still returns 1.
int KJMag::ReloadHeader() {
    if (m_loadError != 0) {
        return 0;
    }
    KJFile& file = m_reader.File();
    uint32_t position = file.GetPosition();
    uint8_t head[48] = {};
    int32_t got = m_reader.Seek(8, KJSEEK_BEGIN) == 1 ? file.read(head, sizeof head) : 0;
    m_reader.Seek(position, KJSEEK_BEGIN);
    if (got == static_cast<int32_t>(sizeof head)) {
        KJMemReader r(head, sizeof head);
        uint16_t count = 0;
        uint8_t catalogue = 0;
        // The block starts at file offset 8, so 12 skips the three text offsets and lands on the
        // page count at 20.
        r.Seek(12, KJMEM_FROM_START);
        r.ReadDigit(count);
        r.ReadDigit(m_word22);
        r.ReadDigit(catalogue);
        r.ReadDigit(m_showDir);
        r.ReadDigit(m_designW);
        r.ReadDigit(m_designH);
        m_cataIndex = catalogue == kNoCatalogue ? -1 : catalogue;
        // The word at 52 is not taken as the read mode: the document keeps the user's.
        SetPageCount(count);
    }
    if (m_currPage != nullptr && CanZoomRead() == 1) {
        m_currPage->UpdataMagSize();
    }
    return 1;
}

// The count is set first because ReadPgIdxInfo reads that many entries. The clamp matters when
// that reread fails and does not recount.
void KJMag::SetMaxCount(uint32_t count) {
    SetPageCount(count);
    m_loadedCnt = std::min(m_loadedCnt, m_pageCnt);
    ReadPgIdxInfo();
}

// The opposite order to SetMaxCount: ReadPgIdxInfo overwrites m_loadedCnt with its own count, so
// the caller's number is stored afterwards. A count of 20 for 12 pages becomes 12.
void KJMag::SetCurrMaxCount(uint32_t count) {
    ReadPgIdxInfo();
    m_loadedCnt = static_cast<uint16_t>(std::min<uint32_t>(count, m_pageCnt));
}

void KJMag::SetLoadEndS() {
    m_streaming = 0;
    ReadPgIdxInfo();
    // Set after the reread, so the full count stands whatever the entries say.
    m_loadedCnt = m_pageCnt;
}

void KJMag::ReadPgIdxInfo() {
    if (m_loadError != 0) {
        return;
    }
    uint32_t word52 = 0;
    KJFile& file = m_reader.File();
    if (m_reader.Seek(52, KJSEEK_BEGIN) != 1 || file.read(&word52, 4) != 4 || m_index.empty() ||
        m_pageCnt == 0) {
        return;
    }
    // Read into a copy and swapped in only when complete, so a short read cannot mark known pages
    // as absent. Entries beyond m_pageCnt are carried over by the copy.
    std::vector<KJPageIndexEntry> fresh(m_index);
    if (ReadIndex(fresh, IndexStart(word52), m_pageCnt) != kEntryBytes * m_pageCnt) {
        return;
    }
    m_index.swap(fresh);
    m_loadedCnt = CountLoaded();
}

void KJMag::UpdateDownPageList(const uint32_t* pageIds, uint8_t n) {
    KJGStatus::GetInst()->UpdateDownPageList(m_magId, pageIds, n);
}

// The first entry with the id decides; -1 if its record has not arrived. GetArticleIndex finds the
// position either way.
int32_t KJMag::GetPageIndex(uint32_t pageId) const {
    for (uint32_t i = 0; i < m_pageCnt; ++i) {
        if (m_index[i].pageId == pageId) {
            return m_index[i].offset == kNotLoaded ? -1 : static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t KJMag::GetArticleIndex(uint32_t pageId) const {
    for (uint32_t i = 0; i < m_pageCnt; ++i) {
        if (m_index[i].pageId == pageId) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The pointer leads into m_index and lasts only until ReadPgIdxInfo swaps the table or
// SetPageCount grows it. LoadPage can cause the swap, so do not keep it across a page change.
const KJPageIndexEntry* KJMag::GetPageInfo(int16_t index) const {
    return index >= 0 && index < m_pageCnt ? &m_index[static_cast<size_t>(index)] : nullptr;
}

const KJPageIndexEntry* KJMag::GetPageInfo(uint32_t pageId) const {
    int32_t i = GetArticleIndex(pageId);
    return i < 0 ? nullptr : &m_index[static_cast<size_t>(i)];
}

uint32_t KJMag::GetPageStartAddr(uint16_t index) const {
    return index < m_pageCnt ? m_index[index].offset : kNotLoaded;
}

uint8_t KJMag::GetCataItemGotoResult() const {
    return m_recordKind == KJPAGE_CATALOGUE ? m_gotoResult : 0;
}

// A code set while another kind of page is loaded is stored as 0, not kept for the next catalogue
// page.
void KJMag::SetCataItemGotoResult(uint8_t code) {
    m_gotoResult = m_recordKind == KJPAGE_CATALOGUE ? code : 0;
}

// Buffer 0 holds the record, 1 the texts. The new block is obtained before the old one goes, so a
// failure changes nothing; on success the old contents are lost.
int KJMag::ReAllocBufSize(uint8_t which, uint32_t size) {
    if (which > 1) {
        return 0;
    }
    std::unique_ptr<uint8_t[]> fresh = Allocate(size);
    if (!fresh) {
        return 0;
    }
    if (which == 0) {
        m_recordBuf = std::move(fresh);
        m_recordBufSize = size;
    } else {
        m_textBuf = std::move(fresh);
        m_textSize = size;
    }
    return 1;
}

// Loads the catalogue pages in turn, which changes the current page, and keeps running sums of
// their columns. Pages with 4, 3 and 5 columns give the sums 0, 4, 7, 12 and a total of 12. An
// empty m_columns means not counted yet, so a total of zero is worked out again at the next call.
uint16_t KJMag::GetColumnCnt() {
    if (m_loadError != 0 || m_cataIndex == -1) {
        return 0;
    }
    if (!m_columns.empty()) {
        return static_cast<uint16_t>(m_columns.size());
    }
    uint32_t total = 0;
    m_columnSums.assign(1, 0);
    m_cataPages.clear();
    for (int32_t i = m_cataIndex; m_firstContent != -1 && i < m_firstContent &&
                                  m_cataPages.size() < m_cataPgCnt;
         ++i) {
        if (m_index[static_cast<size_t>(i)].kind != KJPAGE_CATALOGUE) {
            continue;
        }
        LoadPage(static_cast<uint16_t>(i), 0);
        // A page not downloaded gives way to the next one, which its own turn counts.
        if (m_currIndex != i || m_recordKind != KJPAGE_CATALOGUE) {
            continue;
        }
        total += m_catalog->GetColumnCnt();
        m_columnSums.push_back(static_cast<uint16_t>(std::min<uint32_t>(total, UINT16_MAX)));
        m_cataPages.push_back(i);
    }
    total = std::min<uint32_t>(total, UINT16_MAX);
    m_columns.assign(total, ColumnItemInfo{});
    m_columnFilled.assign(total, false);
    return static_cast<uint16_t>(total);
}

// Appends a zero-ended copy to the name buffer, which ReAllocBufSize does not replace, so the
// pointer outlives page changes. A name of 10 units needs 22 bytes; one that no longer fits
// becomes an empty entry.
_zTSTRING KJMag::CopyName(const _zTSTRING& text) {
    const kjchar zero = 0;
    if (text.text == nullptr ||
        m_nameWriter.Left() < 2 * static_cast<uint64_t>(text.units) + 2) {
        return {0, nullptr};
    }
    auto* copy = reinterpret_cast<kjchar*>(m_nameWriter.Current());
    m_nameWriter.WriteWchar(text.text, static_cast<int32_t>(text.units));
    m_nameWriter.WriteWchar(&zero, 1);
    return {text.units, copy};
}

// Returns 1 only when this call filled the column; a later call returns 0 but still delivers the
// stored data. A column whose page could not be loaded is delivered blank and tried again next
// time.
int KJMag::GetColItemInfo(ColumnItemInfo& info, int16_t n) {
    if (n < 0 || static_cast<size_t>(n) >= m_columns.size()) {
        return 0;
    }
    size_t column = static_cast<size_t>(n);
    int filled = 0;
    if (!m_columnFilled[column]) {
        // Finds the first sum above n. With sums 0, 4, 7, 12, column 5 stops at k 2: the second
        // catalogue page, and there column 5 - 4 = 1. Pages without columns repeat a sum and are
        // passed over.
        size_t k = 1;
        while (k < m_columnSums.size() && m_columnSums[k] <= n) {
            ++k;
        }
        int32_t page = k < m_columnSums.size() ? m_cataPages[k - 1] : -1;
        if (page >= 0 && LoadPage(static_cast<uint16_t>(page), 0) != nullptr &&
            m_currIndex == page && m_recordKind == KJPAGE_CATALOGUE) {
            ColumnItemInfo fresh;
            m_catalog->GetColInfo(fresh, static_cast<int16_t>(n - m_columnSums[k - 1]));
            // The page's texts go with its next record: the table keeps copies.
            fresh.name = CopyName(fresh.name);
            for (ColumnEntryInfo& e : fresh.entries) {
                e.name = CopyName(e.name);
            }
            m_columns[column] = std::move(fresh);
            m_columnFilled[column] = true;
            filled = 1;
        }
    }
    info = m_columns[column];
    return filled;
}
