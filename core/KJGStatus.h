// The global state: the settings record "mainini.dat", the three text tables, the device
// identity and the flags the screens share. A process-long singleton made by the first GetInst
// (GUI thread, during start-up), deleted only by the process reset (which leaves the screens to
// whoever made them); its parts say which threads touch them.
#pragma once

#include "core/KJLoadList.h"
#include "core/KJPageList.h"
#include "core/KJTextTable.h"
#include "core/KJTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

// Values of the settings record's fields.
constexpr uint16_t KJ_CHANNEL_DEFAULT = 1029;
constexpr uint16_t KJ_VERSION_DEFAULT = 259;
enum : uint8_t { STORAGE_PHONE = 1, STORAGE_CARD = 2 };
enum : uint8_t { ACCESS_CMWAP = 1, ACCESS_CMNET = 2 };
enum : uint8_t {
    NETMODE_NONE = 0,
    NETMODE_ONLINE = 1,
    NETMODE_LOGIN_FAILED = 2,
    NETMODE_OFFLINE = 3
};

// The 64-byte settings record, in memory as in the file (little-endian).
struct _zTTULVEINI {
    uint32_t updateServer; // IPv4 address of the update server, as the login answer gives it
    uint32_t traffic;      // bytes sent and received over the data link
    uint16_t channel;      // client channel value of the register, login and update requests
    uint16_t version;      // installed version; 0 marks a fresh record
    uint16_t newVersion;   // newest version the service offers
    char clientId[32];     // client identifier, zero-padded
    uint8_t reserved2E;
    uint8_t storageLocation; // STORAGE_PHONE or STORAGE_CARD
    uint8_t screenClass;     // 1-8; chooses the edition size of issues
    uint8_t reserved31;
    uint8_t updatePending; // 1 while an update package waits
    uint8_t netMode;       // NETMODE_*
    uint8_t accessPoint;   // ACCESS_CMWAP; any other value is CMNET
    uint8_t smsSubscribed; // non-zero buys pay-per-read pages without asking
    uint8_t reserved36[2];
    uint32_t accountMode; // 1 cooperating media shown, 2 no charging
    uint8_t connectKind;  // 4 or 6 force direct TCP
    uint8_t reserved3D[3];
};
static_assert(sizeof(_zTTULVEINI) == 64, "the settings record is 64 bytes");
static_assert(offsetof(_zTTULVEINI, clientId) == 0x0E &&
                  offsetof(_zTTULVEINI, reserved2E) == 0x2E &&
                  offsetof(_zTTULVEINI, netMode) == 0x33 &&
                  offsetof(_zTTULVEINI, accountMode) == 0x38 &&
                  offsetof(_zTTULVEINI, connectKind) == 0x3C,
              "settings record layout");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are stored as in memory");

class IMagScreen;
class IMainScreen;
class IUserRegScreen;
class KJGskin;
class KJMainRes;
class KJScreenImage;
class KJStats;

class KJGStatus {
public:
    static constexpr size_t kImeiBytes = 32;

    static KJGStatus* GetInst();
    // The singleton when it is fully made, else null; never constructs it.
    static KJGStatus* PeekInst();
    // Deletes the singleton (KJProcessReset).
    static void Reset();

    // The settings record is shared by the GUI, dispatcher and network threads and guarded by its
    // own lock, the last in the lock order: nothing else is taken while it is held.
    // A copy of the record.
    _zTTULVEINI GetTulveIni() const {
        std::lock_guard<std::mutex> lock(m_iniLock);
        return m_tulveIni;
    }
    // Runs change(_zTTULVEINI&) on the record under its lock and returns its result. change only
    // reads and writes fields: it calls nothing that may take a lock.
    template <typename Change> auto ChangeTulveIni(Change&& change) {
        std::lock_guard<std::mutex> lock(m_iniLock);
        return change(m_tulveIni);
    }
    // Saves a copy of the record to the phone root's "system" folder: written to a temporary
    // file that replaces the old one only once it is whole. Saves from several threads run one
    // after the other, so the last copy taken is the one kept. 1 on success, else 0.
    int WriteTulveIni();
    // The u32 in the program directory's "icon/clienttype.dat" when it holds exactly 4 bytes,
    // else 0.
    uint32_t GetClientType();

    // Text n of "textres.dat", "tip.txt" and "help.txt"; see KJTextTable::Get.
    const kjchar* GetText(int16_t n) const { return m_text.Get(n); }
    const kjchar* GetTiShi(int16_t n) const { return m_tip.Get(n); }
    const kjchar* GetHelp(int16_t n) const { return m_help.Get(n); }

