/*
 * Routes dispatched messages and brings the reader to its first screen. HandleMSG tries the fixed
 * screen switches first, then the board range, the request range and the payment messages, and
 * gives what is left to the current receiver. Start completes the settings record, looks for the
 * card and then, under the screen lock, picks the registration or main screen from the stored
 * user. The receiver and the payment service are atomics, loaded once per use, so another thread
 * can swap them while the dispatcher runs.
 */
#include "core/KJTulVe.h"

#include "core/IMainWindow.h"
#include "core/INetEntry.h"
#include "core/IPayService.h"
#include "core/KJPayRecords.h"
#include "core/IRootBoard.h"
#include "core/KJCommList.h"
#include "core/KJGStatus.h"
#include "core/KJMsgID.h"
#include "core/KJPath.h"
#include "core/KJProcessObject.h"
#include "core/KJProcessValues.h"
#include "core/KJQueue.h"
#include "core/KJScreenLock.h"
#include "core/KJUserInfo.h"
#include "core/SysMSGInterface.h"

#include <cstring>
#include <mutex>
#include <string>

namespace {
struct ScreenSize {
    uint16_t w;
    uint16_t h;
};
// Index: screen class - 1.
constexpr ScreenSize kScreenClasses[] = {{176, 208}, {176, 220}, {208, 320}, {240, 320},
                                         {320, 240}, {352, 416}, {360, 480}, {480, 640}};

// A client identifier shorter than this is replaced by the device identity.
constexpr size_t kMinClientId = 9;

bool IsIn(uint32_t id, uint32_t first, uint32_t last) {
    return id >= first && id <= last;
}

KJProcessObject<KJTulVe> g_app;
} // namespace

KJTulVe* KJTulVe::GetInst() {
    return g_app.Get([] { return new KJTulVe(); });
}

KJTulVe* KJTulVe::PeekInst() { return g_app.Peek(); }

void KJTulVe::Reset() { delete g_app.Take(); }

KJTulVe::KJTulVe()
    : m_catalog(std::make_unique<KJCommList>()),
      m_fees(std::make_unique<KJCommList>()),
      m_classes(std::make_unique<KJCommList>()),
      m_loads(std::make_unique<KJCommList>()),
      m_localFiles(std::make_unique<KJCommList>()),
      m_users(std::make_unique<KJCommList>()),
      m_adverts(std::make_unique<KJCommList>()) {
    // The root board has to be installed before the first GetInst: without one the hint and the
    // flash stay null, and nothing asks for them again.
    if (IRootBoard* root = IRootBoard::Installed()) {
        m_hint = root->NewGlobalHint();
        m_flash = root->NewGlobalFlash();
    }
    m_queue = std::make_unique<KJQueue>(this);
}

// The hint and the busy animation belong to the root board that made them.
KJTulVe::~KJTulVe() = default;

void KJTulVe::HandleMSG(const _zTMSG& msg) {
    uint32_t id = KJWord32(msg.id);
    KJGStatus* status = KJGStatus::GetInst();
    switch (id) {
    case MSG_READER_OPEN_FAILED:
        status->GotoMain(nullptr, 0, 1, 1);
        return;
    case MSG_DELETE_REGISTRATION:
        status->DeleteUserReg();
        return;
    case MSG_DELETE_MAIN:
        status->DeleteMain();
        if (IRootBoard* root = IRootBoard::Installed()) {
            root->RePaint();
        }
        return;
    case MSG_DELETE_READER:
        status->DeleteMag();
        return;
    default:
        break;
    }
    // The store-write failure is for the visible screen, which is the receiver, not a control.
    if (id != MSG_STORE_WRITE_FAILED && IsIn(id, MSG_BOARD_FIRST, MSG_BOARD_LAST)) {
        if (IRootBoard* root = IRootBoard::Installed()) {
            root->MSGHandle(msg);
        }
        return;
    }
    // Messages in the request range end here and never reach the receiver. They are tested first,
    // so HandlePayMSG does not see them either.
    if (IsIn(id, MSG_REQUEST_FIRST, MSG_REQUEST_LAST) || HandlePayMSG(msg)) {
        return;
    }
    if (SysMSGInterface* receiver = m_receiver.load()) {
        receiver->OnSysMSGHandle(msg);
    }
}

// True stops the routing in HandleMSG, even when the message was only dropped.
bool KJTulVe::HandlePayMSG(const _zTMSG& msg) {
    uint32_t id = KJWord32(msg.id);
    if (id != PAYMSG_START && id != PAYMSG_IGNORED && id != PAYMSG_CANCEL &&
        id != PAYMSG_CONFIG && id != PAYMSG_END) {
        return false;
    }
    IPayService* pay = m_payService.load();
    if (pay == nullptr) {
        // The records are owned by whoever takes them; without a payment service nobody will.
        KJPayRecords::Drop(msg);
        return true;
    }
    // Tested after the service check, so with no service installed this message goes through Drop
    // like the others.
    if (id == PAYMSG_IGNORED) {
        return true;
    }
    if (id == PAYMSG_START) {
        pay->DoPayStart(KJPayRecords::TakeOrder(msg));
    } else if (id == PAYMSG_CONFIG) {
        pay->DoGetConfig(KJPayRecords::TakeConfig(msg));
    } else {
        // Cancel and end share this branch; neither takes a record out of the message.
        pay->Clear();
    }
    return true;
}

