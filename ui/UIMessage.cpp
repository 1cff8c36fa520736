/*
 * Builds a message box from a title, a text, a style byte and a tag, and turns a key, a tap or a
 * button click into a result message that carries the tag. The style bits decide which buttons
 * count, how wide the text is and which picture is drawn; Button hides a button whose bit is clear
 * even if its object exists. m_current points to the button that select answers for and may be
 * null. Keys and taps end in Answer, during which the box may be deleted, so state is changed
 * before it.
 */
#include "ui/UIMessage.h"

#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJQueue.h"
#include "core/KJResImage.h"
#include "core/KJScreenImage.h"
#include "core/kjstr.h"
#include "ui/UIButton.h"
#include "ui/UIMsgID.h"
#include "ui/UIPen.h"
#include "ui/UIStatic.h"
#include "ui/UIStatus.h"

#include <QtGlobal>

namespace {

constexpr _zTSIZE kBoxSize{240, 130};
constexpr _zTPOINT kTitlePoint{0, 0};
constexpr int32_t kTitleWidth = 240;
constexpr _zTPOINT kCapturePoint{8, 4};
constexpr _zTPOINT kStatusPoint{6, 28};
constexpr _zTSIZE kStatusSize{152, 80};
constexpr _zTSIZE kStatusSize2{236, 80};
constexpr _zTPOINT kPicPoint{156, 30};
constexpr _zTSIZE kPicSize{74, 74};
constexpr _zTSIZE kButtonSize{120, 20};
constexpr _zTPOINT kLeftPoint{0, 112};
constexpr _zTPOINT kRightPoint{120, 112};
constexpr _zTSIZE kStaticSize{240, 320};
// The clipped drawing refills the box between its title bar and its buttons.
constexpr int32_t kBandTop = 20;
// With the 130 pixel box the band is 130 - 38 = 92 high and runs from 20 to 112, where the buttons
// begin.
constexpr int32_t kBandMargin = 38;

constexpr _zTCOLOR kBackground{0x4E, 0x4E, 0x4E, 0};
constexpr _zTCOLOR kLight{0xF0, 0xF0, 0xF0, 0};
constexpr _zTFONT kFont{12, kLight};
constexpr int16_t kLeftCaption = 61;
constexpr int16_t kRightCaption = 62;
constexpr int16_t kCaptionX = 30;

// The order must match the Image enum, since the constructor copies by position: the last entry,
// 272, becomes IMG_PIC_MASK.
constexpr uint32_t kSlots[] = {251, 266, 267, 268, 269, 270, 271, 272};
constexpr uint32_t kNoSlot = 0xFFFFFFFF;

} // namespace

UIMessage::UIMessage(const kjchar* title, kjchar* text, char style, int32_t tag)
    : UIBoard(UI_ID_MSGBOX, 0, 0, {0, 0, 0, 0}, 1), m_picPos(kPicPoint),
      m_style(static_cast<uint8_t>(style)), m_tag(tag) {
    SetCapture(title);
    KJMainRes* res = KJGStatus::GetInst()->GetMainRes();
    for (size_t i = 0; i < IMG_COUNT; ++i) {
        m_images[i] = res->GetImage(kSlots[i]);
    }
    ChoosePicture(m_style, true);

    m_static = std::make_unique<UIStatic>(this, UI_ID_MSGBOX_STATIC, kStaticSize);
    AddUI({0, 0}, m_static.get(), 0, 0);
    m_static->SetDisable(0);

    if ((m_style & MB_LEFT_BUTTON) != 0) {
        m_left = MakeButton(UI_ID_MSGBOX_LEFT, kLeftCaption);
    }
    if ((m_style & MB_RIGHT_BUTTON) != 0) {
        m_right = MakeButton(UI_ID_MSGBOX_RIGHT, kRightCaption);
    }
    if (m_left) {
        m_left->SetFocus(1);
        m_current = m_left.get();
    }

    m_panel =
        std::make_unique<UIStatus>((m_style & MB_WIDE_TEXT) != 0 ? kStatusSize2 : kStatusSize);
    m_panel->SetDisable(0);
    m_panel->AddStatus(text, nullptr);
    m_panel->SetFont(kFont, kFont);

    AdjustArea(kBoxSize);
    if (m_right) {
        AddUI(kRightPoint, m_right.get(), 0, 0);
    }
    if (m_left) {
        AddUI(kLeftPoint, m_left.get(), 0, 0);
    }
    AddUI(kStatusPoint, m_panel.get(), 0, 0);
    SetBCR(kBackground);
}

