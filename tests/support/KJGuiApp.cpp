/*
 * Makes the test process's QGuiApplication when there is none yet, and deletes it on request.
 */
#include "tests/support/KJGuiApp.h"

#include <QGuiApplication>

#include <memory>

namespace {
// Qt keeps references to argc and argv while the application lives, so they cannot be locals of
// Ensure.
int g_argc = 1;
char g_name[] = "kj_tests";
char* g_argv[] = {g_name, nullptr};
std::unique_ptr<QGuiApplication> g_app;
} // namespace

void KJGuiApp::Ensure() {
    if (QGuiApplication::instance() != nullptr) {
        return;
    }
    // Has to come before the constructor, which picks the platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    g_app = std::make_unique<QGuiApplication>(g_argc, g_argv);
}

void KJGuiApp::Release() { g_app.reset(); }
