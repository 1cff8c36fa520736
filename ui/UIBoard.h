// The container of the widget family: an ordered list of children (the order of drawing, hit tests
// and focus moves), the focused and the modal child, input routing to them, and repaints of any
// rectangle through the top board. A board never deletes its children: their creator does, and a
// deleted child leaves the board by itself; a deleted board unlinks its children (and the removed
// ones still linked to it). A handler called while the board goes through its children may remove
// or delete any child, or the board.
// The root board spans the screen and lives until the process reset. Dispatcher thread (the first
// screen is built on the GUI thread).
#pragma once

#include "ui/UIBase.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class UIBoard : public UIBase {
public:
    // Id 0, size 0: the root's form.
    UIBoard();
    // upFlag 1: an unconsumed KEY_UP is consumed unless the focus is on the first usable child.
    // A background of red, green and blue 0 is not filled.
    UIBoard(uint32_t id, uint32_t w, uint32_t h, _zTCOLOR background, uint8_t upFlag);
    ~UIBoard() override;

    // The screen-sized board that takes all input; made on first use, deleted only by the process
    // reset.
    static UIBoard* GetGlobalBoard();

    // Children. at is relative to this board.
    void AddUI(_zTPOINT at, UIBase* child, int repaint, int unique);
    // Added with a repaint; it then gets every message and is drawn last. No focus events.
    void AddModalUI(_zTPOINT at, UIBase* child);
    void SetModalUI(UIBase* child);
    // The focus returns to where it was; the child stays until removed.
    void DeleteModal();
    // repaintArea (it wins) repaints what the child covered, repaintBoard the whole board.
    void RemoveUI(UIBase* child, int repaintBoard, int repaintArea);
    void RemoveAllUI();
    // The newcomer takes the old child's slot and position; the old child is returned, detached.
    UIBase* CoverUI(UIBase* old, UIBase* newcomer);
    UIBase* GetUI(uint32_t id) const;
    uint32_t GetUICount() const { return static_cast<uint32_t>(m_children.size()); }
    UIBase* GetUIByIndex(uint32_t i) const;

    // Focus. Returns the child focused before; events nonzero sends focus events.
    UIBase* SetFocusToUI(UIBase* child, int events);
    void SetCurUI(int16_t i);
    int16_t GetCurUI() const { return m_focusIndex; }
    // Move to the nearest key target before (after) the focused child, no wrap, no events; the
    // new index, or -1 with the index kept.
    int16_t FocusForward();
    int16_t FocusNext();
    // The same with focus events.
    int16_t SetForwardUIFocus();
    int16_t SetNextUIFocus();
    int16_t GetModalIndex() const { return m_modalIndex; }

    // The board's step of user-message routing: its own handler, then its board's chain; at the
    // top the message is posted (0).
    int UserMSGHandle(_zTMSG msg);
    // r relative to this board; climbs to the top board, which draws the children it meets and
    // flushes r.
    void RePaint(_zTRECT r);
    // The whole tree from the top board, then a whole-surface flush.
    void RePaint();
    void SetBCR(_zTCOLOR background) { m_background = background; }
    _zTCOLOR GetBCR() const { return m_background; }

    void Show(KJScreenImage* img, _zTPOINT origin) override;
    void Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;
    int MSGHandle(_zTMSG msg) override;
    void OnFocusEvent(int focus) override;
    void SetParentOff(int32_t x, int32_t y) override;
    void SetOffImage(KJScreenImage* img) override;

private:
    static constexpr size_t kGrowth = 10;

    // One walk over the children, or a watch on one child, while handlers run: it follows removals
    // (the next index moves down, a removed child reads as null) and knows when the board itself
    // is deleted. Walks nest; the newest is first in the board's list.
    class Walk {
    public:
        explicit Walk(UIBoard* board, UIBase* watched = nullptr);
        ~Walk();
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

        // The next child still on the board, or null at the end (or once the board is gone).
        UIBase* Next();
        // The watched child (or the one Next gave last) while it is still on the board.
        UIBase* Current() const { return m_current; }
        bool BoardGone() const { return m_board == nullptr; }

    private:
        friend class UIBoard;
        UIBoard* m_board;
        UIBase* m_current;
        size_t m_next = 0;
        Walk* m_older;
    };

    static void ResetGlobalBoard();

    bool Valid(int32_t index) const;
    bool Usable(const UIBase* child) const;
    int32_t IndexOf(const UIBase* child) const;
    int32_t FirstUsable() const;
    int32_t FirstEnabled() const;
    bool IsModal(const UIBase* child) const;
    UIBase* Focused() const;
    _zTPOINT ChildOrigin(_zTPOINT origin) const;
    int16_t MoveFocus(int16_t step);
    int16_t MoveFocusWithEvents(int16_t step);
    void SwapFocus(int16_t from, int16_t to);
    int KeyUp(_zTMSG msg);
    int ModalMSG(_zTMSG msg);
    int PenDown(_zTMSG msg);
    int Pen(_zTMSG msg);
    int Deliver(UIBase* child, _zTMSG msg);
    void RemoveAt(size_t index);
    // Every walk in progress learns that child (at index) left the board.
    void TellWalks(const UIBase* child, size_t index);
    // The two sides of UIBase::m_knownBy: Know records an element that is held or linked here;
    // Forget takes a dying element out of the children and unlinks it.
    friend class UIBase;
    void Know(UIBase* element);
    void Forget(UIBase* element);

    std::vector<UIBase*> m_children;
    int16_t m_focusIndex = -1;
    int16_t m_savedFocusIndex = -1;
    int16_t m_modalIndex = -1;
    _zTCOLOR m_background{};
    KJScreenImage* m_image = nullptr;
    uint8_t m_upFlag = 0;
    Walk* m_walks = nullptr;
    std::vector<UIBase*> m_known;
};
