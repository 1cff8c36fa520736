/*
 * Reads an article page from its record and shows it in one of two ways. In page mode the areas
 * lie over the background picture, and keys and touches move a focus among them, select them or
 * zoom the picture. In continuous mode the areas are laid out one after another as flowing text
 * and pictures, cut into screens. Screens are discovered by drawing: showing the last known one
 * records where the next starts, so the keys can only reach a screen after the one before it was
 * shown. InitPage has to clear this state before ParseData fills it again.
 */
#include "magazine/KJContentPage.h"

#include "core/KJGeometry.h"
#include "core/KJImage.h"
#include "core/KJScreenImage.h"
#include "core/KJTextLayout.h"
#include "core/KJUserRecord.h"
#include "magazine/KJArea.h"
#include "magazine/KJDesign.h"
#include "magazine/KJMag.h"
#include "magazine/KJMagSkin.h"
#include "magazine/KJResource.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr uint32_t KJTAG_DESC = 0x43534544; // "DESC"
constexpr uint32_t KJTAG_ARIN = 0x4E495241; // "ARIN"
constexpr uint32_t KJTAG_GODS = 0x53444F47; // "GODS"
constexpr uint32_t KJTAG_ADGD = 0x44474441; // "ADGD"
constexpr uint16_t kFirstScreens = 12;
constexpr uint16_t kScreenStep = 8;
// Bytes of one table entry: the area's rectangle and the 4-byte offset of its chunk.
constexpr uint32_t kAreaEntry = 12;
constexpr uint32_t kUpIcon = 222;
constexpr uint32_t kDownIcon = 223;
constexpr kjchar kTab = 0x09;
constexpr uint8_t kRecordSelect = 2;
constexpr uint8_t kRecordZoom = 3;

_zTCONTPAGE EmptyScreen() { return {0, 0, KJResource::kNoSegment, 0, 0, nullptr}; }
} // namespace

KJContentPage::KJContentPage(KJMag* mag, KJScreenImage* surface) : KJPage(mag, surface) {
    ReAllocContPgSize(kFirstScreens);
}

KJContentPage::~KJContentPage() = default;

int KJContentPage::InitPage(uint8_t* record, uint32_t size) {
    if (record == nullptr) {
        KJUserRecord::GetInst()->EndRecord();
    }
    KJPage::InitPage(record, size);
    // With no screens known, the next ContModeShow starts the flow afresh. The table itself keeps
    // its capacity.
    m_screenCnt = 0;
    m_currScreen = kNoScreen;
    m_allKnown = 0;
    m_desc.reset();
    m_descBytes = 0;
    m_goodsCnt = 0;
    m_advertCnt = 0;
    m_screenRects.fill({});
    m_designRects.fill({});
    m_serials.fill(0);
    m_indent.fill(false);
    m_firstSerial = 0;
    for (auto& area : m_areas) {
        area.reset();
    }
    m_itemCnt = 0;
    return 1;
}

void KJContentPage::SetReadMode(uint32_t mode) {
    KJUserRecord::GetInst()->SetRecord(static_cast<uint8_t>(mode));
    KJPage::SetReadMode(mode);
}

void KJContentPage::UpdataMagSize() {
    _zTSIZE design{};
    if (m_mag != nullptr) {
        m_mag->GetMagSize(design);
    }
    for (uint16_t i = 0; i < m_itemCnt; ++i) {
        m_areas[i]->SetProportion(m_pageRect, {0, 0, design.w, design.h});
    }
}

