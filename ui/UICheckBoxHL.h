// A horizontal two-choice switch: two markers side by side, each followed by its text, one of
// them chosen. The pictures belong to the skin image store, the texts to the switch; the owner
// deletes it. Dispatcher thread.
#pragma once

#include "ui/UIBase.h"

#include <cstdint>
#include <string>

class KJResImage;

class UICheckBoxHL : public UIBase {
public:
    UICheckBoxHL(uint32_t id, _zTSIZE size);

    // Both markers and both texts are needed (0, nothing kept, without); the mask may be null.
    int Add(KJResImage* chosen, KJResImage* other, KJResImage* mask, const kjchar* left,
            const kjchar* right);
    // Values above 1 and the current index are ignored; a negative one chooses neither half.
    void SetIndex(int16_t index);
    int16_t GetIndex() const { return m_index; }

    // Draws nothing before Add.
    void Show(KJScreenImage* img, _zTPOINT origin) override;
    void Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;
    int MSGHandle(_zTMSG msg) override;

private:
    void Change(int16_t index);

    // Half of it is where the right choice starts.
    int32_t m_width;
    KJResImage* m_other = nullptr;
    KJResImage* m_chosen = nullptr;
    KJResImage* m_mask = nullptr;
    std::u16string m_left;
    std::u16string m_right;
    int16_t m_index = 0;
};
