/*
 * Routes input, focus, user messages and repaints through a tree of boards. Messages come down
 * through MSGHandle by modal, key or pointer rules; repaints and unanswered user messages climb to
 * the top board, which draws down again through Show. The focused, saved and modal children are
 * kept as indexes, so RemoveAt has to shift all three together. Walk objects on the stack let code
 * that runs handlers learn whether a child, or the board itself, is still there.
 */
#include "ui/UIBoard.h"

#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "core/KJMsgID.h"
#include "core/KJProcessObject.h"
#include "core/KJProcessReset.h"
#include "core/KJQueue.h"
#include "core/KJScreenImage.h"
#include "ui/UIUserMsgHandle.h"

#include <algorithm>

namespace {

int32_t PenX(const _zTMSG& msg) { return static_cast<int32_t>(msg.p1); }
int32_t PenY(const _zTMSG& msg) { return static_cast<int32_t>(msg.p2); }

bool IsPen(uint32_t id) { return id == MSG_PEN_DOWN || id == MSG_PEN_UP || id == MSG_PEN_MOVE; }

bool Holds(const UIBase* child, const _zTMSG& msg) {
    return InArea(PenX(msg), PenY(msg), child->GetRect()) != 0;
}

// The pointer message with its point made relative to the child.
_zTMSG RelativeTo(const UIBase* child, _zTMSG msg) {
    const _zTRECT r = child->GetRect();
    msg.p1 = static_cast<uintptr_t>(static_cast<intptr_t>(PenX(msg) - r.x));
    msg.p2 = static_cast<uintptr_t>(static_cast<intptr_t>(PenY(msg) - r.y));
    return msg;
}

// Moves r into the child's coordinates without trimming it to the child: {15, 25, 30, 30} for a
// child at (10, 20) gives {5, 5, 30, 30}, and x or y turns negative when r starts before the
// child.
_zTRECT ClipFor(const UIBase* child, _zTRECT r) {
    const _zTRECT c = child->GetRect();
    return {r.x - c.x, r.y - c.y, r.w, r.h};
}

KJProcessObject<UIBoard> g_root;

}  // namespace

UIBoard::Walk::Walk(UIBoard* board, UIBase* watched)
    : m_board(board), m_current(watched), m_older(board->m_walks) {
    board->m_walks = this;
}

UIBoard::Walk::~Walk() {
    if (m_board == nullptr) {
        return;
    }
    for (Walk** link = &m_board->m_walks; *link != nullptr; link = &(*link)->m_older) {
        if (*link == this) {
            *link = m_older;
            return;
        }
    }
}

UIBase* UIBoard::Walk::Next() {
    if (m_board == nullptr || m_next >= m_board->m_children.size()) {
        m_current = nullptr;
        return nullptr;
    }
    m_current = m_board->m_children[m_next++];
    return m_current;
}

UIBoard::UIBoard() : UIBoard(0, 0, 0, {0, 0, 0, 0}, 0) {}

UIBoard::UIBoard(uint32_t id, uint32_t w, uint32_t h, _zTCOLOR background, uint8_t upFlag)
    : UIBase(id), m_background(background), m_upFlag(upFlag) {
    m_children.reserve(kGrowth);
    AdjustArea({static_cast<int32_t>(w & 0xFFFF), static_cast<int32_t>(h & 0xFFFF)});
}

UIBoard::~UIBoard() {
    // Walks still on the stack outlive the board, so they are told first; their destructors then
    // leave the board's list alone.
    for (Walk* walk = m_walks; walk != nullptr; walk = walk->m_older) {
        walk->m_board = nullptr;
        walk->m_current = nullptr;
    }
    // m_known also covers removed children, whose m_board may still point here. Without this step
    // their destructors would call Forget on a deleted board.
    for (UIBase* element : m_known) {
        std::vector<UIBoard*>& boards = element->m_knownBy;
        boards.erase(std::remove(boards.begin(), boards.end(), this), boards.end());
        if (element->m_board == this) {
            element->m_board = nullptr;
        }
    }
}

