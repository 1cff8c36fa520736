// The base of every element of the widget family: a rectangle relative to the board that holds it,
// with the visible, enable, focus and selected flags, focus keys and a user-message route. An
// element owns nothing it points to; whoever creates it deletes it (never its board). A deleted
// element leaves every board that holds it, and a deleted board unlinks its elements. Dispatcher
// thread (the first screen is built on the GUI thread).
#pragma once

#include "core/KJTypes.h"

#include <cstdint>
#include <vector>

class KJScreenImage;
class UIBoard;
class UIUserMsgHandle;

class UIBase {
public:
    explicit UIBase(uint32_t id);
    virtual ~UIBase();
    UIBase(const UIBase&) = delete;
    UIBase& operator=(const UIBase&) = delete;

    // Repaint the element's own area through its board.
    virtual void RePaintThis();
    // Draw the whole element; origin is the holding board's origin in the image.
    virtual void Show(KJScreenImage* img, _zTPOINT origin) = 0;
    // Draw what lies in clip, given relative to the element's top-left corner.
    virtual void Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) = 0;
    // Pointer coordinates arrive relative to the element. Nonzero: consumed.
    virtual int MSGHandle(_zTMSG msg) = 0;
    virtual void OnFocusEvent(int focus);
    virtual void OnDisableEvent(int enable);
    virtual void OnSelectEvent(int selected);
    // The holding board's position inside its own board, and the surface to draw into; boards
    // pass them on to their children.
    virtual void SetParentOff(int32_t x, int32_t y);
    virtual void SetOffImage(KJScreenImage* img);

    void SetUserMsgHandle(UIUserMsgHandle* handler) { m_handler = handler; }
    UIUserMsgHandle* GetUserMsgHandle() const { return m_handler; }
    // The own handler when set (its answer stands), else the board chain, else the application
    // queue (0: posted).
    int SendUserMsg(_zTMSG msg);
    void SetBoard(UIBoard* board);
    UIBoard* GetBoard() const { return m_board; }

    // Each returns the flag's previous value.
    int SetVisible(int visible, int repaint);
    // Sends UMSG_FOCUS_IN or UMSG_FOCUS_OUT even when the flag does not change.
    int SetFocus(int focus);
    // Nonzero: usable.
    int SetDisable(int enable);
    int SetSelected(int selected);

    int IsVisible() const { return m_visible; }
    int IsFocus() const { return m_focus; }
    int IsSelected() const { return m_selected; }
    // The enable flag: nonzero when usable.
    int IsDisable() const { return m_enable; }
    int IsCanKeyGet() const { return m_keyFocus; }
    int IsOverlay() const { return m_overlay; }

    // No repaint for any of the three.
    void AdjustArea(_zTSIZE size);
    void MoveTo(_zTPOINT at);
    void MoveToOff(_zTPOINT by);

    uint32_t GetID() const { return m_id; }
    _zTRECT GetRect() const { return m_rect; }

    void SetForwardKey(int16_t key) { m_forwardKey = key; }
    void SetNextKey(int16_t key) { m_nextKey = key; }
    int16_t GetForwardKey() const { return m_forwardKey; }
    int16_t GetNextKey() const { return m_nextKey; }

    // A rectangle relative to the element; nothing while detached.
    void RePaint(_zTRECT r);

protected:
    int m_visible = 1;
    int m_enable = 1;
    int m_focus = 0;
    int m_selected = 0;
    // Arrow-key focus moves of the board may land here.
    int m_keyFocus = 1;
    UIUserMsgHandle* m_handler = nullptr;
    _zTRECT m_rect{};
    uint32_t m_id;
    UIBoard* m_board = nullptr;
    int16_t m_forwardKey = 0;
    int16_t m_nextKey = 0;
    int32_t m_parentX = 0;
    int32_t m_parentY = 0;
    KJScreenImage* m_offImage = nullptr;
    // Menus: offered soft keys and pointer hits before the focused element, never focused by
    // the pointer.
    int m_overlay = 0;

private:
    friend class UIBoard;
    // The boards that hold this element or that it links to; each knows it back.
    std::vector<UIBoard*> m_knownBy;
};