// Walks the chunks by tag. The chunk parsers read their own length, while an unknown chunk is
// skipped by its length here. The result is 1 only if the header and the chunks parsed all
// succeeded, but a failed chunk does not stop the walk.
int KJContentPage::ParseData() {
    uint32_t tag = 0;
    uint32_t length = 0;
    m_reader.ReadDigit(tag);
    if (tag != KJTAG_PAGE) {
        return 0;
    }
    m_reader.ReadDigit(length);
    int ok = ParseHeader();
    while (m_reader.ReadDigit(tag) == 1) {
        if (tag == KJTAG_DESC) {
            ok &= ParsePageDesc();
        } else if (tag == KJTAG_ARIN) {
            ok &= ParseAreas();
            if (m_itemCnt > 0) {
                m_focus = 0;
                m_areas[0]->SetAreaOnFocus(1);
            }
        } else if (tag == KJTAG_GODS || tag == KJTAG_ADGD) {
            ok &= ParseGoodsInfo(tag);
            // Goods data ends the walk; ParseGoodsInfo itself looks for an advert list directly
            // behind the goods list.
            break;
        } else if (m_reader.ReadDigit(length) != 1 || m_reader.Skip(length) != 1) {
            // Lengths are unsigned and skips only go forward: one past the record ends the parse.
            break;
        }
    }
    // The usage record gets the first advert, cut to 16 bits, or else the first goods entry, or 0.
    // That is why it starts only after the chunks are read.
    uint16_t first = m_advertCnt > 0 ? static_cast<uint16_t>(m_adverts[0])
                                     : (m_goodsCnt > 0 ? m_goods[0].a : 0);
    KJUserRecord::GetInst()->StartRecord(m_mag == nullptr ? 0 : m_mag->GetMagID(), m_pageKind,
                                         static_cast<uint16_t>(m_pageId), first);
    return ok;
}

int KJContentPage::ParsePageDesc() {
    uint32_t length = 0;
    if (m_reader.ReadDigit(length) != 1) {
        return 0;
    }
    if (length == 0) {
        return 1;
    }
    // The chunk is cut to the record; a text that does not fit it is left empty.
    KJMemReader body = m_reader.Sub(m_reader.Position(), length);
    m_reader.Skip(length);
    uint32_t word = 0;
    uint32_t bytes = 0;
    if (body.ReadDigit(word) != 1 || body.ReadDigit(bytes) != 1 || bytes > body.Left()) {
        return 0;
    }
    // An odd last byte is dropped from the text but stays in m_descBytes: 7 bytes give 3 units and
    // a terminator.
    uint32_t units = bytes / 2;
    m_desc = std::make_unique<kjchar[]>(units + 1);
    memcpy(m_desc.get(), body.Current(), static_cast<size_t>(units) * 2);
    m_desc[units] = 0;
    m_descBytes = bytes;
    return 1;
}

// Works in two passes: first the whole table of rectangles and offsets, then the area chunks it
// points to. The text need is summed on the way, so the buffer is enlarged once, before the first
// copy is made.
int KJContentPage::ParseAreas() {
    uint32_t length = 0;
    if (m_reader.ReadDigit(length) != 1 || length == 0) {
        return 0;
    }
    const uint32_t tableAt = m_reader.Position();
    KJMemReader table = m_reader.Sub(tableAt, length);
    uint16_t count = 0;
    table.ReadDigit(count);
    _zTSIZE size{};
    if (m_mag != nullptr) {
        m_mag->GetMagSize(size);
    }
    const _zTRECT design{0, 0, size.w, size.h};
    // The page's tables hold 64 areas: the first are kept.
    const uint16_t kept = std::min(count, kMaxAreas);
    std::array<uint32_t, kMaxAreas> offsets{};
    for (uint16_t i = 0; i < kept; ++i) {
        _zTRECT r{};
        table.ReadRECT(r);
        m_designRects[i] = KJDesignClip(r, design);
        m_screenRects[i] = KJDesignToScreen(m_designRects[i], m_pageRect, design);
        table.ReadDigit(offsets[i]);
    }
    // Chunk offsets count from the start of the record, not of this table, hence a reader of its
    // own. It also leaves the position of m_reader alone.
    const KJMemReader record(m_record, m_recordSize);
    uint32_t units = 0;
    for (uint16_t i = 0; i < kept; ++i) {
        KJMemReader chunk = record.Chunk(offsets[i]);
        auto area = std::make_unique<KJArea>(chunk.Begin(), chunk.GetSize(), m_screenRects[i]);
        area->SetProportion(m_pageRect, design);
        area->ParseData();
        units += area->GetWcharCnt();
        m_serials[i] = area->GetAreaSN();
        m_areas[i] = std::move(area);
    }
    m_itemCnt = kept;
    // ContModeShow takes this serial as the index of the area the flow begins with.
    m_firstSerial = kept == 0 ? 0 : *std::min_element(m_serials.begin(), m_serials.begin() + kept);
    // Steps over the table by its stated count, not the kept one, or the walk would resume inside
    // it: 70 areas mean 2 + 12 * 70 = 842 bytes, though only 64 are kept. What follows the table
    // is read as further chunks.
    m_reader.Skip(std::min<uint32_t>(2 + kAreaEntry * count, length));
    if (static_cast<uint64_t>(units) * 2 > m_textCapacity) {
        ReAllocBufSize(units * 2);
    }
    return CopyTexts();
}