void UIBoard::Know(UIBase* element) {
    if (std::find(m_known.begin(), m_known.end(), element) != m_known.end()) {
        return;
    }
    m_known.push_back(element);
    element->m_knownBy.push_back(this);
}

void UIBoard::Forget(UIBase* element) {
    // The same child can sit in several slots, since AddUI with unique 0 does not look for it.
    // This runs from the element's base destructor, so nothing here may call its virtual methods.
    for (int32_t index = IndexOf(element); index >= 0; index = IndexOf(element)) {
        RemoveAt(static_cast<size_t>(index));
    }
    m_known.erase(std::remove(m_known.begin(), m_known.end(), element), m_known.end());
    std::vector<UIBoard*>& boards = element->m_knownBy;
    boards.erase(std::remove(boards.begin(), boards.end(), this), boards.end());
    if (element->m_board == this) {
        element->m_board = nullptr;
    }
}

UIBoard* UIBoard::GetGlobalBoard() {
    return g_root.Get([] {
        auto* board = new UIBoard();
        uint16_t w = 0;
        uint16_t h = 0;
        KJGStatus::GetInst()->GetScrArea(w, h);
        board->AdjustArea({w, h});
        board->SetOffImage(KJScreenImage::GetOffImage());
        // Set directly, without events: there is no child yet, and a focused board makes AddUI
        // give the focus to the first usable child.
        board->m_focus = 1;
        KJProcessReset::Add(&UIBoard::ResetGlobalBoard);
        return board;
    });
}

void UIBoard::ResetGlobalBoard() { delete g_root.Take(); }

bool UIBoard::Valid(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < m_children.size();
}

bool UIBoard::Usable(const UIBase* child) const {
    return child->IsDisable() != 0 && child->IsVisible() != 0;
}

