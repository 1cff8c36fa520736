/*
 * Makes a main screen at construction; destruction empties the root board before deleting that
 * screen, so the board keeps no pointer to freed memory.
 */
#include "screens/main/FHTest.h"

#include "core/KJTulVe.h"
#include "screens/main/KJMain.h"
#include "ui/UIBoard.h"

FHTest::FHTest() : m_main(new KJMain(1)) { Test(); }

FHTest::~FHTest() {
    UIBoard* root = UIBoard::GetGlobalBoard();
    root->SetUserMsgHandle(nullptr);
    root->RemoveAllUI();
    KJTulVe* app = KJTulVe::GetInst();
    if (app->GetSysMSGHandle() == static_cast<SysMSGInterface*>(m_main)) {
        app->SetSysMSGHandle(nullptr);
    }
    delete m_main;
}

void FHTest::Test() {}
