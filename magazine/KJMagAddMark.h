// The add-bookmark box: a full-screen form with text field 0 for the bookmark's name, OK and
// Cancel. OK stores the name and the page as a bookmark of the issue. While open it holds the
// root board's user messages (the field's changes) and gives them back to its owner when it
// closes. The reading screen owns and deletes it. Dispatcher thread.
#pragma once

#include "core/KJTypes.h"
#include "magazine/KJMagDialog.h"
#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"
#include "ui/UIUserMsgHandle.h"

#include <cstdint>

class UIStatic;

class KJMagAddMark : public UIBoard, public ShowInterface, public UIUserMsgHandle {
public:
    static constexpr int32_t kMaxName = 16;

    KJMagAddMark(const kjchar* defaultText, uint32_t magId, uint16_t page, UIUserMsgHandle* owner);
    ~KJMagAddMark() override;

    int MSGHandle(_zTMSG msg) override;
    int OnUserMSGHandle(_zTMSG) override { return 0; }
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

    int IsWarning() const { return m_warning; }

private:
    UIUserMsgHandle* m_owner;
    UIStatic* m_background = nullptr;
    KJMagDialogRow m_row;
    uint32_t m_magId;
    uint16_t m_page;
    int32_t m_warning = 0;
};
