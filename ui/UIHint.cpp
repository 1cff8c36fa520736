/*
 * Draws a filled, outlined box with one combined string inside it. Build joins title and text into
 * a single buffer, which Show hands to the layout routine. A null buffer stands for nothing to
 * show, and Show then draws neither box nor text.
 */
#include "ui/UIHint.h"

#include "core/KJGeometry.h"
#include "core/KJScreenImage.h"
#include "core/KJTextLayout.h"
#include "core/kjstr.h"
#include "ui/UIMsgID.h"

namespace {

constexpr kjchar kLineBreak[] = u"\r\n";
constexpr _zTCOLOR kFill{0xEF, 0xEF, 0xEF, 0};
constexpr _zTCOLOR kFrame{0x6E, 0x6E, 0x6E, 0};
constexpr _zTFONT kFont{13, {0x11, 0x11, 0x11, 0}};

}  // namespace

UIHint::UIHint(_zTSIZE size, const kjchar* title, const kjchar* text) : UIBase(UI_ID_HINT) {
    AdjustArea(size);
    Build(title, text);
}

UIHint::~UIHint() = default;

void UIHint::Build(const kjchar* title, const kjchar* text) {
    const size_t titleLength = kjstrlen(title);
    // The break is not counted here, so a title alone still gives a nonzero length and a buffer.
    m_length = static_cast<uint32_t>(titleLength + kjstrlen(text));
    m_text.reset();
    if (m_length == 0) {
        return;
    }
    // Title, the two-unit break, the text and the terminator.
    m_text = std::make_unique<kjchar[]>(m_length + 5);
    if (titleLength > 0) {
        kjstrcpy(m_text.get(), title);
        kjstrcat(m_text.get(), kLineBreak);
    }
    // make_unique zero-fills the array, so without a title this append starts at an empty string.
    kjstrcat(m_text.get(), text);
}

void UIHint::SetText(_zTSIZE* size, const kjchar* title, const kjchar* text) {
    if (size != nullptr) {
        // The new width goes back to the caller, so passing the same variable twice widens the box
        // by 10.
        size->w += 5;
        AdjustArea(*size);
    }
    Build(title, text);
    RePaintThis();
}

void UIHint::Show(KJScreenImage* img, _zTPOINT origin) {
    if (img == nullptr || !m_text) {
        return;
    }
    const _zTRECT box = KJRectAdd(m_rect, origin);
    m_drawn = box;
    const _zTSIZE corner{4, 4};
    img->FillRoundRect(&box, &corner, kFill);
    img->RoundRect(&box, &corner, kFrame);
    int32_t consumed = 0;
    DrawText(img, {box.x + 3, box.y + 5, box.w - 3, box.h}, &kFont, m_text.get(), consumed, 0, 0,
             -1, {0, 0}, nullptr);
}

void UIHint::Show(KJScreenImage* img, _zTPOINT origin, _zTRECT) { Show(img, origin); }

int UIHint::MSGHandle(_zTMSG) { return 1; }
