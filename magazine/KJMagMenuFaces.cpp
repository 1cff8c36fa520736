/*
 * Fetches pictures from the global state's current image store on request, and moves a menu's
 * focus by giving it before taking it away.
 */
#include "magazine/KJMagMenuFaces.h"

#include "core/KJGStatus.h"
#include "core/KJMainRes.h"
#include "ui/UIButton.h"

KJResImage* KJMagFace(uint32_t slot) {
    KJMainRes* res = KJGStatus::GetInst()->GetMainRes();
    return res == nullptr ? nullptr : res->GetImage(slot);
}

void KJMagMoveFocus(UIButton* const* items, uint16_t index, uint16_t& previous) {
    if (index != previous) {
        items[index]->SetFocus(1);
        items[previous]->SetFocus(0);
    }
    previous = index;
}
