/*
 * Turns each drawing call into a KJDrawCall, with its arguments as text, then passes the unchanged
 * arguments to KJScreenImage and returns what that returns. The helpers R, C, P and F fix the text
 * forms that tests compare literally, so a change in them breaks expectations elsewhere. Logging
 * comes before the base call, so a call is on record whatever the base makes of it. Measuring text
 * is separate: it is answered here from the set widths, without the log or the base method.
 */
#include "tests/support/KJRecordingSurface.h"

#include "core/kjstr.h"

#include <sstream>

namespace {
// A null rectangle is logged as a word, which keeps it apart from an empty one, logged as
// "0,0,0,0".
std::string R(const _zTRECT* r) {
    if (r == nullptr) {
        return "null";
    }
    std::ostringstream out;
    out << r->x << ',' << r->y << ',' << r->w << ',' << r->h;
    return out.str();
}

// The casts print the channels as numbers, where a byte would be streamed as a character: 37, 71,
// 113 gives "#37.71.113". The fourth member of the colour is left out, so colours that differ only
// there log alike.
std::string C(_zTCOLOR c) {
    std::ostringstream out;
    out << '#' << int(c.r) << '.' << int(c.g) << '.' << int(c.b);
    return out.str();
}

std::string P(int32_t x, int32_t y) { return std::to_string(x) + ' ' + std::to_string(y); }

// Size and colour are joined without a space, as in "14#255.255.255"; a null font has no colour
// part.
std::string F(const _zTFONT* f) {
    return f == nullptr ? "nofont" : std::to_string(f->size) + C(f->color);
}
} // namespace

// Takes effect for later measurements. Widths given to SetCharWidth still win over both values.
void KJRecordingSurface::SetMetrics(int32_t narrow, int32_t wide) {
    m_narrow = narrow;
    m_wide = wide;
}

// A second call for the same unit replaces its width. Clear leaves these widths alone, since it
// empties the call list only.
void KJRecordingSurface::SetCharWidth(kjchar c, int32_t width) { m_widths[c] = width; }

// Returns copies in call order, so the result stays usable after Clear or further drawing.
std::vector<KJDrawCall> KJRecordingSurface::CallsOf(const std::string& op) const {
    std::vector<KJDrawCall> out;
    for (const KJDrawCall& call : m_calls) {
        if (call.op == op) {
            out.push_back(call);
        }
    }
    return out;
}

std::vector<std::u16string> KJRecordingSurface::Texts() const {
    std::vector<std::u16string> out;
    for (const KJDrawCall& call : CallsOf("text")) {
        out.push_back(call.text);
    }
    return out;
}

// The picture is kept as a bare address for comparison; it is neither owned nor read here, so it
// may outlive the object it names.
void KJRecordingSurface::Log(const std::string& op, const std::string& args, const void* picture,
                             std::u16string text) {
    m_calls.push_back({op, args, picture, std::move(text)});
}

int32_t KJRecordingSurface::Width(kjchar c) const {
    const auto it = m_widths.find(c);
    if (it != m_widths.end()) {
        return it->second;
    }
    // The limit itself is wide: 0xFF takes m_narrow and 0x100 takes m_wide.
    return c < 0x100 ? m_narrow : m_wide;
}

int KJRecordingSurface::draw(KJImage* img, const _zTRECT* dst, const _zTRECT* src) {
    Log("image", R(dst) + ' ' + R(src), img);
    return KJScreenImage::draw(img, dst, src);
}

int KJRecordingSurface::draw(KJImage* img, int32_t x, int32_t y, const _zTRECT* src) {
    Log("image", P(x, y) + ' ' + R(src), img);
    return KJScreenImage::draw(img, x, y, src);
}

int KJRecordingSurface::MaskDraw(KJImage* img, KJImage* mask, const _zTRECT* dst,
                                 const _zTRECT* src) {
    // The record has room for one picture, so the mask shows up only as "mask" or "nomask" in the
    // arguments.
    Log("mask", R(dst) + ' ' + R(src) + (mask == nullptr ? " nomask" : " mask"), img);
    return KJScreenImage::MaskDraw(img, mask, dst, src);
}

int KJRecordingSurface::MaskDraw(KJImage* img, KJImage* mask, int32_t x, int32_t y) {
    Log("mask", P(x, y) + (mask == nullptr ? " nomask" : " mask"), img);
    return KJScreenImage::MaskDraw(img, mask, x, y);
}

// KJResImage pictures are logged as "sprite" and KJImage ones as "image", so tests can count skin
// sprites apart from other pictures.
int KJRecordingSurface::draw(const KJResImage* img, int32_t x, int32_t y, const _zTRECT* clip) {
    Log("sprite", P(x, y) + ' ' + R(clip), img);
    return KJScreenImage::draw(img, x, y, clip);
}

int KJRecordingSurface::draw(const KJResImage* img, const _zTRECT* dst, const _zTRECT* src) {
    Log("sprite", R(dst) + ' ' + R(src), img);
    return KJScreenImage::draw(img, dst, src);
}

