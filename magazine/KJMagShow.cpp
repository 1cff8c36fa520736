/*
 * Runs the reading screen: it draws the current page and routes keys, pen and network answers to
 * the page object m_mag, the menus and the boxes. Input enters at MSGHandle and is offered to an
 * open dialog first, then to the message box, then to the menus or the page. Network answers and
 * timers enter at OnSysMSGHandle, menu choices and box answers at OnUserMSGHandle. After an action
 * the screen reads zoom, next-page and area state back from m_mag and sets its buttons by it.
 * Initialize is a separate step that creates the controls these handlers use.
 */
#include "magazine/KJMagShow.h"

#include "core/IMagNet.h"
#include "core/IPayService.h"
#include "core/KJFile.h"
#include "core/KJGStatus.h"
#include "core/KJGskin.h"
#include "core/KJLoadList.h"
#include "core/KJMsgID.h"
#include "core/KJQueue.h"
#include "core/KJResImage.h"
#include "core/KJScreenImage.h"
#include "core/KJTextLayout.h"
#include "core/KJTipBubble.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "core/KJUserRecord.h"
#include "core/kjstr.h"
#include "core/KJQueue.h"
#include "magazine/KJMag.h"
#include "magazine/KJMagAddMark.h"
#include "magazine/KJMagCommend.h"
#include "magazine/KJMagDelMark.h"
#include "magazine/KJMagInfo.h"
#include "magazine/KJMagMainMenu.h"
#include "magazine/KJMagMarkMenu.h"
#include "magazine/KJMagMenuFaces.h"
#include "magazine/KJMagReadMode.h"
#include "net/KJNetDef.h"
#include "ui/UIButton.h"
#include "ui/UIFlash.h"
#include "ui/UIMessage.h"
#include "ui/UIMsgID.h"
#include "ui/UIStatic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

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
constexpr _zTPOINT kBoxAt{0, 190};
// The box reads releases from this corner of the screen.
constexpr _zTPOINT kBoxPen{3, 196};
constexpr char kExitStyle = 0x27;
constexpr char kAskStyle = 0x16;
constexpr int32_t kAskTag = 7100;
constexpr int32_t kPriceTag = 5678;
constexpr int16_t kExitText = 77;
constexpr int16_t kReadFailedText = 145;
constexpr int16_t kMarkSuffix = 16;
constexpr int16_t kFirstTip = 29;
constexpr int16_t kBuyFailedTip = 48;
constexpr _zTSIZE kTipCorner{4, 4};
constexpr _zTCOLOR kTipFill{32, 173, 229, 0};
constexpr _zTCOLOR kTipFrame{255, 255, 255, 0};
constexpr _zTFONT kTipFont{12, {65, 80, 123, 0}};
constexpr int32_t kTipTop = 100;
constexpr int32_t kTipGap = 5;

const kjchar* Tip(int16_t n) {
    return KJGStatus::GetInst()->GetTiShi(n);
}

// "yuan.jiao" of a price carried as yuan << 8 | jiao.
std::u16string PriceText(uint32_t price) {
    char text[16];
    // A price of 517 is 0x0205 and prints as "2.5". The largest value prints as "16777215.255",
    // twelve characters, so the buffer suffices.
    snprintf(text, sizeof(text), "%u.%u", price >> 8, price & 0xFF);
    return std::u16string(text, text + strlen(text));
}

void Append(std::u16string& to, const kjchar* text) {
    // Appending a null pointer to a string is undefined, so a missing text adds nothing.
    if (text != nullptr) {
        to += text;
    }
}

bool Inside(const _zTRECT& r, int32_t x, int32_t y) {
    // The right and bottom edges are outside, so two touching rectangles do not share a point, and
    // an empty one contains nothing.
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

_zTSIZE SkinSize(uint32_t i) {
    const KJGskin* skin = KJGStatus::GetInst()->GetGskin();
    // Without a skin, sizes and numbers come out as zero, which makes empty rectangles that no pen
    // release can hit.
    return skin != nullptr ? skin->GetSize(i) : _zTSIZE{0, 0};
}

int32_t SkinInt(uint32_t i) {
    const KJGskin* skin = KJGStatus::GetInst()->GetGskin();
    return skin != nullptr ? skin->GetInt32(i) : 0;
}

int32_t X(_zTMSG msg) {
    // The parameter is unsigned; going through the signed type of the same width keeps a negative
    // coordinate negative.
    return static_cast<int32_t>(static_cast<intptr_t>(msg.p1));
}
int32_t Y(_zTMSG msg) {
    return static_cast<int32_t>(static_cast<intptr_t>(msg.p2));
}
} // namespace

KJMagShow::KJMagShow(const kjchar* path, int32_t streaming, uint16_t page, uint8_t /*kind*/)
    : UIBoard(3001, 0, 0, {0, 0, 0, 0}, 0), m_streaming(streaming) {
    KJGStatus* status = KJGStatus::GetInst();
    // Paired with CleanMagRes in the destructor.
    status->LoadMagRes();
    uint16_t w = 240;
    uint16_t h = 320;
    status->GetScrArea(w, h);
    m_w = w;
    m_h = h;
    AdjustArea({m_w, m_h});
    m_path = path != nullptr ? std::u16string(path) : std::u16string();
    // Read before the page object is made, because KJMag takes the mode in its constructor.
    m_readMode = KJUserInfo::GetInst()->GetPrivateIni().readMode;
    m_mag = std::make_unique<KJMag>(m_path.c_str(), _zTSIZE{m_w, m_h}, streaming, m_readMode);
    m_openError = m_mag->IsLoadError();
    if (m_openError != 0) {
        return;
    }
    // A first page that cannot be loaded counts as a failed opening too, even though the issue
    // itself opened.
    if (m_mag->LoadPage(page, 0) == nullptr) {
        m_openError = 1;
        return;
    }
    m_magId = m_mag->GetMagID();
}