// Packs the texts of all areas back to back into the page's buffer. Each area gets the current
// position and room, and hands back the room left and the next position. The result of
// WriteText2Mem is therefore room here, unlike KJCatalogItem's method of that name, which returns
// the bytes written.
int KJContentPage::CopyTexts() {
    if (m_textWrite == nullptr || m_textRoom == 0) {
        return 0;
    }
    for (uint16_t i = 0; i < m_itemCnt; ++i) {
        KJArea& area = *m_areas[i];
        area.SetWriteMemPtr(m_textWrite, m_textRoom);
        m_textRoom = area.WriteText2Mem();
        m_textWrite = area.Get4KCurrPtr();
        m_textUnits += area.GetWcharCnt();
        uint16_t segments = 0;
        KJResource* main = area.GetMainRes(segments);
        const _zTRTF* first = main == nullptr ? nullptr : main->GetSegments();
        // Marks a text area whose first unit is a tab, so that the flow indents it. This reads the
        // copy and so must follow WriteText2Mem.
        m_indent[i] = area.GetAreaType(nullptr) == KJAREA_TEXT && first != nullptr &&
                      first->copy != nullptr && first->units > 0 && first->copy[0] == kTab;
    }
    return 1;
}

// Reads a goods list of 8-byte entries or an advert list of 4-byte ones; a goods body of 20 bytes
// gives 2 entries, and both lists are cut to kMaxGoods. After goods it reads one more tag and
// calls itself if that is the advert list, so it nests once at most.
int KJContentPage::ParseGoodsInfo(uint32_t tag) {
    uint32_t length = 0;
    if (m_reader.ReadDigit(length) != 1) {
        return 0;
    }
    KJMemReader body = m_reader.Sub(m_reader.Position(), length);
    m_reader.Skip(length);
    if (tag == KJTAG_GODS) {
        m_goodsCnt = static_cast<uint16_t>(std::min<uint32_t>(body.GetSize() / 8, kMaxGoods));
        for (uint16_t i = 0; i < m_goodsCnt; ++i) {
            body.ReadDigit(m_goods[i].a);
            body.ReadDigit(m_goods[i].b);
            body.ReadDigit(m_goods[i].id);
        }
        if (m_reader.ReadDigit(tag) != 1 || tag != KJTAG_ADGD) {
            return 1;
        }
        return ParseGoodsInfo(tag);
    }
    m_advertCnt = static_cast<uint16_t>(std::min<uint32_t>(body.GetSize() / 4, kMaxGoods));
    for (uint16_t i = 0; i < m_advertCnt; ++i) {
        body.ReadDigit(m_adverts[i]);
    }
    return 1;
}

int KJContentPage::Show(KJScreenImage* surface) {
    m_surface = surface;
    int shown = ShowBlackMap();
    if (shown == 0) {
        return 0;
    }
    if (m_readMode == READMODE_PAGE) {
        if (ValidFocus()) {
            m_areas[static_cast<size_t>(m_focus)]->Show(surface, {0, 0});
        }
    } else if (m_itemCnt > 0) {
        ContModeShow();
        // Must follow ContModeShow, which may just have recorded the next screen; the down icon
        // depends on that count.
        DrawPageIcon(surface);
    }
    return shown;
}

_zTRECT KJContentPage::GetFlowRect() const {
    _zTRECT r = KJRectZoomOut({0, 0, m_viewRect.w, m_viewRect.h}, {3, 16});
    r.w -= 10;
    return r;
}

