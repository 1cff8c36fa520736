/*
 * Reads one area of a page from its chunk, keeps its status and draws it accordingly.
 * SetProportion comes first, then ParseData builds the resources and the action items and derives
 * the area's kind from them. The status moves between idle, focused and selected; a change sets
 * the text's page index and the stored status rectangle along with it. Show draws just the frame
 * of a focused area, and for a selected one the box and the resources as well. The text itself
 * goes into a window that the caller hands over before WriteText2Mem.
 */
#include "magazine/KJArea.h"

#include "core/KJGeometry.h"
#include "core/KJScreenImage.h"
#include "magazine/KJDesign.h"
#include "magazine/KJResource.h"

#include <algorithm>

namespace {
constexpr uint32_t kAreaHead = 12;
// A resource's header is read whole or the resource is left out.
constexpr uint32_t kResourceHead = 24;
constexpr int32_t kFrameWidth = 2;

bool Black(_zTCOLOR c) { return c.r == 0 && c.g == 0 && c.b == 0; }

// A zero position counts as well, so FrameRect also drops a frame that starts at the left or top
// edge of the screen.
bool AnyZero(const _zTRECT& r) { return r.x == 0 || r.y == 0 || r.w == 0 || r.h == 0; }
} // namespace

KJArea::KJArea(uint8_t* chunk, uint32_t size, _zTRECT rect)
    : m_reader(chunk, size), m_rect(rect), m_statusRect(rect) {}

// Defined here, where KJResource is a complete type, because the unique_ptr members need that to
// delete their resources.
KJArea::~KJArea() = default;

// Must come before ParseData, which hands both frames to the resources and clips the action items
// to the design frame.
void KJArea::SetProportion(_zTRECT screen, _zTRECT design) {
    m_screenFrame = screen;
    m_designFrame = design;
}

int KJArea::ParseData() {
    uint32_t tag = 0;
    uint32_t length = 0;
    uint16_t count = 0;
    m_reader.ReadDigit(tag);
    m_reader.ReadDigit(length);
    m_reader.ReadDigit(m_serial);
    m_reader.ReadDigit(count);
    count = std::min(count, kMaxResources);
    std::vector<uint32_t> offsets(count);
    for (uint32_t& offset : offsets) {
        m_reader.ReadDigit(offset);
    }
    // The list has its full size from the start, so a skipped resource leaves a null slot and the
    // others keep their index from the offset table.
    m_resources.resize(count);
    for (uint16_t i = 0; i < count; ++i) {
        KJMemReader block = m_reader.Chunk(offsets[i]);
        if (block.GetSize() < kResourceHead) {
            continue;
        }
        auto res = std::make_unique<KJResource>(block.Begin(), block.GetSize());
        res->SetProportion(m_screenFrame, m_designFrame);
        res->ParseData();
        // A later main resource replaces an earlier one in m_kind and m_main. Over several texts
        // the units add up, while the segment count is that of the last text.
        switch (res->GetResType()) {
        case KJRES_TEXT:
            m_kind = KJAREA_TEXT;
            m_main = i;
            m_units += res->GetWcharCnt();
            m_segments = res->GetRtfCnt();
            break;
        case KJRES_PICTURE:
            m_kind = KJAREA_PICTURE;
            m_main = i;
            break;
        case KJRES_RECT:
            m_kind = KJAREA_REGION;
            m_main = i;
            break;
        case KJRES_FILL:
            m_fill = i;
            break;
        default:
            break;
        }
        m_resources[i] = std::move(res);
    }
    // The action block is looked for directly behind the offset table: with 3 resources at 12 + 4
    // * 3 = 24.
    m_reader.Seek(static_cast<int32_t>(kAreaHead + 4u * count), KJMEM_FROM_START);
    ParseActions();
    return 1;
}

