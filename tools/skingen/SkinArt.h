// The picture of every image slot of the skin, and the start-up logo. Used only by the skin
// generator (one thread).
#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <cstdint>

// Paints the picture of image slot `slot` into r (the sprite's own rectangle on its sheet).
void PaintSlot(QPainter& p, uint16_t slot, const QRectF& r);

// The start-up logo, w by h.
QImage PaintLogo(int w, int h);
