// A drawing surface for tests: logs every drawing call with its arguments, then draws it as the
// real surface does (into its own picture when it has one). Text is measured with fixed metrics:
// every unit below 0x100 is `narrow` pixels wide, every other unit `wide`, unless set one by one;
// the height is the point size. One thread.
#pragma once

#include "core/KJScreenImage.h"

#include <map>
#include <string>
#include <vector>

struct KJDrawCall {
    std::string op;          // "image", "mask", "sprite", "spritemask", "text", "pixel", "line",
                             // "rect", "fill", "round", "fillround"
    std::string args;        // the arguments as text; rectangles "x,y,w,h" or "null"
    const void* picture;     // the KJImage or KJResImage drawn, else null
    std::u16string text;     // the units drawn by "text"
};

class KJRecordingSurface : public KJScreenImage {
public:
    // Without a picture: calls are recorded, pictures and shapes draw nothing.
    KJRecordingSurface() = default;
    KJRecordingSurface(uint16_t w, uint16_t h) : KJScreenImage(w, h) {}

    void SetMetrics(int32_t narrow, int32_t wide);
    void SetCharWidth(kjchar c, int32_t width);

    const std::vector<KJDrawCall>& Calls() const { return m_calls; }
    std::vector<KJDrawCall> CallsOf(const std::string& op) const;
    // The units of every "text" call, in order.
    std::vector<std::u16string> Texts() const;
    void Clear() { m_calls.clear(); }

    int draw(KJImage* img, const _zTRECT* dst, const _zTRECT* src) override;
    int draw(KJImage* img, int32_t x, int32_t y, const _zTRECT* src) override;
    int MaskDraw(KJImage* img, KJImage* mask, const _zTRECT* dst, const _zTRECT* src) override;
    int MaskDraw(KJImage* img, KJImage* mask, int32_t x, int32_t y) override;
    int draw(const KJResImage* img, int32_t x, int32_t y, const _zTRECT* clip) override;
    int draw(const KJResImage* img, const _zTRECT* dst, const _zTRECT* src) override;
    int MaskDraw(const KJResImage* img, const KJResImage* mask, const _zTRECT* dst,
                 const _zTRECT* src) override;
    int MaskDraw(const KJResImage* img, const KJResImage* mask, int32_t x, int32_t y) override;

    int TextOut(int32_t x, int32_t y, const kjchar* text, int32_t start, int32_t len,
                const _zTFONT* font) override;
    int TextOut(int32_t x, int32_t y, const kjchar* text, const _zTFONT* font) override;
    int GetTextSize(kjchar ch, const _zTFONT* font, _zTPOINT& size) override;
    int GetTextSize(const kjchar* text, int32_t start, int32_t n, const _zTFONT* font,
                    _zTPOINT& size) override;

    void SetPixel(uint16_t x, uint16_t y, _zTCOLOR c) override;
    int line(_zTPOINT a, _zTPOINT b, _zTCOLOR c) override;
    int DrawRect(const _zTRECT* r, _zTCOLOR c) override;
    int FillRect(const _zTRECT* r, _zTCOLOR c) override;
    int RoundRect(const _zTRECT* r, const _zTSIZE* corner, _zTCOLOR c) override;
    int FillRoundRect(const _zTRECT* r, const _zTSIZE* corner, _zTCOLOR c) override;

private:
    void Log(const std::string& op, const std::string& args, const void* picture = nullptr,
             std::u16string text = {});
    int32_t Width(kjchar c) const;

    std::vector<KJDrawCall> m_calls;
    std::map<kjchar, int32_t> m_widths;
    int32_t m_narrow = 6;
    int32_t m_wide = 12;
};