void KJArea::ParseActions() {
    uint32_t tag = 0;
    uint32_t length = 0;
    // Without this block m_actions stays null, the item count is 0, and Show and ShowEye draw
    // nothing.
    if (m_reader.ReadDigit(tag) != 1 || tag != KJTAG_ACT) {
        return;
    }
    m_reader.ReadDigit(length);
    KJMemReader block = m_reader.Sub(m_reader.Position(), length);
    m_actions = std::make_unique<KJAction>(block.Begin(), block.GetSize());
    m_actions->ParseData(&m_rect);
    m_actions->ClipTo(m_designFrame);
}

int KJArea::SetWriteMemPtr(uint8_t* window, uint32_t room) {
    m_textStart = window;
    m_textPos = window;
    m_textRoom = window == nullptr ? 0 : room;
    return m_textRoom != 0 ? 1 : 0;
}

uint32_t KJArea::WriteText2Mem() {
    for (const auto& res : m_resources) {
        if (!res || res->GetResType() != KJRES_TEXT || m_textPos == nullptr) {
            continue;
        }
        res->SetWriteMemPtr(m_textPos, m_textRoom);
        // Each text starts where the one before ended. The room is unsigned, so the subtraction
        // below relies on a resource writing no more than it was given.
        uint32_t written = m_textRoom == 0 ? 0 : res->WriteText2Mem();
        m_textPos += written;
        m_textRoom -= written;
    }
    return m_textRoom;
}

// Paging works on the first text in order, whereas m_main holds the last main resource read; with
// several texts the two differ.
KJResource* KJArea::TextResource() const {
    for (const auto& res : m_resources) {
        if (res && res->GetResType() == KJRES_TEXT) {
            return res.get();
        }
    }
    return nullptr;
}

void KJArea::HidePages() {
    for (const auto& res : m_resources) {
        if (res) {
            res->SetCurrPgIndex(0);
        }
    }
}

int KJArea::SetAreaOnFocus(int on) {
    int old = m_status;
    if (m_status == KJAREA_SELECTED) {
        HidePages();
    }
    m_status = on != 0 ? KJAREA_FOCUSED : KJAREA_IDLE;
    GetCurrStatusRect();
    return old;
}

// Only 1 and 0 have an effect on the status: 0 takes a selected area back to focused and leaves an
// idle one idle.
int KJArea::SetAreaSelect(int on) {
    int old = m_status;
    if (on == 1) {
        m_status = KJAREA_SELECTED;
        InitPgIndex();
    } else if (on == 0 && m_status == KJAREA_SELECTED) {
        m_status = KJAREA_FOCUSED;
        HidePages();
    }
    GetCurrStatusRect();
    return old;
}

// Zero makes the area idle. Any other value toggles: a selected area becomes focused, an idle or
// focused one selected.
int KJArea::SetStatus(int status) {
    int old = m_status;
    if (status == 0) {
        if (m_status == KJAREA_SELECTED) {
            HidePages();
        }
        m_status = KJAREA_IDLE;
    } else if (m_status == KJAREA_SELECTED) {
        m_status = KJAREA_FOCUSED;
        HidePages();
    } else {
        m_status = KJAREA_SELECTED;
        InitPgIndex();
    }
    GetCurrStatusRect();
    return old;
}

int KJArea::SelectDown() {
    if (m_status == KJAREA_FOCUSED) {
        m_status = KJAREA_SELECTED;
        InitPgIndex();
    } else if (m_status == KJAREA_SELECTED) {
        m_status = KJAREA_FOCUSED;
        HidePages();
    } else {
        return 0;
    }
    GetCurrStatusRect();
    return 1;
}

int KJArea::MoveDown() {
    KJResource* text = TextResource();
    if (m_status != KJAREA_SELECTED || text == nullptr) {
        return 0;
    }
    if (text->IsTurnOverPage(1) == 1) {
        return 1;
    }
    // When no page is left the index drops to 0 and the caller gets 0, but the status stays
    // selected.
    text->SetCurrPgIndex(0);
    return 0;
}

