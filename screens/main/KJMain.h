// The main screen of the logged-in reader: no board itself, it puts its parts on the root board
// (background, tab bar, arrows) and is the root board's user-message handler and the default
// system-message receiver. Made only by KJGStatus::GotoMain, owned by the global state and
// deleted through MSG_DELETE_MAIN after the root board was emptied. Dispatcher thread (SetTime:
// GUI thread), screen lock held.
#pragma once

#include "core/IMainScreen.h"
#include "core/SysMSGInterface.h"
#include "ui/ShowInterface.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>

class MainTop;
class UIButton;
class UIStatic;

// The views; the full-screen ones come with the boards they show.
enum : int32_t {
    MAINSTATE_TABS = 0,
};

class KJMain : public UIUserMsgHandle, public ShowInterface, public SysMSGInterface,
               public IMainScreen {
public:
    static constexpr uint32_t kBackId = 198;
    static constexpr uint32_t kRightArrowId = 5563;
    static constexpr uint32_t kLeftArrowId = 5564;

    // flag 0: the registration screen opens in switch-user mode at once.
    explicit KJMain(int32_t flag);
    ~KJMain() override;
    KJMain(const KJMain&) = delete;
    KJMain& operator=(const KJMain&) = delete;

    void SetTime(_zTMSG clock) override;
    void SetMenuVisiable(int visible) override;
    void LoadMagFailedTiShi() override;
    void SetXiaXin() override;

    MainTop* GetTabBar() const { return m_tabBar; }
    int32_t GetViewState() const { return m_viewState; }

    // Every notification and system message ends here: consumed.
    int OnUserMSGHandle(_zTMSG msg) override;
    int OnSysMSGHandle(_zTMSG msg) override;
    // The background of view 0: the right side, the divider and the left list's area.
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

private:
    void ShowTabsBack(KJScreenImage* img, const _zTRECT* clip);

    UIStatic* m_mainStatic = nullptr;
    MainTop* m_tabBar = nullptr;
    UIButton* m_rightArrow = nullptr;
    UIButton* m_leftArrow = nullptr;
    int32_t m_viewState = MAINSTATE_TABS;
};
