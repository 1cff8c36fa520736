/*
 * Draws pictures, sprites, text and shapes into a QImage with a short-lived QPainter per call, and
 * measures text through caches that belong to the surface. Sprite calls go to KJResImage, which
 * works out its rectangles and calls back into the picture overloads here. The two shared surfaces
 * are built on first use and can be deleted together by ResetSurfaces. Drawing changes only the
 * picture in memory; FlushOffImage then hands a rectangle to the installed sink. The caches have
 * no lock of their own, so calls on one surface must not overlap.
 */
#include "core/KJScreenImage.h"

#include "core/KJFlushSink.h"
#include "core/KJGStatus.h"
#include "core/KJImage.h"
#include "core/KJProcessObject.h"
#include "core/KJResImage.h"
#include "core/kjstr.h"

#include <QPainter>
#include <QString>
#include <QStringList>

namespace {
// Scaled parts up to this many pixels are scaled as pictures (area-averaging, best for covers);
// larger ones are scaled by the painter so that no huge temporary is made.
constexpr int64_t kScaleAsPicture = 4096 * 4096;

QColor ToQColor(_zTCOLOR c) { return QColor(c.r, c.g, c.b); }

QRect ToQRect(const _zTRECT& r) { return QRect(r.x, r.y, r.w, r.h); }

QString Units(const kjchar* text, int32_t start, int32_t len) {
    // Copies len units, so the text needs no terminator at the end of the run. Callers reject a
    // negative len first, which Qt would take to mean "up to the terminator".
    return QString::fromUtf16(text + start, len);
}

// Outlines cover exactly the rectangle's pixels, as the phone's painter drew them.
QRect OutlineRect(const _zTRECT& r) { return QRect(r.x, r.y, r.w - 1, r.h - 1); }

bool Empty(const _zTRECT& r) { return r.w <= 0 || r.h <= 0; }

void DrawScaled(QPainter& p, const QImage& pic, const _zTRECT& dst, const _zTRECT& src) {
    // The product is taken in 64 bits because two large sides could overflow 32. A 640 by 480
    // target is 307200 pixels, well below the limit of 16777216, and is scaled as a picture.
    if (static_cast<int64_t>(dst.w) * dst.h <= kScaleAsPicture) {
        // Cutting the part out before scaling keeps neighbouring sprites of the same sheet from
        // blending into its edges.
        const QImage part = pic.copy(ToQRect(src));
        p.drawImage(QPoint(dst.x, dst.y), part.scaled(dst.w, dst.h, Qt::IgnoreAspectRatio,
                                                      Qt::SmoothTransformation));
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(ToQRect(dst), pic, ToQRect(src));
}
KJProcessObject<KJScreenImage> g_offImage;
KJProcessObject<KJScreenImage> g_screenImage;
} // namespace

KJScreenImage::KJScreenImage() = default;

KJScreenImage::KJScreenImage(uint16_t w, uint16_t h)
    : m_pixmap(std::make_unique<QImage>(w, h, QImage::Format_RGB32)), m_width(w), m_height(h) {
    // A new QImage holds undefined pixels until it is filled.
    m_pixmap->fill(Qt::white);
}

KJScreenImage::~KJScreenImage() = default;

KJScreenImage* KJScreenImage::GetOffImage() {
    // The size is read once, when the surface is made, and a later change of the screen area does
    // not resize it. The lambda runs under the lock of g_offImage, so nothing it calls may ask for
    // the off-screen surface again.
    return g_offImage.Get([] {
        uint16_t w = 0;
        uint16_t h = 0;
        KJGStatus::GetInst()->GetScrArea(w, h);
        return new KJScreenImage(w, h);
    });
}

KJScreenImage* KJScreenImage::GetScreenImage() {
    return g_screenImage.Get([] { return new KJScreenImage(); });
}

void KJScreenImage::ResetSurfaces() {
    // Take empties the holder before the delete, and deleting null does nothing, so surfaces never
    // made are fine. Pointers that callers kept from earlier calls are dangling afterwards.
    delete g_offImage.Take();
    delete g_screenImage.Take();
}

// The picture, where there is one, decides the size; a surface without one reports the stored 0.
uint16_t KJScreenImage::width() {
    if (m_pixmap) {
        m_width = static_cast<uint16_t>(m_pixmap->width());
    }
    return m_width;
}

uint16_t KJScreenImage::height() {
    if (m_pixmap) {
        m_height = static_cast<uint16_t>(m_pixmap->height());
    }
    return m_height;
}

QFont KJScreenImage::Font(int pixelSize) {
    QFont font;
    // Qt takes a character from the second family when the first has no glyph for it. Sizes are in
    // pixels, so text does not change with the screen's resolution setting.
    font.setFamilies(QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Zen Hei")});
    font.setPixelSize(pixelSize);
    return font;
}

int KJScreenImage::draw(KJImage* img, const _zTRECT* dst, const _zTRECT* src) {
    if (!m_pixmap || img == nullptr) {
        return 0;
    }
    QPainter p(m_pixmap.get());
    const QImage& pic = *img->GetPixmap();
    // Without a source the picture is drawn at its own size; only the x and y of dst count.
    if (src == nullptr) {
        p.drawImage(dst == nullptr ? QPoint(0, 0) : QPoint(dst->x, dst->y), pic);
        return 1;
    }
    const _zTRECT d = dst == nullptr ? _zTRECT{0, 0, width(), height()} : *dst;
    // Equal sizes are copied pixel for pixel, without the cost and blur of scaling.
    if (src->w == d.w && src->h == d.h) {
        p.drawImage(QPoint(d.x, d.y), pic, ToQRect(*src));
        return 1;
    }
    // An empty side cannot be scaled; nothing is drawn, yet the call still returns 1.
    if (src->w > 0 && src->h > 0 && d.w > 0 && d.h > 0) {
        DrawScaled(p, pic, d, *src);
    }
    return 1;
}

int KJScreenImage::draw(KJImage* img, int32_t x, int32_t y, const _zTRECT* src) {
    if (img == nullptr) {
        return 0;
    }
    const _zTRECT dst{x, y, img->width(), img->height()};
    // Naming the class bypasses the virtual call, so a subclass that records drawing sees one
    // entry for one outside call. Other methods here that build on each other do the same.
    return KJScreenImage::draw(img, &dst, src);
}

int KJScreenImage::MaskDraw(KJImage* img, KJImage* /*mask*/, const _zTRECT* dst,
                            const _zTRECT* src) {
    return KJScreenImage::draw(img, dst, src);
}

int KJScreenImage::MaskDraw(KJImage* img, KJImage* /*mask*/, int32_t x, int32_t y) {
    return KJScreenImage::draw(img, x, y, nullptr);
}

int KJScreenImage::TransparentDraw(KJImage* img, int32_t x, int32_t y, const _zTRECT* src,
                                   _zTCOLOR /*key*/) {
    return KJScreenImage::draw(img, x, y, src);
}

int KJScreenImage::TransparentDraw(KJImage* img, const _zTRECT* dst, const _zTRECT* src,
                                   _zTCOLOR /*key*/) {
    return KJScreenImage::draw(img, dst, src);
}

int KJScreenImage::draw(const KJResImage* img, int32_t x, int32_t y, const _zTRECT* clip) {
    // The sprite calls back through the virtual picture overloads, so a subclass that overrides
    // only those still sees sprites drawn, with their final rectangles.
    return img == nullptr ? 0 : img->draw(this, x, y, clip);
}

int KJScreenImage::draw(const KJResImage* img, const _zTRECT* dst, const _zTRECT* src) {
    return img == nullptr ? 0 : img->draw(this, dst, src);
}

int KJScreenImage::MaskDraw(const KJResImage* img, const KJResImage* mask, const _zTRECT* dst,
                            const _zTRECT* src) {
    return img == nullptr ? 0 : img->MaskDraw(this, mask, dst, src);
}

int KJScreenImage::MaskDraw(const KJResImage* img, const KJResImage* mask, int32_t x, int32_t y) {
    return img == nullptr ? 0 : img->MaskDraw(this, mask, x, y);
}

int KJScreenImage::SetDefaultFont(const _zTFONT* f) {
    if (f == nullptr) {
        return 0;
    }
    m_defaultFont = *f;
    return 1;
}

uint8_t KJScreenImage::SizeOf(const _zTFONT* font) const {
    return font == nullptr ? m_defaultFont.size : font->size;
}

// References into a std::map stay valid when sizes are added, so the result can be held while
// other sizes are measured.
const QFontMetrics& KJScreenImage::Metrics(uint8_t size) {
    auto it = m_metrics.find(size);
    if (it == m_metrics.end()) {
        it = m_metrics.emplace(size, QFontMetrics(Font(size))).first;
    }
    return it->second;
}

// The run from start to start + len must lie within the text; it is not checked here. Size 0 or an
// empty run counts as success and draws nothing.
int KJScreenImage::TextOut(int32_t x, int32_t y, const kjchar* text, int32_t start, int32_t len,
                           const _zTFONT* font) {
    if (text == nullptr || start < 0 || len < 0) {
        return 0;
    }
    if (!m_pixmap) {
        return 0;
    }
    const uint8_t size = SizeOf(font);
    if (size == 0 || len == 0) {
        return 1;
    }
    QPainter p(m_pixmap.get());
    p.setPen(font == nullptr ? QColor(255, 0, 0) : ToQColor(font->color));
    p.setFont(Font(size));
    // Qt places text by its baseline: y 100 at size 12 gives 112. The sum is narrowed to 16 bits,
    // so it has to stay within 32767.
    const int baseline = static_cast<int16_t>(y + size);
    p.drawText(QPoint(x, baseline), Units(text, start, len));
    return 1;
}

int KJScreenImage::TextOut(int32_t x, int32_t y, const kjchar* text, const _zTFONT* font) {
    if (text == nullptr) {
        return 0;
    }
    return KJScreenImage::TextOut(x, y, text, 0, static_cast<int32_t>(kjstrlen(text)), font);
}

int KJScreenImage::GetTextSize(kjchar ch, const _zTFONT* font, _zTPOINT& size) {
    if (ch == 0) {
        return 0;
    }
    const uint8_t px = SizeOf(font);
    size.y = px;
    if (px == 0) {
        size.x = 0;
        return 1;
    }
    // The character fills the low 16 bits and the size the bits above, so no two pairs share a
    // key: size 12 with unit 65 gives 786432 + 65 = 786497.
    const uint32_t key = static_cast<uint32_t>(px) << 16 | ch;
    auto it = m_advances.find(key);
    if (it == m_advances.end()) {
        it = m_advances.emplace(key, Metrics(px).horizontalAdvance(QChar(ch))).first;
    }
    size.x = it->second;
    return 1;
}

int KJScreenImage::GetTextSize(const kjchar* text, int32_t start, int32_t n, const _zTFONT* font,
                               _zTPOINT& size) {
    if (text == nullptr || start < 0 || n < 0) {
        return 0;
    }
    const uint8_t px = SizeOf(font);
    // The run is measured as a whole, because kerning and shaping can make it differ from the sum
    // of its characters' advances.
    size.x = px == 0 || n == 0 ? 0 : RunWidth(px, text + start, n);
    size.y = px;
    return 1;
}

int32_t KJScreenImage::RunWidth(uint8_t px, const kjchar* run, int32_t n) {
    // The size leads the key, so the same words at two sizes have separate entries: "AB" at 12 is
    // stored under the units 12, 65, 66. The key holds its own copy of the text, so the caller's
    // buffer may change afterwards.
    std::u16string key(1, static_cast<char16_t>(px));
    key.append(run, static_cast<size_t>(n));
    auto it = m_runWidths.find(key);
    if (it != m_runWidths.end()) {
        return it->second;
    }
    // Emptying the whole cache before the insert keeps it at 4096 entries at most; runs still in
    // use are simply measured again.
    if (m_runWidths.size() >= kMaxRunWidths) {
        m_runWidths.clear();
    }
    const int32_t width = Metrics(px).horizontalAdvance(Units(run, 0, n));
    m_runWidths.emplace(std::move(key), width);
    return width;
}

void KJScreenImage::SetPixel(uint16_t x, uint16_t y, _zTCOLOR c) {
    // The coordinates are unsigned, so only the right and bottom edges need a test.
    if (!m_pixmap || x >= m_pixmap->width() || y >= m_pixmap->height()) {
        return;
    }
    m_pixmap->setPixelColor(x, y, ToQColor(c));
}

int KJScreenImage::line(_zTPOINT a, _zTPOINT b, _zTCOLOR c) {
    if (!m_pixmap) {
        return 0;
    }
    QPainter p(m_pixmap.get());
    p.setPen(ToQColor(c));
    p.drawLine(a.x, a.y, b.x, b.y);
    return 1;
}

int KJScreenImage::DrawRect(const _zTRECT* r, _zTCOLOR c) {
    // A null corner means radii of 0, which gives square corners.
    return KJScreenImage::RoundRect(r, nullptr, c);
}

int KJScreenImage::FillRect(const _zTRECT* r, _zTCOLOR c) {
    if (!m_pixmap || r == nullptr) {
        return 0;
    }
    QPainter p(m_pixmap.get());
    p.fillRect(ToQRect(*r), ToQColor(c));
    return 1;
}

int KJScreenImage::RoundRect(const _zTRECT* r, const _zTSIZE* corner, _zTCOLOR c) {
    if (!m_pixmap || r == nullptr) {
        return 0;
    }
    if (Empty(*r)) {
        return 1;
    }
    QPainter p(m_pixmap.get());
    p.setPen(ToQColor(c));
    const int xr = corner == nullptr ? 0 : corner->w;
    const int yr = corner == nullptr ? 0 : corner->h;
    // The radii are percentages of half the side: with r 101 wide the outline is 100, and a corner
    // of 50 rounds over 25 pixels. The one-pixel pen adds a column and a row, which is why
    // OutlineRect takes one off each side.
    p.drawRoundedRect(OutlineRect(*r), xr, yr, Qt::RelativeSize);
    return 1;
}

int KJScreenImage::FillRoundRect(const _zTRECT* r, const _zTSIZE* /*corner*/, _zTCOLOR c) {
    return KJScreenImage::FillRect(r, c);
}

void KJScreenImage::FlushOffImage() { FlushOffImage({0, 0, width(), height()}); }

void KJScreenImage::FlushOffImage(_zTRECT r) {
    // Without an installed sink the flush does nothing, and the drawing stays in the picture for a
    // later one.
    KJFlushSink* sink = KJFlushSink::Installed();
    if (sink != nullptr) {
        sink->Flush(r);
    }
}
