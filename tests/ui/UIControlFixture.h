// For tests of single controls: a screen board on the root that does not hold the focus, emptied
// when the test ends so that it keeps no control the fixture then deletes; and key and pen
// messages.
#pragma once

#include "core/KJMsgID.h"
#include "tests/support/KJUiFixture.h"
#include "ui/UIBoard.h"

#include <cstdint>
#include <utility>
#include <vector>

// (id, p2 read as signed) of user messages.
using UIMsgs = std::vector<std::pair<uint32_t, intptr_t>>;

inline _zTMSG UIKey(uint32_t key, uintptr_t p3 = 0) { return {MSG_KEY_UP, key, 0, p3}; }

inline _zTMSG UIPenMsg(uint32_t id, int32_t x, int32_t y) {
    return {id, static_cast<uintptr_t>(static_cast<intptr_t>(x)),
            static_cast<uintptr_t>(static_cast<intptr_t>(y)), 0};
}

class UIControlFixture : public KJUiFixture {
protected:
    UIControlFixture() : screen(100, 240, 320, {0, 0, 0, 0}, 0) {}

    void SetUp() override {
        KJUiFixture::SetUp();
        root->Root()->AddUI({0, 0}, &screen, 0, 0);
        screen.SetFocus(0);
    }
    void TearDown() override {
        screen.RemoveAllUI();
        root->Root()->RemoveAllUI();
        KJUiFixture::TearDown();
    }

    UIBoard screen;
};
