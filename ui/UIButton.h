// The image button: draws one of its state images (normal, focused, disabled; a third is kept but
// never drawn), optionally with a caption, and reports a press as UMSG_BUTTON_CLICKED. The images
// belong to the skin image store; the button owns only its caption copy. Deleted by its creator.
// Dispatcher thread.
#pragma once

#include "ui/UIBase.h"

#include <cstdint>
#include <optional>
#include <string>

class KJResImage;

class UIButton : public UIBase {
public:
    // shift 0: the focused image is drawn 4 pixels left of the button. Missing images take the
    // normal one; without a normal image the button stays 0 by 0 until SetImage.
    UIButton(uint32_t id, _zTSIZE size, int16_t shift, KJResImage* normal, KJResImage* focused,
             KJResImage* third, KJResImage* disabled);
    ~UIButton() override;

    void SetImage(KJResImage* normal, KJResImage* focused, KJResImage* third,
                  KJResImage* disabled);
    // Missing masks take the first; switches masked drawing on.
    void SetMaskImage(KJResImage* normal, KJResImage* focused, KJResImage* third,
                      KJResImage* disabled);
    // A null text leaves the caption as it is.
    void AddText(const kjchar* text);
    void SetFont(_zTFONT font) { m_font = font; }
    // A second caption pass in its own colour, one pixel up and left; size 0: none.
    void SetExFont(_zTFONT font) { m_exFont = font; }
    // The first colour goes to every state, then the normal, third and disabled ones are replaced
    // by the others where given. A null first colour changes nothing.
    void SetTextColor(const _zTCOLOR* all, const _zTCOLOR* normal, const _zTCOLOR* third,
                      const _zTCOLOR* disabled);
    // The caption's width limit.
    void SetHeight(int16_t limit) { m_captionLimit = limit; }
    // The caption's x offset from the left edge.
    void SetExcursion(int16_t x) { m_captionX = x; }
    // Nonzero: the owner repaints, RePaintThis does nothing.
    void SetNoLocalRepaint(int on) { m_noLocalRepaint = on; }

    // Also covers the 4 pixels a shifted focused image takes left of the button.
    void RePaintThis() override;
    void Show(KJScreenImage* img, _zTPOINT origin) override;
    void Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;
    int MSGHandle(_zTMSG msg) override;

private:
    enum State { STATE_FOCUSED, STATE_NORMAL, STATE_THIRD, STATE_DISABLED, STATE_COUNT };
    static constexpr int32_t kShift = 4;

    // Missing images take the normal one.
    static void Fill(KJResImage* (&to)[STATE_COUNT], KJResImage* normal, KJResImage* focused,
                     KJResImage* third, KJResImage* disabled);
    State Current() const;
    int32_t ImageShift() const;
    void DrawImage(KJScreenImage* img, _zTRECT area, const _zTRECT* clip) const;
    void DrawCaption(KJScreenImage* img, _zTRECT area);

    // Indexed by State.
    KJResImage* m_images[STATE_COUNT] = {};
    KJResImage* m_masks[STATE_COUNT] = {};
    int m_masked = 0;
    int32_t m_width;
    int32_t m_height;
    int16_t m_shift;
    std::optional<std::u16string> m_caption;
    _zTFONT m_font{13, {0x00, 0x52, 0xA9, 0}};
    _zTFONT m_exFont{0, {0, 0, 0, 0}};
    int16_t m_captionLimit = 100;
    int16_t m_captionX = 0;
    int m_noLocalRepaint = 0;
    _zTCOLOR m_colors[STATE_COUNT] = {};
};
