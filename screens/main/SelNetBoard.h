// The access-point chooser: a full-screen board on which the user picks CMWAP or CMNET after the
// link failed to come up, retries with the choice and reports the outcome to the screen that
// opened it (NAV_NETSEL_CLOSED). Open and Close are the opening and closing steps every opener
// shares; the opener owns the board between them. Dispatcher thread, screen lock held.
#pragma once

#include "core/SysMSGInterface.h"
#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>

class BottomTimer;
class KJMain;
class UIButton;
class UICheckBox;
class UIFlash;
class UIStatic;
class UIStatus;

// p1 and p2 of NAV_NETSEL_CLOSED.
enum : uint32_t { NETSEL_FAILED = 0, NETSEL_CONNECTED = 1, NETSEL_CANCELLED = 3 };
enum : uint32_t { NETSEL_CMWAP = 1, NETSEL_CMNET = 2 };

class SelNetBoard : public UIBoard, public UIUserMsgHandle, public SysMSGInterface,
                    public ShowInterface {
public:
    static constexpr uint32_t kBoardId = 5010;
    static constexpr uint32_t kBackgroundId = 5019;
    static constexpr uint32_t kChoiceId = 5505;
    static constexpr uint32_t kLeftId = 5712;
    static constexpr uint32_t kRightId = 5713;
    enum : uint8_t { STATE_CHOOSING = 0, STATE_CONNECTING = 2, STATE_FAILED = 5 };

    // opener gets the receiver role back and NAV_NETSEL_CLOSED when the chooser ends.
    explicit SelNetBoard(SysMSGInterface* opener);
    ~SelNetBoard() override;
    SelNetBoard(const SelNetBoard&) = delete;
    SelNetBoard& operator=(const SelNetBoard&) = delete;

    // The opening: modal flag set, the opener's board hidden (and, for a section board, main's
    // soft-key bar hidden and disabled and its chooser flag set), the chooser on the root board
    // at (0, 0) with the focus, the screen repainted. An open chooser is returned as it is.
    static SelNetBoard* Open(SelNetBoard* open, SysMSGInterface* opener, UIBase* openerBoard,
                             KJMain* main);
    // The closing: the chooser off the root board and deleted (chooser becomes null), modal flag
    // cleared, the opener's board and main's bar back, the opener's board focused, the screen
    // repainted. Nothing happens without a chooser.
    static void Close(SelNetBoard*& chooser, UIBase* openerBoard, KJMain* main);
    // An opener that goes away while the chooser is open takes it along: off the root board,
    // deleted, the modal flag cleared.
    static void Drop(SelNetBoard*& chooser);

    int MSGHandle(_zTMSG msg) override;
    int OnUserMSGHandle(_zTMSG msg) override;
    int OnSysMSGHandle(_zTMSG msg) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

    uint8_t GetState() const { return m_state; }
    UICheckBox* GetChoice() const { return m_choice; }
    UIStatus* GetStatusLabel() const { return m_statusLabel; }
    UIButton* GetLeftButton() const { return m_left; }
    int IsFlashRunning() const { return m_flashRunning; }

private:
    void Confirm();
    void Back(bool softKey);
    void Failed();
    // Gives the receiver role back and tells the opener.
    void Leave(uint32_t result, uint32_t accessPoint);
    void ShowLeft(int show);
    void SetRightLabel(const kjchar* text);
    void StartFlash(const kjchar* text);
    void StopFlash();

    SysMSGInterface* m_opener;
    uint8_t m_state = STATE_CHOOSING;
    int m_firstPaint = 1;
    UIStatic* m_background = nullptr;
    UIStatus* m_statusLabel = nullptr;
    BottomTimer* m_clock = nullptr;
    UIButton* m_left = nullptr;
    UIButton* m_right = nullptr;
    UIStatus* m_rightLabel = nullptr;
    UIStatus* m_leftLabel = nullptr;
    UICheckBox* m_choice = nullptr;
    UIFlash* m_flash = nullptr;
    int m_flashRunning = 0;
};
