/*
 * Grows the page list as the item is drawn: drawing the last page may link the next one, and only
 * then can Forward reach it. TextPage links further text or, once the text ends, places pictures
 * through Place, which PicturePage uses too. Reset drops the pages but keeps the pictures.
 */
#include "screens/content/KJNewsPages.h"

#include <algorithm>

void KJNewsPages::Reset(bool hasText) {
    m_pages.clear();
    m_current = 0;
    if (hasText) {
        m_pages.push_back(Page{0, 0});
    }
}

bool KJNewsPages::Forward() {
    if (!HasNext()) {
        return false;
    }
    ++m_current;
    return true;
}

bool KJNewsPages::Back() {
    if (!HasPrev()) {
        return false;
    }
    --m_current;
    return true;
}

std::vector<KJNewsPages::Placed> KJNewsPages::TextPage(int32_t lines, int32_t fullLines,
                                                       int32_t pitch, int32_t rest) {
    if (!HasPage() || IsPicturePage()) {
        return {};
    }
    if (lines >= fullLines) {
        if (!IsLast()) {
            return {};
        }
        if (rest >= 0) {
            m_pages.push_back(Page{rest, 0});
        } else {
            // The text filled its last page exactly: the pictures get pages of their own.
            LinkPictures(Shown(0));
        }
        return {};
    }
    // With 5 lines of pitch 16 the first picture goes at y 90.
    return Place(m_pages[m_current].firstPic, pitch * lines + kTop, false);
}

std::vector<KJNewsPages::Placed> KJNewsPages::PicturePage() {
    if (!IsPicturePage()) {
        return {};
    }
    return Place(m_pages[m_current].firstPic, kTop, true);
}

size_t KJNewsPages::Shown(size_t i) const {
    while (i < m_pictures.size() && m_pictures[i].skipped) {
        ++i;
    }
    return i;
}

std::vector<KJNewsPages::Placed> KJNewsPages::Place(size_t first, int32_t y, bool picturePage) {
    std::vector<Placed> out;
    size_t i = Shown(first);
    if (picturePage && i < m_pictures.size() && m_pictures[i].loaded &&
        m_pictures[i].height >= kTallHeight) {
        out.push_back(Placed{i, kTop, std::min(m_pictures[i].height, kTallRows), false, false});
        LinkPictures(Shown(i + 1));
        return out;
    }
    while (i < m_pictures.size() && y < kBottom) {
        const Picture& p = m_pictures[i];
        // Placing stops here without a link; a later draw carries on once the picture is loaded.
        if (!p.loaded) {
            return out;
        }
        // At y 200 a picture of 100 rows would end at 300, so 80 rows are shown and the next page
        // begins with it again. At kTop it already had the full height, so the next page takes the
        // following picture.
        if (y + p.height > kBottom) {
            const bool again = y != kTop;
            out.push_back(Placed{i, y, kBottom - y, false, again});
            LinkPictures(again ? i : Shown(i + 1));
            return out;
        }
        out.push_back(Placed{i, y, p.height, true, false});
        y += p.height + kCaptionRoom;
        i = Shown(i + 1);
        if (y >= kLastStart) {
            LinkPictures(i);
            return out;
        }
    }
    return out;
}

void KJNewsPages::LinkPictures(size_t i) {
    // Redrawing a page that already has a successor must not append a second one.
    if (i >= m_pictures.size() || !m_pictures[i].loaded || !IsLast()) {
        return;
    }
    m_pages.push_back(Page{-1, i});
}
