#include "ui/UIRootBoard.h"

#include "ui/UIBoard.h"
#include "ui/UIFlash.h"
#include "ui/UIHint.h"

void UIRootBoard::Install() {
    static UIRootBoard adapter;
    IRootBoard::Install(&adapter);
}

int UIRootBoard::MSGHandle(_zTMSG msg) {
    return UIBoard::GetGlobalBoard()->MSGHandle(msg);
}

void UIRootBoard::RePaint() {
    UIBoard::GetGlobalBoard()->RePaint();
}

void UIRootBoard::RemoveAllUI() {
    UIBoard::GetGlobalBoard()->RemoveAllUI();
}

void UIRootBoard::ClearUserMsgHandle() {
    UIBoard::GetGlobalBoard()->SetUserMsgHandle(nullptr);
}

UIHint* UIRootBoard::NewGlobalHint() {
    auto* hint = new UIHint({10, 10}, nullptr, nullptr);
    hint->SetDisable(0);
    return hint;
}

UIFlash* UIRootBoard::NewGlobalFlash() {
    return new UIFlash(FLASH_SMALL, 1000);
}
