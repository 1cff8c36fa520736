/*
 * Reads a page that lists entries from its record, draws them as rows with one expanded focus box,
 * and turns keys and clicks into scrolling or a jump to an entry's page. InitPage resets the
 * state, ParseData reads style, columns and entries and copies their texts into the page's buffer,
 * and Show must run before clicks are tested because it places the box of the focused item.
 * m_focus is an index into all items, or -1 for none, and m_top is the item in the first row.
 * Scrolling changes just these two, and the next Show paints the result.
 */
#include "magazine/KJCatalog.h"

#include "core/KJGeometry.h"
#include "core/KJScreenImage.h"
#include "core/KJTextLayout.h"
#include "core/kjstr.h"
#include "magazine/KJMag.h"
#include "magazine/KJMagSkin.h"

#include <algorithm>
#include <cstring>

namespace {
// The style block is read and skipped with this fixed size, whatever length its header gives.
constexpr uint32_t kStyleBytes = 76;
constexpr uint32_t kUpIcon = 222;
constexpr uint32_t kDownIcon = 223;
constexpr uint32_t kGoButton = 71;
constexpr uint32_t kGoMask = 72;
// Page ids handed to the page list in one call.
constexpr uint32_t kIdRun = 255;

// A negative value gives an empty string, by which ShowRow and ShowFocus know to draw no number.
// The callers' 12 units hold the 10 digits of the largest 32-bit value and the terminator.
void Number(int32_t value, kjchar* out) {
    out[0] = 0;
    if (value >= 0) {
        KJI2W(static_cast<uint32_t>(value), out, 10);
    }
}
} // namespace

KJCatalog::KJCatalog(KJMag* mag, KJScreenImage* surface) : KJPage(mag, surface) {}

KJCatalog::~KJCatalog() = default;

// A size of 0 in the record becomes 1, so no font of height 0 is asked for.
_zTFONT KJCatalog::FontOf(const _zTCATALOG_TEXTSTYLE& style) {
    return {static_cast<uint8_t>(std::max<uint8_t>(style.size, 1)), style.colour};
}

int KJCatalog::InitPage(uint8_t* record, uint32_t size) {
    KJPage::InitPage(record, size);
    m_writer.Set(m_textWrite, m_textRoom);
    if (m_mag != nullptr) {
        m_mag->SetCataItemGotoResult(KJGOTO_NONE);
    }
    m_top = 0;
    // One row is the least the page works with; this value stays if the record brings no style
    // block.
    m_rows = 1;
    m_style = {};
    m_items.clear();
    m_hasColumns = 0;
    m_columns.clear();
    return 1;
}

// Returns 0 if the record does not start with the expected tag, otherwise what ParseHeader
// returned. The blocks are read in the order style, columns, entries, and the column block may be
// absent. Columns must come before entries, because each entry is created with the knowledge
// whether there are columns.
int KJCatalog::ParseData() {
    uint32_t tag = 0;
    uint32_t length = 0;
    m_reader.ReadDigit(tag);
    if (tag != KJTAG_CONT) {
        return 0;
    }
    m_reader.ReadDigit(length);
    int picture = ParseHeader();
    m_reader.ReadDigit(tag);
    m_reader.ReadDigit(length);
    if (tag == KJTAG_CTYP && length != 0) {
        ParserStyle();
    }
    m_reader.ReadDigit(tag);
    m_reader.ReadDigit(length);
    // Taken before the reader moves on, so body still covers this block after the skip below.
    KJMemReader body = m_reader.Sub(m_reader.Position(), length);
    if (tag == KJTAG_COLM) {
        m_hasColumns = 1;
        if (length != 0) {
            ParserColumn(body);
        }
        m_reader.Skip(length);
    }
    // Without columns the block just read may already be the entries; otherwise it is passed over
    // and the next one is tried.
    if (m_hasColumns == 0 && tag == KJTAG_CINX && length != 0) {
        ParserMenus(body);
    } else {
        if (m_hasColumns == 0) {
            m_reader.Skip(length);
        }
        m_reader.ReadDigit(tag);
        m_reader.ReadDigit(length);
        if (tag == KJTAG_CINX && length != 0) {
            ParserMenus(m_reader.Sub(m_reader.Position(), length));
        }
    }
    // A column block that yields no column gets a single one holding all the items and named after
    // the magazine. Its slots are filled here, so CopyTexts finds no empty one to enter an item a
    // second time.
    if (m_hasColumns != 0 && m_columns.empty() && !m_items.empty()) {
        Column all;
        all.id = 0;
        for (uint16_t i = 0; i < m_items.size(); ++i) {
            all.entries.push_back(i);
        }
        const kjchar* name = m_mag == nullptr ? nullptr : m_mag->GetMagName();
        all.rawBytes = static_cast<uint32_t>(2 * kjstrlen(name));
        all.raw = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(name));
        m_columns.push_back(all);
    }
    // Comes last, since it needs the columns and the items complete to measure their texts and
    // link them.
    CopyTexts();
    return picture;
}

