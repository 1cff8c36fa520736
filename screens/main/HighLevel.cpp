/*
 * Shows one of three pages chosen by mode: settings switches, help topics with their panels, or a
 * form that recommends a friend. The constructor builds the mode's controls and later messages act
 * on them: Setup loads stored values into the switches and Save writes them back, ShowTopic turns
 * a list index into a help page, and Confirm checks the form before the network side gets it.
 * m_sent holds back a second recommendation until OnSysMSGHandle passes the answer to Answered.
 * The screen takes the system-message role when made, and Close returns it to m_main before
 * posting the closing message.
 */
#include "screens/main/HighLevel.h"

#include "core/INetEntry.h"
#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJQueue.h"
#include "core/KJResImage.h"
#include "core/KJScreenImage.h"
#include "core/KJTextLayout.h"
#include "core/KJTulVe.h"
#include "core/KJUserInfo.h"
#include "core/kjstr.h"
#include "net/KJNetDef.h"
#include "screens/main/KJAccountFrame.h"
#include "screens/main/KJMain.h"
#include "screens/main/KJNavID.h"
#include "ui/KJEditor.h"
#include "ui/UICheckBoxHL.h"
#include "ui/UIList.h"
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
constexpr _zTFONT kPanelFont{12, {34, 119, 221, 0}};
constexpr _zTCOLOR kHelpLineDark{56, 54, 55, 0};
constexpr _zTCOLOR kHelpLineLight{203, 203, 203, 0};
constexpr uint32_t kReducedAccount = 2;

// The recommend form: its fields in screen coordinates, labels, tips and the title bar.
constexpr _zTRECT kNameArea{55, 74, 140, 20};
constexpr _zTRECT kNumberArea{55, 135, 140, 20};
// One more than kNameMax, so the name field can hold 11 characters although Confirm accepts 10;
// the eleventh leads to the too-long tip.
constexpr int32_t kFieldMax = 11;
constexpr size_t kNameMax = 10;
constexpr size_t kNumberDigits = 11;
constexpr int16_t kPendingTip = 98;
constexpr int16_t kNameTooLongTip = 94;
constexpr int16_t kNumberTip = 93;
constexpr int16_t kSentTip = 33;
constexpr int16_t kNominatedTip = 92;
constexpr int16_t kFailedTip = 97;
constexpr int16_t kFormTitleTip = 84;
constexpr _zTFONT kFormFont{14, {0, 0, 0, 0}};
constexpr _zTFONT kHintFont{12, {0, 0, 0, 0}};
constexpr _zTFONT kRedFont{12, {255, 0, 0, 0}};
constexpr _zTFONT kStatusFont{14, {255, 0, 0, 0}};
constexpr _zTFONT kFormTitleFont{14, {255, 255, 255, 0}};
constexpr _zTRECT kFormTitleBar{4, 4, 232, 26};
constexpr _zTCOLOR kFormTitleFill{0, 185, 238, 0};
constexpr _zTCOLOR kFormTitleLine{84, 84, 84, 0};
// The status tip wraps inside the right part of the page, above the form's last line.
constexpr _zTRECT kStatusArea{80, 200, 152, 24};

// The tip flag picks the table the number belongs to: true reads the tips, false the general
// texts.
struct FormLabel {
    bool tip;
    int16_t text;
    _zTPOINT at;
    _zTFONT font;
};
constexpr FormLabel kFormLabel[HighLevel::kFormLabels] = {
    {true, 85, {73, 55}, kFormFont},
    {true, 86, {70, 115}, kFormFont},
    {true, 87, {30, 225}, kFormFont},
    {false, 124, {80, 163}, kRedFont},
};

// One help text of a topic page, in panel-slot order.
struct HelpPanel {
    int page;
    int16_t text;
    _zTSIZE size;
    _zTPOINT at;
};
// ShowHelpPage uses the position in this table as the index into m_panel, so both must keep the
// same order and length. Page 4 has no panels, and no topic opens it.
constexpr HelpPanel kHelp[HighLevel::kHelpPanels] = {
    {1, 6, {162, 126}, {68, 16}},
    {2, 7, {162, 54}, {68, 16}},   {2, 8, {162, 18}, {68, 68}},   {2, 9, {162, 120}, {68, 88}},
    {3, 10, {170, 17}, {70, 16}},  {3, 11, {160, 120}, {70, 34}}, {3, 12, {170, 36}, {70, 52}},
    {3, 13, {174, 36}, {70, 70}},  {3, 16, {155, 90}, {70, 129}}, {3, 17, {165, 36}, {70, 191}},
    {3, 18, {155, 90}, {70, 210}},
    {5, 19, {162, 16}, {68, 16}},  {5, 20, {162, 16}, {68, 36}},  {5, 21, {162, 32}, {68, 54}},
    {6, 22, {158, 96}, {68, 16}},  {6, 23, {162, 150}, {68, 82}},
    {7, 24, {162, 80}, {68, 16}},
};

