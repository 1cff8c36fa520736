/*
 * Draws, measures and navigates an outline whose state lives in the nodes: each holds an expand
 * flag and the index of its focused child, with -1 meaning the node itself. LayOut turns that
 * state into rows and blocks, and both Show and PenUp work from a fresh layout, so a tap hits what
 * the current state would draw. Keys move the focus depth first through WalkDown and WalkUp, while
 * a tap sets the path from the chain stored in its row. Key moves, choices and folding are
 * reported as user messages.
 */
#include "ui/UITree.h"

#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJNode.h"
#include "core/KJProcessReset.h"
#include "core/KJResImage.h"
#include "core/KJScreenImage.h"
#include "core/KJTextLayout.h"
#include "ui/UIMsgID.h"
#include "ui/UIPen.h"

namespace {

constexpr int32_t kTopIndent = 5;
constexpr uint8_t kQueryOnly = 99;
constexpr uint8_t kFolder = 1;
constexpr _zTCOLOR kBlack{0, 0, 0, 0};

// Differs from both 1 and the query value, so no background is drawn until a caller sets one.
constexpr uint8_t kBackDrawUnset = 255;
uint8_t g_backDraw = kBackDrawUnset;

// A folder whose children show.
bool IsOpen(const KJNode* n) { return n->IsExpand() != 0 && n->GetChildsAmount() > 0; }

int32_t ChildCount(const KJNode* n) { return static_cast<int32_t>(n->GetChildsAmount()); }

KJNode* Child(KJNode* n, int32_t i) { return static_cast<KJNode*>(n->GetChilds()->Value(i)); }

// The node itself takes the focus inside it.
void Unfocus(KJNode* n) {
    if (n != nullptr) {
        // FocusForward steps towards lower indexes and returns 0 when it can go no further, so the
        // loop ends with no child focused.
        while (n->FocusForward() != 0) {
        }
    }
}

// Down the open folders from n to the last node shown below it.
void FocusLast(KJNode* n) {
    while (n != nullptr && IsOpen(n)) {
        n->SetCurrent(ChildCount(n) - 1);
        n = n->GetCurrentNode();
    }
}

// Depth first inside the open folder n: into the focused child's subtree, else the next child.
bool WalkDown(KJNode* n) {
    KJNode* c = n->GetCurrentNode();
    // The deepest open folder gets the first try. With the focus on the last child of an open
    // folder inside n, the inner call fails and the focus moves to that folder's next sibling.
    if (c != nullptr && IsOpen(c) && WalkDown(c)) {
        return true;
    }
    if (n->FocusNext() == 0) {
        return false;
    }
    // The child may still hold an index from an earlier visit; clearing it makes the walk enter a
    // folder at its own row.
    Unfocus(n->GetCurrentNode());
    return true;
}

// The mirror image: out of the focused child's subtree, else the previous child's last node, else
// (index -1) n itself.
bool WalkUp(KJNode* n) {
    KJNode* c = n->GetCurrentNode();
    if (c != nullptr && IsOpen(c) && WalkUp(c)) {
        return true;
    }
    if (n->FocusForward() == 0) {
        return false;
    }
    // After the step from child 0 to index -1 there is no current child; FocusLast accepts the
    // null and n keeps the focus.
    FocusLast(n->GetCurrentNode());
    return true;
}

// Black stands for no fill. Both row fills start out black, so an unstyled tree leaves its rows
// unfilled.
void FillUnlessBlack(KJScreenImage* img, const _zTRECT& r, _zTCOLOR c) {
    if (KJCrCompare(c, kBlack) == 0) {
        img->FillRect(&r, c);
    }
}

} // namespace

UITree::UITree(uint32_t id, _zTSIZE size, uint8_t mode)
    : UIBase(id), m_top(std::make_unique<KJNode>(0, nullptr, nullptr, kFolder)), m_mode(mode) {
    AdjustArea(size);
}

