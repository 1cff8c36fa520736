// One area of a content page: up to 16 resources (owned), up to four action items (owned) with
// the rectangles and colours of its focus frame and expanded box, its status and rectangles. It
// draws its frame and, when selected, its box and resources, and pages its text. Owned by its
// page. Dispatcher thread.
#pragma once

#include "core/KJTypes.h"
#include "magazine/KJAction.h"
#include "magazine/KJMemReader.h"

#include <cstdint>
#include <memory>
#include <vector>

class KJResource;
class KJScreenImage;

// Area kinds, by the main resource.
enum : uint8_t { KJAREA_TEXT = 0, KJAREA_PICTURE = 1, KJAREA_REGION = 3, KJAREA_NONE = 4 };
// Status.
enum : uint8_t { KJAREA_IDLE = 0, KJAREA_FOCUSED = 1, KJAREA_SELECTED = 2 };

class KJArea {
public:
    static constexpr uint16_t kMaxResources = 16;
    static constexpr uint16_t kNone = 0xFFFF;

    // The chunk from its tag, size L + 8 (cut to the record), and the area's screen rectangle.
    KJArea(uint8_t* chunk, uint32_t size, _zTRECT rect);
    virtual ~KJArea();
    KJArea(const KJArea&) = delete;
    KJArea& operator=(const KJArea&) = delete;

    void SetProportion(_zTRECT screen, _zTRECT design);
    int ParseData();
    int SetWriteMemPtr(uint8_t* window, uint32_t room);
    // Each text resource copies its texts in turn; the room left.
    uint32_t WriteText2Mem();
    uint32_t GetWcharCnt() const { return m_units; }
    uint8_t* Get4KCurrPtr() const { return m_textPos; }

    // Each returns the old status.
    int SetAreaOnFocus(int on);
    int SetAreaSelect(int on);
    int SetStatus(int status);
    uint8_t GetAreaStatus() const { return m_status; }

    // Paging of the area's text, while selected.
    int MoveDown();
    int MoveUp();
    int IsTurnOverPage(int32_t x, int32_t y);
    int SelectDown();
    void InitPgIndex();
    void SetAreaPgIndex(int show);

    // The point is not used.
    void Show(KJScreenImage* surface, _zTPOINT unused);
    void ShowEye(KJScreenImage* surface);
    // A frame of thickness t outside r in colour a with corner marks in colour b; black becomes
    // white and grey.
    static void DrawFocusRect(KJScreenImage* surface, _zTRECT r, _zTCOLOR a, _zTCOLOR b,
                              int32_t t);

    void SetAreaRect(const _zTRECT& r, _zTPOINT origin);
    const _zTRECT& GetAreaRect() const { return m_rect; }
    _zTRECT GetCurrStatusRect();
    void SetZoomShow(int zoomed) { m_zoom = zoomed != 0 ? 1 : 0; }

    // The kind; the main resource's index through main when given.
    uint8_t GetAreaType(uint16_t* main) const;
    // The main resource (null for none) and its segment count.
    KJResource* GetMainRes(uint16_t& segments) const;
    uint16_t GetRtfCnt() const { return m_segments; }
    uint16_t GetAreaSN() const { return m_serial; }
    uint16_t GetResCnt() const { return static_cast<uint16_t>(m_resources.size()); }
    KJResource* GetResource(uint16_t i) const;
    // Resource i's colour; kNone the fill resource's, or a pale red without one.
    _zTCOLOR GetBackColor(uint16_t i) const;

    const _zTACTION_ITEM* FindItem(uint16_t slot) const;
    const _zTACTION_ITEM* GetItem(int32_t i) const;
    uint16_t GetItemCnt() const { return m_actions ? m_actions->GetActionCnt() : 0; }

private:
    void ParseActions();
    KJResource* TextResource() const;
    void HidePages();
    // The focus frame: the frame item's rectangle on the screen, or the area's own.
    _zTRECT FrameRect() const;
    _zTRECT ItemRect(uint16_t slot) const;

    KJMemReader m_reader;
    uint8_t* m_textStart = nullptr;
    uint8_t* m_textPos = nullptr;
    uint32_t m_textRoom = 0;
    uint32_t m_units = 0;
    uint16_t m_fill = kNone;
    uint16_t m_main = kNone;
    uint16_t m_segments = 0;
    uint32_t m_zoom = 0;
    uint8_t m_kind = KJAREA_NONE;
    uint8_t m_status = KJAREA_IDLE;
    uint16_t m_serial = 0;
    _zTRECT m_rect;
    _zTRECT m_statusRect;
    // Empty slots (a resource that could not be read) stay null.
    std::vector<std::unique_ptr<KJResource>> m_resources;
    std::unique_ptr<KJAction> m_actions;
    _zTRECT m_screenFrame{};
    _zTRECT m_designFrame{};
};
