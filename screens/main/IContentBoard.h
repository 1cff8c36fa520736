// What the main screen calls on the content board of tabs 1 to 4. Made by the installed
// section-board maker, owned and deleted by the main screen. Dispatcher thread, screen lock held.
#pragma once

#include "core/KJTypes.h"

#include <cstdint>

class SysMSGInterface;
class UIBoard;
struct _MAG_CATALOG_ITEM;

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
    // The choice a store page is opened on (tabs 1 to 3): the record and index chosen in the hot
    // list (the record is the board's, null when none), and the chosen title's id.
    virtual _MAG_CATALOG_ITEM* GetHotCurSel() = 0;
    virtual int32_t GetHotCurSelIndex() = 0;
    virtual uint32_t GetCurSelNameIDNotBook() = 0;
    // The chosen channel of the internet tab: its link (8-bit text ending in 0) and title (ending
    // in 0), both the board's; null when none is chosen.
    virtual const char* GetXMLUrl() = 0;
    virtual const kjchar* GetNetTitle() = 0;
    // Gives the board's own focus back to its left list (the board back after a store page).
    virtual void BackSetFocus() = 0;
};
