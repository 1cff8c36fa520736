/*
 * Cycles masked skin images, with a text beside the small ones, for as long as the running flag is
 * set. Start sets the flag and enters Run, which posts one timer request and asks for a repaint.
 * The resulting Show draws the current frame and moves the counter on. Run requests a single tick
 * each time, so the cycle lasts only while the owner calls Run again on expiry. Stop clears the
 * counter and the flag before repainting, so Show then draws nothing.
 */
#include "ui/UIFlash.h"

#include "core/KJGStatus.h"
#include "core/KJGeometry.h"
#include "core/KJMainRes.h"
#include "core/KJMsgID.h"
#include "core/KJQueue.h"
#include "core/KJScreenImage.h"
#include "ui/UIMsgID.h"

namespace {

// Skin slots of the frames and masks.
constexpr uint32_t kSmallFirst = 203;
constexpr uint32_t kSmallMask = 207;
constexpr uint32_t kLargeFirst = 224;
constexpr uint32_t kLargeMaskFirst = 230;
// The text the animation shows unless told otherwise.
constexpr int16_t kBusyText = 118;
constexpr int32_t kHeight = 22;
constexpr int32_t kCharWidth = 14;

}  // namespace

UIFlash::UIFlash(FLASH_TYPE type, int32_t interval)
    : UIBase(UI_ID_FLASH), m_type(type), m_interval(interval) {
    KJMainRes* res = KJGStatus::GetInst()->GetMainRes();
    for (uint32_t i = 0; i < kSmallFrames; ++i) {
        m_small[i] = res->GetImage(kSmallFirst + i);
    }
    m_smallMask = res->GetImage(kSmallMask);
    for (uint32_t i = 0; i < kLargeFrames; ++i) {
        m_large[i] = res->GetImage(kLargeFirst + i);
    }
    for (uint32_t i = 0; i < 3; ++i) {
        m_largeMasks[i] = res->GetImage(kLargeMaskFirst + i);
    }
    if (const kjchar* text = KJGStatus::GetInst()->GetText(kBusyText)) {
        m_text = text;
    }
    // The small type is sized from its text, so the text has to be loaded first: 4 characters give
    // 14 * 4 + 15 = 71, while the large type stays at 18.
    const int32_t w = m_type == FLASH_SMALL ? kCharWidth * static_cast<int32_t>(m_text.size()) + 15
                                            : 18;
    AdjustArea({w, kHeight});
}

void UIFlash::SizeToText() {
    AdjustArea({kCharWidth * static_cast<int32_t>(m_text.size()) + 15, kHeight});
}

void UIFlash::ChangText(const kjchar* text) {
    if (text == nullptr) {
        return;
    }
    m_text = text;
    SizeToText();
}

void UIFlash::Start() {
    m_running = 1;
    Run();
}

void UIFlash::Run() {
    if (m_running == 0) {
        return;
    }
    PostMSG({MSG_TIMER_START, TIMER_TICK, static_cast<uintptr_t>(static_cast<intptr_t>(m_interval)),
             0});
    Paint();
}

void UIFlash::Stop() {
    m_frame = 0;
    m_running = 0;
    Paint();
}

void UIFlash::Show(KJScreenImage* img, _zTPOINT origin) {
    if (img == nullptr || m_running == 0) {
        return;
    }
    const _zTRECT at = KJRectAdd(m_rect, origin);
    if (m_type == FLASH_SMALL) {
        // The counter is wrapped before it is used as an index, because it may rest at 4 after the
        // last small frame was drawn.
        if (m_frame >= kSmallFrames) {
            m_frame = 0;
        }
        img->MaskDraw(m_small[m_frame], m_smallMask, at.x, at.y + 5);
        if (!m_text.empty()) {
            img->TextOut(at.x + 20, at.y + 5, m_text.c_str(), &m_font);
        }
    } else {
        if (m_frame >= kLargeFrames) {
            m_frame = 0;
        }
        // Frames 4 and 5 have masks of their own; the others share the first.
        const int mask = m_frame >= 4 ? m_frame - 3 : 0;
        img->MaskDraw(m_large[m_frame], m_largeMasks[mask], at.x, at.y + 5);
    }
    // The step belongs to drawing, not to the timer, so a repaint for another reason also advances
    // the animation.
    ++m_frame;
}

void UIFlash::Show(KJScreenImage* img, _zTPOINT origin, _zTRECT) { Show(img, origin); }

int UIFlash::MSGHandle(_zTMSG) { return 0; }
