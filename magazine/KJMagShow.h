// The reading screen: the current page of one issue with the page buttons over it, page turns by
// keys and pointer, zoom with a movable cursor, the main and bookmark menus, and the download
// answers of an issue that is still arriving. Owns the document, its controls and menus; the
// global state owns the screen and deletes it through the deferred deletion. Dispatcher thread,
// screen lock held.
#pragma once

#include "core/IMagScreen.h"
#include "core/KJTypes.h"
#include "core/SysMSGInterface.h"
#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>
#include <memory>
#include <string>

class KJMag;
class KJMagAddMark;
class KJMagCommend;
class KJMagDelMark;
class KJMagMainMenu;
class KJMagMarkMenu;
class KJMagReadMode;
class KJResImage;
class UIButton;
class UIFlash;
class UIMessage;
class UIStatic;

class KJMagShow : public UIBoard,
                  public UIUserMsgHandle,
                  public ShowInterface,
                  public SysMSGInterface,
                  public IMagScreen {
public:
    // streaming: the issue is still downloading and the screen follows it; page counts from 0.
    KJMagShow(const kjchar* path, int32_t streaming, uint16_t page, uint8_t kind);
    ~KJMagShow() override;

    void Initialize() override;
    int GetOpenMagStatus() override;
    uint32_t GetOpenMagErrType() override;

    int MSGHandle(_zTMSG msg) override;
    int OnUserMSGHandle(_zTMSG msg) override;
    int OnSysMSGHandle(_zTMSG msg) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

    // act 0 leaves for the main screen; otherwise the chosen item of the open menu.
    void MenuHandle(int act);
    void SetButtonStatus(int show);
    void ChangeRightBT(int next, int wanted);
    static void SetAble(UIBase* control, int on);
    void SetReadMode(int on);
    void ProBigShow();
    void ProReadMode();
    void LoadMarkPage(int32_t n);
    void CreatMarkMenu();
    void CreatReadModeMenu(uint32_t readMode);
    // Open a box when its flag is 0, else only clear the flag: MSGHandle deletes a closed box.
    void ProAddMark(int32_t& open);
    void ProDelMark(int32_t& open);
    void ProCommend(int32_t& open);
    // show 0 hides a shown tip; show 1 shows text. The text must outlive the tip.
    void AddTip(int show, const kjchar* text);
    void ShowTip(KJScreenImage* img);
    // Top-up, subscription and SMS payment results into tips.
    void AddMoneyMSG(_zTMSG msg);
    void StartFlashMagShow();
    void StopFlashMagShow();
    void DeleteFlashMagShow();
    void SetTime(uint32_t hour, uint32_t minute);
    const kjchar* GetTime() const { return m_time; }
    void WirteReadModeIni();

    // What tests and the drawing look at.
    int IsZoomed() const { return m_zoomed; }
    int IsMainMenuOpen() const { return m_mainOpen; }
    int IsMarkMenuOpen() const { return m_markOpen; }
    _zTPOINT GetCursor() const { return m_cursor; }
    // 0 cursor off the areas, 1 over one, 2 an area open (no cursor).
    uint8_t GetCursorState() const { return m_cursorState; }
    _zTPOINT GetViewOrigin() const { return m_view; }
    uint32_t GetMagazineId() const { return m_titleId; }
    uint32_t GetIssueId() const { return m_magId; }
    KJMag* GetMag() const { return m_mag.get(); }
    KJMagMainMenu* GetMainMenu() const { return m_mainMenu; }
    KJMagMarkMenu* GetMarkMenu() const { return m_markMenu; }
    UIButton* GetPrevButton() const { return m_prevButton; }
    UIButton* GetRightButton() const { return m_rightButton; }
    UIButton* GetZoomButton() const { return m_zoomButton; }
    UIFlash* GetFlash() const { return m_flash; }
    int GetNextFlag() const { return m_nextFlag; }
    UIMessage* GetMsgBox() const { return m_msgBox; }
    int GetBoxKind() const { return m_boxKind; }
    int GetReadFailed() const { return m_readFailed; }
    int IsTipShown() const { return m_tipShown; }
    const kjchar* GetTipText() const { return m_tipText; }
    const kjchar* GetPriceText() const { return m_priceText; }
    KJMagAddMark* GetAddMark() const { return m_addMark; }
    KJMagDelMark* GetDelMark() const { return m_delMark; }
    KJMagCommend* GetCommend() const { return m_commend; }
    KJMagReadMode* GetReadModeMenu() const { return m_readModeMenu; }

    // What the open message box's answer acts on.
    enum BoxKind { BOX_NONE, BOX_EXIT, BOX_READ_FAILED, BOX_PRICE };

private:
    int KeyUp(_zTMSG msg);
    int KeyDown(_zTMSG msg);
    // Select pressed: the fifth in a row on a page with areas frames them all for a while.
    int SelectDown();
    // Cursor state 2 while an area is open (zoomed).
    void AreaCursor();
    int PenUp(_zTMSG msg);
    int PenMove(_zTMSG msg);
    // The zoom button and main-menu item 3 after a page change.
    void RefreshZoomOffer();
    // Buttons, read-mode item, zoom offer and zoom state after a page was loaded.
    void TurnRefresh();
    bool ZoomAllowed() const;
    void OpenMainMenu(int open);
    void OpenMarkMenu(int open);
    void CloseMenus();
    void LeaveForMain();
    void Repaint();
    void SetZoomFaces(int zoomed);
    void Moved();
    // The zoom cursor's size: one step of the cursor and of the view.
    _zTSIZE CursorStep() const;
    UIButton* MakeButton(uint32_t id, _zTSIZE size, uint32_t normal, uint32_t mask);
    // Input while a box or dialog is up; -1 when there is none.
    int DialogMSG(_zTMSG msg);
    void DropClosedDialogs();
    int BoxMSG(_zTMSG msg);
    void PutUpBox(BoxKind kind, kjchar* text, char style, int32_t tag);
    void CloseBox();
    void OnBoxAnswer(uintptr_t answer);
    void OnReadFailed(uint32_t issue);
    void OnPrice(uint32_t price, uint32_t issue);
    void OnBuyResult(uintptr_t result);
    void AddDialog(UIBoard* dialog);
    void Post(uint32_t id, uintptr_t p1, intptr_t p2);

    int32_t m_w = 240;
    int32_t m_h = 320;
    std::unique_ptr<KJMag> m_mag;
    UIStatic* m_background = nullptr;
    uint8_t m_cursorState = 0;
    int32_t m_zoomed = 0;
    uint8_t m_readMode = 0;
    _zTPOINT m_cursor{};
    _zTPOINT m_view{};
    UIButton* m_zoomButton = nullptr;
    UIButton* m_menuButton = nullptr;
    UIButton* m_prevButton = nullptr;
    UIButton* m_rightButton = nullptr;
    KJMagMainMenu* m_mainMenu = nullptr;
    KJMagMarkMenu* m_markMenu = nullptr;
    int32_t m_mainOpen = 0;
    int32_t m_markOpen = 0;
    int32_t m_streaming;
    int32_t m_openError = 0;
    _zTRECT m_menuRect{};
    _zTRECT m_prevRect{};
    _zTRECT m_rightRect{};
    _zTRECT m_mainRect{};
    _zTRECT m_markRect{};
    _zTRECT m_zoomRect{};
    KJResImage* m_cursorImage[4] = {};
    KJResImage* m_backdrop = nullptr;
    uint32_t m_magId = 0;
    _zTPOINT m_lastPointer{};
    std::u16string m_path;
    int32_t m_tipShown = 0;
    int32_t m_dragged = 0;
    int32_t m_selectCount = 0;
    int32_t m_nextFlag = 0;
    kjchar m_time[10] = {};
    UIFlash* m_flash = nullptr;
    // The second word of the issue's download record, not the issue id.
    uint32_t m_titleId = 0;
    int32_t m_readFailed = -1;
    UIMessage* m_msgBox = nullptr;
    BoxKind m_boxKind = BOX_NONE;
    int32_t m_canBuy = 0;
    kjchar m_priceText[64] = {};
    const kjchar* m_tipText = nullptr;
    KJMagAddMark* m_addMark = nullptr;
    KJMagDelMark* m_delMark = nullptr;
    KJMagCommend* m_commend = nullptr;
    int32_t m_addOpen = 0;
    int32_t m_delOpen = 0;
    int32_t m_commendOpen = 0;
    KJMagReadMode* m_readModeMenu = nullptr;
};
