/*
 * Renders one sprite sheet at a time from the sprite table and keeps each result in m_images.
 * Image sheets are painted slot by slot, while mask sheets are cut from the pictures already kept
 * for the sheet numbered one lower. Drawing sheets in ascending order therefore meets the need of
 * every mask sheet.
 */
#include "tools/skingen/SkinSheets.h"

#include "tools/skingen/SkinArt.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace {
// Returns copies, so a caller may sort them without disturbing the shared table.
std::vector<KJSkinSprite> SpritesOf(KJSkinSheet sheet) {
    size_t count = 0;
    const KJSkinSprite* sprites = KJSkinSprites(count);
    std::vector<KJSkinSprite> own;
    for (size_t i = 0; i < count; ++i) {
        if (sprites[i].sheet == sheet) {
            own.push_back(sprites[i]);
        }
    }
    return own;
}

QRect ToQRect(const _zTRECT& r) { return QRect(r.x, r.y, r.w, r.h); }

QImage Blank(KJSkinSheet sheet, const QColor& fill) {
    const _zTSIZE size = KJSkinSheetSize(sheet);
    QImage image(size.w, size.h, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// White where the picture is mostly opaque, black elsewhere.
QImage Silhouette(const QImage& picture) {
    // The result has no grey: alpha 127 gives black and 128 gives white, so soft edges become hard
    // ones.
    QImage mask(picture.size(), QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            mask.setPixel(x, y, qAlpha(picture.pixel(x, y)) >= 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    }
    return mask;
}
} // namespace

QImage SkinSheets::Draw(KJSkinSheet sheet) {
    m_images[sheet] = KJSkinSheetIsMask(sheet) ? DrawMasks(sheet) : DrawImages(sheet);
    return m_images[sheet];
}

QImage SkinSheets::DrawImages(KJSkinSheet sheet) {
    QImage image = Blank(sheet, Qt::transparent);
    std::vector<KJSkinSprite> own = SpritesOf(sheet);
    // Where rectangles overlap, the smaller picture is a detail of the larger one.
    std::stable_sort(own.begin(), own.end(), [](const KJSkinSprite& a, const KJSkinSprite& b) {
        // Larger areas go first: 100 x 50 (5000) is painted before 20 x 20 (400), which then lands
        // on top. Equal areas keep their table order.
        return a.rect.w * a.rect.h > b.rect.w * b.rect.h;
    });
    QPainter p(&image);
    for (const KJSkinSprite& sprite : own) {
        const QRect r = ToQRect(sprite.rect);
        p.save();
        p.setClipRect(r);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // Source mode replaces pixels instead of blending, so this wipes whatever a larger picture
        // left under the detail. The clip keeps the slot's painting out of its neighbours.
        p.fillRect(r, Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        PaintSlot(p, sprite.slot, QRectF(r));
        p.restore();
    }
    return image;
}

const KJSkinSprite* SkinSheets::Partner(const KJSkinSprite& mask) const {
    size_t count = 0;
    const KJSkinSprite* sprites = KJSkinSprites(count);
    const auto imageSheet = static_cast<KJSkinSheet>(mask.sheet - 1);
    const KJSkinSprite* before = nullptr;
    for (size_t i = 0; i < count; ++i) {
        const KJSkinSprite& s = sprites[i];
        if (s.sheet != imageSheet) {
            continue;
        }
        // An equal rectangle wins at once, wherever it stands in the table. The slot before is
        // only remembered: mask slot 41 falls back to image slot 40 when no rectangle matches.
        if (ToQRect(s.rect) == ToQRect(mask.rect)) {
            return &s;
        }
        if (s.slot + 1 == mask.slot) {
            before = &s;
        }
    }
    return before;
}

QImage SkinSheets::DrawMasks(KJSkinSheet sheet) {
    QImage image = Blank(sheet, Qt::black);
    const QImage& pictures = m_images[sheet - 1];
    QPainter p(&image);
    for (const KJSkinSprite& mask : SpritesOf(sheet)) {
        const KJSkinSprite* partner = Partner(mask);
        const QRect r = ToQRect(mask.rect);
        if (partner == nullptr) {
            p.fillRect(r, Qt::white);
            continue;
        }
        // A partner found by slot number may differ in size, so its picture is stretched to the
        // mask's rectangle before the alpha cut.
        const QImage picture = pictures.copy(ToQRect(partner->rect));
        p.drawImage(r, Silhouette(picture.scaled(r.size(), Qt::IgnoreAspectRatio,
                                                 Qt::SmoothTransformation)));
    }
    return image;
}