// The topics and the page each list index opens: the reduced account has no buying topic.
constexpr int kMaxTopics = 6;
// The entries of texts and pages at one index belong together: index 1 opens page 1 in the full
// list but page 2 in the reduced one.
struct TopicList {
    _zTSIZE size;
    _zTPOINT at;
    int32_t offset;
    int count;
    int16_t texts[kMaxTopics];
    int pages[kMaxTopics];
};
// Five topics but six pages: ShowTopic checks against kMaxTopics, not count, so the repeated 7
// gives index 5 a page that has a panel.
constexpr TopicList kReducedTopics{{55, 150}, {7, 16}, 3, 5, {0, 1, 3, 4, 5}, {1, 2, 5, 6, 7, 7}};
constexpr TopicList kTopics{{57, 150}, {5, 16}, 5, 6, {2, 0, 1, 3, 4, 5}, {3, 1, 2, 5, 6, 7}};

struct SwitchRow {
    int16_t label;
    _zTSIZE labelSize;
    _zTPOINT labelAt;
    _zTPOINT at;
    int16_t back;
};
// The first row goes back with KEY_LEFT and the others with KEY_UP. The jumps between the first
// and last switch are made by OnUserMSGHandle through posted messages.
constexpr SwitchRow kRows[HighLevel::kSwitches] = {
    {54, {70, 25}, {96, 56}, {66, 76}, KEY_LEFT},
    {55, {70, 25}, {96, 106}, {66, 124}, KEY_UP},
    {56, {70, 25}, {96, 156}, {66, 174}, KEY_UP},
    {58, {96, 25}, {86, 206}, {66, 224}, KEY_UP},
};

// Three tables with separate numbering: 7 is a switch text here, a help panel's text in Help and
// the saved tip in Tip.
kjchar* Text(int16_t n) { return const_cast<kjchar*>(KJGStatus::GetInst()->GetText(n)); }
kjchar* Help(int16_t n) { return const_cast<kjchar*>(KJGStatus::GetInst()->GetHelp(n)); }
kjchar* Tip(int16_t n) { return const_cast<kjchar*>(KJGStatus::GetInst()->GetTiShi(n)); }
KJResImage* Skin(uint32_t i) { return KJGStatus::GetInst()->GetMainRes()->GetImage(i); }

// The caller owns the label. Adding it to the board does not change that: the destructor deletes
// each one after RemoveAllUI.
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
    : UIBoard(kBoardId, 0, 0, _zTCOLOR{0, 0, 0, 0}, 1), m_main(main), m_mode(mode),
      m_accountMode(KJGStatus::GetInst()->GetTulveIni().accountMode) {
    KJTulVe::GetInst()->SetSysMSGHandle(this);
    AdjustArea(_zTSIZE{240, 320});
    m_frame = std::make_unique<KJAccountFrame>(this, this);
    // Hidden at first: in the settings there is nothing to save until a switch changes, and help
    // has no action for it. RecommendFriend shows it again.
    m_frame->ShowLeft(0);
    if (mode == HIGHLEVEL_SETTINGS) {
        Setup();
    } else if (mode == HIGHLEVEL_HELP) {
        // Each start page is the one behind index 0 of its topic list, so the panels match the top
        // entry.
        ShowHelpPage(m_accountMode == kReducedAccount ? 1 : 3);
    } else if (mode == HIGHLEVEL_RECOMMEND) {
        RecommendFriend();
        AddFormLabels();
    }
    SetUserMsgHandle(this);
    // The post's result is not looked at; OnSysMSGHandle answers the resulting ANS_BALANCE by
    // stopping the stream load.
    if (INetEntry* net = INetEntry::Installed()) {
        net->PostMsg(REQ_BALANCE, 0, 0, kRequestPriority);
    }
}

