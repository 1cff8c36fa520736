/*
 * Turns off Qt's high-DPI scaling before the base constructor runs, then loads and starts an input
 * script when the environment names one.
 */
#include "platform/ZApplication.h"

#include "platform/ScriptRunner.h"

#include <cstdlib>

namespace {
// Runs before the application object reads its environment.
int& OneToOnePixels(int& argc) {
    // The last 0 keeps a value already set in the environment.
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
    return argc;
}
} // namespace

ZApplication::ZApplication(int& argc, char** argv) : QApplication(OneToOnePixels(argc), argv) {
    const char* script = getenv("KJ_INPUT_SCRIPT");
    if (script == nullptr || *script == 0) {
        return;
    }
    m_script = new ScriptRunner([this] { return mainWidget(); }, this);
    if (m_script->load(QString::fromLocal8Bit(script))) {
        m_script->start();
    }
}

ZApplication::~ZApplication() {
    // Deleted here while m_main, which its callback reads, still exists.
    delete m_script;
}

void ZApplication::setMainWidget(QWidget* widget) {
    m_main = widget;
}
