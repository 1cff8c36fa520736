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
#include "ui/UIList.h"

#include <memory>
#include <string>
#include <vector>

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
    // The texts of a list's rows; none for a missing list.
    static std::vector<std::u16string> Rows(UIList* list) {
        std::vector<std::u16string> out;
        for (int16_t i = 0; list != nullptr && i < list->GetListCount(); ++i) {
            out.push_back(list->GetItem(i)->text);
        }
        return out;
    }
    static bool Shown(UIBase* c) { return c != nullptr && c->IsVisible() != 0; }
    // How many messages of id were posted since the last look.
    size_t Posted(uint32_t id) {
        size_t n = 0;
        for (const _zTMSG& m : sink->Take()) {
            n += m.id == id ? 1 : 0;
        }
        return n;
    }

    std::unique_ptr<KJMain> main;
};
