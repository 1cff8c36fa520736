// The full-screen settings board in one of its modes: four two-choice switches (reading font,
// storage place, access point, automatic login) saved to the private settings and the settings
// record by the left soft key; the help topics beside the chosen topic's page; or the form that
// recommends the reader to a friend by name and mobile number. Made and deleted by the main
// screen; the system-message receiver while it is open.
// Dispatcher thread (SetTimerHL: the clock work), screen lock held.
#pragma once

#include "core/SysMSGInterface.h"
#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>
#include <memory>

class KJAccountFrame;
class KJEditor;
class KJMain;
class UICheckBoxHL;
class UIList;
class UIStatus;

enum : int16_t {
    HIGHLEVEL_SETTINGS = 0,
    HIGHLEVEL_HELP = 1,
    HIGHLEVEL_RECOMMEND = 2,
};

class HighLevel : public UIBoard, public UIUserMsgHandle, public SysMSGInterface,
                  public ShowInterface {
public:
    static constexpr uint32_t kBoardId = 5101;
    static constexpr int kSwitches = 4;
    static constexpr uint32_t kSwitchIds[kSwitches] = {5621, 5622, 5623, 5625};
    static constexpr uint32_t BMSG_FOCUS_FIRST_SWITCH = 0x2158;
    static constexpr uint32_t BMSG_FOCUS_LAST_SWITCH = 0x2159;
    static constexpr uint32_t kTopicListId = 5269;
    static constexpr int kHelpPanels = 17;
    static constexpr uint8_t kNameField = 0;
    static constexpr uint8_t kNumberField = 1;
    static constexpr int kFormLabels = 4;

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
    UIList* GetTopics() const { return m_topics; }
    // The help page shown (1, 2, 3, 5, 6 or 7), 0 before the first.
    int GetHelpPage() const { return m_page; }
    // Panel slot i in page order, null until its page was first shown.
    UIStatus* GetHelpPanel(int i) const { return m_panel[i]; }
    // The recommend form's status tip, 0 while none shows; whether one is being sent.
    int16_t GetStatusTip() const { return m_statusTip; }
    bool Pending() const { return m_sent != 0; }

    int MSGHandle(_zTMSG msg) override;
    int OnUserMSGHandle(_zTMSG msg) override;
    int OnSysMSGHandle(_zTMSG msg) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

private:
    void Setup();
    void Save();
    void Close();
    void AddTopics();
    void ShowTopic(int16_t index);
    void ShowHelpPage(int page);
    void OnTopicMsg(_zTMSG msg);
    void RecommendFriend();
    void AddFormLabels();
    void Confirm();
    void SetStatusTip(int16_t tip);
    void Answered(int16_t tip);
    void FollowFocusedField();
    void OnRightButton();
    void DrawForm(KJScreenImage* img) const;

    std::unique_ptr<KJAccountFrame> m_frame;
    KJMain* m_main;
    int16_t m_mode;
    UICheckBoxHL* m_switch[kSwitches] = {};
    UIStatus* m_label[kSwitches] = {};
    UIStatus* m_saved = nullptr;
    UIList* m_topics = nullptr;
    UIStatus* m_panel[kHelpPanels] = {};
    int m_page = 0;
    uint32_t m_accountMode = 0;
    KJEditor* m_editor = nullptr;
    int m_sent = 0;
    int16_t m_statusTip = 0;
    UIStatus* m_hint[2] = {};
    UIStatus* m_form[kFormLabels] = {};
};
