// Pointer coordinates of a pen message (p1 x, p2 y), which carry signed values in unsigned words.
#pragma once

#include "core/KJTypes.h"

#include <cstdint>

inline int32_t UIPenX(const _zTMSG& msg) { return static_cast<int32_t>(msg.p1); }
inline int32_t UIPenY(const _zTMSG& msg) { return static_cast<int32_t>(msg.p2); }