HighLevel::~HighLevel() {
    // Set in the recommend mode alone. The editor is shared, so it is hidden and detached from
    // this board, not deleted.
    if (m_editor != nullptr) {
        for (uint8_t i : {kNameField, kNumberField}) {
            m_editor->SetVisible(i, 0);
            m_editor->SetFocus(i, 0);
        }
        m_editor->SetUIBoard(nullptr);
    }
    // Comes before the deletes so that the board holds no freed control. Controls of the other
    // modes were never made; deleting their null pointers does nothing.
    RemoveAllUI();
    for (int i = 0; i < kSwitches; ++i) {
        delete m_switch[i];
        delete m_label[i];
    }
    delete m_saved;
    delete m_topics;
    for (UIStatus* panel : m_panel) {
        delete panel;
    }
    for (UIStatus* label : m_hint) {
        delete label;
    }
    for (UIStatus* label : m_form) {
        delete label;
    }
}

void HighLevel::Setup() {
    int16_t index[kSwitches] = {};
    StoredIndexes(index);
    // The column is the switch index: for the access point CMWAP is 0 and CMNET is 1, stored as 1
    // and 2.
    const kjchar* choices[kSwitches][2] = {
        {Text(7), Text(5)}, {Text(59), Text(60)}, {kCmwap, kCmnet}, {Text(61), Text(62)}};
    for (int i = 0; i < kSwitches; ++i) {
        const SwitchRow& row = kRows[i];
        m_label[i] = NewStatus(row.labelSize, Text(row.label), kLabelFont);
        AddUI(row.labelAt, m_label[i], 0, 1);
        m_switch[i] = new UICheckBoxHL(kSwitchIds[i], kSwitchSize);
        m_switch[i]->Add(Skin(214), Skin(212), Skin(215), choices[i][0], choices[i][1]);
        m_switch[i]->SetIndex(index[i]);
        // Each row's keys are set before it joins the board; the board later moves the focus by
        // them.
        m_switch[i]->SetForwardKey(row.back);
        m_switch[i]->SetNextKey(KEY_DOWN);
        AddUI(row.at, m_switch[i], 0, 1);
    }
    SetFocusToUI(m_switch[0], 1);
}

void HighLevel::AddTopics() {
    // The two lists differ in width but both end at x 62, where StaticShow draws the dividing
    // line: 7 + 55 and 5 + 57.
    const TopicList& list = m_accountMode == kReducedAccount ? kReducedTopics : kTopics;
    m_topics = new UIList(kTopicListId, list.size, _zTSIZE{15, 16}, 0);
    m_topics->SetSelectColor({32, 173, 229, 0}, {204, 204, 204, 0});
    m_topics->SetFont(kLabelFont);
    if (m_accountMode == kReducedAccount) {
        m_topics->SetFocusTextColor(_zTFONT{12, {255, 255, 255, 0}});
    }
    m_topics->SetAllExcursion(list.offset);
    m_topics->SetNextKey(static_cast<int16_t>(KEY_RIGHT));
    for (int i = 0; i < list.count; ++i) {
        m_topics->Add(Help(list.texts[i]), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr);
    }
    AddUI(list.at, m_topics, 0, 1);
    SetFocusToUI(m_topics, 1);
}

void HighLevel::ShowTopic(int16_t index) {
    const TopicList& list = m_accountMode == kReducedAccount ? kReducedTopics : kTopics;
    // The list can report a negative index when nothing is chosen; the page on show then stays.
    if (index < 0 || index >= kMaxTopics) {
        return;
    }
    ShowHelpPage(list.pages[index]);
}

// A page's panels are made at its first showing and kept for the next.
void HighLevel::ShowHelpPage(int page) {
    // One pass over the table does both jobs: it hides panels of other pages and shows or makes
    // those of this one. A panel that was never made needs no hiding.
    for (int i = 0; i < kHelpPanels; ++i) {
        if (kHelp[i].page != page) {
            if (m_panel[i] != nullptr) {
                m_panel[i]->SetVisible(0, 0);
            }
            continue;
        }
        if (m_panel[i] != nullptr) {
            m_panel[i]->SetVisible(1, 0);
            continue;
        }
        m_panel[i] = NewStatus(kHelp[i].size, Help(kHelp[i].text), kPanelFont);
        AddUI(kHelp[i].at, m_panel[i], 0, 1);
    }
    m_page = page;
    // The list is made with the first page and then kept, so changing the page leaves its focus
    // and index alone.
    if (m_topics == nullptr) {
        AddTopics();
    }
    // The panels draw over what was there: the page under them goes first.
    RePaint();
}