KJMagShow::~KJMagShow() {
    // Comes first because it asks m_mag for the current page; m_mag goes near the end.
    WirteReadModeIni();
    // The handler is taken back only while it is still this screen.
    if (KJTulVe::GetInst()->GetSysMSGHandle() == this) {
        KJTulVe::GetInst()->SetSysMSGHandle(nullptr);
    }
    delete m_background;
    delete m_mainMenu;
    delete m_markMenu;
    delete m_readModeMenu;
    // Open boxes go too: they hide their text fields, which would stay on the next screen.
    delete m_addMark;
    delete m_delMark;
    delete m_commend;
    delete m_msgBox;
    // Only when it is still this screen's: the next screen may own it already.
    UIBoard* root = UIBoard::GetGlobalBoard();
    if (root->GetUserMsgHandle() == static_cast<UIUserMsgHandle*>(this)) {
        root->SetUserMsgHandle(nullptr);
    }
    delete m_menuButton;
    delete m_zoomButton;
    delete m_prevButton;
    delete m_rightButton;
    DeleteFlashMagShow();
    m_mag.reset();
    // The reading pictures are released last, after the buttons and menus that were given them.
    KJGStatus::GetInst()->CleanMagRes();
}

int KJMagShow::GetOpenMagStatus() {
    return m_openError == 0 ? 1 : 0;
}

uint32_t KJMagShow::GetOpenMagErrType() {
    // The added 1 keeps 0 free for "opened": error type 0 is reported as 1.
    return m_openError == 0 ? 0 : static_cast<uint32_t>(m_mag->GetErrType()) + 1;
}

// Makes a button with one picture and its mask and no focused face. The caller places it and
// deletes it.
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
    // Makes the right-hand button, so that SetButtonStatus below has one to show, hide or replace.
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
    // The main menu lies one skin row down and is six rows plus a margin high. The same rectangle
    // places the menu and decides in PenUp whether a release belongs to it.
    m_mainRect = {0, row, SkinInt(0), 6 * row + SkinInt(2)};
    SetAble(m_mainMenu, 0);
    m_mainOpen = 0;
    AddUI({m_mainRect.x, m_mainRect.y}, m_mainMenu, 0, 1);
    CreatMarkMenu();

    UIBoard* root = UIBoard::GetGlobalBoard();
    // The screen joins the global board once its own controls are in place, then takes the focus
    // and the menu messages.
    root->AddUI({0, 0}, this, 0, 1);
    root->SetFocusToUI(this, 1);
    root->SetUserMsgHandle(this);

    m_tipShown = 0;
    m_tipText = Tip(kFirstTip);
    m_addOpen = m_delOpen = m_commendOpen = 0;
    m_dragged = 0;
    m_selectCount = 0;
    // The read-mode item is offered when the page has a back map.
    SetReadMode(m_mag->HasBackMap());
    KJTulVe* tulve = KJTulVe::GetInst();
    tulve->SetSysMSGHandle(this);
    // The record is looked up and its word copied under the list's lock: the worker may free it.
    m_titleId = KJLoadTitleId(tulve->GetLoadList(), m_magId);
    // Taking the focus draws nothing: the opened issue shows at once.
    root->RePaint();
}

bool KJMagShow::ZoomAllowed() const {
    // Zooming needs a page that supports it and a read mode other than 1.
    return m_mag->CanZoomRead() != 0 && m_readMode != 1;
}

void KJMagShow::SetAble(UIBase* control, int on) {
    // on is compared with the visible flag and is therefore passed as 0 or 1. A control already in
    // that state is left alone.
    if (control == nullptr || control->IsVisible() == on) {
        return;
    }
    control->SetVisible(on, 0);
    // SetDisable(1) makes a control usable and SetDisable(0) switches it off, so the same value
    // serves both calls.
    control->SetDisable(on);
}

// Switches the main menu's read-mode item on or off; the mode itself is changed in ProReadMode.
void KJMagShow::SetReadMode(int on) {
    if (m_mainMenu != nullptr) {
        m_mainMenu->SetButtonEnable(kReadItem, on);
    }
}

// Fits both page buttons to the current page. The left one is hidden on page index 0; the right
// one follows NextPageState, where 1 gives the next-page button, 0 hides it or shows the waiting
// flash, and other values give the button with the pictures 77 and 78.
void KJMagShow::SetButtonStatus(int show) {
    SetAble(m_prevButton, m_mag->GetwCurrPageIndex() != 0 ? 1 : 0);
    switch (m_mag->NextPageState()) {
    case 0:
        ChangeRightBT(0, 1);
        SetAble(m_rightButton, 0);
        break;
    case 1:
        // A next-page button that already exists is kept, and stopping the flash is enough.
        if (m_rightButton != nullptr && m_nextFlag != 0) {
            StopFlashMagShow();
        } else {
            ChangeRightBT(1, 1);
        }
        // Has to come after the lines above, since StopFlashMagShow makes the button visible
        // again.
        SetAble(m_rightButton, show != 0 ? 1 : 0);
        break;
    default:
        ChangeRightBT(0, 0);
        SetAble(m_rightButton, show != 0 ? 1 : 0);
        break;
    }
}

