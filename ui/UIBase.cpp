/*
 * Keeps an element's flags and rectangle and turns changes into hook calls, repaints and user
 * messages. Flag setters store the new value before calling the hook, so an override already reads
 * the new state. Repaint requests climb through the holding board, each level adding its own
 * offset. Element and board record each other, so either may be deleted first.
 */
#include "ui/UIBase.h"

#include "core/KJQueue.h"
#include "ui/UIBoard.h"
#include "ui/UIMsgID.h"
#include "ui/UIUserMsgHandle.h"

UIBase::UIBase(uint32_t id) : m_id(id) {}

UIBase::~UIBase() {
    // Forget drops that board from m_knownBy, so the list shrinks on each pass and no iterator is
    // kept across the call.
    while (!m_knownBy.empty()) {
        m_knownBy.back()->Forget(this);
    }
}

void UIBase::SetBoard(UIBoard* board) {
    m_board = board;
    if (board != nullptr) {
        board->Know(this);
    }
}

void UIBase::RePaintThis() { RePaint({0, 0, m_rect.w, m_rect.h}); }

void UIBase::OnFocusEvent(int) { RePaintThis(); }

void UIBase::OnDisableEvent(int) {}

void UIBase::OnSelectEvent(int) {}

void UIBase::SetParentOff(int32_t x, int32_t y) {
    m_parentX = x;
    m_parentY = y;
}

void UIBase::SetOffImage(KJScreenImage* img) { m_offImage = img; }

int UIBase::SendUserMsg(_zTMSG msg) {
    if (m_handler != nullptr) {
        return m_handler->OnUserMSGHandle(msg);
    }
    if (m_board != nullptr) {
        return m_board->UserMSGHandle(msg);
    }
    PostMSG(msg);
    return 0;
}

int UIBase::SetVisible(int visible, int repaint) {
    const int previous = m_visible;
    m_visible = visible;
    if (repaint != 0) {
        RePaintThis();
    }
    return previous;
}

int UIBase::SetFocus(int focus) {
    const int previous = m_focus;
    m_focus = focus;
    OnFocusEvent(focus);
    // Sent last: the handler may delete this element, and after it only the local previous is
    // read.
    SendUserMsg({focus != 0 ? UMSG_FOCUS_IN : UMSG_FOCUS_OUT, m_id, 0, 0});
    return previous;
}

int UIBase::SetDisable(int enable) {
    const int previous = m_enable;
    m_enable = enable;
    OnDisableEvent(enable);
    return previous;
}

int UIBase::SetSelected(int selected) {
    const int previous = m_selected;
    m_selected = selected;
    OnSelectEvent(selected);
    return previous;
}

void UIBase::AdjustArea(_zTSIZE size) {
    m_rect.w = size.w;
    m_rect.h = size.h;
}

void UIBase::MoveTo(_zTPOINT at) {
    m_rect.x = at.x;
    m_rect.y = at.y;
}

void UIBase::MoveToOff(_zTPOINT by) {
    m_rect.x += by.x;
    m_rect.y += by.y;
}

void UIBase::RePaint(_zTRECT r) {
    if (m_board == nullptr) {
        return;
    }
    m_board->RePaint({r.x + m_rect.x, r.y + m_rect.y, r.w, r.h});
}
