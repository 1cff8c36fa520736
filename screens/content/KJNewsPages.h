// The pages of one news item: where each text page starts, which picture each page begins with,
// and where the pictures of a page go. Pictures are placed whole in document order below the text
// of the last text page and on picture pages after it; one that does not fit shows its top rows
// and begins the next page; one taller than a page shows its top rows alone. A page is linked only
// when its first picture is loaded, so a walk never reaches an empty page. Owned by the news item
// screen; dispatcher thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class KJNewsPages {
public:
    static constexpr int32_t kTop = 10;
    static constexpr int32_t kBottom = 280;
    // A picture and caption ending at or below this leave no room for the next picture.
    static constexpr int32_t kLastStart = 279;
    static constexpr int32_t kCaptionGap = 3;
    static constexpr int32_t kCaptionRoom = 17;
    static constexpr int32_t kTallRows = 270;
    static constexpr int32_t kTallHeight = kBottom - kCaptionRoom - kTop; // 253

    // One picture of the item, in document order.
    struct Picture {
        int32_t height = 0;
        bool loaded = false;
        // Never shown: its link is not usable or its file does not decode.
        bool skipped = false;
    };

    // One picture drawn on the current page: rows from its top at (kTop, y). A whole picture gets
    // its caption below; a cut one is shown again on the next page unless it is taller than a
    // page (then its top rows are all it shows).
    struct Placed {
        size_t picture;
        int32_t y;
        int32_t rows;
        bool whole;
        bool again;
    };

    // Starts again with one text page at offset 0, or with none when the item has no text.
    void Reset(bool hasText);
    std::vector<Picture>& Pictures() { return m_pictures; }
    const std::vector<Picture>& Pictures() const { return m_pictures; }

    bool HasPage() const { return !m_pages.empty(); }
    bool HasPrev() const { return HasPage() && m_current > 0; }
    bool HasNext() const { return HasPage() && m_current + 1 < m_pages.size(); }
    bool IsLast() const { return HasPage() && !HasNext(); }
    bool IsPicturePage() const { return HasPage() && m_pages[m_current].start < 0; }
    // Offset of the current text page's first character.
    int32_t Start() const { return HasPage() ? m_pages[m_current].start : 0; }
    size_t Current() const { return m_current; }
    size_t Count() const { return m_pages.size(); }
    bool Forward();
    bool Back();

    // The current text page was drawn: lines laid out, the lines a full page holds, the pixel
    // pitch of a line, and where the text goes on (-1 when none is left).
    std::vector<Placed> TextPage(int32_t lines, int32_t fullLines, int32_t pitch, int32_t rest);
    std::vector<Placed> PicturePage();

private:
    struct Page {
        int32_t start; // -1: a picture page
        size_t firstPic;
    };

    // The first picture from i on that may still be shown.
    size_t Shown(size_t i) const;
    std::vector<Placed> Place(size_t first, int32_t y, bool picturePage);
    // Links a picture page beginning with picture i after the last page when it is current.
    void LinkPictures(size_t i);

    std::vector<Page> m_pages;
    std::vector<Picture> m_pictures;
    size_t m_current = 0;
};
