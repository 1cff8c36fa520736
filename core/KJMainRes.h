// The skin image store: the eight sprite sheets of the program directory's "icon" folder and the
// 300 numbered sprites cut from them, in three sets loaded and freed as a whole (global 200-299,
// main 100-199, reader 10-99). Owned by the global state; loading and freeing run under the
// screen lock, and sprites handed out stay valid until their set is freed.
#pragma once

#include "core/KJSkinTable.h"

#include <cstdint>
#include <memory>

class KJImage;
class KJResImage;

class KJMainRes {
public:
    // Loads the global set.
    KJMainRes();
    ~KJMainRes();
    KJMainRes(const KJMainRes&) = delete;
    KJMainRes& operator=(const KJMainRes&) = delete;

    // The sprite in slot i, or null when i is 300 or more or the slot is empty.
    KJResImage* GetImage(uint32_t i) const;

    void LoadMainRes() { LoadSet(SKINSET_MAIN); }
    void ClearMainRes() { ClearSet(SKINSET_MAIN); }
    void loadMagRes() { LoadSet(SKINSET_READER); }
    void ClearMagRes() { ClearSet(SKINSET_READER); }

private:
    // A sheet that does not load stops its set: the sheets after it stay unloaded too.
    void LoadSet(KJSkinSet set);
    void ClearSet(KJSkinSet set);
    bool LoadSheet(KJSkinSheet sheet);
    // Frees a sheet and the sprites cut from it, so that no sprite outlives its picture.
    void ClearSheet(KJSkinSheet sheet);

    std::unique_ptr<KJResImage> m_slots[KJ_SKIN_SLOTS];
    std::unique_ptr<KJImage> m_sheets[SHEET_COUNT];
};
