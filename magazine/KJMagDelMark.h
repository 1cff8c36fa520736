// The delete-bookmarks box: a full-screen check list of the bookmarks, all checked at
// first, with OK and Cancel. OK deletes the checked ones. The reading screen owns and deletes it.
// Dispatcher thread.
#pragma once

#include "core/KJTypes.h"
#include "magazine/KJMagDialog.h"
#include "ui/ShowInterface.h"
#include "ui/UIBoard.h"

#include <cstdint>

class UICheckBox;
class UIStatic;

class KJMagDelMark : public UIBoard, public ShowInterface {
public:
    // Null texts have no item.
    KJMagDelMark(uint32_t magId, const kjchar* text0, const kjchar* text1, const kjchar* text2);
    ~KJMagDelMark() override;

    int MSGHandle(_zTMSG msg) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin) override;
    void StaticShow(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;

    UICheckBox* GetList() const { return m_list; }

private:
    void Delete();

    UIStatic* m_background = nullptr;
    KJMagDialogRow m_row;
    UICheckBox* m_list = nullptr;
    uint8_t m_firstPaint = 1;
    uint32_t m_magId;
};
