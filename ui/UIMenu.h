// The pop-up menu: a column of equal items drawn from tile images, with one selected item,
// optional sub-menu arrows and the choice reported as a user message. It is an overlay element:
// its board offers it soft keys and pointer hits first and never gives it the focus by pointer.
// It owns its item texts; the tile images belong to the skin image store. Deleted by its creator,
// after removing it from its board. Dispatcher thread.
#pragma once

#include "ui/UIBase.h"

#include <cstdint>
#include <string>
#include <vector>

class KJResImage;

class UIMenu : public UIBase {
public:
    // id is also the menu id of every message; type UI_MENU_TYPE_B reports choices as
    // MENU_ITEM_CHOSEN_B, any other as MENU_ITEM_CHOSEN.
    UIMenu(uint32_t id, _zTSIZE itemSize, uint32_t type);
    ~UIMenu() override;

    // Every operation taking an item index does nothing (or returns 0) outside 0..count-1.
    // A null text adds nothing; no repaint.
    void AddMenuItem(const kjchar* text);
    // A null text changes nothing; no repaint.
    void ModifyItem(int16_t i, const kjchar* text);
    // kind 0: the middle tiles (masks unused); 1: the first item's images; 2: the last item's.
    // A non-null text replaces item i's text. Repaints where the menu was last drawn; 1, or 0.
    int SetMenuItem(int16_t i, KJResImage* normal, KJResImage* selected, KJResImage* normalMask,
                    KJResImage* selectedMask, char kind, const kjchar* text);
    void SetItemExpand(int16_t i, int on);
    // Sizes above the item height are lowered to it.
    void SetFont(_zTFONT normal, _zTFONT focused, _zTFONT third);
    void SetAble(int16_t i);
    void SetItemDisable(int16_t i);
    int16_t GetIndex() const { return m_index; }
    int16_t GetCount() const { return static_cast<int16_t>(m_items.size()); }
    // 0 when the last tap or select fell on a disabled item, else 1.
    int GetStatus() const { return m_lastChoiceDisabled != 0 ? 0 : 1; }
    // The choice message for the selected item, unless it is disabled.
    void KeyHanleEvent();
    void SendBackMsg();
    // Where the menu was last drawn, in image coordinates.
    _zTRECT GetDrawnRect() const { return m_drawn; }
    void Repanit();
    void DeleteAllItem();

    // Both draw the whole menu.
    void Show(KJScreenImage* img, _zTPOINT origin) override;
    void Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;
    int MSGHandle(_zTMSG msg) override;

private:
    enum ItemState : uint8_t { ITEM_ENABLED = 1, ITEM_DISABLED = 2 };
    struct Item {
        std::u16string text;
        uint8_t state;
        uint8_t expand;
    };
    // An item's background pair: picture and mask, normal and selected.
    struct EndImages {
        KJResImage* normal = nullptr;
        KJResImage* normalMask = nullptr;
        KJResImage* selected = nullptr;
        KJResImage* selectedMask = nullptr;
    };

    bool InItems(int32_t i) const { return i >= 0 && i < GetCount(); }
    bool Enabled(int32_t i) const { return m_items[static_cast<size_t>(i)].state == ITEM_ENABLED; }
    void Resize();
    // The nearest enabled item from the index in steps of step (+1 or -1), wrapping; -1 when
    // every other item is disabled.
    int32_t NextEnabled(int32_t step) const;
    int KeyUp(uint32_t key);
    int Move(int32_t step, uint32_t message);
    int Choose();
    int PenUp(int32_t y);
    void SendChoice();
    void Send(uint32_t message, int32_t p2);
    void ValidateIndex();
    void DrawBackground(KJScreenImage* img, int32_t i, const _zTRECT& item) const;
    static void DrawEnd(KJScreenImage* img, const EndImages& end, bool selected,
                        const _zTRECT& item);
    void DrawTiles(KJScreenImage* img, bool selected, const _zTRECT& item) const;
    void DrawItemText(KJScreenImage* img, const Item& item, const _zTRECT& r) const;
    void DrawFrame(KJScreenImage* img, _zTRECT all) const;

    int32_t m_itemWidth;
    int32_t m_itemHeight;
    std::vector<Item> m_items;
    _zTFONT m_normalFont{12, {0x25, 0x47, 0x71, 0}};
    _zTFONT m_focusedFont{12, {0x20, 0x84, 0x43, 0}};
    _zTFONT m_thirdFont{0, {0, 0, 0, 0}};
    int16_t m_index = 0;
    _zTRECT m_drawn{};
    uint32_t m_menuId;
    uint32_t m_choiceMessage;
    KJResImage* m_middleSelected = nullptr;
    KJResImage* m_middleNormal = nullptr;
    EndImages m_first;
    EndImages m_last;
    uint8_t m_lastChoiceDisabled = 0;
};