int KJArea::MoveUp() {
    if (m_status != KJAREA_SELECTED) {
        return 0;
    }
    for (const auto& res : m_resources) {
        if (res && res->GetResType() == KJRES_TEXT && res->GetCurrPgIndex() > 0) {
            return res->IsTurnOverPage(0);
        }
    }
    return 0;
}

int KJArea::IsTurnOverPage(int32_t x, int32_t y) {
    KJResource* text = TextResource();
    if (m_status != KJAREA_SELECTED || text == nullptr) {
        return 0;
    }
    if (text->IsTurnOverPage(x, y) == 1) {
        return 1;
    }
    // A point that turns no page brings the text back to its first page.
    text->SetCurrPgIndex(1);
    return 0;
}

void KJArea::InitPgIndex() {
    if (KJResource* text = TextResource()) {
        text->SetCurrPgIndex(1);
    }
}

void KJArea::SetAreaPgIndex(int show) {
    KJResource* main = GetResource(m_main);
    if (m_kind == KJAREA_TEXT && main != nullptr) {
        main->SetCurrPgIndex(show == 1 ? 1 : 0);
    }
}

_zTRECT KJArea::ItemRect(uint16_t slot) const {
    const _zTACTION_ITEM* item = FindItem(slot);
    if (item == nullptr || !item->rect) {
        return m_rect;
    }
    return KJDesignToScreen(item->rect->rect, m_screenFrame, m_designFrame);
}

// Besides returning the rectangle this stores it in m_statusRect, which is why the status setters
// end with this call.
_zTRECT KJArea::GetCurrStatusRect() {
    switch (m_status) {
    case KJAREA_FOCUSED:
        m_statusRect = ItemRect(KJACT_SLOT_FRAME);
        break;
    case KJAREA_SELECTED:
        m_statusRect = ItemRect(KJACT_SLOT_BOX);
        break;
    default:
        m_statusRect = m_rect;
        break;
    }
    return m_statusRect;
}

// A zoomed area is framed by its own rectangle, since the frame item's place applies to the normal
// view.
_zTRECT KJArea::FrameRect() const {
    _zTRECT frame = m_zoom != 0 ? m_rect : ItemRect(KJACT_SLOT_FRAME);
    return AnyZero(frame) ? m_rect : frame;
}

void KJArea::Show(KJScreenImage* surface, _zTPOINT) {
    if (surface == nullptr || m_status == KJAREA_IDLE || GetItemCnt() == 0 ||
        m_kind == KJAREA_REGION) {
        return;
    }
    const _zTACTION_ITEM* frameItem = FindItem(KJACT_SLOT_FRAME);
    _zTCOLOR c1{};
    _zTCOLOR c2{};
    if (frameItem != nullptr && frameItem->rect) {
        c1 = frameItem->rect->colour1;
        c2 = frameItem->rect->colour2;
    }
    m_statusRect = FrameRect();
    if (m_status == KJAREA_FOCUSED) {
        DrawFocusRect(surface, m_statusRect, c2, c1, kFrameWidth);
        return;
    }
    if (m_resources.empty()) {
        return;
    }
    // Frame, box, fill and the other resources are painted in this order, because each may cover
    // what came before.
    DrawFocusRect(surface, m_statusRect, c2, c1, kFrameWidth);
    const _zTACTION_ITEM* box = FindItem(KJACT_SLOT_BOX);
    if (box != nullptr && box->rect) {
        m_statusRect = KJDesignToScreen(box->rect->rect, m_screenFrame, m_designFrame);
        _zTRECT r = m_statusRect;
        DrawSelectRect(surface, r, box->rect->colour3, box->rect->colour2, kFrameWidth);
    }
    // Without a fill resource m_fill is kNone, which lies beyond the 16 possible slots, so the
    // lookup gives null.
    if (KJResource* fill = GetResource(m_fill)) {
        fill->Show(surface);
    }
    for (size_t i = 0; i < m_resources.size(); ++i) {
        if (m_resources[i] && i != m_fill) {
            m_resources[i]->Show(surface);
        }
    }
}