void KJCatalog::ParserStyle() {
    KJMemReader r = m_reader.Sub(m_reader.Position(), kStyleBytes);
    m_reader.Skip(kStyleBytes);
    r.ReadRECT(m_style.rect);
    r.ReadDigit(m_style.leftInset);
    r.ReadDigit(m_style.topOffset);
    r.ReadColor(m_style.separator);
    r.ReadColor(m_style.colour2);
    r.ReadDigit(m_style.rowHeight);
    r.ReadColor(m_style.focusFill);
    r.ReadColor(m_style.focusBorder);
    r.ReadDigit(m_style.word);
    // Rows are drawn with styles 0 to 2 (number, first text, title) and the focus box with 3 to 6
    // (the same three and the brief).
    for (_zTCATALOG_TEXTSTYLE& s : m_style.styles) {
        r.ReadColor(s.colour);
        r.ReadDigit(s.size);
        r.ReadDigit(s.second);
    }
    FitStyle();
}

// Scales the list rectangle from the magazine's design size to the page, pulls it inside the page
// and derives the row count and the icon strip from it. The steps build on each other: scaling
// first, then position, then size, since rows and strip need the final rectangle.
void KJCatalog::FitStyle() {
    const int32_t W = m_pageRect.w;
    const int32_t H = m_pageRect.h;
    _zTSIZE design{0, 0};
    if (m_mag != nullptr) {
        m_mag->GetMagSize(design);
    }
    _zTRECT& r = m_style.rect;
    // A zero design size is not scaled from.
    if (design.w != 0 && design.w != W) {
        // The product is formed in 64 bits so that it cannot overflow. With a design width of 480
        // on a page 320 wide, a width of 240 becomes 320 * 240 / 480 = 160.
        r.w = static_cast<int32_t>(int64_t{W} * r.w / design.w);
        r.x = static_cast<int32_t>(int64_t{W} * r.x / design.w);
    }
    if (design.h != 0 && design.h != H) {
        r.h = static_cast<int32_t>(int64_t{H} * r.h / design.h);
        r.y = static_cast<int32_t>(int64_t{H} * r.y / design.h);
    }
    if (2 * r.x > W) {
        r.x = 2;
    }
    if (r.y > 3 * H / 5) {
        r.y = H / 3;
    }
    if (r.w < W / 2) {
        r.w = W - r.x - 4;
    }
    // A list that sticks out is moved left if it fits with a margin of 4, otherwise narrowed. On a
    // page 320 wide, x = 100 and w = 250 end at 350, so x becomes 320 - 250 - 4 = 66. The height
    // below is handled alike.
    if (r.x + r.w > W) {
        if (r.w < W - 4) {
            r.x = W - r.w - 4;
        } else {
            r.w = W - r.x - 5;
        }
    }
    if (r.y + r.h > H) {
        if (r.h < H - 4) {
            r.y = H - r.h - 4;
        } else {
            r.h = H - r.y - 16;
        }
    }
    if (r.w < 4 * m_style.leftInset) {
        m_style.leftInset = 5;
    }
    // A row of height 0 cannot be counted; at least one row shows.
    m_style.rowHeight = std::max<uint16_t>(m_style.rowHeight, 1);
    // The division drops a row that fits only in part: a height of 200 with an offset of 20 and
    // rows of 45 gives 4.
    m_rows = std::max(1, (r.h - m_style.topOffset) / m_style.rowHeight);
    // The strip is 10 wide and ends 2 pixels before the list's right edge. It keeps 16 pixels free
    // at the top of the page, and the cut below does the same at the bottom.
    m_iconStrip = {r.x + r.w - 12, std::max(r.y + m_style.topOffset + 1, 16), 10,
                   m_style.rowHeight * m_rows};
    if (m_iconStrip.y + m_iconStrip.h + 16 > H) {
        m_iconStrip.h = H - m_iconStrip.y - 16;
    }
}

