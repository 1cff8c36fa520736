// The scrolling list: a column of equally tall rows, each with up to two pictures (one shown, by
// the item's enable word), a main text and a note. It keeps its selection and page, moves them
// by Up, Down and taps, turns whole pages when the selection leaves the rows shown, and reports
// changes as user messages. It draws only its rows and the selection, never its background.
// Items and their texts belong to the list, pictures to the skin image store; the owner deletes
// the list. Dispatcher thread (the GUI thread while the first screen is built).
#pragma once

#include "ui/UIBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KJResImage;

// One row's content. Masks are kept only with their pictures.
struct _ListItem {
    std::u16string text;
    std::u16string note;
    std::u16string expandText;
    std::u16string expandNote;
    KJResImage* picture = nullptr;
    KJResImage* pictureMask = nullptr;
    KJResImage* secondPicture = nullptr;
    KJResImage* secondMask = nullptr;
    // Nonzero shows the first picture.
    int32_t enable = 0;
};

class UIList : public UIBase {
public:
    // Style 0: picture left of the texts; 1 (any nonzero value): picture above a centred text.
    UIList(uint32_t id, _zTSIZE size, _zTSIZE picture, uint8_t style);

    // Styles other than 0 and 1 are refused. Text widths are kept.
    void SetAttribution(_zTSIZE size, _zTSIZE picture, uint8_t style);
    // Resets the text widths; the rows are not recomputed.
    void SetSize(_zTSIZE size);
    void SetFont(_zTFONT font);
    // Heights of 0 or less are ignored.
    void SetHeight(int16_t height);
    int16_t GetHeight() const { return m_rowHeight; }
    int16_t GetRowsPerPage() const { return m_rowsPerPage; }
    // A nonzero argument sets that width, a zero one receives the current width.
    void SetTextWidth(int32_t& text, int32_t& note);
    // The style-1 frame margins.
    void SetPicWH(int32_t x, int32_t y);
    void SetAllExcursion(int32_t excursion) { m_excursion = excursion; }
    void SetDisplayBlackMap(int on) { m_backFrame = on; }
    void SetSelectColor(_zTCOLOR focused, _zTCOLOR unfocused);
    void SetRectPicColor(_zTCOLOR frame) { m_frameColor = frame; }
    void SetDisPlayNoFoucusBack(int whenFocused, int whenUnfocused);
    void SetFocusTextColor(_zTFONT font);
    void SetIndexColor(int32_t index, _zTCOLOR color);
    void SetPaintFlag() { m_paintFlag = 1; }

    // 0, nothing added, when the texts and pictures are all null. Turns both fills on.
    int Add(const kjchar* text, KJResImage* picture, KJResImage* pictureMask, const kjchar* note,
            KJResImage* secondPicture, KJResImage* secondMask, const kjchar* expandText,
            const kjchar* expandNote);
    int Add(int32_t indent, const kjchar* text, KJResImage* picture, KJResImage* pictureMask,
            const kjchar* note, KJResImage* secondPicture, KJResImage* secondMask,
            const kjchar* expandText, const kjchar* expandNote);
    // No repaint, and the selection and page are left as they are.
    void Delete(int16_t index);
    // Swap with the item above (below), indents along; no repaint.
    void ListUp(int16_t index);
    void ListDown(int16_t index);
    // The previous enable word; 0 outside the items.
    int32_t SetEnable(int16_t index, int32_t value);
    // Nonzero: the only enabled item, moved to the top. The previous enable word.
    int32_t SetOneEnable(int16_t index, int32_t value);
    void Stop();
    int16_t GetListCount() const { return static_cast<int16_t>(m_items.size()); }
    const _ListItem* GetItem(int16_t index) const;

    int16_t GetIndex() const { return m_selected; }
    // -1 selects nothing; the current index and indexes outside the items do nothing. Repaints
    // the list; no message.
    void SetIndex(int16_t index, int repaint);
    // The first item shown; the page is not changed.
    void SetPageIndex(int16_t index, int repaint);
    int16_t GetPageIndex() const { return m_firstShown; }
    void SetPage(int16_t page) { m_page = page; }
    int16_t GetPage() const { return m_page; }

    void RePaintThis() override;
    void Show(KJScreenImage* img, _zTPOINT origin) override;
    void Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;
    int MSGHandle(_zTMSG msg) override;
    void OnFocusEvent(int focus) override;

protected:
    // The item under a point of the list, or -1 for a miss (above, in the strip below the last
    // whole row, or past the items), counted from first.
    int32_t ItemAt(int32_t y, int32_t first) const;
    void SelectItem(int16_t index) { m_selected = index; }
    void ResetFirstShown() { m_firstShown = static_cast<int16_t>(m_page * m_rowsPerPage); }
    bool InItems(int32_t index) const;
    // Repaints what a move from (old first shown, old index) changed.
    void ShowChanges(int16_t oldFirst, int16_t oldIndex);
    void Send(uint32_t id, int32_t p2, uintptr_t p3 = 0);

private:
    void ComputeRows();
    void SetRowsPerPage();
    void ResetTextWidths();
    int KeyUp(const _zTMSG& msg);
    int KeyUpArrow(uintptr_t p3);
    int KeyDownArrow(uintptr_t p3);
    int Pen(const _zTMSG& msg);
    // Moves the selection by key, turning the page when it leaves the rows shown.
    void SetPos(int32_t index);
    void ShowRows(KJScreenImage* img, _zTPOINT origin, int32_t firstRow, int32_t lastRow);
    void DrawListItem(KJScreenImage* img, const _zTRECT& list, int32_t row, int32_t index);
    void DrawSelection(KJScreenImage* img, const _zTRECT& list, const _zTRECT& row,
                       _zTPOINT content);
    void DrawImage(KJScreenImage* img, const _ListItem& item, _zTPOINT& pen);
    void DrawText(KJScreenImage* img, const _zTRECT& list, int32_t index, _zTPOINT& pen);
    void DrawNote(KJScreenImage* img, const _zTRECT& list, int32_t index, _zTPOINT pen);
    void FillSelection(KJScreenImage* img, const _zTRECT& r);
    _zTRECT GrownArea() const;

    uint8_t m_style;
    int16_t m_page = 0;
    int16_t m_rowsPerPage = 0;
    int16_t m_rowHeight = 1;
    _zTFONT m_font{11, {17, 17, 17, 0}};
    std::vector<int32_t> m_indents;
    int32_t m_excursion = 0;
    int32_t m_textWidth = 0;
    int32_t m_noteWidth = 0;
    int16_t m_firstShown = 0;
    int16_t m_selected = 0;
    int32_t m_picW;
    int32_t m_picH;
    _zTCOLOR m_focusColor{0, 255, 0, 0};
    _zTCOLOR m_unfocusColor{17, 17, 17, 0};
    _zTCOLOR m_frameColor{0, 0, 255, 0};
    std::vector<std::unique_ptr<_ListItem>> m_items;
    int32_t m_marginX = 8;
    int32_t m_marginY = 2;
    int m_backFrame = 1;
    int m_paintFlag = 0;
    int m_fillFocused = 1;
    int m_fillUnfocused = 1;
    std::unique_ptr<_zTFONT> m_focusFont;
    // No item has its own colour until one is named.
    int32_t m_colorIndex = -1;
    _zTCOLOR m_indexColor{0, 0, 0, 0};
};
