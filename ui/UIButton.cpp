/*
 * Draws a button from one image per state and turns pen and key releases into user messages. The
 * enable and focus flags pick the state, and that state selects image, mask and caption colour
 * alike. Both Show variants draw the image first and the caption second, because the caption has
 * to lie on top. A pen release inside an enabled button also sets the focus flag, so the next
 * drawing uses the focused picture.
 */
#include "ui/UIButton.h"

#include "core/KJGeometry.h"
#include "core/KJMsgID.h"
#include "core/KJResImage.h"
#include "core/KJScreenImage.h"
#include "core/KJTextLayout.h"
#include "ui/UIMsgID.h"

UIButton::UIButton(uint32_t id, _zTSIZE size, int16_t shift, KJResImage* normal,
                   KJResImage* focused, KJResImage* third, KJResImage* disabled)
    : UIBase(id), m_width(size.w), m_height(size.h), m_shift(shift) {
    // SetImage hands the stored size to AdjustArea, so width and height have to be set before this
    // call.
    SetImage(normal, focused, third, disabled);
}

UIButton::~UIButton() = default;

void UIButton::Fill(KJResImage* (&to)[STATE_COUNT], KJResImage* normal, KJResImage* focused,
                    KJResImage* third, KJResImage* disabled) {
    to[STATE_NORMAL] = normal;
    to[STATE_FOCUSED] = focused != nullptr ? focused : normal;
    to[STATE_THIRD] = third != nullptr ? third : normal;
    to[STATE_DISABLED] = disabled != nullptr ? disabled : normal;
}

void UIButton::SetImage(KJResImage* normal, KJResImage* focused, KJResImage* third,
                        KJResImage* disabled) {
    Fill(m_images, normal, focused, third, disabled);
    // Without a normal image the area is left alone, so a later call with null keeps the size the
    // button already had.
    if (normal != nullptr) {
        AdjustArea({m_width, m_height});
    }
}

void UIButton::SetMaskImage(KJResImage* normal, KJResImage* focused, KJResImage* third,
                            KJResImage* disabled) {
    Fill(m_masks, normal, focused, third, disabled);
    m_masked = 1;
}

void UIButton::AddText(const kjchar* text) {
    if (text != nullptr) {
        m_caption = std::u16string(text);
    }
}

void UIButton::SetTextColor(const _zTCOLOR* all, const _zTCOLOR* normal, const _zTCOLOR* third,
                            const _zTCOLOR* disabled) {
    if (all == nullptr) {
        return;
    }
    // The focused colour has no parameter of its own and therefore keeps this one.
    for (_zTCOLOR& c : m_colors) {
        c = *all;
    }
    if (normal != nullptr) {
        m_colors[STATE_NORMAL] = *normal;
    }
    if (third != nullptr) {
        m_colors[STATE_THIRD] = *third;
    }
    if (disabled != nullptr) {
        m_colors[STATE_DISABLED] = *disabled;
    }
}

// Disabled outranks focus: a disabled button that still has the focus shows its disabled image,
// without the shift.
UIButton::State UIButton::Current() const {
    if (m_enable == 0) {
        return STATE_DISABLED;
    }
    return m_focus == 0 ? STATE_NORMAL : STATE_FOCUSED;
}

int32_t UIButton::ImageShift() const {
    return Current() == STATE_FOCUSED && m_shift == 0 ? kShift : 0;
}

void UIButton::RePaintThis() {
    if (m_noLocalRepaint == 0) {
        // A button 42 wide repaints 49 pixels, from 4 left of its edge to 3 past the right one.
        // The range doesn't depend on the present state, so losing the focus also repaints the
        // strip the shifted image used.
        RePaint({-kShift, 0, m_rect.w + 7, m_rect.h});
    }
}

