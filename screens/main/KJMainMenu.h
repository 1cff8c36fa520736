// The soft-key bar at the bottom of the main screen: menu and exit buttons, the clock or the busy
// animation between them, and the pop-up menu with its sub-menu above it. It opens and closes the
// menus and routes input into them; the main screen carries out the choices. Made and deleted by
// the main screen, which it never owns. Dispatcher thread (SetTime also from the clock work under
// the screen lock), screen lock held.
#pragma once

#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>

class KJMain;
class KJResImage;
class UIButton;
class UIFlash;
class UIMenu;
class UIStatic;

class KJMainMenu : public UIUserMsgHandle, public UIBoard, public ShowInterface {
public:
    static constexpr uint32_t kBarId = 7022;
    static constexpr uint32_t kMenuId = 7021;
    static constexpr uint32_t kSubMenuId = 5871;
    static constexpr uint32_t kMenuButtonId = 7089;
    static constexpr uint32_t kBackButtonId = 7023;
    static constexpr uint32_t kExitButtonId = 7024;
    static constexpr _zTPOINT kBarAt{0, 296};

    // main (not owned) gets the exit question and the focus back; the bar adds itself to the root
    // board.
    explicit KJMainMenu(KJMain* main);
    ~KJMainMenu() override;

    // The whole bar on / off the root board; on redraws the clock.
    void OpenMenu();
    void CloseMenu();
    // Opens the pop-up menu when closed, closes it (and the sub-menu) when open.
    void SetUIPostion();
    // A pop-up choice: the menu closes unless the item opens the sub-menu.
    void UserMsg(_zTMSG msg);
    void AddMenu2AndMenu(int16_t unused);
    void ReMoveMenu2AndMenu(int16_t unused);
    void SetMenuAble(uint8_t i, int enable);
    // Online becomes offline and back; without a session it logs in again.
    void SetOffLine();
    // Forces offline.
    void SetXiaXin();
    void SetTime(uint32_t hour, uint32_t minute);
    // The busy animation in place of the clock; a null text shows the default waiting text.
    void MStartFlash(const kjchar* text);
    void MRunFlash();
    void MStopFlash();
    void Menu2Repaint();

    UIMenu* GetMenu() const { return m_mainMenu; }
    UIMenu* GetSubMenu() const { return m_subMenu; }
    int IsMenuOpen() const { return m_menuOpen; }
    const kjchar* GetClockText() const { return m_clockText; }
    uint8_t GetFlashState() const { return m_flashState; }
    UIFlash* GetFlash() const { return m_flash; }

    int MSGHandle(_zTMSG msg) override;
    int OnUserMSGHandle(_zTMSG msg) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

private:
    static bool ReducedMenu();
    static void DressMenu(UIMenu* menu);
    UIButton* NewButton(uint32_t id, uint32_t normal, uint32_t pressed, int16_t caption,
                        int16_t offset, int16_t shift);
    void SetOnlineText();
    void OpenPopup();
    void ClosePopup();
    void SetTall(bool tall);
    void OnSoftKey(uint32_t key);
    int OnPenUp(_zTMSG msg);
    void AskExit();
    void ShowBar(KJScreenImage* img, const _zTRECT& clip);

    KJMain* m_mainScreen;
    UIBoard* m_root;
    UIMenu* m_mainMenu = nullptr;
    UIMenu* m_subMenu = nullptr;
    UIButton* m_menuButton = nullptr;
    UIButton* m_backButton = nullptr;
    UIButton* m_exitButton = nullptr;
    UIStatic* m_backStatic = nullptr;
    KJResImage* m_barImage = nullptr;
    UIFlash* m_flash = nullptr;
    kjchar m_clockText[8] = {};
    uint8_t m_lastMinute = 99;
    uint8_t m_menuOpen = 0;
    uint32_t m_subMenuShown = 0;
    uint8_t m_flashState = 0;
    bool m_tall = false;
};
