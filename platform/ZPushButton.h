// A platform push button: a text button, or one made from a platform resource name (the soft-key
// bar's "CST_Menu" and "CST_Exit"). Owned by its parent widget; GUI thread only.
#pragma once

#include <QPushButton>

class ZPushButton : public QPushButton {
public:
    // Soft-key bar styles draw flat; dialog styles draw as raised buttons.
    enum {
        StyleSoftExit = 5,
        StyleSoftMenu = 6,
        StyleSoftText = 7,
        StyleDlgCancel = 9,
        StyleDlgOk = 10
    };

    ZPushButton(const QString& text, QWidget* parent, const char* name = nullptr, int style = 0);
    // A button showing the label of the platform resource resName.
    static ZPushButton* fromResource(const char* resName, QWidget* parent,
                                     const char* name = nullptr, int style = 0);
};