UIMessage::~UIMessage() {
    // The children are members and are destroyed before the UIBoard base, so they are taken off
    // the board while they still exist.
    RemoveAllUI();
}

std::unique_ptr<UIButton> UIMessage::MakeButton(uint32_t id, int16_t caption) {
    auto button = std::make_unique<UIButton>(id, kButtonSize, 1, m_images[IMG_BUTTON],
                                             m_images[IMG_BUTTON_FOCUSED], nullptr, nullptr);
    button->AddText(KJGStatus::GetInst()->GetText(caption));
    button->SetTextColor(&kLight, nullptr, nullptr, nullptr);
    button->SetFont(kFont);
    const KJResImage* image = m_images[IMG_BUTTON];
    // An image 120 wide gives (120 - 12) / 2 = 54; without an image the fixed 30 is used.
    button->SetExcursion(image != nullptr ? static_cast<int16_t>((image->width() - 12) / 2)
                                          : kCaptionX);
    if (id == UI_ID_MSGBOX_LEFT) {
        button->SetNextKey(static_cast<int16_t>(KEY_RIGHT));
    } else {
        button->SetForwardKey(static_cast<int16_t>(KEY_LEFT));
    }
    return button;
}

UIButton* UIMessage::Button(uint8_t bit) const {
    if ((m_style & bit) == 0) {
        return nullptr;
    }
    return bit == MB_LEFT_BUTTON ? m_left.get() : m_right.get();
}

void UIMessage::ChoosePicture(uint8_t style, bool constructing) {
    // The tests run in order of priority: with 0x20 and 0x40 both set, slot 268 wins and bit 0x01
    // is not looked at.
    if ((style & MB_PIC_268) != 0) {
        m_picture = m_images[IMG_PIC_268];
    } else if ((style & MB_PIC_269) != 0) {
        m_picture = m_images[IMG_PIC_269];
    } else {
        // A style change reads bit 0x01 the other way round.
        const bool first = ((style & MB_PIC_CHOICE) != 0) == constructing;
        // With bit 0x01 set, construction compares true with true and takes slot 270; a later
        // Style compares true with false and takes 271.
        m_picture = m_images[first ? IMG_PIC_270 : IMG_PIC_271];
    }
}

void UIMessage::SetCapture(const kjchar* title) {
    const size_t length = kjstrlen(title);
    m_title = length <= kMaxTitle && title != nullptr ? std::u16string(title, length) : u"";
}

// A button the box was built without is made when its bit is first set.
void UIMessage::ChangeButton(uint8_t bit, uint8_t style) {
    const bool left = bit == MB_LEFT_BUTTON;
    std::unique_ptr<UIButton>& button = left ? m_left : m_right;
    if ((style & bit) == 0) {
        // The button is only taken off the board. Keeping the object preserves its caption for a
        // later return and leaves m_current valid if it points here.
        if (button) {
            RemoveUI(button.get(), 1, 0);
        }
        return;
    }
    if (!button) {
        button = MakeButton(left ? UI_ID_MSGBOX_LEFT : UI_ID_MSGBOX_RIGHT,
                            left ? kLeftCaption : kRightCaption);
    }
    AddUI(left ? kLeftPoint : kRightPoint, button.get(), 1, 0);
}

void UIMessage::Style(char style) {
    const uint8_t next = static_cast<uint8_t>(style);
    ChoosePicture(next, false);
    for (uint8_t bit : {MB_LEFT_BUTTON, MB_RIGHT_BUTTON}) {
        // Only bits that differ are acted on: from 0x02 to 0x06 the XOR is 0x04, so just the right
        // button is added. m_style keeps the old value until the loop is done, as the comparison
        // needs it.
        if (((next ^ m_style) & bit) != 0) {
            ChangeButton(bit, next);
        }
    }
    m_style = next;
}

int16_t UIMessage::SetMBStcText(kjchar* status, kjchar* value) {
    return m_panel->SetStatus(0, status, value);
}

int UIMessage::AdjustWidgetPos(_zTPOINT at, uint32_t id) {
    UIBase* child = GetUI(id);
    if (child == nullptr) {
        return 0;
    }
    RemoveUI(child, 1, 0);
    AddUI(at, child, 0, 0);
    return 1;
}

int UIMessage::AdjustWidgetSize(_zTSIZE size, uint32_t id) {
    UIBase* child = GetUI(id);
    if (child == nullptr) {
        return 0;
    }
    child->AdjustArea(size);
    return 1;
}

