// What the core runtime needs of the toolkit's root board: the input route, the whole repaint and
// the emptying done by a screen switch, plus the two controls the application singleton keeps for
// every screen. The toolkit's adapter is installed by the composition root; tests install fakes.
// Called with the screen lock held.
#pragma once

#include "core/KJTypes.h"

#include <atomic>

class UIFlash;
class UIHint;

class IRootBoard {
public:
    static void Install(IRootBoard* board) { s_installed.store(board); }
    static IRootBoard* Installed() { return s_installed.load(); }

    // An input or core message; nonzero when a control consumed it.
    virtual int MSGHandle(_zTMSG msg) = 0;
    // The whole tree, then a whole-surface flush.
    virtual void RePaint() = 0;
    virtual void RemoveAllUI() = 0;
    // The root board's user-message handler and nothing else is cleared.
    virtual void ClearUserMsgHandle() = 0;
    // The global hint (10 by 10, no texts, not enabled) and the busy animation (small, 1000 ms);
    // kept by the maker until the process reset.
    virtual UIHint* NewGlobalHint() = 0;
    virtual UIFlash* NewGlobalFlash() = 0;

protected:
    ~IRootBoard() = default;

private:
    inline static std::atomic<IRootBoard*> s_installed{nullptr};
};