// Defined here because the header only forward-declares KJNode, and unique_ptr needs the complete
// type to delete it.
UITree::~UITree() = default;

uint8_t UITree::SetBackDraw(uint8_t value) {
    if (value != kQueryOnly) {
        g_backDraw = value;
        KJProcessReset::Add(&UITree::ResetBackDraw);
    }
    return g_backDraw;
}

void UITree::ResetBackDraw() { g_backDraw = kBackDrawUnset; }

// Focused text gets the same colour as the rest; the fills and the corner keep their earlier
// values.
void UITree::SetStyle(_zTCOLOR text, _zTCOLOR frame) {
    m_textColor = text;
    m_focusText = text;
    m_frameColor = frame;
}

void UITree::SetStyle(_zTCOLOR text, _zTCOLOR frame, _zTCOLOR focusText, _zTCOLOR focusFill,
                      _zTCOLOR rowBack, int32_t corner) {
    m_textColor = text;
    m_frameColor = frame;
    m_focusText = focusText;
    m_focusFill = focusFill;
    m_rowBack = rowBack;
    m_corner = corner;
}

void UITree::SetIcon(uint32_t open, uint32_t openMask, uint32_t closed, uint32_t closedMask) {
    KJMainRes* res = KJGStatus::GetInst()->GetMainRes();
    m_openIcon = res->GetImage(open);
    m_openMask = openMask != 0 ? res->GetImage(openMask) : nullptr;
    // Without a closed picture the open icon and its mask are shared as a pair, and closedMask is
    // ignored.
    if (closed == 0) {
        m_closedIcon = m_openIcon;
        m_closedMask = m_openMask;
        return;
    }
    m_closedIcon = res->GetImage(closed);
    m_closedMask = closedMask != 0 ? res->GetImage(closedMask) : nullptr;
}

void UITree::SetTextHeight(uint8_t height) {
    // Computed in int and rounded down: height 12 gives 36 / 5 = 7, the default gap, and even 255
    // gives 153, which fits the byte.
    SetTextHeight(height, static_cast<uint8_t>(3 * height / 5));
}

void UITree::SetTextHeight(uint8_t height, uint8_t gap) {
    m_textHeight = height;
    m_gap = gap;
}

void UITree::SetCurNode(uint8_t index) { m_top->SetCurrent(index); }

void UITree::SetCurNodeCurSelect(uint8_t index) {
    KJNode* k = m_top->GetCurrentNode();
    if (k != nullptr && k->IsExpand() != 0) {
        k->SetCurrent(index);
    }
}

// Counts the rows of node and its expanded descendants, without the gaps around a block or the cut
// at the tree's height, so it can exceed what LayOut places. With the default sizes, a folder open
// on two leaves gives 3 * 19 = 57.
int32_t UITree::NodeHeight(KJNode* node) const {
    int32_t h = RowHeight();
    if (node->IsExpand() != 0) {
        for (int32_t i = 0; i < ChildCount(node); ++i) {
            h += NodeHeight(Child(node, i));
        }
    }
    return h;
}

KJNode* UITree::FocusedNode() const {
    KJNode* n = m_top->GetCurrentNode();
    // A closed folder ends the path even if it still holds a child index from when it was open.
    while (n != nullptr && IsOpen(n) && n->GetCurrentNode() != nullptr) {
        n = n->GetCurrentNode();
    }
    return n;
}

// The gap is split so that an odd one loses no pixel. With height 12 and gap 7, half is 3: the
// first block starts at 3, its row at 6, and a single row of 19 ends at 25; the remaining 4 put
// the block's end, and the next block's start, at 29.
UITree::Layout UITree::LayOut() const {
    Layout layout;
    const int32_t half = m_gap / 2;
    int32_t y = half;
    std::vector<std::pair<KJNode*, int32_t>> chain;
    for (int32_t i = 0; i < ChildCount(m_top.get()); ++i) {
        const int32_t y0 = y;
        y += half;
        chain.assign(1, {m_top.get(), i});
        const bool onPath = i == m_top->GetCurrentNodeIndex();
        y += Place(Child(m_top.get(), i), kTopIndent, y, i, onPath, chain, layout);
        y += m_gap - half;
        layout.blocks.push_back({i, y0, y});
    }
    return layout;
}

