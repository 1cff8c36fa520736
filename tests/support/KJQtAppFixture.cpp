/*
 * Keeps one application object alive per test, inside the life of the device root, and runs the
 * event loop in short slices while a test waits.
 */
#include "tests/support/KJQtAppFixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>

void KJQtAppFixture::SetUp() {
    KJDeviceRootFixture::SetUp();
    // Must precede the application object, which picks its platform when constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0); // headless unless the caller chose a display
    m_app = std::make_unique<ZApplication>(m_argc, m_argv);
}

void KJQtAppFixture::TearDown() {
    m_app.reset();
    KJDeviceRootFixture::TearDown();
}

bool KJQtAppFixture::SpinUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        Spin(10);
    }
    // Asked once more, so a condition met in the last slice still counts.
    return done();
}

void KJQtAppFixture::Spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
