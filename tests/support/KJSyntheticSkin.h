// A skin for tests: the eight sheets written into a program directory's "icon" folder with every
// sprite rectangle filled with its slot's own colour, so that a pixel probe of a drawing names
// the slot drawn. Where rectangles overlap, the smaller one shows; rectangles that coincide
// (slots 29 and 56, 30 and 57) show the later slot.
#pragma once

#include "core/KJTypes.h"

#include <QRgb>

#include <string>
#include <vector>

_zTCOLOR KJSlotColor(uint16_t slot);
// The slot whose colour the pixel has, or -1.
int KJSlotOfPixel(QRgb pixel);
// Writes all sheets except those named in `missing` (file names such as "MainUI.png").
void KJWriteSyntheticSkin(const std::string& iconDir, const std::vector<std::string>& missing = {});