// area is the button in image coordinates; clip (relative to the button) limits the image.
void UIButton::DrawImage(KJScreenImage* img, _zTRECT area, const _zTRECT* clip) const {
    const State state = Current();
    const KJResImage* image = m_images[state];
    if (image == nullptr) {
        return;
    }
    const int32_t left = area.x - ImageShift();
    if (clip == nullptr) {
        if (m_masked != 0) {
            img->MaskDraw(image, m_masks[state], left, area.y);
        } else {
            img->draw(image, left, area.y, nullptr);
        }
        return;
    }
    // The clip in the image's own coordinates, cut to the image so that a clip wider than the
    // sprite never reaches the neighbouring pictures of its sheet.
    const _zTRECT whole{0, 0, image->width(), image->height()};
    // A shifted image starts 4 pixels left of the button, so a clip x of 10 is column 14 of the
    // image. With the button at 100, left is 96 and the target below becomes 96 + 14 = 110, which
    // is again 10 pixels into the button.
    const _zTRECT part = CutRect({clip->x + ImageShift(), clip->y, clip->w, clip->h}, whole);
    if (part.w <= 0 || part.h <= 0) {
        return;
    }
    const _zTRECT dst{left + part.x, area.y + part.y, part.w, part.h};
    if (m_masked != 0) {
        img->MaskDraw(image, m_masks[state], &dst, &part);
    } else {
        img->draw(image, &dst, &part);
    }
}

void UIButton::DrawCaption(KJScreenImage* img, _zTRECT area) {
    if (!m_caption) {
        return;
    }
    // The state colour replaces the one that came with SetFont; the second font keeps its own.
    m_font.color = m_colors[Current()];
    // Centres one line: height 21 and font size 13 put it (21 - 13) / 2 = 4 pixels down.
    // ImageShift isn't applied, so the caption stays put while the image moves.
    const _zTPOINT pen{area.x + m_captionX, area.y + (m_rect.h - m_font.size) / 2};
    DrawLineText(img, &m_font, m_caption->c_str(), pen, m_captionLimit, area);
    if (m_exFont.size == 0) {
        return;
    }
    const _zTPOINT ex{pen.x - 1, pen.y - 1};
    DrawLineText(img, &m_exFont, m_caption->c_str(), ex, m_captionLimit,
                 {ex.x, ex.y, m_rect.w, m_rect.h});
}

void UIButton::Show(KJScreenImage* img, _zTPOINT origin) {
    if (img == nullptr) {
        return;
    }
    const _zTRECT area = KJRectAdd(m_rect, origin);
    DrawImage(img, area, nullptr);
    DrawCaption(img, area);
}

void UIButton::Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) {
    if (img == nullptr) {
        return;
    }
    const _zTRECT area = KJRectAdd(m_rect, origin);
    DrawImage(img, area, &clip);
    // The caption is bounded by the whole button area, not by clip.
    DrawCaption(img, area);
}

int UIButton::MSGHandle(_zTMSG msg) {
    const uint32_t id = KJWord32(msg.id);
    if (id == MSG_PEN_UP) {
        if (m_enable == 0) {
            return 0;
        }
        // The pen position is relative to the button but InArea tests against m_rect, so the
        // corner is added first: p1 of 5 with m_rect.x of 20 gives 25.
        const int32_t x = static_cast<int32_t>(msg.p1) + m_rect.x;
        const int32_t y = static_cast<int32_t>(msg.p2) + m_rect.y;
        if (InArea(x, y, m_rect) == 0) {
            return 0;
        }
        m_focus = 1;
        SendUserMsg({UMSG_BUTTON_CLICKED, m_id, msg.p2, msg.p3});
        return 1;
    }
    if (id != MSG_KEY_UP) {
        return 0;
    }
    const uint32_t key = KJWord32(msg.p1);
    if (key == KEY_SELECT) {
        SendUserMsg({UMSG_BUTTON_CLICKED, m_id, msg.p2, msg.p3});
        return 1;
    }
    // The range test relies on consecutive arrow key codes. The arrow is reported, yet the result
    // stays 0.
    if (key >= KEY_UP && key <= KEY_RIGHT) {
        SendUserMsg({UMSG_BUTTON_ARROW, m_id, key, msg.p3});
    }
    return 0;
}
