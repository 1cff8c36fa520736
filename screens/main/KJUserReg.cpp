/*
 * Runs the full-screen board for registration, login, automatic registration and account changes
 * as a state machine. Init stores the state and calls its set-up method, which lays out the shared
 * controls and editor fields; ByState passes clicks to the state's handler, Answer passes service
 * answers, and StateShow draws the labels. A submit checks the fields, hides them, enters a
 * sending state and then hands the data to INetEntry, so the answer meets a state that expects it.
 * Typed text lives in the shared editor; the board keeps 16-bit copies for display and 8-bit
 * copies of password and mobile number for the service. The key mask, the field count and the
 * switch position decide which input is live.
 */
#include "screens/main/KJUserReg.h"

#include "core/INetEntry.h"
#include "core/KJCommList.h"
#include "core/KJDecorations.h"
#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJQueue.h"
#include "core/KJScreenImage.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "core/kjstr.h"
#include "net/KJNetDef.h"
#include "screens/main/KJNavID.h"
#include "screens/main/SelNetBoard.h"
#include "ui/KJEditMirror.h"
#include "ui/KJEditor.h"
#include "ui/UIButton.h"
#include "ui/UICheckBox.h"
#include "ui/UICheckBoxHL.h"
#include "ui/UIFlash.h"
#include "ui/UIListBox.h"
#include "ui/UIMessage.h"
#include "ui/UIMsgID.h"
#include "ui/UIPen.h"
#include "ui/UIStatic.h"
#include "ui/UIStatus.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {
constexpr _zTSIZE kBoardSize{240, 320};
constexpr _zTRECT kWholeScreen{0, 0, 240, 320};
// The form ends at 296, leaving a row of 24 pixels for the buttons: 296 + 24 = 320.
constexpr _zTRECT kFormArea{0, 0, 240, 296};
constexpr _zTSIZE kButtonSize{60, 24};
constexpr _zTPOINT kOkAt{0, 296};
constexpr _zTPOINT kBackAt{180, 296};
constexpr _zTSIZE kSwitchSize{100, 22};
constexpr _zTPOINT kSwitchAt{72, 26};
constexpr _zTSIZE kOfflineBoxSize{100, 32};
constexpr _zTPOINT kOfflineBoxAt{72, 156};
constexpr _zTSIZE kHintSize{150, 16};
// Each note starts 27 pixels below the top of its field in kFieldArea: 59 + 27 = 86, 103 + 27 =
// 130, 147 + 27 = 174. Move the two tables together.
constexpr _zTPOINT kHintAt[3] = {{72, 86}, {72, 130}, {72, 174}};
// The frames drawn by the form's show method lie one pixel outside these areas, so field {72, 59,
// 90, 24} has the frame {71, 58, 92, 26}.
constexpr _zTRECT kFieldArea[3] = {{72, 59, 90, 24}, {72, 103, 90, 24}, {72, 147, 90, 24}};
constexpr _zTRECT kLoginIdArea{72, 59, 98, 24};
constexpr _zTRECT kLoginPasswordArea{72, 103, 112, 24};
constexpr _zTSIZE kLicenseSize{210, 40};
constexpr _zTPOINT kLicenseAt{20, 220};
constexpr _zTSIZE kSuccessSize{214, 144};
constexpr _zTPOINT kSuccessAt{16, 168};
constexpr _zTSIZE kAutoWaitSize{168, 40};
constexpr _zTPOINT kAutoWaitAt{48, 80};
constexpr _zTPOINT kAutoKeepAt{16, 156};
constexpr _zTSIZE kAutoAccessSize{195, 18};
constexpr _zTPOINT kAutoAccessAt{30, 62};
constexpr _zTPOINT kBoxAt{0, 190};
constexpr _zTSIZE kArrowSize{15, 26};
// Starts where the id field ends, 72 + 98 = 170, and ends at 185, level with the right edge of the
// password frame, 71 + 114.
constexpr _zTPOINT kArrowAt{170, 58};
constexpr _zTSIZE kIdItemSize{100, 20};
// Right under the id frame, which ends at 58 + 26 = 84. An open list therefore lies over the
// password field at 103.
constexpr _zTPOINT kIdListAt{71, 85};
constexpr _zTPOINT kFlashAt{64, 298};
constexpr _zTCOLOR kGrey{228, 228, 228, 0};
constexpr _zTCOLOR kFrame{183, 193, 202, 0};
constexpr _zTCOLOR kWhite{255, 255, 255, 0};
constexpr _zTFONT kLabelFont{12, {50, 96, 136, 0}};
constexpr _zTFONT kHintFont{12, {240, 32, 0, 0}};
constexpr _zTFONT kButtonFont{12, {255, 255, 255, 0}};
constexpr _zTFONT kListFont{12, {0, 0, 0, 0}};
constexpr _zTFONT kTitleFont{14, {0, 0, 0, 1}};
constexpr _zTFONT kSuccessStatusFont{12, {224, 96, 0, 0}};
constexpr _zTFONT kSuccessValueFont{12, {0, 96, 192, 0}};
constexpr int16_t kCaptionShift = 15;
constexpr uint8_t kBoxStyle = 7;
constexpr uint8_t kFailStyle = 0x42;
constexpr uint32_t kBackgroundId = 101;
constexpr uint8_t kDigits = 1;
constexpr int32_t kFlashInterval = 500;
// Limits how many stored ids the login form offers in its drop-down list.
constexpr size_t kMaxStoredIds = 8;
constexpr size_t kMobileDigits = 11;
// The largest 32-bit id, 4294967295, has ten digits. Ten digits can still be too large, so
// ParseUserId checks the value as well.
constexpr uint8_t kMaxIdDigits = 10;

// Skin slots.
constexpr uint32_t kSwitchChosen = 214;
constexpr uint32_t kSwitchOther = 212;
constexpr uint32_t kSwitchMask = 215;
constexpr uint32_t kOkImage = 248;
constexpr uint32_t kOkFocused = 249;
constexpr uint32_t kBackImage = 246;
constexpr uint32_t kBackFocused = 247;
constexpr uint32_t kDownImage = 250;
constexpr uint32_t kArrowImage = 273;

// Texts.
constexpr int16_t TXT_REGISTER = 30;
constexpr int16_t TXT_LOGIN = 31;
constexpr int16_t TXT_NICK = 48;
constexpr int16_t TXT_USER_ID = 49;
constexpr int16_t TXT_PASSWORD = 50;
constexpr int16_t TXT_CONFIRM = 64;
constexpr int16_t TXT_MOBILE = 65;
constexpr int16_t TXT_MIN_CHARS = 66;
constexpr int16_t TXT_REGISTERING = 63;
constexpr int16_t TXT_ACCOUNT_TITLE = 70;
constexpr int16_t TXT_NEXT = 92;
constexpr int16_t TXT_CHANGE = 93;
constexpr int16_t TXT_CANCEL = 94;
constexpr int16_t TXT_DONE = 95;
constexpr int16_t TXT_CHANGED = 103;
constexpr int16_t TXT_START = 112;
constexpr int16_t TXT_LOADING = 118;
constexpr int16_t TXT_TYPE_AGAIN = 123;
constexpr int16_t TXT_MOBILE_RULE = 124;
constexpr int16_t TXT_TOO_SHORT = 125;
constexpr int16_t TXT_DIFFER = 126;
constexpr int16_t TXT_CLEAR = 127;
constexpr int16_t TXT_KEEP_ACCOUNT = 128;
constexpr int16_t TXT_OPTIONAL = 129;
constexpr int16_t TXT_ID_RULE = 134;
constexpr int16_t TXT_FAILED = 135;
constexpr int16_t TXT_TERMS = 136;
constexpr int16_t TXT_OFFLINE = 139;
constexpr int16_t TXT_STILL_CREATING = 140;
constexpr int16_t TXT_CHANGE_PASSWORD = 141;
constexpr int16_t TXT_CHANGE_MOBILE = 142;
constexpr int16_t TXT_NEW_PASSWORD = 143;
constexpr int16_t TXT_CREATING = 146;
// TIP_ numbers index the table behind GetTiShi and TXT_ numbers the one behind GetText. The two
// ranges overlap, so a number passed to the other getter brings up a different text.
constexpr int16_t TIP_REGISTERING = 0;
constexpr int16_t TIP_LOGGING_IN = 1;
constexpr int16_t TIP_SAVING = 4;
constexpr int16_t TIP_VIA_CMWAP = 121;
constexpr int16_t TIP_VIA_CMNET = 122;

// The three field hints must stay consecutive and last: LoginInit reaches them as HINT_FIELD0 + i,
// and MakeControls gives the small size and the hint font to every index from HINT_FIELD0 up.
enum : uint8_t { HINT_STATUS = 0, HINT_KEEP = 1, HINT_FIELD0 = 2, HINT_FIELD1 = 3, HINT_FIELD2 = 4 };

KJGStatus* Status() { return KJGStatus::GetInst(); }
const kjchar* Text(int16_t n) { return Status()->GetText(n); }
// The status panels and the message box keep pointers; the tables live as long as the process.
kjchar* Shown(const kjchar* text) { return const_cast<kjchar*>(text); }
KJResImage* Skin(uint32_t slot) { return Status()->GetMainRes()->GetImage(slot); }
KJEditor* Editor() { return KJEditor::GetInst(); }

void SetNetMode(uint8_t mode) {
    Status()->ChangeTulveIni([mode](_zTTULVEINI& ini) { ini.netMode = mode; });
}

// The right and bottom edges are outside: with x 72 and w 100, the columns 72 to 171 count as
// hits.
bool Inside(int32_t x, int32_t y, const _zTRECT& r) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

bool MobileAccepted(const std::u16string& text) {
    // The length is tested first, so an empty text is refused before its first character is read.
    return text.size() == kMobileDigits && text[0] == u'1';
}

void DrawLabel(KJScreenImage* img, int32_t x, int32_t y, int16_t text, const _zTFONT& font) {
    img->TextOut(x, y, Text(text), &font);
}

// The rectangle comes by value, so DrawRect gets the address of a local copy and callers can pass
// a braced literal.
void DrawFrame(KJScreenImage* img, _zTRECT r) { img->DrawRect(&r, kFrame); }

// Titles are drawn twice a pixel apart for weight.
void DrawTitle(KJScreenImage* img, int32_t x, int32_t y, int16_t text) {
    img->TextOut(x, y, Text(text), &kTitleFont);
    img->TextOut(x + 1, y, Text(text), &kTitleFont);
}

// The password and confirmation fields' labels, frames and length notes.
void DrawPasswordFields(KJScreenImage* img, int32_t labelX, int16_t label) {
    DrawLabel(img, labelX, 64, label, kLabelFont);
    DrawFrame(img, {71, 58, 92, 26});
    DrawLabel(img, 11, 109, TXT_CONFIRM, kLabelFont);
    DrawFrame(img, {71, 102, 92, 26});
    DrawLabel(img, 166, 64, TXT_MIN_CHARS, kHintFont);
    DrawLabel(img, 166, 109, TXT_MIN_CHARS, kHintFont);
}

// LogModifyStdShow takes false to mean the mobile number form, so a new password state has to be
// added here too.
bool PasswordState(uint16_t state) {
    return state == REGSTATE_PWD_FORM || state == REGSTATE_PWD_SENDING ||
           state == REGSTATE_PWD_FAILED;
}
} // namespace

