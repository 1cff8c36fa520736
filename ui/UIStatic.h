// An inert area under a screen's controls that paints itself through its owner's ShowInterface.
// Never focused, never hit by the pointer. The owner is not owned; the owner deletes the static.
// Dispatcher thread.
#pragma once

#include "ui/UIBase.h"

class ShowInterface;

class UIStatic : public UIBase {
public:
    UIStatic(ShowInterface* owner, uint32_t id, _zTSIZE size);

    void Show(KJScreenImage* img, _zTPOINT origin) override;
    void Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;
    int MSGHandle(_zTMSG msg) override;

private:
    ShowInterface* m_owner;
};
