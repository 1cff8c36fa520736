// A list whose rows carry a check picture: in check mode each item is checked on its own, in
// radio mode the picked item becomes the only checked one. An item's check state is the low byte
// of its list enable word (set with the list's SetEnable), so it moves and goes with its item. Pictures belong to the skin image
// store; the owner deletes the box. Dispatcher thread.
#pragma once

#include "ui/UIList.h"

#include <cstdint>
#include <vector>

class KJResImage;

class UICheckBox : public UIList {
public:
    // Mode 0 check boxes, nonzero radio buttons. Rows of a style-0 list with 20 x 16 pictures.
    UICheckBox(uint32_t id, _zTSIZE size, uint8_t mode);

    // 0, nothing added, without the skin's box pictures.
    int Add(const kjchar* text, const kjchar* note, int checked);
    int Add(int32_t indent, const kjchar* text, const kjchar* note, int checked);
    // One state per item, valid until the box next changes.
    const uint8_t* GetCheckStatus();
    // 0 outside the items.
    uint8_t GetCheckStatus(uint16_t index) const;

    int MSGHandle(_zTMSG msg) override;

private:
    enum Picture {
        BOX_OFF,
        BOX_OFF_MASK,
        BOX_ON,
        BOX_ON_MASK,
        RADIO_OFF,
        RADIO_OFF_MASK,
        RADIO_ON,
        RADIO_ON_MASK,
        PICTURE_COUNT
    };

    int PenUp(int32_t x, int32_t y);
    // Toggles (check mode) or picks (radio mode) an item.
    void Choose(int16_t index);
    void Pick(int16_t index);
    void SendState(int16_t index);

    uint8_t m_mode;
    KJResImage* m_pictures[PICTURE_COUNT] = {};
    std::vector<uint8_t> m_states;
    // Releases at or left of this x hit the box.
    int32_t m_columnWidth = 0;
};