int32_t UIBoard::IndexOf(const UIBase* child) const {
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i] == child) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t UIBoard::FirstUsable() const {
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (Usable(m_children[i])) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t UIBoard::FirstEnabled() const {
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->IsDisable() != 0) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

bool UIBoard::IsModal(const UIBase* child) const {
    return Valid(m_modalIndex) && m_children[m_modalIndex] == child;
}

UIBase* UIBoard::Focused() const { return Valid(m_focusIndex) ? m_children[m_focusIndex] : nullptr; }

_zTPOINT UIBoard::ChildOrigin(_zTPOINT origin) const {
    return {origin.x + m_rect.x, origin.y + m_rect.y};
}

void UIBoard::AddUI(_zTPOINT at, UIBase* child, int repaint, int unique) {
    if (child == nullptr) {
        return;
    }
    if (unique != 0) {
        while (IndexOf(child) >= 0) {
            RemoveUI(child, 1, 1);
        }
    }
    if (m_children.size() == m_children.capacity()) {
        m_children.reserve(m_children.capacity() + kGrowth);
    }
    m_children.push_back(child);
    // Board and position are set before any focus event, because the default event repaints, and
    // that repaint needs the child's board and rectangle.
    child->SetBoard(this);
    child->MoveTo(at);
    child->SetParentOff(m_rect.x, m_rect.y);
    child->SetOffImage(m_image);
    if (m_focusIndex < 0 && m_focus != 0) {
        const int32_t first = FirstUsable();
        if (first >= 0) {
            m_focusIndex = static_cast<int16_t>(first);
            // The focus handlers may remove the new child or delete the board; either clears
            // Current, and child is then not touched again.
            Walk watch(this, child);
            m_children[first]->SetFocus(1);
            if (watch.Current() == nullptr) {
                return;
            }
        }
    }
    if (m_image != nullptr && repaint != 0 && child->IsFocus() == 0) {
        child->RePaintThis();
    }
}

void UIBoard::AddModalUI(_zTPOINT at, UIBase* child) {
    AddUI(at, child, 1, 0);
    // Looked up after AddUI, whose focus and repaint calls can run handlers that remove the child;
    // a null child also ends here.
    const int32_t index = IndexOf(child);
    if (index < 0) {
        return;
    }
    m_savedFocusIndex = m_focusIndex;
    m_modalIndex = m_focusIndex = static_cast<int16_t>(index);
}

void UIBoard::SetModalUI(UIBase* child) {
    const int32_t index = IndexOf(child);
    if (index < 0) {
        return;
    }
    m_savedFocusIndex = m_focusIndex;
    m_modalIndex = m_focusIndex = static_cast<int16_t>(index);
}

void UIBoard::DeleteModal() {
    // No focus events are sent. Removals in between have shifted the saved index, or set it to -1
    // if that child left, and then no child has the focus.
    m_focusIndex = m_savedFocusIndex;
    m_modalIndex = -1;
}

void UIBoard::RemoveAt(size_t index) {
    const auto removed = static_cast<int16_t>(index);
    // The saved focus and modal indexes follow their children; the focus index too, so that
    // keys keep reaching the child that shows the focus.
    if (m_modalIndex == removed) {
        m_modalIndex = -1;
    } else if (m_modalIndex > removed) {
        --m_modalIndex;
    }
    if (m_savedFocusIndex == removed) {
        m_savedFocusIndex = -1;
    } else if (m_savedFocusIndex > removed) {
        --m_savedFocusIndex;
    }
    // When the focused child itself leaves, the index stays and means the child that slides into
    // its slot, without events. Of A, B, C, D with the focus on D (3), removing B gives 2, still
    // D; with the focus on B (1) it stays 1 and now means C.
    if (m_focusIndex > removed) {
        --m_focusIndex;
    }
    TellWalks(m_children[index], index);
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
    // True when the focused child was the last one: the search runs backwards to the nearest
    // usable child, or leaves -1.
    if (m_focusIndex >= static_cast<int32_t>(m_children.size())) {
        m_focusIndex = -1;
        for (size_t i = m_children.size(); i > 0; --i) {
            if (Usable(m_children[i - 1])) {
                m_focusIndex = static_cast<int16_t>(i - 1);
                break;
            }
        }
    }
}

void UIBoard::TellWalks(const UIBase* child, size_t index) {
    for (Walk* walk = m_walks; walk != nullptr; walk = walk->m_older) {
        if (walk->m_current == child) {
            walk->m_current = nullptr;
        }
        // A walk past this slot would otherwise skip a child: after giving child 2 its next index
        // is 3, and removing child 2 moves the old child 3 into slot 2.
        if (index < walk->m_next) {
            --walk->m_next;
        }
    }
}

void UIBoard::RemoveUI(UIBase* child, int repaintBoard, int repaintArea) {
    const int32_t index = IndexOf(child);
    if (index < 0) {
        return;
    }
    RemoveAt(static_cast<size_t>(index));
    if (repaintArea != 0) {
        RePaint(child->GetRect());
    } else if (repaintBoard != 0) {
        RePaintThis();
    }
}

void UIBoard::RemoveAllUI() {
    for (UIBase* child : m_children) {
        child->SetBoard(nullptr);
    }
    m_children.clear();
    m_focusIndex = -1;
    m_modalIndex = -1;
    for (Walk* walk = m_walks; walk != nullptr; walk = walk->m_older) {
        walk->m_current = nullptr;
        walk->m_next = 0;
    }
}

UIBase* UIBoard::CoverUI(UIBase* old, UIBase* newcomer) {
    if (old == nullptr || newcomer == nullptr) {
        return nullptr;
    }
    const int32_t index = IndexOf(old);
    if (index < 0) {
        return nullptr;
    }
    // No slot disappears, so the index passed is one that no walk's next index exceeds: none steps
    // back, and only walks holding the old child lose it.
    TellWalks(old, m_children.size());
    m_children[index] = newcomer;
    newcomer->SetBoard(this);
    const _zTRECT r = old->GetRect();
    newcomer->MoveTo({r.x, r.y});
    old->SetBoard(nullptr);
    return old;
}

UIBase* UIBoard::GetUI(uint32_t id) const {
    for (UIBase* child : m_children) {
        if (child->GetID() == id) {
            return child;
        }
    }
    return nullptr;
}

// An index of -1 turns into the largest unsigned value and fails the bound, so callers may pass
// m_modalIndex when there is no modal child.
UIBase* UIBoard::GetUIByIndex(uint32_t i) const {
    return i < m_children.size() ? m_children[i] : nullptr;
}

UIBase* UIBoard::SetFocusToUI(UIBase* child, int events) {
    UIBase* previous = Focused();
    if (previous != nullptr && previous == child) {
        return previous;
    }
    // The previous child's focus-out handler may remove the target or delete the board, hence the
    // watch. A null child, or one not on this board, just clears the focus.
    Walk watch(this, child);
    if (previous != nullptr) {
        if (events != 0) {
            previous->SetFocus(0);
        }
        if (watch.BoardGone()) {
            return previous;
        }
        m_focusIndex = -1;
    }
    if (watch.Current() == nullptr) {
        return previous;
    }
    const int32_t index = IndexOf(child);
    if (index >= 0) {
        m_focusIndex = static_cast<int16_t>(index);
        if (events != 0) {
            child->SetFocus(1);
        }
    }
    return previous;
}

void UIBoard::SetCurUI(int16_t i) {
    if (Valid(i) && m_children[i]->IsDisable() != 0) {
        m_focusIndex = i;
    }
}

int16_t UIBoard::MoveFocus(int16_t step) {
    if (!Valid(m_focusIndex)) {
        return -1;
    }
    // step is -1 or 1. With the focus on 0 and child 1 hidden, a step of 1 lands on 2 if that
    // child takes keys; if nothing fits, m_focusIndex is unchanged.
    for (int32_t i = m_focusIndex + step; Valid(i); i += step) {
        const UIBase* child = m_children[i];
        if (Usable(child) && child->IsCanKeyGet() != 0) {
            m_focusIndex = static_cast<int16_t>(i);
            return m_focusIndex;
        }
    }
    return -1;
}

int16_t UIBoard::FocusForward() { return MoveFocus(-1); }

int16_t UIBoard::FocusNext() { return MoveFocus(1); }

// Runs after m_focusIndex has moved, so handlers already see the new index. to must be valid; if
// the focus-out handler removes that child, no focus-in is sent.
void UIBoard::SwapFocus(int16_t from, int16_t to) {
    Walk watch(this, m_children[to]);
    if (Valid(from)) {
        m_children[from]->SetFocus(0);
    }
    if (UIBase* next = watch.Current()) {
        next->SetFocus(1);
    }
}

int16_t UIBoard::MoveFocusWithEvents(int16_t step) {
    const int16_t old = m_focusIndex;
    const int16_t now = MoveFocus(step);
    if (now >= 0) {
        SwapFocus(old, now);
    }
    return now;
}

int16_t UIBoard::SetForwardUIFocus() { return MoveFocusWithEvents(-1); }

int16_t UIBoard::SetNextUIFocus() { return MoveFocusWithEvents(1); }

int UIBoard::UserMSGHandle(_zTMSG msg) {
    if (m_handler != nullptr) {
        Walk watch(this);
        const int taken = m_handler->OnUserMSGHandle(msg);
        // Unlike the answer of an element's own handler in SendUserMsg, a 0 here passes the
        // message on to the parent board. m_board is read only if this board survived the handler.
        if (taken != 0 || watch.BoardGone()) {
            return taken;
        }
    }
    if (m_board != nullptr) {
        return m_board->UserMSGHandle(msg);
    }
    PostMSG(msg);
    return 0;
}

void UIBoard::RePaint(_zTRECT r) {
    if (m_board != nullptr) {
        // Each level adds its position: {0, 0, 30, 10} from a child at (10, 20) reaches its board
        // as {10, 20, 30, 10} and, if that board is at (100, 50), the root as {110, 70, 30, 10}.
        UIBase::RePaint(r);
        return;
    }
    if (m_image == nullptr) {
        return;
    }
    Walk walk(this);
    while (UIBase* child = walk.Next()) {
        if (child->IsVisible() != 0 && !IsModal(child) && RectCut(child->GetRect(), r) != 0) {
            child->Show(m_image, {0, 0}, ClipFor(child, r));
        }
    }
    if (walk.BoardGone()) {
        return;
    }
    // The walk leaves the modal child out; it is drawn here, over the others, with no visible or
    // overlap test.
    if (UIBase* modal = GetUIByIndex(static_cast<uint32_t>(m_modalIndex))) {
        modal->Show(m_image, {0, 0}, ClipFor(modal, r));
    }
    if (!walk.BoardGone() && m_image != nullptr) {
        m_image->FlushOffImage(r);
    }
}

void UIBoard::RePaint() {
    if (m_board != nullptr) {
        m_board->RePaint();
        return;
    }
    if (m_image == nullptr) {
        return;
    }
    Show(m_image, {0, 0});
    m_image->FlushOffImage();
}

void UIBoard::Show(KJScreenImage* img, _zTPOINT origin) {
    if (img == nullptr) {
        return;
    }
    if (KJCrCompare(m_background, {0, 0, 0, 0}) == 0) {
        const _zTRECT area = KJRectAdd(m_rect, origin);
        img->FillRect(&area, m_background);
    }
    const _zTPOINT inner = ChildOrigin(origin);
    Walk walk(this);
    while (UIBase* child = walk.Next()) {
        if (child->IsVisible() != 0 && !IsModal(child)) {
            child->Show(img, inner);
        }
    }
    if (walk.BoardGone()) {
        return;
    }
    if (UIBase* modal = GetUIByIndex(static_cast<uint32_t>(m_modalIndex))) {
        modal->Show(img, inner);
    }
}

void UIBoard::Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) {
    if (img == nullptr) {
        return;
    }
    const _zTPOINT inner = ChildOrigin(origin);
    Walk walk(this);
    while (UIBase* child = walk.Next()) {
        if (child->IsVisible() != 0 && !IsModal(child) && RectCut(child->GetRect(), clip) != 0) {
            child->Show(img, inner, ClipFor(child, clip));
        }
    }
    if (walk.BoardGone()) {
        return;
    }
    if (UIBase* modal = GetUIByIndex(static_cast<uint32_t>(m_modalIndex))) {
        modal->Show(img, inner, ClipFor(modal, clip));
    }
}