int32_t UITree::Place(KJNode* node, int32_t x, int32_t y, int32_t block, bool onPath,
                      std::vector<std::pair<KJNode*, int32_t>>& chain, Layout& layout) const {
    // A row that would cross the bottom edge is left out with its whole subtree. Returning 0
    // leaves the caller's running height alone, so its later siblings start at the same y and are
    // left out too.
    if (y + RowHeight() > m_rect.h) {
        return 0;
    }
    const bool open = IsOpen(node);
    // The path ends at a node on it that is closed, has no children, or is open with no focused
    // child.
    const bool end = onPath && !(open && node->GetCurrentNode() != nullptr);
    layout.rows.push_back({node, x, y, block, onPath, end, chain});
    int32_t h = RowHeight();
    if (!open) {
        return h;
    }
    for (int32_t j = 0; j < ChildCount(node); ++j) {
        // Rows copy the chain, so the entry must be in place before the child is laid out and gone
        // before its next sibling.
        chain.push_back({node, j});
        const bool childOnPath = onPath && j == node->GetCurrentNodeIndex();
        h += Place(Child(node, j), x + m_textIndent, y + h, block, childOnPath, chain, layout);
        chain.pop_back();
    }
    return h;
}

void UITree::Show(KJScreenImage* img, _zTPOINT origin) {
    const _zTRECT r = KJRectAdd(m_rect, origin);
    if (g_backDraw == 1) {
        const _zTRECT back{r.x, r.y + 1, r.w, r.h - 1};
        const _zTSIZE corner{m_corner, m_corner};
        img->FillRoundRect(&back, &corner, m_backColor);
        img->RoundRect(&back, &corner, m_backColor);
    }
    const Layout layout = LayOut();
    const int32_t focused = m_top->GetCurrentNodeIndex();
    for (const Row& row : layout.rows) {
        // The row backing covers the whole focused block, not just the rows on the focus path.
        DrawRow(img, r, row, row.block == focused && m_selected != 0);
    }
    if (m_focus == 0) {
        return;
    }
    for (const Block& b : layout.blocks) {
        if (b.index == focused) {
            const _zTRECT frame{r.x, r.y + b.y0, r.w, b.y1 - b.y0};
            const _zTSIZE corner{m_corner, m_corner};
            img->RoundRect(&frame, &corner, m_frameColor);
        }
    }
}

void UITree::Show(KJScreenImage* img, _zTPOINT origin, _zTRECT) { Show(img, origin); }

void UITree::DrawRow(KJScreenImage* img, const _zTRECT& r, const Row& row, bool rowBacks) {
    const bool onPath = row.onPath && m_focus != 0;
    const _zTRECT rowRect{r.x + 1, r.y + row.y, r.w - 2, RowHeight()};
    // The focused row takes only m_focusFill; if that is black, the row stays unfilled even when
    // the rest of its block gets m_rowBack.
    if (row.pathEnd && onPath) {
        FillUnlessBlack(img, rowRect, m_focusFill);
    } else if (rowBacks) {
        FillUnlessBlack(img, rowRect, m_rowBack);
    }
    const int32_t half = m_gap / 2;
    if (row.node->GetChildsAmount() > 0) {
        const bool open = row.node->IsExpand() != 0;
        KJResImage* icon = open ? m_openIcon : m_closedIcon;
        KJResImage* mask = open ? m_openMask : m_closedMask;
        if (icon != nullptr) {
            const int32_t x = r.x + row.x;
            // Centres the icon on the text height, not on the row: an 8 pixel icon beside 12 pixel
            // text sits 2 below the text's top.
            const int32_t y = r.y + row.y + half + (m_textHeight - icon->height()) / 2;
            if (mask != nullptr) {
                img->MaskDraw(icon, mask, x, y);
            } else {
                img->draw(icon, x, y, nullptr);
            }
        }
    }
    const _zTFONT font{m_textHeight, onPath ? m_focusText : m_textColor};
    // m_textIndent is also the step per level, so a child's icon starts where its parent's text
    // does: at 5 + 8 = 13 below a top-level node.
    const _zTPOINT pen{r.x + row.x + m_textIndent, r.y + row.y + half};
    DrawLineText(img, &font, row.node->GetText(), pen, r.w - row.x, r);
}

