// The toolkit element that stands for one text entry field on a board (id 987), so the board
// positions the field like its other controls. It draws nothing: showing it places the field.
// Owned by KJEditor; dispatcher thread.
#pragma once

#include "ui/UIBase.h"

#include <cstddef>

class KJEditor;

class KJLineEditor : public UIBase {
public:
    KJLineEditor(KJEditor* editor, size_t index);

    // Places the field at its area moved by origin and shows it when it is meant to be seen.
    void Show(KJScreenImage* img, _zTPOINT origin) override;
    // As the two-argument Show; the clip is not used.
    void Show(KJScreenImage* img, _zTPOINT origin, _zTRECT clip) override;
    // Key input reaches the platform widget directly.
    int MSGHandle(_zTMSG msg) override;

private:
    KJEditor* m_editor;
    size_t m_index;
};
