// What the main screen calls on the channel board (one feed channel, full screen). Made by the
// installed section-board maker, which the board takes the system-message receiver role in; owned
// and deleted by the main screen. Dispatcher thread, screen lock held (SetTimerNet: GUI thread,
// same lock).
#pragma once

#include "core/KJTypes.h"

#include <cstdint>

class UIBoard;

// The maker's mode argument.
constexpr int16_t CHANNEL_READ_CACHED = 0; // a cached channel file exists; read it at once
constexpr int16_t CHANNEL_WAIT_FILE = 1;   // the file was requested and nothing is cached
constexpr int16_t CHANNEL_RESTORE = 2;     // back from a news item: reselect the kept positions

class IChannelBoard {
public:
    virtual ~IChannelBoard() = default;

    virtual UIBoard* Board() = 0;
    // The link of the news item chosen before NAV_OPEN_NEWS_ITEM: 8-bit text ending in 0, owned
    // by the board, null when none was chosen.
    virtual const char* GetRightUrl() = 0;
    // The sub-channel list's and the news list's indexes, kept by the main screen while the news
    // item is shown and handed back through KJMain::GetNetManLeftAndRight.
    virtual void GetLeftAndRight(int32_t& sub, int32_t& item) = 0;
    // The channel file's path the board was made with (its own copy).
    virtual const kjchar* GetXmlPath() = 0;
    // MSG_CLOCK_TICK (p1 minute, p2 hour) for the board's clock strip.
    virtual void SetTimerNet(_zTMSG clock) = 0;
    // Stops the busy animation (after the rejected-account box closed).
    virtual void StopFlashUINet() = 0;
};