// Replaces the right-hand control. next = 1 gives the next-page button, 0 with wanted = 0 the
// button with pictures 77 and 78, and 0 with wanted = 1 the flash while m_readFailed is negative,
// otherwise the next-page button with m_nextFlag left at 0.
void KJMagShow::ChangeRightBT(int next, int wanted) {
    bool busy = next == 0 && wanted != 0 && m_readFailed < 0;
    bool first = next == 0 && wanted == 0;
    _zTSIZE size = SkinSize(first ? 2 : busy ? 3 : 4);
    if (m_rightButton != nullptr) {
        RemoveUI(m_rightButton, 0, 0);
        delete m_rightButton;
        // Cleared at once, because the flash functions called below hand this pointer to SetAble,
        // which accepts null but not a deleted button.
        m_rightButton = nullptr;
    }
    StopFlashMagShow();
    // While this is 0, ANS_PAGE_INDEX and ANS_FRONT_PROGRESS look at the page buttons again; once
    // it is 1 they leave them alone.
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
    // The flash does not start while a tip is on the screen.
    if (m_tipShown != 0) {
        return;
    }
    // A flash from an earlier wait is stopped and taken off the board before it is added again, so
    // it is not on the board twice.
    if (m_flash != nullptr) {
        m_flash->Stop();
        RemoveUI(m_flash, 0, 0);
    } else {
        m_flash = new UIFlash(FLASH_LARGE, kFlashIntervalMs);
    }
    AddUI(kFlashAt, m_flash, 0, 1);
    SetAble(m_rightButton, 0);
    // The flash moves on timer ticks that arrive in OnSysMSGHandle, so this screen has to be the
    // handler while it runs.
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    m_flash->Start();
}

void KJMagShow::StopFlashMagShow() {
    if (m_flash == nullptr) {
        return;
    }
    // Stopping gives the right-hand button back. The flash object is kept for the next wait and
    // deleted in the destructor.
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

// Copies the zoom state from m_mag and fits the menu pictures, the zoom button and the page
// buttons to it. Called after actions that can switch the zoom.
void KJMagShow::ProBigShow() {
    m_zoomed = m_mag->GetBigShow();
    // A first answer by zoom alone; callers that know the page narrow it with HasBackMap
    // afterwards.
    SetReadMode(m_zoomed == 0 ? 1 : 0);
    m_mainMenu->SetZoomType(static_cast<uint8_t>(m_zoomed != 0 ? 1 : 0));
    SetZoomFaces(m_zoomed);
    if (m_zoomed == 0) {
        SetButtonStatus(1);
        return;
    }
    // In the zoomed view the page buttons are hidden, and PenUp ignores their rectangles as well.
    SetAble(m_prevButton, 0);
    SetAble(m_rightButton, 0);
    KJUserRecord::GetInst()->SetRecord(kRecordZoom);
    AreaCursor();
}

// The cursor state is 0 on plain page, 1 over an area and 2 while an area is open. In state 2 the
// cursor is not drawn, and keys and pen do not move it.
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
        // With a zoomable page in read mode 1 neither branch runs: there ProReadMode has already
        // switched the zoom off.
        m_mainMenu->SetButtonEnable(kZoomItem, 1);
        SetAble(m_zoomButton, 1);
    }
}

void KJMagShow::TurnRefresh() {
    // The order counts: ProBigShow sets the read-mode item by zoom alone and shows the zoom item's
    // enabled picture. The two later steps correct both for the page just loaded.
    ProBigShow();
    if (m_zoomed == 0) {
        SetReadMode(m_mag->HasBackMap());
    }
    RefreshZoomOffer();
}

void KJMagShow::ProReadMode() {
    bool canZoom = m_mag->CanZoomRead() != 0;
    // Mode 1 becomes 0; other values become 1.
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
    // n is checked against the store's present count, so menu item 4 (n = 2) does nothing when the
    // issue has two bookmarks.
    if (count == 0 || n < 0 || n >= count) {
        return;
    }
    m_mag->LoadPage(status->GetPageIndex(m_magId, static_cast<uint16_t>(n)), 0);
    TurnRefresh();
}

// Makes the bookmark menu anew, since it copies the texts when built. The old one leaves the board
// before it is deleted, and the new one starts closed.
void KJMagShow::CreatMarkMenu() {
    if (m_markMenu != nullptr) {
        RemoveUI(m_markMenu, 0, 0);
        delete m_markMenu;
    }
    m_markMenu = new KJMagMarkMenu(m_magId);
    int32_t row = SkinInt(1);
    // Starts where the main menu's width ends, five rows down. KJMagMarkMenu turns a pen position
    // into an item with its own row height of 24, so the skin's row has to agree with it.
    m_markRect = {SkinInt(0), 5 * row, SkinInt(0), m_markMenu->GetTotalCount() * row + SkinInt(2)};
    SetAble(m_markMenu, 0);
    m_markOpen = 0;
    AddUI({m_markRect.x, m_markRect.y}, m_markMenu, 0, 1);
}

void KJMagShow::CreatReadModeMenu(uint32_t readMode) {
    if (m_readModeMenu != nullptr) {
        RemoveUI(m_readModeMenu, 0, 0);
        delete m_readModeMenu;
    }
    m_readModeMenu = new KJMagReadMode(readMode);
    m_readModeMenu->AdjustArea({SkinInt(0), 58});
    SetAble(m_readModeMenu, 0);
    AddUI({SkinInt(0), SkinInt(1)}, m_readModeMenu, 0, 1);
}

