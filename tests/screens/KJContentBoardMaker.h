// A section-board maker that makes only the real content board and store page; installed while
// it lives. Test thread.
#pragma once

#include "screens/content/AllUIMan.h"
#include "screens/content/NewMagBoard.h"
#include "screens/main/ISectionBoardMaker.h"

// The object registers itself when built and clears the registration when destroyed, so it has to
// outlive the last request for a board, and two must not be alive at once.
class KJContentBoardMaker final : public ISectionBoardMaker {
public:
    KJContentBoardMaker() { ISectionBoardMaker::Install(this); }
    ~KJContentBoardMaker() { ISectionBoardMaker::Install(nullptr); }
    // Destroying a copy would clear the registration while the first maker is still in use.
    KJContentBoardMaker(const KJContentBoardMaker&) = delete;
    KJContentBoardMaker& operator=(const KJContentBoardMaker&) = delete;

    IBookcaseBoard* NewBookcase(KJMain*, int32_t) override { return nullptr; }
    // The maker keeps no pointer to the board it returns.
    IContentBoard* NewContentBoard(KJMain* main) override { return new AllUIMan(main); }
    IStoreBoard* NewStoreBoard(KJMain* main, uint32_t id, _zTSIZE size, int32_t kind) override {
        return new NewMagBoard(main, id, size, kind);
    }
    IChannelBoard* NewChannelBoard(KJMain*, const kjchar*, int16_t) override { return nullptr; }
    INewsItemBoard* NewNewsItem(KJMain*, const kjchar*, int16_t, int16_t) override {
        return nullptr;
    }
};