// Describes a screen that begins at the first unit of area a. An index past the last area is
// allowed and gives an entry without content, so callers compare its area with m_itemCnt. A text
// area without segments keeps a null start and is passed over by the flow.
_zTCONTPAGE KJContentPage::AreaStart(uint16_t a) const {
    _zTCONTPAGE e = EmptyScreen();
    e.area = a;
    e.valid = 1;
    if (a >= m_itemCnt) {
        return e;
    }
    e.kind = m_areas[a]->GetAreaType(&e.main);
    uint16_t segments = 0;
    KJResource* main = m_areas[a]->GetMainRes(segments);
    if (e.kind == KJAREA_TEXT && main != nullptr && segments > 0 && main->GetSegments()) {
        e.segment = 0;
        e.start = main->GetSegments()[0].copy;
    }
    return e;
}

const _zTCONTPAGE* KJContentPage::GetScreen(uint16_t k) const {
    return k < m_screenCnt ? &m_screens[k] : nullptr;
}

// Moves the known screens to a table of n entries and blanks the rest. A smaller n drops the
// screens past it.
void KJContentPage::ReAllocContPgSize(uint16_t n) {
    auto table = std::make_unique<_zTCONTPAGE[]>(n);
    for (uint16_t i = 0; i < n; ++i) {
        table[i] = i < m_screenCnt ? m_screens[i] : EmptyScreen();
    }
    m_screens = std::move(table);
    m_screenCap = n;
    m_screenCnt = std::min(m_screenCnt, n);
}

// Records the start of the next screen, but only while the last known one is shown. With screen 0
// of 1, 0 + 1 equals the count and a second is added; drawing screen 0 again finds 1 against 2 and
// adds nothing, so redraws make no duplicates.
void KJContentPage::AddScreen(const _zTCONTPAGE& start) {
    if (m_currScreen + 1 != m_screenCnt || m_allKnown != 0) {
        return;
    }
    if (m_screenCnt == m_screenCap) {
        // The capacity has 16 bits, so growth stops where another step of 8 would wrap to a small
        // number.
        if (m_screenCap > UINT16_MAX - kScreenStep) {
            return;
        }
        ReAllocContPgSize(static_cast<uint16_t>(m_screenCap + kScreenStep));
    }
    m_screens[m_screenCnt] = start;
    m_screens[m_screenCnt].valid = 1;
    ++m_screenCnt;
}

// Reaching the end of the areas settles the screen count only when the last known screen is the
// one being drawn.
void KJContentPage::PageComplete() {
    if (m_currScreen + 1 == m_screenCnt) {
        m_allKnown = 1;
    }
}

