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
    // The title chosen before NAV_OPEN_TITLE: the hot window's record (the board's own copy, gone
    // with the board; null for none) and its catalogue index, or the title id of the chosen row
    // (0xFFFFFFFF for none).
    virtual const _MAG_CATALOG_ITEM* GetHotCurSel() const = 0;
    virtual int32_t GetHotCurSelIndex() const = 0;
    virtual uint32_t GetCurSelNameIDNotBook() const = 0;
    // The chosen channel of the internet tab: its link (8-bit text ending in 0) and title (ending
    // in 0), both the board's; null when none is chosen.
    virtual const char* GetXMLUrl() = 0;
    virtual const kjchar* GetNetTitle() = 0;
    // Gives the focus to the board's left list (the board back after a store page).
    virtual void BackSetFocus() = 0;
};
