// The navigation messages between the section boards and the main screen (posted on the UI queue
// to the main screen as the system-message receiver).
#pragma once

#include <cstdint>

constexpr uint32_t NAV_CLOSE_MENU = 0x2150;       // hide the soft-key bar
constexpr uint32_t NAV_WRAP_TO_BOOKCASE = 0x2153; // Right on tab 4
constexpr uint32_t NAV_WRAP_TO_INTERNET = 0x2154; // Left on tab 0
constexpr uint32_t NAV_ASK_EXIT = 0x2162;         // exit button or right soft key
constexpr uint32_t NAV_EDIT_ACCOUNT = 0x2163;     // p2 0 password, else mobile number
constexpr uint32_t NAV_TOPUP_CLOSED = 0x2167;     // p1 the top-up screen's mode
constexpr uint32_t NAV_ASK_DELETE = 0x216A;       // delete in the bookcase's download list
