/*
 * Keeps the state that pages share from one record to the next. InitPage clears it and sets the
 * reader to the record's start; ParseHeader expects the record's tag and length to be consumed
 * already, and leaves the reader behind the optional picture chunk for the page's own parse.
 * ShowBlackMap later draws what was loaded. The rectangles depend on call order: TakeReadMode
 * derives them from the page rectangle, and a later SetSrcRect replaces them.
 */
#include "magazine/KJPage.h"

#include "core/KJGeometry.h"
#include "core/KJImage.h"
#include "core/KJScreenImage.h"
#include "magazine/KJMag.h"

namespace {
constexpr uint32_t kTextBlock = 4096;
// The picture word in front of the picture bytes of a "BLAC" chunk.
constexpr uint32_t kBlacWord = 4;
} // namespace

KJPage::KJPage(KJMag* mag, KJScreenImage* surface)
    : m_surface(surface), m_mag(mag), m_readMode(mag == nullptr ? uint32_t{READMODE_PAGE} : mag->GetReadMode()) {}

KJPage::~KJPage() = default;

int KJPage::InitPage(uint8_t* record, uint32_t size) {
    m_backMap.reset();
    m_focus = -1;
    m_pageKind = 0;
    m_chunkTag = 0;
    m_chunkLen = 0;
    m_pageId = 0;
    m_headerWord = 0;
    m_hasBack = 1;
    m_zoomed = 0;
    m_itemCnt = 0;
    m_record = record;
    m_recordSize = record == nullptr ? 0 : size;
    m_reader.Set(record, m_recordSize);
    m_textBase = GetTextResPtr();
    m_textWrite = m_textBase;
    m_textUnits = 0;
    // The capacity survives from the previous record, since the document's buffer is not given
    // back between pages.
    m_textRoom = m_textBase == nullptr ? 0 : m_textCapacity;
    // Cleared before the mode is taken, so that a page forced into flow mode by its last record
    // follows the document again.
    m_flowOnly = false;
    if (m_mag != nullptr) {
        TakeReadMode(m_mag->GetReadMode());
    }
    return 1;
}

void KJPage::SetReadMode(uint32_t mode) {
    if (!m_flowOnly) {
        TakeReadMode(mode);
    }
}

void KJPage::TakeReadMode(uint32_t mode) {
    // An unchanged mode leaves the rectangles as they are, even if the page size has changed
    // since.
    if (mode == m_readMode) {
        return;
    }
    m_readMode = mode;
    if (mode == READMODE_CONTINUOUS) {
        m_viewRect = {0, 0, m_pageRect.w, m_pageRect.h};
        // A page of 240 by 320 gets a strip at x 230, y 21, 10 wide and 278 high.
        m_iconStrip = {m_pageRect.w - 10, 21, 10, m_pageRect.h - 42};
    }
}

int KJPage::ParseHeader() {
    m_hasBack = 0;
    uint8_t kind = 0;
    m_reader.ReadDigit(m_pageId);
    m_reader.ReadDigit(m_headerWord);
    m_reader.ReadDigit(kind);
    m_pageKind = kind;
    int loaded = 0;
    uint32_t tag = 0;
    int gotTag = m_reader.ReadDigit(tag);
    if (gotTag == 1 && tag == KJTAG_BLAC) {
        m_chunkTag = tag;
        m_reader.ReadDigit(m_chunkLen);
        // The length counts the picture word too: 1004 means 4 bytes of word and 1000 of picture,
        // while 4 or less means no picture.
        if (m_chunkLen <= kBlacWord) {
            m_reader.Skip(m_chunkLen);
        } else {
            m_reader.Skip(kBlacWord);
            uint32_t picture = m_chunkLen - kBlacWord;
            // A picture said to run past the record is not read at all.
            if (picture <= m_reader.Left()) {
                auto image = std::make_unique<KJImage>();
                if (image->load(reinterpret_cast<const char*>(m_reader.Current()), picture, 0) ==
                    1) {
                    m_backMap = std::move(image);
                    m_hasBack = 1;
                    loaded = 1;
                }
            }
            // Skipped whether or not the picture loaded, so that parsing goes on behind the chunk;
            // an overlong one moves the reader to the end.
            m_reader.Skip(picture);
        }
    } else if (gotTag == 1) {
        // The word belongs to whatever follows the header, so it is handed back. At least 9 bytes
        // lie before it, so the relative move is not refused for reaching the start.
        m_reader.Seek(-4, KJMEM_RELATIVE);
    }
    if (loaded == 0 && m_readMode != READMODE_CONTINUOUS && m_pageKind != KJPAGE_CATALOGUE) {
        TakeReadMode(READMODE_CONTINUOUS);
        m_flowOnly = true;
    }
    return loaded;
}

int KJPage::ShowBlackMap() {
    if (m_surface == nullptr) {
        return 0;
    }
    // A content page with items gets the plain fill in flow mode even when its picture is loaded;
    // without items the picture is still drawn.
    bool flowWithAreas =
        m_readMode == READMODE_CONTINUOUS && m_pageKind != KJPAGE_CATALOGUE && m_itemCnt > 0;
    if (m_backMap && !flowWithAreas) {
        _zTRECT src{0, 0, m_backMap->width(), m_backMap->height()};
        if (m_zoomed != 0) {
            // The source is as large as the page rectangle it is drawn to, so the zoomed picture
            // is shown unscaled from the window point.
            src = {m_bigPoint[0].x, m_bigPoint[0].y, m_pageRect.w, m_pageRect.h};
        }
        return m_surface->draw(m_backMap.get(), &m_pageRect, &src);
    }
    _zTRECT r = m_pageRect;
    DrawSelectRect(m_surface, r, {228, 228, 228, 0}, {48, 192, 208, 0}, 0);
    return 1;
}

void KJPage::SetSrcRect(_zTSIZE size) {
    m_pageRect = {0, 0, size.w, size.h};
    m_viewRect = m_pageRect;
    if (m_pageKind != KJPAGE_CATALOGUE) {
        m_iconStrip = {size.w - 10, 25, 10, size.h - 50};
    }
}

void KJPage::ReAllocBufSize(uint32_t bytes) {
    // 5000 becomes 8192 and 4096 stays 4096. The 64-bit sum keeps a request near the 32-bit limit
    // from wrapping to a small size.
    uint64_t rounded = (static_cast<uint64_t>(bytes) + kTextBlock - 1) / kTextBlock * kTextBlock;
    bool got = m_mag != nullptr && rounded <= UINT32_MAX &&
               m_mag->ReAllocBufSize(1, static_cast<uint32_t>(rounded)) == 1;
    // Fetched again after the call because the buffer may have moved; pointers taken from it
    // earlier must not be used.
    m_textBase = GetTextResPtr();
    m_textWrite = m_textBase;
    m_textCapacity = got ? static_cast<uint32_t>(rounded) : 0;
    m_textRoom = m_textCapacity;
}

uint8_t* KJPage::GetTextResPtr() {
    m_textBase = m_mag == nullptr ? nullptr : m_mag->GetTextBufPtr();
    return m_textBase;
}

int KJPage::IsInRect(const _zTRECT& r, int32_t x, int32_t y) {
    return x > r.x && x < r.x + r.w && y > r.y && y < r.y + r.h ? 1 : 0;
}

int32_t KJPage::GetPageIndex(uint32_t pageId) {
    return m_mag == nullptr ? -1 : m_mag->GetPageIndex(pageId);
}

void KJPage::SetBigPoint(_zTPOINT window, _zTPOINT cursor) {
    m_bigPoint[0] = window;
    m_bigPoint[1] = cursor;
}
