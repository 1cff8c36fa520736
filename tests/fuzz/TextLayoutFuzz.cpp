// Lays out arbitrary text (as magazine pages and server texts bring it) in arbitrary boxes: the
// layout reads nothing outside the text and its terminator, and a caller that pages through a
// text by the consumed count always gets to the end.
#include "core/KJPath.h"
#include "core/KJScreenImage.h"
#include "core/KJTextBuffer.h"
#include "core/KJTextLayout.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr size_t kMaxUnits = 2048;

// Fixed metrics, no fonts: units below 0x100 are 5 wide except those the input makes 0 wide.
class MeasuringSurface : public KJScreenImage {
public:
    using KJScreenImage::GetTextSize;
    using KJScreenImage::TextOut;

    explicit MeasuringSurface(kjchar zeroWidth) : m_zero(zeroWidth) {}

    int TextOut(int32_t, int32_t, const kjchar* text, int32_t start, int32_t len,
                const _zTFONT*) override {
        for (int32_t i = 0; i < len; ++i) {
            m_sum += text[start + i];
        }
        return 1;
    }
    int GetTextSize(kjchar ch, const _zTFONT* font, _zTPOINT& size) override {
        if (ch == 0) {
            return 0;
        }
        size = {Width(ch), font->size};
        return 1;
    }
    int GetTextSize(const kjchar* text, int32_t start, int32_t n, const _zTFONT* font,
                    _zTPOINT& size) override {
        size = {0, font->size};
        for (int32_t i = 0; i < n; ++i) {
            size.x += Width(text[start + i]);
        }
        return 1;
    }

private:
    int32_t Width(kjchar c) const { return c == m_zero ? 0 : (c < 0x100 ? 5 : 11); }
    kjchar m_zero;
    uint32_t m_sum = 0;
};

bool Ready() {
    static KJTextBufferScope text;
    static std::string dir = [] {
        char pattern[] = "/tmp/kj_fuzz_textXXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made == nullptr ? "/tmp" : made);
    }();
    KJPath::SetMudulePath(dir.c_str());
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Ready();
    (void)ready;
    if (size < 6) {
        return 0;
    }
    const _zTFONT font{static_cast<uint8_t>(1 + data[0] % 20), {0, 0, 0, 0}};
    const _zTRECT rect{0, 0, data[1] % 120, font.size + data[2] % 60};
    const int32_t count = data[3] % 4 == 0 ? 0 : data[3] % 40;
    const kjchar zero = data[4] % 2 == 0 ? u'a' : kjchar(0xFFFF);
    // Screen texts are short; longer inputs only make the paging loop slow.
    std::vector<kjchar> text;
    for (size_t i = 6; i + 1 < size && text.size() < kMaxUnits; i += 2) {
        text.push_back(static_cast<kjchar>(data[i] | (data[i + 1] << 8)));
    }
    text.push_back(0);
    const size_t length = std::char_traits<char16_t>::length(text.data());
    MeasuringSurface s(zero);
    size_t start = 0;
    size_t calls = 0;
    // The first box may start inside its first line; the following ones start at its left edge
    // and always take something.
    _zTSIZE pos{data[5] % 16, 0};
    while (start < length) {
        int32_t consumed = 0;
        int32_t lines = 0;
        DrawText(&s, rect, &font, text.data(), consumed, static_cast<int32_t>(start), count,
                 data[5] % 8 == 0 ? -1 : data[5] % 8, pos, &lines);
        if ((pos.w == 0 && consumed < 1) || ++calls > length + 1) {
            abort();
        }
        start += static_cast<size_t>(consumed);
        pos = {0, 0};
    }
    std::vector<const kjchar*> starts(1 + data[5] % 6, nullptr);
    typeSetInfo info{starts.data(), static_cast<uint16_t>(starts.size()), 0};
    uint16_t used = 0;
    _zTSIZE box{0, 0};
    TextTypeSet(&s, static_cast<uint16_t>(rect.w), data[5] % 16, &font, text.data(), 0, 0, 1, used,
                box, &info);
    for (uint16_t i = 0; i < info.used; ++i) {
        if (starts[i] < text.data() || starts[i] > text.data() + length) {
            abort();
        }
    }
    return 0;
}
