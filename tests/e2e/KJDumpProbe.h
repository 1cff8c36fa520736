// The reader's screen dumps and the skin's sprites as the sheets in the program directory hold
// them, for pixel probes. Test thread.
#pragma once

#include "core/KJSkinTable.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <functional>
#include <set>
#include <string>

inline QImage Load(const std::string& path) {
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

// The sprite of a skin slot; null when the slot has none.
inline QImage Sprite(uint16_t slot) {
    size_t n = 0;
    const KJSkinSprite* sprites = KJSkinSprites(n);
    for (size_t i = 0; i < n; ++i) {
        if (sprites[i].slot == slot && !KJSkinSheetIsMask(sprites[i].sheet)) {
            QImage sheet(QString::fromStdString(std::string(KJ_DIST_DIR) + "/icon/" +
                                                KJSkinSheetName(sprites[i].sheet)));
            sheet = sheet.convertToFormat(QImage::Format_ARGB32);
            const _zTRECT& r = sprites[i].rect;
            return sheet.copy(r.x, r.y, r.w, r.h);
        }
    }
    return {};
}

// How many pixels of r match.
inline int Count(const QImage& image, const QRect& r,
                 const std::function<bool(const QColor&)>& match) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            n += match(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return n;
}

// How many different colours r shows (a picture shows many, a plain fill one).
inline size_t Colours(const QImage& image, const QRect& r) {
    std::set<QRgb> seen;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            seen.insert(image.pixel(x, y));
        }
    }
    return seen.size();
}

// Whether the soft-key bar's button places 2 and 3 hold dark label pixels, as the terms screen
// shows its two labels there.
inline bool TermsLabelsShown(const QImage& image) {
    if (image.size() != QSize(240, 320)) {
        return false;
    }
    auto dark = [](const QColor& c) { return qGray(c.rgb()) < 110; };
    return Count(image, QRect(60, 290, 60, 30), dark) >= 20 &&
           Count(image, QRect(120, 290, 60, 30), dark) >= 20;
}

// The red of prices and names.
inline bool Red(const QColor& c) { return c.red() > 200 && c.green() < 90 && c.blue() < 90; }

// Some pixel of the rectangle matches.
inline bool AnyPixel(const QImage& image, const QRect& r,
                     const std::function<bool(const QColor&)>& match) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (match(image.pixelColor(x, y))) {
                return true;
            }
        }
    }
    return false;
}

// Pixels of r that are neither white nor near white: something is drawn there.
inline int Drawn(const QImage& img, const QRect& r) {
    return Count(img, r, [](const QColor& c) {
        return c.red() < 200 || c.green() < 200 || c.blue() < 200;
    });
}

// The share of the sprite's opaque pixels that the dump shows at (x, y).
inline double SpriteAt(const QImage& dump, uint16_t slot, int x, int y) {
    const QImage s = Sprite(slot);
    int opaque = 0;
    int same = 0;
    for (int j = 0; j < s.height(); ++j) {
        for (int i = 0; i < s.width(); ++i) {
            const QRgb p = s.pixel(i, j);
            if (qAlpha(p) == 255) {
                ++opaque;
                same += (dump.pixel(x + i, y + j) & 0xFFFFFF) == (p & 0xFFFFFF) ? 1 : 0;
            }
        }
    }
    return opaque == 0 ? 0 : static_cast<double>(same) / opaque;
}
