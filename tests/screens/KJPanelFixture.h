// A bookcase panel's own 240 x 262 board under the top bar of the UI fixture's root, and a main
// screen stand-in that takes every system message. Main thread.
#pragma once

#include "core/SysMSGInterface.h"
#include "tests/support/KJUiFixture.h"
#include "ui/UIBoard.h"

#include <string>

class KJPanelFixture : public KJUiFixture {
protected:
    class NoReceiver final : public SysMSGInterface {
    public:
        int OnSysMSGHandle(_zTMSG) override { return 1; }
    };

    void SetUp() override {
        KJUiFixture::SetUp();
        board.AdjustArea(_zTSIZE{240, 262});
        root->Root()->AddUI({0, 34}, &board, 0, 1);
    }
    void TearDown() override {
        root->Root()->RemoveAllUI();
        KJUiFixture::TearDown();
    }

    static std::string Narrow(const std::u16string& text) {
        return std::string(text.begin(), text.end());
    }

    UIBoard board{7000, 0, 0, _zTCOLOR{0, 0, 0, 0}, 1};
    NoReceiver mainScreen;
};
