// Draws the eight sprite sheets of the skin: every image slot's picture in its rectangle, and each
// mask sheet as the white-on-black silhouettes of the pictures its slots mask. Skin generator only.
#pragma once

#include "core/KJSkinTable.h"

#include <QImage>

// The image sheets must be drawn before their mask sheets.
class SkinSheets {
public:
    QImage Draw(KJSkinSheet sheet);

private:
    QImage DrawImages(KJSkinSheet sheet);
    QImage DrawMasks(KJSkinSheet sheet);
    // The image slot a mask slot covers: the one with the same rectangle on the image sheet,
    // else the slot before it.
    const KJSkinSprite* Partner(const KJSkinSprite& mask) const;

    QImage m_images[SHEET_COUNT];
};
