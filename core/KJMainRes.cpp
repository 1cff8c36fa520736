/*
 * Fills numbered slots with sprites cut from sheet pictures. LoadSet takes the sheets of a set in
 * order, and LoadSheet loads each picture, then scans the whole sprite table for entries naming
 * that sheet. A sprite is built on a plain pointer to its picture, which m_sheets owns.
 */
#include "core/KJMainRes.h"

#include "core/KJImage.h"
#include "core/KJPath.h"
#include "core/KJResImage.h"
#include "core/KJUserInfo.h"
#include "core/kjstr.h"

namespace {
// The sheet's file in the program directory's "icon" folder; false when no path can be made.
bool SheetPath(KJSkinSheet sheet, kjchar* out) {
    kjchar name[32] = {};
    char2Wchar(KJSkinSheetName(sheet), name);
    // Emptied first, so that a call that writes no path is seen as a failure below.
    out[0] = 0;
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_MODULE, FOLDER_ICON, name, out, 1);
    return out[0] != 0;
}
} // namespace

KJMainRes::KJMainRes() { LoadSet(SKINSET_GLOBAL); }

KJMainRes::~KJMainRes() {
    for (uint8_t set = 0; set < SKINSET_COUNT; ++set) {
        ClearSet(static_cast<KJSkinSet>(set));
    }
}

KJResImage* KJMainRes::GetImage(uint32_t i) const {
    return i < KJ_SKIN_SLOTS ? m_slots[i].get() : nullptr;
}

void KJMainRes::LoadSet(KJSkinSet set) {
    const KJSkinSetInfo& info = KJSkinSetOf(set);
    for (uint8_t sheet = info.firstSheet; sheet <= info.lastSheet; ++sheet) {
        // Sheets of the set loaded before the failure keep their sprites.
        if (!LoadSheet(static_cast<KJSkinSheet>(sheet))) {
            return;
        }
    }
}

void KJMainRes::ClearSet(KJSkinSet set) {
    const KJSkinSetInfo& info = KJSkinSetOf(set);
    for (uint8_t sheet = info.firstSheet; sheet <= info.lastSheet; ++sheet) {
        m_sheets[sheet].reset();
    }
    for (uint16_t slot = info.firstSlot; slot <= info.lastSlot; ++slot) {
        m_slots[slot].reset();
    }
}

void KJMainRes::ClearSheet(KJSkinSheet sheet) {
    size_t count = 0;
    const KJSkinSprite* sprites = KJSkinSprites(count);
    for (size_t i = 0; i < count; ++i) {
        if (sprites[i].sheet == sheet) {
            m_slots[sprites[i].slot].reset();
        }
    }
    m_sheets[sheet].reset();
}

bool KJMainRes::LoadSheet(KJSkinSheet sheet) {
    // Clearing comes before loading, so after a failure the sheet and its slots are empty instead
    // of showing the old picture.
    ClearSheet(sheet);
    kjchar path[KJPath::kFullUnits] = {};
    // Held locally until the load succeeds, so m_sheets receives no unloaded picture.
    auto image = std::make_unique<KJImage>();
    if (!SheetPath(sheet, path) || !image->load(path)) {
        return false;
    }
    m_sheets[sheet] = std::move(image);
    size_t count = 0;
    const KJSkinSprite* sprites = KJSkinSprites(count);
    for (size_t i = 0; i < count; ++i) {
        if (sprites[i].sheet == sheet) {
            m_slots[sprites[i].slot] =
                std::make_unique<KJResImage>(m_sheets[sheet].get(), sprites[i].rect);
        }
    }
    return true;
}
