// The recommend box: three labelled text fields (digits, a line, a longer text) and two buttons
// that, like the soft keys, only close it; nothing entered is read. The reading screen owns and
// deletes it. Dispatcher thread.
#pragma once

#include "core/KJTypes.h"
#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"

#include <cstdint>

class UIButton;
class UIStatic;

class KJMagCommend : public UIBoard, public ShowInterface {
public:
    explicit KJMagCommend(const kjchar* unused);
    ~KJMagCommend() override;

    int MSGHandle(_zTMSG msg) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

private:
    UIStatic* m_background = nullptr;
    UIButton* m_buttons[2] = {};
    _zTRECT m_buttonRects[2] = {};
};
