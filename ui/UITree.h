// An indented outline of KJNode records: folders with an open or closed icon, leaves as text, one
// focused node on the path of focused-child indexes from the invisible top node, expanding and
// collapsing by key or pointer. Messages carry node pointers in p2. The tree owns its top node
// and with it every node the owner adds; icons belong to the skin image store. Dispatcher thread.
#pragma once

#include "ui/UIBase.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class KJNode;
class KJResImage;

class UITree : public UIBase {
public:
    // One laid-out row: offsets relative to the tree; chain holds each (parent, index) from the
    // top node down to the node.
    struct Row {
        KJNode* node;
        int32_t x;
        int32_t y;
        int32_t block;
        bool onPath;
        bool pathEnd;
        std::vector<std::pair<KJNode*, int32_t>> chain;
    };
    // A top-level node's rows with the gaps around them, y0 to y1.
    struct Block {
        int32_t index;
        int32_t y0;
        int32_t y1;
    };
    struct Layout {
        std::vector<Row> rows;
        std::vector<Block> blocks;
    };

    // Mode 1: keys and taps close the top-level folder left behind; 0: taps only; 2 or more:
    // never.
    UITree(uint32_t id, _zTSIZE size, uint8_t mode);
    ~UITree() override;

    KJNode* GetTopNode() const { return m_top.get(); }
    // Class-wide (back to unset at the process reset); only 1 draws the background. 99 only
    // reads it.
    static uint8_t SetBackDraw(uint8_t value);
    void SetBackColor(_zTCOLOR color) { m_backColor = color; }
    void SetStyle(_zTCOLOR text, _zTCOLOR frame);
    void SetStyle(_zTCOLOR text, _zTCOLOR frame, _zTCOLOR focusText, _zTCOLOR focusFill,
                  _zTCOLOR rowBack, int32_t corner);
    // Skin slots; a 0 mask slot leaves that mask unset, a 0 closed slot uses the open pictures.
    void SetIcon(uint32_t open, uint32_t openMask, uint32_t closed, uint32_t closedMask);
    // The gap becomes 3/5 of the height.
    void SetTextHeight(uint8_t height);
    void SetTextHeight(uint8_t height, uint8_t gap);
    int32_t RowHeight() const { return m_textHeight + m_gap; }
    void SetCurNode(uint8_t index);
    // One level down, in the focused top-level node when it is expanded.
    void SetCurNodeCurSelect(uint8_t index);
    int32_t NodeHeight(KJNode* node) const;
    // Where the focus path ends; null when no top-level node is focused.
    KJNode* FocusedNode() const;
    // The rows as they are drawn: those that fit the tree's height.
    Layout LayOut() const;

    void Show(KJScreenImage* img, _zTPOINT origin) override;
    void Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;
    int MSGHandle(_zTMSG msg) override;
    void OnFocusEvent(int focus) override;

private:
    static void ResetBackDraw();
    int32_t Place(KJNode* node, int32_t x, int32_t y, int32_t block, bool onPath,
                  std::vector<std::pair<KJNode*, int32_t>>& chain, Layout& layout) const;
    void DrawRow(KJScreenImage* img, const _zTRECT& r, const Row& row, bool rowBacks);
    int KeyDown();
    int KeyUp();
    int KeySelect();
    int PenUp(int32_t y);
    // Focuses the row's node; below the upper gap also chooses it.
    void Tap(const Row& row, bool onlyFocus);
    // A leaf is chosen, a folder opened or closed.
    void Choose(KJNode* n);
    void Send(uint32_t id, const KJNode* node);

    std::unique_ptr<KJNode> m_top;
    uint8_t m_mode;
    _zTCOLOR m_backColor{0, 0, 0, 0};
    _zTCOLOR m_frameColor{0, 0, 0, 0};
    _zTCOLOR m_textColor{0, 0, 0, 0};
    _zTCOLOR m_focusFill{0, 0, 0, 0};
    _zTCOLOR m_focusText{0, 0, 0, 0};
    _zTCOLOR m_rowBack{0, 0, 0, 0};
    int32_t m_corner = 5;
    KJResImage* m_openIcon = nullptr;
    KJResImage* m_openMask = nullptr;
    KJResImage* m_closedIcon = nullptr;
    KJResImage* m_closedMask = nullptr;
    int32_t m_textIndent = 8;
    uint8_t m_textHeight = 12;
    uint8_t m_gap = 7;
};
