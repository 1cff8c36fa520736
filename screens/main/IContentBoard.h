// What the main screen calls on the content board of tabs 1 to 4. Made by the installed
// section-board maker, owned and deleted by the main screen. Dispatcher thread, screen lock held.
#pragma once

#include "core/KJTypes.h"

class SysMSGInterface;
class UIBoard;

class IContentBoard {
public:
    virtual ~IContentBoard() = default;

    virtual UIBoard* Board() = 0;
    virtual SysMSGInterface* Receiver() = 0;
    // Stores the list positions of the tab being left / loads those of the current tab.
    virtual void SetTopStaInfo() = 0;
    virtual void GetTopStaInfo() = 0;
    // Asks for the current catalogue tab's category list.
    virtual void PostMsgFindLeftList() = 0;
    // on 1: the board shows the internet tab.
    virtual void SetLAndRNet(int on) = 0;
    // Asks for the feed directory of the internet tab.
    virtual void PostMsgFindXML() = 0;
    // on 1 shows text (the caller's pointer is kept), 0 clears the tip.
    virtual void AddTiShi(int on, const kjchar* text) = 0;
    virtual void StopFlashAllUI() = 0;
};
