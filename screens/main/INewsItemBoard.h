// What the main screen calls on the news item screen (a feed item or a system message page, full
// screen). Made by the installed section-board maker, which the screen takes the system-message
// receiver role in; owned and deleted by the main screen. Dispatcher thread, screen lock held
// (SetTimerCon: GUI thread, same lock).
#pragma once

#include "core/KJTypes.h"

#include <cstdint>

class UIBoard;

// The maker's back-mode argument: where NAV_NEWS_ITEM_CLOSED (p1 = the back mode) returns to.
constexpr int16_t NEWS_BACK_CHANNEL = 0;
constexpr int16_t NEWS_BACK_BOOKCASE = 1;

class INewsItemBoard {
public:
    virtual ~INewsItemBoard() = default;

    virtual UIBoard* Board() = 0;
    // Keeps a copy of the channel file's path to return to (a feed item only).
    virtual void SetExitXmlPath(const kjchar* path) = 0;
    // That copy (owned by the screen), null when none was set.
    virtual const kjchar* GetExitXmlPath() = 0;
    // MSG_CLOCK_TICK (p1 minute, p2 hour) for the screen's clock strip.
    virtual void SetTimerCon(_zTMSG clock) = 0;
    // Stops the busy animation (after the rejected-account box closed).
    virtual void StopFlashUIContent() = 0;
};
