/*
 * Counts page views per issue and appends the totals to record files in the card's user system
 * folder. OpenRecord resets the counter and lists for an issue, StartRecord adds one to the
 * counter, and CloseRecord writes the counter and both lists, each to its own file.
 */
#include "core/KJUserRecord.h"

#include "core/KJFile.h"
#include "core/KJPath.h"
#include "core/KJProcessObject.h"
#include "core/KJUserInfo.h"

namespace {
constexpr uint32_t kAdvertBytes = 12;
constexpr uint32_t kCatalogueBytes = 8;

// Opens the record file at its end, or false when it cannot be opened.
bool OpenRecordFile(const kjchar* name, KJFile& file) {
    kjchar path[KJPath::kFullUnits];
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_CARD, FOLDER_USER_SYSTEM, name, path, 1);
    // GetFullPathFileName leaves the path empty when no user id is known. Seeking to the end puts
    // new records after those of earlier issues.
    return path[0] != 0 && file.open(path, KJFILE_WRITE) && file.seek(0, KJSEEK_END);
}

void WriteList(const kjchar* name, KJCommList& list, uint32_t bytes) {
    KJFile file;
    if (!OpenRecordFile(name, file)) {
        return;
    }
    uint16_t n = list.Length();
    for (uint16_t i = 0; i < n; ++i) {
        // A null entry is skipped; any other must point to a record of the given size.
        if (void* value = list.Value(i)) {
            file.write(value, bytes);
        }
    }
}
} // namespace

namespace {
KJProcessObject<KJUserRecord> g_instance;
} // namespace

KJUserRecord* KJUserRecord::GetInst() {
    return g_instance.Get([] { return new KJUserRecord(); });
}

void KJUserRecord::Reset() { delete g_instance.Take(); }

void KJUserRecord::StartRecord(uint32_t, uint8_t, uint16_t, uint16_t) {
    m_views.fetch_add(1);
}

int KJUserRecord::SetRecord(uint8_t) {
    return 1;
}

int KJUserRecord::EndRecord() {
    return 0;
}

int KJUserRecord::OpenRecord(uint32_t magId) {
    m_magId.store(magId);
    m_views.store(0);
    m_adverts.DeleteList();
    m_catalogue.DeleteList();
    return 1;
}

int KJUserRecord::CloseRecord() {
    KJFile file;
    if (OpenRecordFile(u"rec_mag_pv.dat", file)) {
        uint32_t record[2] = {m_magId.load(), m_views.load()};
        file.write(record, sizeof(record));
        file.close();
    }
    WriteList(u"rec_ad_pv.dat", m_adverts, kAdvertBytes);
    WriteList(u"rec_cata_pv.dat", m_catalogue, kCatalogueBytes);
    return 1;
}
