#include "core/KJTextLayout.h"

#include "core/KJGStatus.h"
#include "core/KJScreenImage.h"
#include "core/kjstr.h"

#include <algorithm>

namespace {
// A line may run this far past the right edge.
constexpr int32_t kOverhang = 4;
constexpr kjchar kTab = 0x09;
constexpr kjchar kLF = 0x0A;
constexpr kjchar kCR = 0x0D;
constexpr kjchar kSpace = 0x20;
constexpr kjchar kHyphen[] = u"-";

bool IsWide(kjchar c) { return IsASCII(c) == 0 && c > 0x80; }

uint8_t LineHeight(KJScreenImage* s, const _zTFONT* font) {
    return font == nullptr ? s->GetDefaultFont().size : font->size;
}

int32_t CharWidth(KJScreenImage* s, kjchar c, const _zTFONT* font) {
    _zTPOINT size{0, 0};
    s->GetTextSize(c, font, size);
    return size.x;
}

int32_t RunWidth(KJScreenImage* s, const kjchar* text, int32_t start, int32_t n,
                 const _zTFONT* font) {
    _zTPOINT size{0, 0};
    s->GetTextSize(text, start, n, font, size);
    return size.x;
}

// Wide characters narrower than this (less one) advance by it, so that a run of CJK text keeps
// an even pitch: the width of the first character of UI text 2.
int32_t ReferenceWidth(KJScreenImage* s, const _zTFONT* font) {
    const kjchar* ref = KJGStatus::GetInst()->GetText(2);
    return ref == nullptr || ref[0] == 0 ? 0 : CharWidth(s, ref[0], font);
}

int32_t WideAdvance(int32_t width, int32_t ref) { return width < ref - 1 ? ref : width; }

// One run of DrawText: the pen, the line being collected and the position in the text.
class LineLayout {
public:
    LineLayout(KJScreenImage* s, const _zTRECT& rect, const _zTFONT* font, kjchar* text,
               int32_t count, int32_t gap, _zTSIZE pos)
        : m_s(s), m_rect(rect), m_font(font), m_text(text), m_count(count),
          m_height(LineHeight(s, font)), m_pitch(m_height + gap), m_ref(ReferenceWidth(s, font)),
          m_pen(pos), m_originX(pos.w) {}

    void Run() {
        m_done = !Fits();
        // A count that runs past the terminator ends there: nothing after the text is read.
        while (!m_done && m_i < m_count && m_text[m_i] != 0) {
            Step();
        }
        if (!m_done) {
            DrawLine(m_i);
        }
    }

    int32_t Consumed() const { return m_i; }
    int32_t Breaks() const { return m_breaks; }
    _zTSIZE Pen() const { return m_pen; }

private:
    bool Fits() const { return m_pen.h + m_height <= m_rect.h; }
    int32_t Limit() const { return m_rect.w + kOverhang; }
    // Nothing laid out on this line yet: a break here would make no progress, so whatever comes
    // is placed even when it does not fit.
    bool LineEmpty() const { return m_i == m_lineStart && m_pen.w == 0; }

    // The pen after the line's characters up to end, of which those from m_i measure piece on
    // their own. The line is drawn as one run, which can be wider than its pieces measured one
    // by one (fractional advances round per piece), so the whole run counts too.
    int32_t Reach(int32_t end, int32_t piece) const {
        const int32_t run =
            m_originX + RunWidth(m_s, m_text, m_lineStart, end - m_lineStart, m_font);
        return std::max(m_pen.w + piece, run);
    }

    // Whether Reach(end, piece) passes limit. The piece alone often tells, and then the line so
    // far need not be measured again.
    bool Overflows(int32_t end, int32_t piece, int32_t limit) const {
        return m_pen.w + piece > limit || Reach(end, piece) > limit;
    }

    void DrawLine(int32_t end) {
        if (end > m_lineStart) {
            m_s->TextOut(m_rect.x + m_originX, m_rect.y + m_pen.h, m_text, m_lineStart,
                         end - m_lineStart, m_font);
        }
    }

    void Break() {
        DrawLine(m_i);
        m_pen.w = 0;
        m_pen.h += m_pitch;
        m_originX = 0;
        m_lineStart = m_i;
        ++m_breaks;
        m_done = !Fits();
    }

    // True when c does not fit the line and the break ended the layout.
    bool BreakBefore(int32_t advance) {
        if (m_pen.w + advance > Limit() && !LineEmpty()) {
            Break();
        }
        return m_done;
    }

    void Step() {
        const kjchar c = m_text[m_i];
        if (c == kCR) {
            CarriageReturn();
        } else if (c == kTab || c == kLF) {
            Blank();
        } else if (IsASCII(c) == 0) {
            NonWord(c);
        } else {
            Word();
        }
    }

