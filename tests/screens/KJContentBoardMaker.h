// A section-board maker that makes only the real content board; installed while it lives.
// Test thread.
#pragma once

#include "screens/content/AllUIMan.h"
#include "screens/main/ISectionBoardMaker.h"

class KJContentBoardMaker final : public ISectionBoardMaker {
public:
    KJContentBoardMaker() { ISectionBoardMaker::Install(this); }
    ~KJContentBoardMaker() { ISectionBoardMaker::Install(nullptr); }
    KJContentBoardMaker(const KJContentBoardMaker&) = delete;
    KJContentBoardMaker& operator=(const KJContentBoardMaker&) = delete;

    IBookcaseBoard* NewBookcase(KJMain*, int32_t) override { return nullptr; }
    IContentBoard* NewContentBoard(KJMain* main) override { return new AllUIMan(main); }
    IStoreBoard* NewStoreBoard(KJMain*, uint32_t, _zTSIZE, int32_t) override { return nullptr; }
    IChannelBoard* NewChannelBoard(KJMain*, const kjchar*, int16_t) override { return nullptr; }
    INewsItemBoard* NewNewsItem(KJMain*, const kjchar*, int16_t, int16_t) override {
        return nullptr;
    }
};