// Reads the table of columns first and the names in a second pass, because the names lie elsewhere
// and are reached by offset. Name offsets count from the start of m_reader, not of body.
void KJCatalog::ParserColumn(KJMemReader body) {
    uint16_t count = 0;
    body.ReadDigit(count);
    count = std::min(count, kMaxColumns);
    std::vector<uint32_t> nameOffsets(count);
    m_columns.resize(count);
    for (uint16_t k = 0; k < count; ++k) {
        uint16_t entries = 0;
        body.ReadDigit(m_columns[k].id);
        body.ReadDigit(entries);
        body.ReadDigit(nameOffsets[k]);
        // The slots are only reserved here; CopyTexts puts the item indexes in once the entries
        // are known.
        m_columns[k].entries.assign(std::min(entries, kMaxEntries), kEmptySlot);
    }
    for (uint16_t k = 0; k < count; ++k) {
        KJMemReader block = m_reader.Sub(nameOffsets[k], UINT32_MAX);
        uint32_t tag = 0;
        uint32_t bytes = 0;
        block.ReadDigit(tag);
        block.ReadDigit(bytes);
        // A name the record cannot hold is empty.
        if (bytes != 0 && bytes <= block.Left()) {
            // An odd byte count is cut to whole units, 7 to 6. raw points into the record, which
            // therefore has to stay until CopyTexts has run.
            m_columns[k].rawBytes = bytes / 2 * 2;
            m_columns[k].raw = block.Current();
        }
    }
}

// Creates the items through their offsets and sums up their text units, which CopyTexts needs to
// size the buffer. The items are given the address of m_style, so they share the page's style.
void KJCatalog::ParserMenus(KJMemReader body) {
    uint16_t count = 0;
    body.ReadDigit(count);
    count = std::min(count, kMaxEntries);
    std::vector<uint32_t> offsets(count);
    for (uint32_t& offset : offsets) {
        body.ReadDigit(offset);
    }
    for (uint16_t i = 0; i < count; ++i) {
        KJMemReader entry = m_reader.Chunk(offsets[i]);
        auto item = std::make_unique<KJCatalogItem>(entry.Begin(), entry.GetSize(), &m_style,
                                                    static_cast<int>(m_hasColumns));
        item->ParseInfo();
        m_textUnits += item->GetWcharCnt();
        // An entry without pages, or a page without a magazine, gets -1, and then no number is
        // drawn for it.
        item->SetItemPageIndex(static_cast<int16_t>(
            item->GetPageCount() == 0 || m_mag == nullptr ? -1
                                                          : m_mag->GetArticleIndex(item->Get1stPageID())));
        // Item indexes count from 1, unlike the positions in m_items.
        item->SetItemIndex(static_cast<int16_t>(i + 1));
        m_items.push_back(std::move(item));
    }
    m_itemCnt = static_cast<uint16_t>(m_items.size());
}

