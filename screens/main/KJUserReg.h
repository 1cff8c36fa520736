// The registration and login screen: a full-screen board standing in place of the main screen,
// for the login form, the automatic registration of a new device and the account variants. Made
// only by KJGStatus::GotoReg, owned by the global state and deleted through
// MSG_DELETE_REGISTRATION. Built on the thread of the switch; then dispatcher thread, screen lock
// held.
#pragma once

#include "core/IUserRegScreen.h"
#include "core/SysMSGInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>

enum : uint8_t {
    REGTYPE_START = 0,
    REGTYPE_SWITCH_USER = 1,
    REGTYPE_EDIT_PASSWORD = 2,
    REGTYPE_EDIT_MOBILE = 3
};

enum : uint16_t {
    REGSTATE_REG_FORM = 1,
    REGSTATE_PWD_FORM = 5,
    REGSTATE_LOGIN_FORM = 7,
    REGSTATE_AUTO_REG = 11,
    REGSTATE_MOBILE_FORM = 15,
    REGSTATE_NONE = 19
};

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

class KJUserReg : public UIBoard, public UIUserMsgHandle, public SysMSGInterface,
                  public IUserRegScreen {
public:
    static constexpr uint32_t kBoardId = 3088;
    static constexpr uint8_t kNoSavedMode = 0xFF;

    // switchPos 1 with type 0: the automatic registration, which starts at once. A non-null
    // idText (with a nonzero switchPos) is the user id in decimal.
    KJUserReg(uint8_t type, int32_t switchPos, const kjchar* idText);
    ~KJUserReg() override;

    int GoAutoLog() override;
    void SendLoginMsg() override;

    int OnUserMSGHandle(_zTMSG msg) override;
    int OnSysMSGHandle(_zTMSG msg) override;

    uint16_t GetState() const { return m_state; }
    uint32_t GetUserID() const { return m_userId; }
    // The network-use mode found when a switch-user board was made, or kNoSavedMode.
    uint8_t GetSavedNetMode() const { return m_savedNetMode; }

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

    uint16_t FirstState() const;

    kjchar m_userIdText[kIdUnits] = {};
    uint32_t m_userId = 0;
    char m_password[kPasswordBytes] = {};
    char m_mobile[kMobileBytes] = {};
    uint16_t m_state = REGSTATE_NONE;
    uint8_t m_type;
    int32_t m_switchPos;
    uint8_t m_savedNetMode = kNoSavedMode;
};
