// Message ids and key codes of the core runtime's queue and input.
#pragma once

#include <cstdint>

constexpr uint32_t MSG_ID_FIRST = 0x400;  // ids below are dropped by the dispatcher
constexpr uint32_t MSG_ID_LAST = 0x7FFF;  // ids above are dropped by the dispatcher

constexpr uint32_t MSG_PEN_DOWN = 0x1001;
constexpr uint32_t MSG_PEN_UP = 0x1002;
constexpr uint32_t MSG_PEN_MOVE = 0x1003;
constexpr uint32_t MSG_KEY_DOWN = 0x1004;
constexpr uint32_t MSG_KEY_UP = 0x1005;

// Redraw the whole tree from the root board.
constexpr uint32_t MSG_REPAINT = 0x100A;

// Screen switching: carried out by the application singleton once the dispatcher takes them, so
// the screen being left is deleted only after its own handler has returned.
constexpr uint32_t MSG_DELETE_MAIN = 0x100B;
constexpr uint32_t MSG_DELETE_READER = 0x100C;
constexpr uint32_t MSG_READER_OPEN_FAILED = 0x100D; // the main screen with the load-failed tip
constexpr uint32_t MSG_DELETE_REGISTRATION = 0x100E;
// Writing downloaded data to the store failed (p1 = p2 = 0); for the visible screen.
constexpr uint32_t MSG_STORE_WRITE_FAILED = 0x100F;

// The block the root board takes (input and core messages), and the network side's request ids,
// which belong on its own queue and are dropped here.
constexpr uint32_t MSG_BOARD_FIRST = 0x1000;
constexpr uint32_t MSG_BOARD_LAST = 0x1FFF;
constexpr uint32_t MSG_REQUEST_FIRST = 0x4000;
constexpr uint32_t MSG_REQUEST_LAST = 0x4FFF;

// SMS payment messages, handed to the payment service.
constexpr uint32_t PAYMSG_START = 0x3089;   // p2 the payment order, owned by the receiver
constexpr uint32_t PAYMSG_IGNORED = 0x308A;
constexpr uint32_t PAYMSG_CANCEL = 0x308B;
constexpr uint32_t PAYMSG_CONFIG = 0x308C;  // p2 the payment configuration, owned by the receiver
constexpr uint32_t PAYMSG_END = 0x308E;

constexpr uint32_t MSG_TIMER_START = 0x5501;
constexpr uint32_t MSG_TIMER_FIRED = 0x5502;
constexpr uint32_t MSG_CLOCK_TICK = 0x5503;

// Asks the reading screen to draw itself again (p1 = p2 = 0).
constexpr uint32_t MSG_READER_REPAINT = 0x5601;

constexpr uint32_t MSG_QUIT = 0x6000;

constexpr uint32_t KEY_UP = 0x7000;
constexpr uint32_t KEY_DOWN = 0x7001;
constexpr uint32_t KEY_LEFT = 0x7002;
constexpr uint32_t KEY_RIGHT = 0x7003;
constexpr uint32_t KEY_SELECT = 0x7004;
constexpr uint32_t KEY_SOFT_LEFT = 0x7005;
constexpr uint32_t KEY_SOFT_RIGHT = 0x7006;

constexpr uint32_t TIMER_AREA_FRAME = 1000;
constexpr uint32_t TIMER_TICK = 1001;

// Requests the page lists post to the network side; the rest of the table is net/KJNetDef.h.
constexpr uint32_t REQ_READ_MAG = 0x4004; // p1 issue, p2 magazine id or 0
constexpr uint32_t REQ_WAKE = 0x4010;     // wakes the worker, counts as no activity

// Request priorities (p3 on the worker's queue), lower first.
constexpr uint32_t PRIO_FIRST = 0;
constexpr uint32_t PRIO_ALWAYS = 1; // passes also while offline or after a failed login
constexpr uint32_t PRIO_SESSION = 2;
constexpr uint32_t PRIO_NORMAL = 3;
constexpr uint32_t PRIO_LOW = 4;
constexpr uint32_t PRIO_BACKGROUND = 5;