void KJCatalog::CopyTexts() {
    // Every text is measured before anything is copied, so the buffer grows at most once and no
    // copy is left in a buffer that was replaced.
    uint64_t units = m_textUnits;
    for (const Column& c : m_columns) {
        // The 2 bytes more are the terminator: a name of 10 bytes takes 6 units.
        units += (c.rawBytes + 2) / 2;
    }
    if (2 * units + 2 > m_textCapacity || m_textRoom == 0) {
        ReAllocBufSize(static_cast<uint32_t>(std::min<uint64_t>(2 * units + 2, UINT32_MAX)));
    }
    // Set only after the possible reallocation, so that the writer starts in the buffer now in
    // use.
    m_writer.Set(m_textWrite, m_textRoom);
    const kjchar zero = 0;
    for (Column& c : m_columns) {
        if (c.raw != nullptr && m_writer.Left() >= c.rawBytes + 2) {
            // The address is taken before writing, because the writer's current position moves on
            // with each write.
            auto* copy = reinterpret_cast<kjchar*>(m_writer.Current());
            m_writer.WriteByte(c.raw, static_cast<int32_t>(c.rawBytes));
            m_writer.WriteWchar(&zero, 1);
            // The length leaves out the terminator. A name that did not fit is left as it was.
            c.name = {c.rawBytes / 2, copy};
        }
        c.raw = nullptr;
    }
    for (uint16_t i = 0; i < m_items.size(); ++i) {
        KJCatalogItem& item = *m_items[i];
        item.SetWriteMemPtr(m_writer.Current(), m_writer.Left());
        // The item writes into the buffer by itself, so the writer has to be moved past those
        // bytes before the next one.
        m_writer.Seek(static_cast<int32_t>(m_writer.GetSize() + item.WriteText2Mem()),
                      KJMEM_FROM_START);
        if (m_hasColumns == 0 || item.GetColumnID() == KJCatalogItem::kNoColumn) {
            continue;
        }
        // If two columns have the same id, the first one gets the items.
        auto column = std::find_if(m_columns.begin(), m_columns.end(),
                                   [&](const Column& c) { return c.id == item.GetColumnID(); });
        if (column == m_columns.end()) {
            item.SetColumnData({0, nullptr});
            continue;
        }
        item.SetColumnData(column->name);
        // Items take the empty slots in their own order. When a column is full, a further item
        // still carries its name but is not listed in it.
        auto slot = std::find(column->entries.begin(), column->entries.end(), kEmptySlot);
        if (slot != column->entries.end()) {
            *slot = i;
        }
    }
    // The page's own position and room are brought up to date, so later texts go behind these.
    m_textWrite = m_writer.Current();
    m_textRoom = m_writer.Left();
}

// Returns 0 and leaves info alone for a k out of range. Empty slots give a default entry instead
// of being left out, so positions in info.entries match the column's slots.
int KJCatalog::GetColInfo(ColumnItemInfo& info, int16_t k) const {
    if (k < 0 || k >= static_cast<int32_t>(m_columns.size())) {
        return 0;
    }
    const Column& column = m_columns[static_cast<size_t>(k)];
    info.name = column.name;
    info.entryCount = static_cast<uint16_t>(column.entries.size());
    info.entries.assign(column.entries.size(), ColumnEntryInfo{});
    for (size_t slot = 0; slot < column.entries.size(); ++slot) {
        const KJCatalogItem* item = GetItem(column.entries[slot]);
        if (item == nullptr) {
            continue;
        }
        ColumnEntryInfo& e = info.entries[slot];
        e.pageCount = static_cast<uint16_t>(item->GetPageCount());
        const uint32_t* ids = item->GetItemPageVec();
        if (ids != nullptr) {
            e.pageIds.assign(ids, ids + item->GetPageCount());
        }
        if (const _zTSTRING* title = item->GetItemName()) {
            e.name = *title;
        }
    }
    return 1;
}

const KJCatalog::Column* KJCatalog::GetColumn(uint16_t k) const {
    return k < m_columns.size() ? &m_columns[k] : nullptr;
}

// An index out of range gives null. GetColInfo relies on this when it asks for a slot that is
// still empty.
const KJCatalogItem* KJCatalog::GetItem(uint16_t i) const {
    return i < m_items.size() ? m_items[i].get() : nullptr;
}

// The values are taken unchecked. Show counts rows up from top, so top must not be negative.
void KJCatalog::SetFocus(int32_t focus, int32_t top) {
    m_focus = focus;
    m_top = top;
}

int KJCatalog::ZoomRead() {
    m_zoomed = 0;
    return 0;
}

// The width of three digits serves as the number column for every row, so the texts line up
// whatever the number. It measures on m_surface, which Show sets first.
int32_t KJCatalog::NumberWidth(int style) {
    _zTFONT font = FontOf(m_style.styles[style]);
    _zTPOINT size{0, 0};
    m_surface->GetTextSize(u"000", 0, 3, &font, size);
    return size.x;
}

