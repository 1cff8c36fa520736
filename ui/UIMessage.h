// The message box: a 240 x 130 board with a title bar, a text, an optional picture and one or two
// buttons. The screen that needs it adds it as its modal child; the box takes the keys and taps
// itself, moves the focus between its buttons and answers with UMSG_MSGBOX_RESULT (p2 the tag)
// through SendUserMsg, after which it touches nothing: the screen may remove and delete it while
// it handles the answer. The box owns its children; the text stays the caller's and must outlive
// the box. Dispatcher thread.
#pragma once

#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>
#include <memory>
#include <string>

class KJResImage;
class UIButton;
class UIStatic;
class UIStatus;

// Style bits.
enum : uint8_t {
    MB_PIC_CHOICE = 0x01, // picture choice between slots 270 and 271
    MB_LEFT_BUTTON = 0x02,
    MB_RIGHT_BUTTON = 0x04,
    MB_WIDE_TEXT = 0x10, // wide text panel, no picture
    MB_PIC_268 = 0x20,
    MB_PIC_269 = 0x40,
};

class UIMessage : public UIBoard, public UIUserMsgHandle, public ShowInterface {
public:
    static constexpr size_t kMaxTitle = 25;

    // A title longer than 25 units leaves the title empty.
    UIMessage(const kjchar* title, kjchar* text, char style, int32_t tag);
    ~UIMessage() override;

    // Picture choice as at construction but with bit 0x01 the other way round; buttons whose bit
    // changed are added (with a repaint) or removed (whole-box repaint).
    void Style(char style);
    char Style() const { return static_cast<char>(m_style); }
    int32_t GetTag() const { return m_tag; }
    // The picture the style chose.
    const KJResImage* GetPicture() const { return m_picture; }
    // Pair 0 of the text panel (pointers kept); the panel's answer.
    int16_t SetMBStcText(kjchar* status, kjchar* value);
    // The child with the id moves to the point (to the end of the child list); 1, or 0.
    int AdjustWidgetPos(_zTPOINT at, uint32_t id);
    // 1, or 0 without such a child. No repaint.
    int AdjustWidgetSize(_zTSIZE size, uint32_t id);
    // Captions of the buttons there are, each only when given.
    void SetMBBtnText(const kjchar* left, const kjchar* right);
    void SetCapture(const kjchar* title);
    // Kind 0: slots n and n + 1 become the title bar and the button image; kind 1 the focused
    // button image and the slot-268 picture; another kind clears bit 0x10. 0 for n 0xFFFFFFFF.
    int SetMsgBoxPic(uint32_t n, uint32_t kind);
    void SetHintImgPos(_zTPOINT at) { m_picPos = at; }

    int MSGHandle(_zTMSG msg) override;
    void OnFocusEvent(int focus) override;
    int OnUserMSGHandle(_zTMSG msg) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

private:
    enum Image {
        IMG_TITLE,
        IMG_BUTTON,
        IMG_BUTTON_FOCUSED,
        IMG_PIC_268,
        IMG_PIC_269,
        IMG_PIC_270,
        IMG_PIC_271,
        IMG_PIC_MASK,
        IMG_COUNT
    };

    std::unique_ptr<UIButton> MakeButton(uint32_t id, int16_t caption);
    UIButton* Button(uint8_t bit) const;
    bool Has(uint8_t bit) const { return Button(bit) != nullptr; }
    void ChoosePicture(uint8_t style, bool constructing);
    void ChangeButton(uint8_t bit, uint8_t style);
    // Current button: the one a select answers for.
    void Blur();
    void MakeCurrent(UIButton* button, int focus);
    // Sends the answer; nothing of the box may be touched afterwards.
    int Answer(uint32_t which, uintptr_t p3);
    int KeyUp(uint32_t key, uintptr_t p3);
    int KeyUpTwoButtons(uint32_t key, uintptr_t p3);
    int PenUp(int32_t x, int32_t y, uintptr_t p3);
    _zTPOINT Corner() const;
    void DrawTitle(KJScreenImage* img) const;
    void DrawPicture(KJScreenImage* img, _zTPOINT origin) const;

    std::unique_ptr<UIButton> m_left;
    std::unique_ptr<UIButton> m_right;
    std::unique_ptr<UIStatus> m_panel;
    std::unique_ptr<UIStatic> m_static;
    UIButton* m_current = nullptr;
    KJResImage* m_images[IMG_COUNT] = {};
    KJResImage* m_picture = nullptr;
    _zTPOINT m_picPos;
    uint8_t m_style;
    int32_t m_tag;
    std::u16string m_title;
};
