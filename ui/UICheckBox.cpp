/*
 * Puts check or radio pictures in front of list rows and changes their state on a tap or the
 * select key. The state lives in the list's items, so the code here reads it back through
 * GetCheckStatus before reporting it. A tap or key first changes the item through Choose or Pick
 * and then sends the message, so a receiver that asks for the state gets the new one.
 */
#include "ui/UICheckBox.h"

#include "core/KJGStatus.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJResImage.h"
#include "ui/UIMsgID.h"
#include "ui/UIPen.h"

namespace {

constexpr uint32_t kFirstSlot = 208;
constexpr _zTSIZE kPicture{20, 16};
constexpr int32_t kColumnGap = 5;

} // namespace

UICheckBox::UICheckBox(uint32_t id, _zTSIZE size, uint8_t mode)
    : UIList(id, size, kPicture, 0), m_mode(mode) {
    KJMainRes* res = KJGStatus::GetInst()->GetMainRes();
    for (uint32_t i = 0; i < PICTURE_COUNT; ++i) {
        // Slots follow the order of Picture, each picture directly before its mask: BOX_ON is 2
        // and comes from slot 210. Add relies on this when it takes on + 1 and off + 1 as masks.
        m_pictures[i] = res->GetImage(kFirstSlot + i);
    }
    if (m_pictures[BOX_OFF] != nullptr) {
        m_columnWidth = m_pictures[BOX_OFF]->width() + kColumnGap;
    }
}

int UICheckBox::Add(const kjchar* text, const kjchar* note, int checked) {
    return Add(0, text, note, checked);
}

int UICheckBox::Add(int32_t indent, const kjchar* text, const kjchar* note, int checked) {
    // Missing masks don't stop the row; only the four pictures are required.
    if (m_pictures[BOX_OFF] == nullptr || m_pictures[BOX_ON] == nullptr ||
        m_pictures[RADIO_OFF] == nullptr || m_pictures[RADIO_ON] == nullptr) {
        return 0;
    }
    const int on = m_mode != 0 ? RADIO_ON : BOX_ON;
    const int off = m_mode != 0 ? RADIO_OFF : BOX_OFF;
    if (UIList::Add(indent, text, m_pictures[on], m_pictures[on + 1], note, m_pictures[off],
                    m_pictures[off + 1], nullptr, nullptr) == 0) {
        return 0;
    }
    // The new row is the last one, hence count - 1. In radio mode a checked row doesn't uncheck
    // earlier ones here; the next Pick does.
    SetEnable(static_cast<int16_t>(GetListCount() - 1), checked);
    return 1;
}

const uint8_t* UICheckBox::GetCheckStatus() {
    // The buffer is refilled on each call, so an earlier result is a snapshot that doesn't follow
    // later changes. An empty list leaves no byte to read.
    m_states.resize(static_cast<size_t>(GetListCount()));
    for (int16_t i = 0; i < GetListCount(); ++i) {
        m_states[static_cast<size_t>(i)] = GetCheckStatus(static_cast<uint16_t>(i));
    }
    return m_states.data();
}

uint8_t UICheckBox::GetCheckStatus(uint16_t index) const {
    const _ListItem* item = GetItem(static_cast<int16_t>(index));
    return item != nullptr ? static_cast<uint8_t>(item->enable) : 0;
}

int UICheckBox::MSGHandle(_zTMSG msg) {
    if (msg.id == MSG_PEN_UP) {
        return PenUp(UIPenX(msg), UIPenY(msg));
    }
    if (msg.id != MSG_KEY_UP) {
        return UIList::MSGHandle(msg);
    }
    switch (KJWord32(msg.p1)) {
    case KEY_LEFT:
        Send(UMSG_CHECK_LEFT, GetIndex());
        return 1;
    case KEY_RIGHT:
        Send(UMSG_CHECK_RIGHT, GetIndex());
        return 1;
    case KEY_SELECT:
        // The index is checked because an empty list has no item to choose. The list still gets
        // the key afterwards.
        if (InItems(GetIndex())) {
            Choose(GetIndex());
            SendState(GetIndex());
        }
        return UIList::MSGHandle(msg);
    default:
        return UIList::MSGHandle(msg);
    }
}

int UICheckBox::PenUp(int32_t x, int32_t y) {
    if (y < 0) {
        return 0;
    }
    // Both old positions are saved before the reset and the selection change them, since
    // ShowChanges needs them at the end.
    const int16_t oldFirst = GetPageIndex();
    const int16_t old = GetIndex();
    ResetFirstShown();
    const int32_t hit = ItemAt(y, GetPageIndex());
    if (hit < 0) {
        return 1;
    }
    const auto index = static_cast<int16_t>(hit);
    SelectItem(index);
    // With a box picture 20 wide the column is 25: x of 25 still hits the box, 26 hits the text. A
    // tap on the text picks the row in radio mode but leaves a check box as it was.
    if (x > m_columnWidth) {
        if (m_mode != 0) {
            Pick(index);
        }
        Send(UMSG_CHECK_RIGHT, index);
    } else {
        Choose(index);
        SendState(index);
    }
    ShowChanges(oldFirst, old);
    Send(UMSG_LIST_TAPPED, index);
    return 1;
}

void UICheckBox::Choose(int16_t index) {
    if (m_mode != 0) {
        Pick(index);
        return;
    }
    SetEnable(index, GetCheckStatus(static_cast<uint16_t>(index)) == 0 ? 1 : 0);
}

void UICheckBox::Pick(int16_t index) {
    // Every row is rewritten, so several rows added as checked are also reduced to one.
    for (int16_t i = 0; i < GetListCount(); ++i) {
        SetEnable(i, i == index ? 1 : 0);
    }
    RePaintThis();
}

void UICheckBox::SendState(int16_t index) {
    const bool on = GetCheckStatus(static_cast<uint16_t>(index)) != 0;
    Send(on ? UMSG_CHECK_ON : UMSG_CHECK_OFF, index);
}
