/*
 * Forwards both paint calls to the owner's StaticShow and handles no messages; with a null owner
 * it paints nothing. The owner must stay valid as long as the static can be painted.
 */
#include "ui/UIStatic.h"

#include "ui/ShowInterface.h"

UIStatic::UIStatic(ShowInterface* owner, uint32_t id, _zTSIZE size) : UIBase(id), m_owner(owner) {
    m_enable = 0;
    AdjustArea(size);
}

void UIStatic::Show(KJScreenImage* img, _zTPOINT origin) {
    if (m_owner != nullptr) {
        m_owner->StaticShow(img, origin);
    }
}

void UIStatic::Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) {
    if (m_owner != nullptr) {
        m_owner->StaticShow(img, origin, clip);
    }
}

int UIStatic::MSGHandle(_zTMSG) { return 0; }