// A switchPos other than 0 selects the registration side, 0 the login side, and idText is taken
// over only on the registration side. The controls are made first, then the board is hooked up as
// message receiver and added to the root, and only then is the first state entered. The automatic
// registration goes out last, when REGSTATE_AUTO_REG is already set and can take its answer.
KJUserReg::KJUserReg(uint8_t type, int32_t switchPos, const kjchar* idText)
    : UIBoard(kBoardId, 0, 0, {0, 0, 0, 0}, 0), m_type(type), m_switchPos(switchPos) {
    if (switchPos != 0 && idText != nullptr) {
        kjstrcpy(m_userIdText, idText, kIdUnits);
        m_userId = KJW2I(m_userIdText, 10);
    }
    MakeControls();
    SetEditorHintStu();
    m_switch->SetIndex(static_cast<int16_t>(m_switchPos != 0 ? 1 : 0));
    m_focusField = 0;
    uint16_t first = FirstState();
    // Switching users resets the network mode in either position, a registration only when it is
    // not the start-up one. The callback returns the mode it found, so reading and overwriting
    // happen in one call. On other boards, such as a password change opened with switchPos 0,
    // nothing is saved here and RestoreNetMode has nothing to put back.
    if (type == REGTYPE_SWITCH_USER || (switchPos != 0 && type != REGTYPE_START)) {
        m_savedNetMode = Status()->ChangeTulveIni([](_zTTULVEINI& ini) {
            uint8_t saved = ini.netMode;
            ini.netMode = NETMODE_NONE;
            return saved;
        });
    }
    AdjustArea(kBoardSize);
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    UIBoard* root = UIBoard::GetGlobalBoard();
    // Messages that climb to the root board come back to this board's own user handler, which is
    // why ByState must not pass unknown ones upward.
    root->SetUserMsgHandle(this);
    root->AddUI({0, 0}, this, 1, 1);
    root->SetFocusToUI(this, 0);
    Init(first);
    if (switchPos != 0 && type == REGTYPE_START) {
        GoAutoLog();
    }
}

KJUserReg::~KJUserReg() {
    // The controls are taken off the board before they are deleted, so the board holds no pointer
    // to a freed one.
    RemoveAllUI();
    // The editor is shared and not owned here; without this its fields would stay focused and
    // visible after the board is gone.
    SetAllEditorFalse();
    delete m_background;
    delete m_ok;
    delete m_back;
    delete m_switch;
    delete m_offlineBox;
    delete m_msgBox;
    for (UIStatus*& hint : m_hints) {
        delete hint;
    }
    DeleteFlashReg();
    delete m_arrow;
    delete m_idList;
    SelNetBoard::Drop(m_netSel);
    m_state = REGSTATE_NONE;
}

UIButton* KJUserReg::NewButton(uint32_t id, uint32_t normal, uint32_t focused, uint32_t next) {
    auto* button = new UIButton(id, kButtonSize, 1, Skin(normal), Skin(focused), nullptr, nullptr);
    button->SetExcursion(kCaptionShift);
    button->SetFont(kButtonFont);
    button->SetTextColor(&kWhite, &kWhite, &kWhite, nullptr);
    button->SetNextKey(static_cast<int16_t>(next));
    return button;
}

// Makes the controls that all states share. They live until the destructor, and the set-up methods
// only add, caption and enable them again. The arrow and the id list are made by the login form,
// the busy animation on its first start.
void KJUserReg::MakeControls() {
    m_switchImages[0] = Skin(kSwitchChosen);
    m_switchImages[1] = Skin(kSwitchOther);
    m_switchImages[2] = Skin(kSwitchMask);
    m_background = new UIStatic(this, kBackgroundId, kBoardSize);
    m_ok = NewButton(kOkId, kOkImage, kOkFocused, KEY_LEFT);
    m_back = NewButton(kBackId, kBackImage, kBackFocused, KEY_RIGHT);
    m_switch = new UICheckBoxHL(kSwitchId, kSwitchSize);
    // The order gives the switch its index: 0 is login and 1 registration, the same values that
    // m_switchPos holds.
    m_switch->Add(m_switchImages[0], m_switchImages[1], m_switchImages[2], Text(TXT_LOGIN),
                  Text(TXT_REGISTER));
    m_msgBox = new UIMessage(nullptr, m_empty, static_cast<char>(kBoxStyle),
                             static_cast<int32_t>(kBoardId));
    m_offlineBox = new UICheckBox(kOfflineBoxId, kOfflineBoxSize, 0);
    m_offlineBox->Add(Text(TXT_OFFLINE), nullptr, 0);
    int32_t textWidth = 90;
    int32_t noteWidth = 0;
    m_offlineBox->SetTextWidth(textWidth, noteWidth);
    m_offlineBox->SetSelectColor({32, 173, 229, 0}, {204, 204, 204, 0});
    m_offlineBox->SetFont(kLabelFont);
    m_offlineBox->SetDisPlayNoFoucusBack(1, 0);
    for (int i = 0; i < kHints; ++i) {
        m_hints[i] = new UIStatus({0, 0});
        m_hints[i]->SetDisable(0);
        if (i >= HINT_FIELD0) {
            m_hints[i]->AdjustArea(kHintSize);
            m_hints[i]->SetStatusFont(kHintFont);
        }
    }
}

// The registration side wins over the type: a password-edit board opened with a switchPos other
// than 0 starts on the registration form. Types without an edit form of their own start at the
// login form.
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

// Gives a number of at least three digits. The top bit is dropped first, then anything under 100
// is raised by 123: 7 becomes 130, 0x80000005 becomes 5 and then 128, while 100 stays 100.
uint32_t KJUserReg::AutoPassword(uint32_t random) {
    random &= 0x7FFFFFFFu;
    return random < 100 ? random + 123 : random;
}

// The account's password must not be guessable from the time of the registration: it comes
// from the system's random source.
int KJUserReg::GoAutoLog() {
    std::random_device source;
    // AutoPassword never exceeds 2147483647, so ten digits and the terminator are the most that is
    // written.
    snprintf(m_password, sizeof(m_password), "%u",
             static_cast<unsigned>(AutoPassword(static_cast<uint32_t>(source()))));
    SendAutoLog();
    return 1;
}

// Kept apart from GoAutoLog so that NetSelClosed can repeat the request with the password already
// made, not with a new one. Without an installed net entry nothing is sent.
void KJUserReg::SendAutoLog() {
    if (INetEntry* net = INetEntry::Installed()) {
        net->SetUserData(LOGINKIND_AUTO, m_userId, m_password, m_mobile);
    }
}

