// Conversions between test strings and the system's text form (ASCII and UTF-8 only).
#pragma once

#include "core/KJTypes.h"

#include <string>

std::u16string KJU16(const std::string& utf8);
std::string KJU8(const kjchar* text);
