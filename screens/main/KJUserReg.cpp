#include "screens/main/KJUserReg.h"

#include "core/INetEntry.h"
#include "core/KJGStatus.h"
#include "core/KJTulVe.h"
#include "core/kjstr.h"

#include <cstdio>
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
        m_savedNetMode = KJGStatus::GetInst()->ChangeTulveIni([](_zTTULVEINI& ini) {
            uint8_t saved = ini.netMode;
            ini.netMode = NETMODE_NONE;
            return saved;
        });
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