void KJTulVe::CloseMainWindow() {
    if (IMainWindow* window = IMainWindow::Installed()) {
        window->CloseMainWindow();
    }
}

int KJTulVe::SetPayService(IPayService* service) {
    m_payService.store(service);
    return 1;
}

void KJTulVe::PayServiceOnTimer() {
    if (IPayService* pay = m_payService.load()) {
        pay->OnTimer();
    }
}

// Class 4 reads entry 3 and gives 240 by 320; classes 0 and 9 lie outside the table.
void KJTulVe::GetScreenSize(uint8_t screenClass, uint16_t& w, uint16_t& h) {
    if (screenClass < 1 || screenClass > sizeof(kScreenClasses) / sizeof(kScreenClasses[0])) {
        return;
    }
    w = kScreenClasses[screenClass - 1].w;
    h = kScreenClasses[screenClass - 1].h;
}

// Width alone decides except at 176, the one width two classes share. A 176 by 208 area gives
// class 1 and any other height at that width class 2; 480 by 800 still gives class 8.
uint8_t KJTulVe::ScreenClassOf(uint16_t w, uint16_t h) {
    switch (w) {
    case 176:
        return h == 208 ? SCRCLASS_176x208 : SCRCLASS_176x220;
    case 208:
        return SCRCLASS_208x320;
    case 320:
        return SCRCLASS_320x240;
    case 352:
        return SCRCLASS_352x416;
    case 360:
        return SCRCLASS_360x480;
    case 480:
        return SCRCLASS_480x640;
    default:
        return SCRCLASS_240x320;
    }
}

void KJTulVe::Start(const kjchar* path) {
    if (IMainWindow* window = IMainWindow::Installed()) {
        window->SetTimer(kClockTimerId, kClockIntervalMs);
    }
    CompleteTulveIni();
    FindCardPath();

    // Held across both switches. Messages are dispatched under the same lock, so none is handled
    // between opening the first screen and opening the reader.
    std::lock_guard<std::mutex> lock(KJScreenLock::Get());
    OpenFirstScreen();
    if (path == nullptr || path[0] == 0) {
        return;
    }
    std::u16string file(path);
    if (file[0] == u'"') {
        file = file.size() >= 2 ? file.substr(1, file.size() - 2) : std::u16string();
    }
    KJGStatus::GetInst()->GotoMag(file.c_str(), 0, 0, 0, {240, 320});
}

void KJTulVe::CompleteTulveIni() {
    KJGStatus* status = KJGStatus::GetInst();
    // Sized like clientId and ended with a forced zero, so the copy below can take the whole field
    // and leave it terminated.
    uint8_t imei[sizeof(_zTTULVEINI::clientId)] = {};
    GetImei(imei);
    imei[sizeof(imei) - 1] = 0;
    uint16_t w = 0;
    uint16_t h = 0;
    status->GetScrArea(w, h);
    const bool fresh = status->ChangeTulveIni([&](_zTTULVEINI& ini) {
        // Version 0 marks a fresh record. It is noted before the defaults overwrite the version,
        // because the result also decides the step after the change.
        const bool isFresh = ini.version == 0;
        if (isFresh) {
            ini.storageLocation = STORAGE_CARD;
            ini.accessPoint = ACCESS_CMWAP;
            ini.version = KJ_VERSION_DEFAULT;
            ini.newVersion = KJ_VERSION_DEFAULT;
        }
        // The bounded length copes with a field that has no terminator. An identifier of 8
        // characters is replaced, one of 9 is kept.
        if (strnlen(ini.clientId, sizeof(ini.clientId)) < kMinClientId) {
            memcpy(ini.clientId, imei, sizeof(ini.clientId));
        }
        if (ini.channel == 0) {
            ini.channel = KJ_CHANNEL_DEFAULT;
        }
        if (ini.screenClass == 0) {
            ini.screenClass = ScreenClassOf(w, h);
        }
        // Connection state does not carry over between runs: these two are reset at every start,
        // while the fields above are filled in only when unset or too short.
        ini.connectKind = 0;
        ini.netMode = NETMODE_NONE;
        return isFresh;
    });
    // Runs once the settings change has returned, so the two records are not changed one inside
    // the other.
    if (fresh) {
        KJUserInfo::GetInst()->ChangePrivateIni([](_zTPRIVATEINI& p) { p.downloading = 1; });
    }
}

void KJTulVe::OpenFirstScreen() {
    KJGStatus* status = KJGStatus::GetInst();
    KJUserInfo* user = KJUserInfo::GetInst();
    _zBaseUserInof record{};
    // A result of 0 leads to registration without touching the network entry, and the record is
    // not used.
    if (user->Initialize(&record) == 0) {
        status->GotoReg(0, 1);
        return;
    }
    INetEntry* net = INetEntry::Installed();
    if (user->GetPrivateIni().autoLogin != 0) {
        if (net != nullptr) {
            // Handed over before the main screen opens, so the login data is already in place by
            // then. With no network entry the main screen opens all the same.
            net->SetUserData(LOGINKIND_LOGIN, record.userId, record.password, nullptr);
        }
        status->GotoMain(nullptr, 0, 0, 1);
        return;
    }
    if (net != nullptr) {
        net->StartTransaction();
    }
    status->GotoReg(0, 0);
}
