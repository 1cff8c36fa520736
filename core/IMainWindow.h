// What the core runtime asks of the main window: its repeating clock and its closing. The window
// installs itself when it is made; tests install fakes. SetTimer runs on the GUI thread,
// CloseMainWindow on the dispatcher (the window marshals it to the GUI thread).
#pragma once

#include <atomic>
#include <cstdint>

class IMainWindow {
public:
    static void Install(IMainWindow* window) { s_installed.store(window); }
    static IMainWindow* Installed() { return s_installed.load(); }

    // Starts the repeating clock whose ticks reach KJGStatus::UpdateTimeInfo; id is not used.
    virtual void SetTimer(uint32_t id, uint32_t intervalMs) = 0;
    // The dispatcher took the quit message.
    virtual void CloseMainWindow() = 0;

protected:
    ~IMainWindow() = default;

private:
    inline static std::atomic<IMainWindow*> s_installed{nullptr};
};
