// The five-tab bar of the main screen (bookcase, magazines, newspapers, books, internet): draws
// the tabs and moves the focus among them; the main screen decides what a tab does, through the
// buttons' notifications that pass this bar on to the root board. Made and deleted by the main
// screen. Dispatcher thread, screen lock held.
#pragma once

#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>

class KJMain;
class KJResImage;
class UIButton;
class UIStatic;

class MainTop : public UIBoard, public ShowInterface, public UIUserMsgHandle {
public:
    static constexpr int kTabs = 5;
    static constexpr uint32_t kFirstTabId = 4001;
    static constexpr int kNameLength = 9;

    // main (not owned) gets Select first; null for a bar on its own.
    explicit MainTop(KJMain* main);
    ~MainTop() override;

    // Moves the focus flag to tab i unless it is the current child already (then nothing is
    // sent).
    void SetFocusTo(uint16_t i);
    // The tab whose button has the focus, else the one found last time.
    int32_t GetCurIndex();
    // The tab whose button has the focus, or -1.
    int32_t GetFocusButIndex() const;
    // One button left / right, no wrap.
    int FocusFront();
    int FocusNextBut();

    // Select moves the focus down to the section board before the bar handles the key.
    int MSGHandle(_zTMSG msg) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;
    // Consumes nothing: the notifications go on up to the main screen.
    int OnUserMSGHandle(_zTMSG msg) override;

private:
    void LoadTopText();

    UIButton* m_tabButtons[kTabs] = {};
    KJResImage* m_focusImage = nullptr;
    KJResImage* m_normalImage = nullptr;
    UIStatic* m_backStatic = nullptr;
    kjchar m_tabTexts[kTabs][kNameLength + 1] = {};
    int32_t m_lastTab = 0;
    KJMain* m_mainScreen;
};
