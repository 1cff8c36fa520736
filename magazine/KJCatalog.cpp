#include "magazine/KJCatalog.h"

KJCatalog::KJCatalog(KJMag* mag, KJScreenImage* surface) : KJPage(mag, surface) {}

int KJCatalog::ParseData() {
    uint32_t tag = 0;
    uint32_t length = 0;
    m_reader.ReadDigit(tag);
    if (tag != KJTAG_CONT) {
        return 0;
    }
    m_reader.ReadDigit(length);
    return ParseHeader();
}

int KJCatalog::Show(KJScreenImage* surface) {
    m_surface = surface;
    return ShowBlackMap();
}

int KJCatalog::ZoomRead() {
    m_zoomed = 0;
    return 0;
}
