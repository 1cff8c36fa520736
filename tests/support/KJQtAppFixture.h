// A fresh device root and a platform application object for tests that need Qt widgets, timers
// or socket notifiers; headless (offscreen) unless QT_QPA_PLATFORM names another platform.
// Widgets made by a test must die before TearDown.
#pragma once

#include "platform/ZApplication.h"
#include "tests/support/KJDeviceRootFixture.h"

#include <functional>
#include <memory>

class KJQtAppFixture : public KJDeviceRootFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    ZApplication* App() const { return m_app.get(); }
    // Runs the event loop until done() holds or timeoutMs passes; returns done().
    static bool SpinUntil(const std::function<bool()>& done, int timeoutMs = 5000);
    // Runs the event loop for ms milliseconds.
    static void Spin(int ms);

private:
    int m_argc = 1;
    char m_arg0[8] = "kjtest";
    char* m_argv[2] = {m_arg0, nullptr};
    std::unique_ptr<ZApplication> m_app;
};