void KJMagShow::AddDialog(UIBoard* dialog) {
    AddUI({0, 0}, dialog, 0, 1);
    SetFocusToUI(dialog, 1);
    Repaint();
}

void KJMagShow::ProAddMark(int32_t& open) {
    // A call with the box open just clears the flag. The object is deleted later by DialogMSG or
    // DropClosedDialogs, so it stays alive if its own message handler is still running.
    if (open != 0) {
        open = 0;
        return;
    }
    DropClosedDialogs();
    if (m_markMenu->CanAddMark() == 0) {
        return;
    }
    const uint16_t page = static_cast<uint16_t>(m_mag->GetwCurrPageIndex());
    // Borrows the price format to print a number: page 12 becomes 12 << 8, prints as "12.0" and is
    // cut at the point to "12".
    std::u16string text = PriceText(static_cast<uint32_t>(page) << 8);
    text.resize(text.find(u'.'));
    Append(text, KJGStatus::GetInst()->GetText(kMarkSuffix));
    kjchar name[KJ_MARK_UNITS];
    // The suffix text can be of whatever length, so the name is copied into a buffer of the size a
    // bookmark holds.
    kjstrcpy(name, text.c_str(), KJ_MARK_UNITS);
    m_addMark = new KJMagAddMark(name, m_magId, page, this);
    open = 1;
    AddDialog(m_addMark);
}

void KJMagShow::ProDelMark(int32_t& open) {
    if (open != 0) {
        open = 0;
        return;
    }
    DropClosedDialogs();
    if (m_markMenu->CanDelMark() == 0) {
        return;
    }
    // Bookmarks the issue lacks stay null and are passed to the box as null.
    const kjchar* texts[KJ_MARK_MAX] = {};
    for (int16_t i = 0; i + 2 < m_markMenu->GetTotalCount() && i < static_cast<int16_t>(KJ_MARK_MAX); ++i) {
        texts[i] = m_markMenu->GetMarkText(i);
    }
    m_delMark = new KJMagDelMark(m_magId, texts[0], texts[1], texts[2]);
    open = 1;
    AddDialog(m_delMark);
}

void KJMagShow::ProCommend(int32_t& open) {
    if (open != 0) {
        open = 0;
        return;
    }
    DropClosedDialogs();
    m_commend = new KJMagCommend(nullptr);
    open = 1;
    AddDialog(m_commend);
}

void KJMagShow::AddTip(int show, const kjchar* text) {
    // Hiding a tip that is not shown costs no repaint, which lets the handlers clear tips freely
    // before acting.
    if (show == 0 && m_tipShown == 0) {
        return;
    }
    m_tipShown = show;
    if (show == 1) {
        // The pointer is kept, not the text, so the text must outlive the tip; the callers pass
        // texts of the global state.
        m_tipText = text;
    }
    RePaintThis();
}

void KJMagShow::ShowTip(KJScreenImage* img) {
    const int32_t n = static_cast<int32_t>(kjstrlen(m_tipText));
    if (n <= 0) {
        return;
    }
    const KJTipSpan span = KJTipBubbleSpan(static_cast<size_t>(n));
    const int32_t x = span.x;
    const int32_t w = span.w;
    // The text is laid out in the box's width; a text of more lines than the box holds makes
    // it taller, so that nothing is cut or runs past its frame.
    const _zTRECT area{x + 2, kTipTop + 3, w - 4, 0};
    kjchar* text = const_cast<kjchar*>(m_tipText);
    const kjchar* starts[4] = {};
    typeSetInfo lines{starts, 4, 0};
    uint16_t typeSet = 0;
    _zTSIZE size{};
    // This pass gives the number of lines and the height before the box is drawn; DrawText below
    // then writes the text over the filled box.
    TextTypeSet(img, static_cast<uint16_t>(area.w), 0, &kTipFont, text, 0, 0, kTipGap, typeSet,
                size, &lines);
    // Up to 14 units on one line get a box 20 high, more get 40. With three lines and a text
    // height of 50 it grows to 56.
    int32_t h = n > 14 || lines.used > 1 ? 40 : 20;
    if (lines.used > 2) {
        h = std::max(h, size.h + 6);
    }
    int32_t consumed = 0;
    const _zTRECT box{x, kTipTop, w, h};
    img->FillRoundRect(&box, &kTipCorner, kTipFill);
    img->RoundRect(&box, &kTipCorner, kTipFrame);
    const _zTRECT inside{area.x, area.y, area.w, h - 4};
    DrawText(img, inside, &kTipFont, text, consumed, 0, 0, kTipGap, {0, 0}, nullptr);
}

void KJMagShow::Post(uint32_t id, uintptr_t p1, intptr_t p2) {
    // Without an installed network object the request is dropped.
    if (IMagNet* net = IMagNet::Installed()) {
        net->PostMsg(id, p1, p2, PRIO_NORMAL);
    }
}

void KJMagShow::PutUpBox(BoxKind kind, kjchar* text, char style, int32_t tag) {
    // Overwrites m_msgBox, so the callers first make sure that no box is open. The kind tells
    // OnBoxAnswer which question was asked.
    m_msgBox = new UIMessage(nullptr, text, style, tag);
    m_boxKind = kind;
    AddModalUI(kBoxAt, m_msgBox);
    SetFocusToUI(m_msgBox, 1);
}

void KJMagShow::CloseBox() {
    if (m_msgBox == nullptr) {
        return;
    }
    UIMessage* box = m_msgBox;
    // The members are cleared before the removal, so a handler entered during it would find no
    // open box.
    m_msgBox = nullptr;
    m_boxKind = BOX_NONE;
    RemoveUI(box, 1, 0);
    delete box;
}