// Accepts decimal digits only, with no sign or spaces, and a value from kMinUserId to UINT32_MAX.
// Returns 1 and writes the id on success; on 0 the caller's variable keeps its old value.
int KJUserReg::ParseUserId(const kjchar* text, uint32_t* id) {
    if (text == nullptr || text[0] == 0) {
        return 0;
    }
    // Summed in 64 bits so that 4294967296 is seen as too large; in 32 bits it would wrap to 0.
    uint64_t value = 0;
    for (size_t i = 0; text[i] != 0; ++i) {
        // The length limit leaves room for the terminator when the caller copies the text into the
        // id buffer of kIdUnits.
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

// Narrows a typed password to the 8-bit form the service gets. The buffer must hold
// kPasswordBytes; it is cleared first and again on every refusal, so a caller that gets 0 never
// finds half a password in it.
int KJUserReg::MakePassword(const kjchar* text, char* out) {
    memset(out, 0, kPasswordBytes);
    if (text == nullptr) {
        return 0;
    }
    size_t length = 0;
    for (; text[length] != 0; ++length) {
        // Checked before the write, so at most kMaxPassword characters are stored. Printable
        // ASCII, 0x20 to 0x7E, is what survives the cast to char unchanged.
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
    // A result of 0 counts as different here, the reverse of strcmp.
    if (kjstrcmp(password, confirm) == 0) {
        return 0;
    }
    return MakePassword(password, out);
}

uint8_t KJUserReg::LoginFailCode(uint32_t error, uint32_t request) {
    if (request == NETERR_ID_REJECTED) {
        return LOGINFAIL_REJECTED;
    }
    // An error to any other request says nothing about the id or the password, so it gets the
    // general text.
    if (request != REQ_ACCOUNT) {
        return LOGINFAIL_OTHER;
    }
    switch (error) {
    case NETERR_LOGIN_BAD_PASSWORD:
        return LOGINFAIL_BAD_PASSWORD;
    // Both codes lead to the same box; the user is told only that the id has no account.
    case NETERR_LOGIN_NO_USER_4:
    case NETERR_LOGIN_NO_USER_5:
        return LOGINFAIL_NO_USER;
    default:
        return LOGINFAIL_OTHER;
    }
}

// The three values are the box style, whether the text number belongs to GetTiShi (true) or to
// GetText (false), and the number itself.
KJLoginFailBox KJUserReg::LoginFailBox(uint8_t code) {
    switch (code) {
    case LOGINFAIL_REJECTED:
        // The one box with two answers that matter: in LandFailProc left ends the program and
        // right goes back to the login form. The other boxes react to left only.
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
    // A stored id of 0 means there is no record, so even a typed 0 must not match it.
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

// ---- helpers --------------------------------------------------------------------------------

std::u16string KJUserReg::FieldText(uint8_t field) const {
    // Returns a copy, and an empty text when there is no editor or no field text, so callers can
    // test empty() without a null check.
    KJEditor* editor = Editor();
    const kjchar* text = editor != nullptr ? editor->GetEditText(field) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

void KJUserReg::SetHint(int line, const kjchar* text) {
    // A null text blanks the line. The panel keeps the pointer, so pass only table texts or
    // members, never a local string.
    m_hints[line]->SetStatus(0, Shown(text != nullptr ? text : m_empty), nullptr);
}

void KJUserReg::SetBackCaption(int16_t text) { m_back->AddText(Text(text)); }

// The caption announces what the next press of the back key will do: clear while the current field
// holds text, cancel once it is empty. The rule has to match ClearCurrentField.
void KJUserReg::BackCaptionByField() {
    bool clear = Managed(m_focusField) && !FieldText(m_focusField).empty();
    SetBackCaption(clear ? TXT_CLEAR : TXT_CANCEL);
    m_back->RePaintThis();
}

void KJUserReg::RestoreNetMode() {
    // kNoSavedMode means the constructor left the mode alone, so there is nothing to undo.
    if (m_savedNetMode != kNoSavedMode) {
        SetNetMode(m_savedNetMode);
    }
}

void KJUserReg::Leave() { Status()->GotoMain(nullptr, 0, 0, 1); }

void KJUserReg::Quit() { PostMSG(MSG_QUIT, 0, 0); }

// Back from a form or a waiting state: the program ends on a start-up board, otherwise the main
// screen comes back with the network-use mode found when the board was made.
void KJUserReg::LeaveByBack() {
    if (m_type == REGTYPE_START) {
        Quit();
        return;
    }
    RestoreNetMode();
    Leave();
}

// Keys and pen taps are turned into the same messages a button click sends, so each action has one
// handler per state.
void KJUserReg::SendSelf(uint32_t id, uintptr_t p1, uintptr_t p2, uintptr_t p3) {
    SendUserMsg({id, p1, p2, p3});
}

// Empties passwords and mobile number but keeps the user id, which lets the login form fill it in
// again after a switch from the registration form. The 8-bit buffers are overwritten in full and
// not just cut at the first byte.
void KJUserReg::ClearForm() {
    m_passwordText[0] = 0;
    m_confirmText[0] = 0;
    m_mobileText[0] = 0;
    memset(m_password, 0, sizeof(m_password));
    memset(m_mobile, 0, sizeof(m_mobile));
}

// While the box is modal, MSGHandle sends all input to it, so the form beneath cannot react. The
// text pointer is kept by the box and must outlive it.
void KJUserReg::ShowBox(uint8_t style, const kjchar* text) {
    m_msgBox->Style(static_cast<char>(style));
    m_msgBox->SetMBStcText(Shown(text), nullptr);
    AddModalUI(kBoxAt, m_msgBox);
    SetFocusToUI(m_msgBox, 0);
    UIBoard::GetGlobalBoard()->RePaint();
}

void KJUserReg::CloseBox() {
    // Undoes both steps of ShowBox; as long as a modal entry remained, the form's keys would not
    // be reached.
    DeleteModal();
    RemoveUI(m_msgBox, 0, 0);
}

// Covers the fields counted at this moment, so call it before a set-up method changes
// m_fieldCount. The count then drops to 0, which makes KeyUp ignore the up and down keys until a
// form sets it again. With hide 0 only the focus is taken away.
void KJUserReg::UnfocusFields(int hide) {
    KJEditor* editor = Editor();
    for (uint8_t i = 0; editor != nullptr && i < m_fieldCount; ++i) {
        editor->SetFocus(i, 0);
        if (hide != 0) {
            editor->SetVisible(i, 0);
        }
    }
    m_fieldCount = 0;
}

void KJUserReg::SetAllEditorFalse() { UnfocusFields(1); }

// Gives the back key its two stages: true means text was removed and the press is used up, false
// means there was nothing to clear and the caller may leave the form.
bool KJUserReg::ClearCurrentField() {
    if (!Managed(m_focusField) || FieldText(m_focusField).empty()) {
        return false;
    }
    // No null check is needed: FieldText returned text, and it can do that only with an editor
    // present.
    Editor()->SetEditText(m_focusField, u"");
    SetBackCaption(TXT_CANCEL);
    m_back->RePaintThis();
    return true;
}

// The old form's fields are hidden first, while m_fieldCount still describes them. The position is
// stored before Init because LoginInit sets the switch from it.
void KJUserReg::SwitchForm(int32_t position, uint16_t state) {
    SetAllEditorFalse();
    m_switchPos = position;
    Init(state);
}

// ---- busy animation ---------------------------------------------------------------------------

void KJUserReg::StartFlashReg(const kjchar* text) {
    // Stopping first makes a second start harmless: a running animation is halted, given the new
    // text and started again.
    StopFlashReg();
    m_flashRunning = 1;
    if (m_flash == nullptr) {
        m_flash = new UIFlash(FLASH_SMALL, kFlashInterval);
    } else {
        // Taken off the board before it is added again below, otherwise the same control would be
        // on the board twice.
        RemoveUI(m_flash, 0, 0);
    }
    m_flash->ChangText(text != nullptr ? text : Text(TXT_LOADING));
    AddUI(kFlashAt, m_flash, 1, 1);
    m_flash->Start();
    RePaintThis();
}

// Only halts the animation; the object stays for the next StartFlashReg. Calling it when nothing
// runs does nothing, so answer handlers call it without asking.
void KJUserReg::StopFlashReg() {
    if (m_flashRunning == 0 || m_flash == nullptr) {
        return;
    }
    m_flash->Stop();
    m_flashRunning = 0;
}

void KJUserReg::DeleteFlashReg() {
    StopFlashReg();
    delete m_flash;
    m_flash = nullptr;
}

// ---- states -----------------------------------------------------------------------------------

// The sending and failed states keep the form's controls; the others rebuild the board.
void KJUserReg::Init(uint16_t state) {
    // Cleared for every state; the form set-ups set it again.
    m_overlay = 0;
    // REGSTATE_NONE is not stored: the call ends here and the board stays in its present state.
    if (state == REGSTATE_NONE) {
        return;
    }
    // Stored before the dispatch because the set-up methods shared by several states, such as
    // LogingReqInit and LogSuccInit, read it to pick texts and buttons.
    m_state = state;
    // The automatic registration page borrows the first field's hint for its access point.
    m_hints[HINT_FIELD0]->AdjustArea(kHintSize);
    m_hints[HINT_FIELD0]->SetStatusFont(kHintFont);
    switch (state) {
    case REGSTATE_REG_FORM:
        LoginInit();
        return;
    case REGSTATE_REG_SENDING:
    case REGSTATE_PWD_SENDING:
    case REGSTATE_MOBILE_SENDING:
        LogingReqInit();
        return;
    case REGSTATE_REG_DONE:
    case REGSTATE_AUTO_REG_DONE:
        LogSuccInit();
        return;
    case REGSTATE_REG_FAILED:
    case REGSTATE_PWD_FAILED:
    case REGSTATE_MOBILE_FAILED:
        LogFailInit();
        return;
    case REGSTATE_LOGIN_FORM:
        ApplyLandInit();
        return;
    case REGSTATE_LOGIN_SENDING:
        LandReqInit();
        return;
    case REGSTATE_LOGIN_FAILED:
        LandFailInit();
        return;
    case REGSTATE_AUTO_REG:
        AutoLogInit();
        return;
    case REGSTATE_PWD_FORM:
    case REGSTATE_MOBILE_FORM:
        LogModifyInit();
        return;
    case REGSTATE_EDIT_DONE:
        InfoModifySuccInit();
        return;
    default:
        return;
    }
}

void KJUserReg::LoginInit() {
    RemoveAllUI();
    // Must be 0 before SetEditorHintStu below, which then shows the opening notes and not the
    // result of an earlier check.
    m_status = 0;
    m_keyMask = KEYS_OK | KEYS_BACK | KEYS_SWITCH;
    m_overlay = 1;
    AdjustArea(kBoardSize);
    AddUI({0, 0}, m_background, 0, 1);
    m_hints[HINT_STATUS]->AdjustArea(kLicenseSize);
    m_hints[HINT_STATUS]->SetStatusFont(kLabelFont);
    SetHint(HINT_STATUS, Text(TXT_TERMS));
    SetEditorHintStu();
    m_ok->AddText(Text(TXT_NEXT));
    SetBackCaption(TXT_CANCEL);
    for (UIBase* control : {static_cast<UIBase*>(m_ok), static_cast<UIBase*>(m_back),
                            static_cast<UIBase*>(m_switch)}) {
        // On this board 1 goes with a control that can be used and 0 with one that cannot, despite
        // the name; compare LogingReqInit, which passes 0 for the OK button while a request runs.
        control->SetDisable(1);
        control->SetFocus(0);
    }
    m_switch->SetVisible(1, 0);
    m_switch->SetIndex(static_cast<int16_t>(m_switchPos));
    AddUI(kLicenseAt, m_hints[HINT_STATUS], 0, 1);
    for (int i = 0; i < 3; ++i) {
        AddUI(kHintAt[i], m_hints[HINT_FIELD0 + i], 0, 1);
    }
    AddUI(kOkAt, m_ok, 0, 1);
    AddUI(kBackAt, m_back, 0, 1);
    AddUI(kSwitchAt, m_switch, 0, 1);
    UIBoard::GetGlobalBoard()->RePaint();
    KJEditor* editor = Editor();
    // Count and focus are set even without an editor, so the key handling sees a consistent form.
    m_fieldCount = 3;
    m_focusField = 0;
    if (editor == nullptr) {
        return;
    }
    // After a failed registration LoginFailProc comes back here, and these copies fill in what the
    // user had typed. Fields start empty only if ClearForm ran before.
    const kjchar* texts[3] = {m_passwordText, m_confirmText, m_mobileText};
    for (uint8_t i = 0; i < 3; ++i) {
        editor->SetEditRect(i, kFieldArea[i]);
        // Field 2 is the mobile number: digits, at most 11, readable. Fields 0 and 1 are the
        // password and its confirmation: printable characters, masked.
        editor->SetEditType(i, i == 2 ? kDigits : KJEditMirror::kPrintable);
        editor->SetMaxLen(i, static_cast<int32_t>(i == 2 ? kMobileDigits : kMaxPassword));
        editor->SetMasked(i, i == 2 ? 0 : 1);
        editor->SetVisible(i, 1);
        editor->SetEditText(i, texts[i]);
    }
    editor->SetUIBoard(this);
    // All three lose the focus before the first one gets it, so exactly one field has it at the
    // start.
    for (uint8_t i = 0; i < 3; ++i) {
        editor->SetFocus(i, 0);
    }
    editor->SetFocus(0, 1);
}

void KJUserReg::LoginStdShow(KJScreenImage* img) {
    DrawPasswordFields(img, 37, TXT_PASSWORD);
    DrawLabel(img, 23, 153, TXT_MOBILE, kLabelFont);
    DrawFrame(img, {71, 146, 92, 26});
    DrawLabel(img, 166, 153, TXT_OPTIONAL, kLabelFont);
}

// Handles the registration form: a field change updates the back caption, OK checks and sends,
// back clears or leaves, the switch changes to the login form.
int KJUserReg::ApplyLoginProc(_zTMSG msg) {
    if (msg.id == BMSG_FIELD_MOVED) {
        BackCaptionByField();
        return 1;
    }
    if (msg.id != UMSG_BUTTON_CLICKED) {
        return 0;
    }
    switch (msg.p1) {
    case kOkId:
        // A refused form stays open with the focus on its first field. The notes set by the check
        // remain and say what was refused.
        if (GetEditorData() == 0) {
            SetBackCaption(TXT_CANCEL);
            ClearForm();
            m_focusField = 0;
            if (KJEditor* editor = Editor()) {
                editor->SetFocus(0, 1);
            }
            UIBoard::GetGlobalBoard()->RePaint();
            return 1;
        }
        SetAllEditorFalse();
        m_status = 0;
        // The sending state is entered before the data goes out, because Answer takes
        // ANS_REGISTERED and a registration error only in that state.
        Init(REGSTATE_REG_SENDING);
        KJTulVe::GetInst()->SetSysMSGHandle(this);
        SetNetMode(NETMODE_NONE);
        if (INetEntry* net = INetEntry::Installed()) {
            net->SetUserData(LOGINKIND_REGISTER, m_userId, m_password, m_mobile);
        }
        return 1;
    case kBackId:
        // With text in the current field the press only empties it; the next press leaves the
        // form.
        if (ClearCurrentField()) {
            return 0;
        }
        SetAllEditorFalse();
        LeaveByBack();
        return 0;
    case kSwitchClicked:
        // Typed passwords and the number must not carry over to the login form; the id may, see
        // ClearForm.
        ClearForm();
        SwitchForm(0, REGSTATE_LOGIN_FORM);
        return 1;
    default:
        return 0;
    }
}

void KJUserReg::LogingReqInit() {
    UnfocusFields(0);
    m_ok->SetDisable(0);
    SetBackCaption(TXT_CANCEL);
    // Only the registration form shows the switch; the edit forms never add it.
    if (m_state == REGSTATE_REG_SENDING) {
        m_switch->SetDisable(0);
    }
    StartFlashReg(Status()->GetTiShi(m_state == REGSTATE_REG_SENDING ? TIP_REGISTERING
                                                                       : TIP_SAVING));
    UIBoard::GetGlobalBoard()->RePaint();
}

// Back is the only click taken while a request runs. It leaves the board without telling the
// service, and an answer that comes later finds no one waiting on this screen.
int KJUserReg::LoginProcessingProc(_zTMSG msg) {
    if (msg.id != UMSG_BUTTON_CLICKED || msg.p1 != kBackId) {
        return 0;
    }
    // A start-up registration has no main screen to return to, so the program ends.
    if (m_type == REGTYPE_START && m_state == REGSTATE_REG_SENDING) {
        Quit();
        return 1;
    }
    RestoreNetMode();
    Leave();
    return 1;
}

void KJUserReg::LogSuccInit() {
    // After an automatic registration the back button offers to change the generated password.
    // After a manual one the user chose it, so the button is blank and dead and its key is left
    // out of the mask.
    const bool automatic = m_state == REGSTATE_AUTO_REG_DONE;
    m_keyMask = automatic ? KEYS_OK | KEYS_BACK : KEYS_OK;
    RemoveAllUI();
    AddUI({0, 0}, m_background, 1, 1);
    if (automatic) {
        m_back->SetDisable(1);
        SetBackCaption(TXT_CHANGE);
    } else {
        m_back->AddText(m_empty);
        m_back->SetDisable(0);
    }
    // There are no fields on this page; a count of 0 keeps the arrow keys from focusing hidden
    // ones.
    m_fieldCount = 0;
    m_focusField = 0;
    m_ok->SetDisable(1);
    m_ok->AddText(Text(TXT_START));
    m_hints[HINT_STATUS]->AdjustArea(kSuccessSize);
    m_hints[HINT_STATUS]->SetFont(kSuccessStatusFont, kSuccessValueFont);
    SetHint(HINT_STATUS, Text(TXT_KEEP_ACCOUNT));
    AddUI(kOkAt, m_ok, 1, 1);
    AddUI(kBackAt, m_back, 0, 1);
    if (automatic) {
        m_back->SetFocus(0);
    }
    AddUI(kSuccessAt, m_hints[HINT_STATUS], 0, 1);
    m_ok->SetFocus(0);
    UIBoard::GetGlobalBoard()->RePaint();
}

// The registration's own password stays masked; only a generated one is shown for the user to
// note down.
void KJUserReg::LogSuccStdShow(KJScreenImage* img) {
    const bool automatic = m_state == REGSTATE_AUTO_REG_DONE;
    DrawAccount(img, TXT_ACCOUNT_TITLE, automatic, !automatic);
}

// Shared by the registration and the account-change result pages. It reads the members filled by
// TakeAccount, which therefore has to run before the state is entered.
void KJUserReg::DrawAccount(KJScreenImage* img, int16_t title, bool clearPassword, bool mobile) {
    DrawTitle(img, 60, 30, title);
    DrawLabel(img, 32, 68, TXT_USER_ID, kLabelFont);
    img->TextOut(68, 68, m_userIdText, &kLabelFont);
    DrawLabel(img, 20, 92, TXT_NICK, kLabelFont);
    img->TextOut(70, 90, m_nickText, &kLabelFont);
    DrawLabel(img, 32, 116, TXT_PASSWORD, kLabelFont);
    // Masks a copy, so m_passwordText keeps the real text. The mask has the same length: six
    // characters show as six stars.
    std::u16string password(m_passwordText);
    if (!clearPassword) {
        password.assign(password.size(), u'*');
    }
    img->TextOut(70, 114, password.c_str(), &kLabelFont);
    if (mobile) {
        DrawLabel(img, 20, 140, TXT_MOBILE, kLabelFont);
        img->TextOut(70, 138, m_mobileText, &kLabelFont);
    }
}

int KJUserReg::LoginSuccProc(_zTMSG msg) {
    if (msg.id != UMSG_BUTTON_CLICKED) {
        return 0;
    }
    if (msg.p1 == kOkId) {
        Leave();
    } else if (msg.p1 == kBackId && m_state == REGSTATE_AUTO_REG_DONE) {
        // Leads to the same form as a password change opened from elsewhere.
        Init(REGSTATE_PWD_FORM);
    }
    return 1;
}

// Common to the failed registration, password and mobile states. Each waits for the box;
// LoginFailProc then returns to the form that belongs to the state.
void KJUserReg::LogFailInit() {
    m_back->SetDisable(0);
    m_keyMask = KEYS_OK | KEYS_BACK;
    m_fieldCount = 0;
    ShowBox(kFailStyle, Text(TXT_FAILED));
}

int KJUserReg::LoginFailProc(_zTMSG msg) {
    if (msg.id != UMSG_MSGBOX_RESULT || msg.p1 != MSGBOX_LEFT) {
        return 0;
    }
    // The box goes before Init, which rebuilds the board and could otherwise not receive input
    // behind a modal control.
    CloseBox();
    if (KJEditor* editor = Editor()) {
        editor->SetFocus(0, 1);
    }
    // The registration form comes back with its texts. The two edit forms come back empty, because
    // LogModifyInit calls ClearForm.
    switch (m_state) {
    case REGSTATE_PWD_FAILED:
        Init(REGSTATE_PWD_FORM);
        break;
    case REGSTATE_MOBILE_FAILED:
        Init(REGSTATE_MOBILE_FORM);
        break;
    default:
        Init(REGSTATE_REG_FORM);
        break;
    }
    return 1;
}

void KJUserReg::ApplyLandInit() {
    RemoveAllUI();
    m_keyMask = KEYS_OK | KEYS_BACK | KEYS_SWITCH | KEYS_OFFLINE;
    m_overlay = 1;
    AdjustArea(kBoardSize);
    AddUI({0, 0}, m_background, 0, 1);
    // Arrow and list are made anew on each entry so that the list starts empty. RemoveAllUI above
    // has already taken the old ones off the board, which makes the delete possible.
    delete m_arrow;
    delete m_idList;
    m_arrow = new UIButton(kArrowId, kArrowSize, 1, Skin(kArrowImage), nullptr, nullptr, nullptr);
    // The password is never carried into the login form; the id may be filled in below.
    memset(m_password, 0, sizeof(m_password));
    m_passwordText[0] = 0;
    m_ok->AddText(Text(TXT_LOGIN));
    SetBackCaption(TXT_CANCEL);
    for (UIButton* button : {m_ok, m_back}) {
        button->SetDisable(1);
        button->SetFocus(0);
    }
    SetHint(HINT_FIELD0, nullptr);
    SetHint(HINT_FIELD1, Text(TXT_TYPE_AGAIN));
    m_switch->SetVisible(1, 0);
    m_switch->SetIndex(0);
    m_switch->SetDisable(1);
    m_switch->SetFocus(0);
    // Box and flag are reset together: afterwards m_offline follows only the check messages
    // handled in ApplyLandProc.
    m_offlineBox->SetEnable(0, 0);
    m_offline = 0;
    m_offlineBox->SetFocus(0);
    AddUI(kOkAt, m_ok, 0, 1);
    AddUI(kBackAt, m_back, 0, 1);
    AddUI(kSwitchAt, m_switch, 0, 1);
    AddUI(kHintAt[0], m_hints[HINT_FIELD0], 0, 1);
    AddUI(kHintAt[1], m_hints[HINT_FIELD1], 0, 1);
    AddUI(kOfflineBoxAt, m_offlineBox, 0, 1);
    AddUI(kArrowAt, m_arrow, 1, 1);
    // Not added to the board yet; AddListBox does that when the user opens it.
    m_idList = new UIListBox(kIdListId, kIdItemSize, kListFont);
    KJEditor* editor = Editor();
    m_fieldCount = 2;
    m_focusField = 0;
    if (editor != nullptr) {
        editor->SetEditRect(0, kLoginIdArea);
        editor->SetEditType(0, kDigits);
        editor->SetMaxLen(0, kMaxIdDigits);
        editor->SetMasked(0, 0);
        editor->SetEditRect(1, kLoginPasswordArea);
        editor->SetEditType(1, KJEditMirror::kPrintable);
        editor->SetMaxLen(1, static_cast<int32_t>(kMaxPassword));
        editor->SetMasked(1, 1);
        editor->SetVisible(0, 1);
        editor->SetVisible(1, 1);
        editor->SetUIBoard(this);
    }
    KJCommList* users = KJTulVe::GetInst()->GetUserList();
    std::vector<uint32_t> ids;
    if (users != nullptr) {
        // The ids are copied out under the list's lock, at most eight, and entries without a value
        // are skipped. Controls and editor are touched only after the lock is released.
        users->WithLock([&ids](KJCommList::Locked& list) {
            for (uint16_t i = 0; i < list.Length() && ids.size() < kMaxStoredIds; ++i) {
                if (auto* id = static_cast<const uint32_t*>(list.Value(i))) {
                    ids.push_back(*id);
                }
            }
            return 0;
        });
    }
    // With stored ids the first one fills the field, so the back key starts as clear and the focus
    // stays on the id.
    if (!ids.empty()) {
        SetBackCaption(TXT_CLEAR);
        kjchar text[kIdUnits];
        for (uint32_t id : ids) {
            m_idList->AddItem(KJI2W(id, text, 10), 0);
        }
        if (editor != nullptr) {
            editor->SetEditText(0, m_idList->GetInfo(0));
        }
    } else if (kjstrlen(m_userIdText) > 4) {
        // Without stored ids, a known id of at least five digits is filled in and the focus moves
        // on to the password, the only thing left to type.
        if (editor != nullptr) {
            editor->SetEditText(0, m_userIdText);
        }
        m_focusField = 1;
    }
    UIBoard::GetGlobalBoard()->RePaint();
    if (editor != nullptr) {
        editor->SetFocus(m_focusField, 1);
    }
}

void KJUserReg::ApplyLandStdShow(KJScreenImage* img) {
    DrawLabel(img, 37, 64, TXT_USER_ID, kLabelFont);
    // Both frames lie one pixel outside kLoginIdArea and kLoginPasswordArea.
    DrawFrame(img, {71, 58, 100, 26});
    DrawLabel(img, 37, 109, TXT_PASSWORD, kLabelFont);
    DrawFrame(img, {71, 102, 114, 26});
}

// Does nothing when there is no id to offer. The id field keeps the focus in the editor while the
// list takes the board's focus.
void KJUserReg::AddListBox() {
    if (m_idList == nullptr || m_idList->GetCount() == 0) {
        return;
    }
    m_idList->ResetSelection();
    if (KJEditor* editor = Editor()) {
        editor->SetFocus(0, 1);
        // The list opens over the password field, so the field is shrunk to nothing until
        // DeleteAddListBox gives its area back.
        editor->SetEditRect(1, {0, 0, 0, 0});
        editor->SetFocus(1, 0);
    }
    AddUI(kIdListAt, m_idList, 1, 1);
    SetFocusToUI(m_idList, 0);
    m_dropDown = 1;
    // Eight rows of 20 pixels from y 85 would end at 245, over this box at 156, so it is switched
    // off while the list is open.
    m_offlineBox->SetDisable(0);
    UIBoard::GetGlobalBoard()->RePaint(kWholeScreen);
}

// Returns at once when the list is closed, so callers need not check. It puts back what AddListBox
// took away: the password field's area and the offline box.
void KJUserReg::DeleteAddListBox() {
    if (m_idList == nullptr || m_idList->GetCount() == 0 || m_dropDown == 0) {
        return;
    }
    m_dropDown = 0;
    RemoveUI(m_idList, 0, 0);
    if (KJEditor* editor = Editor()) {
        editor->SetEditRect(1, kLoginPasswordArea);
    }
    m_offlineBox->SetDisable(1);
    UIBoard::GetGlobalBoard()->RePaint(kWholeScreen);
}

void KJUserReg::ToggleDropDown() {
    if (m_dropDown != 0) {
        DeleteAddListBox();
    } else {
        AddListBox();
    }
}

int KJUserReg::ApplyLandProc(_zTMSG msg) {
    switch (msg.id) {
    case BMSG_FIELD_MOVED:
        // Moving between the id and the password changes what back would clear.
        BackCaptionByField();
        return 1;
    case UMSG_CHECK_ON:
    case UMSG_CHECK_OFF:
        m_offline = msg.id == UMSG_CHECK_ON ? 1 : 0;
        return 1;
    case UMSG_BUTTON_CLICKED:
        break;
    default:
        return 0;
    }
    switch (msg.p1) {
    case kOkId:
        if (GetEditorData() == 0) {
            SetBackCaption(TXT_CANCEL);
            UIBoard::GetGlobalBoard()->RePaint();
            return 1;
        }
        // The offline choice branches off before any sending state is entered: it is decided at
        // once and has no answer to wait for.
        if (m_offline != 0) {
            OfflineLogin();
            return 1;
        }
        SetAllEditorFalse();
        // State first, then the request, for the same reason as in the registration form.
        Init(REGSTATE_LOGIN_SENDING);
        SetNetMode(NETMODE_NONE);
        if (INetEntry* net = INetEntry::Installed()) {
            net->SetUserData(LOGINKIND_LOGIN, m_userId, m_password, nullptr);
        }
        return 1;
    case kBackId: {
        KJEditor* editor = Editor();
        // The field is asked from the editor itself, since m_focusField may be behind. Without an
        // editor kNoField leads straight to leaving.
        m_focusField = editor != nullptr ? editor->GetEditIdx() : kNoField;
        if (Managed(m_focusField) && !FieldText(m_focusField).empty()) {
            // Closes an open list first, so the cleared form shows its password field again.
            DeleteAddListBox();
            ClearCurrentField();
            return 1;
        }
        SetAllEditorFalse();
        LeaveByBack();
        return 1;
    }
    case kSwitchClicked:
        // Here the id goes as well, unlike in the other direction: a new registration gets an id
        // of its own.
        m_passwordText[0] = 0;
        m_userIdText[0] = 0;
        memset(m_password, 0, sizeof(m_password));
        m_userId = 0;
        SwitchForm(1, REGSTATE_REG_FORM);
        return 1;
    default:
        // Clicks of other controls count as used. The arrow's click ends here after
        // OnUserMSGHandle has opened or closed the list.
        return 1;
    }
}

// Checked against the stored record only; nothing is sent while offline.
void KJUserReg::OfflineLogin() {
    m_status = OfflineLoginFailure(m_userId, m_password);
    if (m_status == LOGINFAIL_NONE) {
        // The mode changes before the data is handed over, so the net entry already finds the
        // offline mode.
        SetNetMode(NETMODE_OFFLINE);
        if (INetEntry* net = INetEntry::Installed()) {
            net->SetUserData(LOGINKIND_LOGIN, m_userId, m_password, nullptr);
        }
        SetAllEditorFalse();
        Leave();
        return;
    }
    // m_status still holds the reason and picks the box text in LandFailInit.
    SetAllEditorFalse();
    Init(REGSTATE_LOGIN_FAILED);
}

void KJUserReg::LandReqInit() {
    // Only back stays live; OK and the switch would start something else in the middle of a login.
    m_keyMask = KEYS_BACK;
    m_fieldCount = 0;
    m_ok->SetDisable(0);
    SetBackCaption(TXT_CANCEL);
    m_switch->SetDisable(0);
    StartFlashReg(Status()->GetTiShi(TIP_LOGGING_IN));
    // Makes the next clipped paint redraw the whole form with its labels, even if its clip is
    // small.
    m_fullRedraw = 1;
    UIBoard::GetGlobalBoard()->RePaint();
}

int KJUserReg::LandProcessingProc(_zTMSG msg) {
    if (msg.id != UMSG_BUTTON_CLICKED || msg.p1 != kBackId) {
        return 0;
    }
    LeaveByBack();
    return 1;
}

void KJUserReg::LandFailInit() {
    // No soft key acts on the form while the box is up; only the box's own answer counts.
    m_keyMask = 0;
    m_fieldCount = 0;
    m_back->SetDisable(0);
    SetHint(HINT_STATUS, nullptr);
    // Emptying the stored id keeps BackToLoginForm from filling in one that this device does not
    // know.
    if (m_status == LOGINFAIL_UNKNOWN_ID) {
        m_userIdText[0] = 0;
    }
    KJLoginFailBox box = LoginFailBox(m_status);
    ShowBox(static_cast<uint8_t>(box.style),
            box.fromTips ? Status()->GetTiShi(static_cast<int16_t>(box.text))
                         : Text(static_cast<int16_t>(box.text)));
}

int KJUserReg::LandFailProc(_zTMSG msg) {
    if (msg.id != UMSG_MSGBOX_RESULT) {
        return 0;
    }
    CloseBox();
    // Read before BackToLoginForm, which sets m_status back to 0.
    const bool rejected = m_status == LOGINFAIL_REJECTED;
    int handled = 0;
    if (msg.p1 == MSGBOX_LEFT && rejected) {
        Quit();
        handled = 1;
    } else if (msg.p1 == MSGBOX_LEFT || (msg.p1 == MSGBOX_RIGHT && rejected)) {
        BackToLoginForm();
        handled = 1;
    }
    UIBoard::GetGlobalBoard()->RePaint();
    return handled;
}

// The login form again without a new set-up: the id stays unless the service does not know it.
void KJUserReg::BackToLoginForm() {
    // Set directly and not through Init: ApplyLandInit would rebuild the board, make a new id list
    // and untick the offline choice.
    m_state = REGSTATE_LOGIN_FORM;
    m_keyMask = KEYS_OK | KEYS_BACK | KEYS_SWITCH | KEYS_OFFLINE;
    m_overlay = 1;
    m_ok->SetDisable(1);
    m_back->SetDisable(1);
    SetBackCaption(TXT_CANCEL);
    m_switch->SetDisable(1);
    m_fieldCount = 2;
    m_focusField = 0;
    KJEditor* editor = Editor();
    // The submit had hidden both fields, so they have to be shown again here.
    if (editor != nullptr) {
        editor->SetVisible(0, 1);
        editor->SetVisible(1, 1);
    }
    const bool emptyId = m_status == LOGINFAIL_NO_USER || m_status == LOGINFAIL_REJECTED;
    // A refused password leaves the id in place and puts the focus on the password. An id the
    // service rejected or does not know is not filled in, and the focus goes to the id.
    if (!emptyId && kjstrlen(m_userIdText) > 4) {
        if (editor != nullptr) {
            editor->SetEditText(0, m_userIdText);
        }
        m_focusField = 1;
    }
    if (editor != nullptr) {
        editor->SetFocus(m_focusField, 1);
    }
    SetHint(HINT_FIELD0, nullptr);
    SetHint(HINT_FIELD1, Text(TXT_TYPE_AGAIN));
    // Cleared last, because the choice above depends on it.
    m_status = 0;
}

// The waiting page of the automatic registration. It only shows; the request is sent by the caller
// after Init, from the constructor through GoAutoLog or from NetSelClosed.
void KJUserReg::AutoLogInit() {
    m_keyMask = KEYS_BACK;
    RemoveAllUI();
    AdjustArea(kBoardSize);
    AddUI({0, 0}, m_background, 0, 1);
    m_fieldCount = 0;
    m_ok->AddText(m_empty);
    m_ok->SetDisable(0);
    SetBackCaption(TXT_CANCEL);
    m_back->SetDisable(1);
    UIStatus* wait = m_hints[HINT_STATUS];
    wait->AdjustArea(kAutoWaitSize);
    wait->SetValueFont(kLabelFont);
    // The waiting text uses the panel's value slot and leaves the status slot empty. AutoLogAnswer
    // later replaces it in the same slot.
    wait->SetStatus(0, m_empty, Shown(Text(TXT_CREATING)));
    UIStatus* keep = m_hints[HINT_KEEP];
    keep->AdjustArea(kSuccessSize);
    keep->SetStatusFont(kLabelFont);
    SetHint(HINT_KEEP, Text(TXT_KEEP_ACCOUNT));
    UIStatus* access = m_hints[HINT_FIELD0];
    access->AdjustArea(kAutoAccessSize);
    access->SetStatusFont(kLabelFont);
    // Blank until the chooser has returned an access point; NetSelClosed stores it and enters this
    // page again to show it.
    SetHint(HINT_FIELD0, m_accessPoint == NETSEL_CMWAP   ? Status()->GetTiShi(TIP_VIA_CMWAP)
                         : m_accessPoint == NETSEL_CMNET ? Status()->GetTiShi(TIP_VIA_CMNET)
                                                         : nullptr);
    AddUI(kAutoWaitAt, wait, 0, 1);
    AddUI(kAutoKeepAt, keep, 0, 1);
    AddUI(kAutoAccessAt, access, 0, 1);
    AddUI(kBackAt, m_back, 0, 1);
    AddUI(kOkAt, m_ok, 0, 1);
    StartFlashReg(Status()->GetTiShi(TIP_REGISTERING));
    m_back->SetFocus(0);
    UIBoard::GetGlobalBoard()->RePaint();
}

void KJUserReg::AutoLogingStdShow(KJScreenImage* img) { DrawTitle(img, 70, 29, TXT_REGISTERING); }

// The request already sent stays; the login form takes none of its answers.
int KJUserReg::AutoLogingProc(_zTMSG msg) {
    if (msg.id != UMSG_BUTTON_CLICKED || msg.p1 != kBackId) {
        return 0;
    }
    // The animation belongs to the waiting page and would otherwise keep running over the login
    // form.
    StopFlashReg();
    SwitchForm(0, REGSTATE_LOGIN_FORM);
    return 1;
}

// Moves the automatic registration on: existing accounts lead to the login form, a new account to
// the result page, an error to the manual registration form.
int KJUserReg::AutoLogAnswer(_zTMSG msg) {
    switch (msg.id) {
    case ANS_USERS_FOUND:
        // A count of 0 means no account was found and the registration goes on, so only the
        // waiting text changes and the state stays.
        if (KJWord32(msg.p1) == 0) {
            m_hints[HINT_STATUS]->SetStatus(0, m_empty, Shown(Text(TXT_STILL_CREATING)));
            return 0;
        }
        StopFlashReg();
        SwitchForm(0, REGSTATE_LOGIN_FORM);
        return 1;
    case ANS_REGISTERED:
        // The account is copied before Init, because the result page draws from these members.
        TakeAccount();
        StopFlashReg();
        Init(REGSTATE_AUTO_REG_DONE);
        return 1;
    case ANS_ERROR:
        // Errors of other requests can arrive meanwhile and must not end the waiting.
        if (KJWord32(msg.p2) != REQ_ACCOUNT) {
            return 0;
        }
        StopFlashReg();
        // Position 1 keeps the switch on registration, so the user can try again by hand.
        SwitchForm(1, REGSTATE_REG_FORM);
        return 1;
    default:
        return 0;
    }
}

// The password fields are masked and take printable ASCII only: the stored password is 8-bit.
void KJUserReg::LogModifyInit() {
    // One set-up serves both edit forms: two masked password fields, or a single field for the
    // mobile number.
    const bool password = m_state == REGSTATE_PWD_FORM;
    m_status = 0;
    m_keyMask = KEYS_OK | KEYS_BACK;
    m_overlay = 1;
    RemoveAllUI();
    AdjustArea(kBoardSize);
    AddUI({0, 0}, m_background, 0, 1);
    m_ok->AddText(Text(TXT_DONE));
    SetBackCaption(TXT_CANCEL);
    for (UIButton* button : {m_ok, m_back}) {
        button->SetDisable(1);
        button->SetFocus(0);
    }
    SetEditorHintStu();
    // Edit forms start empty, also after a failed attempt.
    ClearForm();
    if (password) {
        AddUI(kHintAt[0], m_hints[HINT_FIELD0], 0, 1);
        AddUI(kHintAt[1], m_hints[HINT_FIELD1], 0, 1);
    } else {
        // The number is typed in field 0, but its notes always go to HINT_FIELD2, so that panel is
        // placed at the first position here.
        AddUI(kHintAt[0], m_hints[HINT_FIELD2], 0, 1);
    }
    AddUI(kOkAt, m_ok, 0, 1);
    AddUI(kBackAt, m_back, 0, 1);
    UIBoard::GetGlobalBoard()->RePaint();
    m_fieldCount = password ? 2 : 1;
    m_focusField = 0;
    KJEditor* editor = Editor();
    if (editor == nullptr) {
        return;
    }
    for (uint8_t i = 0; i < m_fieldCount; ++i) {
        // The single number field uses the wider id area; LogModifyStdShow draws the matching
        // frame of 100 by 26.
        editor->SetEditRect(i, password ? kFieldArea[i] : kLoginIdArea);
        editor->SetEditType(i, password ? KJEditMirror::kPrintable : kDigits);
        editor->SetMaxLen(i, static_cast<int32_t>(password ? kMaxPassword : kMobileDigits));
        editor->SetMasked(i, password ? 1 : 0);
        editor->SetVisible(i, 1);
        editor->SetEditText(i, u"");
        editor->SetFocus(i, 0);
    }
    editor->SetUIBoard(this);
    editor->SetFocus(0, 1);
}

void KJUserReg::LogModifyStdShow(KJScreenImage* img) {
    const bool password = PasswordState(m_state);
    DrawTitle(img, 76, 30, password ? TXT_CHANGE_PASSWORD : TXT_CHANGE_MOBILE);
    if (!password) {
        DrawLabel(img, 23, 64, TXT_MOBILE, kLabelFont);
        DrawFrame(img, {71, 58, 100, 26});
        return;
    }
    DrawPasswordFields(img, 23, TXT_NEW_PASSWORD);
}

int KJUserReg::LoginModifyProc(_zTMSG msg) {
    if (msg.id == BMSG_FIELD_MOVED) {
        BackCaptionByField();
        return 1;
    }
    if (msg.id != UMSG_BUTTON_CLICKED) {
        return 0;
    }
    if (msg.p1 == kBackId) {
        // Back first clears the current field and leaves the form only when it is already empty.
        if (!ClearCurrentField()) {
            SetAllEditorFalse();
            Leave();
        }
        return 0;
    }
    if (msg.p1 != kOkId) {
        return 0;
    }
    if (GetEditorData() == 0) {
        SetBackCaption(TXT_CANCEL);
        m_passwordText[0] = 0;
        m_confirmText[0] = 0;
        m_focusField = 0;
        if (KJEditor* editor = Editor()) {
            editor->SetFocus(0, 1);
        }
        UIBoard::GetGlobalBoard()->RePaint();
        return 0;
    }
    // Remembered before Init changes m_state; the choice is needed again for the request.
    const bool password = m_state == REGSTATE_PWD_FORM;
    SetAllEditorFalse();
    m_status = 0;
    Init(password ? REGSTATE_PWD_SENDING : REGSTATE_MOBILE_SENDING);
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    if (INetEntry* net = INetEntry::Installed()) {
        // A null argument stands for a value this form does not change, so exactly one of number
        // and password is passed.
        net->ModifyUserInfo(password ? nullptr : m_mobile, password ? m_password : nullptr,
                            nullptr);
    }
    return 0;
}

int KJUserReg::ModifyAnswer(_zTMSG msg) {
    // Takes the failure only for the modify request. The failed state is picked from the sending
    // state, so that LoginFailProc can find the right form.
    if (msg.id == ANS_ERROR && KJWord32(msg.p2) == REQ_MODIFY_USER) {
        StopFlashReg();
        Init(m_state == REGSTATE_PWD_SENDING ? REGSTATE_PWD_FAILED : REGSTATE_MOBILE_FAILED);
        return 1;
    }
    if (msg.id != ANS_USER_MODIFIED) {
        return 0;
    }
    // Reloads id, nick and password from the user record, so the result page shows the account as
    // it is now stored.
    TakeAccount();
    const _zTPRIVATEINI ini = KJUserInfo::GetInst()->GetPrivateIni();
    // Bounded by the array size, since a number that fills the array need not have a terminator.
    // With an empty number m_mobileText stays as it is.
    const size_t length = strnlen(ini.mobile, sizeof(ini.mobile));
    if (length > 0) {
        std::u16string wide(ini.mobile, ini.mobile + length);
        kjstrcpy(m_mobileText, wide.c_str(), kTextUnits);
    }
    StopFlashReg();
    Init(REGSTATE_EDIT_DONE);
    return 1;
}

void KJUserReg::InfoModifySuccInit() {
    m_keyMask = KEYS_OK;
    RemoveAllUI();
    AddUI({0, 0}, m_background, 1, 1);
    SetAllEditorFalse();
    m_ok->AddText(Text(TXT_DONE));
    m_ok->SetDisable(1);
    // This page has one way out: back is blank and dead, and the mask allows OK only.
    m_back->AddText(m_empty);
    m_back->SetDisable(0);
    AddUI(kOkAt, m_ok, 1, 1);
    AddUI(kBackAt, m_back, 0, 1);
    m_ok->SetFocus(0);
    m_focusField = 0;
    m_fieldCount = 0;
    UIBoard::GetGlobalBoard()->RePaint();
}

// The new password is masked like every other password on this board.
void KJUserReg::InfoModifySuccStdShow(KJScreenImage* img) {
    DrawAccount(img, TXT_CHANGED, false, true);
}

int KJUserReg::InfoModifySuccProc(_zTMSG msg) {
    if (msg.id != UMSG_BUTTON_CLICKED || msg.p1 != kOkId) {
        return 0;
    }
    Leave();
    return 1;
}

// ---- checks -----------------------------------------------------------------------------------

void KJUserReg::SetEditorHintStu() {
    // m_status holds check results as bits; 0 means nothing has been checked yet, and the opening
    // notes are shown.
    if (m_status == 0) {
        SetHint(HINT_FIELD0, Text(TXT_TYPE_AGAIN));
        SetHint(HINT_FIELD1, Text(TXT_TYPE_AGAIN));
        SetHint(HINT_FIELD2, Text(TXT_MOBILE_RULE));
        return;
    }
    // Null together with change true blanks both password lines, the case of CHECK_PASSWORDS_OK. A
    // status with none of the password bits, such as CHECK_BAD_MOBILE alone, leaves these lines
    // untouched.
    const kjchar* passwords = nullptr;
    bool change = true;
    if ((m_status & CHECK_SHORT) != 0) {
        passwords = Text(TXT_TOO_SHORT);
    } else if ((m_status & CHECK_DIFFER) != 0) {
        passwords = Text(TXT_DIFFER);
    } else if ((m_status & CHECK_PASSWORDS_OK) == 0) {
        change = false;
    }
    if (change) {
        SetHint(HINT_FIELD0, passwords);
        SetHint(HINT_FIELD1, passwords);
    }
    // With neither mobile bit set, the number's line keeps its text.
    if ((m_status & CHECK_BAD_MOBILE) != 0) {
        SetHint(HINT_FIELD2, Text(TXT_MOBILE_RULE));
    } else if ((m_status & CHECK_MOBILE_OK) != 0) {
        SetHint(HINT_FIELD2, nullptr);
    }
}

// Keeps the number twice: 16-bit for drawing and refilling the field, 8-bit for the request. The
// 8-bit buffer is cleared first, so a shorter number leaves no old digits behind.
void KJUserReg::TakeMobile(const std::u16string& text) {
    kjstrcpy(m_mobileText, text.c_str(), kMobileUnits);
    memset(m_mobile, 0, sizeof(m_mobile));
    for (size_t i = 0; i < text.size() && i < kMobileDigits; ++i) {
        m_mobile[i] = static_cast<char>(text[i]);
    }
}

// Passwords of the registration and the new-password forms.
int KJUserReg::CheckPasswordForm() {
    // Stops at the first failure, so the user sees one reason at a time. On success m_password
    // holds the 8-bit password ready to send.
    m_status = 0;
    std::u16string first = FieldText(0);
    if (first.size() < kMinPassword) {
        SetHint(HINT_FIELD0, Text(TXT_TOO_SHORT));
        m_status = CHECK_SHORT;
        return 0;
    }
    SetHint(HINT_FIELD0, nullptr);
    kjstrcpy(m_passwordText, first.c_str(), kTextUnits);
    std::u16string second = FieldText(1);
    if (second.size() < kMinPassword) {
        SetHint(HINT_FIELD1, Text(TXT_TOO_SHORT));
        m_status = CHECK_SHORT;
        return 0;
    }
    kjstrcpy(m_confirmText, second.c_str(), kTextUnits);
    // Compares and converts in one call; m_password is filled only if both texts agree and every
    // character can be sent.
    if (LogPwdConfirm(m_passwordText, m_confirmText, m_password) == 0) {
        m_status |= CHECK_DIFFER;
        SetHint(HINT_FIELD1, Text(TXT_DIFFER));
        return 0;
    }
    m_status |= CHECK_PASSWORDS_OK;
    SetHint(HINT_FIELD1, nullptr);
    return 1;
}

// strict: a refused number fails the form (the mobile form); otherwise the form goes out
// without one.
void KJUserReg::CheckMobile(uint8_t field, bool strict, int* passed) {
    // The field index differs by form, 2 for registration and 0 for the number form, while the
    // note always goes to HINT_FIELD2.
    std::u16string mobile = FieldText(field);
    if (MobileAccepted(mobile)) {
        SetHint(HINT_FIELD2, nullptr);
        TakeMobile(mobile);
        return;
    }
    SetHint(HINT_FIELD2, Text(TXT_MOBILE_RULE));
    m_status |= CHECK_BAD_MOBILE;
    // Clearing the buffer makes a registration with a refused or empty number go out without one.
    memset(m_mobile, 0, sizeof(m_mobile));
    // The result is only ever lowered: a good number does not turn an earlier failure into a pass.
    if (strict) {
        *passed = 0;
    }
}

// Checks id and password both, even if the id fails, so both notes are current after one press.
// GetEditorData has already made sure there is an editor.
int KJUserReg::CheckLoginForm() {
    KJEditor* editor = Editor();
    std::u16string idText = FieldText(0);
    uint32_t id = 0;
    const bool validId = ParseUserId(idText.c_str(), &id) != 0;
    if (validId) {
        kjstrcpy(m_userIdText, idText.c_str(), kIdUnits);
        m_userId = id;
        SetHint(HINT_FIELD0, nullptr);
    } else {
        editor->SetEditText(0, u"");
        editor->SetFocus(0, 1);
        m_userIdText[0] = 0;
        SetHint(HINT_FIELD0, Text(TXT_ID_RULE));
    }
    std::u16string password = FieldText(1);
    if (password.size() < kMinPassword || MakePassword(password.c_str(), m_password) == 0) {
        editor->SetEditText(1, u"");
        // The focus goes to the first field that needs typing: the id if it was refused, otherwise
        // the password.
        editor->SetFocus(validId ? 1 : 0, 1);
        m_passwordText[0] = 0;
        SetHint(HINT_FIELD1, Text(TXT_TOO_SHORT));
        return 0;
    }
    // The password was acceptable but the id was not: the password is dropped as well and asked
    // for again.
    if (!validId) {
        m_passwordText[0] = 0;
        memset(m_password, 0, sizeof(m_password));
        editor->SetEditText(1, u"");
        SetHint(HINT_FIELD1, Text(TXT_TYPE_AGAIN));
        return 0;
    }
    kjstrcpy(m_passwordText, password.c_str(), kTextUnits);
    SetHint(HINT_FIELD1, nullptr);
    return 1;
}

// Checks the whole form of the current state before a submit. Returns nonzero when the members
// hold data ready to send; states without a form, or a missing editor, give 0.
int KJUserReg::GetEditorData() {
    if (Editor() == nullptr) {
        return 0;
    }
    switch (m_state) {
    case REGSTATE_REG_FORM: {
        int passed = CheckPasswordForm();
        if (passed != 0) {
            CheckMobile(2, false, &passed);
        }
        return passed;
    }
    case REGSTATE_PWD_FORM:
        return CheckPasswordForm();
    // Unlike the registration form, this one consists of the number alone, so a refused number
    // fails it.
    case REGSTATE_MOBILE_FORM: {
        m_status = 0;
        int passed = 1;
        CheckMobile(0, true, &passed);
        return passed;
    }
    case REGSTATE_LOGIN_FORM:
        return CheckLoginForm();
    default:
        return 0;
    }
}

// Checks a single field as the focus leaves it and keeps its text in the members when acceptable.
// Unlike the whole-form check it sets no notes and moves no focus; password and number results are
// left in m_status.
void KJUserReg::GetEditorData(uint8_t field) {
    std::u16string text = FieldText(field);
    m_status = 0;
    switch (m_state) {
    case REGSTATE_REG_FORM:
    case REGSTATE_PWD_FORM:
        if (field < 2 && text.size() < kMinPassword) {
            m_status = CHECK_SHORT;
        } else if (field == 0) {
            kjstrcpy(m_passwordText, text.c_str(), kTextUnits);
        } else if (field == 1) {
            kjstrcpy(m_confirmText, text.c_str(), kTextUnits);
            // The confirmation is compared with the stored first password, so field 0 must have
            // been left, and thereby stored, before.
            m_status |= LogPwdConfirm(m_passwordText, m_confirmText, m_password) != 0
                            ? CHECK_PASSWORDS_OK
                            : CHECK_DIFFER;
        } else if (field == 2 && m_state == REGSTATE_REG_FORM) {
            if (!MobileAccepted(text)) {
                m_status |= CHECK_BAD_MOBILE;
            } else {
                m_status |= CHECK_MOBILE_OK;
                if (text != m_mobileText) {
                    TakeMobile(text);
                }
            }
        }
        return;
    case REGSTATE_LOGIN_FORM: {
        uint32_t id = 0;
        // An id or password that does not pass is simply not stored; the login form reports it on
        // submit.
        if (field == 0 && ParseUserId(text.c_str(), &id) != 0) {
            kjstrcpy(m_userIdText, text.c_str(), kIdUnits);
            m_userId = id;
        } else if (field == 1 && MakePassword(text.c_str(), m_password) != 0) {
            kjstrcpy(m_passwordText, text.c_str(), kTextUnits);
        }
        return;
    }
    case REGSTATE_MOBILE_FORM:
        if (field == 0 && MobileAccepted(text)) {
            m_status |= CHECK_MOBILE_OK;
            TakeMobile(text);
        } else {
            m_status |= CHECK_BAD_MOBILE;
        }
        return;
    default:
        return;
    }
}

// ---- input ------------------------------------------------------------------------------------

int KJUserReg::MSGHandle(_zTMSG msg) {
    if (m_state == REGSTATE_NONE) {
        return 0;
    }
    // An open message box gets every message first; the key and pen handling below would act on
    // the form behind it.
    if (GetModalIndex() >= 0) {
        return UIBoard::MSGHandle(msg);
    }
    switch (msg.id) {
    case MSG_KEY_UP:
        return KeyUp(msg);
    case MSG_PEN_UP:
        return PenUp(msg);
    default:
        return UIBoard::MSGHandle(msg);
    }
}

// Sorts key releases: up and down walk the focus ring, left and right turn the switch, the soft
// keys stand for the two buttons. What is not live goes to the base board.
int KJUserReg::KeyUp(_zTMSG msg) {
    const bool switchLive = Live(KEYS_SWITCH) && m_switch->IsFocus() != 0;
    switch (msg.p1) {
    case KEY_UP:
        // While the list is open, up and down move in the list and not between the fields.
        if (m_dropDown != 0) {
            return UIBoard::MSGHandle(msg);
        }
        // A count of 0 means a page without a form, where there is no ring to walk.
        return m_fieldCount == 0 ? 0 : RingUp(msg);
    case KEY_DOWN:
        if (m_dropDown != 0) {
            return m_idList->MSGHandle(msg);
        }
        return m_fieldCount == 0 ? 0 : RingDown(msg);
    case KEY_LEFT:
        // Left acts only from registration to login and right only the other way, so a key pressed
        // toward the side already chosen changes nothing. m_switchPos follows later, in
        // SwitchForm.
        if (switchLive && m_switch->GetIndex() == 1) {
            m_switch->SetFocus(0);
            m_switch->SetIndex(0);
            SendSelf(UMSG_BUTTON_CLICKED, kSwitchClicked);
        }
        return 1;
    case KEY_RIGHT:
        if (switchLive && m_switch->GetIndex() == 0) {
            m_switch->SetIndex(1);
            m_switch->SetFocus(0);
            SendSelf(UMSG_BUTTON_CLICKED, kSwitchClicked);
            return 1;
        }
        return UIBoard::MSGHandle(msg);
    case KEY_SELECT:
        return Select(msg);
    case KEY_SOFT_LEFT:
        if (Live(KEYS_OK)) {
            SendSelf(UMSG_BUTTON_CLICKED, kOkId);
            return 1;
        }
        return UIBoard::MSGHandle(msg);
    case KEY_SOFT_RIGHT:
        if (Live(KEYS_BACK)) {
            SendSelf(UMSG_BUTTON_CLICKED, kBackId);
            return 1;
        }
        return UIBoard::MSGHandle(msg);
    default:
        return UIBoard::MSGHandle(msg);
    }
}

// Tries the select key's meanings in order: the open list, the id field, the switch, the offline
// box, and last the OK button.
int KJUserReg::Select(_zTMSG msg) {
    KJEditor* editor = Editor();
    // The list object outlives the login form, so the switch position has to be tested too;
    // otherwise select on the registration form could open it.
    if (m_idList != nullptr && m_idList->GetCount() > 0 && m_switchPos == 0) {
        if (m_dropDown != 0) {
            m_idList->MSGHandle(msg);
            return 1;
        }
        // With stored ids, select on the id field opens the list and does not submit. The left
        // soft key submits from any field.
        if (editor != nullptr && editor->GetEditIdx() == 0) {
            AddListBox();
            return 1;
        }
    }
    if (Live(KEYS_SWITCH) && m_switch->IsFocus() != 0) {
        m_switch->MSGHandle(msg);
        SendSelf(UMSG_BUTTON_CLICKED, kSwitchClicked);
        return 1;
    }
    if (m_switchPos == 0 && m_state == REGSTATE_LOGIN_FORM && m_offlineBox->IsFocus() != 0) {
        m_offlineBox->MSGHandle(msg);
        return 1;
    }
    if (Live(KEYS_OK)) {
        SendSelf(UMSG_BUTTON_CLICKED, kOkId);
    }
    return 1;
}

int KJUserReg::PenUp(_zTMSG msg) {
    const int32_t x = UIPenX(msg);
    const int32_t y = UIPenY(msg);
    // A tap outside closes the list and does nothing else. The arrow is exempt, because its own
    // click toggles the list; closing here as well would open it again.
    if (m_dropDown != 0 && !Inside(x, y, m_idList->GetRect()) &&
        !Inside(x, y, m_arrow->GetRect())) {
        DeleteAddListBox();
        if (KJEditor* editor = Editor()) {
            editor->SetFocus(0, 1);
        }
        SetBackCaption(TXT_CLEAR);
        UIBoard::GetGlobalBoard()->RePaint(kWholeScreen);
        return 1;
    }
    const _zTRECT area = m_switch->GetRect();
    // The switch keeps its last area when it is not on the board, so the board is compared too.
    if (Inside(x, y, area) && m_switch->GetBoard() == this) {
        if (!Live(KEYS_SWITCH)) {
            return 0;
        }
        // The switch is called directly, so the point is made relative to it: a tap at 130, 30
        // with the switch at 72, 26 becomes 58, 4.
        _zTMSG relative = msg;
        relative.p1 = static_cast<uintptr_t>(static_cast<intptr_t>(x - area.x));
        relative.p2 = static_cast<uintptr_t>(static_cast<intptr_t>(y - area.y));
        int took = m_switch->MSGHandle(relative);
        // Only a real change of side swaps the form; a tap on the side already shown would
        // otherwise wipe the typed text.
        if (took != 0 && m_switch->GetIndex() != m_switchPos) {
            SendSelf(UMSG_BUTTON_CLICKED, kSwitchClicked);
        }
        return took;
    }
    if (Live(KEYS_SWITCH) && m_switch->IsFocus() != 0) {
        m_switch->SetFocus(0);
    }
    return UIBoard::MSGHandle(msg);
}

void KJUserReg::BlurSwitchAndBox() {
    m_switch->SetFocus(0);
    m_offlineBox->SetFocus(0);
}

// The text is read and stored before the focus goes. The message lets the form's handler update
// the back caption. Callers have checked that there is an editor.
void KJUserReg::LeaveField(uint8_t field, _zTMSG msg) {
    GetEditorData(field);
    Editor()->SetFocus(field, 0);
    SendSelf(BMSG_FIELD_MOVED, msg.p1, msg.p2, msg.p3);
}

void KJUserReg::EnterField(uint8_t field) {
    BlurSwitchAndBox();
    // Set before the editor gets the focus: OnSysMSGHandle ignores a focus notice for the field
    // already recorded, so the move is not handled twice.
    m_focusField = field;
    Editor()->SetFocus(field, 1);
}

// Walks up through the fields, then the switch, then the offline box where there is one, and back
// to the last field. On the login form that is password, id, switch, offline box, password.
int KJUserReg::RingUp(_zTMSG msg) {
    KJEditor* editor = Editor();
    if (editor == nullptr) {
        return 1;
    }
    const uint8_t field = editor->GetEditIdx();
    if (Managed(field)) {
        LeaveField(field, msg);
        if (field > 0) {
            EnterField(static_cast<uint8_t>(field - 1));
        } else {
            // No field is current while the switch has the focus, so the back key clears nothing.
            m_focusField = kNoField;
            m_switch->SetFocus(1);
        }
        return 1;
    }
    if (m_switch->IsFocus() != 0) {
        m_switch->SetFocus(0);
        if (Live(KEYS_OFFLINE)) {
            m_offlineBox->SetFocus(1);
            return 1;
        }
    }
    m_offlineBox->SetFocus(0);
    // Reached from the offline box, from the switch on a form without that box, or when nothing
    // had the focus.
    EnterField(static_cast<uint8_t>(m_fieldCount - 1));
    SendSelf(BMSG_FIELD_MOVED, msg.p1, msg.p2, msg.p3);
    return 1;
}

// The reverse of RingUp: on the login form id, password, offline box, switch, id.
int KJUserReg::RingDown(_zTMSG msg) {
    KJEditor* editor = Editor();
    if (editor == nullptr) {
        return 1;
    }
    const uint8_t field = editor->GetEditIdx();
    if (Managed(field)) {
        LeaveField(field, msg);
        if (field + 1 < m_fieldCount) {
            EnterField(static_cast<uint8_t>(field + 1));
            return 1;
        }
        m_focusField = kNoField;
        // The login form goes on to the offline box, the registration form to the switch. The edit
        // forms have neither, so there the press leaves no control focused.
        if (Live(KEYS_OFFLINE)) {
            m_offlineBox->SetFocus(1);
        } else if (Live(KEYS_SWITCH)) {
            m_switch->SetFocus(1);
        }
        return 1;
    }
    if (m_offlineBox->IsFocus() != 0) {
        m_offlineBox->SetFocus(0);
        m_switch->SetFocus(1);
        return 1;
    }
    EnterField(0);
    SendSelf(BMSG_FIELD_MOVED, msg.p1, msg.p2, msg.p3);
    return 1;
}

int KJUserReg::OnUserMSGHandle(_zTMSG msg) {
    if (msg.id == UMSG_LISTBOX_CHOSEN && m_idList != nullptr) {
        // The message carries the chosen row, and the row's text is the id.
        const kjchar* id = m_idList->GetInfo(static_cast<uint8_t>(msg.p1));
        KJEditor* editor = Editor();
        if (editor != nullptr && id != nullptr) {
            editor->SetEditText(0, id);
        }
        DeleteAddListBox();
        if (editor != nullptr) {
            editor->SetFocus(0, 1);
        }
        // The id field has the focus and now holds an id, so back would clear it.
        SetBackCaption(TXT_CLEAR);
        UIBoard::GetGlobalBoard()->RePaint(kWholeScreen);
        return 1;
    }
    if (msg.id == UMSG_BUTTON_CLICKED && msg.p1 == kArrowId && m_idList != nullptr &&
        m_idList->GetCount() > 0) {
        ToggleDropDown();
    }
    // The failure box answers through the board chain.
    if (msg.id == UMSG_MSGBOX_RESULT) {
        return Answer(msg);
    }
    return ByState(msg);
}

// Gives a control's message to the handler of the current state. The sending states share one
// handler, as do the two result pages of a registration and the three failed states.
int KJUserReg::ByState(_zTMSG msg) {
    switch (m_state) {
    case REGSTATE_REG_FORM:
        return ApplyLoginProc(msg);
    case REGSTATE_REG_SENDING:
    case REGSTATE_PWD_SENDING:
    case REGSTATE_MOBILE_SENDING:
        return LoginProcessingProc(msg);
    case REGSTATE_REG_DONE:
    case REGSTATE_AUTO_REG_DONE:
        return LoginSuccProc(msg);
    case REGSTATE_REG_FAILED:
    case REGSTATE_PWD_FAILED:
    case REGSTATE_MOBILE_FAILED:
        return LoginFailProc(msg);
    case REGSTATE_LOGIN_FORM:
        return ApplyLandProc(msg);
    case REGSTATE_LOGIN_SENDING:
        return LandProcessingProc(msg);
    case REGSTATE_LOGIN_FAILED:
        return LandFailProc(msg);
    case REGSTATE_AUTO_REG:
        return AutoLogingProc(msg);
    case REGSTATE_PWD_FORM:
    case REGSTATE_MOBILE_FORM:
        return LoginModifyProc(msg);
    case REGSTATE_EDIT_DONE:
        return InfoModifySuccProc(msg);
    case REGSTATE_NONE:
        return 1;
    default:
        // Not passed up the board chain: it ends at the root board, whose handler is this board.
        return 0;
    }
}

// Receives what does not come from the board's own controls: editor notices, timer ticks, network
// trouble and service answers. Messages not used up here end in Answer.
int KJUserReg::OnSysMSGHandle(_zTMSG msg) {
    KJEditor* editor = Editor();
    switch (msg.id) {
    case UMSG_EDIT_FOCUS_IN: {
        const uint8_t field = editor != nullptr ? editor->GetEditIdx() : kNoField;
        // Catches a focus change the ring did not make, such as a tap into another field. The
        // field left behind is checked first, just as LeaveField does for keys.
        if (msg.p1 == KEY_EDIT_FOCUS && Managed(field) && field != m_focusField) {
            if (Managed(m_focusField)) {
                GetEditorData(m_focusField);
            }
            m_focusField = field;
            SendSelf(BMSG_FIELD_MOVED, msg.p1, msg.p2, msg.p3);
        }
        return 1;
    }
    case UMSG_EDIT_CHANGED: {
        const auto field = static_cast<uint8_t>(msg.p1);
        // The back caption depends only on whether the field is empty, so it needs a look at
        // length 0 or 1; typing the fifth character changes nothing. A change of field always
        // counts.
        if (Managed(field) && (field != m_focusField || FieldText(field).size() <= 1)) {
            m_focusField = field;
            SendSelf(BMSG_FIELD_MOVED, msg.p1, msg.p2, msg.p3);
        }
        return 1;
    }
    case ANS_FRONT_PROGRESS:
        if (INetEntry* net = INetEntry::Installed()) {
            net->StopStreamLoad();
        }
        break;
    case MSG_TIMER_FIRED:
        // The timer tick is what moves the busy animation on.
        if (msg.p1 == TIMER_TICK && m_flash != nullptr) {
            m_flash->Run();
        }
        break;
    case ANS_NET_DOWN:
    case ANS_NET_FAILED:
        // The network could not be reached: the access-point chooser opens over the form, and its
        // result comes back as NAV_NETSEL_CLOSED. The state stays, so the waiting request can
        // still be answered.
        m_netSel = SelNetBoard::Open(m_netSel, this, this, nullptr);
        return 1;
    case NAV_NETSEL_CLOSED:
        return NetSelClosed(msg);
    default:
        break;
    }
    return Answer(msg);
}

// A failed or cancelled choice is treated like a failed request. A successful one records the
// access point and, on a start-up board still on the registration side, starts the automatic
// registration again.
int KJUserReg::NetSelClosed(_zTMSG msg) {
    SelNetBoard::Close(m_netSel, this, nullptr);
    const bool autoStart = m_type == REGTYPE_START && m_switchPos == 1;
    const uint32_t result = KJWord32(msg.p1);
    if (result == NETSEL_FAILED || result == NETSEL_CANCELLED) {
        if (m_state == REGSTATE_NONE && autoStart) {
            Quit();
            return 1;
        }
        // The message is rewritten as the error the waiting state expects, with the matching
        // request in p2, so the usual failure path runs. In a state that waits for nothing, Answer
        // lets it drop.
        msg.id = ANS_ERROR;
        if (m_state == REGSTATE_REG_SENDING || m_state == REGSTATE_LOGIN_SENDING ||
            m_state == REGSTATE_AUTO_REG) {
            msg.p2 = REQ_ACCOUNT;
        } else if (m_state == REGSTATE_PWD_SENDING || m_state == REGSTATE_MOBILE_SENDING) {
            msg.p2 = REQ_MODIFY_USER;
        }
        return Answer(msg);
    }
    const uint32_t access = KJWord32(msg.p2);
    if (access == NETSEL_CMWAP || access == NETSEL_CMNET) {
        m_accessPoint = static_cast<int>(access);
    }
    // The registration may have gone through while the chooser was up (the worker sends the
    // dropped one again as the link comes up): a second start would only find the new account.
    if (autoStart && m_state != REGSTATE_AUTO_REG_DONE && m_state != REGSTATE_REG_DONE) {
        StopFlashReg();
        // The page is built again to show the access point just stored, and the request follows
        // once the state is set.
        Init(REGSTATE_AUTO_REG);
        SendAutoLog();
    }
    return 1;
}

// Matches an answer with the state that waits for it. An answer to a request the user has left,
// such as ANS_REGISTERED on the login form, falls to the default and changes nothing.
int KJUserReg::Answer(_zTMSG msg) {
    switch (m_state) {
    case REGSTATE_REG_SENDING:
        if (msg.id == ANS_REGISTERED) {
            TakeAccount();
            StopFlashReg();
            Init(REGSTATE_REG_DONE);
            return 1;
        }
        // Only an error of the account request ends the registration; other errors pass by.
        if (msg.id == ANS_ERROR && KJWord32(msg.p2) == REQ_ACCOUNT) {
            StopFlashReg();
            Init(REGSTATE_REG_FAILED);
            return 1;
        }
        return 0;
    case REGSTATE_REG_FAILED:
    case REGSTATE_PWD_FAILED:
    case REGSTATE_MOBILE_FAILED:
        return msg.id == UMSG_MSGBOX_RESULT ? LoginFailProc(msg) : 0;
    case REGSTATE_LOGIN_SENDING:
        if (msg.id == ANS_LOGGED_IN) {
            m_fieldCount = 2;
            StopFlashReg();
            Leave();
            return 1;
        }
        // Any error ends the login here; LoginFailCode then tells from error and request which box
        // to show.
        if (msg.id == ANS_ERROR) {
            StopFlashReg();
            m_status = LoginFailCode(KJWord32(msg.p1), KJWord32(msg.p2));
            Init(REGSTATE_LOGIN_FAILED);
            return 1;
        }
        return 0;
    case REGSTATE_LOGIN_FAILED:
        return msg.id == UMSG_MSGBOX_RESULT ? LandFailProc(msg) : 0;
    case REGSTATE_AUTO_REG:
        return AutoLogAnswer(msg);
    case REGSTATE_PWD_SENDING:
    case REGSTATE_MOBILE_SENDING:
        return ModifyAnswer(msg);
    case REGSTATE_NONE:
        return 1;
    default:
        return 0;
    }
}

// Copies the account from the user record into the display members. The id comes from there too,
// since a registration does not know it beforehand.
void KJUserReg::TakeAccount() {
    KJUserInfo* user = KJUserInfo::GetInst();
    m_userId = user->GetUserID();
    KJI2W(m_userId, m_userIdText, 10);
    kjstrcpy(m_nickText, user->GetUserNick().c_str(), kTextUnits);
    std::string password = user->GetPassWord();
    // Each 8-bit character is widened to one 16-bit unit, which is exact for the printable ASCII
    // that passwords are made of.
    std::u16string wide(password.begin(), password.end());
    kjstrcpy(m_passwordText, wide.c_str(), kTextUnits);
}

// ---- drawing ----------------------------------------------------------------------------------

void KJUserReg::StateShow(KJScreenImage* img) {
    // Draws titles, labels, frames and account values only. Sending and failed states draw the
    // same as their form, so the page does not change behind the animation or the box.
    switch (m_state) {
    case REGSTATE_REG_FORM:
    case REGSTATE_REG_SENDING:
    case REGSTATE_REG_FAILED:
        LoginStdShow(img);
        return;
    case REGSTATE_REG_DONE:
    case REGSTATE_AUTO_REG_DONE:
        LogSuccStdShow(img);
        return;
    case REGSTATE_LOGIN_FORM:
    case REGSTATE_LOGIN_SENDING:
    case REGSTATE_LOGIN_FAILED:
        ApplyLandStdShow(img);
        return;
    case REGSTATE_AUTO_REG:
        AutoLogingStdShow(img);
        return;
    case REGSTATE_PWD_FORM:
    case REGSTATE_PWD_SENDING:
    case REGSTATE_PWD_FAILED:
    case REGSTATE_MOBILE_FORM:
    case REGSTATE_MOBILE_SENDING:
    case REGSTATE_MOBILE_FAILED:
        LogModifyStdShow(img);
        return;
    case REGSTATE_EDIT_DONE:
        InfoModifySuccStdShow(img);
        return;
    default:
        return;
    }
}

void KJUserReg::StaticShow(KJScreenImage* img, _zTPOINT origin) {
    // Nothing is painted here while the global state reports a modal screen.
    if (Status()->GetModal() != 0) {
        return;
    }
    ShowBackPic(1, nullptr, nullptr, nullptr, &kFormArea, img, origin, kFormArea, &kGrey);
    // This was a complete paint, so a pending request for one is met.
    m_fullRedraw = 0;
    StateShow(img);
    // The strip between the two buttons.
    img->draw(Skin(kDownImage), origin.x + 60, origin.y + 296, nullptr);
}

void KJUserReg::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) {
    if (Status()->GetModal() != 0) {
        return;
    }
    // A pending full redraw fills the whole form and ignores the clip; otherwise only the part of
    // the clip inside the form is filled, which may be empty for a clip in the button row.
    _zTRECT fill = m_fullRedraw != 0 ? kFormArea : CutRect(kFormArea, clip);
    if (fill.w > 0 && fill.h > 0) {
        ShowBackPic(1, nullptr, nullptr, nullptr, &fill, img, origin, fill, &kGrey);
    }
    // Labels are drawn only with a full redraw or a clip of at least 240 by 320. Code that changes
    // what the labels show must therefore repaint the whole screen or set m_fullRedraw, as the
    // drop-down list and LandReqInit do.
    if (m_fullRedraw != 0 || (clip.w >= kWholeScreen.w && clip.h >= kWholeScreen.h)) {
        m_fullRedraw = 0;
        StateShow(img);
    }
}
