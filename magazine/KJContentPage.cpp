#include "magazine/KJContentPage.h"

#include "core/KJImage.h"

KJContentPage::KJContentPage(KJMag* mag, KJScreenImage* surface) : KJPage(mag, surface) {}

int KJContentPage::ParseData() {
    uint32_t tag = 0;
    uint32_t length = 0;
    m_reader.ReadDigit(tag);
    if (tag != KJTAG_PAGE) {
        return 0;
    }
    m_reader.ReadDigit(length);
    return ParseHeader();
}

int KJContentPage::Show(KJScreenImage* surface) {
    m_surface = surface;
    return ShowBlackMap();
}

int KJContentPage::KeySELECT() { return ZoomRead(); }

int KJContentPage::ZoomRead() {
    if (m_readMode == READMODE_CONTINUOUS || !m_backMap) {
        return 0;
    }
    if (m_backMap->width() <= m_pageRect.w && m_backMap->height() <= m_pageRect.h) {
        return 0;
    }
    SetBigShow(m_zoomed == 0 ? 1 : 0);
    return 1;
}
