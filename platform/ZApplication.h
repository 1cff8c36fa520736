// The platform's application object. Pixels are 1:1 (no high-DPI scaling), so the 240x320 window
// is 240x320 device pixels. When KJ_INPUT_SCRIPT names a file, its steps drive the main widget
// (ScriptRunner) as soon as an event loop runs. One per process, created by main; GUI thread.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

class ScriptRunner;

class ZApplication : public QApplication {
    Q_OBJECT
public:
    ZApplication(int& argc, char** argv);
    ~ZApplication() override;

    void setMainWidget(QWidget* widget);
    QWidget* mainWidget() const { return m_main; }
    // The input script being run, or null.
    ScriptRunner* scriptRunner() const { return m_script; }

private:
    QPointer<QWidget> m_main;
    ScriptRunner* m_script = nullptr;
};