void UIMessage::SetMBBtnText(const kjchar* left, const kjchar* right) {
    // The test is on the object, not the style bit, so a button taken off by Style gets the new
    // caption too.
    if (m_left && left != nullptr) {
        m_left->AddText(left);
    }
    if (m_right && right != nullptr) {
        m_right->AddText(right);
    }
}

int UIMessage::SetMsgBoxPic(uint32_t n, uint32_t kind) {
    if (n == kNoSlot) {
        return 0;
    }
    KJMainRes* res = KJGStatus::GetInst()->GetMainRes();
    // Only the table changes here: DrawTitle reads it at the next drawing, while m_picture waits
    // for the next Style call and buttons are handed their images when they are made.
    if (kind == 0) {
        m_images[IMG_TITLE] = res->GetImage(n);
        m_images[IMG_BUTTON] = res->GetImage(n + 1);
    } else if (kind == 1) {
        m_images[IMG_BUTTON_FOCUSED] = res->GetImage(n);
        m_images[IMG_PIC_268] = res->GetImage(n + 1);
    } else {
        m_style = static_cast<uint8_t>(m_style & ~MB_WIDE_TEXT);
    }
    return 1;
}

void UIMessage::Blur() {
    if (m_current != nullptr) {
        m_current->SetFocus(0);
    }
}

void UIMessage::MakeCurrent(UIButton* button, int focus) {
    // The old button loses its focus only when the current one really changes. With focus 0 the
    // new button becomes current without being given the focus, as the soft keys do just before
    // answering.
    if (m_current != button) {
        Blur();
    }
    m_current = button;
    if (focus != 0 && button != nullptr) {
        button->SetFocus(1);
    }
}

int UIMessage::Answer(uint32_t which, uintptr_t p3) {
    // Going through intptr_t keeps the sign of the tag: -1 fills the whole field with ones where
    // pointers are 64 bits wide.
    const _zTMSG result{UMSG_MSGBOX_RESULT, which,
                        static_cast<uintptr_t>(static_cast<intptr_t>(m_tag)), p3};
    SendUserMsg(result);
    return 1;
}

int UIMessage::KeyUpTwoButtons(uint32_t key, uintptr_t p3) {
    UIButton* left = Button(MB_LEFT_BUTTON);
    UIButton* right = Button(MB_RIGHT_BUTTON);
    switch (key) {
    case KEY_SOFT_RIGHT:
        MakeCurrent(right, 0);
        return Answer(MSGBOX_RIGHT, p3);
    case KEY_SOFT_LEFT:
        MakeCurrent(left, 0);
        return Answer(MSGBOX_LEFT, p3);
    case KEY_SELECT:
        if (m_current->GetID() == UI_ID_MSGBOX_LEFT) {
            return Answer(MSGBOX_LEFT, p3);
        }
        if (m_current->GetID() == UI_ID_MSGBOX_RIGHT) {
            return Answer(MSGBOX_RIGHT, p3);
        }
        return 0;
    case KEY_LEFT:
    case KEY_RIGHT: {
        UIButton* target = key == KEY_LEFT ? left : right;
        // There is no wrapping: a move to the button that is already current, or to a missing one,
        // is reported as not handled.
        if (target == nullptr || m_current == target) {
            return 0;
        }
        MakeCurrent(target, 1);
        return 1;
    }
    default:
        return 0;
    }
}

int UIMessage::KeyUp(uint32_t key, uintptr_t p3) {
    // With no current button the key only focuses the left one, if there is one, and nothing is
    // answered.
    if (m_current == nullptr) {
        MakeCurrent(Button(MB_LEFT_BUTTON), 1);
        return 0;
    }
    // Without a right button, whatever key arrives answers as left. The pointer is cleared before
    // Answer because the box may be gone afterwards; if it stays, the next key just restores the
    // focus.
    if (!Has(MB_RIGHT_BUTTON)) {
        Blur();
        m_current = nullptr;
        return Answer(MSGBOX_LEFT, p3);
    }
    return KeyUpTwoButtons(key, p3);
}

int UIMessage::PenUp(int32_t x, int32_t y, uintptr_t p3) {
    // Without a right button a tap at any position is the left answer; the coordinates matter only
    // when there is one.
    if (!Has(MB_RIGHT_BUTTON)) {
        Blur();
        m_current = nullptr;
        return Answer(MSGBOX_LEFT, p3);
    }
    UIButton* left = Button(MB_LEFT_BUTTON);
    if (left != nullptr && InArea(x, y, left->GetRect()) != 0) {
        m_current = left;
        return Answer(MSGBOX_LEFT, p3);
    }
    UIButton* right = Button(MB_RIGHT_BUTTON);
    if (InArea(x, y, right->GetRect()) != 0) {
        m_current = right;
        return Answer(MSGBOX_RIGHT, p3);
    }
    return 0;
}

