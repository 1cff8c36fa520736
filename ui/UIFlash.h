// The busy animation: four small frames with a text (type 0) or six large frames (any other
// type), one frame per drawing while running. Its owner passes each alarm expiry to Run, which
// asks for the next alarm and draws. The frames belong to the skin image store; the animation
// owns its text copy and is deleted by its creator. Dispatcher thread.
#pragma once

#include "ui/UIBase.h"

#include <cstdint>
#include <string>

class KJResImage;

enum FLASH_TYPE : int32_t { FLASH_SMALL = 0, FLASH_LARGE = 1 };

class UIFlash : public UIBase {
public:
    // interval (ms) goes along with every alarm request.
    UIFlash(FLASH_TYPE type, int32_t interval);

    // A null text changes nothing; otherwise the size follows the new text, whatever the type.
    void ChangText(const kjchar* text);
    void Start();
    // While running: asks for the next alarm, then draws the next frame.
    void Run();
    // Back to the first frame; the area is redrawn without the animation.
    void Stop();
    void Paint() { RePaintThis(); }
    int GetRun() const { return m_running; }
    const std::u16string& GetText() const { return m_text; }

    void Show(KJScreenImage* img, _zTPOINT origin) override;
    // Draws the whole animation.
    void Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;
    int MSGHandle(_zTMSG msg) override;

private:
    static constexpr int kSmallFrames = 4;
    static constexpr int kLargeFrames = 6;

    void SizeToText();

    KJResImage* m_small[kSmallFrames] = {};
    KJResImage* m_smallMask = nullptr;
    KJResImage* m_large[kLargeFrames] = {};
    KJResImage* m_largeMasks[3] = {};
    int32_t m_frame = 0;
    FLASH_TYPE m_type;
    int32_t m_interval;
    int m_running = 0;
    std::u16string m_text;
    _zTFONT m_font{12, {0xFF, 0xFF, 0xFF, 0}};
};
