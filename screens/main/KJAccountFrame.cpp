/*
 * Builds the soft-key frame of a 240 by 320 screen, paints its background and applies the shared
 * rules for two text fields. The constructor creates the six parts and hands them to the board,
 * while this object keeps the pointers and deletes them. Painting is static and works from the
 * clip alone. Key handling goes through the editor passed in by the screen, and its outcome shows
 * in the right label, whose text number is remembered so that the screen can ask what the key now
 * means.
 */
#include "screens/main/KJAccountFrame.h"

#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJResImage.h"
#include "core/KJScreenImage.h"
#include "ui/BottomTimer.h"
#include "ui/KJEditor.h"
#include "ui/UIBoard.h"
#include "ui/UIButton.h"
#include "ui/UIStatic.h"
#include "ui/UIStatus.h"

namespace {
constexpr uint32_t kStripImage = 250;
constexpr _zTRECT kPage{0, 0, 240, 296};
// Fills the bottom row between the two 60-wide buttons: x 60 to 180, directly below the page,
// which ends at y 296.
constexpr _zTRECT kStrip{60, 296, 120, 24};
constexpr _zTCOLOR kPageGrey{228, 228, 228, 0};
constexpr _zTCOLOR kFrameColor{61, 60, 60, 0};
constexpr _zTSIZE kButtonSize{60, 24};
constexpr _zTSIZE kLabelSize{36, 18};
constexpr _zTFONT kLabelFont{12, {255, 255, 255, 0}};
constexpr _zTPOINT kClockAt{0, 299};
constexpr _zTPOINT kLeftAt{0, 296};
constexpr _zTPOINT kRightAt{180, 296};
constexpr _zTPOINT kLeftLabelAt{10, 302};
constexpr _zTPOINT kRightLabelAt{199, 302};

KJResImage* Skin(uint32_t i) { return KJGStatus::GetInst()->GetMainRes()->GetImage(i); }

// The tip table lives as long as the process; the label keeps the pointer.
kjchar* Tip(int16_t n) { return const_cast<kjchar*>(KJGStatus::GetInst()->GetTiShi(n)); }

UIStatus* NewLabel(int16_t text) {
    auto* label = new UIStatus(kLabelSize);
    label->AddStatus(Tip(text), nullptr);
    label->SetFont(kLabelFont, kLabelFont);
    label->SetDisable(0);
    return label;
}
} // namespace

KJAccountFrame::KJAccountFrame(UIBoard* board, ShowInterface* painter) {
    m_back = new UIStatic(painter, kBackStaticId, _zTSIZE{240, 320});
    board->AddUI({0, 0}, m_back, 0, 1);
    m_back->SetDisable(0);
    m_clock = new BottomTimer();
    board->AddUI(kClockAt, m_clock, 0, 1);
    m_clock->SetDisable(0);
    m_left = new UIButton(kLeftButtonId, kButtonSize, 1, Skin(248), Skin(249), nullptr, nullptr);
    m_right = new UIButton(kRightButtonId, kButtonSize, 1, Skin(246), Skin(247), nullptr, nullptr);
    board->AddUI(kLeftAt, m_left, 0, 1);
    board->AddUI(kRightAt, m_right, 0, 1);
    // Must match the initial value of m_rightText, since SetRightLabel is not called here.
    m_rightLabel = NewLabel(kBackText);
    m_leftLabel = NewLabel(kOkText);
    board->AddUI(kRightLabelAt, m_rightLabel, 0, 1);
    board->AddUI(kLeftLabelAt, m_leftLabel, 0, 1);
}

// The board lists these parts as children, but the frame owns them.
KJAccountFrame::~KJAccountFrame() {
    delete m_back;
    delete m_clock;
    delete m_rightLabel;
    delete m_leftLabel;
    delete m_left;
    delete m_right;
}

void KJAccountFrame::DrawBack(KJScreenImage* img, const _zTRECT& clip) {
    const _zTRECT page = CutRect(kPage, clip);
    if (page.w != 0 && page.h != 0) {
        img->FillRect(&page, kPageGrey);
    }
    const _zTRECT cut = CutRect(kStrip, clip);
    KJResImage* strip = Skin(kStripImage);
    if (strip != nullptr && cut.w != 0 && cut.h != 0) {
        // The source is relative to the strip's corner: a cut at x 100, y 300 reads the image from
        // 40, 4.
        const _zTRECT src{cut.x - kStrip.x, cut.y - kStrip.y, cut.w, cut.h};
        strip->draw(img, &cut, &src);
    }
}

void KJAccountFrame::DrawFrameLines(KJScreenImage* img) {
    img->line({4, 4}, {236, 4}, kFrameColor);
    img->line({4, 4}, {4, 292}, kFrameColor);
    img->line({236, 4}, {236, 292}, kFrameColor);
    img->line({4, 292}, {236, 292}, kFrameColor);
}

int KJAccountFrame::PressLeft() { return m_left->MSGHandle({MSG_KEY_UP, KEY_SELECT, 0, 0}); }

int KJAccountFrame::PressRight() { return m_right->MSGHandle({MSG_KEY_UP, KEY_SELECT, 0, 0}); }

void KJAccountFrame::ShowLeft(int show) {
    // SetDisable takes 1 for enabled and 0 for disabled, despite its name, so show is passed
    // unchanged.
    m_left->SetDisable(show);
    m_left->SetVisible(show, 1);
    m_leftLabel->SetVisible(show, 1);
}

void KJAccountFrame::SetRightLabel(int16_t text) {
    m_rightText = text;
    m_rightLabel->SetStatus(0, Tip(text), nullptr);
    m_rightLabel->RePaintThis();
}

// Relies on text growing one character at a time: going from 0 to 1 sets Delete, and 2 or more
// then needs no repaint.
void KJAccountFrame::FollowField(size_t length) {
    if (length == 0) {
        SetRightLabel(kBackText);
    } else if (length == 1) {
        SetRightLabel(kDeleteText);
    }
}

bool KJAccountFrame::EmptyLastField(KJEditor* editor, uint8_t first, uint8_t second) {
    if (editor == nullptr) {
        return false;
    }
    const uint8_t field = editor->GetLastGetFocusIdx();
    // A focus index that is neither field gives null and ends in false, just as an empty field
    // does.
    const kjchar* text = field == first || field == second ? editor->GetEditText(field) : nullptr;
    if (text == nullptr || *text == 0) {
        return false;
    }
    const kjchar empty[] = {0};
    editor->SetEditText(field, empty);
    editor->SetFocus(field, 1);
    SetRightLabel(kBackText);
    return true;
}

void KJAccountFrame::MoveBetweenFields(KJEditor* editor, uint8_t first, uint8_t second,
                                       uint32_t key) {
    if (editor == nullptr) {
        return;
    }
    // Read once before either move, so one key press moves one step at most; Down on the second
    // field or Up on the first does nothing.
    const uint8_t focused = editor->GetActiveIdx();
    if (key == KEY_DOWN && focused == first) {
        editor->SetFocus(second, 1);
    } else if (key == KEY_UP && focused == second) {
        editor->SetFocus(first, 1);
    }
}

void KJAccountFrame::SetTime(uint32_t hour, uint32_t minute) { m_clock->SetTime(hour, minute); }