int UIBoard::Deliver(UIBase* child, _zTMSG msg) { return child->MSGHandle(RelativeTo(child, msg)); }

// Answers 1 whatever the modal child did, so a pointer message outside it is dropped yet counts as
// consumed. Needs a valid m_modalIndex, which MSGHandle checks.
int UIBoard::ModalMSG(_zTMSG msg) {
    UIBase* modal = m_children[m_modalIndex];
    if (!IsPen(KJWord32(msg.id))) {
        modal->MSGHandle(msg);
    } else if (Holds(modal, msg)) {
        Deliver(modal, msg);
    }
    return 1;
}

int UIBoard::KeyUp(_zTMSG msg) {
    const uint32_t key = KJWord32(msg.p1);
    if (key == KEY_SOFT_LEFT || key == KEY_SOFT_RIGHT) {
        // Overlay children get the soft keys first, in child order and without a test of their
        // enable flag; the first to consume one ends the search.
        Walk walk(this);
        while (UIBase* child = walk.Next()) {
            if (child->IsOverlay() != 0 && child->MSGHandle(msg) != 0) {
                return 1;
            }
            if (walk.BoardGone()) {
                return 0;
            }
        }
    }
    UIBase* focused = Focused();
    if (focused == nullptr || focused->IsDisable() == 0) {
        // Without an enabled focused child the release only sets the focus: the first enabled
        // child gets it, but not the key, and the answer is 0.
        const int32_t first = FirstEnabled();
        if (first >= 0) {
            m_focusIndex = static_cast<int16_t>(first);
            m_children[first]->SetFocus(1);
        }
        return 0;
    }
    Walk watch(this, focused);
    if (focused->MSGHandle(msg) != 0) {
        return 1;
    }
    if (watch.Current() == nullptr) {
        return 0;
    }
    const int16_t old = m_focusIndex;
    int16_t moved = -1;
    // A key of 0 means none is set. The stored key is signed 16-bit, so the cast makes -1 compare
    // as 65535 and not as a 32-bit value with its high bits set.
    if (focused->GetForwardKey() != 0 && key == static_cast<uint16_t>(focused->GetForwardKey())) {
        moved = FocusForward();
    } else if (focused->GetNextKey() != 0 && key == static_cast<uint16_t>(focused->GetNextKey())) {
        moved = FocusNext();
    }
    if (moved >= 0) {
        SwapFocus(old, moved);
        return 1;
    }
    if (m_upFlag == 1 && key == KEY_UP) {
        // With the focus on the first usable child, 0 leaves KEY_UP to the caller, so an outer
        // board can match it against its own forward key.
        return FirstUsable() == m_focusIndex ? 0 : 1;
    }
    return 0;
}

