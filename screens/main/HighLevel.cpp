#include "screens/main/HighLevel.h"

#include "core/INetEntry.h"
#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJQueue.h"
#include "core/KJResImage.h"
#include "core/KJScreenImage.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "net/KJNetDef.h"
#include "screens/main/KJAccountFrame.h"
#include "screens/main/KJMain.h"
#include "screens/main/KJNavID.h"
#include "ui/UICheckBoxHL.h"
#include "ui/UIMsgID.h"
#include "ui/UIStatus.h"

namespace {
constexpr int16_t kTitleText = 47;
constexpr int16_t kSavedTip = 7;
constexpr uint32_t kRequestPriority = 3;
constexpr uint32_t kLeftPicture = 248;
constexpr _zTFONT kTitleFont{14, {17, 17, 17, 0}};
constexpr _zTFONT kLabelFont{12, {17, 17, 17, 0}};
constexpr _zTFONT kSavedFont{12, {255, 0, 0, 0}};
constexpr _zTSIZE kSwitchSize{120, 20};
const kjchar kCmwap[] = {'C', 'M', 'W', 'A', 'P', 0};
const kjchar kCmnet[] = {'C', 'M', 'N', 'E', 'T', 0};

struct SwitchRow {
    int16_t label;
    _zTSIZE labelSize;
    _zTPOINT labelAt;
    _zTPOINT at;
    int16_t back;
};
constexpr SwitchRow kRows[HighLevel::kSwitches] = {
    {54, {70, 25}, {96, 56}, {66, 76}, KEY_LEFT},
    {55, {70, 25}, {96, 106}, {66, 124}, KEY_UP},
    {56, {70, 25}, {96, 156}, {66, 174}, KEY_UP},
    {58, {96, 25}, {86, 206}, {66, 224}, KEY_UP},
};

kjchar* Text(int16_t n) { return const_cast<kjchar*>(KJGStatus::GetInst()->GetText(n)); }
kjchar* Tip(int16_t n) { return const_cast<kjchar*>(KJGStatus::GetInst()->GetTiShi(n)); }
KJResImage* Skin(uint32_t i) { return KJGStatus::GetInst()->GetMainRes()->GetImage(i); }

UIStatus* NewStatus(_zTSIZE size, kjchar* text, _zTFONT font) {
    auto* label = new UIStatus(size);
    label->AddStatus(text, nullptr);
    label->SetFont(font, _zTFONT{12, {0, 0, 0, 0}});
    label->SetDisable(0);
    return label;
}

// The stored positions as switch indexes; a storage byte of 0 chooses neither half.
void StoredIndexes(int16_t (&index)[HighLevel::kSwitches]) {
    const _zTPRIVATEINI priv = KJUserInfo::GetInst()->GetPrivateIni();
    const _zTTULVEINI ini = KJGStatus::GetInst()->GetTulveIni();
    index[0] = static_cast<int16_t>(priv.fontStep);
    index[1] = static_cast<int16_t>(ini.storageLocation - 1);
    index[2] = static_cast<int16_t>((ini.accessPoint + 1) & 1);
    index[3] = static_cast<int16_t>(priv.autoLogin != 0 ? 0 : 1);
}
} // namespace

HighLevel::HighLevel(KJMain* main, int16_t mode)
    : UIBoard(kBoardId, 0, 0, _zTCOLOR{0, 0, 0, 0}, 1), m_main(main), m_mode(mode) {
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    AdjustArea(_zTSIZE{240, 320});
    m_frame = std::make_unique<KJAccountFrame>(this, this);
    m_frame->ShowLeft(0);
    if (mode == HIGHLEVEL_SETTINGS) {
        Setup();
    }
    SetUserMsgHandle(this);
    if (INetEntry* net = INetEntry::Installed()) {
        net->PostMsg(REQ_BALANCE, 0, 0, kRequestPriority);
    }
}

HighLevel::~HighLevel() {
    RemoveAllUI();
    for (int i = 0; i < kSwitches; ++i) {
        delete m_switch[i];
        delete m_label[i];
    }
    delete m_saved;
}

void HighLevel::Setup() {
    int16_t index[kSwitches] = {};
    StoredIndexes(index);
    const kjchar* choices[kSwitches][2] = {
        {Text(7), Text(5)}, {Text(59), Text(60)}, {kCmwap, kCmnet}, {Text(61), Text(62)}};
    for (int i = 0; i < kSwitches; ++i) {
        const SwitchRow& row = kRows[i];
        m_label[i] = NewStatus(row.labelSize, Text(row.label), kLabelFont);
        AddUI(row.labelAt, m_label[i], 0, 1);
        m_switch[i] = new UICheckBoxHL(kSwitchIds[i], kSwitchSize);
        m_switch[i]->Add(Skin(214), Skin(212), Skin(215), choices[i][0], choices[i][1]);
        m_switch[i]->SetIndex(index[i]);
        m_switch[i]->SetForwardKey(row.back);
        m_switch[i]->SetNextKey(KEY_DOWN);
        AddUI(row.at, m_switch[i], 0, 1);
    }
    SetFocusToUI(m_switch[0], 1);
}

bool HighLevel::SavedShown() const { return m_saved != nullptr && m_saved->IsVisible() != 0; }

