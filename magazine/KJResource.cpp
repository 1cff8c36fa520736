/*
 * Turns one block into a screen rectangle with rich text, a picture or a fill, and draws it.
 * SetProportion has to come before ParseData, which converts the rectangle with both frames. Text
 * takes three steps: ParseRichText notes where each segment lies in the block, WriteText2Mem
 * copies the segments into the window given to SetWriteMemPtr, and ShowText draws the copies. Page
 * starts are found only by drawing: showing the last known page either appends the next start to
 * m_pages or sets m_allKnown, and page turning relies on that list.
 */
#include "magazine/KJResource.h"

#include "core/KJImage.h"
#include "core/KJResImage.h"
#include "core/KJScreenImage.h"
#include "core/KJTextLayout.h"
#include "magazine/KJDesign.h"
#include "magazine/KJMagSkin.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint32_t kDataOffset = 24;
constexpr uint32_t kUpIcon = 222;
constexpr uint32_t kDownIcon = 223;

// Sizes below 11 become 12, 11 to 20 grow by 2 (14 gives 16) and larger ones become 16, so the
// result lies between 12 and 22.
uint8_t AdjustSize(uint8_t size) {
    if (size < 11) {
        return 12;
    }
    return size <= 20 ? static_cast<uint8_t>(size + 2) : 16;
}

} // namespace

KJResource::KJResource(uint8_t* block, uint32_t size) : m_reader(block, size) {}

KJResource::~KJResource() = default;

void KJResource::SetProportion(_zTRECT screen, _zTRECT design) {
    m_screenFrame = screen;
    m_designFrame = design;
}

int KJResource::ParseData() {
    ParseHeader();
    return m_type == KJRES_RECT ? 1 : ParseResData();
}

int KJResource::ParseHeader() {
    uint32_t tag = 0;
    uint32_t length = 0;
    uint8_t flag = 0;
    m_reader.ReadDigit(tag);
    m_reader.ReadDigit(length);
    m_reader.ReadDigit(m_type);
    m_reader.ReadDigit(flag);
    m_flag = flag != 0 ? 1 : 0;
    m_reader.ReadDigit(m_word);
    m_reader.ReadColor(m_colour);
    _zTRECT r{};
    m_reader.ReadRECT(r);
    m_rect = KJDesignToScreen(KJDesignClip(r, m_designFrame), m_screenFrame, m_designFrame);
    // Both icons hug the right edge: a rectangle at 0, 0 of 100 by 80 puts the up icon at 90, 5
    // and the down icon at 90, 66.
    m_upRect = {m_rect.x + m_rect.w - 10, m_rect.y + 5, 10, 9};
    m_downRect = {m_rect.x + m_rect.w - 10, m_rect.y + m_rect.h - 14, 10, 9};
    return 1;
}

int KJResource::ParseResData() {
    uint32_t tag = 0;
    uint32_t length = 0;
    m_reader.Seek(static_cast<int32_t>(kDataOffset), KJMEM_FROM_START);
    m_reader.ReadDigit(tag);
    m_reader.ReadDigit(length);
    if (length == 0 || m_type > KJRES_FILL) {
        return 0;
    }
    // Data said to run past the block are not there.
    if (length > m_reader.Left()) {
        return 0;
    }
    // A reader of its own confines the parse to the declared length, whatever counts and lengths
    // the data contain.
    KJMemReader data = m_reader.Sub(m_reader.Position(), length);
    m_reader.Skip(length);
    switch (m_type) {
    case KJRES_TEXT:
        return ParseRichText(data);
    case KJRES_PICTURE:
    case KJRES_PICTURE2:
        m_picture = std::make_unique<KJImage>();
        return m_picture->load(reinterpret_cast<const char*>(data.Begin()), data.GetSize(), 0);
    default:
        data.ReadDigit(m_fillWord);
        return 1;
    }
}

int KJResource::ParseRichText(KJMemReader& data) {
    uint32_t tag = 0;
    uint32_t word = 0;
    uint16_t count = 0;
    data.ReadDigit(tag);
    if (tag != KJTAG_RTF) {
        return 0;
    }
    data.ReadDigit(word);
    data.ReadDigit(count);
    for (uint16_t i = 0; i < count; ++i) {
        _zTRTF seg{};
        uint32_t any = 0;
        uint32_t bytes = 0;
        // Only the first field ends the loop, which covers a count larger than the data holds. A
        // segment cut off later gets zeros for the fields that are absent.
        if (data.ReadDigit(seg.lead0) != 1) {
            break;
        }
        data.ReadDigit(seg.lead1);
        data.ReadColor(seg.colour);
        data.ReadDigit(seg.size);
        data.ReadDigit(seg.second);
        data.ReadDigit(any);
        data.ReadDigit(bytes);
        seg.size = AdjustSize(seg.size);
        // A text said to run past the data is empty, and nothing behind it can be found.
        bool fits = bytes <= data.Left();
        uint32_t taken = fits ? bytes : 0;
        // The pointer refers to the block itself, so the block must stay alive until WriteText2Mem
        // has run. Texts and segments are appended together and share one index.
        m_texts.emplace_back(taken, data.Current());
        m_segments.push_back(seg);
        // Counts whole units plus a terminator: 10 bytes give 6 units, 5 bytes give 3.
        m_units += (taken + 2) / 2;
        if (!fits) {
            break;
        }
        data.Skip(bytes);
    }
    return 1;
}

