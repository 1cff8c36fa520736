// The two-choice box: a board with a text, an optional radio list (three price options or the
// two access points) and a left and a right button. It answers by making its owner the
// system-message receiver and posting UMSG_DYBOX_LEFT or UMSG_DYBOX_RIGHT with its id. It owns
// its children and copies of its texts; the button images belong to the skin image store.
// Deleted by its creator after removing it. Dispatcher thread.
#pragma once

#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>
#include <memory>
#include <string>

class KJResImage;
class SysMSGInterface;
class UIButton;
class UICheckBox;
class UIStatic;

enum MB_STYLE {
    MB_STYLE_ONE_BUTTON = 0,
    MB_STYLE_TWO_BUTTONS = 1,
    MB_STYLE_PRICES = 2,
    MB_STYLE_NETWORK = 3,
};

class UIDYMessageBox : public UIBoard, public UIUserMsgHandle, public ShowInterface {
public:
    // The text holds 49 units and a note 39, each with its terminator; longer ones are cut.
    static constexpr size_t kTextUnits = 50;
    static constexpr size_t kNoteUnits = 40;
    static constexpr int kOptions = 3;

    // prices: the three option prices and the base price, each yuan in the bits above the low
    // 8 and jiao in the low 8; null leaves them 0.
    UIDYMessageBox(uint32_t id, SysMSGInterface* owner, MB_STYLE style, const kjchar* text,
                   const int32_t* prices);
    ~UIDYMessageBox() override;

    // Left focused, left normal, right focused, right normal, mask; used by AddLAndRBut.
    void SetButImage(KJResImage* leftFocused, KJResImage* left, KJResImage* rightFocused,
                     KJResImage* right, KJResImage* mask);
    // Once: the left button, and the right one unless the style is one button.
    void AddLAndRBut();
    // Checks option i and selects it, unchecking the others; nothing outside the options.
    void SetIndex(int32_t i);
    // The first checked option, 0 when none; -1 without a list.
    int32_t GetCheckSel() const;
    // 0 the left, 1 the right button: enable and show (nonzero) or disable and hide, repainting.
    void SetRightLeftBut(int32_t which, int on);
    // The note of option i as shown, or null.
    const kjchar* GetNote(int32_t i) const;

    int MSGHandle(_zTMSG msg) override;
    int OnUserMSGHandle(_zTMSG msg) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

private:
    enum ButtonImage { LEFT_FOCUSED, LEFT_NORMAL, RIGHT_FOCUSED, RIGHT_NORMAL, MASK, IMAGE_COUNT };

    std::unique_ptr<UICheckBox> MakeList(_zTSIZE size, int32_t textWidth, int32_t noteWidth,
                                         _zTCOLOR textColor);
    void AddNetworkChoice();
    void AddPriceOptions();
    std::unique_ptr<UIButton> MakeButton(uint32_t id, ButtonImage focused, ButtonImage normal);
    // Makes the owner the receiver and posts the answer.
    void Answer(uint32_t message);
    // Answers left or right when value is the left or the right one.
    void AnswerFor(uint32_t value, uint32_t left, uint32_t right);
    _zTRECT TextRect() const;

    SysMSGInterface* m_owner;
    MB_STYLE m_style;
    std::unique_ptr<UIStatic> m_static;
    std::unique_ptr<UICheckBox> m_list;
    std::unique_ptr<UIButton> m_left;
    std::unique_ptr<UIButton> m_right;
    std::u16string m_text;
    int32_t m_prices[kOptions] = {};
    int32_t m_base = 0;
    std::u16string m_notes[kOptions];
    KJResImage* m_images[IMAGE_COUNT] = {};
};
