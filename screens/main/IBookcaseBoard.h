// What the main screen calls on the bookcase board of tab 0. Made by the installed section-board
// maker, owned and deleted by the main screen. Dispatcher thread, screen lock held.
#pragma once

#include "core/KJTypes.h"

class SysMSGInterface;
class UIBoard;
struct _MAG_CATALOG_ITEM;

class IBookcaseBoard {
public:
    virtual ~IBookcaseBoard() = default;

    virtual UIBoard* Board() = 0;
    // What becomes the system-message receiver while the bookcase is shown.
    virtual SysMSGInterface* Receiver() = 0;
    // on 1 shows text (the caller's pointer is kept), 0 clears the tip.
    virtual void AddTiShi(int on, const kjchar* text) = 0;
    // Lays the left list out again after the board was added back.
    virtual void ReSetLeftListCoo() = 0;
    // Redraws the user-information panel after the network-use mode changed.
    virtual void AddUserInfo() = 0;
    // The delete confirmation's answer, handed on by the main screen.
    virtual int OnUserMSGHandle(_zTMSG msg) = 0;
    // The name of the chosen system message (8-bit text ending in 0, the board's), null when none.
    virtual const char* GetXmlPath() = 0;
    // The record chosen in the hot list (the board's), null when none.
    virtual _MAG_CATALOG_ITEM* GetHotCurSel() = 0;
};
