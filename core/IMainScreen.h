// The main screen as the global state switches to it and drives it. Made by the installed screen
// factory, owned by the global state and deleted only through MSG_DELETE_MAIN. Dispatcher thread,
// except SetTime (GUI thread); always with the screen lock held.
#pragma once

#include "core/KJTypes.h"

class IMainScreen {
public:
    virtual ~IMainScreen() = default;

    // The clock record {MSG_CLOCK_TICK, minute, hour, 0}: the open clocks show it unless the
    // modal flag is set.
    virtual void SetTime(_zTMSG clock) = 0;
    virtual void SetMenuVisiable(int visible) = 0;
    // The load-failed tip on the boards that show tips.
    virtual void LoadMagFailedTiShi() = 0;
    // The reader went offline.
    virtual void SetXiaXin() = 0;
};
