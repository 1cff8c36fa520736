// Texts of the bookcase panels made from numbers and from outside names: the traffic counter and
// the message name that becomes a file name (amounts and sizes: KJContentText). Stateless; any
// thread.
#pragma once

#include "core/KJTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The longest message name kept (the board's 256-byte buffer with its terminator).
constexpr size_t KJ_BOOKCASE_NAME_CHARS = 255;

// The traffic counter as whole megabytes and kilobytes, "3M(3417K)" for 3,500,000 bytes.
std::u16string KJBookcaseTraffic(uint32_t bytes);
// The message name of a message list entry as 8-bit text into out: true when it is 1 to 255
// ASCII characters that can stand as one file name; out is left empty otherwise.
bool KJBookcaseMessageName(const kjchar* link, char (&out)[KJ_BOOKCASE_NAME_CHARS + 1]);
