// The toolkit's side of the core runtime's root-board seam: routes to UIBoard::GetGlobalBoard and
// makes the application's global hint and busy animation, which it keeps until the process reset.
// One instance, installed by the composition root (Install) and never deleted. Called with the
// screen lock held.
#pragma once

#include "core/IRootBoard.h"

class UIRootBoard : public IRootBoard {
public:
    // The process's adapter, installed into the seam.
    static void Install();

    int MSGHandle(_zTMSG msg) override;
    void RePaint() override;
    void RemoveAllUI() override;
    void ClearUserMsgHandle() override;
    UIHint* NewGlobalHint() override;
    UIFlash* NewGlobalFlash() override;

private:
    static void DeleteControls();

    UIHint* m_hint = nullptr;
    UIFlash* m_flash = nullptr;
};