void HighLevel::RecommendFriend() {
    // With no editor the labels and hints still appear, but Confirm returns without sending
    // anything.
    m_editor = KJEditor::GetInst();
    if (m_editor != nullptr) {
        m_editor->SetEditRect(kNameField, kNameArea);
        m_editor->SetEditRect(kNumberField, kNumberArea);
        m_editor->SetEditType(kNameField, 0);
        m_editor->SetEditType(kNumberField, KJEditMirror::kDigits);
        for (uint8_t i : {kNameField, kNumberField}) {
            m_editor->SetMasked(i, 0);
            m_editor->SetMaxLen(i, kFieldMax);
            m_editor->SetVisible(i, 1);
        }
        m_editor->SetUIBoard(this);
        m_editor->SetFocus(kNameField, 1);
    }
    m_frame->ShowLeft(1);
    const int16_t hints[2] = {104, 105};
    // The hints start at x 195, the right edge of both fields (55 + 140), and 6 pixels below each
    // field's top.
    const _zTPOINT at[2] = {{195, 80}, {195, 141}};
    for (int i = 0; i < 2; ++i) {
        m_hint[i] = NewStatus(_zTSIZE{50, 20}, Tip(hints[i]), kHintFont);
        AddUI(at[i], m_hint[i], 0, 1);
    }
}

void HighLevel::AddFormLabels() {
    for (int i = 0; i < kFormLabels; ++i) {
        const FormLabel& row = kFormLabel[i];
        m_form[i] = NewStatus(_zTSIZE{200, 20}, row.tip ? Tip(row.text) : Text(row.text), row.font);
        AddUI(row.at, m_form[i], 0, 1);
    }
}

// The name may be empty: the network side gets an empty text, not none, so that it sends it.
// Pending starts only once the network side has taken the recommendation.
void HighLevel::Confirm() {
    // A recommendation still waiting for its answer is tested first, as the fields are hidden then
    // and their texts say nothing about a new one.
    if (m_sent != 0) {
        SetStatusTip(kPendingTip);
        return;
    }
    if (m_editor == nullptr) {
        return;
    }
    const kjchar empty[] = {0};
    const kjchar* typed = m_editor->GetEditText(kNameField);
    const kjchar* name = typed != nullptr ? typed : empty;
    // Tested in kjchar units: 10 pass, 11 bring the too-long tip and leave the text for
    // correction.
    if (kjstrlen(name) > kNameMax) {
        SetStatusTip(kNameTooLongTip);
        return;
    }
    const kjchar* digits = m_editor->GetEditText(kNumberField);
    // The number has to be exactly 11 long; the fixed copy loop below relies on that and would
    // read past the end of a shorter text.
    if (digits == nullptr || kjstrlen(digits) != kNumberDigits) {
        SetStatusTip(kNumberTip);
        return;
    }
    // One element longer than the number and zeroed, so the copy ends with a 0 without a further
    // step.
    char number[kNumberDigits + 1] = {};
    for (size_t i = 0; i < kNumberDigits; ++i) {
        number[i] = static_cast<char>(digits[i]);
    }
    INetEntry* net = INetEntry::Installed();
    // Any result but 1 counts as a failure. m_sent is still 0 then and the fields stay up, so the
    // user can confirm again at once.
    if (net == nullptr || net->SetNominateFriendData(name, 1, number) != 1) {
        SetStatusTip(kFailedTip);
        return;
    }
    m_sent = 1;
    // Hidden until Answered shows them again, so nothing can be typed while the request is
    // pending.
    m_editor->SetVisible(kNameField, 0);
    m_editor->SetVisible(kNumberField, 0);
    SetStatusTip(kSentTip);
}

void HighLevel::SetStatusTip(int16_t tip) {
    // The number alone is stored; DrawForm looks up its text at each paint, and 0 means no status
    // line.
    m_statusTip = tip;
    RePaint();
}

// The answer to a recommendation: the form is empty and ready for the next one.
void HighLevel::Answered(int16_t tip) {
    m_sent = 0;
    if (m_editor != nullptr) {
        m_editor->SetVisible(kNameField, 1);
        m_editor->SetVisible(kNumberField, 1);
        m_editor->SetFocus(kNameField, 1);
        m_frame->SetRightLabel(KJAccountFrame::kBackText);
    }
    SetStatusTip(tip);
}

