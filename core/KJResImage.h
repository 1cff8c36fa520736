// A sprite: a rectangle of a shared picture (a skin sheet or a cover), drawn with clipping against
// its rectangle. The sprite never owns its picture; the owner deletes the picture after its
// sprites. Used by the thread that draws, under the screen lock.
#pragma once

#include "core/KJTypes.h"

#include <cstdint>

class KJImage;
class KJScreenImage;

class KJResImage {
public:
    // An all-zero part stands for the whole picture.
    KJResImage(KJImage* image, _zTRECT part);

    void SetRect(_zTRECT part) { m_part = part; }
    _zTRECT* GetRect() { return &m_part; }
    const _zTRECT* GetRect() const { return &m_part; }
    KJImage* GetImage() const { return m_image; }
    void SetImage(KJImage* image) { m_image = image; }
    // Keeps the part's x and y.
    void SetImage(KJImage* image, uint16_t w, uint16_t h);

    uint16_t width() const;
    uint16_t height() const;

    // The sprite, or the clip rectangle of it, with the clip's origin at (x, y); unscaled.
    int draw(KJScreenImage* s, int32_t x, int32_t y, const _zTRECT* clip) const;
    // Part src of the sprite (relative to it) into dst, scaled when the sizes differ; without src
    // the sprite fills the whole surface.
    int draw(KJScreenImage* s, const _zTRECT* dst, const _zTRECT* src) const;
    // As the draws; the mask's picture goes along to the surface, which draws the picture's own
    // transparency.
    int MaskDraw(KJScreenImage* s, const KJResImage* mask, const _zTRECT* dst,
                 const _zTRECT* src) const;
    int MaskDraw(KJScreenImage* s, const KJResImage* mask, int32_t x, int32_t y) const;

    // Cuts src (relative to the sprite) to the part's size and moves and cuts dst to match.
    static void ComputeRect(_zTRECT* dst, _zTRECT* src, _zTRECT part);

private:
    bool WholeImage() const;
    _zTRECT Source(const _zTRECT* cut) const;
    // Destination and source of a part draw; false when either is empty.
    bool Place(KJScreenImage* s, const _zTRECT* dst, const _zTRECT* src, _zTRECT& to,
               _zTRECT& from) const;

    KJImage* m_image;
    _zTRECT m_part;
};