// Key messages on an empty tree are left unconsumed, so the key handlers can count on at least one
// top-level node.
int UITree::MSGHandle(_zTMSG msg) {
    if (msg.id == MSG_PEN_UP) {
        return PenUp(UIPenY(msg));
    }
    if (msg.id != MSG_KEY_UP || m_top->GetChildsAmount() == 0) {
        return 0;
    }
    switch (KJWord32(msg.p1)) {
    case KEY_DOWN:
        return KeyDown();
    case KEY_UP:
        return KeyUp();
    case KEY_SELECT:
        return KeySelect();
    default:
        return 0;
    }
}

// An open top-level folder is walked first. When the walk reaches its end, mode 1 closes it and
// moves to the next top-level node, if there is one; otherwise the focus stays and the key is
// still consumed. From a closed node or a leaf the focus moves along the top level, and at the
// last one the key is returned unconsumed with a bottom message.
int UITree::KeyDown() {
    KJNode* k = m_top->GetCurrentNode();
    if (k != nullptr && IsOpen(k)) {
        if (WalkDown(k)) {
            Send(UMSG_TREE_FOCUS_MOVED, FocusedNode());
        } else if (m_mode == 1 && m_top->GetCurrentNodeIndex() < ChildCount(m_top.get()) - 1) {
            k->Expand(0);
            m_top->FocusNext();
            Unfocus(m_top->GetCurrentNode());
            Send(UMSG_TREE_FOCUS_MOVED, m_top->GetCurrentNode());
            return 1;
        }
        RePaintThis();
        return 1;
    }
    if (m_top->FocusNext() == 0) {
        Send(UMSG_TREE_BOTTOM, k);
        return 0;
    }
    Unfocus(m_top->GetCurrentNode());
    Send(UMSG_TREE_FOCUS_MOVED, m_top->GetCurrentNode());
    RePaintThis();
    return 1;
}

// Mirrors KeyDown, but enters the previous top-level node at its last shown row. In mode 1,
// leaving the first node while it is open returns 0 without the top message, which is sent only
// when that node is closed or a leaf, or when none is focused.
int UITree::KeyUp() {
    KJNode* k = m_top->GetCurrentNode();
    const int32_t index = m_top->GetCurrentNodeIndex();
    if (k != nullptr && IsOpen(k)) {
        if (WalkUp(k)) {
            Send(UMSG_TREE_FOCUS_MOVED, FocusedNode());
        } else if (m_mode == 1) {
            if (index < 1) {
                return 0;
            }
            k->Expand(0);
            m_top->FocusForward();
            FocusLast(m_top->GetCurrentNode());
            Send(UMSG_TREE_FOCUS_MOVED, FocusedNode());
            return 1;
        }
        RePaintThis();
        return 1;
    }
    if (index < 1) {
        Send(UMSG_TREE_TOP, k);
        return 0;
    }
    m_top->FocusForward();
    FocusLast(m_top->GetCurrentNode());
    Send(UMSG_TREE_FOCUS_MOVED, FocusedNode());
    RePaintThis();
    return 1;
}