// Draws the current screen from its stored start and goes on through the areas in index order
// until the flow rectangle is full or the areas run out. The first case ends in AddScreen with the
// place to resume, the second in PageComplete.
void KJContentPage::ContModeShow() {
    if (m_surface == nullptr || m_itemCnt == 0) {
        return;
    }
    const _zTRECT R = GetFlowRect();
    const uint8_t step = KJFontStep();
    if (m_screenCnt == 0) {
        // A page whose smallest serial number is no area's index starts at area 0.
        m_screens[0] = AreaStart(m_firstSerial < m_itemCnt ? m_firstSerial : 0);
        m_screenCnt = 1;
        m_currScreen = 0;
    }
    if (m_currScreen >= m_screenCnt) {
        m_currScreen = 0;
    }
    _zTCONTPAGE at = m_screens[m_currScreen];
    // Stays true until one area is finished on this screen; the picture branch needs it to get
    // past a picture too tall for any screen.
    bool screenStart = true;
    // The pen is relative to R: w is the place in the current line, h the top of that line.
    _zTSIZE pen{0, 0};
    while (pen.h < R.h) {
        if (at.area >= m_itemCnt) {
            PageComplete();
            return;
        }
        KJArea& area = *m_areas[at.area];
        uint16_t segments = 0;
        KJResource* main = area.GetMainRes(segments);
        const _zTRTF* segs = main == nullptr ? nullptr : main->GetSegments();
        const _zTCOLOR back = area.GetBackColor(KJArea::kNone);
        if (at.kind == KJAREA_TEXT && segs != nullptr && at.segment < segments &&
            at.start != nullptr) {
            // Each font step adds 2 to the size, held to what 8 bits can carry: size 16 at step 2
            // becomes 20.
            const uint8_t firstZ = static_cast<uint8_t>(std::min(255, segs[0].size + 2 * step));
            // Only the true beginning of an area is indented. A screen that resumes in the middle
            // of the text has another start and gets none.
            const bool indent = m_indent[at.area] && at.start == segs[0].copy && pen.w == 0;
            // The area's colour covers what is left of the flow height, or the whole view at the
            // top of a screen. If an indented first line no longer fits, the fill runs to the
            // bottom of the view instead.
            _zTRECT fill{m_viewRect.x, R.y + pen.h, m_viewRect.w, R.h - pen.h};
            if (pen.h == 0) {
                fill = m_viewRect;
            } else if (indent && firstZ >= R.h - pen.h) {
                fill.h = m_viewRect.y + m_viewRect.h - fill.y;
            }
            m_surface->FillRect(&fill, back);
            if (indent) {
                _zTFONT font{firstZ, segs[0].colour};
                _zTPOINT tab{0, 0};
                m_surface->GetTextSize(kTab, &font, tab);
                pen.w += 3 * tab.x;
            }
            uint8_t z = firstZ;
            // Segments differ in size and colour but run on in the same line, because the pen is
            // carried from one to the next. The loop ends when the last segment with a copy is
            // used up, or when the screen is full.
            while (true) {
                const _zTRTF& s = segs[at.segment];
                z = static_cast<uint8_t>(std::min(255, s.size + 2 * step));
                _zTFONT font{z, s.colour};
                kjchar* end = s.copy + s.units;
                int32_t consumed = 0;
                if (at.start < end) {
                    pen = DrawText(m_surface, R, &font, at.start, consumed, 0,
                                   static_cast<int32_t>(end - at.start), 2 * z / 5, pen, nullptr);
                }
                at.start += consumed;
                bool finished = at.start >= end;
                // Moves on before the check for room below, so a screen that ends exactly with a
                // segment resumes at the next one's first unit.
                if (finished && at.segment + 1 < segments &&
                    segs[at.segment + 1].copy != nullptr) {
                    ++at.segment;
                    at.start = segs[at.segment].copy;
                    finished = false;
                } else if (finished) {
                    break;
                }
                // Nothing laid out in room left means the rest goes to the next screen.
                if (pen.h + z >= R.h || consumed == 0) {
                    AddScreen(at);
                    return;
                }
            }
            // Closes a line left half full, adding two fifths of the size as spacing: size 20
            // moves the pen down by 20 + 8 = 28.
            if (pen.w != 0) {
                pen = {0, pen.h + z + 2 * z / 5};
            }
        } else if (at.kind == KJAREA_PICTURE || at.kind == KJAREA_REGION) {
            if (pen.w != 0) {
                pen = {0, pen.h + 17};
            }
            KJImage* picture = at.kind == KJAREA_PICTURE && main != nullptr ? main->GetPicture()
                                                                            : nullptr;
            const int32_t pw = picture == nullptr ? 0 : picture->width();
            const int32_t ph = picture == nullptr ? 0 : picture->height();
            // A picture is begun only if more than a quarter of its height fits. With R.h 400, the
            // pen at 350 and a height of 160, 350 + 40 is below 400, so its top 50 rows are drawn
            // here and the next screen shows it again from the top.
            if (picture != nullptr && pen.h + ph / 4 < R.h) {
                _zTRECT src{0, 0, std::min(pw, R.w), std::min(ph, R.h - pen.h)};
                int32_t x = 0;
                // A picture wider than the flow is cropped evenly on both sides, a narrower one is
                // centred: 500 in a width of 300 starts at source column 100.
                if (pw > R.w) {
                    src.x = (pw - R.w) / 2;
                } else {
                    x = (R.w - pw) / 2;
                }
                // One taller than a whole screen shows its middle, but only at the top of a
                // screen; elsewhere its upper part is drawn.
                if (ph > R.h && pen.h == 0) {
                    src.y = (ph - R.h) / 2;
                }
                m_surface->draw(picture, R.x + x, R.y + pen.h, &src);
            }
            pen = {0, pen.h + ph + 5};
            if (pen.h > R.h) {
                // A picture that overruns although it opened the screen would overrun the next one
                // too, so the flow goes on with the following area. Otherwise at still names the
                // picture, which then opens the next screen.
                if (screenStart) {
                    at = AreaStart(static_cast<uint16_t>(at.area + 1));
                    if (at.area >= m_itemCnt) {
                        PageComplete();
                        return;
                    }
                }
                AddScreen(at);
                return;
            }
        }
        screenStart = false;
        at = AreaStart(static_cast<uint16_t>(at.area + 1));
        if (at.area >= m_itemCnt) {
            PageComplete();
            return;
        }
        if (pen.h >= R.h) {
            AddScreen(at);
            return;
        }
    }
    AddScreen(at);
}