void KJMagShow::OnBoxAnswer(uintptr_t answer) {
    // Copied first, because CloseBox resets the kind.
    const BoxKind kind = m_boxKind;
    CloseBox();
    if (kind != BOX_EXIT) {
        AddTip(0, nullptr);
    }
    const bool left = answer == MSGBOX_LEFT;
    switch (kind) {
    case BOX_EXIT:
        if (!left) {
            break;
        }
        // Id 0 belongs to no record, so there is no last page to save for it.
        if (m_magId != 0) {
            KJMagInfo().SetLastRead(m_magId, m_mag->GetwCurrPageIndex());
        }
        WirteReadModeIni();
        PostMSG(MSG_QUIT, 0, 0);
        break;
    case BOX_READ_FAILED:
        if (left) {
            // -1 marks a request under way: as long as it lasts, ChangeRightBT shows the flash in
            // place of the button.
            m_readFailed = -1;
            Post(REQ_READ_MAG, m_magId, 0);
        } else {
            // Declining ends the wait: with 0 here ChangeRightBT puts a button back instead of the
            // flash.
            m_readFailed = 0;
            ChangeRightBT(0, 1);
        }
        break;
    case BOX_PRICE:
        if (!left) {
            LeaveForMain();
            break;
        }
        KJTulVe::GetInst()->SetSysMSGHandle(this);
        // When the balance was too small, the left answer closes the box and buys nothing.
        if (m_canBuy == 1) {
            Post(REQ_BUY_MAG, m_titleId, 0);
        }
        break;
    case BOX_NONE:
        break;
    }
}

void KJMagShow::OnReadFailed(uint32_t issue) {
    m_readFailed = -1;
    if (issue != m_magId) {
        return;
    }
    m_readFailed = 1;
    kjchar* text = const_cast<kjchar*>(KJGStatus::GetInst()->GetText(kReadFailedText));
    if (m_msgBox == nullptr) {
        PutUpBox(BOX_READ_FAILED, text, kAskStyle, kAskTag);
    } else {
        // A box already on the screen is reused. Its kind changes along with its text, otherwise
        // the answer would be handled as one to the earlier question.
        m_msgBox->Style(kAskStyle);
        m_msgBox->SetMBStcText(text, nullptr);
        m_boxKind = BOX_READ_FAILED;
        SetFocusToUI(m_msgBox, 1);
    }
    Repaint();
}

void KJMagShow::OnPrice(uint32_t price, uint32_t issue) {
    if (issue != m_magId) {
        return;
    }
    KJTulVe* tulve = KJTulVe::GetInst();
    // A subscriber is not asked: the purchase goes out at once.
    if (KJGStatus::GetInst()->GetTulveIni().smsSubscribed != 0) {
        tulve->SetSysMSGHandle(this);
        Post(REQ_BUY_MAG, m_titleId, 0);
        return;
    }
    if (m_msgBox != nullptr) {
        return;
    }
    const _GET_BALANCE_ACK account = KJUserInfo::GetInst()->GetUserAccount();
    // Added in 64 bits, so two large parts cannot wrap round and look like a small balance.
    const uint64_t balance = static_cast<uint64_t>(account.valueA) + account.valueB;
    m_canBuy = balance >= price ? 1 : 0;
    std::u16string text;
    Append(text, Tip(100));
    text += PriceText(price);
    Append(text, Tip(56));
    if (m_canBuy == 0) {
        text += u",";
        Append(text, Tip(101));
        Append(text, Tip(102));
    }
    // The text goes into a member buffer, which outlives this call as the local string does not.
    kjstrcpy(m_priceText, text.c_str(), sizeof(m_priceText) / sizeof(m_priceText[0]));
    PutUpBox(BOX_PRICE, m_priceText, kAskStyle, kPriceTag);
    UIBoard::GetGlobalBoard()->SetUserMsgHandle(this);
    PostMSG(MSG_READER_REPAINT, 0, 0);
}

void KJMagShow::OnBuyResult(uintptr_t result) {
    CloseBox();
    // BUYRES_3 ends in a tip; other results ask for the issue again, this time with its title id.
    if (result == BUYRES_3) {
        AddTip(1, Tip(kFirstTip));
    } else {
        Post(REQ_READ_MAG, m_magId, static_cast<intptr_t>(m_titleId));
    }
    Repaint();
}