// Follows the focus path down from m_top and acts on the first node that is collapsed, has no
// children or has no focused child. The expanded and collapsed messages are sent before Expand
// changes the flag, whereas Choose sends them afterwards.
int UITree::KeySelect() {
    RePaintThis();
    KJNode* n = m_top.get();
    while (true) {
        const bool folder = n->GetChildsAmount() > 0;
        if (n->IsExpand() == 0) {
            if (folder) {
                Send(UMSG_TREE_EXPANDED, n);
                n->Expand(1);
            } else {
                Send(UMSG_TREE_LEAF_CHOSEN, n);
            }
            SendUserMsg({UMSG_TREE_RELAYOUT_EXPAND, 0, 0, 0});
            return 1;
        }
        if (!folder) {
            Send(UMSG_TREE_LEAF_CHOSEN, n);
            return 1;
        }
        KJNode* c = n->GetCurrentNode();
        if (c == nullptr) {
            SendUserMsg({UMSG_TREE_RELAYOUT_COLLAPSE, 0, 0, 0});
            Send(UMSG_TREE_COLLAPSED, n);
            n->Expand(0);
            return 1;
        }
        n = c;
    }
}

// Only y decides the hit, and it is compared directly with the rows' tree-relative offsets. The
// gaps between blocks belong to no row, so a tap there only repaints and is not consumed.
int UITree::PenUp(int32_t y) {
    const Layout layout = LayOut();
    for (const Row& row : layout.rows) {
        if (y - row.y >= 0 && y - row.y < RowHeight()) {
            // With the default gap of 7, the top 3 pixels of a row only move the focus.
            Tap(row, y - row.y < m_gap / 2);
            return 1;
        }
    }
    RePaintThis();
    return 0;
}

void UITree::Tap(const Row& row, bool onlyFocus) {
    // Read before the chain is applied, since its first entry overwrites the index in m_top.
    const int32_t previous = m_top->GetCurrentNodeIndex();
    for (const auto& [parent, index] : row.chain) {
        parent->SetCurrent(index);
    }
    // Clears any child index the node still holds, so that the path ends at the tapped row and not
    // below it.
    Unfocus(row.node);
    if (!onlyFocus) {
        Choose(row.node);
    }
    // The range check covers an index of -1, when nothing was focused, and one beyond the current
    // children.
    if (m_mode <= 1 && previous != row.block && previous >= 0 &&
        previous < ChildCount(m_top.get())) {
        Child(m_top.get(), previous)->Expand(0);
    }
}

void UITree::Choose(KJNode* n) {
    if (n->GetChildsAmount() == 0) {
        Send(UMSG_TREE_LEAF_CHOSEN, n);
    } else if (n->IsExpand() == 0) {
        n->Expand(1);
        SendUserMsg({UMSG_TREE_RELAYOUT_EXPAND, 0, 0, 0});
        Send(UMSG_TREE_EXPANDED, n);
    } else {
        // The relayout message goes out ahead of the collapse, but follows the expansion in the
        // branch above.
        SendUserMsg({UMSG_TREE_RELAYOUT_COLLAPSE, 0, 0, 0});
        n->Expand(0);
        Send(UMSG_TREE_COLLAPSED, n);
    }
}

// Gaining focus with no valid top-level index selects the first node before the base class is
// told; losing it leaves the index for the next time.
void UITree::OnFocusEvent(int focus) {
    const int32_t index = m_top->GetCurrentNodeIndex();
    if (focus != 0 && (index < 0 || index >= ChildCount(m_top.get()))) {
        m_top->SetCurrent(0);
    }
    UIBase::OnFocusEvent(focus);
}

// The node may be null, as when KeyUp reports the top with nothing focused. The relayout messages
// bypass this helper and carry neither id nor node.
void UITree::Send(uint32_t id, const KJNode* node) {
    SendUserMsg({id, m_id, reinterpret_cast<uintptr_t>(node), 0});
}