// Labels the right key by the active field: Back when it is empty, delete when it holds text. In
// the other modes there is no editor and the label is left alone.
void HighLevel::FollowFocusedField() {
    if (m_editor == nullptr) {
        return;
    }
    const kjchar* text = m_editor->GetEditText(m_editor->GetActiveIdx());
    m_frame->SetRightLabel(text == nullptr || *text == 0 ? KJAccountFrame::kBackText
                                                         : KJAccountFrame::kDeleteText);
}

// In the form Back first empties the field last used; an empty one leaves the screen.
void HighLevel::OnRightButton() {
    if (!m_frame->EmptyLastField(m_editor, kNameField, kNumberField)) {
        Close();
    }
}

bool HighLevel::SavedShown() const { return m_saved != nullptr && m_saved->IsVisible() != 0; }

// Each field is stored as the switch stands, changed or not.
void HighLevel::Save() {
    // Needs the switches Setup made, so its callers test for the settings mode first.
    KJUserInfo* user = KJUserInfo::GetInst();
    const int16_t font = m_switch[0]->GetIndex();
    user->ChangePrivateIni([font](_zTPRIVATEINI& p) { p.fontStep = static_cast<uint8_t>(font); });
    user->WritePrivateIni();
    // Index plus 1 restores the stored form: the halves 0 and 1 become 1 and 2.
    const auto storage = static_cast<uint8_t>(m_switch[1]->GetIndex() + 1);
    const auto access = static_cast<uint8_t>(m_switch[2]->GetIndex() + 1);
    KJGStatus* status = KJGStatus::GetInst();
    status->ChangeTulveIni([storage, access](_zTTULVEINI& ini) {
        ini.storageLocation = storage;
        ini.accessPoint = access;
    });
    // Hands on the same value as was just put in the settings, so the running network type follows
    // at once and not just after the next load.
    status->SetNetType(static_cast<char>(access));
    const uint32_t autoLogin = m_switch[3]->GetIndex() == 0 ? 1 : 0;
    user->ChangePrivateIni([autoLogin](_zTPRIVATEINI& p) { p.autoLogin = autoLogin; });
    user->WritePrivateIni();
    status->WriteTulveIni();
    // Made at the first save and reused; later saves just show it again.
    if (m_saved == nullptr) {
        m_saved = NewStatus(_zTSIZE{100, 50}, Tip(kSavedTip), kSavedFont);
        AddUI({96, 260}, m_saved, 0, 1);
    }
    m_saved->SetVisible(1, 1);
    // Nothing is left to save, so the button goes until UMSG_SWITCH_CHANGED brings it back.
    m_frame->ShowLeft(0);
    SetFocusToUI(m_switch[0], 1);
    // The labels draw over the page without clearing: the page goes first.
    RePaint();
}

void HighLevel::Close() {
    // Returned before the message is posted, so that system messages no longer come to a screen
    // that is closing.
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
    // These two are posted by OnUserMSGHandle to wrap the focus around. Outside the settings
    // m_switch[0] is null and they do nothing.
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
    if (key == KEY_SOFT_LEFT) {
        // In the settings the key saves directly, without the frame's button, so it also works
        // while that button is hidden.
        if (m_mode != HIGHLEVEL_SETTINGS) {
            return m_frame->PressLeft();
        }
        Save();
        return 1;
    }
    // The move comes before the label update, which reads the field that is active afterwards.
    KJAccountFrame::MoveBetweenFields(m_editor, kNameField, kNumberField, key);
    FollowFocusedField();
    const int handled = UIBoard::MSGHandle(msg);
    // A switch redraws its texts over the last ones: a focus move or a change repaints the page.
    if (m_mode == HIGHLEVEL_SETTINGS) {
        RePaint();
    }
    return handled;
}