    const char* GetSysImei() const { return m_imei; }
    void SetNetType(char type) { m_netType = static_cast<uint8_t>(type); }
    uint8_t GetNetType() const { return m_netType; }

    // Byte i (0-3) of the two status arrays: the value, or 255 for a larger i. A set stores 1
    // for a non-zero on, else 0; 0 on success.
    uint8_t GetNetStatus(char i) const;
    uint8_t SetNetStatus(char i, int on);
    uint8_t GetwORrStatus(char i) const;
    uint8_t SetwORrStatus(char i, int on);
    void SetCurrentPort(uint32_t port) { m_currentPort = port; }
    uint32_t GetCurrentPort() const { return m_currentPort; }

    // Set to 1 by a screen while it shows a message box: screens skip their own painting and the
    // clock is not updated. Dispatcher thread; read by the clock on the GUI thread.
    uint8_t GetModal() const { return m_modal.load(); }
    void SetModal(uint8_t on) { m_modal.store(on); }
    // 1 at start; 0 once the reading screen opens.
    uint32_t GetPaintGate() const { return m_paintGate.load(); }
    void SetPaintGate(uint32_t gate) { m_paintGate.store(gate); }

    // Drawing: the screen size, the off-screen and screen surfaces, the skin. SetScrArea runs once
    // during start-up on the GUI thread, before other threads draw.
    void SetScrArea(uint16_t w, uint16_t h);
    void GetScrArea(uint16_t& w, uint16_t& h) const;
    KJScreenImage* GetOffImage() const { return m_offImage; }
    KJScreenImage* GetScreenImage() const { return m_screenImage; }
    KJMainRes* GetMainRes() const { return m_mainRes.get(); }
    const KJGskin* GetGskin() const { return m_gskin.get(); }
    KJStats* GetStats() const { return m_stats.get(); }

    // Screen switches between the registration, main and reading screens, on the thread that
    // holds the screen lock. A switch makes the new screen at once and posts the deletion of the
    // one it leaves, which the application singleton carries out after the current message.
    void GotoReg(uint8_t type, int32_t flag);
    // fileName, magId and page: the issue being left (null, 0, 0 when none).
    void GotoMain(const kjchar* fileName, uint32_t magId, uint16_t page, int32_t flag);
    // A null or empty path only closes the painting gate. size is not used.
    void GotoMag(const kjchar* path, int32_t mode, uint16_t page, uint32_t kind, _zTSIZE size);
    void DeleteUserReg();
    void DeleteMain();
    void DeleteMag();
    // All three, the current and a left one alike (KJProcessReset, before the toolkit goes).
    void DeleteScreens();

    // The main image set (slots 100-199) and the reader image set (slots 10-99).
    void LoadMainRes();
    void CleanMainRes();
    void LoadMagRes();
    void CleanMagRes();

    // Forwarded to the screen when it exists.
    void SetMenuVisiable(int visible);
    void SetXiaXinTimer();
    void GotoLog();
    void SendLoginMsg();

    // The issue last left through GotoMain: ContinueRead opens it again; CleanContinue forgets it
    // when id is non-zero and names it.
    void ContinueRead();
    void CleanContinue(uint32_t id);
    uint32_t GetContinueReadID() const { return m_continueId; }
    const kjchar* GetContinueFileName() const { return m_continueName; }

    // The off-screen surface, whole or one rectangle, to the main window.
    void FlushOffImage();
    void FlushOffImage(_zTRECT r);

    // The periodic work of the 5-second clock, at most once per 4 seconds: the current main
    // screen's clock, then the network side's upkeep and the payment service's tick. GUI thread;
    // takes the screen lock itself.
    void UpdateTimeInfo(_zTMSG clock);

