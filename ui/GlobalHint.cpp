/*
 * Places and removes the application's single hint box, with the application's hint flag telling
 * whether there is one to take away.
 */
#include "ui/GlobalHint.h"

#include "core/KJTulVe.h"
#include "ui/UIBoard.h"
#include "ui/UIHint.h"

void AddGlobalHint(UIBoard* board, const kjchar* title, const kjchar* text, _zTRECT rect) {
    KJTulVe* app = KJTulVe::GetInst();
    UIHint* hint = app->GetHint();
    if (board == nullptr || hint == nullptr) {
        return;
    }
    board->AddUI({rect.x, rect.y}, hint, 0, 1);
    _zTSIZE size{rect.w, rect.h};
    hint->SetText(&size, title, text);
    app->SetHintExist(1);
}

// The flag is cleared here, so a second call returns early without repainting.
void ReMoveHint(UIBoard* board) {
    KJTulVe* app = KJTulVe::GetInst();
    UIHint* hint = app->GetHint();
    if (board == nullptr || hint == nullptr || !app->GetHintExist()) {
        return;
    }
    board->RemoveUI(hint, 1, 0);
    app->SetHintExist(0);
    board->RePaintThis();
}
