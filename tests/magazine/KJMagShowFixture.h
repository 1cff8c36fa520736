// The reading screen on the real root board with the synthetic skin, the builder's files and the
// recording network side; input goes in as the main window posts it.
#pragma once

#include "core/KJCommList.h"
#include "core/KJLoadList.h"
#include "core/KJMsgID.h"
#include "core/KJTulVe.h"
#include "magazine/KJMag.h"
#include "magazine/KJMagShow.h"
#include "tests/magazine/KJMagFiles.h"
#include "tests/support/KJFakeMagNet.h"
#include "tests/support/KJUiFixture.h"
#include "ui/UIBoard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class KJMagShowTest : public KJUiFixture {
protected:
    void TearDown() override {
        Close();
        KJUiFixture::TearDown();
    }
    // As the global state leaves a screen: the root board first forgets its handler.
    void Close() {
        UIBoard::GetGlobalBoard()->SetUserMsgHandle(nullptr);
        show.reset();
    }
    // Opens a built file at page through the screen, as the global state does.
    void Open(const std::string& fixture, uint16_t page = 0, int32_t streaming = 0) {
        path = Root() + "/issue.tpub";
        KJWriteFile(path, KJMagFixture(fixture));
        OpenPath(page, streaming);
    }
    // Hearth No.1, a 480 x 640 issue whose page 2 has three areas.
    void OpenHearth(uint16_t page) {
        path = Root() + "/issue.tpub";
        KJWriteFile(path, KJMagFixture("seeds/Hearth2026-11, 1.tpub"));
        OpenPath(page);
    }
    void OpenPath(uint16_t page = 0, int32_t streaming = 0) {
        show = std::make_unique<KJMagShow>(KJText(path).c_str(), streaming, page, 0);
        ASSERT_EQ(show->GetOpenMagStatus(), 1);
        show->Initialize();
    }
    int Send(uint32_t id, uintptr_t p1 = 0, uintptr_t p2 = 0) {
        return UIBoard::GetGlobalBoard()->MSGHandle({id, p1, p2, 0});
    }
    int Key(uint32_t key) { return Send(MSG_KEY_UP, key); }
    int Tap(int32_t x, int32_t y) {
        Send(MSG_PEN_DOWN, static_cast<uintptr_t>(x), static_cast<uintptr_t>(y));
        return Send(MSG_PEN_UP, static_cast<uintptr_t>(x), static_cast<uintptr_t>(y));
    }
    int Page() const { return show->GetMag()->GetwCurrPageIndex(); }
    // Area-frame alarms rung since the last call.
    size_t AreaAlarms() {
        size_t n = 0;
        for (const _zTMSG& m : sink->Take()) {
            n += m.id == MSG_TIMER_FIRED && m.p1 == TIMER_AREA_FRAME ? 1 : 0;
        }
        return n;
    }
    static bool Shown(const UIBase* control) {
        return control != nullptr && control->IsVisible() != 0;
    }
    _MAG_LOAD_LIST* AddRecord(uint32_t issue, uint32_t title) {
        auto* record = KJCommList::NewValue<_MAG_LOAD_LIST>();
        record->magId = issue;
        record->titleId = title;
        KJTulVe::GetInst()->GetLoadList()->Append(record);
        return record;
    }

    KJFakeMagNet net;
    std::string path;
    std::unique_ptr<KJMagShow> show;
};