int KJResource::SetWriteMemPtr(uint8_t* window, uint32_t room) {
    if (window == nullptr) {
        return 0;
    }
    if (room != 0) {
        m_writer.Set(window, room);
    }
    return room != 0 ? 1 : 0;
}

// Copies the texts one after another, each with a zero unit behind it, and restarts the page list.
// The result is the number of bytes this call added.
uint32_t KJResource::WriteText2Mem() {
    uint32_t before = m_writer.GetSize();
    bool room = true;
    for (size_t i = 0; i < m_segments.size(); ++i) {
        // Whole units only, so that every copy stays aligned.
        uint32_t bytes = m_texts[i].first / 2 * 2;
        // Once a text does not fit, the later ones are dropped too, even short ones, so the copied
        // segments always form an unbroken run from the first. A text of 10 bytes needs at least
        // 13 left.
        room = room && m_writer.Left() > bytes + 2;
        if (!room) {
            m_segments[i].copy = nullptr;
            m_segments[i].units = 0;
            continue;
        }
        const kjchar zero = 0;
        auto* copy = reinterpret_cast<kjchar*>(m_writer.Current());
        m_writer.WriteByte(m_texts[i].second, static_cast<int32_t>(bytes));
        m_writer.WriteWchar(&zero, 1);
        m_segments[i].copy = copy;
        m_segments[i].units = bytes / 2;
    }
    // The first page starts at the first copy. If there is none the entry is null, and ShowText
    // finds no segment for it and draws nothing.
    m_pages.assign(1, m_segments.empty() ? nullptr : m_segments[0].copy);
    m_allKnown = 0;
    return m_writer.GetSize() - before;
}

void KJResource::SetCurrPgIndex(int show) {
    if (m_type == KJRES_TEXT) {
        // At -1 the text is hidden, because ShowText returns before drawing.
        m_currPage = show == 1 ? 0 : -1;
    }
}

uint16_t KJResource::GetValidRtf(uint16_t k) const {
    for (size_t i = static_cast<size_t>(k) + 1; i < m_segments.size(); ++i) {
        if (m_segments[i].copy != nullptr) {
            return static_cast<uint16_t>(i);
        }
    }
    return kNoSegment;
}

uint16_t KJResource::SegmentOf(const kjchar* p) const {
    for (size_t i = 0; i < m_segments.size() && p != nullptr; ++i) {
        const _zTRTF& s = m_segments[i];
        // The terminator's place counts as inside, so an empty segment can still be found. The
        // next copy starts one unit further on, so a pointer never matches two segments.
        if (s.copy != nullptr && p >= s.copy && p <= s.copy + s.units) {
            return static_cast<uint16_t>(i);
        }
    }
    return kNoSegment;
}

uint8_t KJResource::FontSize(const _zTRTF& segment, int32_t limit) const {
    // Limiting the size to the rectangle's height lets the first line of a page pass the fit
    // check, which paging needs to move on. A size of 16 with a font step of 1 gives 18, or 15
    // when the limit is 15.
    int32_t size = segment.size + 2 * KJFontStep();
    return static_cast<uint8_t>(std::clamp(std::min(size, limit), 1, 255));
}

void KJResource::AddShowPage(kjchar* start) {
    // Only the last known page may add a successor; drawing an earlier page again must not append
    // a duplicate.
    if (m_currPage < 0 || static_cast<size_t>(m_currPage) + 1 != m_pages.size()) {
        return;
    }
    // No progress on this page: a further page would start at the same place.
    if (start == m_pages.back()) {
        m_allKnown = 1;
        return;
    }
    m_pages.push_back(start);
}

void KJResource::Show(KJScreenImage* surface) {
    if (surface == nullptr) {
        return;
    }
    switch (m_type) {
    case KJRES_TEXT:
        ShowText(surface);
        break;
    case KJRES_PICTURE:
    case KJRES_PICTURE2:
        if (m_picture) {
            _zTRECT src{0, 0, m_picture->width(), m_picture->height()};
            surface->draw(m_picture.get(), &m_rect, &src);
        }
        break;
    case KJRES_FILL:
        surface->FillRect(&m_rect, m_colour);
        break;
    default:
        break;
    }
}

