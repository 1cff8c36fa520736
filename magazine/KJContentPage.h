// A page of kind 0 or 2 with the record tag "PAGE": up to 64 areas (owned) over the background
// picture, read area by area over the picture (layout mode) or as one flowing column screen by
// screen (flow mode), its description, goods and advert ids. Owned by the document. Dispatcher
// thread.
#pragma once

#include "magazine/KJPage.h"

#include <array>
#include <cstdint>
#include <memory>

class KJArea;

// Where a flow screen begins.
struct _zTCONTPAGE {
    uint16_t area;
    uint16_t main;
    uint16_t segment; // 0xFFFF for a picture
    uint8_t valid;
    uint8_t kind;
    kjchar* start; // into the segment's text; null for a picture
};

struct _zTGOODS {
    uint16_t a;
    uint16_t b;
    uint32_t id;
};

class KJContentPage : public KJPage {
public:
    static constexpr uint16_t kMaxAreas = 64;
    static constexpr uint16_t kMaxGoods = 10;
    static constexpr uint16_t kNoScreen = 0xFFFF;

    KJContentPage(KJMag* mag, KJScreenImage* surface);
    ~KJContentPage() override;

    // 0 for a record whose tag is not "PAGE"; else 1 when the page has a background picture and
    // every chunk was understood.
    int ParseData() override;
    int Show(KJScreenImage* surface) override;
    int KeyUP() override;
    int KeyDOWN() override;
    int KeySELECT() override;
    int MouseDOWN(int32_t x, int32_t y) override;
    int Focus(int32_t x, int32_t y) override;
    // Toggles the zoom of a picture larger than the page; 0 in flow mode or for a picture that
    // fits.
    int ZoomRead() override;
    int InitPage(uint8_t* record, uint32_t size) override;
    void SetReadMode(uint32_t mode) override;
    void UpdataMagSize() override;

    // Every area's focus frame; 0 when the flag or the surface is null.
    int AllAreaOnFocusShow(KJScreenImage* surface, int flag);
    void DrawPageIcon(KJScreenImage* surface);
    // While zoomed: focuses the area under the zoom cursor; 0 when none is (or not zoomed).
    int IsInArea();
    // 1 when some area is selected.
    int GetAreaStatus() const;
    void ReAllocContPgSize(uint16_t n);

    KJArea* GetArea(uint16_t i) const { return i < m_itemCnt ? m_areas[i].get() : nullptr; }
    int32_t GetFocusIndex() const { return m_focus; }
    const _zTRECT& GetAreaScreenRect(uint16_t i) const { return m_screenRects[i % kMaxAreas]; }
    const kjchar* GetPageDesc() const { return m_desc.get(); }
    uint16_t GetGoodsCnt() const { return m_goodsCnt; }
    const _zTGOODS& GetGoods(uint16_t i) const { return m_goods[i % kMaxGoods]; }
    uint16_t GetAdvertCnt() const { return m_advertCnt; }
    uint32_t GetAdvert(uint16_t i) const { return m_adverts[i % kMaxGoods]; }
    uint16_t GetScreenCnt() const { return m_screenCnt; }
    uint16_t GetCurrScreen() const { return m_currScreen; }
    uint16_t GetScreenCap() const { return m_screenCap; }
    uint32_t IsAllScreensKnown() const { return m_allKnown; }
    const _zTCONTPAGE* GetScreen(uint16_t k) const;
    // The flow text rectangle.
    _zTRECT GetFlowRect() const;

private:
    int ParsePageDesc();
    int ParseAreas();
    int ParseGoodsInfo(uint32_t tag);
    // Copies the areas' texts into the text window; 0 without a window.
    int CopyTexts();
    void ContModeShow();
    // Where area a starts in flow mode.
    _zTCONTPAGE AreaStart(uint16_t a) const;
    // The start of the next screen, when this screen is the last known one.
    void AddScreen(const _zTCONTPAGE& start);
    void PageComplete();
    bool ValidFocus() const { return m_focus >= 0 && m_focus < m_itemCnt; }
    uint8_t Kind(uint16_t i) const;
    // The next (step 1) or previous (step -1) area after the focus that is not a picture region.
    int32_t NextReadable(int32_t step) const;
    void MoveFocus(int32_t to, bool select);
    // The focused area turns its text a page down (step 1) or up (-1); else the focus moves on.
    int StepFocus(int32_t step);
    int FlowMouseDOWN(int32_t x, int32_t y);
    // The first or, with two hits, the later area whose rectangle holds the point.
    int32_t PickHit(int32_t x, int32_t y, bool zoomed);

    uint32_t m_descBytes = 0;
    std::unique_ptr<kjchar[]> m_desc;
    uint16_t m_goodsCnt = 0;
    std::array<_zTGOODS, kMaxGoods> m_goods{};
    uint16_t m_advertCnt = 0;
    std::array<uint32_t, kMaxGoods> m_adverts{};
    std::array<_zTRECT, kMaxAreas> m_screenRects{};
    std::array<std::unique_ptr<KJArea>, kMaxAreas> m_areas;
    std::array<uint16_t, kMaxAreas> m_serials{};
    uint16_t m_firstSerial = 0;
    // Decided once at parse time: drawing turns the tab into a space.
    std::array<bool, kMaxAreas> m_indent{};
    std::unique_ptr<_zTCONTPAGE[]> m_screens;
    uint16_t m_screenCap = 0;
    uint16_t m_screenCnt = 0;
    uint16_t m_currScreen = kNoScreen;
    uint32_t m_allKnown = 0;
    std::array<_zTRECT, kMaxAreas> m_designRects{};
};
