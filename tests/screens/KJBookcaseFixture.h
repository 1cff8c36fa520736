// The main screen built on tab 0 with the real bookcase (the maker makes only that board), the
// recording network side, and the settings record's network-use and account modes at hand.
// Test thread.
#pragma once

#include "core/KJGStatus.h"
#include "screens/content/downUIBoard.h"
#include "screens/main/ISectionBoardMaker.h"
#include "tests/screens/KJMainFixture.h"
#include "tests/support/KJRecordingSeams.h"
#include "ui/UIMsgID.h"

#include <cstdint>

class KJBookcaseMaker final : public ISectionBoardMaker {
public:
    KJBookcaseMaker() { ISectionBoardMaker::Install(this); }
    ~KJBookcaseMaker() { ISectionBoardMaker::Install(nullptr); }
    KJBookcaseMaker(const KJBookcaseMaker&) = delete;
    KJBookcaseMaker& operator=(const KJBookcaseMaker&) = delete;
    IBookcaseBoard* NewBookcase(KJMain* main, int32_t view) override {
        return new downUIBoard(main, static_cast<uint8_t>(view));
    }
    IContentBoard* NewContentBoard(KJMain*) override { return nullptr; }
    IStoreBoard* NewStoreBoard(KJMain*, uint32_t, _zTSIZE, int32_t) override { return nullptr; }
    IChannelBoard* NewChannelBoard(KJMain*, const kjchar*, int16_t) override { return nullptr; }
    INewsItemBoard* NewNewsItem(KJMain*, const kjchar*, int16_t, int16_t) override {
        return nullptr;
    }
};

class KJBookcaseFixture : public KJMainFixture {
protected:
    void SetUp() override {
        KJMainFixture::SetUp();
        SetMode(NETMODE_ONLINE, 0);
    }
    static void SetMode(uint8_t net, uint32_t account) {
        KJGStatus::GetInst()->ChangeTulveIni([&](_zTTULVEINI& ini) {
            ini.netMode = net;
            ini.accountMode = account;
        });
    }
    downUIBoard* Board() const { return static_cast<downUIBoard*>(main->GetBookcase()); }
    // Built, with what the construction posted taken away.
    void Open() {
        Build(TAB_BOOKCASE);
        sink->Take();
        net.Take();
    }
    int Click(uint32_t id) { return Board()->OnUserMSGHandle({UMSG_BUTTON_CLICKED, id, 0, 0}); }
    int Answer(uint32_t id, uintptr_t p1, uintptr_t p2) {
        return Board()->OnSysMSGHandle({id, p1, p2, 0});
    }

    KJRecordingNet net;
    KJBookcaseMaker maker;
};
