// The Qt application and a 240 x 320 window holding the platform's text fields, for the screens
// that use them. Start before the fixture's device, End after it. Test thread.
#pragma once

#include <QApplication>
#include <QWidget>

#include <memory>

class KJEditor;

class KJEditorWindow {
public:
    // The application object, on the offscreen platform unless QT_QPA_PLATFORM names another.
    void Start();
    // The window and the text fields in it; the fields are made once per process.
    KJEditor* Attach();
    void End();

private:
    int m_argc = 1;
    char m_arg0[8] = "kjtest";
    char* m_argv[2] = {m_arg0, nullptr};
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<QWidget> m_window;
};
