/*
 * Looks the image up afresh on each call and keeps no pointer itself.
 */
#include "magazine/KJMagSkin.h"

#include "core/KJGStatus.h"
#include "core/KJMainRes.h"

const KJResImage* KJMagSkin(uint32_t slot) {
    const KJMainRes* res = KJGStatus::GetInst()->GetMainRes();
    return res == nullptr ? nullptr : res->GetImage(slot);
}
