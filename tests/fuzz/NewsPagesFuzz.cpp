// News pages from any input: the page document (text, pictures, captions, links) as the feed
// server may send it, the pictures' heights, which of them fail and the order they arrive in.
// The pages are walked forwards while the pictures arrive, to the end and back: every walk ends,
// no picture is shown whole twice, every picture that arrived is shown, and a page laid out
// again places the same.
#include "core/KJPath.h"
#include "core/KJScreenImage.h"
#include "core/KJTextBuffer.h"
#include "core/KJTextLayout.h"
#include "core/KJxml.h"
#include "screens/content/KJFeed.h"
#include "screens/content/KJNewsPages.h"
#include "tests/fuzz/FuzzCheck.h"

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {
constexpr size_t kHeights = 24;
constexpr size_t kMaxSteps = 4000;

// Fixed metrics and no drawing: 6 pixels a unit below 0x100, 12 above.
class MeasuringSurface : public KJScreenImage {
public:
    using KJScreenImage::GetTextSize;
    using KJScreenImage::TextOut;
    int TextOut(int32_t, int32_t, const kjchar*, int32_t, int32_t, const _zTFONT*) override {
        return 1;
    }
    int TextOut(int32_t, int32_t, const kjchar*, const _zTFONT*) override { return 1; }
    int GetTextSize(kjchar ch, const _zTFONT* font, _zTPOINT& size) override {
        if (ch == 0) {
            return 0;
        }
        size = {ch < 0x100 ? 6 : 12, font->size};
        return 1;
    }
    int GetTextSize(const kjchar* text, int32_t start, int32_t n, const _zTFONT* font,
                    _zTPOINT& size) override {
        size = {0, font->size};
        for (int32_t i = 0; i < n; ++i) {
            size.x += text[start + i] < 0x100 ? 6 : 12;
        }
        return 1;
    }
};

bool Ready() {
    static KJTextBufferScope text;
    static std::string dir = [] {
        char pattern[] = "/tmp/kj_fuzz_newsXXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made == nullptr ? "/tmp" : made);
    }();
    KJPath::SetMudulePath(dir.c_str());
    return true;
}

struct Walker {
    KJNewsPages pages;
    std::u16string text;
    MeasuringSurface surface;
    int32_t pitch = 17;
    int32_t full = 16;

    std::vector<KJNewsPages::Placed> LayOut() {
        if (pages.IsPicturePage()) {
            return pages.PicturePage();
        }
        const _zTFONT font{static_cast<uint8_t>(pitch - 5), {0, 0, 0, 0}};
        int32_t consumed = 0;
        int32_t breaks = 0;
        const int32_t start = pages.Start();
        FuzzCheck(start >= 0 && start <= static_cast<int32_t>(text.size()));
        DrawText(&surface, {10, 10, 206, 275}, &font, text.data(), consumed, start, 0, 5, {0, 0},
                 &breaks);
        const int32_t end = start + consumed;
        const bool more = end < static_cast<int32_t>(text.size());
        const int32_t lines = more ? breaks : (consumed > 0 ? breaks + 1 : 0);
        FuzzCheck(!more || consumed > 0);
        return pages.TextPage(lines, full, pitch, more ? end : -1);
    }
};

void CheckPlaced(const std::vector<KJNewsPages::Placed>& placed, size_t pictures) {
    for (const KJNewsPages::Placed& p : placed) {
        FuzzCheck(p.picture < pictures);
        FuzzCheck(p.y >= KJNewsPages::kTop && p.y < KJNewsPages::kBottom);
        FuzzCheck(p.rows > 0 && p.y + p.rows <= KJNewsPages::kBottom);
    }
}

bool Same(const std::vector<KJNewsPages::Placed>& a, const std::vector<KJNewsPages::Placed>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].picture != b[i].picture || a[i].y != b[i].y || a[i].rows != b[i].rows ||
            a[i].whole != b[i].whole) {
            return false;
        }
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = Ready();
    (void)ready;
    if (size < 2 + kHeights) {
        return 0;
    }
    Walker w;
    if (data[0] & 1) {
        w.pitch = 21;
        w.full = 13;
    }
    const uint8_t* heights = data + 2;
    std::string xml(reinterpret_cast<const char*>(data + 2 + kHeights), size - 2 - kHeights);
    KJxml doc(xml.c_str(), XMLKIND_NEWS);
    const kjchar* content = doc.GetNewsUnitContent();
    w.text = content != nullptr ? content : u"";
    w.pages.Reset(!w.text.empty());
    // As the screen takes them: a picture without a usable link is passed over, one that
    // fails stops the rest; the second byte picks which fails.
    const uint16_t n = doc.GetNewsImageCnt();
    const size_t failing = data[1] % 64;
    for (uint16_t i = 0; i < n; ++i) {
        KJNewsPages::Picture p;
        p.height = 1 + heights[i % kHeights] * 2;
        p.skipped = KJFeedLink(doc.GetNewsImageUrl(i), 127).empty();
        w.pages.Pictures().push_back(p);
    }
    size_t arrived = 0;
    auto arrive = [&] {
        while (arrived < n && (w.pages.Pictures()[arrived].skipped)) {
            ++arrived;
        }
        if (arrived < n && arrived != failing) {
            w.pages.Pictures()[arrived++].loaded = true;
        }
    };
    std::map<size_t, std::vector<KJNewsPages::Placed>> shown;
    size_t steps = 0;
    for (;;) {
        FuzzCheck(++steps < kMaxSteps);
        arrive();
        std::vector<KJNewsPages::Placed> placed = w.LayOut();
        CheckPlaced(placed, n);
        shown[w.pages.Current()] = placed;
        if (w.pages.Forward()) {
            continue;
        }
        // On the last page the rest arrive and are placed there or on further pages.
        const size_t before = arrived;
        arrive();
        if (arrived == before && !w.pages.HasNext()) {
            break;
        }
    }
    while (w.pages.HasPage()) {
        FuzzCheck(++steps < 2 * kMaxSteps);
        std::vector<KJNewsPages::Placed> again = w.LayOut();
        FuzzCheck(Same(again, shown[w.pages.Current()]));
        if (!w.pages.Back()) {
            break;
        }
    }
    std::vector<int> whole(n, 0);
    std::vector<int> seen(n, 0);
    for (const auto& page : shown) {
        for (const KJNewsPages::Placed& p : page.second) {
            whole[p.picture] += p.whole ? 1 : 0;
            seen[p.picture] += p.whole || !p.again ? 1 : 0;
        }
    }
    for (uint16_t i = 0; i < n; ++i) {
        FuzzCheck(whole[i] <= 1);
        const bool gotThere = w.pages.Pictures()[i].loaded;
        if (!w.text.empty() && gotThere) {
            FuzzCheck(seen[i] >= 1);
        }
    }
    return 0;
}
