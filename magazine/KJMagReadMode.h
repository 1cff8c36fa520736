// The two-item read-mode chooser board. Owns its buttons; the reading screen would own it (no
// screen makes one: item 1 of the main menu switches the mode directly). Dispatcher thread.
#pragma once

#include "ui/UIBoard.h"

#include <cstdint>

class UIButton;

class KJMagReadMode : public UIBoard {
public:
    explicit KJMagReadMode(uint32_t readMode);
    ~KJMagReadMode() override;

    // Modes 0 and 1 set the faces of both items; other values change nothing.
    void SetReadMode(uint16_t mode);
    uint16_t GetIndex() const { return m_index; }
    int MSGHandle(_zTMSG msg) override;

private:
    UIButton* m_items[2] = {};
    uint16_t m_index = 0;
    uint16_t m_prevIndex = 0;
};
