#include "magazine/KJMagShow.h"

#include "core/IMagNet.h"
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJGskin.h"
#include "core/KJLoadList.h"
#include "core/KJMsgID.h"
#include "core/KJQueue.h"
#include "core/KJResImage.h"
#include "core/KJScreenImage.h"
#include "core/KJTextLayout.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "core/KJUserRecord.h"
#include "magazine/KJMag.h"
#include "magazine/KJMagMainMenu.h"
#include "magazine/KJMagMarkMenu.h"
#include "magazine/KJMagMenuFaces.h"
#include "net/KJNetDef.h"
#include "ui/UIButton.h"
#include "ui/UIFlash.h"
#include "ui/UIMsgID.h"
#include "ui/UIStatic.h"

#include <cstdio>

namespace {
constexpr uint16_t kReadItem = 1;
constexpr uint16_t kZoomItem = 3;
constexpr uint16_t kMarkItem = 4;
constexpr _zTPOINT kFlashAt{223, 298};
constexpr int32_t kFlashIntervalMs = 500;
constexpr int32_t kDeadZone = 10;
// Asked of the alarm for the area frames (it rings after its own second).
constexpr uintptr_t kAreaFrameMs = 2000;
constexpr uint8_t kRecordZoom = 3;
constexpr _zTFONT kTimeFont{13, {0, 82, 169, 0}};

bool Inside(const _zTRECT& r, int32_t x, int32_t y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

_zTSIZE SkinSize(uint32_t i) {
    const KJGskin* skin = KJGStatus::GetInst()->GetGskin();
    return skin != nullptr ? skin->GetSize(i) : _zTSIZE{0, 0};
}

int32_t SkinInt(uint32_t i) {
    const KJGskin* skin = KJGStatus::GetInst()->GetGskin();
    return skin != nullptr ? skin->GetInt32(i) : 0;
}

int32_t X(_zTMSG msg) {
    return static_cast<int32_t>(static_cast<intptr_t>(msg.p1));
}
int32_t Y(_zTMSG msg) {
    return static_cast<int32_t>(static_cast<intptr_t>(msg.p2));
}
} // namespace

KJMagShow::KJMagShow(const kjchar* path, int32_t streaming, uint16_t page, uint8_t /*kind*/)
    : UIBoard(3001, 0, 0, {0, 0, 0, 0}, 0), m_streaming(streaming) {
    KJGStatus* status = KJGStatus::GetInst();
    status->LoadMagRes();
    uint16_t w = 240;
    uint16_t h = 320;
    status->GetScrArea(w, h);
    m_w = w;
    m_h = h;
    AdjustArea({m_w, m_h});
    m_path = path != nullptr ? std::u16string(path) : std::u16string();
    m_readMode = KJUserInfo::GetInst()->GetPrivateIni().readMode;
    m_mag = std::make_unique<KJMag>(m_path.c_str(), _zTSIZE{m_w, m_h}, streaming, m_readMode);
    m_openError = m_mag->IsLoadError();
    if (m_openError != 0) {
        return;
    }
    if (m_mag->LoadPage(page, 0) == nullptr) {
        m_openError = 1;
        return;
    }
    m_magId = m_mag->GetMagID();
}

KJMagShow::~KJMagShow() {
    WirteReadModeIni();
    if (KJTulVe::GetInst()->GetSysMSGHandle() == this) {
        KJTulVe::GetInst()->SetSysMSGHandle(nullptr);
    }
    delete m_background;
    delete m_mainMenu;
    delete m_markMenu;
    delete m_menuButton;
    delete m_zoomButton;
    delete m_prevButton;
    delete m_rightButton;
    DeleteFlashMagShow();
    m_mag.reset();
    KJGStatus::GetInst()->CleanMagRes();
}

int KJMagShow::GetOpenMagStatus() {
    return m_openError == 0 ? 1 : 0;
}

uint32_t KJMagShow::GetOpenMagErrType() {
    return m_openError == 0 ? 0 : static_cast<uint32_t>(m_mag->GetErrType()) + 1;
}

UIButton* KJMagShow::MakeButton(uint32_t id, _zTSIZE size, uint32_t normal, uint32_t mask) {
    auto* button = new UIButton(id, size, 1, KJMagFace(normal), nullptr, nullptr, nullptr);
    button->SetMaskImage(KJMagFace(mask), nullptr, nullptr, nullptr);
    button->SetNoLocalRepaint(1);
    return button;
}

void KJMagShow::Initialize() {
    m_cursorState = 0;
    m_zoomed = 0;
    m_cursor = m_view = m_lastPointer = {0, 0};

    m_background = new UIStatic(this, 3103, {m_w, m_h});
    AddUI({0, 0}, m_background, 0, 1);
    m_cursorImage[0] = KJMagFace(35);
    m_cursorImage[1] = KJMagFace(36);
    m_cursorImage[2] = KJMagFace(33);
    m_cursorImage[3] = KJMagFace(34);
    m_backdrop = KJMagFace(39);

    _zTSIZE pageSize = SkinSize(4);
    m_prevButton = MakeButton(3101, pageSize, 216, 217);
    m_prevRect = {0, m_h - pageSize.h, pageSize.w, pageSize.h};
    AddUI({m_prevRect.x, m_prevRect.y}, m_prevButton, 0, 1);
    ChangeRightBT(1, 1);
    _zTSIZE zoomSize = SkinSize(6);
    m_zoomButton = MakeButton(3105, zoomSize, 42, 44);
    m_zoomRect = {m_w - zoomSize.w, 0, zoomSize.w, zoomSize.h};
    AddUI({m_zoomRect.x, m_zoomRect.y}, m_zoomButton, 0, 1);
    SetButtonStatus(1);

    _zTSIZE menuSize = SkinSize(5);
    m_menuButton = MakeButton(3104, menuSize, 37, 38);
    m_menuRect = {0, 0, menuSize.w, menuSize.h};
    AddUI({0, 0}, m_menuButton, 0, 1);
    SetAble(m_menuButton, 1);

    m_mainMenu = new KJMagMainMenu(m_readMode);
    if (!ZoomAllowed()) {
        m_mainMenu->SetButtonEnable(kZoomItem, 0);
        SetAble(m_zoomButton, 0);
    } else {
        SetAble(m_zoomButton, 1);
    }
    int32_t row = SkinInt(1);
    m_mainRect = {0, row, SkinInt(0), 6 * row + SkinInt(2)};
    SetAble(m_mainMenu, 0);
    m_mainOpen = 0;
    AddUI({m_mainRect.x, m_mainRect.y}, m_mainMenu, 0, 1);
    CreatMarkMenu();

    UIBoard* root = UIBoard::GetGlobalBoard();
    root->AddUI({0, 0}, this, 0, 1);
    root->SetFocusToUI(this, 1);
    root->SetUserMsgHandle(this);

    m_tipShown = 0;
    m_dragged = 0;
    m_selectCount = 0;
    SetReadMode(m_mag->HasBackMap());
    KJTulVe* tulve = KJTulVe::GetInst();
    tulve->SetSysMSGHandle(this);
    // The record is looked up and its word copied under the list's lock: the worker may free it.
    m_titleId = KJLoadTitleId(tulve->GetLoadList(), m_magId);
    // Taking the focus draws nothing: the opened issue shows at once.
    root->RePaint();
}

bool KJMagShow::ZoomAllowed() const {
    return m_mag->CanZoomRead() != 0 && m_readMode != 1;
}

void KJMagShow::SetAble(UIBase* control, int on) {
    if (control == nullptr || control->IsVisible() == on) {
        return;
    }
    control->SetVisible(on, 0);
    control->SetDisable(on);
}

void KJMagShow::SetReadMode(int on) {
    if (m_mainMenu != nullptr) {
        m_mainMenu->SetButtonEnable(kReadItem, on);
    }
}

void KJMagShow::SetButtonStatus(int show) {
    SetAble(m_prevButton, m_mag->GetwCurrPageIndex() != 0 ? 1 : 0);
    switch (m_mag->NextPageState()) {
    case 0:
        ChangeRightBT(0, 1);
        SetAble(m_rightButton, 0);
        break;
    case 1:
        if (m_rightButton != nullptr && m_nextFlag != 0) {
            StopFlashMagShow();
        } else {
            ChangeRightBT(1, 1);
        }
        SetAble(m_rightButton, show != 0 ? 1 : 0);
        break;
    default:
        ChangeRightBT(0, 0);
        SetAble(m_rightButton, show != 0 ? 1 : 0);
        break;
    }
}

void KJMagShow::ChangeRightBT(int next, int wanted) {
    bool busy = next == 0 && wanted != 0 && m_readFailed < 0;
    bool first = next == 0 && wanted == 0;
    _zTSIZE size = SkinSize(first ? 2 : busy ? 3 : 4);
    if (m_rightButton != nullptr) {
        RemoveUI(m_rightButton, 0, 0);
        delete m_rightButton;
        m_rightButton = nullptr;
    }
    StopFlashMagShow();
    m_nextFlag = next != 0 ? 1 : 0;
    if (busy) {
        StartFlashMagShow();
        return;
    }
    m_rightButton = first ? MakeButton(3102, size, 77, 78) : MakeButton(3102, size, 218, 219);
    m_rightRect = {m_w - size.w, m_h - size.h, size.w, size.h};
    AddUI({m_rightRect.x, m_rightRect.y}, m_rightButton, 0, 1);
}

void KJMagShow::StartFlashMagShow() {
    if (m_tipShown != 0) {
        return;
    }
    if (m_flash != nullptr) {
        m_flash->Stop();
        RemoveUI(m_flash, 0, 0);
    } else {
        m_flash = new UIFlash(FLASH_LARGE, kFlashIntervalMs);
    }
    AddUI(kFlashAt, m_flash, 0, 1);
    SetAble(m_rightButton, 0);
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    m_flash->Start();
}

void KJMagShow::StopFlashMagShow() {
    if (m_flash == nullptr) {
        return;
    }
    SetAble(m_rightButton, 1);
    m_flash->Stop();
}

void KJMagShow::DeleteFlashMagShow() {
    delete m_flash;
    m_flash = nullptr;
}

void KJMagShow::SetZoomFaces(int zoomed) {
    m_zoomButton->SetImage(KJMagFace(zoomed != 0 ? 43 : 42), nullptr, nullptr, nullptr);
    m_zoomButton->SetMaskImage(KJMagFace(zoomed != 0 ? 45 : 44), nullptr, nullptr, nullptr);
}

void KJMagShow::ProBigShow() {
    m_zoomed = m_mag->GetBigShow();
    SetReadMode(m_zoomed == 0 ? 1 : 0);
    m_mainMenu->SetZoomType(static_cast<uint8_t>(m_zoomed != 0 ? 1 : 0));
    SetZoomFaces(m_zoomed);
    if (m_zoomed == 0) {
        SetButtonStatus(1);
        return;
    }
    SetAble(m_prevButton, 0);
    SetAble(m_rightButton, 0);
    KJUserRecord::GetInst()->SetRecord(kRecordZoom);
    AreaCursor();
}

void KJMagShow::AreaCursor() {
    if (m_mag->GetAreaStatus() != 0) {
        m_cursorState = 2;
    } else if (m_cursorState == 2) {
        // The area closed: without this the cursor stayed hidden and could not move again.
        m_cursorState = m_mag->InArea() != 0 ? 1 : 0;
    }
}

void KJMagShow::RefreshZoomOffer() {
    if (m_mag->CanZoomRead() == 0) {
        m_mainMenu->SetButtonEnable(kZoomItem, 0);
        SetAble(m_zoomButton, 0);
    } else if (m_readMode == 0) {
        m_mainMenu->SetButtonEnable(kZoomItem, 1);
        SetAble(m_zoomButton, 1);
    }
}

void KJMagShow::TurnRefresh() {
    ProBigShow();
    if (m_zoomed == 0) {
        SetReadMode(m_mag->HasBackMap());
    }
    RefreshZoomOffer();
}

void KJMagShow::ProReadMode() {
    bool canZoom = m_mag->CanZoomRead() != 0;
    m_readMode = m_readMode == 1 ? 0 : 1;
    if (canZoom) {
        m_mainMenu->SetButtonEnable(kZoomItem, m_readMode == 0 ? 1 : 0);
        SetAble(m_zoomButton, m_readMode == 0 ? 1 : 0);
    }
    m_mainMenu->SetReadType(m_readMode);
    m_mag->SetReadMode(m_readMode);
}

void KJMagShow::LoadMarkPage(int32_t n) {
    KJGStatus* status = KJGStatus::GetInst();
    uint16_t count = status->GetMarkCount(m_magId);
    if (count == 0 || n < 0 || n >= count) {
        return;
    }
    m_mag->LoadPage(status->GetPageIndex(m_magId, static_cast<uint16_t>(n)), 0);
    TurnRefresh();
}

void KJMagShow::CreatMarkMenu() {
    if (m_markMenu != nullptr) {
        RemoveUI(m_markMenu, 0, 0);
        delete m_markMenu;
    }
    m_markMenu = new KJMagMarkMenu(m_magId);
    int32_t row = SkinInt(1);
    m_markRect = {SkinInt(0), 5 * row, SkinInt(0), m_markMenu->GetTotalCount() * row + SkinInt(2)};
    SetAble(m_markMenu, 0);
    m_markOpen = 0;
    AddUI({m_markRect.x, m_markRect.y}, m_markMenu, 0, 1);
}

void KJMagShow::SetTime(uint32_t hour, uint32_t minute) {
    char text[sizeof(m_time) / sizeof(m_time[0])];
    snprintf(text, sizeof(text), "%u:%02u", hour % 100, minute % 100);
    size_t i = 0;
    for (; text[i] != 0; ++i) {
        m_time[i] = static_cast<kjchar>(text[i]);
    }
    m_time[i] = 0;
}

void KJMagShow::WirteReadModeIni() {
    KJUserInfo* user = KJUserInfo::GetInst();
    const uint16_t page = static_cast<uint16_t>(m_mag->GetwCurrPageIndex());
    user->ChangePrivateIni([&](_zTPRIVATEINI& ini) {
        ini.readMode = m_readMode;
        ini.continueMagId = m_magId;
        ini.continuePage = page;
    });
    user->WritePrivateIni();
}

void KJMagShow::Repaint() {
    UIBoard::GetGlobalBoard()->RePaint();
}

void KJMagShow::OpenMainMenu(int open) {
    m_mainOpen = open;
    SetAble(m_mainMenu, open);
}

void KJMagShow::OpenMarkMenu(int open) {
    m_markOpen = open;
    SetAble(m_markMenu, open);
}

void KJMagShow::CloseMenus() {
    OpenMainMenu(0);
    OpenMarkMenu(0);
    m_mainMenu->SetIdx(0);
}

void KJMagShow::LeaveForMain() {
    if (IMagNet* net = IMagNet::Installed()) {
        net->PostMsg(REQ_STOP_FRONT, 0, 0, PRIO_NORMAL);
    }
    KJGStatus::GetInst()->GotoMain(m_path.c_str(), m_magId,
                                   static_cast<uint16_t>(m_mag->GetwCurrPageIndex()), 1);
}

void KJMagShow::MenuHandle(int act) {
    if (act == 0) {
        LeaveForMain();
        return;
    }
    if (m_markOpen != 0) {
        uint16_t item = m_markMenu->GetIndex();
        if (item >= 2 && item <= 4) {
            LoadMarkPage(item - 2);
        }
    } else if (m_mainOpen != 0) {
        switch (m_mainMenu->GetIndex()) {
        case 0:
            LeaveForMain();
            return;
        case 1:
            ProReadMode();
            break;
        case 2:
            if (m_mag->ReturnToCatalog() != nullptr) {
                m_mag->ZoomRead();
                ProBigShow();
                m_mainMenu->SetButtonEnable(kZoomItem, 0);
                SetAble(m_zoomButton, 0);
            }
            SetButtonStatus(1);
            SetReadMode(m_mag->HasBackMap());
            break;
        case 3:
            if (ZoomAllowed()) {
                m_mag->ZoomRead();
                ProBigShow();
            }
            break;
        case kMarkItem:
            if (m_markOpen == 0) {
                OpenMarkMenu(1);
                Repaint();
                return;
            }
            break;
        default:
            break;
        }
    }
    CloseMenus();
    Repaint();
}

int KJMagShow::OnUserMSGHandle(_zTMSG msg) {
    if (msg.id != MENU_ITEM_CHOSEN) {
        return 0;
    }
    if (msg.p1 == 0) {
        OpenMarkMenu(0);
    }
    MenuHandle(1);
    return 1;
}

int KJMagShow::OnSysMSGHandle(_zTMSG msg) {
    switch (msg.id) {
    case ANS_PAGE_INDEX:
        if (KJWord32(msg.p1) != m_magId) {
            break;
        }
        m_mag->ReloadHeader();
        m_mag->SetMaxCount(KJWord32(msg.p2));
        if (ZoomAllowed()) {
            m_zoomed = m_mag->GetBigShow();
            m_mainMenu->SetButtonEnable(kZoomItem, 1);
            SetAble(m_zoomButton, 1);
        } else {
            m_mainMenu->SetButtonEnable(kZoomItem, 0);
            SetAble(m_zoomButton, 0);
        }
        if (m_zoomed == 0 && m_nextFlag == 0) {
            SetButtonStatus(1);
        }
        Repaint();
        break;
    case ANS_FRONT_PROGRESS:
        if (m_streaming == 0) {
            break;
        }
        m_mag->SetCurrMaxCount(KJWord32(msg.p2));
        if (m_zoomed == 0 && m_nextFlag == 0) {
            SetButtonStatus(1);
            Repaint();
        }
        break;
    case ANS_FRONT_DONE:
        if (m_streaming != 0) {
            m_mag->SetLoadEndS();
        }
        break;
    case ANS_PAGE_ARRIVED:
        // Page numbers count from 1; 0 names no page.
        if (KJWord32(msg.p1) != m_magId || KJWord32(msg.p2) == 0 || KJWord32(msg.p2) > 0xFFFF) {
            break;
        }
        StopFlashMagShow();
        m_mag->ReadPgIdxInfo();
        m_mag->LoadPage(static_cast<uint16_t>(KJWord32(msg.p2) - 1), 0);
        TurnRefresh();
        Repaint();
        break;
    case MSG_TIMER_FIRED:
        if (msg.p1 == TIMER_TICK && m_flash != nullptr) {
            m_flash->Run();
        } else if (msg.p1 == TIMER_AREA_FRAME) {
            m_selectCount = -1;
            Repaint();
        }
        break;
    case MSG_READER_REPAINT:
        Repaint();
        break;
    default:
        break;
    }
    return 1;
}

int KJMagShow::MSGHandle(_zTMSG msg) {
    int result = 0;
    switch (msg.id) {
    case MSG_KEY_DOWN:
        result = m_mainOpen == 0 ? KeyDown(msg) : -1;
        break;
    case MSG_KEY_UP:
        result = KeyUp(msg);
        break;
    case MSG_PEN_UP:
        result = PenUp(msg);
        break;
    case MSG_PEN_DOWN:
        if (m_zoomed != 0) {
            m_lastPointer = m_cursor = {X(msg), Y(msg)};
            result = 1;
        } else {
            result = -1;
        }
        break;
    case MSG_PEN_MOVE:
        result = PenMove(msg);
        break;
    default:
        result = -1;
        break;
    }
    if (result < 0) {
        UIBoard::MSGHandle(msg);
        return 0;
    }
    if (result != 0) {
        Repaint();
    }
    return result;
}

int KJMagShow::KeyUp(_zTMSG msg) {
    int result = 1;
    if (m_markOpen != 0) {
        result = m_markMenu->MSGHandle(msg);
    } else if (m_mainOpen != 0) {
        result = m_mainMenu->MSGHandle(msg);
    }
    bool changed = false;
    uintptr_t key = msg.p1;
    switch (key) {
    case KEY_UP:
    case KEY_DOWN:
        if (m_mainOpen == 0 && (m_cursorState == 2 || m_zoomed == 0)) {
            (key == KEY_UP) ? m_mag->KeyUP() : m_mag->KeyDOWN();
            if (m_zoomed != 0) {
                AreaCursor();
            }
        }
        break;
    case KEY_LEFT:
        if (m_markOpen != 0 && (m_zoomed == 0 || m_mainOpen != 0)) {
            OpenMarkMenu(0);
            result = 1;
        } else if (m_zoomed == 0 && m_mainOpen == 0) {
            m_mag->KeyLEFT();
            changed = true;
            SetButtonStatus(1);
            SetReadMode(m_mag->HasBackMap());
        }
        break;
    case KEY_RIGHT:
        if (m_zoomed == 0 && m_mainOpen == 0) {
            if (m_markOpen == 0) {
                m_mag->KeyRIGHT();
                changed = true;
                SetButtonStatus(1);
                SetReadMode(m_mag->HasBackMap());
            }
        } else if (m_markOpen == 0 && m_mainMenu->GetIndex() == kMarkItem) {
            OpenMarkMenu(1);
            result = 1;
        }
        break;
    case KEY_SELECT:
        if (m_mainOpen != 0 || m_selectCount >= 5) {
            MenuHandle(1);
            break;
        }
        m_mag->KeySELECT();
        if (ZoomAllowed()) {
            changed = true;
            ProBigShow();
        } else {
            changed = m_mag->GetCataItemGotoResult() != 0;
        }
        if (m_mag->GetCataItemGotoResult() == 2) {
            StartFlashMagShow();
        }
        break;
    case KEY_SOFT_LEFT:
        if (m_mainOpen == 0) {
            m_mainOpen = 1;
        } else if (m_markOpen == 0 && m_mainMenu->GetIndex() == kMarkItem) {
            m_markOpen = 1;
        } else {
            MenuHandle(1);
        }
        OpenMainMenu(m_mainOpen);
        OpenMarkMenu(m_markOpen);
        break;
    case KEY_SOFT_RIGHT:
        if (m_markOpen != 0) {
            OpenMarkMenu(0);
            result = 1;
        } else if (m_mainOpen != 0) {
            OpenMainMenu(0);
        } else {
            MenuHandle(0);
        }
        break;
    default:
        break;
    }
    if (key != KEY_SELECT) {
        m_selectCount = 0;
    }
    if (changed) {
        RefreshZoomOffer();
    }
    return result;
}

int KJMagShow::SelectDown() {
    if (m_mag->GetAreaNum(0) == 0) {
        return -1;
    }
    ++m_selectCount;
    // With an area open the frames would cover its text.
    if (m_selectCount == 5 && m_mag->GetAreaStatus() != 0) {
        m_selectCount = 4;
    }
    if (m_selectCount != 5) {
        return -1;
    }
    PostMSG({MSG_TIMER_START, TIMER_AREA_FRAME, kAreaFrameMs, 0});
    return 1;
}

int KJMagShow::KeyDown(_zTMSG msg) {
    if (msg.p1 == KEY_SELECT) {
        return SelectDown();
    }
    if (m_zoomed == 0 || m_cursorState == 2) {
        return -1;
    }
    _zTSIZE page{};
    m_mag->GetBlackMapSize(page);
    const _zTSIZE step = CursorStep();
    int32_t sx = step.w;
    int32_t sy = step.h;
    // Towards the start of an axis, then towards its end: the cursor walks to the middle of the
    // screen before the view moves.
    auto back = [](int32_t& view, int32_t& cursor, int32_t screen, int32_t step) {
        if (view < step) {
            view = 0;
            cursor = cursor < step ? 0 : cursor - step;
        } else if (cursor > screen / 2) {
            cursor -= step;
        } else {
            view -= step;
        }
    };
    auto forth = [](int32_t& view, int32_t& cursor, int32_t screen, int32_t size, int32_t step) {
        if (view < size - screen - step) {
            if (cursor < screen / 2) {
                cursor += step;
            } else {
                view += step;
            }
            return;
        }
        view = size - screen;
        cursor = cursor < screen - 2 * step ? cursor + step : screen - step;
    };
    switch (msg.p1) {
    case KEY_UP:
        back(m_view.y, m_cursor.y, m_h, sy);
        break;
    case KEY_DOWN:
        forth(m_view.y, m_cursor.y, m_h, page.h, sy);
        break;
    case KEY_LEFT:
        back(m_view.x, m_cursor.x, m_w, sx);
        break;
    case KEY_RIGHT:
        forth(m_view.x, m_cursor.x, m_w, page.w, sx);
        break;
    default:
        return -1;
    }
    Moved();
    return 1;
}

_zTSIZE KJMagShow::CursorStep() const {
    if (m_cursorImage[0] == nullptr) {
        return {1, 1};
    }
    return {m_cursorImage[0]->width(), m_cursorImage[0]->height()};
}

void KJMagShow::Moved() {
    m_mag->SetBigPoint(m_view, m_cursor);
    m_cursorState = m_mag->InArea() != 0 ? 1 : 0;
}

int KJMagShow::PenMove(_zTMSG msg) {
    if (m_zoomed == 0 || m_cursorState == 2) {
        return -1;
    }
    _zTSIZE page{};
    m_mag->GetBlackMapSize(page);
    const _zTSIZE step = CursorStep();
    int32_t sx = step.w;
    int32_t sy = step.h;
    int32_t x = X(msg);
    int32_t y = Y(msg);
    bool moved = false;
    // The view moves one step against the pointer per move beyond the dead zone.
    auto pan = [&moved](int32_t& view, int32_t at, int32_t last, int32_t limit, int32_t step) {
        if (at > last + kDeadZone) {
            view = view <= step ? 0 : view - step;
            moved = true;
        } else if (at <= last - kDeadZone) {
            view = view < limit ? view + step : limit;
            moved = true;
        }
    };
    if (m_lastPointer.x != 0) {
        pan(m_view.x, x, m_lastPointer.x, page.w - m_w, sx);
    }
    if (m_lastPointer.y != 0) {
        pan(m_view.y, y, m_lastPointer.y, page.h - m_h, sy);
    }
    if (!moved) {
        return -1;
    }
    m_dragged = 1;
    m_lastPointer = m_cursor = {x, y};
    Moved();
    return 1;
}

int KJMagShow::PenUp(_zTMSG msg) {
    int32_t x = X(msg);
    int32_t y = Y(msg);
    bool changed = false;
    int result = 0;
    bool menusClosed = m_mainOpen == 0 && m_markOpen == 0;
    if (menusClosed && m_zoomed == 0 && (Inside(m_prevRect, x, y) || Inside(m_rightRect, x, y))) {
        Inside(m_prevRect, x, y) ? m_mag->KeyLEFT() : m_mag->KeyRIGHT();
        changed = true;
        result = 1;
        SetButtonStatus(1);
        SetReadMode(m_mag->HasBackMap());
    } else if (menusClosed && Inside(m_zoomRect, x, y)) {
        if (!ZoomAllowed() && m_zoomed == 0) {
            return -1;
        }
        if (ZoomAllowed()) {
            m_mag->ZoomRead();
            ProBigShow();
            result = 1;
        }
    } else if (m_mainOpen != 0 && Inside(m_mainRect, x, y)) {
        result = m_mainMenu->MSGHandle(msg);
    } else if (m_markOpen != 0 && Inside(m_markRect, x, y)) {
        result = m_markMenu->MSGHandle(msg);
    } else if (m_mainOpen != 0) {
        CloseMenus();
        m_dragged = 0;
        result = 1;
    } else if (menusClosed && Inside(m_menuRect, x, y)) {
        OpenMainMenu(1);
        result = 1;
    } else if (m_dragged != 0) {
        m_dragged = 0;
        result = 1;
    } else {
        m_mag->MouseDOWN(x, y);
        if (ZoomAllowed()) {
            m_zoomed = m_mag->GetBigShow();
            changed = true;
        } else {
            changed = m_mag->GetCataItemGotoResult() != 0;
        }
        if (m_mag->GetCataItemGotoResult() == 2) {
            StartFlashMagShow();
        }
        result = 1;
    }
    if (m_zoomed != 0) {
        m_lastPointer = m_cursor = {x, y};
        result = 1;
    }
    if (changed) {
        RefreshZoomOffer();
    }
    return result;
}

void KJMagShow::StaticShow(KJScreenImage* img, _zTPOINT origin) {
    m_mag->Show(img, origin);
    if (m_selectCount >= 5 && m_mag->GetAreaStatus() == 0 && m_readMode == 0) {
        m_mag->ShowPageAreaFrame(img, 1);
    } else if (m_selectCount == -1) {
        m_selectCount = 0;
        m_mag->ShowPageAreaFrame(img, 0);
    }
    if (m_zoomed != 0 && m_cursorState < 2) {
        KJResImage* face = m_cursorImage[m_cursorState == 0 ? 0 : 2];
        KJResImage* mask = m_cursorImage[m_cursorState == 0 ? 1 : 3];
        if (face != nullptr) {
            face->MaskDraw(img, mask, origin.x + m_cursor.x, origin.y + m_cursor.y);
        }
    }
    if (m_mainOpen == 0) {
        return;
    }
    if (m_backdrop != nullptr) {
        img->draw(m_backdrop, 0, 0, nullptr);
    }
    _KJTIME now = KJFile::KJGetLocalTime();
    SetTime(now.hour, now.minute);
    DrawLineText(img, &kTimeFont, m_time, {22, 5}, 50, {22, 5, 50, 15});
    DrawLineText(img, &kTimeFont, m_time, {21, 5}, 50, {21, 5, 50, 15});
}

void KJMagShow::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT /*clip*/) {
    StaticShow(img, origin);
}
