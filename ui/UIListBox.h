// The drop-down list box: a white column of equally tall text rows with a black outline, one row
// highlighted, growing by one row per item. A choice is reported as UMSG_LISTBOX_CHOSEN with the
// index in p1; the owner reads the text back with GetInfo. It owns its item texts; deleted by its
// creator after the choice. Dispatcher thread.
#pragma once

#include "ui/UIBase.h"

#include <cstdint>
#include <string>
#include <vector>

class UIListBox : public UIBase {
public:
    static constexpr size_t kMaxItems = 255;

    UIListBox(uint32_t id, _zTSIZE itemSize, _zTFONT font);
    ~UIListBox() override;

    // Appends a copy of the text (null: an empty one) and grows by one row; 0, nothing added,
    // once 255 items are held.
    int AddItem(const kjchar* text, uint8_t info);
    // The text of item index, null when there is none.
    const kjchar* GetInfo(uint8_t index) const;
    uint8_t GetCount() const { return static_cast<uint8_t>(m_items.size()); }
    // The highlighted index: the second item, or the last when there are fewer.
    uint8_t GetSelected() const;
    // The highlight goes back to where a new box starts it.
    void ResetSelection() { m_selected = kFirstSelected; }

    // Both draw the whole box.
    void Show(KJScreenImage* img, _zTPOINT origin) override;
    void Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;
    int MSGHandle(_zTMSG msg) override;
    // No repaint on focus changes.
    void OnFocusEvent(int focus) override;

private:
    struct Item {
        std::u16string text;
        uint8_t info;
    };

    int KeyUp(uint32_t key);
    int PenUp(int32_t y);
    void Choose(uint8_t index);

    int32_t m_itemWidth;
    int32_t m_itemHeight;
    std::vector<Item> m_items;
    _zTFONT m_font;
    static constexpr uint8_t kFirstSelected = 1;

    uint8_t m_selected = kFirstSelected;
};