// Draws the same frame as Show, but whatever the status, and leaves m_statusRect alone.
void KJArea::ShowEye(KJScreenImage* surface) {
    const _zTACTION_ITEM* frameItem = FindItem(KJACT_SLOT_FRAME);
    if (surface == nullptr || GetItemCnt() == 0) {
        return;
    }
    _zTCOLOR c1{};
    _zTCOLOR c2{};
    if (frameItem != nullptr && frameItem->rect) {
        c1 = frameItem->rect->colour1;
        c2 = frameItem->rect->colour2;
    }
    DrawFocusRect(surface, FrameRect(), c2, c1, kFrameWidth);
}

void KJArea::DrawFocusRect(KJScreenImage* surface, _zTRECT r, _zTCOLOR a, _zTCOLOR b,
                           int32_t t) {
    if (surface == nullptr) {
        return;
    }
    if (Black(a)) {
        a = {255, 255, 255, 0};
    }
    if (Black(b)) {
        b = {192, 192, 192, 0};
    }
    // The extra pixel keeps a gap between r and the frame. With t = 2 and r = {100, 50, 60, 30}, d
    // is 3 and f is {97, 47, 66, 36}: the left band covers x 97 and 98, and 99 stays free.
    const int32_t d = t + 1;
    const _zTRECT f{r.x - d, r.y - d, r.w + 2 * d, r.h + 2 * d};
    const int32_t cw = r.w / 6;
    const int32_t ch = r.h / 6;
    const int32_t right = f.x + f.w;
    const int32_t bottom = f.y + f.h;
    const _zTRECT bands[] = {{f.x, f.y, f.w, t},
                             {f.x, bottom - t, f.w, t},
                             {f.x, f.y, t, f.h},
                             {right - t, f.y, t, f.h}};
    for (const _zTRECT& band : bands) {
        surface->FillRect(&band, a);
    }
    // The marks lie on the bands and must be filled after them. Each runs a sixth of r along its
    // edge, 10 and 5 pixels for a 60 by 30 area, and vanishes for a side below 6.
    const _zTRECT marks[] = {{f.x, f.y, cw, t},          {f.x, f.y, t, ch},
                             {right - cw, f.y, cw, t},   {right - t, f.y, t, ch},
                             {f.x, bottom - t, cw, t},   {f.x, bottom - ch, t, ch},
                             {right - cw, bottom - t, cw, t}, {right - t, bottom - ch, t, ch}};
    for (const _zTRECT& mark : marks) {
        surface->FillRect(&mark, b);
    }
}

// Only m_rect moves; the stored status rectangle follows with the next GetCurrStatusRect.
void KJArea::SetAreaRect(const _zTRECT& r, _zTPOINT origin) {
    m_rect = {r.x - origin.x, r.y - origin.y, r.w, r.h};
}

uint8_t KJArea::GetAreaType(uint16_t* main) const {
    if (main != nullptr) {
        *main = m_main;
    }
    return m_kind;
}

KJResource* KJArea::GetMainRes(uint16_t& segments) const {
    if (m_kind == KJAREA_NONE) {
        segments = 0;
        return nullptr;
    }
    segments = m_segments;
    return GetResource(m_main);
}

KJResource* KJArea::GetResource(uint16_t i) const {
    return i < m_resources.size() ? m_resources[i].get() : nullptr;
}

// If i is kNone and there is no fill resource, m_fill is kNone too, the lookup gives null and the
// fixed colour is returned.
_zTCOLOR KJArea::GetBackColor(uint16_t i) const {
    const KJResource* res = GetResource(i == kNone ? m_fill : i);
    return res == nullptr ? _zTCOLOR{255, 225, 225, 0} : res->GetBackColor();
}

const _zTACTION_ITEM* KJArea::FindItem(uint16_t slot) const {
    return m_actions ? m_actions->FindItem(slot) : nullptr;
}

const _zTACTION_ITEM* KJArea::GetItem(int32_t i) const {
    return m_actions ? m_actions->GetItem(i) : nullptr;
}
