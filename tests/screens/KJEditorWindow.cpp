/*
 * Owns the QApplication and one window for tests; the application is made first and destroyed
 * last, because Qt widgets cannot exist without it.
 */
#include "tests/screens/KJEditorWindow.h"

#include "ui/KJEditor.h"

void KJEditorWindow::Start() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    m_app = std::make_unique<QApplication>(m_argc, m_argv);
}

KJEditor* KJEditorWindow::Attach() {
    m_window = std::make_unique<QWidget>();
    m_window->resize(240, 320);
    return KJEditor::Create(m_window.get());
}

void KJEditorWindow::End() {
    m_window.reset();
    m_app.reset();
}
