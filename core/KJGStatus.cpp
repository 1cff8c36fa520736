/*
 * Keeps the state shared across the program in one object made on first use, and switches between
 * the registration, main and reading screens. A switch clears the root board and handlers, posts
 * deletions for the screens being left, loads or drops the main images, sets m_current and then
 * makes the new screen. A left screen's pointer stays set until its Delete method runs, so
 * m_current, not a non-null pointer, tells which screen is active. Settings load from the phone
 * root or else the module root, and are saved through a temporary file. Page lists and bookmarks
 * are handed on to their own classes.
 */
#include "core/KJGStatus.h"

#include "core/IMagReader.h"
#include "core/IMagScreen.h"
#include "core/IMainScreen.h"
#include "core/INetEntry.h"
#include "core/IRootBoard.h"
#include "core/IScreenFactory.h"
#include "core/IUserRegScreen.h"
#include "core/KJBookmarks.h"
#include "core/KJFile.h"
#include "core/KJGskin.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJProcessObject.h"
#include "core/KJProcessValues.h"
#include "core/KJQueue.h"
#include "core/KJScreenImage.h"
#include "core/KJScreenLock.h"
#include "core/KJStats.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "core/ReadInt.h"
#include "core/kjstr.h"

#include <cstring>
#include <mutex>
#include <string>

namespace {
KJProcessObject<KJGStatus> g_status;

const kjchar kTulveIniName[] = u"mainini.dat";
// Written whole first and then renamed over the record, so a cut-short save leaves the old one.
const kjchar kTulveIniTemp[] = u"mainini.dat.tmp";

// The clock work runs only when more than this has passed since its last run.
constexpr uint32_t kPeriodicGapMs = 4000;

// Stored flags are only 0 or 1, so 255 cannot be mistaken for one. The test below 0 matters where
// char is signed.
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
    // A short file replaces only the leading bytes: one of 40 bytes leaves the last 24 of the
    // 64-byte record at the zeros LoadTulveIni put there.
    file.read(target, size);
    return true;
}
} // namespace

KJGStatus* KJGStatus::GetInst() {
    // The lambda is written inside a member function, which lets it reach the private constructor.
    return g_status.Get([] { return new KJGStatus(); });
}

KJGStatus* KJGStatus::PeekInst() {
    return g_status.Peek();
}

void KJGStatus::Reset() { delete g_status.Take(); }

KJGStatus::KJGStatus() {
    GetImei(reinterpret_cast<uint8_t*>(m_imei));
    // Forces an end to the text whatever GetImei stored, so GetSysImei returns a proper C string
    // of at most 31 characters.
    m_imei[kImeiBytes - 1] = 0;
    LoadTable(m_text, u"textres.dat");
    LoadTable(m_tip, u"tip.txt");
    LoadTable(m_help, u"help.txt");
    LoadTulveIni();
    m_mainRes = std::make_unique<KJMainRes>();
    m_gskin = std::make_unique<KJGskin>();
    m_stats = std::make_unique<KJStats>();
}

// Defined here, where KJMainRes, KJGskin and KJStats are complete types; the header only declares
// them, and unique_ptr needs the full type to delete. The three screens are raw pointers and are
// not deleted by this.
KJGStatus::~KJGStatus() = default;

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
    // Opening the phone copy is enough to settle the choice: the module copy is used only when the
    // phone file does not open, not when it is short.
    if (ReadOver(LOC_PHONE, &m_tulveIni, sizeof(m_tulveIni))) {
        return;
    }
    ReadOver(LOC_MODULE, &m_tulveIni, sizeof(m_tulveIni));
}