int UIMessage::MSGHandle(_zTMSG msg) {
    const uint32_t id = KJWord32(msg.id);
    if (id == MSG_REPAINT) {
        RePaint();
        return 1;
    }
    if (id == MSG_KEY_UP) {
        return KeyUp(KJWord32(msg.p1), msg.p3);
    }
    if (id == MSG_PEN_UP) {
        return PenUp(UIPenX(msg), UIPenY(msg), msg.p3);
    }
    return 0;
}

void UIMessage::OnFocusEvent(int focus) {
    if (m_current != nullptr) {
        // m_current is kept when the focus goes, so the focus comes back to the same button.
        m_current->SetFocus(focus);
        if (focus == 0) {
            m_current->SetSelected(1);
        }
        return;
    }
    if (focus != 0) {
        MakeCurrent(Button(MB_LEFT_BUTTON), 1);
    }
}

int UIMessage::OnUserMSGHandle(_zTMSG msg) {
    if (KJWord32(msg.id) != UMSG_BUTTON_CLICKED || GetBoard() == nullptr) {
        return 0;
    }
    const uint32_t button = KJWord32(msg.p1);
    if (button != UI_ID_MSGBOX_LEFT && button != UI_ID_MSGBOX_RIGHT) {
        return 0;
    }
    // A click is posted rather than sent through Answer, and its p3 is 0; the other answers pass
    // on the p3 of the key or pen message.
    PostMSG({UMSG_MSGBOX_RESULT, button == UI_ID_MSGBOX_LEFT ? MSGBOX_LEFT : MSGBOX_RIGHT,
             static_cast<uintptr_t>(static_cast<intptr_t>(m_tag)), 0});
    return 1;
}

_zTPOINT UIMessage::Corner() const {
    return {m_rect.x + m_parentX, m_rect.y + m_parentY};
}

void UIMessage::DrawTitle(KJScreenImage* img) const {
    const _zTPOINT corner = Corner();
    if (const KJResImage* bar = m_images[IMG_TITLE]) {
        const _zTRECT dst{corner.x + kTitlePoint.x, corner.y + kTitlePoint.y, kTitleWidth,
                          bar->height()};
        const _zTRECT src{0, 0, bar->width(), bar->height()};
        img->draw(bar, &dst, &src);
    }
    if (!m_title.empty()) {
        img->TextOut(corner.x + kCapturePoint.x, corner.y + kCapturePoint.y, m_title.c_str(),
                     &kFont);
    }
}

void UIMessage::DrawPicture(KJScreenImage* img, _zTPOINT origin) const {
    const _zTRECT dst{m_picPos.x + origin.x, m_picPos.y + origin.y, kPicSize.w, kPicSize.h};
    const _zTRECT src{0, 0, kPicSize.w, kPicSize.h};
    img->MaskDraw(m_picture, m_images[IMG_PIC_MASK], &dst, &src);
}

void UIMessage::StaticShow(KJScreenImage* img, _zTPOINT origin) {
    if (img == nullptr) {
        return;
    }
    DrawTitle(img);
    if ((m_style & MB_WIDE_TEXT) == 0 && m_picture != nullptr &&
        m_images[IMG_PIC_MASK] != nullptr) {
        qWarning("mask picture is no null.\r\n");
        DrawPicture(img, origin);
    }
}

void UIMessage::StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) {
    const _zTPOINT corner = Corner();
    const _zTRECT box{corner.x, corner.y, m_rect.w, m_rect.h};
    // The clip is relative to origin and has to be shifted before it can be compared with the box.
    // When RectCut returns 0, nothing is drawn.
    if (img == nullptr || RectCut(KJRectAdd(clip, origin), box) == 0) {
        return;
    }
    const _zTRECT band{corner.x, corner.y + kBandTop, m_rect.w, m_rect.h - kBandMargin};
    // The fill has to come before the picture, which lies inside the band and would otherwise be
    // painted over.
    img->FillRect(&band, kBackground);
    DrawTitle(img);
    if ((m_style & MB_WIDE_TEXT) == 0 && m_picture != nullptr &&
        m_images[IMG_PIC_MASK] != nullptr) {
        qWarning("mask's value is hintImg[1]: %p.\r\n",
                 static_cast<const void*>(m_images[IMG_PIC_MASK]));
        qWarning("mask picture is no null.\r\n");
        DrawPicture(img, origin);
    }
}
