#include "screens/main/KJUserReg.h"

#include "core/INetEntry.h"
#include "core/KJGStatus.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "core/kjstr.h"
#include "net/KJNetDef.h"

#include <cstdio>
#include <cstring>
#include <random>

namespace {
constexpr _zTSIZE kBoardSize{240, 320};
} // namespace

KJUserReg::KJUserReg(uint8_t type, int32_t switchPos, const kjchar* idText)
    : UIBoard(kBoardId, 0, 0, {0, 0, 0, 0}, 0), m_type(type), m_switchPos(switchPos) {
    if (switchPos != 0 && idText != nullptr) {
        kjstrcpy(m_userIdText, idText, kIdUnits);
        m_userId = KJW2I(m_userIdText, 10);
    }
    uint16_t first = FirstState();
    if (type == REGTYPE_SWITCH_USER || (switchPos != 0 && type != REGTYPE_START)) {
        _zTTULVEINI* ini = KJGStatus::GetInst()->GetTulveIni();
        m_savedNetMode = ini->netMode;
        ini->netMode = NETMODE_NONE;
    }
    AdjustArea(kBoardSize);
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    UIBoard* root = UIBoard::GetGlobalBoard();
    root->SetUserMsgHandle(this);
    root->AddUI({0, 0}, this, 1, 1);
    m_state = first;
    if (switchPos != 0 && type == REGTYPE_START) {
        GoAutoLog();
    }
}

KJUserReg::~KJUserReg() {
    RemoveAllUI();
    m_state = REGSTATE_NONE;
}

uint16_t KJUserReg::FirstState() const {
    if (m_switchPos != 0) {
        return m_type == REGTYPE_START ? REGSTATE_AUTO_REG : REGSTATE_REG_FORM;
    }
    switch (m_type) {
    case REGTYPE_EDIT_PASSWORD:
        return REGSTATE_PWD_FORM;
    case REGTYPE_EDIT_MOBILE:
        return REGSTATE_MOBILE_FORM;
    default:
        return REGSTATE_LOGIN_FORM;
    }
}

uint32_t KJUserReg::AutoPassword(uint32_t random) {
    random &= 0x7FFFFFFFu;
    return random < 100 ? random + 123 : random;
}

// The account's password must not be guessable from the time of the registration: it comes
// from the system's random source.
int KJUserReg::GoAutoLog() {
    std::random_device source;
    snprintf(m_password, sizeof(m_password), "%u",
             static_cast<unsigned>(AutoPassword(static_cast<uint32_t>(source()))));
    if (INetEntry* net = INetEntry::Installed()) {
        net->SetUserData(LOGINKIND_AUTO, m_userId, m_password, m_mobile);
    }
    return 1;
}

int KJUserReg::ParseUserId(const kjchar* text, uint32_t* id) {
    if (text == nullptr || text[0] == 0) {
        return 0;
    }
    uint64_t value = 0;
    for (size_t i = 0; text[i] != 0; ++i) {
        if (text[i] < u'0' || text[i] > u'9' || i >= kIdUnits - 1) {
            return 0;
        }
        value = value * 10 + static_cast<uint64_t>(text[i] - u'0');
    }
    if (value < kMinUserId || value > UINT32_MAX) {
        return 0;
    }
    *id = static_cast<uint32_t>(value);
    return 1;
}

int KJUserReg::MakePassword(const kjchar* text, char* out) {
    memset(out, 0, kPasswordBytes);
    if (text == nullptr) {
        return 0;
    }
    size_t length = 0;
    for (; text[length] != 0; ++length) {
        if (length >= kMaxPassword || text[length] < 0x20 || text[length] > 0x7E) {
            memset(out, 0, kPasswordBytes);
            return 0;
        }
        out[length] = static_cast<char>(text[length]);
    }
    if (length < kMinPassword) {
        memset(out, 0, kPasswordBytes);
        return 0;
    }
    return 1;
}

int KJUserReg::LogPwdConfirm(const kjchar* password, const kjchar* confirm, char* out) {
    memset(out, 0, kPasswordBytes);
    if (kjstrcmp(password, confirm) == 0) {
        return 0;
    }
    return MakePassword(password, out);
}

uint8_t KJUserReg::LoginFailCode(uint32_t error, uint32_t request) {
    if (request == NETERR_ID_REJECTED) {
        return LOGINFAIL_REJECTED;
    }
    if (request != REQ_ACCOUNT) {
        return LOGINFAIL_OTHER;
    }
    switch (error) {
    case NETERR_LOGIN_BAD_PASSWORD:
        return LOGINFAIL_BAD_PASSWORD;
    case NETERR_LOGIN_NO_USER_4:
    case NETERR_LOGIN_NO_USER_5:
        return LOGINFAIL_NO_USER;
    default:
        return LOGINFAIL_OTHER;
    }
}

KJLoginFailBox KJUserReg::LoginFailBox(uint8_t code) {
    switch (code) {
    case LOGINFAIL_REJECTED:
        return {0x26, true, 201};
    case LOGINFAIL_BAD_PASSWORD:
        return {0x42, false, 97};
    case LOGINFAIL_NO_USER:
        return {0x42, false, 101};
    case LOGINFAIL_UNKNOWN_ID:
        return {0x42, false, 144};
    default:
        return {0x42, false, 135};
    }
}

// The whole stored password must match: a longer stored one is never a prefix match.
uint8_t KJUserReg::OfflineLoginFailure(uint32_t id, const char* password) {
    _zBaseUserInof stored{};
    KJUserInfo::GetInst()->GetBasicUserInfo(stored);
    if (stored.userId == 0 || stored.userId != id) {
        return LOGINFAIL_UNKNOWN_ID;
    }
    if (strncmp(stored.password, password, sizeof(stored.password)) != 0) {
        return LOGINFAIL_BAD_PASSWORD;
    }
    return LOGINFAIL_NONE;
}

void KJUserReg::SendLoginMsg() {
    if (INetEntry* net = INetEntry::Installed()) {
        net->SetUserData(LOGINKIND_REGISTER, m_userId, m_password, m_mobile);
    }
}

// The forms take their notifications and answers; none is built on this board.
int KJUserReg::OnUserMSGHandle(_zTMSG /*msg*/) {
    return 0;
}

int KJUserReg::OnSysMSGHandle(_zTMSG /*msg*/) {
    return 0;
}
