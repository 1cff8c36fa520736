/*
 * Builds a small dialog from a board, a static that calls back for its background, an optional
 * radio list and one or two buttons. The constructor makes the static and the list; the buttons
 * come later, because SetButImage must supply their pictures before AddLAndRBut. Soft keys arrive
 * in MSGHandle and button clicks in OnUserMSGHandle, and both end in AnswerFor, which posts the
 * same two answers. The radio choice isn't part of the answer; the owner reads it with
 * GetCheckSel.
 */
#include "ui/UIDYMessageBox.h"

#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "core/KJMsgID.h"
#include "core/KJQueue.h"
#include "core/KJScreenImage.h"
#include "core/KJTextLayout.h"
#include "core/kjstr.h"
#include "ui/UIButton.h"
#include "ui/UICheckBox.h"
#include "ui/UIMsgID.h"
#include "ui/UIStatic.h"
#include "core/KJTulVe.h"

#include <string>

namespace {

constexpr uint32_t kWidth = 240;
constexpr uint32_t kHeight = 130;
constexpr uint32_t kNetworkHeight = 180;
constexpr _zTSIZE kStaticSize{240, 320};
constexpr _zTSIZE kButtonSize{42, 21};
constexpr int32_t kLeftX = 20;
constexpr int32_t kRightX = 180;
constexpr int32_t kButtonY = 105;
constexpr int32_t kNetworkButtonY = 155;

constexpr _zTCOLOR kSelectBack{0x84, 0xBC, 0xFF, 0};
constexpr _zTCOLOR kSelectText{0xCC, 0xCC, 0xCC, 0};
constexpr _zTCOLOR kNetworkText{0xFF, 0x54, 0x00, 0};
constexpr _zTCOLOR kPriceText{0x11, 0x11, 0x11, 0};
constexpr _zTFONT kTextFont{12, {0x41, 0x50, 0x7B, 0}};
constexpr int32_t kLineGap = 5;

// The frame the design draws around the box, at its place on the screen.
constexpr int32_t kFrameTop = 190;
constexpr _zTSIZE kFrameCorner{9, 6};
constexpr _zTCOLOR kFrameLine{0x22, 0x3D, 0x6F, 0};
constexpr _zTCOLOR kFrameBand{0xC1, 0xE1, 0xFB, 0};
constexpr _zTCOLOR kFrameFill{0xF6, 0xF9, 0xFE, 0};

// Tip texts of the price options.
constexpr int16_t kOptionTips[UIDYMessageBox::kOptions] = {68, 69, 70};
constexpr int16_t kYuanTip = 56;
constexpr int16_t kSavingTip = 71;
// Months each option covers, and the limit of a saving that counts, in option prices.
constexpr int64_t kMonths[UIDYMessageBox::kOptions] = {3, 6, 12};
constexpr int64_t kSavingLimit[UIDYMessageBox::kOptions] = {20, 40, 40};

// Widens byte by byte, which is right only for ASCII such as the digits of std::to_string.
std::u16string Ascii(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

std::u16string Tip(int16_t n) {
    const kjchar* tip = KJGStatus::GetInst()->GetTiShi(n);
    // A missing tip becomes an empty string, because building a string from null is undefined.
    return tip != nullptr ? std::u16string(tip) : std::u16string();
}

// A packed price (yuan above the low 8 bits, jiao in them) in jiao.
int64_t Jiao(int32_t packed) {
    // 0x0503 is 5 yuan and 3 jiao, so 5 * 10 + 3 = 53. The result is 64 bits wide because the
    // largest packed price times a limit of 40 would overflow 32 bits.
    return static_cast<int64_t>(packed >> 8) * 10 + (packed & 0xFF);
}

std::u16string YuanJiao(int64_t jiao) {
    // The sign is split off first: -5 / 10 is 0 in integer division and would lose it, while this
    // gives -0.5.
    const std::u16string sign = jiao < 0 ? u"-" : u"";
    const int64_t units = jiao < 0 ? -jiao : jiao;
    return sign + Ascii(std::to_string(units / 10)) + u"." + Ascii(std::to_string(units % 10));
}

// The price, and the saving over paying the base price month by month when it counts.
std::u16string PriceNote(int option, int32_t price, int32_t base) {
    const int64_t p = Jiao(price);
    const int64_t b = Jiao(base);
    std::u16string note = YuanJiao(p) + Tip(kYuanTip);
    // Option 0 at 15.0 yuan with a base of 6.0: p is 150, b is 60, and the saving is 3 * 60 - 150
    // = 30 jiao, shown as 3.0.
    const int64_t saving = kMonths[option] * b - p;
    // The first option weighs its saving, the others the whole base cost.
    const int64_t weighed = option == 0 ? saving : kMonths[option] * b;
    // In that example 30 < 20 * 150 holds and the saving is appended. With a price of 0 the right
    // side is 0, so a positive base shows no saving.
    if (weighed < kSavingLimit[option] * p && saving > 0) {
        note += u"(" + Tip(kSavingTip) + YuanJiao(saving) + Tip(kYuanTip) + u")";
    }
    return note.substr(0, UIDYMessageBox::kNoteUnits - 1);
}

} // namespace

UIDYMessageBox::UIDYMessageBox(uint32_t id, SysMSGInterface* owner, MB_STYLE style,
                               const kjchar* text, const int32_t* prices)
    : UIBoard(id, kWidth, style == MB_STYLE_NETWORK ? kNetworkHeight : kHeight, {0, 0, 0, 0}, 1),
      m_owner(owner), m_style(style) {
    // Clicks of the child buttons come back to this object through OnUserMSGHandle.
    SetUserMsgHandle(this);
    if (text != nullptr) {
        m_text = std::u16string(text).substr(0, kTextUnits - 1);
    }
    // The static receives this box as its ShowInterface, so its background and text are drawn by
    // StaticShow below.
    m_static = std::make_unique<UIStatic>(this, UI_ID_DYBOX_STATIC, kStaticSize);
    AddUI({0, 0}, m_static.get(), 0, 0);
    // Prices must be stored before AddPriceOptions, which computes the notes from them. The array
    // needs kOptions + 1 entries, the base price last.
    if (prices != nullptr) {
        for (int i = 0; i < kOptions; ++i) {
            m_prices[i] = prices[i];
        }
        m_base = prices[kOptions];
    }
    if (style == MB_STYLE_PRICES) {
        AddPriceOptions();
    } else if (style == MB_STYLE_NETWORK) {
        AddNetworkChoice();
    }
}

UIDYMessageBox::~UIDYMessageBox() {
    // The board was given plain pointers to the children. They are removed here because the
    // unique_ptr members are destroyed before the base class destructor runs.
    RemoveAllUI();
}

std::unique_ptr<UICheckBox> UIDYMessageBox::MakeList(_zTSIZE size, int32_t textWidth,
                                                     int32_t noteWidth, _zTCOLOR textColor) {
    // Mode 1 makes it a radio list, so choosing a row unchecks the others.
    auto list = std::make_unique<UICheckBox>(UI_ID_DYBOX_OPTIONS, size, 1);
    list->SetTextWidth(textWidth, noteWidth);
    list->SetSelectColor(kSelectBack, kSelectText);
    list->SetFont({12, textColor});
    return list;
}

void UIDYMessageBox::AddNetworkChoice() {
    m_list = MakeList({200, 80}, 100, 100, kNetworkText);
    // The order fixes what GetCheckSel returns: 0 for CMWAP, which starts checked, and 1 for
    // CMNET.
    m_list->Add(u"CMWAP", nullptr, 1);
    m_list->Add(u"CMNET", nullptr, 0);
    AddUI({23, 28}, m_list.get(), 0, 0);
    SetFocusToUI(m_list.get(), 1);
}

void UIDYMessageBox::AddPriceOptions() {
    m_list = MakeList({180, 80}, 40, 140, kPriceText);
    for (int i = 0; i < kOptions; ++i) {
        // The note is kept in m_notes as well as handed to the list, so GetNote can return it
        // later.
        m_notes[i] = PriceNote(i, m_prices[i], m_base);
        m_list->Add(Tip(kOptionTips[i]).c_str(), m_notes[i].c_str(), i == 0 ? 1 : 0);
    }
    AddUI({30, 25}, m_list.get(), 0, 0);
}

void UIDYMessageBox::SetButImage(KJResImage* leftFocused, KJResImage* left,
                                 KJResImage* rightFocused, KJResImage* right, KJResImage* mask) {
    m_images[LEFT_FOCUSED] = leftFocused;
    m_images[LEFT_NORMAL] = left;
    m_images[RIGHT_FOCUSED] = rightFocused;
    m_images[RIGHT_NORMAL] = right;
    m_images[MASK] = mask;
}

std::unique_ptr<UIButton> UIDYMessageBox::MakeButton(uint32_t id, ButtonImage focused,
                                                     ButtonImage normal) {
    // The nonzero shift keeps the focused picture in place instead of 4 pixels to the left. The
    // null images fall back to the normal one, and the single mask below serves all states.
    auto button = std::make_unique<UIButton>(id, kButtonSize, 1, m_images[normal],
                                             m_images[focused], nullptr, nullptr);
    button->SetMaskImage(m_images[MASK], nullptr, nullptr, nullptr);
    return button;
}

void UIDYMessageBox::AddLAndRBut() {
    // The left button exists in each style, so it tells whether the buttons were already added; a
    // second call changes nothing.
    if (m_left) {
        return;
    }
    const int32_t y = m_style == MB_STYLE_NETWORK ? kNetworkButtonY : kButtonY;
    m_left = MakeButton(UI_ID_DYBOX_LEFT, LEFT_FOCUSED, LEFT_NORMAL);
    AddUI({kLeftX, y}, m_left.get(), 0, 0);
    if (m_style != MB_STYLE_ONE_BUTTON) {
        m_right = MakeButton(UI_ID_DYBOX_RIGHT, RIGHT_FOCUSED, RIGHT_NORMAL);
        AddUI({kRightX, y}, m_right.get(), 0, 0);
    }
    // The network style is absent here because AddNetworkChoice has already focused its list. The
    // price list gets its focus only now.
    if (m_style == MB_STYLE_ONE_BUTTON || m_style == MB_STYLE_TWO_BUTTONS) {
        SetFocusToUI(m_left.get(), 1);
    } else if (m_style == MB_STYLE_PRICES) {
        SetFocusToUI(m_list.get(), 1);
    }
}

void UIDYMessageBox::SetIndex(int32_t i) {
    if (!m_list || i < 0 || i >= m_list->GetListCount()) {
        return;
    }
    // SetEnable touches one row at a time, so the whole list is walked to keep a single row
    // checked.
    for (int16_t k = 0; k < m_list->GetListCount(); ++k) {
        m_list->SetEnable(k, k == i ? 1 : 0);
    }
    m_list->SetIndex(static_cast<int16_t>(i), 1);
}

int32_t UIDYMessageBox::GetCheckSel() const {
    if (!m_list) {
        return -1;
    }
    for (int16_t k = 0; k < m_list->GetListCount(); ++k) {
        if (m_list->GetCheckStatus(static_cast<uint16_t>(k)) != 0) {
            return k;
        }
    }
    // A result of 0 therefore means either that the first option is checked or that none is.
    return 0;
}

void UIDYMessageBox::SetRightLeftBut(int32_t which, int on) {
    // The pointer is null before AddLAndRBut, for the right button of a one-button box, and for
    // other values of which.
    UIButton* button = which == 0 ? m_left.get() : which == 1 ? m_right.get() : nullptr;
    if (button == nullptr) {
        return;
    }
    button->SetDisable(on);
    button->SetVisible(on, 1);
}

const kjchar* UIDYMessageBox::GetNote(int32_t i) const {
    // The notes are written only during construction, so the pointer holds as long as the box.
    return m_style == MB_STYLE_PRICES && i >= 0 && i < kOptions ? m_notes[i].c_str() : nullptr;
}

void UIDYMessageBox::Answer(uint32_t message) {
    // The receiver is switched before posting, so the answer can't be handled while the old
    // receiver is still set.
    KJTulVe::GetInst()->SetSysMSGHandle(m_owner);
    PostMSG({message, m_id, 0, 0});
}

void UIDYMessageBox::AnswerFor(uint32_t value, uint32_t left, uint32_t right) {
    // A value matching neither side posts nothing, so callers can pass unrelated keys and ids.
    if (value == left) {
        Answer(UMSG_DYBOX_LEFT);
    } else if (value == right) {
        Answer(UMSG_DYBOX_RIGHT);
    }
}

int UIDYMessageBox::MSGHandle(_zTMSG msg) {
    if (KJWord32(msg.id) == MSG_KEY_UP) {
        // The soft keys answer without needing the focus on a button; the message still goes on to
        // the board.
        AnswerFor(KJWord32(msg.p1), KEY_SOFT_LEFT, KEY_SOFT_RIGHT);
    }
    RePaintThis();
    return UIBoard::MSGHandle(msg);
}

int UIDYMessageBox::OnUserMSGHandle(_zTMSG msg) {
    if (KJWord32(msg.id) == UMSG_BUTTON_CLICKED) {
        // UIButton puts its own id in p1, which is what tells left from right here.
        AnswerFor(KJWord32(msg.p1), UI_ID_DYBOX_LEFT, UI_ID_DYBOX_RIGHT);
    }
    RePaintThis();
    return 1;
}

_zTRECT UIDYMessageBox::TextRect() const {
    // Boxes with a list use one fixed place for the text. In the others short texts start further
    // right: up to 9 units at x 50, 10 to 14 at 30, longer ones at 15.
    if (m_style != MB_STYLE_ONE_BUTTON && m_style != MB_STYLE_TWO_BUTTONS) {
        return {15, 196, 213, 80};
    }
    if (m_text.size() <= 9) {
        return {50, 200, 180, 80};
    }
    return m_text.size() <= 14 ? _zTRECT{30, 200, 200, 80} : _zTRECT{15, 200, 200, 80};
}

void UIDYMessageBox::StaticShow(KJScreenImage* img, _zTPOINT) {
    if (img == nullptr) {
        return;
    }
    if (KJCrCompare(GetBCR(), {0, 0, 0, 0}) == 0) {
        // Position and text rectangle are fixed screen coordinates; the origin passed in isn't
        // used.
        const _zTRECT frame{0, kFrameTop, m_rect.w, m_rect.h};
        img->RoundRect(&frame, &kFrameCorner, kFrameLine);
        // The layers go from outside in, line, band, then fill, each smaller than the last. Drawn
        // the other way round, the band would cover the fill.
        const _zTRECT band = KJRectZoomOut(frame, {1, 1});
        img->FillRoundRect(&band, &kFrameCorner, kFrameBand);
        const _zTRECT fill = KJRectZoomOut(frame, {2, 2});
        img->FillRoundRect(&fill, &kFrameCorner, kFrameFill);
    }
    if (m_text.empty()) {
        return;
    }
    int32_t consumed = 0;
    DrawText(img, TextRect(), &kTextFont, m_text.data(), consumed, 0, 0, kLineGap, {0, 0}, nullptr);
}

// The box is small: a clipped repaint draws its background whole.
void UIDYMessageBox::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT) {
    StaticShow(img, origin);
}
