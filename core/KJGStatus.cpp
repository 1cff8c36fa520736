#include "core/KJGStatus.h"

#include "core/KJFile.h"
#include "core/KJGskin.h"
#include "core/KJMainRes.h"
#include "core/KJProcessValues.h"
#include "core/KJScreenImage.h"
#include "core/KJUserInfo.h"
#include "core/ReadInt.h"

#include <cstring>

namespace {
std::atomic<KJGStatus*> g_made{nullptr};

const kjchar kTulveIniName[] = u"mainini.dat";
// Written whole first and then renamed over the record, so a cut-short save leaves the old one.
const kjchar kTulveIniTemp[] = u"mainini.dat.tmp";

uint8_t SetFlag(uint8_t* flags, char i, int on) {
    if (i < 0 || i > 3) {
        return 255;
    }
    flags[static_cast<int>(i)] = on != 0 ? 1 : 0;
    return 0;
}

uint8_t GetFlag(const uint8_t* flags, char i) {
    return (i < 0 || i > 3) ? 255 : flags[static_cast<int>(i)];
}

void LoadTable(KJTextTable& table, const kjchar* name) {
    kjchar path[KJPath::kFullUnits];
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_MODULE, FOLDER_ICON, name, path, 0);
    table.Load(path);
}

// Reads up to size bytes of the file over target; true when the file opened.
bool ReadOver(uint8_t root, void* target, uint32_t size) {
    kjchar path[KJPath::kFullUnits];
    KJUserInfo::GetInst()->GetFullPathFileName(root, FOLDER_SYSTEM, kTulveIniName, path, 0);
    KJFile file;
    if (!file.open(path, KJFILE_READ)) {
        return false;
    }
    file.read(target, size);
    return true;
}
} // namespace

KJGStatus* KJGStatus::GetInst() {
    static KJGStatus* inst = new KJGStatus();
    return inst;
}

KJGStatus* KJGStatus::PeekInst() {
    return g_made.load();
}

KJGStatus::KJGStatus() {
    GetImei(reinterpret_cast<uint8_t*>(m_imei));
    m_imei[kImeiBytes - 1] = 0;
    LoadTable(m_text, u"textres.dat");
    LoadTable(m_tip, u"tip.txt");
    LoadTable(m_help, u"help.txt");
    LoadTulveIni();
    m_mainRes = std::make_unique<KJMainRes>();
    m_gskin = std::make_unique<KJGskin>();
    g_made.store(this);
}

void KJGStatus::SetScrArea(uint16_t w, uint16_t h) {
    m_scrWidth.store(w);
    m_scrHeight.store(h);
    m_offImage = KJScreenImage::GetOffImage();
    m_screenImage = KJScreenImage::GetScreenImage();
}

void KJGStatus::GetScrArea(uint16_t& w, uint16_t& h) const {
    w = m_scrWidth.load();
    h = m_scrHeight.load();
}

void KJGStatus::LoadTulveIni() {
    memset(&m_tulveIni, 0, sizeof(m_tulveIni));
    if (ReadOver(LOC_PHONE, &m_tulveIni, sizeof(m_tulveIni))) {
        return;
    }
    ReadOver(LOC_MODULE, &m_tulveIni, sizeof(m_tulveIni));
}

int KJGStatus::WriteTulveIni() {
    _zTTULVEINI copy;
    memcpy(&copy, &m_tulveIni, sizeof(copy));
    kjchar path[KJPath::kFullUnits];
    kjchar temp[KJPath::kFullUnits];
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_PHONE, FOLDER_SYSTEM, kTulveIniName, path, 1);
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_PHONE, FOLDER_SYSTEM, kTulveIniTemp, temp, 0);
    KJFile file;
    if (!file.open(temp, KJFILE_WRITE_NEW)) {
        return 0;
    }
    int32_t written = file.write(&copy, sizeof(copy));
    int closed = file.close();
    if (written != static_cast<int32_t>(sizeof(copy)) || !closed) {
        KJFile::DelFile(temp);
        return 0;
    }
    return KJFile::RenameFile(temp, path);
}

uint32_t KJGStatus::GetClientType() {
    kjchar path[KJPath::kFullUnits];
    KJUserInfo::GetInst()->GetFullPathFileName(LOC_MODULE, FOLDER_ICON, u"clienttype.dat", path, 1);
    KJFile file;
    if (!file.open(path, KJFILE_READ) || file.GetLength() != 4) {
        return 0;
    }
    uint32_t type = 0;
    return ReadUInt32(&file, type) == 4 ? type : 0;
}

uint8_t KJGStatus::GetNetStatus(char i) const {
    return GetFlag(m_netStatus, i);
}
uint8_t KJGStatus::SetNetStatus(char i, int on) {
    return SetFlag(m_netStatus, i, on);
}
uint8_t KJGStatus::GetwORrStatus(char i) const {
    return GetFlag(m_wORrStatus, i);
}
uint8_t KJGStatus::SetwORrStatus(char i, int on) {
    return SetFlag(m_wORrStatus, i, on);
}
