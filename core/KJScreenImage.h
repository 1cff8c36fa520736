// The drawing surface. The off-screen surface holds the picture every screen draws into and that
// the main window shows; the screen surface has no picture, and flushes reach the window only
// once it exists. Both are made on first use and live until the process ends. The dispatcher
// draws (the GUI thread during start-up and for the clock), always under the screen lock; tests
// make instances of their own. Drawing calls are virtual so that tests can record them.
#pragma once

#include "core/KJTypes.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

class KJImage;
class KJResImage;

class KJScreenImage {
public:
    // Without a picture (the screen surface's form).
    KJScreenImage();
    // With a picture of w by h, white.
    KJScreenImage(uint16_t w, uint16_t h);
    virtual ~KJScreenImage();
    KJScreenImage(const KJScreenImage&) = delete;
    KJScreenImage& operator=(const KJScreenImage&) = delete;

    static KJScreenImage* GetOffImage();
    static KJScreenImage* GetScreenImage();
    // Deletes both surfaces (KJProcessReset); the next calls make them afresh.
    static void ResetSurfaces();

    // Null for the screen surface.
    QImage* GetPixmap() { return m_pixmap.get(); }
    uint16_t width();
    uint16_t height();

    // Pictures; 1, or 0 without a picture to draw into. dst null with src given: the whole surface.
    virtual int draw(KJImage* img, const _zTRECT* dst, const _zTRECT* src);
    virtual int draw(KJImage* img, int32_t x, int32_t y, const _zTRECT* src);
    // The mask is not applied: pictures carry their own transparency.
    virtual int MaskDraw(KJImage* img, KJImage* mask, const _zTRECT* dst, const _zTRECT* src);
    virtual int MaskDraw(KJImage* img, KJImage* mask, int32_t x, int32_t y);
    // The colour is not used.
    int TransparentDraw(KJImage* img, int32_t x, int32_t y, const _zTRECT* src, _zTCOLOR key);
    int TransparentDraw(KJImage* img, const _zTRECT* dst, const _zTRECT* src, _zTCOLOR key);

    // Sprites; 0 for a null sprite, else what the sprite's own drawing returns.
    virtual int draw(const KJResImage* img, int32_t x, int32_t y, const _zTRECT* clip);
    virtual int draw(const KJResImage* img, const _zTRECT* dst, const _zTRECT* src);
    virtual int MaskDraw(const KJResImage* img, const KJResImage* mask, const _zTRECT* dst,
                         const _zTRECT* src);
    virtual int MaskDraw(const KJResImage* img, const KJResImage* mask, int32_t x, int32_t y);

    // Text: the baseline at y plus the point size; without a font red at the default size.
    int SetDefaultFont(const _zTFONT* f);
    const _zTFONT& GetDefaultFont() const { return m_defaultFont; }
    virtual int TextOut(int32_t x, int32_t y, const kjchar* text, int32_t start, int32_t len,
                        const _zTFONT* font);
    virtual int TextOut(int32_t x, int32_t y, const kjchar* text, const _zTFONT* font);
    // size.x the width, size.y the point size; 0 (size unchanged) for character 0 or null text.
    virtual int GetTextSize(kjchar ch, const _zTFONT* font, _zTPOINT& size);
    virtual int GetTextSize(const kjchar* text, int32_t start, int32_t n, const _zTFONT* font,
                            _zTPOINT& size);

    // Shapes; an outline lies inside its rectangle.
    virtual void SetPixel(uint16_t x, uint16_t y, _zTCOLOR c);
    virtual int line(_zTPOINT a, _zTPOINT b, _zTCOLOR c);
    virtual int DrawRect(const _zTRECT* r, _zTCOLOR c);
    virtual int FillRect(const _zTRECT* r, _zTCOLOR c);
    // corner: horizontal and vertical roundness, 0 square to 99 fully round.
    virtual int RoundRect(const _zTRECT* r, const _zTSIZE* corner, _zTCOLOR c);
    // Fills the whole rectangle; the corner is not used.
    virtual int FillRoundRect(const _zTRECT* r, const _zTSIZE* corner, _zTCOLOR c);

    // Hand the whole surface or one rectangle to the installed flush sink.
    void FlushOffImage();
    void FlushOffImage(_zTRECT r);

    // The font every text is drawn in, by pixel size.
    static QFont Font(int pixelSize);

private:
    uint8_t SizeOf(const _zTFONT* font) const;
    const QFontMetrics& Metrics(uint8_t size);
    int32_t RunWidth(uint8_t px, const kjchar* run, int32_t n);

    // Enough for the words and line runs of a few screens of text.
    static constexpr size_t kMaxRunWidths = 4096;

    std::unique_ptr<QImage> m_pixmap;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    _zTFONT m_defaultFont{12, {255, 255, 255, 0}};
    std::map<uint8_t, QFontMetrics> m_metrics;
    // One character's advance by (size << 16 | unit): the text layout measures character by
    // character, and Qt shapes each anew.
    std::unordered_map<uint32_t, int32_t> m_advances;
    // A run's width by its size (first unit) and units: the layout measures a line again for
    // every word it adds, and a screen is laid out anew whenever it is drawn.
    std::unordered_map<std::u16string, int32_t> m_runWidths;
};