int KJGStatus::WriteTulveIni() {
    // Held from the copy to the rename. Without it two savers would write the same temporary file,
    // and an older copy could be renamed last. The record's own lock is held only inside
    // GetTulveIni, so other threads can use the settings during the file work.
    std::lock_guard<std::mutex> saving(m_iniSaveLock);
    const _zTTULVEINI copy = GetTulveIni();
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
    // The old record is replaced only when all 64 bytes were written and the close succeeded as
    // well.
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

// handlersFirst decides whether the user handler is cleared before or after the board is emptied;
// GotoMain asks for before, the other two switches for after. The system handler is reset even
// when no root board is installed.
void KJGStatus::ClearRoot(bool handlersFirst) {
    IRootBoard* root = IRootBoard::Installed();
    if (!handlersFirst && root != nullptr) {
        root->RemoveAllUI();
    }
    if (root != nullptr) {
        root->ClearUserMsgHandle();
    }
    KJTulVe::GetInst()->SetSysMSGHandle(nullptr);
    if (handlersFirst && root != nullptr) {
        root->RemoveAllUI();
    }
}

// Only posts messages; the pointers stay set. Each caller passes false for the kind of screen it
// is about to make, since the Delete methods remove whatever the pointer holds when they run.
void KJGStatus::PostDeletions(bool reader, bool main, bool registration) {
    if (reader && m_mag != nullptr) {
        PostMSG(MSG_DELETE_READER, 0, 0);
    }
    if (main && m_main != nullptr) {
        PostMSG(MSG_DELETE_MAIN, 0, 0);
    }
    if (registration && m_userReg != nullptr) {
        PostMSG(MSG_DELETE_REGISTRATION, 0, 0);
    }
}

void KJGStatus::GotoReg(uint8_t type, int32_t flag) {
    ClearRoot(false);
    PostDeletions(true, true, false);
    // The registration and main screens use the same image set, so a switch between them does not
    // load it again.
    if (!m_mainResLoaded) {
        LoadMainRes();
    }
    m_current = Screen::Registration;
    IScreenFactory* factory = IScreenFactory::Installed();
    // Without a factory the pointer is null, which GotoLog and SendLoginMsg check for.
    m_userReg = factory != nullptr ? factory->NewUserReg(type, flag, nullptr) : nullptr;
}

void KJGStatus::GotoMain(const kjchar* fileName, uint32_t magId, uint16_t page, int32_t flag) {
    bool leftIssue = fileName != nullptr && magId != 0;
    m_continueName[0] = 0;
    if (leftIssue) {
        kjstrcpy(m_continueName, fileName, kContinueNameUnits);
    }
    m_continuePage = page;
    // Stored even when there is no file name. ContinueRead goes by the name, so such a call leaves
    // nothing to reopen.
    m_continueId = magId;
    if (magId != 0) {
        if (IMagReader* reader = IMagReader::Installed()) {
            reader->SetLastRead(magId, page);
        }
    }
    ClearRoot(true);
    PostDeletions(true, false, true);
    if (!m_mainResLoaded) {
        LoadMainRes();
    }
    // Set before the screen is made: a main screen may switch on to the registration screen
    // while it is built.
    m_current = Screen::Main;
    IScreenFactory* factory = IScreenFactory::Installed();
    m_main = factory != nullptr ? factory->NewMain(flag) : nullptr;
    // The notice needs no issue, a non-zero flag and page 1, which here acts as a marker and not
    // as a page: (null, 0, 1, 5) shows it, (null, 0, 1, 0) does not.
    if (m_main != nullptr && fileName == nullptr && magId == 0 && flag != 0 && page == 1) {
        m_main->LoadMagFailedTiShi();
    }
}

void KJGStatus::GotoMag(const kjchar* path, int32_t mode, uint16_t page, uint32_t kind,
                        _zTSIZE /*size*/) {
    SetPaintGate(0);
    if (path == nullptr || path[0] == 0) {
        return;
    }
    // The caller's text may belong to a screen that is about to be deleted.
    const std::u16string copy(path);
    ClearRoot(false);
    PostDeletions(false, true, true);
    if (m_mainResLoaded) {
        // Resets m_mainResLoaded, so the next GotoReg or GotoMain loads the main images again.
        CleanMainRes();
    }
    m_current = Screen::Reader;
    IMagReader* reader = IMagReader::Installed();
    m_mag = reader != nullptr
                ? reader->NewMagShow(copy.c_str(), mode, page, static_cast<uint8_t>(kind))
                : nullptr;
    // Cleared before the outcome is looked at: a successful open or a missing screen leaves 0, and
    // only a failed open stores its error type.
    SetUIErrCode(0);
    if (m_mag == nullptr) {
        return;
    }
    // A status of 0 means the issue did not open. The screen stays in m_mag without being
    // initialized, and the rest is left to the posted message.
    if (m_mag->GetOpenMagStatus() == 0) {
        SetUIErrCode(m_mag->GetOpenMagErrType());
        KJTulVe::GetInst()->SetSysMSGHandle(nullptr);
        PostMSG(MSG_READER_OPEN_FAILED, 0, 0);
        return;
    }
    m_mag->Initialize();
}

// Setting the pointer to null makes a second call harmless, as deleting null does nothing. The
// same holds for the two methods below.
void KJGStatus::DeleteUserReg() {
    delete m_userReg;
    m_userReg = nullptr;
}

void KJGStatus::DeleteMain() {
    delete m_main;
    m_main = nullptr;
}

void KJGStatus::DeleteMag() {
    delete m_mag;
    m_mag = nullptr;
}

void KJGStatus::DeleteScreens() {
    DeleteUserReg();
    DeleteMain();
    DeleteMag();
    m_current = Screen::None;
}

void KJGStatus::LoadMainRes() {
    m_mainRes->LoadMainRes();
    m_mainResLoaded = 1;
}

void KJGStatus::CleanMainRes() {
    m_mainRes->ClearMainRes();
    m_mainResLoaded = 0;
}

void KJGStatus::LoadMagRes() {
    // The reader images have no loaded flag here, unlike the main set.
    m_mainRes->loadMagRes();
}

void KJGStatus::CleanMagRes() {
    m_mainRes->ClearMagRes();
}

void KJGStatus::SetMenuVisiable(int visible) {
    if (m_main != nullptr) {
        m_main->SetMenuVisiable(visible);
    }
}

void KJGStatus::SetXiaXinTimer() {
    if (m_main != nullptr) {
        m_main->SetXiaXin();
    }
}

void KJGStatus::GotoLog() {
    if (m_userReg != nullptr) {
        m_userReg->GoAutoLog();
    }
}

void KJGStatus::SendLoginMsg() {
    if (m_userReg != nullptr) {
        m_userReg->SendLoginMsg();
    }
}

void KJGStatus::ContinueRead() {
    if (m_continueName[0] != 0) {
        // GotoMag copies the name before it clears anything and leaves the remembered issue alone,
        // so this can be called again later.
        GotoMag(m_continueName, 0, m_continuePage, 0, {240, 320});
    }
}

void KJGStatus::CleanContinue(uint32_t id) {
    // Only the remembered issue is dropped: with 9 remembered, a call with 7 changes nothing.
    if (id != 0 && id == m_continueId) {
        m_continueId = 0;
        m_continueName[0] = 0;
    }
}

void KJGStatus::FlushOffImage() {
    // Both surfaces are null until SetScrArea has run, and a flush before that does nothing.
    if (m_offImage != nullptr && m_screenImage != nullptr) {
        m_offImage->FlushOffImage();
    }
}

void KJGStatus::FlushOffImage(_zTRECT r) {
    if (m_offImage != nullptr) {
        m_offImage->FlushOffImage(r);
    }
}

void KJGStatus::UpdateTimeInfo(_zTMSG clock) {
    // Also guards m_lastPeriodic, so it is taken before the gap is tested. The mutex is not
    // recursive: a caller that already holds it must not come here.
    std::lock_guard<std::mutex> lock(KJScreenLock::Get());
    // Unsigned subtraction survives the wrap of GetTime: 4704 after 4294967000 gives 5000. The
    // clock moves in whole seconds, so a gap of exactly 4000 is still skipped and 5000 is the
    // first that passes.
    if (KJFile::GetTime() - m_lastPeriodic <= kPeriodicGapMs) {
        return;
    }
    // A main screen left by a switch waits for its deletion with its sprites possibly freed:
    // only the current one is given the time.
    if (m_main != nullptr && m_current == Screen::Main) {
        m_main->SetTime(clock);
    }
    if (INetEntry* net = INetEntry::Installed()) {
        net->ActiveSessionKey();
        net->GetLoadMission();
        net->HeartbeatConnectPro();
    }
    KJTulVe::GetInst()->PayServiceOnTimer();
    // Read again after the work, so the next gap counts from its end and not from its start.
    m_lastPeriodic = KJFile::GetTime();
}

void KJGStatus::UpdateDownPageList(uint32_t id, const uint32_t* pageIds, uint8_t n) {
    m_pages.UpdateDownPageList(id, pageIds, n, KJTulVe::GetInst()->GetLoadList());
}

int KJGStatus::SetMark(uint32_t id, const kjchar* text, uint16_t page) {
    // The download list is fetched on each bookmark call and no pointer to it is kept in this
    // object.
    return KJBookmarks::SetMark(KJTulVe::GetInst()->GetLoadList(), id, text, page);
}

int KJGStatus::DelMark(uint32_t id, uint16_t i) {
    return KJBookmarks::DelMark(KJTulVe::GetInst()->GetLoadList(), id, i);
}

const kjchar* KJGStatus::GetMarkText(uint32_t id, uint16_t i) {
    // The text goes into a member buffer because the caller receives a pointer that must outlive
    // this call.
    if (KJBookmarks::GetMarkText(KJTulVe::GetInst()->GetLoadList(), id, i, m_markText) == 0) {
        return nullptr;
    }
    return m_markText;
}

uint16_t KJGStatus::GetPageIndex(uint32_t id, uint16_t i) {
    return KJBookmarks::GetPageIndex(KJTulVe::GetInst()->GetLoadList(), id, i);
}

uint16_t KJGStatus::GetMarkCount(uint32_t id) {
    return KJBookmarks::GetMarkCount(KJTulVe::GetInst()->GetLoadList(), id);
}

int KJGStatus::ResetMarkCount(uint32_t id) {
    return KJBookmarks::ResetMarkCount(KJTulVe::GetInst()->GetLoadList(), id);
}

// Taking the array by reference makes the compiler reject one whose length is not KJ_MARK_MAX.
int KJGStatus::KeepMarks(uint32_t id, const uint8_t (&keep)[KJ_MARK_MAX]) {
    return KJBookmarks::KeepMarks(KJTulVe::GetInst()->GetLoadList(), id, keep);
}
