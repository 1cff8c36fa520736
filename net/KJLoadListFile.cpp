#include "net/KJLoadListFile.h"

#include "core/KJCommList.h"
#include "core/KJFile.h"
#include "core/KJLoadList.h"
#include "core/KJPath.h"
#include "core/KJUserInfo.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {
const kjchar kName[] = u"LoadList.dat";
constexpr uint32_t kRecord = sizeof(_MAG_LOAD_LIST);

void PathIn(uint8_t root, kjchar* out, char create) {
    KJUserInfo::GetInst()->GetFullPathFileName(root, FOLDER_USER_SYSTEM, kName, out, create);
}

// The first of card, phone and program directory that has the file.
bool OpenStored(KJFile& file) {
    kjchar path[KJPath::kFullUnits];
    for (uint8_t root : {LOC_CARD, LOC_PHONE, LOC_MODULE}) {
        PathIn(root, path, 0);
        if (path[0] != 0 && file.open(path, KJFILE_READ)) {
            return true;
        }
    }
    return false;
}
} // namespace

int KJLoadListFile::Save(KJCommList* list) {
    if (list == nullptr) {
        return 0;
    }
    // The dispatcher and the worker both save: one save at a time, each writing the list as it
    // copied it, so the last file written is the latest list. Copied in one step of the list's
    // lock, written outside it.
    static std::mutex saving;
    std::lock_guard<std::mutex> one(saving);
    const std::vector<_MAG_LOAD_LIST> records = list->Copies<_MAG_LOAD_LIST>();
    std::vector<uint8_t> bytes(records.size() * kRecord);
    if (!records.empty()) {
        memcpy(bytes.data(), records.data(), bytes.size());
    }
    kjchar path[KJPath::kFullUnits];
    PathIn(LOC_CARD, path, 1);
    return path[0] != 0 &&
                   KJFile::SaveWhole(path, bytes.data(), static_cast<uint32_t>(bytes.size()))
               ? 1
               : 0;
}

int KJLoadListFile::Load(KJCommList* list) {
    if (list == nullptr) {
        return 0;
    }
    KJFile file;
    if (!OpenStored(file)) {
        list->DeleteList();
        return 1;
    }
    uint32_t size = file.GetLength();
    if (size % kRecord != 0 || size / kRecord > kMaxRecords) {
        return 0;
    }
    std::vector<uint8_t> bytes(size);
    if (size > 0 && file.read(bytes.data(), size) != static_cast<int32_t>(size)) {
        return 0;
    }
    return LoadBytes(list, bytes.data(), size);
}

int KJLoadListFile::LoadBytes(KJCommList* list, const uint8_t* data, uint32_t size) {
    if (list == nullptr || size % kRecord != 0 || size / kRecord > kMaxRecords ||
        (size > 0 && data == nullptr)) {
        return 0;
    }
    std::vector<_MAG_LOAD_LIST> records(size / kRecord);
    if (size > 0) {
        memcpy(records.data(), data, size);
    }
    list->Refill(records.data(), records.size());
    return 1;
}