int KJCatalog::Show(KJScreenImage* surface) {
    m_surface = surface;
    if (ShowBlackMap() == 0) {
        return 0;
    }
    const _zTRECT& r = m_style.rect;
    const int32_t b = m_style.topOffset;
    const int32_t rh = m_style.rowHeight;
    const int32_t c = static_cast<int32_t>(m_items.size());
    // One line more than there are rows, to close the last row at its bottom.
    for (int32_t k = 0; k <= m_rows; ++k) {
        int32_t y = r.y + b + k * rh;
        surface->line({r.x, y}, {r.x + r.w, y}, m_style.separator);
    }
    for (int32_t j = 0; j < std::min(m_rows, c) && m_top + j < c; ++j) {
        ShowRow(j, *m_items[static_cast<size_t>(m_top + j)]);
    }
    // The icons appear only if the list is longer than the view, each while there is still
    // something in its direction.
    if (c > m_rows) {
        if (m_focus < c - 1) {
            surface->draw(KJMagSkin(kDownIcon), m_iconStrip.x, m_iconStrip.y + m_iconStrip.h - 12,
                          nullptr);
        }
        if (m_focus >= 1 || m_top > 0) {
            surface->draw(KJMagSkin(kUpIcon), m_iconStrip.x, m_iconStrip.y, nullptr);
        }
    }
    // The focus box comes after the rows because it covers some of them. The button is drawn after
    // ShowFocus, which sets the rectangle read here.
    if (m_focus >= 0 && m_focus < c) {
        ShowFocus(m_focus - m_top);
        const _zTRECT& go = m_items[static_cast<size_t>(m_focus)]->GetGoToRect();
        if (go.w >= 1) {
            surface->MaskDraw(KJMagSkin(kGoButton), KJMagSkin(kGoMask), go.x, go.y);
        }
    }
    return 1;
}

void KJCatalog::ShowRow(int32_t row, const KJCatalogItem& item) {
    const _zTRECT& r = m_style.rect;
    const int32_t a = m_style.leftInset;
    const int32_t b = m_style.topOffset;
    const int32_t rh = m_style.rowHeight;
    const _zTFONT number = FontOf(m_style.styles[0]);
    const _zTFONT first = FontOf(m_style.styles[1]);
    const _zTFONT title = FontOf(m_style.styles[2]);
    kjchar text[12];
    Number(item.GetItemPageIndex(), text);
    if (text[0] != 0) {
        // The number is centred in the row: with a row height of 40 and a size of 16 it stands 12
        // pixels below the row's top.
        m_surface->TextOut(r.x + a + 3, r.y + b + (rh - number.size) / 2 + row * rh, text, &number);
    }
    const int32_t x2 = r.x + a + 3 + NumberWidth(0);
    int32_t consumed = 0;
    if (item.GetFirstText().text != nullptr) {
        const _zTRECT box{x2, r.y + b + 4 + row * rh, r.x + r.w - x2, first.size};
        DrawText(m_surface, box, &first, item.GetFirstText().text, consumed, 0, 0, 0, {0, 0},
                 nullptr);
    }
    if (const _zTSTRING* name = item.GetItemName()) {
        const _zTRECT box{x2, r.y + b + first.size + 8 + row * rh, r.x + r.w - x2, title.size};
        DrawText(m_surface, box, &title, name->text, consumed, 0, 0, 0, {0, 0}, nullptr);
    }
}

