// The full-screen top-up and subscription screen, one page per mode: SMS monthly subscription and
// SMS top-up (with their choice of amount), card top-up (card number and password fields), the
// cancellation of an SMS or an account subscription, the subscription by account, and an
// information page. The left soft key confirms the mode's action, the answers come back as
// prompts. Made and deleted by the main screen; the system-message receiver while it is open.
// Dispatcher thread (SetTimerAddMoney: the clock work), screen lock held.
#pragma once

#include "core/SysMSGInterface.h"
#include "core/KJUserInfo.h"
#include "screens/main/KJTopUpPrompt.h"
#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>
#include <memory>

class KJAccountFrame;
class KJEditor;
class KJMain;
class UICheckBox;
class UIMessage;

enum : int16_t {
    ADDMONEY_SMS_MONTHLY = 0,
    ADDMONEY_SMS_TOPUP = 1,
    ADDMONEY_CARD_TOPUP = 2,
    ADDMONEY_SMS_MONTHLY_CANCEL = 3,
    ADDMONEY_VIP_APPLY = 4,
    ADDMONEY_VIP_CANCEL = 5,
    ADDMONEY_INFO_ONLY = 6,
};

class AddMoney : public UIBoard, public UIUserMsgHandle, public SysMSGInterface,
                 public ShowInterface {
public:
    static constexpr uint32_t kBoardId = 5151;
    static constexpr uint32_t kChoiceId = 5505;
    static constexpr int32_t kBoxTag = 7100;
    static constexpr uint8_t kCardField = 0;
    static constexpr uint8_t kPasswordField = 1;
    static constexpr int32_t kCardDigits = 11;

    // main (not owned) gets the receiver role back on leaving.
    AddMoney(KJMain* main, int16_t mode);
    ~AddMoney() override;
    AddMoney(const AddMoney&) = delete;
    AddMoney& operator=(const AddMoney&) = delete;

    // The clock record {MSG_CLOCK_TICK, minute, hour}; muted while a box is up.
    void SetTimerAddMoney(_zTMSG clock);
    // Nonzero show keeps text (not copied) as the tip; 0 takes a shown tip down.
    void AddTiShi(int show, const kjchar* text);
    // A modal box with text, or with the card top-up confirmation when text is null.
    void AddMessageBox(const kjchar* text);

    int16_t GetMode() const { return m_mode; }
    const kjchar* GetTip() const { return m_tipShown != 0 ? m_tip : nullptr; }
    UIMessage* GetMessageBox() const { return m_box; }
    UICheckBox* GetChoice() const { return m_choice; }
    KJAccountFrame* Frame() const { return m_frame.get(); }

    int MSGHandle(_zTMSG msg) override;
    int OnUserMSGHandle(_zTMSG msg) override;
    int OnSysMSGHandle(_zTMSG msg) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

private:
    void Refresh();
    void AddChoice();
    void AddFields();
    // Both fields shown again (empty), the focus on the card field then on the password field.
    void FieldsBack();
    void CloseBox();
    void OnRightButton();
    void OnLeftButton();
    int16_t Refusal() const;
    bool Act();
    void PostOrder(uint8_t operation, uint16_t choice);
    bool PostCard();
    static bool PostRequest(uint32_t id);
    void ShowPrompt(const _zTMSG& answer);
    void DrawPage(KJScreenImage* img) const;
    void DrawTip(KJScreenImage* img) const;

    std::unique_ptr<KJAccountFrame> m_frame;
    KJMain* m_main;
    int16_t m_mode;
    UICheckBox* m_choice = nullptr;
    KJEditor* m_editor = nullptr;
    uint32_t m_userId = 0;
    UIMessage* m_box = nullptr;
    int m_tipShown = 0;
    const kjchar* m_tip = nullptr;
    _GET_BALANCE_ACK m_account{};
    kjchar m_boxText[KJTopUpPrompt::kBoxUnits] = {};
};