    // Page lists and edition choices of issues: see KJPageList. Any thread.
    int CreateDownPageList(uint32_t id, char** out) { return m_pages.CreateDownPageList(id, out); }
    int ReadDownPageList(uint32_t id, char** out, uint8_t force) {
        return m_pages.ReadDownPageList(id, out, force);
    }
    int WriteDownPageList(uint32_t id, char* list, uint8_t mode) {
        return m_pages.WriteDownPageList(id, list, mode);
    }
    int DelDownPageIni(uint32_t id) { return m_pages.DelDownPageIni(id); }
    uint16_t GetDPageListLen(const char* buf) { return m_pages.GetDPageListLen(buf); }
    uint32_t GetDPageListMagID(const char* buf) { return m_pages.GetDPageListMagID(buf); }
    int GetDPageListValue(uint16_t i, KJPageEntry& out, const char* buf) {
        return m_pages.GetDPageListValue(i, out, buf);
    }
    uint32_t GetDPageListValueID(uint16_t i, const char* buf) {
        return m_pages.GetDPageListValueID(i, buf);
    }
    uint8_t GetDPageListValueisLoad(uint16_t i, const char* buf) {
        return m_pages.GetDPageListValueisLoad(i, buf);
    }
    void SetDPageListValue(uint16_t i, uint8_t wanted, char* buf) {
        m_pages.SetDPageListValue(i, wanted, buf);
    }
    void SetDPageListLoaded(uint16_t i, uint8_t loaded, char* buf) {
        m_pages.SetDPageListLoaded(i, loaded, buf);
    }
    void ModifyPageListMSG(uint32_t a, uint32_t b) { m_pages.ModifyPageListMSG(a, b); }
    void UpdateDownPageList(uint32_t id) { m_pages.UpdateDownPageList(id); }
    // The reader asks for pages: see KJPageList, with the application's download list.
    void UpdateDownPageList(uint32_t id, const uint32_t* pageIds, uint8_t n);
    int WriteBigOrSmall2File(uint32_t id, int big) { return m_pages.WriteBigOrSmall2File(id, big); }
    int GetBigOrSmall2File(uint32_t id) { return m_pages.GetBigOrSmall2File(id); }

    // Bookmarks of an issue in the application's download list: see KJBookmarks. Dispatcher
    // thread.
    int SetMark(uint32_t id, const kjchar* text, uint16_t page);
    int DelMark(uint32_t id, uint16_t i);
    // A copy of the text of bookmark i, valid until the next call; null when there is none.
    const kjchar* GetMarkText(uint32_t id, uint16_t i);
    uint16_t GetPageIndex(uint32_t id, uint16_t i);
    uint16_t GetMarkCount(uint32_t id);
    int ResetMarkCount(uint32_t id);
    int KeepMarks(uint32_t id, const uint8_t (&keep)[KJ_MARK_MAX]);

private:
    KJGStatus();
    ~KJGStatus();
    KJGStatus(const KJGStatus&) = delete;
    KJGStatus& operator=(const KJGStatus&) = delete;

    void LoadTulveIni();
    // The steps every switch shares: empty the root board and clear the handler roles.
    void ClearRoot(bool handlersFirst);
    void PostDeletions(bool reader, bool main, bool registration);

    enum class Screen : uint8_t { None, Registration, Main, Reader };

    uint8_t m_netStatus[4] = {};
    uint8_t m_wORrStatus[4] = {};
    uint32_t m_currentPort = 0;
    // Taken for the whole of a save, before the record's lock.
    std::mutex m_iniSaveLock;
    mutable std::mutex m_iniLock;
    _zTTULVEINI m_tulveIni{};
    KJTextTable m_text;
    KJTextTable m_tip;
    KJTextTable m_help;
    char m_imei[kImeiBytes] = {};
    uint8_t m_netType = 0;
    std::atomic<uint32_t> m_paintGate{1};
    std::atomic<uint8_t> m_modal{0};

    std::atomic<uint16_t> m_scrWidth{0};
    std::atomic<uint16_t> m_scrHeight{0};
    KJScreenImage* m_offImage = nullptr;
    KJScreenImage* m_screenImage = nullptr;
    std::unique_ptr<KJMainRes> m_mainRes;
    std::unique_ptr<KJGskin> m_gskin;
    std::unique_ptr<KJStats> m_stats;

    // Under the screen lock from here on.
    static constexpr size_t kContinueNameUnits = 100;
    kjchar m_continueName[kContinueNameUnits] = {};
    uint32_t m_continueId = 0;
    uint16_t m_continuePage = 0;
    IUserRegScreen* m_userReg = nullptr;
    IMainScreen* m_main = nullptr;
    IMagScreen* m_mag = nullptr;
    // A left screen lives on until its deletion message is carried out; only the current one is
    // driven.
    Screen m_current = Screen::None;
    int m_mainResLoaded = 0;
    uint32_t m_lastPeriodic = 0;
    kjchar m_markText[KJ_MARK_UNITS] = {};

    // Guarded by its own lock.
    KJPageList m_pages;
};
