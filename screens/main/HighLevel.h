// The full-screen settings board: four two-choice switches (reading font, storage place, access
// point, automatic login) saved to the private settings and the settings record by the left soft
// key. Made and deleted by the main screen; the system-message receiver while it is open.
// Dispatcher thread (SetTimerHL: the clock work), screen lock held.
#pragma once

#include "core/SysMSGInterface.h"
#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>
#include <memory>

class KJAccountFrame;
class KJMain;
class UICheckBoxHL;
class UIStatus;

enum : int16_t {
    HIGHLEVEL_SETTINGS = 0,
};

class HighLevel : public UIBoard, public UIUserMsgHandle, public SysMSGInterface,
                  public ShowInterface {
public:
    static constexpr uint32_t kBoardId = 5101;
    static constexpr int kSwitches = 4;
    static constexpr uint32_t kSwitchIds[kSwitches] = {5621, 5622, 5623, 5625};
    static constexpr uint32_t BMSG_FOCUS_FIRST_SWITCH = 0x2158;
    static constexpr uint32_t BMSG_FOCUS_LAST_SWITCH = 0x2159;

    // main (not owned) gets the receiver role back on leaving.
    HighLevel(KJMain* main, int16_t mode);
    ~HighLevel() override;
    HighLevel(const HighLevel&) = delete;
    HighLevel& operator=(const HighLevel&) = delete;

    // The clock record {MSG_CLOCK_TICK, minute, hour}.
    void SetTimerHL(_zTMSG clock);

    int16_t GetMode() const { return m_mode; }
    UICheckBoxHL* GetSwitch(int i) const { return m_switch[i]; }
    bool SavedShown() const;
    KJAccountFrame* Frame() const { return m_frame.get(); }

    int MSGHandle(_zTMSG msg) override;
    int OnUserMSGHandle(_zTMSG msg) override;
    int OnSysMSGHandle(_zTMSG msg) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

private:
    void Setup();
    void Save();
    void Close();

    std::unique_ptr<KJAccountFrame> m_frame;
    KJMain* m_main;
    int16_t m_mode;
    UICheckBoxHL* m_switch[kSwitches] = {};
    UIStatus* m_label[kSwitches] = {};
    UIStatus* m_saved = nullptr;
};