void KJContentPage::DrawPageIcon(KJScreenImage* surface) {
    if (surface == nullptr || m_currScreen == kNoScreen) {
        return;
    }
    const _zTRECT& s = m_iconStrip;
    if (m_currScreen + 1 < m_screenCnt) {
        surface->draw(KJMagSkin(kDownIcon), s.x, s.y + s.h - 10, nullptr);
    }
    if (m_currScreen > 0) {
        surface->draw(KJMagSkin(kUpIcon), s.x, s.y, nullptr);
    }
}

uint8_t KJContentPage::Kind(uint16_t i) const {
    return i < m_itemCnt ? m_areas[i]->GetAreaType(nullptr) : uint8_t{KJAREA_NONE};
}

// Searches from the focus in steps of +1 or -1, passing over regions; -1 when that side has no
// other area.
int32_t KJContentPage::NextReadable(int32_t step) const {
    for (int32_t i = m_focus + step; i >= 0 && i < m_itemCnt; i += step) {
        if (Kind(static_cast<uint16_t>(i)) != KJAREA_REGION) {
            return i;
        }
    }
    return -1;
}

// Gives focus to the new area but does not take it from the old one; callers do that first. A
// negative index leaves the page without focus.
void KJContentPage::MoveFocus(int32_t to, bool select) {
    m_focus = to;
    if (to < 0) {
        return;
    }
    KJArea& area = *m_areas[static_cast<size_t>(to)];
    area.SetAreaOnFocus(1);
    if (select) {
        area.SetAreaSelect(1);
    }
}

// The focused area gets the move first and may use it up itself. Only then does focus pass to the
// next readable area, which is selected if the old one was; the status is read before the focus is
// taken away for that reason. In a zoomed page no other area is chosen.
int KJContentPage::StepFocus(int32_t step) {
    KJArea& area = *m_areas[static_cast<size_t>(m_focus)];
    if ((step > 0 ? area.MoveDown() : area.MoveUp()) == 1) {
        return 1;
    }
    const bool selected = area.GetAreaStatus() == KJAREA_SELECTED;
    area.SetAreaOnFocus(0);
    if (m_zoomed != 0) {
        return 1;
    }
    MoveFocus(NextReadable(step), selected);
    return 1;
}

int KJContentPage::KeyDOWN() {
    if (m_readMode == READMODE_CONTINUOUS) {
        if (m_currScreen == kNoScreen || m_currScreen + 1 >= m_screenCnt) {
            return 0;
        }
        ++m_currScreen;
        return 1;
    }
    if (!ValidFocus()) {
        if (m_itemCnt == 0) {
            return 0;
        }
        MoveFocus(0, false);
        return 1;
    }
    return StepFocus(1);
}

int KJContentPage::KeyUP() {
    if (m_readMode == READMODE_CONTINUOUS) {
        if (m_currScreen == kNoScreen || m_currScreen == 0 || m_currScreen >= m_screenCnt) {
            return 0;
        }
        --m_currScreen;
        return 1;
    }
    if (m_focus == -1 && m_itemCnt > 0) {
        MoveFocus(m_itemCnt - 1, false);
        return 0;
    }
    if (!ValidFocus()) {
        return 0;
    }
    return StepFocus(-1);
}