    void CarriageReturn() {
        const int32_t cr = m_i++;
        const kjchar next = m_text[m_i];
        if (next == kLF || (next == kSpace && m_i == m_count - 1)) {
            ++m_i;
        }
        DrawLine(cr);
        m_lineStart = m_i;
        Break();
    }

    void Blank() {
        m_text[m_i] = kSpace;
        const int32_t space = CharWidth(m_s, kSpace, m_font);
        if (!LineEmpty() && Overflows(m_i + 1, space, Limit())) {
            Break();
            return;
        }
        m_pen.w = Reach(m_i + 1, space);
        ++m_i;
    }

    void NonWord(kjchar c) {
        const int32_t w = CharWidth(m_s, c, m_font);
        if (!IsWide(c)) {
            if (!LineEmpty() && Overflows(m_i + 1, w, Limit())) {
                Break();
                if (m_done) {
                    return;
                }
            }
            m_pen.w = Reach(m_i + 1, w);
            ++m_i;
            return;
        }
        if (BreakBefore(w)) {
            return;
        }
        const int32_t a = WideAdvance(w, m_ref);
        while (IsWide(m_text[m_i])) {
            if (BreakBefore(a)) {
                return;
            }
            ++m_i;
            m_pen.w += a;
        }
    }

    void Word() {
        const int32_t n = EnglishEnd(m_text, m_i, m_count);
        const int32_t piece = RunWidth(m_s, m_text, m_i, n, m_font);
        if (!Overflows(m_i + n, piece, Limit())) {
            m_pen.w = Reach(m_i + n, piece);
            m_i += n;
            return;
        }
        // At the start of a line at least one character goes, or the layout would stall.
        const int32_t keep = KeepOfWord(n);
        Split(m_pen.w == 0 ? std::max(keep, 1) : keep, n);
    }

    // How many characters of the n-character word at m_i fit the line with the hyphen behind
    // them. Measured as runs, not estimated from one character: glyph widths differ too much.
    int32_t KeepOfWord(int32_t n) const {
        const int32_t room = Limit() - CharWidth(m_s, kHyphen[0], m_font);
        int32_t fits = 0;
        int32_t over = n;
        while (over - fits > 1) {
            const int32_t mid = fits + (over - fits) / 2;
            if (!Overflows(m_i + mid, RunWidth(m_s, m_text, m_i, mid, m_font), room)) {
                fits = mid;
            } else {
                over = mid;
            }
        }
        return fits;
    }

    // Ends the line after the first keep characters of the word, hyphenated when it is cut.
    void Split(int32_t keep, int32_t n) {
        DrawLine(m_i + keep);
        if (keep > 0 && keep < n) {
            const int32_t x = Reach(m_i + keep, RunWidth(m_s, m_text, m_i, keep, m_font));
            m_s->TextOut(m_rect.x + x, m_rect.y + m_pen.h, kHyphen, m_font);
        }
        m_i += keep;
        m_lineStart = m_i;
        Break();
    }

    KJScreenImage* m_s;
    const _zTRECT& m_rect;
    const _zTFONT* m_font;
    kjchar* m_text;
    const int32_t m_count;
    const int32_t m_height;
    const int32_t m_pitch;
    const int32_t m_ref;
    _zTSIZE m_pen;
    int32_t m_originX;
    int32_t m_lineStart = 0;
    int32_t m_i = 0;
    int32_t m_breaks = 0;
    bool m_done = false;
};

// One run of TextTypeSet: like LineLayout without drawing, height limit or word splitting.
class TypeSetLayout {
public:
    TypeSetLayout(KJScreenImage* s, uint16_t limit, const _zTFONT* font, const kjchar* text,
                  int32_t count, int32_t pitch, _zTSIZE& size, typeSetInfo& info)
        : m_s(s), m_limit(limit), m_font(font), m_text(text), m_count(count), m_pitch(pitch),
          m_ref(ReferenceWidth(s, font)), m_size(size), m_info(info) {}

    void Run() {
        m_info.used = 0;
        Record(0);
        while (m_i < m_count && m_text[m_i] != 0) {
            Step();
        }
    }

    int32_t Consumed() const { return m_i; }

private:
    void Record(int32_t at) {
        if (m_info.used < m_info.capacity) {
            m_info.lines[m_info.used++] = m_text + at;
        }
    }

    // A new line only where the current one holds something, so that no line is left empty.
    void NewLineBefore(int32_t advance) {
        if (m_size.w + advance > m_limit && m_size.w > 0) {
            NewLine(m_i);
        }
    }

