/*
 * Shows two choices side by side and keeps the index of the chosen one. Pen and keys go through
 * Change, which repaints and tells the owner, while SetIndex repaints silently, so an owner can
 * set the value without getting its own message back. Show derives both markers from the index
 * each time, so no other drawing state has to be kept in step.
 */
#include "ui/UICheckBoxHL.h"

#include "core/KJGeometry.h"
#include "core/KJMsgID.h"
#include "core/KJResImage.h"
#include "core/KJScreenImage.h"
#include "ui/UIMsgID.h"
#include "ui/UIPen.h"

namespace {

constexpr _zTCOLOR kFocusFill{132, 188, 255, 0};
constexpr _zTFONT kFont{12, {17, 17, 17, 0}};

} // namespace

UICheckBoxHL::UICheckBoxHL(uint32_t id, _zTSIZE size)
    : UIBase(id), m_width(size.w) {
    AdjustArea(size);
}

int UICheckBoxHL::Add(KJResImage* chosen, KJResImage* other, KJResImage* mask,
                      const kjchar* left, const kjchar* right) {
    // All needed arguments are tested before the first is stored, so a failed call leaves an
    // earlier setup intact.
    if (chosen == nullptr || other == nullptr || left == nullptr || right == nullptr) {
        return 0;
    }
    m_chosen = chosen;
    m_other = other;
    m_mask = mask;
    m_left = left;
    m_right = right;
    return 1;
}

void UICheckBoxHL::SetIndex(int16_t index) {
    if (index > 1 || index == m_index) {
        return;
    }
    m_index = index;
    RePaintThis();
}

void UICheckBoxHL::Show(KJScreenImage* img, _zTPOINT origin) {
    if (m_chosen == nullptr) {
        return;
    }
    const _zTRECT r = KJRectAdd(m_rect, origin);
    if (m_focus != 0) {
        const _zTSIZE corner{0, 0};
        img->FillRoundRect(&r, &corner, kFocusFill);
    }
    // Each half is compared on its own, so a negative index gives both the unchosen marker.
    KJResImage* left = m_index == 0 ? m_chosen : m_other;
    KJResImage* right = m_index == 1 ? m_chosen : m_other;
    const int32_t half = m_width / 2;
    // Masked markers sit 3 pixels lower, level with the texts; unmasked ones start at the top
    // edge.
    if (m_mask != nullptr) {
        img->MaskDraw(left, m_mask, r.x, r.y + 3);
        img->MaskDraw(right, m_mask, r.x + half, r.y + 3);
    } else {
        img->draw(left, r.x, r.y, nullptr);
        img->draw(right, r.x + half, r.y, nullptr);
    }
    // The text positions don't depend on the index, so the texts stay still when the choice flips.
    // With width 100 and markers 12 wide they start at 17 and 67.
    const int32_t leftX = r.x + m_other->width();
    const int32_t rightX = r.x + half + m_chosen->width();
    img->TextOut(leftX + 5, r.y + 3, m_left.c_str(), &kFont);
    img->TextOut(rightX + 5, r.y + 3, m_right.c_str(), &kFont);
}

void UICheckBoxHL::Show(KJScreenImage* img, _zTPOINT origin, _zTRECT) { Show(img, origin); }

int UICheckBoxHL::MSGHandle(_zTMSG msg) {
    if (msg.id == MSG_PEN_UP) {
        // The middle column belongs to the left: with width 100, x of 50 gives 0 and 51 gives 1.
        // Tapping the half already chosen is consumed without a message.
        const int16_t index = UIPenX(msg) > m_width / 2 ? 1 : 0;
        if (index != m_index) {
            Change(index);
        }
        return 1;
    }
    if (msg.id != MSG_KEY_UP) {
        return 0;
    }
    const uint32_t key = KJWord32(msg.p1);
    const uintptr_t index = static_cast<uintptr_t>(static_cast<intptr_t>(m_index));
    switch (key) {
    case KEY_LEFT:
    case KEY_RIGHT:
    case KEY_SELECT:
        // From a negative index the first key press chooses the left half.
        Change(m_index == 0 ? 1 : 0);
        return 1;
    case KEY_UP:
        // Up and down leave the choice alone: the owner gets the current index, and the result is
        // 0.
        SendUserMsg({UMSG_SWITCH_UP, m_id, index, 0});
        return 0;
    case KEY_DOWN:
        SendUserMsg({UMSG_SWITCH_DOWN, m_id, index, 0});
        return 0;
    default:
        return 0;
    }
}

void UICheckBoxHL::Change(int16_t index) {
    // The index is stored before the message goes out, so a receiver calling GetIndex sees the new
    // value.
    m_index = index;
    RePaintThis();
    SendUserMsg({UMSG_SWITCH_CHANGED, m_id, static_cast<uintptr_t>(index), 0});
}