int UIBoard::PenDown(_zTMSG msg) {
    UIBase* focused = Focused();
    if (focused != nullptr && Usable(focused) && Holds(focused, msg)) {
        return Deliver(focused, msg);
    }
    Walk walk(this);
    while (UIBase* hit = walk.Next()) {
        if (hit->IsDisable() == 0 || !Holds(hit, msg)) {
            continue;
        }
        if (hit->IsOverlay() == 0) {
            if (focused != nullptr) {
                focused->SetFocus(0);
            }
            // Taking the focus from the old child may have removed the hit child or deleted the
            // board; the press then counts as consumed.
            if (walk.Current() == nullptr) {
                return 1;
            }
            m_focusIndex = static_cast<int16_t>(IndexOf(hit));
            hit->SetFocus(1);
            if (walk.Current() == nullptr) {
                return 1;
            }
        }
        return Deliver(hit, msg);
    }
    return Pen(msg);
}

int UIBoard::Pen(_zTMSG msg) {
    for (UIBase* child : m_children) {
        if (child->IsOverlay() != 0 && child->IsDisable() != 0 && Holds(child, msg)) {
            return Deliver(child, msg);
        }
    }
    UIBase* focused = Focused();
    // Moves and releases reach the focused child only while the point lies inside it; its enable
    // flag is not tested.
    if (focused != nullptr && Holds(focused, msg)) {
        return Deliver(focused, msg);
    }
    return 0;
}