// Turns a payment answer into the number of a tip, with -1 for none. OnSysMSGHandle calls it
// before its own handling, so messages that have nothing to do with payment pass through without
// effect.
void KJMagShow::AddMoneyMSG(_zTMSG msg) {
    const uint32_t p1 = KJWord32(msg.p1);
    const uint32_t p2 = KJWord32(msg.p2);
    auto cancelled = [] {
        const _GET_BALANCE_ACK account = KJUserInfo::GetInst()->GetUserAccount();
        return account.smsSubscribed == 1 && account.cancellable == 0 ? int16_t{179}
                                                                       : int16_t{159};
    };
    int16_t tip = -1;
    switch (msg.id) {
    case ANS_ERROR:
        // Error codes are tested before the request that failed, so a timeout during a card
        // payment gives tip 183 and not one of the card tips.
        if (p1 == PAYERR_TIMEOUT) {
            tip = 183;
        } else if (p1 == PAYERR_SMS_FAILED) {
            tip = 156;
        } else if (p1 == PAYERR_REFUSED_2) {
            tip = 160;
        } else if (p1 == PAYERR_REFUSED_1) {
            tip = 101;
        } else if (p2 == REQ_PAY_BY_CARD) {
            constexpr int16_t kCard[] = {180, 184, 181, 185};
            // Four consecutive codes index the table: NETERR_CARD_135 + 1 gives 184. Codes outside
            // these four give 178.
            tip = p1 >= NETERR_CARD_135 && p1 < NETERR_CARD_135 + 4 ? kCard[p1 - NETERR_CARD_135]
                                                                     : int16_t{178};
        } else if (p2 == REQ_APPLY_VIP) {
            tip = p1 == NETERR_SRV_128 ? 29 : 177;
        } else if (p2 == REQ_CANCEL_VIP) {
            tip = 163;
        } else if (p1 == PAYERR_NO_SERVICE_NUMBER) {
            tip = 170;
        }
        break;
    case ANS_VIP_APPLIED:
        tip = p1 == NETERR_ALREADY_SUBSCRIBED ? 160 : 174;
        break;
    case ANS_VIP_CANCELLED:
        tip = cancelled();
        break;
    case ANS_CARD_PAID:
        tip = 173;
        break;
    case ANS_PAY_DONE:
        // An old tip goes in any case, since an operation not listed below brings no new one.
        AddTip(0, nullptr);
        if (p1 == PAYOP_SMS_MONTHLY) {
            tip = 157;
        } else if (p1 == PAYOP_SMS_TOPUP) {
            tip = 158;
        } else if (p1 == PAYOP_SMS_MONTHLY_CANCEL) {
            tip = cancelled();
        }
        break;
    default:
        break;
    }
    if (tip >= 0) {
        AddTip(1, Tip(tip));
    }
}

void KJMagShow::SetTime(uint32_t hour, uint32_t minute) {
    char text[sizeof(m_time) / sizeof(m_time[0])];
    // Hour 9 and minute 5 give "9:05". The remainders keep both numbers to at most two digits.
    snprintf(text, sizeof(text), "%u:%02u", hour % 100, minute % 100);
    size_t i = 0;
    for (; text[i] != 0; ++i) {
        m_time[i] = static_cast<kjchar>(text[i]);
    }
    m_time[i] = 0;
}

// Stores the read mode and the issue and page to continue with, then writes the settings out. Runs
// when the exit question is confirmed and again in the destructor.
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
    // The flag steers the key and pen routing and the control follows it; setting both together
    // keeps a hidden menu from receiving input.
    SetAble(m_mainMenu, open);
}

void KJMagShow::OpenMarkMenu(int open) {
    m_markOpen = open;
    SetAble(m_markMenu, open);
}

void KJMagShow::CloseMenus() {
    OpenMainMenu(0);
    OpenMarkMenu(0);
    // The main menu opens at its first item next time.
    m_mainMenu->SetIdx(0);
}

