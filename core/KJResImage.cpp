/*
 * Draws a rectangle of a shared picture onto a surface by turning sprite coordinates into picture
 * coordinates and calling the surface's picture overloads. An all-zero part means the whole
 * picture, and then the caller's rectangles go on without being shifted by the part. Otherwise the
 * positioned draw works out its rectangles itself, while the draws into a destination rectangle
 * share Place, which clips with ComputeRect and shifts with Source. A missing picture or surface,
 * or an empty rectangle of a part, gives 0 and draws nothing.
 */
#include "core/KJResImage.h"

#include "core/KJImage.h"
#include "core/KJScreenImage.h"

#include <QtGlobal>

#include <cinttypes>

namespace {
bool AnyBelowOne(const _zTRECT& a, const _zTRECT& b) {
    return a.w < 1 || a.h < 1 || b.w < 1 || b.h < 1;
}

_zTRECT WholeSurface(KJScreenImage* s) { return {0, 0, s->width(), s->height()}; }
} // namespace

KJResImage::KJResImage(KJImage* image, _zTRECT part) : m_image(image), m_part(part) {}

void KJResImage::SetImage(KJImage* image, uint16_t w, uint16_t h) {
    m_image = image;
    m_part.w = w;
    m_part.h = h;
}

// All four must be zero: a part of {10, 0, 0, 0} is not the whole picture but an empty part, which
// draws nothing unless a clip or source gives it a size.
bool KJResImage::WholeImage() const {
    return m_part.x == 0 && m_part.y == 0 && m_part.w == 0 && m_part.h == 0;
}

// Width and height fall back to the picture's separately, each when its own side of the part is
// zero.
uint16_t KJResImage::width() const {
    if (m_part.w != 0) {
        return static_cast<uint16_t>(m_part.w);
    }
    return m_image == nullptr ? 0 : m_image->width();
}

uint16_t KJResImage::height() const {
    if (m_part.h != 0) {
        return static_cast<uint16_t>(m_part.h);
    }
    return m_image == nullptr ? 0 : m_image->height();
}

// With a 100 by 50 part, src {-10, 0, 60, 20} and dst {5, 5, 60, 20} become {0, 0, 50, 20} and
// {15, 5, 50, 20}: the ten missing columns move dst right and narrow both. The left and top go
// first, so that the right and bottom tests see a src that starts inside the part.
void KJResImage::ComputeRect(_zTRECT* dst, _zTRECT* src, _zTRECT part) {
    if (src->x < 0) {
        src->w += src->x;
        dst->x -= src->x;
        dst->w += src->x;
        src->x = 0;
    }
    if (src->y < 0) {
        src->h += src->y;
        dst->y -= src->y;
        dst->h += src->y;
        src->y = 0;
    }
    if (src->x + src->w > part.w) {
        src->w = part.w - src->x;
        dst->w = src->w;
    }
    if (src->y + src->h > part.h) {
        src->h = part.h - src->y;
        dst->h = src->h;
    }
    // Nothing of src lies in the part; zeroing both makes the emptiness test in Place fail.
    if (src->w <= 0 || src->h <= 0) {
        *dst = {0, 0, 0, 0};
        *src = {0, 0, 0, 0};
    }
}

_zTRECT KJResImage::Source(const _zTRECT* cut) const {
    if (cut == nullptr) {
        return m_part;
    }
    // A part at (100, 40) with cut {5, 6, 20, 10} gives {105, 46, 20, 10} in the picture.
    return {m_part.x + cut->x, m_part.y + cut->y, cut->w, cut->h};
}

int KJResImage::draw(KJScreenImage* s, int32_t x, int32_t y, const _zTRECT* clip) const {
    _zTRECT c{};
    if (clip != nullptr) {
        c = *clip;
        // A clip of {-4, 0, 20, 10} drawn at x 30 becomes {0, 0, 16, 10} at x 34, so the visible
        // pixels stay where they were. The work is done on a copy because the caller's clip is
        // const.
        if (c.x < 0) {
            c.w += c.x;
            x -= c.x;
            c.x = 0;
        }
        if (c.y < 0) {
            c.h += c.y;
            y -= c.y;
            c.y = 0;
        }
    }
    const _zTRECT* cut = clip == nullptr ? nullptr : &c;
    if (s == nullptr || m_image == nullptr) {
        return 0;
    }
    if (WholeImage()) {
        return s->draw(m_image, x, y, cut);
    }
    const _zTRECT src = Source(cut);
    const _zTRECT dst{x, y, src.w, src.h};
    if (AnyBelowOne(dst, src)) {
        return 0;
    }
    return s->draw(m_image, &dst, &src);
}

bool KJResImage::Place(KJScreenImage* s, const _zTRECT* dst, const _zTRECT* src, _zTRECT& to,
                       _zTRECT& from) const {
    // A null dst with a src starts from the whole surface. Without a src, dst is ignored and the
    // whole part goes to the whole surface.
    _zTRECT d = dst == nullptr ? WholeSurface(s) : *dst;
    _zTRECT c{};
    if (src != nullptr) {
        c = *src;
        ComputeRect(&d, &c, m_part);
    }
    from = Source(src == nullptr ? nullptr : &c);
    to = src == nullptr ? WholeSurface(s) : d;
    return !AnyBelowOne(to, from);
}

int KJResImage::draw(KJScreenImage* s, const _zTRECT* dst, const _zTRECT* src) const {
    if (s == nullptr || m_image == nullptr) {
        return 0;
    }
    if (WholeImage()) {
        return s->draw(m_image, dst, src);
    }
    _zTRECT to{};
    _zTRECT from{};
    if (!Place(s, dst, src, to, from)) {
        return 0;
    }
    qWarning("messagebox no mask draw maskdraw.\r\n");
    return s->draw(m_image, &to, &from);
}

int KJResImage::MaskDraw(KJScreenImage* s, const KJResImage* mask, const _zTRECT* dst,
                         const _zTRECT* src) const {
    qWarning("maskdraw mask value is 0x%" PRIxPTR ".\r\n", reinterpret_cast<uintptr_t>(mask));
    // Comes before the null checks of surface and picture, which draw makes for itself.
    if (mask == nullptr || mask->m_image == nullptr) {
        const int r = draw(s, dst, src);
        qWarning("no mask draw maskdraw.\r\n");
        return r;
    }
    if (s == nullptr || m_image == nullptr) {
        return 0;
    }
    if (WholeImage()) {
        return s->MaskDraw(m_image, mask->m_image, dst, src);
    }
    _zTRECT to{};
    _zTRECT from{};
    if (!Place(s, dst, src, to, from)) {
        return 0;
    }
    return s->MaskDraw(m_image, mask->m_image, &to, &from);
}

int KJResImage::MaskDraw(KJScreenImage* s, const KJResImage* mask, int32_t x, int32_t y) const {
    if (mask == nullptr || mask->m_image == nullptr) {
        return draw(s, x, y, nullptr);
    }
    if (s == nullptr || m_image == nullptr) {
        return 0;
    }
    if (WholeImage()) {
        return s->MaskDraw(m_image, mask->m_image, x, y);
    }
    if (m_part.w < 1 || m_part.h < 1) {
        return 0;
    }
    const _zTRECT dst{x, y, m_part.w, m_part.h};
    // No clip is involved, so m_part, already in picture coordinates, serves as the source
    // directly.
    return s->MaskDraw(m_image, mask->m_image, &dst, &m_part);
}
