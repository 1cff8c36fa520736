/*
 * Keeps one function-local static factory, built on the first Install call, and hands its address
 * to the core; each screen made is a raw new object.
 */
#include "screens/main/KJScreenFactory.h"

#include "screens/main/KJMain.h"
#include "screens/main/KJUserReg.h"

void KJScreenFactory::Install() {
    static KJScreenFactory factory;
    IScreenFactory::Install(&factory);
}

IMainScreen* KJScreenFactory::NewMain(int32_t flag) {
    return new KJMain(flag);
}

IUserRegScreen* KJScreenFactory::NewUserReg(uint8_t type, int32_t flag, const kjchar* text) {
    return new KJUserReg(type, flag, text);
}