int HighLevel::OnUserMSGHandle(_zTMSG msg) {
    const uint32_t id = KJWord32(msg.id);
    FollowFocusedField();
    switch (id) {
    case UMSG_BUTTON_CLICKED:
        if (msg.p1 == KJAccountFrame::kRightButtonId) {
            OnRightButton();
        } else if (msg.p1 == KJAccountFrame::kLeftButtonId && m_mode == HIGHLEVEL_SETTINGS) {
            Save();
        } else if (msg.p1 == KJAccountFrame::kLeftButtonId && m_mode == HIGHLEVEL_RECOMMEND) {
            Confirm();
        }
        break;
    case UMSG_SWITCH_CHANGED:
        m_frame->ShowLeft(1);
        break;
    case UMSG_LIST_UP:
    case UMSG_LIST_DOWN:
    case UMSG_LIST_OK:
    case UMSG_LIST_TAPPED:
        OnTopicMsg(msg);
        break;
    case UMSG_SWITCH_UP:
        // Up on the first switch wraps to the last one, and down on the last wraps to the first.
        // The focus moves when MSGHandle receives the posted message, after the switch has
        // finished with its own key.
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

// The up and down moves name no item: the list's own index does.
void HighLevel::OnTopicMsg(_zTMSG msg) {
    if (m_saved != nullptr && m_saved->IsVisible() != 0) {
        m_saved->SetVisible(0, 0);
        RePaint();
    }
    // p1 names the sending list. For a confirmed or tapped item p2 carries the index, so that case
    // does not ask the list.
    if (m_topics == nullptr || KJWord32(msg.p1) != kTopicListId) {
        return;
    }
    const uint32_t id = KJWord32(msg.id);
    if (id == UMSG_LIST_UP || id == UMSG_LIST_DOWN) {
        ShowTopic(m_topics->GetIndex());
    } else {
        ShowTopic(static_cast<int16_t>(KJWord32(msg.p2)));
    }
}

int HighLevel::OnSysMSGHandle(_zTMSG msg) {
    const uint32_t id = KJWord32(msg.id);
    if (id == UMSG_EDIT_FOCUS_IN && KJWord32(msg.p1) == KEY_EDIT_FOCUS) {
        FollowFocusedField();
    } else if (id == UMSG_EDIT_CHANGED && m_editor != nullptr) {
        const kjchar* text = m_editor->GetEditText(static_cast<uint8_t>(msg.p1));
        m_frame->FollowField(text != nullptr ? kjstrlen(text) : 0);
    } else if (id == ANS_FRIEND_NOMINATED && m_mode == HIGHLEVEL_RECOMMEND) {
        Answered(kNominatedTip);
    } else if (id == ANS_ERROR) {
        // p1 is the error and p2 the request that failed, tested separately: a rejected id on a
        // recommendation shows the main screen's box and also frees the form for another try.
        if (msg.p1 == NETERR_ID_REJECTED && m_main != nullptr) {
            m_main->AddWrongIDMsgBox();
        }
        if (KJWord32(msg.p2) == REQ_NOMINATE_FRIEND && m_mode == HIGHLEVEL_RECOMMEND) {
            Answered(kFailedTip);
        }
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
    KJResImage* left = m_mode != HIGHLEVEL_RECOMMEND ? Skin(kLeftPicture) : nullptr;
    if (left != nullptr) {
        const _zTRECT at{0, 296, 60, 24};
        const _zTRECT from{0, 0, 60, 24};
        left->draw(img, &at, &from);
    }
    KJAccountFrame::DrawBack(img, KJRectAdd(clip, origin));
    if (m_mode == HIGHLEVEL_HELP) {
        // Two lines side by side, dark and light, part the topic list from the panels, which start
        // at x 68 or further right.
        img->line({62, 4}, {62, 292}, kHelpLineDark);
        img->line({63, 4}, {63, 292}, kHelpLineLight);
    }
    if (m_mode == HIGHLEVEL_SETTINGS) {
        if (const kjchar* title = Text(kTitleText)) {
            img->TextOut(100, 17, title, &kTitleFont);
        }
    }
    if (m_mode == HIGHLEVEL_RECOMMEND) {
        DrawForm(img);
    }
    // Drawn last so that the page's contents do not cover the frame.
    KJAccountFrame::DrawFrameLines(img);
}

void HighLevel::DrawForm(KJScreenImage* img) const {
    // A number without a text in the table is treated like 0, and no status is drawn.
    if (const kjchar* status = m_statusTip != 0 ? Tip(m_statusTip) : nullptr) {
        int32_t consumed = 0;
        DrawText(img, kStatusArea, &kStatusFont, const_cast<kjchar*>(status), consumed, 0, 0, 0,
                 {0, 0}, nullptr);
    }
    img->FillRect(&kFormTitleBar, kFormTitleFill);
    img->DrawRect(&kFormTitleBar, kFormTitleLine);
    if (const kjchar* title = Tip(kFormTitleTip)) {
        img->TextOut(90, 10, title, &kFormTitleFont);
    }
}
