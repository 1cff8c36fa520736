// The main screen of the logged-in reader: no board itself, it puts its parts on the root board
// and is the root board's user-message handler and the default system-message receiver. Made
// only by KJGStatus::GotoMain, owned by the global state and deleted through MSG_DELETE_MAIN
// after the root board was emptied. Dispatcher thread (SetTime: GUI thread), screen lock held.
#pragma once

#include "core/IMainScreen.h"
#include "core/SysMSGInterface.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>

class UIButton;

class KJMain : public UIUserMsgHandle, public SysMSGInterface, public IMainScreen {
public:
    static constexpr uint32_t kRightArrowId = 5563;
    static constexpr uint32_t kLeftArrowId = 5564;

    // flag 0: the account screen of type 1 opens over the main screen at once.
    explicit KJMain(int32_t flag);
    ~KJMain() override;
    KJMain(const KJMain&) = delete;
    KJMain& operator=(const KJMain&) = delete;

    void SetTime(_zTMSG clock) override;
    void SetMenuVisiable(int visible) override;
    void LoadMagFailedTiShi() override;
    void SetXiaXin() override;

    // Every notification and system message ends here: consumed.
    int OnUserMSGHandle(_zTMSG msg) override;
    int OnSysMSGHandle(_zTMSG msg) override;

private:
    UIButton* m_rightArrow = nullptr;
    UIButton* m_leftArrow = nullptr;
};
