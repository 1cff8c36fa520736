// Ids of the toolkit's user messages (p1 is the sending control's id) and of its own children.
#pragma once

#include <cstdint>

constexpr uint32_t UMSG_FOCUS_IN = 0x2001;
constexpr uint32_t UMSG_FOCUS_OUT = 0x2002;
constexpr uint32_t UMSG_BUTTON_CLICKED = 0x2003;
constexpr uint32_t UMSG_BUTTON_ARROW = 0x2004;

constexpr uint32_t UI_ID_STATUS = 0x2703;
constexpr uint32_t UI_ID_HINT = 0x2704;
constexpr uint32_t UI_ID_FLASH = 0x1597;
constexpr uint32_t UI_ID_BOTTOM_TIMER = 0x1389;
constexpr uint32_t UI_ID_BOTTOM_TIMER_STATIC = 0x139B;

// A text entry field got the keyboard focus: p1 KEY_EDIT_FOCUS, p2 the field's index.
constexpr uint32_t UMSG_EDIT_FOCUS_IN = 0x21F9;
constexpr uint32_t KEY_EDIT_FOCUS = 0x7009;
constexpr uint32_t UI_ID_LINE_EDITOR = 987;
