// A picture of all 300 skin slots as the skin image store cuts them from the sheets of a program
// directory, for a person to look at. Skin generator only.
#pragma once

#include <QImage>

class KJMainRes;

// The store must have all three sets loaded.
QImage DrawContactSheet(const KJMainRes& res, const QImage& logo);
