// Stand-ins for the three top-level screens and their makers, installed into the global state's
// seams for one scope. Every step they see is written to one event log, e.g. "new main#1 flag 1",
// "time main#1 9:30" (hour:minute), "tip main#2", "delete mag#1", "lastread 77 12". Any thread.
#pragma once

#include "core/IMagReader.h"
#include "core/IScreenFactory.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

class KJFakeScreens final : public IScreenFactory, public IMagReader {
public:
    KJFakeScreens();
    ~KJFakeScreens();
    KJFakeScreens(const KJFakeScreens&) = delete;
    KJFakeScreens& operator=(const KJFakeScreens&) = delete;

    IMainScreen* NewMain(int32_t flag) override;
    IUserRegScreen* NewUserReg(uint8_t type, int32_t flag, const kjchar* text) override;
    IMagScreen* NewMagShow(const kjchar* path, int32_t mode, uint16_t page, uint8_t kind) override;
    void SetLastRead(uint32_t magId, int32_t page) override;

    // The events since the last call.
    std::vector<std::string> Take();
    // How many fake screens of a kind ("main", "reg", "mag") are alive.
    int Alive(const std::string& kind) const;

    // What the next reading screens report: opened, or not with this error type.
    void ReaderFails(uint32_t errType) { m_readerErr = errType; }
    // Runs inside the next main screens' construction, after they logged "new".
    void OnNewMain(std::function<void()> hook) { m_onNewMain = std::move(hook); }

    void Log(const std::string& event);
    void Born(const std::string& kind, int delta);

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
    int m_mains = 0;
    int m_regs = 0;
    int m_mags = 0;
    int m_serial = 0;
    uint32_t m_readerErr = 0;
    std::function<void()> m_onNewMain;
};
