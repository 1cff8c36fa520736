// The registration and login screen: a full-screen board standing in place of the main screen,
// for the login form, the automatic registration of a new device and the account variants. Made
// only by KJGStatus::GotoReg, owned by the global state and deleted through
// MSG_DELETE_REGISTRATION. Built on the thread of the switch; then dispatcher thread, screen lock
// held.
#pragma once

#include "core/IUserRegScreen.h"
#include "core/SysMSGInterface.h"
#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>
#include <string>

class KJResImage;
class SelNetBoard;
class UIButton;
class UICheckBox;
class UICheckBoxHL;
class UIFlash;
class UIListBox;
class UIMessage;
class UIStatic;
class UIStatus;

enum : uint8_t {
    REGTYPE_START = 0,
    REGTYPE_SWITCH_USER = 1,
    REGTYPE_EDIT_PASSWORD = 2,
    REGTYPE_EDIT_MOBILE = 3
};

enum : uint16_t {
    REGSTATE_REG_FORM = 1,
    REGSTATE_REG_SENDING = 2,
    REGSTATE_REG_DONE = 3,
    REGSTATE_REG_FAILED = 4,
    REGSTATE_PWD_FORM = 5,
    REGSTATE_EDIT_DONE = 6,
    REGSTATE_LOGIN_FORM = 7,
    REGSTATE_LOGIN_SENDING = 8,
    REGSTATE_LOGIN_FAILED = 10,
    REGSTATE_AUTO_REG = 11,
    REGSTATE_AUTO_REG_DONE = 12,
    REGSTATE_PWD_SENDING = 13,
    REGSTATE_PWD_FAILED = 14,
    REGSTATE_MOBILE_FORM = 15,
    REGSTATE_MOBILE_SENDING = 16,
    REGSTATE_MOBILE_FAILED = 17,
    REGSTATE_NONE = 19
};

// The board's own note that the user left a text field (p1 the key, p2 and p3 as received).
constexpr uint32_t BMSG_FIELD_MOVED = 0x3;

// Why a login failed, as the login failure state keeps it in the status byte.
enum : uint8_t {
    LOGINFAIL_NONE = 0,
    LOGINFAIL_OTHER = 0xF0,
    LOGINFAIL_BAD_PASSWORD = 0xF1,
    LOGINFAIL_NO_USER = 0xF2,
    LOGINFAIL_REJECTED = 0xF4,
    LOGINFAIL_UNKNOWN_ID = 0xF8
};

// The message box a login failure shows: its style and the number of its text, taken from the
// tip table when fromTips is set, else from the text table.
struct KJLoginFailBox {
    uint16_t style;
    bool fromTips;
    uint16_t text;
};

