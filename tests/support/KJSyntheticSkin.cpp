/*
 * Paints skin sheets whose colours encode slot numbers, and decodes such a colour back to its
 * slot. KJSlotColor and KJSlotOfPixel must change together, since both rest on the same tag bits.
 */
#include "tests/support/KJSyntheticSkin.h"

#include "core/KJSkinTable.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {
constexpr uint8_t kTagRed = 0x20;
constexpr uint8_t kTagBlue = 0x99;
} // namespace

// Red carries the slot's bits 8 and 9, green its low eight. Slot 300 (0x12C) becomes red 0x21,
// green 0x2C, blue 0x99.
_zTCOLOR KJSlotColor(uint16_t slot) {
    return {static_cast<uint8_t>(kTagRed | ((slot >> 8) & 0x3)), static_cast<uint8_t>(slot & 0xFF),
            kTagBlue, 255};
}

int KJSlotOfPixel(QRgb pixel) {
    // The 0xFC mask skips the two slot bits in red.
    if (qBlue(pixel) != kTagBlue || (qRed(pixel) & 0xFC) != kTagRed || qAlpha(pixel) != 255) {
        return -1;
    }
    const int slot = ((qRed(pixel) & 0x3) << 8) | qGreen(pixel);
    // Ten bits reach 1023, so numbers past the table are turned down.
    return slot < KJ_SKIN_SLOTS ? slot : -1;
}

void KJWriteSyntheticSkin(const std::string& iconDir, const std::vector<std::string>& missing) {
    QDir().mkpath(QString::fromStdString(iconDir));
    size_t count = 0;
    const KJSkinSprite* sprites = KJSkinSprites(count);
    for (uint8_t s = 0; s < SHEET_COUNT; ++s) {
        const auto sheet = static_cast<KJSkinSheet>(s);
        const std::string name = KJSkinSheetName(sheet);
        if (std::find(missing.begin(), missing.end(), name) != missing.end()) {
            continue;
        }
        std::vector<KJSkinSprite> own;
        for (size_t i = 0; i < count; ++i) {
            if (sprites[i].sheet == sheet) {
                own.push_back(sprites[i]);
            }
        }
        // Larger areas are painted first, so smaller ones end on top. The stable sort keeps table
        // order among equal areas, which lets the later entry win.
        std::stable_sort(own.begin(), own.end(), [](const KJSkinSprite& a, const KJSkinSprite& b) {
            return a.rect.w * a.rect.h > b.rect.w * b.rect.h;
        });
        const _zTSIZE size = KJSkinSheetSize(sheet);
        QImage image(size.w, size.h, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        for (const KJSkinSprite& sprite : own) {
            const _zTCOLOR c = KJSlotColor(sprite.slot);
            p.fillRect(sprite.rect.x, sprite.rect.y, sprite.rect.w, sprite.rect.h, QColor(c.r, c.g, c.b));
        }
        // Painting has to end before the image is saved.
        p.end();
        image.save(QString::fromStdString(iconDir + "/" + name), "PNG");
    }
}