// Each field is stored as the switch stands, changed or not.
void HighLevel::Save() {
    KJUserInfo* user = KJUserInfo::GetInst();
    const int16_t font = m_switch[0]->GetIndex();
    user->ChangePrivateIni([font](_zTPRIVATEINI& p) { p.fontStep = static_cast<uint8_t>(font); });
    user->WritePrivateIni();
    const auto storage = static_cast<uint8_t>(m_switch[1]->GetIndex() + 1);
    const auto access = static_cast<uint8_t>(m_switch[2]->GetIndex() + 1);
    KJGStatus* status = KJGStatus::GetInst();
    status->ChangeTulveIni([storage, access](_zTTULVEINI& ini) {
        ini.storageLocation = storage;
        ini.accessPoint = access;
    });
    status->SetNetType(static_cast<char>(access));
    const uint32_t autoLogin = m_switch[3]->GetIndex() == 0 ? 1 : 0;
    user->ChangePrivateIni([autoLogin](_zTPRIVATEINI& p) { p.autoLogin = autoLogin; });
    user->WritePrivateIni();
    status->WriteTulveIni();
    if (m_saved == nullptr) {
        m_saved = NewStatus(_zTSIZE{100, 50}, Tip(kSavedTip), kSavedFont);
        AddUI({96, 260}, m_saved, 0, 1);
    }
    m_saved->SetVisible(1, 1);
    m_frame->ShowLeft(0);
    SetFocusToUI(m_switch[0], 1);
    // The labels draw over the page without clearing: the page goes first.
    RePaint();
}

void HighLevel::Close() {
    KJTulVe::GetInst()->SetSysMSGHandle(m_main);
    PostMSG(NAV_HIGHLEVEL_CLOSED, 0, 0);
}

void HighLevel::SetTimerHL(_zTMSG clock) {
    if (KJWord32(clock.id) == MSG_CLOCK_TICK) {
        m_frame->SetTime(KJWord32(clock.p2), KJWord32(clock.p1));
    }
}

int HighLevel::MSGHandle(_zTMSG msg) {
    const uint32_t id = KJWord32(msg.id);
    if (id == BMSG_FOCUS_FIRST_SWITCH || id == BMSG_FOCUS_LAST_SWITCH) {
        if (m_switch[0] != nullptr) {
            SetFocusToUI(m_switch[id == BMSG_FOCUS_FIRST_SWITCH ? 0 : kSwitches - 1], 1);
            RePaint();
        }
        return 1;
    }
    if (id != MSG_KEY_UP) {
        return UIBoard::MSGHandle(msg);
    }
    const uint32_t key = KJWord32(msg.p1);
    if (key == KEY_SOFT_RIGHT) {
        return m_frame->PressRight();
    }
    if (key == KEY_SOFT_LEFT && m_mode == HIGHLEVEL_SETTINGS) {
        Save();
        return 1;
    }
    const int handled = UIBoard::MSGHandle(msg);
    // A switch redraws its texts over the last ones: a focus move or a change repaints the page.
    if (m_mode == HIGHLEVEL_SETTINGS) {
        RePaint();
    }
    return handled;
}

int HighLevel::OnUserMSGHandle(_zTMSG msg) {
    const uint32_t id = KJWord32(msg.id);
    switch (id) {
    case UMSG_BUTTON_CLICKED:
        if (msg.p1 == KJAccountFrame::kRightButtonId) {
            Close();
        } else if (msg.p1 == KJAccountFrame::kLeftButtonId && m_mode == HIGHLEVEL_SETTINGS) {
            Save();
        }
        break;
    case UMSG_SWITCH_CHANGED:
        m_frame->ShowLeft(1);
        break;
    case UMSG_SWITCH_UP:
        if (m_switch[0] != nullptr && m_switch[0]->IsFocus() != 0) {
            KJTulVe::GetInst()->SetSysMSGHandle(this);
            PostMSG(BMSG_FOCUS_LAST_SWITCH, 0, 0);
        }
        break;
    case UMSG_SWITCH_DOWN:
        if (m_switch[kSwitches - 1] != nullptr && m_switch[kSwitches - 1]->IsFocus() != 0) {
            PostMSG(BMSG_FOCUS_FIRST_SWITCH, 0, 0);
        }
        break;
    default:
        break;
    }
    return 1;
}

int HighLevel::OnSysMSGHandle(_zTMSG msg) {
    const uint32_t id = KJWord32(msg.id);
    if (id == ANS_ERROR && msg.p1 == NETERR_ID_REJECTED && m_main != nullptr) {
        m_main->AddWrongIDMsgBox();
    } else if (id == ANS_BALANCE || id == ANS_FRONT_PROGRESS) {
        if (INetEntry* net = INetEntry::Installed()) {
            net->StopStreamLoad();
        }
    } else if (id == MSG_TIMER_FIRED && msg.p1 == TIMER_TICK) {
        KJTulVe::GetInst()->SetSysMSGHandle(this);
    }
    return 1;
}

// Our root board repaints whole controls through this form: it draws the whole page.
void HighLevel::StaticShow(KJScreenImage* img, _zTPOINT origin) {
    StaticShow(img, origin, _zTRECT{0, 0, 240, 320});
}

void HighLevel::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) {
    if (img == nullptr) {
        return;
    }
    // The left button's picture covers what the soft-key bar left there while the button is hidden.
    if (KJResImage* left = Skin(kLeftPicture)) {
        const _zTRECT at{0, 296, 60, 24};
        const _zTRECT from{0, 0, 60, 24};
        left->draw(img, &at, &from);
    }
    KJAccountFrame::DrawBack(img, KJRectAdd(clip, origin));
    if (m_mode == HIGHLEVEL_SETTINGS) {
        if (const kjchar* title = Text(kTitleText)) {
            img->TextOut(100, 17, title, &kTitleFont);
        }
    }
    KJAccountFrame::DrawFrameLines(img);
}