class KJUserReg : public UIBoard, public ShowInterface, public UIUserMsgHandle,
                  public SysMSGInterface, public IUserRegScreen {
public:
    static constexpr uint32_t kBoardId = 3088;
    static constexpr uint8_t kNoSavedMode = 0xFF;
    static constexpr uint8_t kNoField = 0xFF;
    static constexpr uint32_t kOkId = 2005;
    static constexpr uint32_t kBackId = 2006;
    static constexpr uint32_t kSwitchClicked = 2012;
    static constexpr uint32_t kSwitchId = 2015;
    static constexpr uint32_t kIdListId = 2016;
    static constexpr uint32_t kOfflineBoxId = 5506;
    static constexpr uint32_t kArrowId = 7122;
    // Key mask bits: which of the board's keys are live in a state.
    static constexpr uint16_t KEYS_OK = 1;
    static constexpr uint16_t KEYS_BACK = 2;
    static constexpr uint16_t KEYS_SWITCH = 8;
    static constexpr uint16_t KEYS_OFFLINE = 16;
    // Validation flags of the status byte while a form is shown.
    static constexpr uint8_t CHECK_SHORT = 2;
    static constexpr uint8_t CHECK_DIFFER = 4;
    static constexpr uint8_t CHECK_BAD_MOBILE = 8;
    static constexpr uint8_t CHECK_PASSWORDS_OK = 16;
    static constexpr uint8_t CHECK_MOBILE_OK = 32;

    // switchPos 1 with type 0: the automatic registration, which starts at once. A non-null
    // idText (with a nonzero switchPos) is the user id in decimal.
    KJUserReg(uint8_t type, int32_t switchPos, const kjchar* idText);
    ~KJUserReg() override;

    int GoAutoLog() override;
    // The automatic registration with the password made last. The restart after the chooser
    // sends it unchanged: the worker sends the dropped request again with the password the
    // protocol holds, and the stored record must get the one the account was made with.
    void SendAutoLog();
    void SendLoginMsg() override;

    // Enters a state; REGSTATE_NONE changes nothing.
    void Init(uint16_t state);
    // Keys and the pointer from the root board.
    int MSGHandle(_zTMSG msg) override;
    // Control notifications that climbed to the root board.
    int OnUserMSGHandle(_zTMSG msg) override;
    // Answers of the network side, the fields' focus and change notes, the clock.
    int OnSysMSGHandle(_zTMSG msg) override;
    // The background's painting: the grey form and the state's texts and frames.
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

    // The busy animation: text null shows Text 118.
    void StartFlashReg(const kjchar* text);
    void StopFlashReg();
    void DeleteFlashReg();
    // Unfocuses and hides the managed fields; none is managed afterwards.
    void SetAllEditorFalse();

    // The whole form's check when OK is pressed (nonzero: it may be sent), and one field's
    // check when the user leaves it.
    int GetEditorData();
    void GetEditorData(uint8_t field);
    // Hints 2 to 4 from the status byte.
    void SetEditorHintStu();
    // The stored-id drop-down of the login form.
    void AddListBox();
    void DeleteAddListBox();

    uint16_t GetState() const { return m_state; }
    uint16_t GetKeyMask() const { return m_keyMask; }
    uint8_t GetStatusByte() const { return m_status; }
    uint8_t GetFieldCount() const { return m_fieldCount; }
    uint8_t GetFocusField() const { return m_focusField; }
    int GetSwitchPos() const { return m_switchPos; }
    int IsDropDownOpen() const { return m_dropDown; }
    const char* GetPassword() const { return m_password; }
    const char* GetMobile() const { return m_mobile; }
    const kjchar* GetUserIdText() const { return m_userIdText; }
    uint32_t GetUserID() const { return m_userId; }
    // The network-use mode found when a switch-user board was made, or kNoSavedMode.
    uint8_t GetSavedNetMode() const { return m_savedNetMode; }
    // The access-point chooser while it is open.
    SelNetBoard* GetNetSel() const { return m_netSel; }
    // The access point the chooser last connected with: 1 CMWAP, 2 CMNET, 0 none.
    int GetAccessPoint() const { return m_accessPoint; }

    // The number behind an automatic registration's password: three to ten digits.
    static uint32_t AutoPassword(uint32_t random);

    // The account rules of the login and registration forms.
    static constexpr size_t kMinPassword = 3;
    static constexpr size_t kMaxPassword = 16;
    static constexpr uint32_t kMinUserId = 10000;
    // A typed user id: 1 and *id set when the text is all digits and its value, read in 64 bits,
    // lies in 10000..4294967295; else 0 and *id untouched.
    static int ParseUserId(const kjchar* text, uint32_t* id);
    // A password as the network side takes it: 1 and out (kPasswordBytes) filled with its bytes
    // and a zero when it holds kMinPassword..kMaxPassword printable ASCII characters; else 0 and
    // out emptied. Other characters would turn into other bytes and collide.
    static int MakePassword(const kjchar* text, char* out);
    // Password and confirmation agree: both non-empty, equal and acceptable; out as MakePassword.
    static int LogPwdConfirm(const kjchar* password, const kjchar* confirm, char* out);
    // The failure code of an ANS_ERROR answering a login (p1 error code, p2 failed request).
    static uint8_t LoginFailCode(uint32_t error, uint32_t request);
    static KJLoginFailBox LoginFailBox(uint8_t code);
    // An offline login checked against the stored user record: LOGINFAIL_NONE when the record
    // holds this id and password, else LOGINFAIL_UNKNOWN_ID or LOGINFAIL_BAD_PASSWORD.
    static uint8_t OfflineLoginFailure(uint32_t id, const char* password);

private:
    static constexpr size_t kIdUnits = 11;
    static constexpr size_t kPasswordBytes = 17;
    static constexpr size_t kMobileBytes = 12;
    static constexpr size_t kTextUnits = 17;
    static constexpr size_t kMobileUnits = 12;
    static constexpr int kHints = 5;

    uint16_t FirstState() const;
    void MakeControls();
    UIButton* NewButton(uint32_t id, uint32_t normal, uint32_t focused, uint32_t next);
    bool Live(uint16_t key) const { return (m_keyMask & key) != 0; }
    bool Managed(uint8_t field) const { return field < m_fieldCount; }
    std::u16string FieldText(uint8_t field) const;
    void SetHint(int line, const kjchar* text);
    void SetBackCaption(int16_t text);
    void BackCaptionByField();
    void RestoreNetMode();
    void Leave();
    void Quit();
    void LeaveByBack();
    void SendSelf(uint32_t id, uintptr_t p1, uintptr_t p2 = 0, uintptr_t p3 = 0);
    void ClearForm();
    // hide 0: the fields stay visible. None is managed afterwards.
    void UnfocusFields(int hide);
    // Back empties the current field when it holds text; true when it did.
    bool ClearCurrentField();
    void SwitchForm(int32_t position, uint16_t state);
    void ShowBox(uint8_t style, const kjchar* text);
    void CloseBox();

    // Input.
    int KeyUp(_zTMSG msg);
    int Select(_zTMSG msg);
    int PenUp(_zTMSG msg);
    int RingUp(_zTMSG msg);
    int RingDown(_zTMSG msg);
    void LeaveField(uint8_t field, _zTMSG msg);
    void EnterField(uint8_t field);
    void BlurSwitchAndBox();
    void ToggleDropDown();
    int ByState(_zTMSG msg);
    int Answer(_zTMSG msg);
    // NAV_NETSEL_CLOSED: the chooser away, then its outcome.
    int NetSelClosed(_zTMSG msg);

    // The groups of the states.
    void LoginInit();
    void LoginStdShow(KJScreenImage* img);
    int ApplyLoginProc(_zTMSG msg);
    void LogingReqInit();
    int LoginProcessingProc(_zTMSG msg);
    void LogSuccInit();
    void LogSuccStdShow(KJScreenImage* img);
    int LoginSuccProc(_zTMSG msg);
    void LogFailInit();
    int LoginFailProc(_zTMSG msg);
    void ApplyLandInit();
    void ApplyLandStdShow(KJScreenImage* img);
    int ApplyLandProc(_zTMSG msg);
    void OfflineLogin();
    void LandReqInit();
    int LandProcessingProc(_zTMSG msg);
    void LandFailInit();
    int LandFailProc(_zTMSG msg);
    void BackToLoginForm();
    void AutoLogInit();
    void AutoLogingStdShow(KJScreenImage* img);
    int AutoLogingProc(_zTMSG msg);
    int AutoLogAnswer(_zTMSG msg);
    void LogModifyInit();
    void LogModifyStdShow(KJScreenImage* img);
    int LoginModifyProc(_zTMSG msg);
    int ModifyAnswer(_zTMSG msg);
    void InfoModifySuccInit();
    void InfoModifySuccStdShow(KJScreenImage* img);
    int InfoModifySuccProc(_zTMSG msg);
    // The account page: id, nickname, password (masked unless shown in the clear), and the
    // mobile number when asked.
    void DrawAccount(KJScreenImage* img, int16_t title, bool clearPassword, bool mobile);
    // Id, nickname and password texts from the user record.
    void TakeAccount();
    void StateShow(KJScreenImage* img);

    int CheckPasswordForm();
    void CheckMobile(uint8_t field, bool strict, int* passed);
    int CheckLoginForm();
    void TakeMobile(const std::u16string& text);

    KJResImage* m_switchImages[3] = {};
    UIStatic* m_background = nullptr;
    UIButton* m_ok = nullptr;
    UIButton* m_back = nullptr;
    UIMessage* m_msgBox = nullptr;
    UIStatus* m_hints[kHints] = {};
    UIFlash* m_flash = nullptr;
    UICheckBox* m_offlineBox = nullptr;
    UICheckBoxHL* m_switch = nullptr;
    UIButton* m_arrow = nullptr;
    UIListBox* m_idList = nullptr;
    SelNetBoard* m_netSel = nullptr;

    uint8_t m_focusField = kNoField;
    uint8_t m_fieldCount = 0;
    kjchar m_passwordText[kTextUnits] = {};
    kjchar m_confirmText[kTextUnits] = {};
    // Also the stored contact text, which may be longer than a typed number.
    kjchar m_mobileText[kTextUnits] = {};
    uint32_t m_userId = 0;
    kjchar m_userIdText[kIdUnits] = {};
    kjchar m_nickText[kTextUnits] = {};
    char m_password[kPasswordBytes] = {};
    char m_mobile[kMobileBytes] = {};
    uint16_t m_state = REGSTATE_NONE;
    uint16_t m_keyMask = 0;
    uint8_t m_type;
    uint8_t m_status = 0;
    int32_t m_switchPos;
    int m_fullRedraw = 0;
    int m_flashRunning = 0;
    int m_offline = 0;
    int m_accessPoint = 0;
    uint8_t m_dropDown = 0;
    uint8_t m_savedNetMode = kNoSavedMode;
    // The status line panels keep the pointers they are given.
    kjchar m_empty[1] = {};
};
