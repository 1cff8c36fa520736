// The busy animation of a feed board in the bottom strip, in place of the clock while it runs.
// Owns the animation (made at its first start); the board and its clock outlive this object.
// Dispatcher thread, screen lock held.
#pragma once

#include "core/KJTypes.h"

class BottomTimer;
class UIBoard;
class UIFlash;

class KJFeedBusy {
public:
    KJFeedBusy(UIBoard* board, BottomTimer* clock) : m_board(board), m_clock(clock) {}
    ~KJFeedBusy();
    KJFeedBusy(const KJFeedBusy&) = delete;
    KJFeedBusy& operator=(const KJFeedBusy&) = delete;

    // Text null: the waiting text (Text 118).
    void Start(const kjchar* text);
    // The clock comes back with the current time.
    void Stop();
    // One step at each alarm tick, once it was made.
    void Step();
    bool Running() const { return m_running; }

private:
    UIBoard* m_board;
    BottomTimer* m_clock;
    UIFlash* m_flash = nullptr;
    bool m_running = false;
};
