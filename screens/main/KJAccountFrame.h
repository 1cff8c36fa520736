// The frame the full-screen account screens share: the whole-screen background static painted by
// the screen, the clock strip, the left (OK) and right (Back) soft buttons with their labels, and
// the drawing of the grey page, the soft-key strip and the frame lines. The right label follows
// the focused text field: Back while it is empty, Delete once it holds text. Made and owned by
// its screen board, whose children the parts become. Dispatcher thread (SetTime: the clock work,
// screen lock held).
#pragma once

#include "core/KJTypes.h"

#include <cstddef>
#include <cstdint>

class BottomTimer;
class KJEditor;
class KJScreenImage;
class ShowInterface;
class UIBoard;
class UIButton;
class UIStatic;
class UIStatus;

class KJAccountFrame {
public:
    static constexpr uint32_t kBackStaticId = 5029;
    static constexpr uint32_t kLeftButtonId = 5612;
    static constexpr uint32_t kRightButtonId = 5613;
    static constexpr int16_t kOkText = 197;
    static constexpr int16_t kBackText = 196;
    static constexpr int16_t kDeleteText = 198;

    // The parts are added to board; painter draws the background static.
    KJAccountFrame(UIBoard* board, ShowInterface* painter);
    ~KJAccountFrame();
    KJAccountFrame(const KJAccountFrame&) = delete;
    KJAccountFrame& operator=(const KJAccountFrame&) = delete;

    // The grey page and the soft-key strip, as far as they lie in clip (screen coordinates).
    static void DrawBack(KJScreenImage* img, const _zTRECT& clip);
    static void DrawFrameLines(KJScreenImage* img);

    // The button's answer to a Select, as a press of the soft key.
    int PressLeft();
    int PressRight();
    // The left button and its label shown and enabled (1) or hidden and disabled (0).
    void ShowLeft(int show);
    // Back or Delete, repainted.
    void SetRightLabel(int16_t text);
    // The rule of the fields: empty shows Back, one character Delete, longer leaves the label.
    void FollowField(size_t length);
    // Back's first step on a page of two fields: the one last given the focus, when it holds
    // text, emptied and focused again, and the label back to Back. False when it was empty.
    bool EmptyLastField(KJEditor* editor, uint8_t first, uint8_t second);
    // Down on the first field focuses the second, Up on the second the first.
    static void MoveBetweenFields(KJEditor* editor, uint8_t first, uint8_t second, uint32_t key);
    int16_t RightLabel() const { return m_rightText; }
    void SetTime(uint32_t hour, uint32_t minute);
    BottomTimer* Clock() const { return m_clock; }

private:
    UIStatic* m_back = nullptr;
    BottomTimer* m_clock = nullptr;
    UIStatus* m_rightLabel = nullptr;
    UIStatus* m_leftLabel = nullptr;
    UIButton* m_left = nullptr;
    UIButton* m_right = nullptr;
    int16_t m_rightText = kBackText;
};