    void NewLine(int32_t at) {
        m_size.h += m_pitch;
        m_size.w = 0;
        Record(at);
    }

    void Step() {
        const kjchar c = m_text[m_i];
        if (c == kCR) {
            // The carriage return takes the character after it along, but never the terminator.
            m_i += m_text[m_i + 1] == 0 ? 1 : 2;
            NewLine(m_i);
        } else if (IsASCII(c) == 0) {
            NonWord(c);
        } else {
            const int32_t n = EnglishEnd(m_text, m_i, m_count);
            const int32_t w = RunWidth(m_s, m_text, m_i, n, m_font);
            NewLineBefore(w);
            m_i += n;
            m_size.w += w;
        }
    }

    void NonWord(kjchar c) {
        const int32_t w = CharWidth(m_s, c, m_font);
        NewLineBefore(w);
        if (!IsWide(c)) {
            ++m_i;
            m_size.w += w;
            return;
        }
        const int32_t a = WideAdvance(w, m_ref);
        while (IsWide(m_text[m_i])) {
            NewLineBefore(a);
            ++m_i;
            m_size.w += a;
        }
    }

    KJScreenImage* m_s;
    const int32_t m_limit;
    const _zTFONT* m_font;
    const kjchar* m_text;
    const int32_t m_count;
    const int32_t m_pitch;
    const int32_t m_ref;
    _zTSIZE& m_size;
    typeSetInfo& m_info;
    int32_t m_i = 0;
};
} // namespace

int IsASCII(kjchar c) {
    if (c > 0xFF) {
        return 0;
    }
    if (c == ',' || c == '.' || c == ':' || c == ';' || c == '?') {
        return 0;
    }
    return (c >= 34 && c <= 126) || c >= 128 ? 1 : 0;
}

int32_t EnglishEnd(const kjchar* text, int32_t index, int32_t max) {
    if (text == nullptr || index < 0) {
        return 0;
    }
    int32_t n = 0;
    while (n < max && IsASCII(text[index + n]) != 0) {
        ++n;
    }
    return n;
}

_zTSIZE DrawText(KJScreenImage* s, const _zTRECT& rect, const _zTFONT* font, kjchar* text,
                 int32_t& consumed, int32_t start, int32_t count, int32_t gap, _zTSIZE pos,
                 int32_t* lines) {
    consumed = 0;
    if (text == nullptr || s == nullptr || start < 0) {
        return pos;
    }
    const int32_t height = LineHeight(s, font);
    if (gap == -1) {
        gap = 2 * height / 5;
    }
    text += start;
    if (count <= 0) {
        count = static_cast<int32_t>(kjstrlen(text));
    }
    if (count == 0) {
        return pos;
    }
    LineLayout layout(s, rect, font, text, count, gap, pos);
    layout.Run();
    consumed = layout.Consumed();
    if (lines != nullptr) {
        *lines = layout.Breaks();
    }
    return layout.Pen();
}

int TextTypeSet(KJScreenImage* s, uint16_t limit, uint16_t startX, const _zTFONT* font,
                const kjchar* text, uint16_t count, uint16_t start, uint16_t gap,
                uint16_t& consumed, _zTSIZE& size, typeSetInfo* info) {
    consumed = 0;
    size = {startX, 0};
    if (text == nullptr || s == nullptr || info == nullptr || info->lines == nullptr) {
        return 0;
    }
    text += start;
    const int32_t n = count == 0 ? static_cast<int32_t>(kjstrlen(text)) : count;
    if (n == 0) {
        return 0;
    }
    const int32_t pitch = LineHeight(s, font) + gap;
    size.h = pitch;
    TypeSetLayout layout(s, limit, font, text, n, pitch, size, *info);
    layout.Run();
    size.w = limit;
    consumed = static_cast<uint16_t>(layout.Consumed());
    return info->used < info->capacity ? 1 : 0;
}

const kjchar* DrawLineText(KJScreenImage* s, const _zTFONT* font, const kjchar* text, _zTPOINT pen,
                           int32_t maxWidth, const _zTRECT& clip) {
    if (text == nullptr || s == nullptr) {
        return text;
    }
    int32_t drawn = 0;
    const kjchar* p = text;
    for (; *p != 0; ++p) {
        _zTPOINT size{0, 0};
        if (s->GetTextSize(*p, font, size) == 0) {
            break;
        }
        if (drawn + size.x > maxWidth || pen.x + size.x > clip.x + clip.w) {
            break;
        }
        s->TextOut(pen.x, pen.y, p, 0, 1, font);
        pen.x += size.x;
        drawn += size.x;
    }
    return p;
}
