#include "magazine/KJMagMenuFaces.h"

#include "core/KJGStatus.h"
#include "core/KJMainRes.h"

KJResImage* KJMagFace(uint32_t slot) {
    KJMainRes* res = KJGStatus::GetInst()->GetMainRes();
    return res == nullptr ? nullptr : res->GetImage(slot);
}
