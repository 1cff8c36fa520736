// The navigation messages between the section boards and the main screen (posted on the UI queue
// to the main screen as the system-message receiver).
#pragma once

#include <cstdint>

constexpr uint32_t NAV_OPEN_TITLE = 0x2148;       // p1 0 chosen in the hot list, 1 in the type list
constexpr uint32_t NAV_TITLE_CLOSED = 0x2149;     // p1 the store page's kind 0 to 2
constexpr uint32_t NAV_OPEN_CHANNEL = 0x214B;     // the internet tab's chosen channel
constexpr uint32_t NAV_CHANNEL_CLOSED = 0x214C;   // back to the internet tab
constexpr uint32_t NAV_SUBPAGE_CLOSED = 0x214D;   // p1 2 p2 0: the column and article choice closed
constexpr uint32_t NAV_OPEN_NEWS_ITEM = 0x214E;   // the channel board's chosen item
constexpr uint32_t NAV_NEWS_ITEM_CLOSED = 0x214F; // p1 the news item screen's back mode
constexpr uint32_t NAV_CLOSE_MENU = 0x2150;       // hide the soft-key bar
constexpr uint32_t NAV_WRAP_TO_BOOKCASE = 0x2153; // Right on tab 4
constexpr uint32_t NAV_WRAP_TO_INTERNET = 0x2154; // Left on tab 0
constexpr uint32_t NAV_HIGHLEVEL_CLOSED = 0x2155; // the settings screen left
constexpr uint32_t NAV_OPEN_SYSTEM_MESSAGE = 0x2160; // the bookcase's chosen system message
constexpr uint32_t NAV_ASK_EXIT = 0x2162;         // exit button or right soft key
constexpr uint32_t NAV_EDIT_ACCOUNT = 0x2163;     // p2 0 password, else mobile number
constexpr uint32_t NAV_NETSEL_CLOSED = 0x2164;    // the access-point chooser: p1 result, p2 access point
constexpr uint32_t NAV_OPEN_HOT_TITLE = 0x2165;   // the bookcase's hot list
constexpr uint32_t NAV_HOT_TITLE_CLOSED = 0x2166; // the hot list's store page closed
constexpr uint32_t NAV_TOPUP_CLOSED = 0x2167;     // p1 the top-up screen's mode
constexpr uint32_t NAV_ASK_DELETE = 0x216A;       // delete in the bookcase's download list