int UIBoard::MSGHandle(_zTMSG msg) {
    const uint32_t id = KJWord32(msg.id);
    // The order matters: a repaint is served even while a modal child is set, and that child then
    // takes all other messages ahead of key and pointer routing.
    if (id == MSG_REPAINT) {
        RePaint();
        return 1;
    }
    if (Valid(m_modalIndex)) {
        return ModalMSG(msg);
    }
    if (id == MSG_KEY_UP) {
        return KeyUp(msg);
    }
    if (id == MSG_PEN_DOWN) {
        return PenDown(msg);
    }
    if (IsPen(id)) {
        return Pen(msg);
    }
    UIBase* focused = Focused();
    return focused != nullptr ? focused->MSGHandle(msg) : 0;
}

void UIBoard::OnFocusEvent(int focus) {
    // m_focusIndex is kept when the board loses the focus, so the same child gets it back later.
    if (UIBase* focused = Focused()) {
        Walk watch(this, focused);
        focused->SetFocus(focus);
        // The child is marked selected after its focus-out, unless a handler removed it or deleted
        // the board.
        if (focus == 0 && watch.Current() != nullptr) {
            focused->SetSelected(1);
        }
        return;
    }
    if (focus == 0) {
        return;
    }
    const int32_t first = FirstUsable();
    if (first >= 0) {
        m_focusIndex = static_cast<int16_t>(first);
        m_children[first]->SetFocus(1);
    }
}

void UIBoard::SetParentOff(int32_t x, int32_t y) {
    UIBase::SetParentOff(x, y);
    Walk walk(this);
    while (UIBase* child = walk.Next()) {
        // Children get this board's own position; x and y are not added in.
        child->SetParentOff(m_rect.x, m_rect.y);
    }
}

void UIBoard::SetOffImage(KJScreenImage* img) {
    UIBase::SetOffImage(img);
    m_image = img;
    Walk walk(this);
    while (UIBase* child = walk.Next()) {
        child->SetOffImage(img);
    }
}