// Draws the focused item as a box that grows with its brief and stores the box and button
// rectangles on the item, where MouseDOWN looks them up.
void KJCatalog::ShowFocus(int32_t row) {
    KJCatalogItem& item = *m_items[static_cast<size_t>(m_focus)];
    const _zTRECT& r = m_style.rect;
    const int32_t a = m_style.leftInset;
    const int32_t rh = m_style.rowHeight;
    const int32_t top = r.y + m_style.topOffset + rh * row;
    const _zTFONT number = FontOf(m_style.styles[3]);
    const _zTFONT first = FontOf(m_style.styles[4]);
    const _zTFONT title = FontOf(m_style.styles[5]);
    const _zTFONT brief = FontOf(m_style.styles[6]);
    kjchar text[12];
    Number(item.GetItemPageIndex(), text);
    const int32_t numberWidth = NumberWidth(3);
    // The 9 pixels are three gaps of 3: before the number, between number and text, and at the
    // right edge.
    const int32_t tw = r.w - a - numberWidth - 9;
    int32_t measured = item.TypesetBriefStr(m_surface, static_cast<uint16_t>(std::max(tw, 1)));
    // The box takes the brief's height, both title lines and 18 pixels of spacing, but no more
    // than the list: 60 + 16 + 18 + 18 = 112.
    int32_t h = std::min(measured + first.size + title.size + 18, r.h);
    if (h <= 0) {
        return;
    }
    int32_t boxY = top;
    if (top + h >= r.y + r.h && boxY + h > r.y + r.h - rh) {
        // A box that would reach past the list opens upwards and ends at the row's top. With the
        // row at 240, a height of 112 and the list ending at 340, it starts at 128. If that were
        // above the page, it starts at the list's top.
        boxY = top - h < 0 ? r.y : top - h;
    }
    _zTRECT box{r.x + a, boxY, r.w - a, h};
    item.SetShowRect(box);
    item.SetGotoRect({box.x + box.w - 50, box.y + 2, 48, 16});
    // A copy is handed over, so box keeps its values for placing the texts.
    _zTRECT drawn = box;
    DrawSelectRect(m_surface, drawn, m_style.focusFill, m_style.focusBorder, 2);
    if (text[0] != 0) {
        m_surface->TextOut(box.x + 3, box.y + 4, text, &number);
    }
    const int32_t lx = box.x + 3 + numberWidth + 3;
    int32_t consumed = 0;
    if (item.GetFirstText().text != nullptr) {
        // The first line is 48 narrower than the others to leave room for the button in the
        // corner.
        DrawText(m_surface, {lx, box.y + 4, tw - 48, first.size}, &first, item.GetFirstText().text,
                 consumed, 0, 0, 0, {0, 0}, nullptr);
    }
    const int32_t titleY = box.y + 4 + title.size + 5;
    if (const _zTSTRING* name = item.GetItemName()) {
        DrawText(m_surface, {lx, titleY, tw, title.size}, &title, name->text, consumed, 0, 0, 0,
                 {0, 0}, nullptr);
    }
    if (item.GetBrief().text != nullptr) {
        DrawText(m_surface, {lx, titleY + brief.size + 5, tw, measured + 1}, &brief,
                 item.GetBrief().text, consumed, 0, 0, 5, {0, 0}, nullptr);
    }
}

// With 10 items in 4 rows, focus 3 moves to 4 and the top to 1. After item 9 the focus is dropped
// and the list returns to its start, and the next press focuses item 0.
int KJCatalog::KeyDOWN() {
    const int32_t c = static_cast<int32_t>(m_items.size());
    // If the list is scrolled but nothing at or below its top is focused, the focus enters at the
    // first visible row.
    if (m_top > 0 && (m_focus == -1 || m_focus < m_top)) {
        m_focus = m_top;
    } else if (m_focus + 1 < c) {
        ++m_focus;
        if (m_focus >= m_top + m_rows) {
            ++m_top;
        }
    } else if (m_focus + 1 == c) {
        m_top = 0;
        m_focus = -1;
    } else {
        return 0;
    }
    return 1;
}

int KJCatalog::KeyUP() {
    const int32_t c = static_cast<int32_t>(m_items.size());
    if (m_top > 0 && (m_focus == -1 || m_focus < m_top)) {
        m_focus = m_top + 1 >= c ? m_top : m_top + 1;
    } else if (m_focus < 0) {
        // From no focus it goes to the end: with 10 items in 4 rows to item 9 with the top at 6.
        // In an empty list both values stay at -1 and 0.
        m_focus = c - 1;
        m_top = m_rows < c ? c - m_rows : 0;
    } else {
        // From item 0 this gives -1, which means no focus.
        --m_focus;
        if (m_focus < m_top && m_top >= 1) {
            --m_top;
        }
    }
    return 1;
}

// Tells by its result whether the entry's page was loaded, is wanted but not there yet, or does
// not exist. The first page alone decides about loading; other missing pages are only marked.
int KJCatalog::Goto() {
    const int32_t c = static_cast<int32_t>(m_items.size());
    if (m_focus < 0 || m_focus >= c || m_mag == nullptr) {
        return KJGOTO_NONE;
    }
    const KJCatalogItem& item = *m_items[static_cast<size_t>(m_focus)];
    const int32_t p = item.GetItemPageIndex();
    if (item.GetPageCount() == 0 || m_mag->GetPageInfo(static_cast<int16_t>(p)) == nullptr) {
        return KJGOTO_NO_PAGE;
    }
    const uint32_t* ids = item.GetItemPageVec();
    uint32_t n = ids == nullptr ? 0 : item.GetPageCount();
    bool missing = false;
    for (uint32_t k = 0; k < n; ++k) {
        // A single missing page is enough for all of the entry's ids to be handed over.
        missing = missing || m_mag->GetPageIndex(ids[k]) == -1;
    }
    // Every id is marked, in runs the page list takes.
    for (uint32_t k = 0; missing && k < n; k += kIdRun) {
        // The count is passed as 8 bits, hence the runs: 600 ids go out as 255, 255 and 90.
        m_mag->UpdateDownPageList(ids + k, static_cast<uint8_t>(std::min(kIdRun, n - k)));
    }
    if (m_mag->GetPageStartAddr(static_cast<uint16_t>(p)) == KJMag::kNotLoaded) {
        return KJGOTO_WANTED;
    }
    m_mag->LoadPage(static_cast<uint16_t>(p), 0);
    return KJGOTO_LOADED;
}

