// The navigation messages between the section boards and the main screen (posted on the UI queue
// to the main screen as the system-message receiver).
#pragma once

#include <cstdint>

constexpr uint32_t NAV_WRAP_TO_BOOKCASE = 0x2153; // Right on tab 4
constexpr uint32_t NAV_WRAP_TO_INTERNET = 0x2154; // Left on tab 0
