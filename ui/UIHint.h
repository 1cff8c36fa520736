// A floating hint box: a title and a text in a rounded frame. While a board holds it, it swallows
// every message routed to it. Owns its text copy; deleted by its creator (the application keeps
// one for all screens). Dispatcher thread.
#pragma once

#include "ui/UIBase.h"

#include <cstdint>
#include <memory>

class UIHint : public UIBase {
public:
    // The title goes on a line of its own above the text when it is not empty.
    UIHint(_zTSIZE size, const kjchar* title, const kjchar* text);
    ~UIHint() override;

    // Widens the caller's size by 5 (written back), takes it, rebuilds the text and repaints.
    void SetText(_zTSIZE* size, const kjchar* title, const kjchar* text);
    using UIBase::GetRect;
    // Where the box was last drawn, in image coordinates.
    void GetRect(_zTRECT& drawn) const { drawn = m_drawn; }

    void Show(KJScreenImage* img, _zTPOINT origin) override;
    // Draws the whole box.
    void Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;
    int MSGHandle(_zTMSG msg) override;

private:
    void Build(const kjchar* title, const kjchar* text);

    std::unique_ptr<kjchar[]> m_text;
    uint32_t m_length = 0;
    _zTRECT m_drawn{};
};