int KJRecordingSurface::MaskDraw(const KJResImage* img, const KJResImage* mask, const _zTRECT* dst,
                                 const _zTRECT* src) {
    // The arguments hold the rectangles alone; the mask leaves no mark in the log for KJResImage
    // pictures.
    Log("spritemask", R(dst) + ' ' + R(src), img);
    return KJScreenImage::MaskDraw(img, mask, dst, src);
}

int KJRecordingSurface::MaskDraw(const KJResImage* img, const KJResImage* mask, int32_t x,
                                 int32_t y) {
    Log("spritemask", P(x, y), img);
    return KJScreenImage::MaskDraw(img, mask, x, y);
}

int KJRecordingSurface::TextOut(int32_t x, int32_t y, const kjchar* text, int32_t start,
                                int32_t len, const _zTFONT* font) {
    std::u16string units;
    // A null text or a negative start or length is logged with empty text and still goes to the
    // base. Otherwise the range must lie inside the text, as no terminator is looked for: start 1
    // and length 2 of "abcd" log "bc".
    if (text != nullptr && start >= 0 && len >= 0) {
        units.assign(text + start, static_cast<size_t>(len));
    }
    Log("text", P(x, y) + ' ' + F(font), nullptr, units);
    return KJScreenImage::TextOut(x, y, text, start, len, font);
}

int KJRecordingSurface::TextOut(int32_t x, int32_t y, const kjchar* text, const _zTFONT* font) {
    Log("text", P(x, y) + ' ' + F(font), nullptr,
        text == nullptr ? std::u16string() : std::u16string(text, kjstrlen(text)));
    return KJScreenImage::TextOut(x, y, text, font);
}

int KJRecordingSurface::GetTextSize(kjchar ch, const _zTFONT* font, _zTPOINT& size) {
    // The zero unit is refused, and size keeps the caller's values.
    if (ch == 0) {
        return 0;
    }
    size.x = Width(ch);
    size.y = font == nullptr ? GetDefaultFont().size : font->size;
    return 1;
}

// Adds up the widths of n units from start. With the default metrics, 'A' followed by U+4E2D
// measures 6 + 12 = 18. A count of zero succeeds with width 0, while refused arguments leave size
// untouched.
int KJRecordingSurface::GetTextSize(const kjchar* text, int32_t start, int32_t n,
                                    const _zTFONT* font, _zTPOINT& size) {
    if (text == nullptr || start < 0 || n < 0) {
        return 0;
    }
    size.x = 0;
    for (int32_t i = 0; i < n; ++i) {
        // Width is asked directly, so a zero unit inside the range adds its width here instead of
        // failing as in the one-unit overload.
        size.x += Width(text[start + i]);
    }
    size.y = font == nullptr ? GetDefaultFont().size : font->size;
    return 1;
}

void KJRecordingSurface::SetPixel(uint16_t x, uint16_t y, _zTCOLOR c) {
    Log("pixel", P(x, y) + ' ' + C(c));
    KJScreenImage::SetPixel(x, y, c);
}

int KJRecordingSurface::line(_zTPOINT a, _zTPOINT b, _zTCOLOR c) {
    Log("line", P(a.x, a.y) + ' ' + P(b.x, b.y) + ' ' + C(c));
    return KJScreenImage::line(a, b, c);
}

int KJRecordingSurface::DrawRect(const _zTRECT* r, _zTCOLOR c) {
    Log("rect", R(r) + ' ' + C(c));
    return KJScreenImage::DrawRect(r, c);
}

int KJRecordingSurface::FillRect(const _zTRECT* r, _zTCOLOR c) {
    Log("fill", R(r) + ' ' + C(c));
    return KJScreenImage::FillRect(r, c);
}

int KJRecordingSurface::RoundRect(const _zTRECT* r, const _zTSIZE* corner, _zTCOLOR c) {
    // Only w and h of this rectangle are used. A null corner is logged as "0x0", the same as a
    // zero corner, but the base still receives the null pointer.
    const _zTRECT k = corner == nullptr ? _zTRECT{0, 0, 0, 0} : _zTRECT{0, 0, corner->w, corner->h};
    Log("round", R(r) + ' ' + std::to_string(k.w) + 'x' + std::to_string(k.h) + ' ' + C(c));
    return KJScreenImage::RoundRect(r, corner, c);
}

int KJRecordingSurface::FillRoundRect(const _zTRECT* r, const _zTSIZE* corner, _zTCOLOR c) {
    const _zTRECT k = corner == nullptr ? _zTRECT{0, 0, 0, 0} : _zTRECT{0, 0, corner->w, corner->h};
    Log("fillround", R(r) + ' ' + std::to_string(k.w) + 'x' + std::to_string(k.h) + ' ' + C(c));
    return KJScreenImage::FillRoundRect(r, corner, c);
}
