// Ids of the toolkit's user messages (p1 is the sending control's id) and of its own children.
#pragma once

#include <cstdint>

constexpr uint32_t UMSG_FOCUS_IN = 0x2001;
constexpr uint32_t UMSG_FOCUS_OUT = 0x2002;
constexpr uint32_t UMSG_BUTTON_CLICKED = 0x2003;
constexpr uint32_t UMSG_BUTTON_ARROW = 0x2004;

// Lists and check boxes: p2 the selected index (the key code for the side key).
constexpr uint32_t UMSG_LIST_SIDE_KEY = 0x1BCE;
constexpr uint32_t UMSG_LIST_SEL_CHANGED = 0x20C9;
constexpr uint32_t UMSG_LIST_UP = 0x20CA;
constexpr uint32_t UMSG_LIST_DOWN = 0x20CB;
constexpr uint32_t UMSG_LIST_OK = 0x20CF;
constexpr uint32_t UMSG_LIST_TAPPED = 0x20D0;
constexpr uint32_t UMSG_CHECK_RIGHT = 0x20D1;
constexpr uint32_t UMSG_CHECK_ON = 0x20D2;
constexpr uint32_t UMSG_CHECK_OFF = 0x20D3;
constexpr uint32_t UMSG_CHECK_LEFT = 0x20D4;

// The two-choice switch: p2 its index.
constexpr uint32_t UMSG_SWITCH_CHANGED = 0x1389;
constexpr uint32_t UMSG_SWITCH_UP = 0x138B;
constexpr uint32_t UMSG_SWITCH_DOWN = 0x138C;

// The scroll bar: p2 its value as an unsigned 16-bit number.
constexpr uint32_t UMSG_SCROLL_CHANGED = 0x212C;

// The tree: p2 the node (a KJNode pointer); the two relayout messages carry nothing.
constexpr uint32_t UMSG_TREE_LEAF_CHOSEN = 0x2063;
constexpr uint32_t UMSG_TREE_FOCUS_MOVED = 0x2064;
constexpr uint32_t UMSG_TREE_TOP = 0x2065;
constexpr uint32_t UMSG_TREE_BOTTOM = 0x2066;
constexpr uint32_t UMSG_TREE_COLLAPSED = 0x2069;
constexpr uint32_t UMSG_TREE_EXPANDED = 0x2137;
constexpr uint32_t UMSG_TREE_RELAYOUT_EXPAND = 0x23E7;
constexpr uint32_t UMSG_TREE_RELAYOUT_COLLAPSE = 0x23E8;

// Menus: p1 the menu id, p2 the chosen or new index. Menus of type UI_MENU_TYPE_B report their
// choice as MENU_ITEM_CHOSEN_B.
constexpr uint32_t MENU_ITEM_CHOSEN = 0x5001;
constexpr uint32_t MENU_ITEM_CHOSEN_B = 0x5004;
// The reading screen's boxes closing: the recommend box (p1 the key, or 0 for a button) and the
// bookmark boxes (p1 0 add, 1 delete).
constexpr uint32_t MENU_COMMEND_CLOSE = 0x5002;
constexpr uint32_t MENU_MARKS_CHANGED = 0x5003;
constexpr uint32_t MENU_DOWN = 0x5007;
constexpr uint32_t MENU_UP = 0x5008;
constexpr uint32_t MENU_LEFT = 0x5009;
constexpr uint32_t MENU_RIGHT = 0x500A;
constexpr uint32_t MENU_BACK = 0x6005;
constexpr uint32_t UI_MENU_TYPE_B = 0x1B71;

// The message box's answer: p1 MSGBOX_LEFT or MSGBOX_RIGHT, p2 the box's tag.
constexpr uint32_t UMSG_MSGBOX_RESULT = 0x21F4;
constexpr uint32_t MSGBOX_LEFT = 0x21F5;
constexpr uint32_t MSGBOX_RIGHT = 0x21F6;

// The two-choice box's answer, posted to its owner: p1 the box id.
constexpr uint32_t UMSG_DYBOX_LEFT = 0x215E;
constexpr uint32_t UMSG_DYBOX_RIGHT = 0x215F;

// The list box's choice: p1 the chosen index (not the control id).
constexpr uint32_t UMSG_LISTBOX_CHOSEN = 0x1BD1;

constexpr uint32_t UI_ID_STATUS = 0x2703;
constexpr uint32_t UI_ID_HINT = 0x2704;
constexpr uint32_t UI_ID_FLASH = 0x1597;
constexpr uint32_t UI_ID_BOTTOM_TIMER = 0x1389;
constexpr uint32_t UI_ID_BOTTOM_TIMER_STATIC = 0x139B;
constexpr uint32_t UI_ID_MSGBOX = 0x7DB;
constexpr uint32_t UI_ID_MSGBOX_LEFT = 0x7D2;
constexpr uint32_t UI_ID_MSGBOX_RIGHT = 0x7D3;
constexpr uint32_t UI_ID_MSGBOX_STATIC = 0x7D5;
constexpr uint32_t UI_ID_DYBOX_STATIC = 0x1580;
constexpr uint32_t UI_ID_DYBOX_OPTIONS = 0x1581;
constexpr uint32_t UI_ID_DYBOX_LEFT = 0x15EC;
constexpr uint32_t UI_ID_DYBOX_RIGHT = 0x15ED;

// A text entry field got the keyboard focus: p1 KEY_EDIT_FOCUS, p2 the field's index.
constexpr uint32_t UMSG_EDIT_FOCUS_IN = 0x21F9;
constexpr uint32_t KEY_EDIT_FOCUS = 0x7009;
// The text of a field changed (typed, pasted or set) and the mirror holds it: p1 = p2 = the
// field's index.
constexpr uint32_t UMSG_EDIT_CHANGED = 0x2190;
constexpr uint32_t UI_ID_LINE_EDITOR = 987;
