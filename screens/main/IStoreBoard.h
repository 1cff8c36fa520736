// What the main screen calls on the store page (the offer of one title, full screen). Made by the
// installed section-board maker, which the page takes the system-message receiver role in; owned
// and deleted by the main screen. Dispatcher thread, screen lock held (SetPerson: GUI thread, same
// lock). The page reads the choice it was opened on through KJMain::GetIsHot, GetHotCurSel,
// GetCurSelHotIndex and GetCurSelMagNameID.
#pragma once

#include "core/KJTypes.h"

#include <cstdint>

class SysMSGInterface;
class UIBoard;

// The maker's kind argument.
constexpr int32_t STOREPAGE_MAGAZINE = 0;
constexpr int32_t STOREPAGE_NEWSPAPER = 1;
constexpr int32_t STOREPAGE_BOOK = 2;
constexpr int32_t STOREPAGE_HOT = 3; // opened from the bookcase's hot list

class IStoreBoard {
public:
    virtual ~IStoreBoard() = default;

    virtual UIBoard* Board() = 0;
    // The receiver again after the column and article choice closed.
    virtual SysMSGInterface* Receiver() = 0;
    // Takes the column and article choice off the page and deletes it.
    virtual void RemovePerSon() = 0;
    // Redraws the page's bottom line.
    virtual void RePaintBot() = 0;
    // MSG_CLOCK_TICK (p1 minute, p2 hour) for the page's clock strip and the choice's.
    virtual void SetPerson(_zTMSG clock) = 0;
    // Stops the busy animation (after the rejected-account box closed).
    virtual void StopFlashMagBoard() = 0;
};