// Returns 1 whenever an item was focused, even if its page could not be loaded; the outcome is
// left with the magazine.
int KJCatalog::KeySELECT() {
    KJMag* mag = m_mag;
    const int32_t c = static_cast<int32_t>(m_items.size());
    if (m_focus < 0 || m_focus >= c) {
        if (mag != nullptr) {
            mag->SetCataItemGotoResult(KJGOTO_NONE);
        }
        return 0;
    }
    int result = Goto();
    if (mag != nullptr) {
        mag->SetCataItemGotoResult(static_cast<uint8_t>(result));
    }
    return 1;
}

int KJCatalog::MouseDOWN(int32_t x, int32_t y) {
    const int32_t c = static_cast<int32_t>(m_items.size());
    if (m_focus >= 0 && m_focus < c) {
        const KJCatalogItem& item = *m_items[static_cast<size_t>(m_focus)];
        // The focus box is tested first because it lies over the rows and the icons. A click on
        // its button jumps, one elsewhere in it only closes it, and the focus is dropped in both
        // cases.
        if (IsInRect(item.GetShowRect(), x, y) == 1) {
            KJMag* mag = m_mag;
            int result = IsInRect(item.GetGoToRect(), x, y) == 1 ? Goto() : KJGOTO_NONE;
            if (mag != nullptr) {
                mag->SetCataItemGotoResult(static_cast<uint8_t>(result));
            }
            m_focus = -1;
            return 1;
        }
    }
    if (c > m_rows) {
        // The clickable fields reach 5 pixels beyond the icon strip on the left and right, so the
        // small icons are easier to hit.
        const _zTRECT up{m_iconStrip.x - 5, m_iconStrip.y - 5, 20, 19};
        const _zTRECT down{m_iconStrip.x - 5, m_iconStrip.y + m_iconStrip.h - 15, 20, 19};
        if (IsInRect(up, x, y) == 1) {
            // Unlike KeyUP, this does not wrap to the end: without a focus and at the top of the
            // list nothing changes.
            if (m_top > 0 && (m_focus == -1 || m_focus < m_top)) {
                m_focus = m_top + 1 >= c ? m_top : m_top + 1;
            } else if (m_focus >= 0) {
                --m_focus;
                if (m_focus < m_top && m_top >= 1) {
                    --m_top;
                }
            }
            return 1;
        }
        if (IsInRect(down, x, y) == 1) {
            if (m_top > 0 && (m_focus == -1 || m_focus < m_top)) {
                m_focus = m_top;
            } else if (m_focus < c - 1) {
                ++m_focus;
                if (m_focus >= m_top + m_rows) {
                    ++m_top;
                }
                if (m_focus == c - 1) {
                    m_top = 0;
                    m_focus = -1;
                }
            }
            return 1;
        }
    }
    const _zTRECT& r = m_style.rect;
    if (IsInRect(r, x, y) == 1) {
        // The divisor is kept at 1 or more, since a page without a style block has not been
        // through FitStyle.
        int32_t row = (y - r.y - m_style.topOffset) / std::max<int32_t>(m_style.rowHeight, 1);
        // The sign is tested on the distance, not on row, because division rounds towards zero: 5
        // pixels above the first row would also give row 0. A click on the focused row takes the
        // focus away.
        if (y - r.y - m_style.topOffset >= 0 && row < std::min(c, m_rows)) {
            m_focus = row == m_focus - m_top ? -1 : m_top + row;
        }
        return 1;
    }
    return 0;
}
