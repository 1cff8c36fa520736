/*
 * Collects one fixed-size entry per found file in memory while the list is locked, then saves them
 * all in one go after the lock is released. An absent list leaves the buffer empty, and the save
 * then carries zero bytes.
 */
#include "magazine/KJLocalMagMan.h"

#include "core/KJBytes.h"
#include "core/KJCommList.h"
#include "core/KJFile.h"
#include "core/KJPath.h"
#include "core/KJStoredMag.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"

#include <vector>

KJLocalMagMan* KJLocalMagMan::GetInst() {
    static KJLocalMagMan inst;
    return &inst;
}

void KJLocalMagMan::SetData2File() {
    std::vector<uint8_t> bytes;
    KJCommList* found = KJTulVe::GetInst()->GetLocalMagList();
    if (found != nullptr) {
        found->WithLock([&](KJCommList::Locked& list) {
            for (uint16_t i = 0; i < list.Length(); ++i) {
                const auto* file = static_cast<const _LOCAL_MAG_FILE*>(list.Value(i));
                if (file == nullptr) {
                    continue;
                }
                // Zeroing the entry first supplies the two unused words, bytes 8 to 15.
                uint8_t entry[kEntryBytes] = {};
                KJPut32(entry, file->magId);
                KJPut32(entry + 4, file->second);
                bytes.insert(bytes.end(), entry, entry + kEntryBytes);
            }
        });
    }
    kjchar path[KJPath::kFullUnits];
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_CARD, FOLDER_LIST, u"LOCAL_MAG_INFO.dat", path,
                                               1);
    // Without a path there is nowhere to save, and the gathered bytes are dropped.
    if (path[0] != 0) {
        KJFile::SaveWhole(path, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
}