void KJMagShow::LeaveForMain() {
    if (IMagNet* net = IMagNet::Installed()) {
        // The stop request goes out before the switch to the main screen.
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
    // Tested first, because the main menu stays open beneath the bookmark menu and its index still
    // stands on item 4.
    if (m_markOpen != 0) {
        uint16_t item = m_markMenu->GetIndex();
        if (item == 0) {
            ProAddMark(m_addOpen);
        } else if (item == 1) {
            ProDelMark(m_delOpen);
        } else if (item <= 4) {
            // Items 2 to 4 are bookmarks 0 to 2. Larger indexes, which a release below the items
            // can give, fall through and do nothing but close the menus.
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
                // Comes after ProBigShow, which would otherwise put the enabled picture back on
                // the zoom item.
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
                // Returns early, since CloseMenus below would shut the menu just opened.
                return;
            }
            break;
        case 5:
            if (m_msgBox == nullptr) {
                PutUpBox(BOX_EXIT, const_cast<kjchar*>(Tip(kExitText)), kExitStyle, kAskTag);
                Repaint();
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
    switch (msg.id) {
    case UMSG_MSGBOX_RESULT:
        if (m_msgBox == nullptr) {
            return 0;
        }
        OnBoxAnswer(msg.p1);
        return 1;
    case MENU_ITEM_CHOSEN:
        AddTip(0, nullptr);
        // A choice in the main menu closes the bookmark menu first; otherwise MenuHandle would act
        // on the bookmark menu's index.
        if (msg.p1 == 0) {
            OpenMarkMenu(0);
        }
        MenuHandle(1);
        return 1;
    case MENU_COMMEND_CLOSE:
        AddTip(0, nullptr);
        ProCommend(m_commendOpen);
        return 1;
    case MENU_MARKS_CHANGED:
        AddTip(0, nullptr);
        // The box that made the change is open, so this call clears its flag. The bookmark menu is
        // then rebuilt from the changed store.
        msg.p1 == 0 ? ProAddMark(m_addOpen) : ProDelMark(m_delOpen);
        CreatMarkMenu();
        return 1;
    default:
        return 0;
    }
}

int KJMagShow::OnSysMSGHandle(_zTMSG msg) {
    AddMoneyMSG(msg);
    switch (msg.id) {
    case ANS_ERROR:
        // The second value of an error names the request that failed.
        if (KJWord32(msg.p2) == REQ_BUY_MAG) {
            AddTip(1, Tip(kBuyFailedTip));
            Repaint();
        }
        break;
    case ANS_BUY_RESULT:
        OnBuyResult(msg.p1);
        break;
    case ANS_READ_FAILED:
        OnReadFailed(KJWord32(msg.p1));
        break;
    case ANS_PRICE_PROMPT:
        OnPrice(KJWord32(msg.p1), KJWord32(msg.p2));
        break;
    case ANS_PAGE_INDEX:
        if (KJWord32(msg.p1) != m_magId) {
            break;
        }
        // The header is read again before the page count is set and before the zoom question is
        // asked of the issue.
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
        // Progress and completion of the front download concern a screen that was opened for
        // streaming.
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
        // The page index is read again before the page is loaded. Page number 5 is index 4, and
        // the range check above keeps the number within 16 bits.
        m_mag->ReadPgIdxInfo();
        m_mag->LoadPage(static_cast<uint16_t>(KJWord32(msg.p2) - 1), 0);
        TurnRefresh();
        Repaint();
        break;
    case MSG_TIMER_FIRED:
        if (msg.p1 == TIMER_TICK && m_flash != nullptr) {
            m_flash->Run();
        } else if (msg.p1 == TIMER_AREA_FRAME) {
            // -1 makes the next StaticShow call ShowPageAreaFrame once with 0 and then reset the
            // count.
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

void KJMagShow::DropClosedDialogs() {
    struct Kept {
        UIBoard* dialog;
        int32_t open;
    } kept[] = {{m_commend, m_commendOpen}, {m_addMark, m_addOpen}, {m_delMark, m_delOpen}};
    for (const Kept& k : kept) {
        if (k.dialog != nullptr && k.open == 0) {
            RemoveUI(k.dialog, 0, 0);
            delete k.dialog;
        }
    }
    // The loop worked on copies of the pointers, so the members of the deleted boxes are cleared
    // here.
    m_commend = m_commendOpen != 0 ? m_commend : nullptr;
    m_addMark = m_addOpen != 0 ? m_addMark : nullptr;
    m_delMark = m_delOpen != 0 ? m_delMark : nullptr;
}

int KJMagShow::DialogMSG(_zTMSG msg) {
    // A flag cleared by a message from outside leaves its box behind.
    DropClosedDialogs();
    UIBoard* dialog = nullptr;
    int32_t* flag = nullptr;
    if (m_commendOpen != 0) {
        dialog = m_commend;
        flag = &m_commendOpen;
    } else if (m_addOpen != 0) {
        dialog = m_addMark;
        flag = &m_addOpen;
    } else if (m_delOpen != 0) {
        dialog = m_delMark;
        flag = &m_delOpen;
    }
    if (dialog == nullptr) {
        // -1 lets MSGHandle go on with the message; a result of 0 or more ends its handling.
        return -1;
    }
    int result = dialog->MSGHandle(msg);
    // The box can be closed while it handles the message, which shows in the cleared flag. It is
    // deleted here, after its handler has returned.
    if (*flag == 0) {
        RemoveUI(dialog, 0, 0);
        delete dialog;
        if (flag == &m_commendOpen) {
            m_commend = nullptr;
        } else if (flag == &m_addOpen) {
            m_addMark = nullptr;
        } else {
            m_delMark = nullptr;
            // StaticShow draws no page while the delete box is open; this brings the screen back
            // afterwards.
            SetVisible(1, 1);
        }
    }
    if (result != 0) {
        Repaint();
    }
    return result;
}

int KJMagShow::BoxMSG(_zTMSG msg) {
    if (m_msgBox == nullptr) {
        return -1;
    }
    if (msg.id == MSG_PEN_UP) {
        // The box expects positions relative to its own corner: a release at (50, 300) is passed
        // on as (47, 104).
        return m_msgBox->MSGHandle({msg.id, static_cast<uintptr_t>(X(msg) - kBoxPen.x),
                                    static_cast<uintptr_t>(Y(msg) - kBoxPen.y), msg.p3});
    }
    if (msg.id != MSG_KEY_UP) {
        // A key press is swallowed while a box is open, so it cannot move the zoom cursor behind
        // it. Timers and pen moves go on to the screen.
        return msg.id == MSG_KEY_DOWN ? 0 : -1;
    }
    const bool soft = msg.p1 == KEY_SOFT_LEFT || msg.p1 == KEY_SOFT_RIGHT;
    int result = m_msgBox->MSGHandle(msg);
    if (!soft && result != 0) {
        Repaint();
    }
    return result;
}

int KJMagShow::MSGHandle(_zTMSG msg) {
    int dialog = DialogMSG(msg);
    if (dialog >= 0) {
        return dialog;
    }
    if (msg.id == MSG_KEY_DOWN || msg.id == MSG_KEY_UP || msg.id == MSG_PEN_UP) {
        // The old tip goes before the message is acted on, so a tip raised by the action itself
        // stays.
        AddTip(0, nullptr);
    }
    int boxed = BoxMSG(msg);
    if (boxed >= 0) {
        return boxed;
    }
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
            // The start point for PenMove, which measures the drag from here.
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
    // Negative means that this screen has no use for the message: the base board gets it and the
    // caller sees 0. A positive result repaints.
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
    // An open menu gets the key first, then the switch below adds what the screen does with it.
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
        // Up and down go to the page when it is not zoomed or an area is open. In the plain zoomed
        // view KeyDown has already moved the cursor.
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
        // With the menu open this performs the chosen item. With five counted presses and the
        // menus closed, MenuHandle just tidies and repaints, so the release does not also select
        // on the page.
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
        // Result 2 of a catalogue jump starts the waiting flash.
        if (m_mag->GetCataItemGotoResult() == 2) {
            StartFlashMagShow();
        }
        break;
    case KEY_SOFT_LEFT:
        // The left soft key goes one level deeper per press: it opens the main menu, then on item
        // 4 the bookmark menu, and otherwise performs the chosen item.
        if (m_mainOpen == 0) {
            m_mainOpen = 1;
        } else if (m_markOpen == 0 && m_mainMenu->GetIndex() == kMarkItem) {
            m_markOpen = 1;
        } else {
            MenuHandle(1);
        }
        // MenuHandle may have changed both flags, and these calls bring the menus into line with
        // whatever they are now.
        OpenMainMenu(m_mainOpen);
        OpenMarkMenu(m_markOpen);
        break;
    case KEY_SOFT_RIGHT:
        // The right soft key backs out one level: bookmark menu, main menu, then the screen
        // itself.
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
    // After select the count stays, so the area frames remain drawn until the timer sets it to -1.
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
    // Holding select repeats the press. The fifth starts the frame timer and asks for a repaint;
    // later ones return -1, so the timer is not started again.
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
        // With a screen of 240 and a step of 20: view 50 and cursor 150 give cursor 130, view 50
        // and cursor 100 give view 30. View 10 is less than a step, so it becomes 0 and the cursor
        // walks on to the edge.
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
        // With a page of 600, a screen of 240 and a step of 20 the limit is 340: view 100 and
        // cursor 100 give cursor 120, and the next press gives view 120.
        if (view < size - screen - step) {
            if (cursor < screen / 2) {
                cursor += step;
            } else {
                view += step;
            }
            return;
        }
        // From view 345 the view snaps to 360, the end of the page, and the cursor walks on. It
        // stops at 240 - 20 = 220, one step short of the screen's edge.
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
        // Without a cursor picture a step of one pixel still lets the cursor move.
        return {1, 1};
    }
    return {m_cursorImage[0]->width(), m_cursorImage[0]->height()};
}

void KJMagShow::Moved() {
    // The page object must know the new position before it is asked whether an area lies there.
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
        // With the last point at 100, a move to 111 or beyond takes the view back a step and one
        // to 90 or below takes it forward; between them nothing moves.
        if (at > last + kDeadZone) {
            view = view <= step ? 0 : view - step;
            moved = true;
        } else if (at <= last - kDeadZone) {
            view = view < limit ? view + step : limit;
            moved = true;
        }
    };
    // Zero on an axis means that no start point is known there, so that axis is not panned.
    if (m_lastPointer.x != 0) {
        pan(m_view.x, x, m_lastPointer.x, page.w - m_w, sx);
    }
    if (m_lastPointer.y != 0) {
        pan(m_view.y, y, m_lastPointer.y, page.h - m_h, sy);
    }
    if (!moved) {
        return -1;
    }
    // Tells PenUp that the coming release may end a drag and is not a tap on the page.
    m_dragged = 1;
    // Moves along only after a pan, so small moves add up until they leave the dead zone.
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
    // The tests run in order and the first match takes the release. The page and zoom buttons
    // count only with both menus closed, so a tap on a menu cannot turn the page beneath it.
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
        // A release outside the open menus closes them and goes no further; the page is not
        // tapped.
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
        // The page gets its tap on release, after buttons, menus and drags have been ruled out.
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
        // In the zoomed view the cursor jumps to the pen, and the next drag is measured from
        // there.
        m_lastPointer = m_cursor = {x, y};
        result = 1;
    }
    if (changed) {
        RefreshZoomOffer();
    }
    return result;
}

void KJMagShow::StaticShow(KJScreenImage* img, _zTPOINT origin) {
    if (m_delOpen != 0) {
        return;
    }
    m_mag->Show(img, origin);
    // The frames are drawn from the fifth counted press of select, in read mode 0 and with no area
    // open.
    if (m_selectCount >= 5 && m_mag->GetAreaStatus() == 0 && m_readMode == 0) {
        m_mag->ShowPageAreaFrame(img, 1);
    } else if (m_selectCount == -1) {
        m_selectCount = 0;
        m_mag->ShowPageAreaFrame(img, 0);
    }
    if (m_zoomed != 0 && m_cursorState < 2) {
        // The pictures are pairs of face and mask: 0 and 1 for the plain cursor, 2 and 3 over an
        // area. State 2 is excluded above, so the cursor disappears while an area is open.
        KJResImage* face = m_cursorImage[m_cursorState == 0 ? 0 : 2];
        KJResImage* mask = m_cursorImage[m_cursorState == 0 ? 1 : 3];
        if (face != nullptr) {
            face->MaskDraw(img, mask, origin.x + m_cursor.x, origin.y + m_cursor.y);
        }
    }
    if (m_tipShown != 0 && m_tipText != nullptr) {
        ShowTip(img);
    }
    // What follows, the backdrop and the clock, belongs to the open main menu.
    if (m_mainOpen == 0) {
        return;
    }
    if (m_backdrop != nullptr) {
        img->draw(m_backdrop, 0, 0, nullptr);
    }
    _KJTIME now = KJFile::KJGetLocalTime();
    SetTime(now.hour, now.minute);
    DrawLineText(img, &kTimeFont, m_time, {22, 5}, 50, {22, 5, 50, 15});
    // The second copy, one pixel to the left, makes the digits look bolder.
    DrawLineText(img, &kTimeFont, m_time, {21, 5}, 50, {21, 5, 50, 15});
}

void KJMagShow::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT /*clip*/) {
    // The clip is ignored and the whole page is drawn.
    StaticShow(img, origin);
}