// Draws the current page from its stored start, segment by segment. On a page whose end is not yet
// known the same pass also finds where the next page begins.
void KJResource::ShowText(KJScreenImage* surface) {
    const _zTRECT t{m_rect.x + 2, m_rect.y + 3, m_rect.w - 4, m_rect.h - 13};
    if (m_currPage < 0 || static_cast<size_t>(m_currPage) >= m_pages.size() || t.h <= 0 ||
        t.w <= 0) {
        return;
    }
    kjchar* p = m_pages[static_cast<size_t>(m_currPage)];
    uint16_t seg = SegmentOf(p);
    if (seg == kNoSegment) {
        return;
    }
    // True when a further start is stored or the text is known to end; the pass then draws only
    // and leaves the list alone.
    const bool endKnown = m_allKnown != 0 || static_cast<size_t>(m_currPage) + 1 < m_pages.size();
    _zTSIZE pen{0, 0};
    while (pen.h < t.h) {
        const _zTRTF& s = m_segments[seg];
        uint8_t size = FontSize(s, t.h);
        // Repeats the stop that the finding pass made at the bottom of the loop, where it stored
        // this segment as the next page's start.
        if (pen.h + size > t.h && endKnown) {
            break;
        }
        _zTFONT font{size, s.colour};
        int32_t consumed = 0;
        int32_t left = static_cast<int32_t>(s.copy + s.units - p);
        if (left > 0) {
            // The pen goes in and comes back, so the next segment continues where this one
            // stopped; consumed tells how many units were placed.
            pen = DrawText(surface, t, &font, p, consumed, 0, left, 2 * size / 5, pen, nullptr);
        }
        p += consumed;
        if (p < s.copy + s.units) {
            // The rectangle is full inside this segment: the next page starts here.
            if (!endKnown) {
                AddShowPage(p);
            }
            break;
        }
        uint16_t next = endKnown ? static_cast<uint16_t>(seg + 1) : GetValidRtf(seg);
        // No copied text follows, so this is the last page.
        if (next >= m_segments.size() || m_segments[next].copy == nullptr) {
            if (!endKnown) {
                m_allKnown = 1;
            }
            break;
        }
        seg = next;
        p = m_segments[seg].copy;
        // The next segment's line would not fit below the pen, so that segment opens the next
        // page, from its first unit.
        if (!endKnown && pen.h + FontSize(m_segments[seg], t.h) > t.h) {
            AddShowPage(p);
            break;
        }
    }
    DrawPageIcon(surface);
}

// Records the drawn icons in m_iconFlags: 1 for down, 2 for up, so a middle page has 3.
void KJResource::DrawPageIcon(KJScreenImage* surface) {
    m_iconFlags = 0;
    if (surface == nullptr || m_currPage < 0) {
        return;
    }
    size_t next = static_cast<size_t>(m_currPage) + 1;
    bool more = (next < m_pages.size() && m_pages[next] != nullptr) ||
                (m_allKnown == 0 && next == m_pages.size());
    if (more) {
        surface->draw(KJMagSkin(kDownIcon), m_downRect.x, m_downRect.y, nullptr);
        m_iconFlags |= 1;
    }
    if (m_currPage >= 1) {
        surface->draw(KJMagSkin(kUpIcon), m_upRect.x, m_upRect.y, nullptr);
        m_iconFlags |= 2;
    }
}

// Direction 1 goes forward and 0 back; another value changes nothing. A turn that is not possible
// goes to the first page and returns 0: with three pages known, forward from index 2 leads to 0.
// Forward reaches only starts that ShowText has already stored, so a page has to be drawn before
// it can be left this way.
int KJResource::IsTurnOverPage(int32_t direction) {
    int32_t known = static_cast<int32_t>(m_pages.size());
    if (direction == 1) {
        if (m_currPage >= 0 && m_currPage < known - 1 &&
            m_pages[static_cast<size_t>(m_currPage) + 1] != nullptr) {
            ++m_currPage;
            return 1;
        }
    } else if (direction == 0) {
        if (m_currPage > 0 && m_currPage < known) {
            --m_currPage;
            return 1;
        }
    } else {
        return 0;
    }
    m_currPage = 0;
    return 0;
}

int KJResource::IsTurnOverPage(int32_t x, int32_t y) {
    // The hit area is larger than the 10 by 9 icon: 12 further left, 9 above and 3 below, while
    // the right edge stays the same.
    const _zTRECT up{m_upRect.x - 12, m_upRect.y - 9, 22, 21};
    const _zTRECT down{m_downRect.x - 12, m_downRect.y - 9, 22, 21};
    if (IsInRect(up, x, y) == 1) {
        if (m_currPage > 0) {
            --m_currPage;
            return 1;
        }
        m_currPage = 0;
        // A press on the up icon of the first page gives 0, just as a miss does.
        return 0;
    }
    if (IsInRect(down, x, y) == 1) {
        return IsTurnOverPage(1);
    }
    return 0;
}

int KJResource::IsInRect(const _zTRECT& r, int32_t x, int32_t y) {
    // The edges are outside: from x 0 with width 22, the columns 1 to 21 count.
    return x > r.x && x < r.x + r.w && y > r.y && y < r.y + r.h ? 1 : 0;
}
