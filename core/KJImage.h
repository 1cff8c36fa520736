// A loaded picture: a skin sheet, a cover, the logo, a picture of a magazine page. Whoever made it
// deletes it (a sheet after its sprites). Used by the thread that draws, under the screen lock.
#pragma once

#include "core/KJTypes.h"

#include <QImage>

#include <cstdint>

class KJImage {
public:
    KJImage();
    virtual ~KJImage();
    KJImage(const KJImage&) = delete;
    KJImage& operator=(const KJImage&) = delete;

    QImage* GetPixmap() { return &m_pixmap; }
    const QImage* GetPixmap() const { return &m_pixmap; }

    // Format recognised from the data (PNG, JPEG). A failed load keeps the previous picture.
    bool load(const kjchar* path);
    int load(const char* data, uint32_t len, char type);

    uint16_t width();
    uint16_t height();

    // A new picture of w by h (opaque white); depth is the display's own.
    int create(uint16_t w, uint16_t h, uint8_t depth);

private:
    bool Take(QImage decoded);

    QImage m_pixmap;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
};
