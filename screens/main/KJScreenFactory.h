// Makes the main screen and the registration screen for the global state's switches. One
// instance, installed into the core's seam by the composition root and never deleted.
#pragma once

#include "core/IScreenFactory.h"

class KJScreenFactory : public IScreenFactory {
public:
    static void Install();

    IMainScreen* NewMain(int32_t flag) override;
    IUserRegScreen* NewUserReg(uint8_t type, int32_t flag, const kjchar* text) override;
};