// Toggles the focused area between focused and selected. Without a focus the key switches the zoom
// instead.
int KJContentPage::KeySELECT() {
    if (!ValidFocus()) {
        return ZoomRead();
    }
    KJArea& area = *m_areas[static_cast<size_t>(m_focus)];
    switch (area.GetAreaStatus()) {
    case KJAREA_FOCUSED:
        area.SetAreaSelect(1);
        KJUserRecord::GetInst()->SetRecord(kRecordSelect);
        return 1;
    case KJAREA_SELECTED:
        area.SetAreaSelect(0);
        return 1;
    default:
        return 0;
    }
}

// Finds the area under a point, looking at no more than two overlapping ones. Zoomed, the areas
// are compared in design coordinates, so the view's offset is added: (50, 60) with an offset of
// (100, 200) tests (150, 260). The selected area is the exception, as its current rectangle is
// compared with the plain point.
int32_t KJContentPage::PickHit(int32_t x, int32_t y, bool zoomed) {
    const _zTPOINT at{x + m_bigPoint[0].x, y + m_bigPoint[0].y};
    int32_t hits[2] = {-1, -1};
    int found = 0;
    for (uint16_t i = 0; i < m_itemCnt && found < 2; ++i) {
        KJArea& area = *m_areas[i];
        bool hit = false;
        if (!zoomed) {
            hit = KJPage::IsInRect(area.GetAreaRect(), x, y) == 1;
        } else if (i == m_focus && area.GetAreaStatus() == KJAREA_SELECTED) {
            hit = InArea(x, y, area.GetCurrStatusRect()) == 1;
        } else {
            hit = InArea(at, m_designRects[i]) == 1;
        }
        if (hit) {
            hits[found++] = i;
        }
    }
    if (found < 2) {
        return hits[0];
    }
    // Of two overlapping areas the later one wins, unless its current rectangle is empty.
    _zTRECT later = m_areas[static_cast<size_t>(hits[1])]->GetCurrStatusRect();
    return later.w == 0 || later.h == 0 ? hits[0] : hits[1];
}

int KJContentPage::Focus(int32_t x, int32_t y) {
    // The focused area's current rectangle is asked first, so it keeps the touch where it covers
    // other areas.
    if (m_zoomed == 0 && ValidFocus() &&
        KJPage::IsInRect(m_areas[static_cast<size_t>(m_focus)]->GetCurrStatusRect(), x, y) == 1) {
        return m_focus;
    }
    return PickHit(x, y, m_zoomed != 0);
}

int KJContentPage::MouseDOWN(int32_t x, int32_t y) {
    if (m_readMode == READMODE_CONTINUOUS) {
        return FlowMouseDOWN(x, y);
    }
    const int32_t hit = Focus(x, y);
    // A touch on nothing, or on a region, drops the focus; the result is 1 only if there was one
    // to drop.
    if (hit < 0 || Kind(static_cast<uint16_t>(hit)) == KJAREA_REGION) {
        const bool had = ValidFocus();
        if (had) {
            m_areas[static_cast<size_t>(m_focus)]->SetAreaOnFocus(0);
        }
        m_focus = -1;
        return had ? 1 : 0;
    }
    if (hit == m_focus) {
        KJArea& area = *m_areas[static_cast<size_t>(hit)];
        // A touch on the area already in focus is first offered as a page turn, and changes its
        // status only if it was not one.
        if (area.IsTurnOverPage(x, y) != 1) {
            area.SetStatus(1);
        }
        return 1;
    }
    if (ValidFocus()) {
        m_areas[static_cast<size_t>(m_focus)]->SetAreaOnFocus(0);
    }
    MoveFocus(hit, true);
    return 1;
}

