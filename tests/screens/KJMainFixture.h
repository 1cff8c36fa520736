// A device ready for the toolkit with the main screen built on a saved tab; the root board is
// emptied and the main screen deleted before the next build and at the end, as the global state
// does. Test thread.
#pragma once

#include "core/KJGStatus.h"
#include "core/KJProcessValues.h"
#include "core/KJStats.h"
#include "core/KJTulVe.h"
#include "screens/main/KJMain.h"
#include "screens/main/MainTop.h"
#include "tests/support/KJUiFixture.h"
#include "ui/UIBoard.h"

#include <memory>

class KJMainFixture : public KJUiFixture {
protected:
    void TearDown() override {
        Drop();
        KJUiFixture::TearDown();
    }
    void Drop() {
        root->Root()->SetUserMsgHandle(nullptr);
        root->Root()->RemoveAllUI();
        main.reset();
        KJTulVe::GetInst()->SetSysMSGHandle(nullptr);
    }
    // With the download-now flag cleared first.
    void Build(uint8_t tab) {
        Drop();
        KJGStatus::GetInst()->GetStats()->SetLastTopIdx(static_cast<char>(tab));
        SetDownNow(0);
        main = std::make_unique<KJMain>(1);
    }
    MainTop* Bar() const { return main->GetTabBar(); }

    std::unique_ptr<KJMain> main;
};
