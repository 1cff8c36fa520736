// Makes the main screen and the registration screen for the global state's switches (the screens
// live in a library above the core). Installed by the composition root; tests install fakes.
// Called with the screen lock held, on the thread of the switch.
#pragma once

#include "core/KJTypes.h"

#include <atomic>
#include <cstdint>

class IMainScreen;
class IUserRegScreen;

class IScreenFactory {
public:
    static void Install(IScreenFactory* factory) { s_installed.store(factory); }
    static IScreenFactory* Installed() { return s_installed.load(); }

    // flag 0: the main screen opens the account screen of type 1 over itself at once.
    virtual IMainScreen* NewMain(int32_t flag) = 0;
    // type 0 login or registration (flag 1: automatic registration), 1-3 the account variants;
    // a non-null text is the user id in decimal.
    virtual IUserRegScreen* NewUserReg(uint8_t type, int32_t flag, const kjchar* text) = 0;

protected:
    ~IScreenFactory() = default;

private:
    inline static std::atomic<IScreenFactory*> s_installed{nullptr};
};