int KJContentPage::FlowMouseDOWN(int32_t x, int32_t y) {
    const _zTRECT& s = m_iconStrip;
    const _zTRECT up{s.x - 12, s.y - 5, 22, 22};
    // The touch boxes are larger than the icons and lie around them. With the strip at y 40 and
    // 200 high, the down icon is drawn at 230 and its box runs from 223 to 245.
    const _zTRECT down{s.x - 12, s.y + s.h - 17, 22, 22};
    if (InArea(x, y, up) == 1) {
        if (m_currScreen != kNoScreen && m_currScreen > 0 && m_currScreen < m_screenCnt) {
            --m_currScreen;
            return 1;
        }
        m_currScreen = m_screenCnt > 0 ? 0 : kNoScreen;
        return 0;
    }
    if (InArea(x, y, down) == 1) {
        if (m_currScreen != kNoScreen && m_currScreen + 1 < m_screenCnt) {
            ++m_currScreen;
            return 1;
        }
        m_currScreen = m_screenCnt > 0 ? 0 : kNoScreen;
        return 0;
    }
    return 0;
}

int KJContentPage::ZoomRead() {
    if (m_readMode == READMODE_CONTINUOUS || !m_backMap) {
        return 0;
    }
    // Zooming needs a picture larger than the page in at least one direction.
    if (m_backMap->width() <= m_pageRect.w && m_backMap->height() <= m_pageRect.h) {
        return 0;
    }
    // Has to come before the loop, which reads the new m_zoomed and m_bigPoint to choose between
    // design rectangles shifted by the view and plain screen rectangles.
    SetBigShow(m_zoomed == 0 ? 1 : 0);
    for (uint16_t i = 0; i < m_itemCnt; ++i) {
        KJArea& area = *m_areas[i];
        area.SetZoomShow(static_cast<int>(m_zoomed));
        if (m_zoomed != 0) {
            area.SetAreaRect(m_designRects[i], m_bigPoint[0]);
        } else {
            area.SetAreaRect(m_screenRects[i], {0, 0});
        }
    }
    if (m_zoomed != 0) {
        KJUserRecord::GetInst()->SetRecord(kRecordZoom);
    }
    return 1;
}

// In a zoomed page, lets the focus follow the view: the first area that holds the point
// m_bigPoint[1] plus m_bigPoint[0] gets it. Returns 1 if there is one, else clears the focus.
int KJContentPage::IsInArea() {
    if (m_zoomed == 0) {
        return 0;
    }
    const _zTPOINT at = KJPointAdd(m_bigPoint[1], m_bigPoint[0]);
    int32_t found = -1;
    for (uint16_t i = 0; i < m_itemCnt; ++i) {
        m_areas[i]->SetAreaRect(m_designRects[i], m_bigPoint[0]);
        // The loop runs on after a hit because the remaining areas still need their rectangles
        // moved with the view.
        if (found >= 0) {
            continue;
        }
        if (InArea(at, m_designRects[i]) == 1) {
            found = i;
        } else if (m_areas[i]->GetAreaStatus() != KJAREA_IDLE) {
            m_areas[i]->SetAreaOnFocus(0);
        }
    }
    // The loop clears only missed areas before the hit, so a focused one behind it is cleared
    // here.
    if (ValidFocus() && m_focus != found) {
        m_areas[static_cast<size_t>(m_focus)]->SetAreaOnFocus(0);
    }
    if (found < 0) {
        m_focus = -1;
        return 0;
    }
    // Only an idle area is given focus; one already selected keeps its selection while the view
    // moves over it.
    if (m_areas[static_cast<size_t>(found)]->GetAreaStatus() == KJAREA_IDLE) {
        m_areas[static_cast<size_t>(found)]->SetAreaOnFocus(1);
    }
    m_focus = found;
    return 1;
}

int KJContentPage::AllAreaOnFocusShow(KJScreenImage* surface, int flag) {
    if (flag == 0 || surface == nullptr) {
        return 0;
    }
    for (uint16_t i = 0; i < m_itemCnt; ++i) {
        m_areas[i]->ShowEye(surface);
    }
    return 1;
}

// 1 as soon as one area is selected, else 0; mere focus does not count.
int KJContentPage::GetAreaStatus() const {
    for (uint16_t i = 0; i < m_itemCnt; ++i) {
        if (m_areas[i]->GetAreaStatus() == KJAREA_SELECTED) {
            return 1;
        }
    }
    return 0;
}
