/*
 * Each routed call looks up the global board anew, and the two New calls replace the control kept
 * from before.
 */
#include "ui/UIRootBoard.h"

#include "core/KJProcessReset.h"
#include "ui/UIBoard.h"
#include "ui/UIFlash.h"
#include "ui/UIHint.h"

namespace {
UIRootBoard g_adapter;
} // namespace

void UIRootBoard::Install() {
    IRootBoard::Install(&g_adapter);
}

// Registered as a reset callback by both New calls. The pointers are nulled so that a later New
// call or reset deletes null instead of freed memory.
void UIRootBoard::DeleteControls() {
    delete g_adapter.m_hint;
    g_adapter.m_hint = nullptr;
    delete g_adapter.m_flash;
    g_adapter.m_flash = nullptr;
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
    // The hint returned by an earlier call dies here; its pointer must no longer be used.
    delete m_hint;
    m_hint = new UIHint({10, 10}, nullptr, nullptr);
    m_hint->SetDisable(0);
    KJProcessReset::Add(&UIRootBoard::DeleteControls);
    return m_hint;
}

UIFlash* UIRootBoard::NewGlobalFlash() {
    delete m_flash;
    m_flash = new UIFlash(FLASH_SMALL, 1000);
    KJProcessReset::Add(&UIRootBoard::DeleteControls);
    return m_flash;
}
